#pragma once
// What a document tells the label job it belongs to, and asks of it. The job lies above the object
// kinds (it names tables as well as frames), so a document and its objects reach it through this
// face; the job implements it (job/LabelJob.h), and a document of no job reaches none.
#include "document/Change.h"
#include "platform/Types.h"

#include <QString>
#include <vector>

class TDataWindowLink;
class TDocumentServices;
class TMergeSource;
class TPqCustomReportPmm;
class TPqPage;

class TJobLink {
public:
  virtual ~TJobLink() = default;

  // The document the job shows and its label template (either may be null).
  virtual TPqCustomReportPmm* Shown() const = 0;
  virtual TPqCustomReportPmm* Template() const = 0;
  // The label template: the template document's selected page; nullptr without one.
  virtual TPqPage* TemplatePage() const = 0;
  // The merge data of the job's documents.
  virtual TMergeSource& Source() = 0;
  // A data window over Source with no window behind it, which the job's documents read while the
  // window they report to offers none over Source (no window, or none made yet).
  virtual TDataWindowLink& PlainDataWindow() = 0;
  // Document left this job or is going: the job holds it no longer.
  virtual void Forget(const TDocumentServices& Document) = 0;

  // An undo or redo restored change Change (the property-group number) of the template copy
  // named OnlyName: its linked copies on every sheet take it too. DX, DY: how far a restored move
  // went; Moves and VertexMoves: how far each handle of a line or each vertex of a polygon went.
  virtual void MoveAllVisibleFrame(const QString& OnlyName, TChange Change, int DX, int DY) = 0;
  virtual void MoveAllVisibleDLine(const QString& OnlyName, TChange Change,
                                   const std::vector<TPointX>& Moves) = 0;
  virtual void MoveAllVisiblePolygon(const QString& OnlyName, TChange Change, int DX, int DY,
                                     const std::vector<TPoint>& VertexMoves) = 0;
  virtual void MoveAllVisibleGrid(const QString& OnlyName, TChange Change, int DX, int DY) = 0;
};

// The job the document Document belongs to; nullptr for none (a document read for a picture, a
// strip of samples, a test that shows no job).
TJobLink* JobOf(const TDocumentServices* Document);
// The document the job of Document shows, whose stock places the labels the model positions;
// nullptr for a document of no job.
TPqCustomReportPmm* ShownOf(const TDocumentServices* Document);

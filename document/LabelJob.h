#pragma once
// One label job: the document whose sheets the person designs and prints, the off-screen document
// whose first page is the single-label template, and what keeps the two in step (the linked-copy
// rule and its bookkeeping). Whoever makes the documents hands them in; from then on they report
// their changes and their undo restores here, so the rule runs the same with or without a window.
// The views learn of what the rule changed through the documents' own repaint.
//
// The job also holds the merge data its labels are filled from (a workbook and its ticked rows
// and columns): its documents read it, and the data window shows and edits this same object.
#include "document/EditScope.h"
#include "document/LinkedCopies.h"
#include "platform/Classes.h"
#include "platform/Types.h"
#include "sheet/MergeSource.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDocumentServices;
class TMainFormLink;
class TPqCustomReportPmm;
class TPqPage;

class TLabelJob {
  // Declared first: the documents that read it go before it.
  TMergeSource FSource;
  // The template this job made for itself (MakeTemplate), gone with the job.
  struct TOwnTemplate;
  std::unique_ptr<TOwnTemplate> FOwnTemplate;
  // The document this job made to be shown (MakeShown), gone with the job.
  std::unique_ptr<TPqCustomReportPmm> FOwnShown;

public:
  TLabelJob();
  virtual ~TLabelJob();
  TLabelJob(const TLabelJob&) = delete;
  TLabelJob& operator=(const TLabelJob&) = delete;

  // The merge data of the job's documents.
  TMergeSource& Source() { return FSource; }
  const TMergeSource& Source() const { return FSource; }
  // Makes the job's own label template: a document no window shows, with the designer's
  // defaults and one empty unnamed page, asking the person through FormLink (nullptr: nobody).
  // It replaces any template made before; hand it to SetDocuments to make it the job's.
  TPqCustomReportPmm& MakeTemplate(TMainFormLink* FormLink);

  // Makes the document the job's window shows and designs on; the job holds it, and whoever shows
  // it (the design surface) lets go of it before the job goes. It replaces any made before; hand it
  // to SetDocuments to make it the job's.
  TPqCustomReportPmm& MakeShown();

  // The documents of the job (either may be null). Each one handed in reports to this job; one
  // handed in before and not again reports to none.
  void SetDocuments(TPqCustomReportPmm* Shown, TPqCustomReportPmm* Template);
  // Document left this job or is going: the job holds it no longer.
  void Forget(const TDocumentServices& Document);
  TPqCustomReportPmm* Shown() const { return FShown; }
  TPqCustomReportPmm* Template() const { return FTemplate; }
  // The label template: the template document's selected page; nullptr without one.
  TPqPage* TemplatePage() const;
  // Opens one edit over the job's two documents (either may be absent): their stores edit as
  // Mode says until the scope closes, then come back as they were.
  TEditScope Edit(TEditMode Mode) const { return TEditScope({FShown, FTemplate}, Mode); }
  // The tables' part of the linked-copy rule (may be null: table changes reach no copy).
  void SetTableRule(TLinkedTableRule* Rule) { FTables = Rule; }

  // ---- linked-copy bookkeeping ----
  // The property group of the change last made, restored or carried to linked copies. It outlives
  // the event that made it because a later one carries it again without naming its own: an edit
  // in the property inspector, closing a text editor, a table gesture's release.
  int ChangeNum = 0;

  // ---- the linked-copy rule ----
  // A change Change of the selected object at SelIndex of the shown sheet reaches its linked
  // copies on the template and on every sheet.
  virtual void LinkSelObjApply(int SelIndex, int Change);
  // The same carry while a slider is still moving: the box copies follow at once but record
  // nothing, as the slider's release records the one step the drag makes.
  void CarryLive(int SelIndex, int Change);
  // An undo or redo restored change Change (the property-group number) of the template copy
  // named OnlyName: its linked copies on every sheet take it too. DX, DY: how far a restored move
  // went; Moves and VertexMoves: how far each handle of a line or each vertex of a polygon went.
  virtual void MoveAllVisibleFrame(const QString& OnlyName, int Change, int DX, int DY);
  virtual void MoveAllVisibleDLine(const QString& OnlyName, int Change, const std::vector<TPointX>& Moves);
  virtual void MoveAllVisiblePolygon(const QString& OnlyName, int Change, int DX, int DY,
                                     const std::vector<TPoint>& VertexMoves);
  virtual void MoveAllVisibleGrid(const QString& OnlyName, int Change, int DX, int DY);

  // ---- operations on the shown sheet ----
  // Each selected frame of the shown sheet's selected page takes the bounds of the label holding
  // its top-left corner, grown by Bleed pixels on every side, and wraps its words: one undo step
  // each, carried to its linked copies. Frames on no label stay as they are. True when a frame
  // was fitted.
  bool FitSelectionToLabels(int Bleed);

private:
  // The rule over the two documents; false without a shown document.
  bool WithCopies(const std::function<void(TLinkedCopies&)>& Run);

  TPqCustomReportPmm* FShown = nullptr;
  TPqCustomReportPmm* FTemplate = nullptr;
  TLinkedTableRule* FTables = nullptr;
};

// The job the document Document belongs to; nullptr for none (a document read for a picture, a
// strip of samples, a test that shows no job).
TLabelJob* JobOf(const TDocumentServices* Document);
// The document the job of Document shows, whose stock places the labels the model positions;
// nullptr for a document of no job.
TPqCustomReportPmm* ShownOf(const TDocumentServices* Document);

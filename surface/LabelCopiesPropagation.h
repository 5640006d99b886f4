#pragma once
// Keeping linked copies in step: a change of one property of an object (its change code, the
// property-group number) is carried to every object sharing its link name (OnlyName). The copy on
// the label template takes it first and is the one recorded for undo; the copies on the sheets
// follow without entries of their own. After an undo or redo has restored the template copy, the
// followers carry the restored value from it to the copies on every sheet.
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <vector>

class TPqControl;
class TPqCustomReportPmm;
class TPqReportPmm;
class TPqPage;
class TStrings;
class TdCustomFrame;
class TCustomPolygonBlock;
class TCustomDiagramLine;
class TDrawGrid;

class TLinkedCopies {
public:
  // Report: the visible surface. Template: the off-screen surface whose selected page is the
  // label template (may be null: then only the sheets are searched).
  TLinkedCopies(TPqReportPmm& Report, TPqCustomReportPmm* Template);

  // The link names changes were carried for since the caller last emptied it (may be null).
  TStrings* ListApplyed = nullptr;
  // While set, box changes reach the copies but record nothing for undo.
  bool IsArtChanging = false;

  // Carries the change Change of the selected object at SelIndex of the shown sheet to its linked
  // copies; it becomes the surface's LastChange.
  void LinkSelObjApply(int SelIndex, int Change);

  // After the template copy was restored with change Change: the copies on every sheet take the
  // restored property. DX, DY: how far a restored move (201) went; Moves, VertexMoves: how far
  // each handle of a line or vertex of a polygon went.
  void MoveAllVisibleFrame(const QString& OnlyName, int Change, int DX, int DY);
  void MoveAllVisiblePolygon(const QString& OnlyName, int Change, int DX, int DY,
                             const std::vector<TPoint>& VertexMoves);
  void MoveAllVisibleGrid(const QString& OnlyName, int Change, int DX, int DY);
  void MoveAllVisibleDLine(const QString& OnlyName, int Change, const std::vector<TPointX>& Moves);

private:
  void PropagateBoxChange(TdCustomFrame& S, int Change);
  void PropagatePolygonChange(TCustomPolygonBlock& S, int Change);
  void PropagateTableChange(TDrawGrid& S, int Change);
  void PropagateLineChange(TCustomDiagramLine& S, int Change);
  void NoteApplied(const QString& OnlyName);
  TPqPage* TemplatePage() const;
  // The pages the sheet passes run over.
  std::vector<TPqPage*> Sheets() const;
  // One undo entry for the template copy T around Change; the entry is pushed on the visible
  // surface's store and finds its page as the template's.
  void RecordTemplate(TPqControl& T, int Code, const std::function<void()>& Change);
  void Finish();

  TPqReportPmm& FReport;
  TPqCustomReportPmm* FTemplate;
};

// User.ini [Environ] AllLock: copies also take the restrictions of the changed object.
bool AllLockSetting();

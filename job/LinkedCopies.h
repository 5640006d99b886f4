#pragma once
// Keeping linked copies in step: a change of one property of an object (its change code, the
// property-group number) is carried to every object sharing its link name (OnlyName). The copy on
// the label template takes it first and is the one recorded for undo; the copies on the sheets
// follow without entries of their own. After an undo or redo has restored the template copy, the
// followers carry the restored value from it to the copies on every sheet.
//
// The rule works on two documents and their pages only: it needs no window. The tables' part of it
// lies beside it (job/LabelCopiesPropagation.h).
#include "document/Change.h"
#include "document/EditScope.h"
#include "document/frames/LinkedCopy.h"
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TPqControl;
class TPqCustomReportPmm;
class TPqPage;
class TPqStore;
class TStrings;
class TdCustomFrame;
class TCustomPolygonBlock;
class TCustomDiagramLine;
class TLinkedCopies;

class TLinkedCopies {
public:
  // Shown: the document whose sheets hold the copies. Template: the document whose selected page
  // is the label template (may be null: then only the sheets are searched).
  TLinkedCopies(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template);

  // Carries the change Change of Object, an object of the shown sheet, to its linked copies,
  // wherever it stands in the selection. Quiet: the copies follow but record nothing for undo (a
  // slider still moving, whose release writes the one step; a change of the drawing order, which
  // records the orders itself).
  void LinkObjApply(TPqControl& Object, TChange Change, bool Quiet = false);

  // After the template copy was restored with change Change: the copies on every sheet take the
  // restored property. DX, DY: how far a restored move (201) went; Moves, VertexMoves: how far
  // each handle of a line or vertex of a polygon went.
  void MoveAllVisibleFrame(const QString& OnlyName, TChange Change, int DX, int DY);
  void MoveAllVisiblePolygon(const QString& OnlyName, TChange Change, int DX, int DY,
                             const std::vector<TPoint>& VertexMoves);
  void MoveAllVisibleGrid(const QString& OnlyName, TChange Change, int DX, int DY);
  void MoveAllVisibleDLine(const QString& OnlyName, TChange Change, const std::vector<TPointX>& Moves);

  // ---- what a kind's own part of the rule works with ----
  TPqPage* TemplatePage() const;
  // The pages the sheet passes run over.
  std::vector<TPqPage*> Sheets() const;
  // Both documents held still while copies change: the setters a copy goes through record no
  // steps of their own (the template copy's entry is the only one).
  TEditScope Held() const;
  // The template copy T takes the change Kind as the one entry of the carry's gesture, recorded
  // on the shown document's store.
  void RecordTemplate(TPqControl& T, TChange Kind, const std::function<void()>& Change);
  // The shown document repaints once the copies have changed.
  void Finish();

private:
  void PropagateBoxChange(TdCustomFrame& S, TChange Kind, bool Quiet);
  void PropagatePolygonChange(TCustomPolygonBlock& S, TChange Kind);
  void PropagateLineChange(TCustomDiagramLine& S, TChange Kind);

  TPqCustomReportPmm& FShown;
  TPqCustomReportPmm* FTemplate;
  // The carry under way records nothing.
  bool FQuiet = false;
};

// The objects of Page in their order; none without a page.
std::vector<TPqControl*> ObjectsOn(TPqPage* Page);
// The objects of Page bearing the link name OnlyName, in their order; none without a page.
std::vector<TPqControl*> BearingOn(TPqPage* Page, const QString& OnlyName);
// The linked copies of Object on Page (IsLinkedCopy), as objects of kind K.
template <class K> std::vector<K*> LinkedOn(TPqPage* Page, const TPqControl& Object) {
  std::vector<K*> out;
  for (TPqControl* o : BearingOn(Page, Object.OnlyName))
    if (auto* k = dynamic_cast<K*>(o); k && IsLinkedCopy(*o, Object)) out.push_back(k);
  return out;
}

// User.ini [Environ] AllLock: copies also take the restrictions of the changed object.
bool AllLockSetting();

#pragma once
// One gesture of the person (a click of a command, a drop, a drag, a paste) is one transaction of
// the label job: every entry it records shares one undo group, so one undo takes the whole gesture
// back and one redo replays it; its changes reach the linked copies, the document counts as
// modified and the sheet repaints once, when the gesture closes.
//
// Gestures nest: an operation that opens its own inside a handler's gesture folds into it, and
// only the outermost one marks and repaints.
#include "document/Change.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TDrawGrid;
class TLabelJob;
class TPqControl;
class TPqCustomReportPmm;
class TPqPage;
class TPqStoreMgr;

class TGesture {
public:
  // The gesture on Job's shown document; inside an open one it folds into it.
  explicit TGesture(TLabelJob& Job);
  // The gesture on Shown's job, or on Shown alone when it belongs to none.
  explicit TGesture(TPqCustomReportPmm& Shown);
  ~TGesture();
  TGesture(const TGesture&) = delete;
  TGesture& operator=(const TGesture&) = delete;

  // Object's group Kind before and after Change, as one entry of the gesture; an object whose
  // template twin records the change (through Carry) keeps no entry of its own.
  void Update(TPqControl& Object, TChange Kind, const std::function<void()>& Change);
  // As Update, and the change CarryAs (Kind where not named) reaches Object's linked copies when
  // the gesture closes.
  void Edit(TPqControl& Object, TChange Kind, const std::function<void()>& Change) {
    Edit(Object, Kind, Kind, Change);
  }
  void Edit(TPqControl& Object, TChange Kind, TChange CarryAs, const std::function<void()>& Change) {
    Update(Object, Kind, Change);
    Carry(Object, CarryAs);
  }
  // A format change Kind of Object, recorded in the form its kind takes (TPqControl::FormatRecord):
  // the entry of Kind's property group, the whole object (a table: UpdateTable), or only the
  // entries Change writes through the kind's own setters. Kind reaches Object's linked copies when
  // the gesture closes.
  void Format(TPqControl& Object, TChange Kind, const std::function<void()>& Change);
  // The whole of Table before and after Change, as one entry of the gesture: what a command over a
  // block of its cells changes (its rows, columns and sides) is given back at once.
  void UpdateTable(TDrawGrid& Table, const std::function<void()>& Change);
  // Every object of Page before and after Change, as one entry of the gesture: objects moved
  // together by the area that holds them.
  void UpdatePage(TPqPage& Page, const std::function<void()>& Change);
  // Object was just made, on a sheet or on the template: undo takes it away again, redo brings it
  // back. Lean keeps no record in the undo half, which only deletes and never reads one.
  void Created(TPqControl& Object, bool Lean = false);
  // Object is about to go, taken away by the caller with its own switches quiet: undo brings it
  // back where it lay, redo takes it away again. Object may lie on the template.
  void Deleting(TPqControl& Object);
  // Object just moved in its page's drawing order from From to To (its places in the order just
  // before and just after this move): undo moves it back, redo moves it again. Several moves on one
  // page are replayed one after the other, so each counts from where the one before left the page.
  // Between records entries of other pages in the middle of this move's: applying an entry shows
  // its page, so entries wrapped by the shown page's last move leave undo and redo on that page.
  void Reordered(TPqControl& Object, int From, int To, const std::function<void()>& Between = {});
  // The change Kind of Object, on the shown sheet, reaches its linked copies when the outermost
  // gesture closes, inside its step: once however often it is named, and whatever the selection
  // has become by then.
  void Carry(TPqControl& Object, TChange Kind);
  // Something changed that the gesture records no entry for; the document is modified all the same.
  void Changed();
  // The oldest entry of the step the gesture makes (of the outermost one it folds into), where what
  // the step changed beyond its entries is kept; nullptr while it has stored none.
  TPqStoreMgr* FirstEntry() const;
  // The caller has repainted all the gesture changed on the sheet: closing it repaints nothing.
  void RepaintedByCaller() { FRepainted = true; }

  // The surface's own drags and placements: the program also makes them with the shown document's
  // store stopped (a box the command filling it records, a copy the job moves), so they record
  // only while it records; the document is modified either way.
  // As Update, but an object whose template twin records the change keeps no entry of its own,
  // whatever Kind.
  void Dragged(TPqControl& Object, TChange Kind, const std::function<void()>& Change);
  // As Created.
  void Placed(TPqControl& Object, bool Lean = false);

  // Copy, a linked copy on the template, takes the change Kind its twin on the sheet made, as one
  // entry of the gesture: the one entry a carried change records, since the sheets' copies follow
  // it on undo and redo.
  void UpdateOnTemplate(TPqControl& Copy, TChange Kind, const std::function<void()>& Change) {
    UpdateCopy(Copy, Kind, Change);
  }
  // Copy, a linked copy on any sheet or on the template, takes its own change Kind as one entry of
  // the gesture, whatever its twins hold: what each copy had before comes back on undo. The change
  // itself records nothing more.
  void UpdateCopy(TPqControl& Copy, TChange Kind, const std::function<void()>& Change);
  // Undo leaves the page shown when the gesture was made, whichever pages its entries name.
  void KeepShownPage();

private:
  void Begin(TPqCustomReportPmm* Shown);
  // An entry about an object of the template is stored with the sheet's steps; it names no page.
  void OnTemplateAsNamed(TPqStoreMgr& Entry, const TPqControl& Object) const;
  void CarryAll();
  // nullptr: no document to record on; the gesture only makes its changes.
  TPqCustomReportPmm* FShown = nullptr;
  TPqCustomReportPmm* FTemplate = nullptr;
  TLabelJob* FJob = nullptr;
  // The gesture this one folds into; nullptr for the outermost.
  TGesture* FOuter = nullptr;
  bool FChanged = false, FRepainted = false;
  // What reaches the linked copies when the gesture closes, in the order first named.
  std::vector<std::pair<TPqControl*, TChange>> FCarries;
  int FCount = 0, FPointer = -1, FGroup = 0;
};

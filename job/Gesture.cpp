#include "job/Gesture.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The gestures open now, innermost last. The window runs one gesture at a time on its thread; a
// handler's gesture and the operations it calls are the only nesting.
std::vector<TGesture*>& OpenGestures() {
  static std::vector<TGesture*> open;
  return open;
}

// Object still lies on one of Shown's pages: compared by address, as it may be gone.
bool LiesOnSheet(const TPqCustomReportPmm& Shown, const TPqControl* Object) {
  TPqPages* pages = Shown.GetPages();
  for (int p = 0; pages && p < pages->Count(); ++p)
    for (int i = 0; i < pages->GetPage(p)->Count(); ++i)
      if (pages->GetPage(p)->GetObj(i) == Object) return true;
  return false;
}

} // namespace

void TGesture::OnTemplateAsNamed(TPqStoreMgr& Entry, const TPqControl& Object) const {
  // No sheet bears an empty name: the step finds the template page whatever it is called.
  if (Object.GetDocument() != FShown) Entry.PageName.clear();
}

TGesture::TGesture(TLabelJob& Job) {
  Begin(Job.Shown());
}

TGesture::TGesture(TPqCustomReportPmm& Shown) {
  Begin(&Shown);
}

void TGesture::Begin(TPqCustomReportPmm* Shown) {
  if (!Shown || !Shown->Store) return;
  FShown = Shown;
  FJob = LabelJobOf(Shown);
  if (FJob && FJob->Template() != FShown) FTemplate = FJob->Template();
  for (auto it = OpenGestures().rbegin(); it != OpenGestures().rend() && !FOuter; ++it)
    if ((*it)->FShown == FShown) FOuter = *it;
  OpenGestures().push_back(this);
  // Both stores group: the template's own setters may record while the sheet's carry is quiet.
  FGroup = FShown->Store->BeginGroup();
  if (FTemplate && FTemplate->Store) FTemplate->Store->BeginGroup();
  FCount = FShown->Store->EntryCount();
  FPointer = FShown->Store->GetPointer();
}

TGesture::~TGesture() {
  if (!FShown) return;
  // Carried while still open, so the copies' entries join the step and fold into it.
  if (!FOuter) CarryAll();
  if (FTemplate && FTemplate->Store) FTemplate->Store->EndGroup();
  FShown->Store->EndGroup();
  auto& open = OpenGestures();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  const bool stored = FShown->Store->EntryCount() != FCount || FShown->Store->GetPointer() != FPointer;
  if (FOuter) {
    FOuter->FChanged = FOuter->FChanged || FChanged || stored;
    for (const auto& [object, kind] : FCarries)
      FOuter->Carry(*object, kind);
    return;
  }
  if (!FChanged && !stored) return;
  FShown->Store->SetModified(true);
  if (!FRepainted) FShown->Invalidate();
}

void TGesture::Update(TPqControl& Object, TChange Kind, const std::function<void()>& Change) {
  FChanged = true;
  if (!FShown) {
    Change();
    return;
  }
  if (Kind != TChange::Whole && FJob && FJob->HasTemplateTwin(Object))
    Change();
  else
    RecordObjectUpdate(*FShown, &Object, Kind, Change);
}

void TGesture::Format(TPqControl& Object, TChange Kind, const std::function<void()>& Change) {
  switch (Object.FormatRecord(Kind)) {
  case TPqControl::TFormatRecord::Group:
    Update(Object, Kind, Change);
    break;
  case TPqControl::TFormatRecord::Whole:
    if (auto* table = dynamic_cast<TDrawGrid*>(&Object))
      UpdateTable(*table, Change);
    else
      Update(Object, TChange::Whole, Change);
    break;
  case TPqControl::TFormatRecord::Own:
    Change();
    break;
  }
  Carry(Object, Kind);
}

void TGesture::UpdateTable(TDrawGrid& Table, const std::function<void()>& Change) {
  FChanged = true;
  if (!FShown) {
    Change();
    return;
  }
  FShown->Store->RecordChange(
      [&Table](TPqStoreMgr& Entry, bool IsUndo) {
        Table.StoreData(Entry, QStringLiteral("Update"), IsUndo, true);
      },
      Change);
}

void TGesture::UpdatePage(TPqPage& Page, const std::function<void()>& Change) {
  FChanged = true;
  if (!FShown) {
    Change();
    return;
  }
  FShown->Store->RecordChange(
      [&Page](TPqStoreMgr& Entry, bool IsUndo) {
        Page.StoreData(Entry, IsUndo);
        if (TPqStoreItem* block = Entry.Block(IsUndo)) block->Script = QStringLiteral("Update.All");
      },
      Change);
}

void TGesture::Created(TPqControl& Object, bool Lean) {
  FChanged = true;
  if (!FShown) return;
  auto entry = std::make_unique<TPqStoreMgr>();
  if (!Lean) {
    Object.WriteStoreBlock(*entry, true, QStringLiteral("Delete"), 0, QStringLiteral("개체"));
  } else if (TPqStoreItem* undo = entry->Block(true)) {
    undo->Script = QStringLiteral("Delete");
    undo->Depict = QStringLiteral("개체");
  }
  Object.WriteStoreBlock(*entry, false, QStringLiteral("Create.") + Object.ClassName(), 0,
                         QStringLiteral("개체"));
  OnTemplateAsNamed(*entry, Object);
  FShown->Store->Store(entry.release());
}

void TGesture::Deleting(TPqControl& Object) {
  FChanged = true;
  if (!FShown) return;
  auto entry = std::make_unique<TPqStoreMgr>();
  Object.WriteStoreBlock(*entry, true, QStringLiteral("Create.") + Object.ClassName(), 0,
                         QStringLiteral("개체"));
  if (TPqStoreItem* redo = entry->Block(false)) {
    redo->Script = QStringLiteral("Delete");
    redo->Depict = QStringLiteral("개체");
  }
  OnTemplateAsNamed(*entry, Object);
  FShown->Store->Store(entry.release());
}

void TGesture::Reordered(TPqControl& Object, int From, int To, const std::function<void()>& Between) {
  FChanged = true;
  if (!FShown || From == To) {
    if (Between) Between();
    return;
  }
  // The store replays no move within the order; it replays an object taken away and one put back
  // at its place, so the move is recorded as both: lifted at From, then placed at To.
  const QString make = QStringLiteral("Create.") + Object.ClassName();
  for (const bool place : {false, true}) {
    auto entry = std::make_unique<TPqStoreMgr>();
    // The record goes on the side that makes the object again; the other side takes it away.
    Object.WriteStoreBlock(*entry, !place, make, 0, QStringLiteral("개체"));
    if (TPqStoreItem* away = entry->Block(place)) {
      away->Script = QStringLiteral("Delete");
      away->Depict = QStringLiteral("개체");
    }
    entry->CompIndex = place ? To : From;
    OnTemplateAsNamed(*entry, Object);
    FShown->Store->Store(entry.release());
    if (!place && Between) Between();
  }
}

void TGesture::Carry(TPqControl& Object, TChange Kind) {
  FChanged = true;
  if (!FJob) return;
  const std::pair<TPqControl*, TChange> carry(&Object, Kind);
  if (std::find(FCarries.begin(), FCarries.end(), carry) == FCarries.end()) FCarries.push_back(carry);
}

void TGesture::CarryAll() {
  // Carrying may name more (a copy's own gesture folds into this one): take them as they come.
  for (size_t i = 0; i < FCarries.size(); ++i) {
    const auto [object, kind] = FCarries[i];
    // An object taken away during the gesture has no copies left to reach.
    if (LiesOnSheet(*FShown, object)) FJob->CarryObject(*object, kind);
  }
  FCarries.clear();
}

void TGesture::Changed() {
  FChanged = true;
}

TPqStoreMgr* TGesture::FirstEntry() const {
  return FShown ? FShown->Store->FirstOfGroup(FGroup) : nullptr;
}

void TGesture::Dragged(TPqControl& Object, TChange Kind, const std::function<void()>& Change) {
  FChanged = true;
  if (!FShown || FShown->Store->StopStore || (FJob && FJob->HasTemplateTwin(Object))) {
    Change();
    return;
  }
  RecordObjectUpdate(*FShown, &Object, Kind, Change);
}

void TGesture::Placed(TPqControl& Object, bool Lean) {
  if (FShown && FShown->Store->StopStore)
    Changed();
  else
    Created(Object, Lean);
}

void TGesture::UpdateCopy(TPqControl& Copy, TChange Kind, const std::function<void()>& Change) {
  FChanged = true;
  if (!FShown) {
    Change();
    return;
  }
  // Written by the copy itself: the document's own recorder leaves out an object that has a
  // template twin, and this one is its own.
  auto entry = std::make_unique<TPqStoreMgr>();
  Copy.WriteStoreBlock(*entry, true, QStringLiteral("Update"), int(Kind), QStringLiteral("개체"));
  {
    TEditScope quiet({FShown, FTemplate}, TEditMode::Quiet);
    Change();
  }
  Copy.WriteStoreBlock(*entry, false, QStringLiteral("Update"), int(Kind), QStringLiteral("개체"));
  OnTemplateAsNamed(*entry, Copy);
  FShown->Store->Store(entry.release());
}

void TGesture::KeepShownPage() {
  TPqStoreMgr* first = FirstEntry();
  if (!first) return;
  const int shown = FShown->GetPageIndex();
  first->AroundGroup = [document = FShown, shown, inner = std::move(first->AroundGroup)](bool IsUndo) {
    if (inner) inner(IsUndo);
    if (IsUndo) document->SetPageIndex(shown);
  };
}

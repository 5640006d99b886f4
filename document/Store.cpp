/*
 * Keeps undo and redo steps in one list, with a pointer at the last step still done, or -1 when
 * none is. RecordChange captures the data before and after a change and hands the entry to Store;
 * Undo applies blocks backwards from the pointer and Redo forwards from the entry after it. Steps
 * sharing a nonzero group number go together. With the UndoRedo setting off, nothing is recorded,
 * undone or redone.
 */
#include "document/Store.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"

#include <algorithm>

bool UndoRedoEnabled() {
  return PqSys.Str().StrToBool(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo")));
}

TPqStoreMgr::TPqStoreMgr() {
  if (UndoRedoEnabled()) {
    UndoData = std::make_unique<TPqStoreItem>(this);
    RedoData = std::make_unique<TPqStoreItem>(this);
  }
}

TPqStoreMgr* TPqStore::GetEntry(int Index) const {
  return static_cast<TPqStoreMgr*>(GetItem(Index));
}

int TPqStore::EntryCount() const {
  return Count();
}

TPqStoreMgr* TPqStore::GetItems(int Index) const {
  if (!UndoRedoEnabled() || Index < 0 || Index >= Count()) return nullptr;
  return GetEntry(Index);
}

void TPqStore::SetItems(int Index, TPqStoreMgr* Value) {
  // Held from the start, so a refused Value is freed here.
  std::unique_ptr<TPqStoreMgr> owned(Value);
  if (!UndoRedoEnabled() || Index < 0 || Index >= Count()) return;
  SetItem(Index, owned.release());
}

void TPqStore::SetPointer(int Value) {
  FPointer = std::clamp(Value, -1, Count() - 1);
  UndoStateChanged();
}

void TPqStore::UndoStateChanged() {
  const bool undo = CanUndo(), redo = CanRedo();
  if (undo == FToldUndo && redo == FToldRedo) return;
  FToldUndo = undo;
  FToldRedo = redo;
  if (OnUndoStateChange) OnUndoStateChange();
}

void TPqStore::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  if (OnModifiedChange) OnModifiedChange(Value);
}

void TPqStore::Store(TPqStoreMgr* Entry) {
  std::unique_ptr<TPqStoreMgr> owned(Entry);
  if (!Entry || !UndoRedoEnabled()) return;
  // A new step ends what could be redone: with five entries and the pointer at 2, entries 4 and 3
  // go and the new one lands at index 3.
  while (Count() > FPointer + 1)
    Delete(Count() - 1);
  if (FGroupDepth > 0) Entry->Group = FGroup;
  Add(owned.release());
  FPointer = Count() - 1;
  UndoStateChanged();
  SetModified(true);
}

bool TPqStore::CanUndo() const {
  return UndoRedoEnabled() && Count() > 0 && FPointer >= 0 && FPointer <= Count() - 1;
}

bool TPqStore::CanRedo() const {
  return UndoRedoEnabled() && Count() > 0 && FPointer >= -1 && FPointer < Count() - 1;
}

bool TPqStore::Apply(int Index, bool IsUndo) {
  TPqStoreMgr* entry = GetEntry(Index);
  TPqStoreItem* block = entry ? entry->Block(IsUndo) : nullptr;
  // Counts as applied, so that Undo and Redo move the pointer past an entry with no block for this
  // direction.
  if (!block || !FPages.HasPage || !FPages.ApplyBlock) return true;
  // A step of a page that is gone belongs to no page any more: applied to another page it
  // would change objects the user never touched.
  if (!FPages.HasPage(entry->PageName)) {
    Delete(Index);
    return false;
  }
  FPages.ApplyBlock(*entry, *block);
  SetModified(true);
  return true;
}

bool TPqStore::Undo() {
  if (!CanUndo()) return false;
  const int group = GetEntry(FPointer)->Group;
  bool applied = false;
  do {
    applied = Apply(FPointer, true) || applied;
    // The pointer moves only after the block was applied: a failed step can be tried again.
    --FPointer;
  } while (group != 0 && FPointer >= 0 && GetEntry(FPointer)->Group == group);
  // The steps just undone lie after the pointer, the group's first one next to it; the tests cover
  // steps that Apply dropped.
  if (group != 0 && FPointer + 1 < Count())
    if (TPqStoreMgr* first = GetEntry(FPointer + 1); first->Group == group && first->AroundGroup)
      first->AroundGroup(true);
  UndoStateChanged();
  return applied;
}

bool TPqStore::Redo() {
  if (!CanRedo()) return false;
  TPqStoreMgr* first = GetEntry(FPointer + 1);
  const int group = first->Group;
  // Runs before the group's steps here but after them in Undo, so the two directions mirror each
  // other.
  if (group != 0 && first->AroundGroup) first->AroundGroup(false);
  bool applied = false;
  do {
    // A step whose page is gone is dropped and the next one takes its place.
    if (Apply(FPointer + 1, false)) {
      ++FPointer;
      applied = true;
    }
  } while (group != 0 && FPointer + 1 < Count() && GetEntry(FPointer + 1)->Group == group);
  UndoStateChanged();
  return applied;
}

int TPqStore::BeginGroup() {
  // Only the outermost call takes a new number; nested ones join it.
  if (FGroupDepth++ == 0) FGroup = ++FLastGroup;
  return FGroup;
}

int TPqStore::EndGroup() {
  const int group = FGroup;
  if (FGroupDepth > 0 && --FGroupDepth == 0) FGroup = 0;
  return group;
}

TPqStoreMgr* TPqStore::FirstOfGroup(int Group) const {
  if (Group == 0) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (GetEntry(i)->Group == Group) return GetEntry(i);
  return nullptr;
}

void TPqStore::RemoveDeletedPages() {
  if (!FPages.HasPage || Count() == 0 || !UndoRedoEnabled()) return;
  // The pointer follows the entries removed at or below it, so that the steps still done stay
  // done and the undone ones stay undone.
  for (int i = Count() - 1; i >= 0; --i)
    if (TPqStoreMgr* entry = GetEntry(i); entry && !FPages.HasPage(entry->PageName)) {
      Delete(i);
      // With the pointer at 2 and the pages of entries 3 and 1 gone, removing 3 leaves it alone
      // and removing 1 moves it to 1.
      if (FPointer >= i) --FPointer;
    }
  SetPointer(FPointer);
}

bool TPqStore::RecordChange(const std::function<void(TPqStoreMgr& Entry, bool IsUndo)>& StoreData,
                            const std::function<void()>& Change) {
  if (StopStore || !UndoRedoEnabled()) {
    Change();
    if (!StopStore && !IsLoadSave) SetModified(true);
    return false;
  }
  // While this is set, a RecordChange made inside Change just runs its own change, and the outer
  // entry covers both.
  StopStore = true;
  try {
    auto entry = std::make_unique<TPqStoreMgr>();
    StoreData(*entry, true);
    Change();
    StoreData(*entry, false);
    Store(entry.release());
  } catch (...) {
    // An entry not yet handed to Store is freed by the throw; what Change already did stays done.
    StopStore = false;
    throw;
  }
  StopStore = false;
  return true;
}

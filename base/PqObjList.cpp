/*
 * Implements an object list that owns its items, an integer list that can be kept in ascending
 * order, and two helpers that measure text. In the object list an item that enters or leaves
 * through a method is reported to the virtual Notify, which frees it on lnDeleted and spares it on
 * lnExtracted. The vector is changed before Notify runs, so an override sees the list in its new
 * state. Exchange and Move only reorder and report nothing. In the integer list FSorted decides
 * whether a value is placed and found by binary search or by position, and the calls that would
 * let a caller break the order raise EListError.
 */
#include "base/PqObjList.h"

#include "platform/Exceptions.h"

#include <algorithm>

// ---------------------------------------------------------------- TPqObjList

TPqObjList::~TPqObjList() {
  // Notify is virtual; a derived list has already been torn down here, so free directly.
  for (TObject* item : FItems)
    delete item;
  FItems.clear();
}

void TPqObjList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TPqObjList::Notify(TObject* Ptr, TListNotification Action) {
  if (Action == lnDeleted) delete Ptr;
}

int TPqObjList::Add(TObject* Item) {
  FItems.push_back(Item);
  // A null item takes up a slot and counts in Count, but is not reported to Notify.
  if (Item) Notify(Item, lnAdded);
  return Count() - 1;
}

void TPqObjList::Insert(int Index, TObject* AObject) {
  // Index may equal Count, which appends; CheckIndex would refuse that value, so the range is
  // tested here.
  if (Index < 0 || Index > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FItems.insert(FItems.begin() + Index, AObject);
  if (AObject) Notify(AObject, lnAdded);
}

TObject* TPqObjList::Extract(TObject* Item) {
  const int i = IndexOf(Item);
  if (i < 0) return nullptr;
  TObject* obj = FItems[i];
  FItems.erase(FItems.begin() + i);
  // Ownership passes to the caller, since lnExtracted does not make Notify free the object.
  if (obj) Notify(obj, lnExtracted);
  return obj;
}

int TPqObjList::Remove(TObject* AObject) {
  const int i = IndexOf(AObject);
  if (i >= 0) Delete(i);
  return i;
}

int TPqObjList::IndexOf(const TObject* AObject) const {
  auto it = std::find(FItems.begin(), FItems.end(), AObject);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TObject* TPqObjList::GetItem(int Index) const {
  CheckIndex(Index);
  return FItems[Index];
}

void TPqObjList::SetItem(int Index, TObject* Value) {
  CheckIndex(Index);
  TObject* old = FItems[Index];
  // Without this return the old object would be freed below while its pointer had just been stored
  // again.
  if (old == Value) return;
  FItems[Index] = Value;
  if (old) Notify(old, lnDeleted);
  if (Value) Notify(Value, lnAdded);
}

void TPqObjList::Delete(int Index) {
  CheckIndex(Index);
  TObject* obj = FItems[Index];
  FItems.erase(FItems.begin() + Index);
  if (obj) Notify(obj, lnDeleted);
}

void TPqObjList::Clear() {
  // Items leave from the end so that a notified owner never sees a half-shifted list.
  while (!FItems.empty())
    Delete(Count() - 1);
}

void TPqObjList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[Index1], FItems[Index2]);
}

void TPqObjList::Move(int CurIndex, int NewIndex) {
  // Equal indexes return before the range check, so such a pair raises nothing even outside the
  // list.
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TObject* obj = FItems[CurIndex];
  FItems.erase(FItems.begin() + CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D leaves
  // B, C, D and then gives B, C, A, D.
  FItems.insert(FItems.begin() + NewIndex, obj);
}

// ---------------------------------------------------------------- TPqIntList

namespace {
[[noreturn]] void SortedListError() {
  throw EListError(QStringLiteral("Operation not allowed on sorted list"));
}
} // namespace

void TPqIntList::SetSorted(bool Value) {
  // Equal items keep their order.
  if (Value && !FSorted) std::stable_sort(FIntArr.begin(), FIntArr.end());
  FSorted = Value;
}

int TPqIntList::Add(int AInt) {
  if (FSorted) {
    // With 1, 3, 3, 5 a new 3 goes before the 5 and the result is index 3.
    const auto at = std::upper_bound(FIntArr.begin(), FIntArr.end(), AInt);
    return static_cast<int>(FIntArr.insert(at, AInt) - FIntArr.begin());
  }
  FIntArr.push_back(AInt);
  return Count() - 1;
}

void TPqIntList::Insert(int AIndex, int AInt) {
  if (FSorted) SortedListError();
  if (AIndex < 0 || AIndex > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  FIntArr.insert(FIntArr.begin() + AIndex, AInt);
}

void TPqIntList::Move(int ACurIndex, int ANewIndex) {
  if (FSorted) SortedListError();
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count() ||
      ACurIndex == ANewIndex)
    return;
  const int v = FIntArr[ACurIndex];
  FIntArr.erase(FIntArr.begin() + ACurIndex);
  FIntArr.insert(FIntArr.begin() + ANewIndex, v);
}

int TPqIntList::AddNonentityInt(int Aint) {
  const int i = IndexOf(Aint);
  return i >= 0 ? i : Add(Aint);
}

int TPqIntList::IndexOf(int AInt) const {
  if (FSorted) {
    // The first item not below AInt is the only candidate: in 1, 3, 3, 5 a search for 3 gives 1,
    // while 4 stops at the 5 and gives -1.
    const auto at = std::lower_bound(FIntArr.begin(), FIntArr.end(), AInt);
    return at != FIntArr.end() && *at == AInt ? static_cast<int>(at - FIntArr.begin()) : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (FIntArr[i] == AInt) return i;
  return -1;
}

void TPqIntList::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // Taking an item out cannot disturb ascending order, so a sorted list allows it.
  FIntArr.erase(FIntArr.begin() + AIndex);
}

void TPqIntList::Exchange(int AIndex1, int AIndex2) {
  if (FSorted) SortedListError();
  if (AIndex1 < 0 || AIndex1 >= Count() || AIndex2 < 0 || AIndex2 >= Count()) return;
  std::swap(FIntArr[AIndex1], FIntArr[AIndex2]);
}

void TPqIntList::InitList(int ACount, int AInitValue) {
  // Replaces the whole content; a negative count gives an empty list, and equal values satisfy the
  // order of a sorted one.
  FIntArr.assign(std::max(ACount, 0), AInitValue);
}

int TPqIntList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FIntArr[Index];
}

void TPqIntList::SetItem(int Index, int Value) {
  if (FSorted) SortedListError();
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FIntArr[Index] = Value;
}

// ---------------------------------------------------------------- text metrics

int WideTextWidth(TCanvas& Canvas, const QString& Text) {
  return Canvas.TextExtent(Text).cx;
}

int WideTextHeight(TCanvas& Canvas, const QString& Text) {
  return Canvas.TextExtent(Text).cy;
}

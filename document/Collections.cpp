/*
 * Implements owning, ordered collections whose changes end in one virtual call, Update. Items
 * report through Changed to ItemChanged, which calls Update at once or, inside a batch, only marks
 * a pending change for the outermost EndUpdate. The item list below does no range checks or
 * reporting; the collection does both.
 */
#include "document/Collections.h"

#include <algorithm>

void TPersistent::Assign(const TPersistent* Source) {
  AssignError(Source);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  const QString from = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(from, ClassName()));
}

int TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  for (int i = 0; i < FCollection->Count(); ++i)
    if (FCollection->GetItem(i) == this) return i;
  return -1;
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection) FCollection->ItemChanged(AllItems ? nullptr : this);
}

TCollectionItemList::~TCollectionItemList() {
  while (FCount > 0)
    Take(FCount - 1);
  // At capacity 1 the union holds the item pointer itself, not an array to free.
  if (FCapacity > 1) delete[] FMany;
}

void TCollectionItemList::Insert(int Index, std::unique_ptr<TCollectionItem> Item) {
  // Capacity grows 1, 2, 4, 8. The old slots must be copied before FMany is set, since FMany
  // shares its storage with FOne.
  if (FCount == FCapacity) {
    // Most collections hold one or two items (the text cells of an object): room for two first.
    const int32_t capacity = FCapacity < 2 ? 2 : FCapacity * 2;
    auto** grown = new TCollectionItem*[capacity];
    std::copy(Slots(), Slots() + FCount, grown);
    if (FCapacity > 1) delete[] FMany;
    FMany = grown;
    FCapacity = capacity;
  }
  TCollectionItem** at = Slots();
  std::move_backward(at + Index, at + FCount, at + FCount + 1);
  // Ownership passes only here, so a failed allocation above still leaves the item with its
  // unique_ptr.
  at[Index] = Item.release();
  ++FCount;
}

std::unique_ptr<TCollectionItem> TCollectionItemList::Take(int Index) {
  TCollectionItem** at = Slots();
  std::unique_ptr<TCollectionItem> item(at[Index]);
  std::move(at + Index + 1, at + FCount, at + Index);
  --FCount;
  return item;
}

TCollection::~TCollection() {
  // Items may look at their collection while they go; free them while it still exists.
  while (FItems.Count() > 0)
    FItems.Take(FItems.Count() - 1);
}

TCollectionItem* TCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems.At(Index);
}

TCollectionItem* TCollection::AddItem() {
  return InsertItem(Count());
}

TCollectionItem* TCollection::InsertItem(int Index) {
  // With 3 items, index 7 appends and -2 inserts at the front.
  Index = std::clamp(Index, 0, Count());
  auto item = CreateItem();
  item->FCollection = this;
  TCollectionItem* raw = item.get();
  FItems.Insert(Index, std::move(item));
  Changed();
  return raw;
}

void TCollection::Delete(int Index) {
  // Called for its range check alone: it throws before Take, which checks nothing.
  GetItem(Index);
  FItems.Take(Index).reset();
  Changed();
}

void TCollection::Clear() {
  if (FItems.Count() == 0) return;
  BeginUpdate();
  while (FItems.Count() > 0)
    FItems.Take(FItems.Count() - 1);
  // Take reports nothing, so the change is marked by hand for EndUpdate.
  FPendingChange = true;
  EndUpdate();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TCollection*>(Source);
  if (!other) return TPersistent::Assign(Source);
  // Clearing first would empty the source when it is this same collection.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < other->Count(); ++i)
      AddItem()->Assign(other->GetItem(i));
  } catch (...) {
    // Keeps the update count balanced; items added before the failure stay.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FPendingChange) {
    // Reset before Update, so a change batched inside Update is reported anew.
    FPendingChange = false;
    Update(nullptr);
  }
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  ItemChanged(nullptr);
}

void TCollection::ItemChanged(TCollectionItem* Item) {
  if (FUpdateCount > 0) {
    FPendingChange = true;
    return;
  }
  Update(Item);
}

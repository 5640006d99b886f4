/*
 * Keeps an owning list of items and reports its changes through Update, which does nothing here.
 * Insertions, deletions and item changes reach it through ItemChanged, at once or, while an update
 * count is held, as a pending flag that the closing EndUpdate turns into one Update(nullptr). The
 * base Assign throws, so a copy works only where a class accepts its source.
 */
#include "document/objects/Collections.h"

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

TCollection::~TCollection() {
  // Items may look at their collection while they go; free them while it still exists.
  while (!FItems.empty())
    FItems.pop_back();
}

TCollectionItem* TCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[Index].get();
}

TCollectionItem* TCollection::AddItem() {
  return InsertItem(Count());
}

TCollectionItem* TCollection::InsertItem(int Index) {
  // Out-of-range positions are clamped, not refused: with three items, -1 inserts at 0 and 9 at
  // the end.
  Index = std::clamp(Index, 0, Count());
  auto item = CreateItem();
  item->FCollection = this;
  TCollectionItem* raw = item.get();
  FItems.insert(FItems.begin() + Index, std::move(item));
  Changed();
  return raw;
}

void TCollection::Delete(int Index) {
  GetItem(Index);
  // The item leaves the list before it is destroyed, so its destructor sees a collection that no
  // longer holds it.
  auto item = std::move(FItems[Index]);
  FItems.erase(FItems.begin() + Index);
  item.reset();
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty())
    FItems.pop_back();
  FPendingChange = true;
  EndUpdate();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TCollection*>(Source);
  if (!other) return TPersistent::Assign(Source);
  // Without this, Clear would destroy the very items about to be copied.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < other->Count(); ++i)
      AddItem()->Assign(other->GetItem(i));
  } catch (...) {
    // The update count must come back when an item's Assign throws, or Update would stay held off.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FPendingChange) {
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

#pragma once
// The persistent-object and collection bases that settings groups, stretch handles, link points and
// text cells build on. A collection owns its items; any change of an item is reported to the
// collection's Update, which the owning object uses to follow the change.
#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

TW_EXCEPTION(EAbstractError, Exception)

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
public:
  // The name of the most derived class, as stored documents and the kind registry know it.
  virtual QString ClassName() const { return QStringLiteral("TPersistent"); }
  // Copies the state of Source; a class that cannot take it raises EConvertError.
  virtual void Assign(const TPersistent* Source);

protected:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class TCollection;

class TCollectionItem : public TPersistent {
public:
  explicit TCollectionItem(TCollection* Collection) : FCollection(Collection) {}
  QString ClassName() const override { return QStringLiteral("TCollectionItem"); }
  TCollection* GetCollection() const { return FCollection; }
  // Position in the owning collection, -1 without one.
  int GetIndex() const;

protected:
  // Reports a change of this item (AllItems: of the whole collection) to the collection.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection;
};

// The items a collection owns, in order. Nearly every collection of a document holds one item (an
// object's text cell), which is kept in place; a second one moves them all to a block of their own.
class TCollectionItemList {
public:
  TCollectionItemList() = default;
  ~TCollectionItemList();
  TCollectionItemList(const TCollectionItemList&) = delete;
  TCollectionItemList& operator=(const TCollectionItemList&) = delete;

  int Count() const { return FCount; }
  TCollectionItem* At(int Index) const { return Slots()[Index]; }
  // Index must lie in 0..Count().
  void Insert(int Index, std::unique_ptr<TCollectionItem> Item);
  // Index must lie in 0..Count()-1.
  std::unique_ptr<TCollectionItem> Take(int Index);

private:
  TCollectionItem* const* Slots() const { return FCapacity > 1 ? FMany : &FOne; }
  TCollectionItem** Slots() { return FCapacity > 1 ? FMany : &FOne; }

  union {
    TCollectionItem* FOne = nullptr;
    TCollectionItem** FMany;
  };
  int32_t FCount = 0;
  int32_t FCapacity = 1;
};

class TCollection : public TPersistent {
public:
  TCollection() = default;
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  QString ClassName() const override { return QStringLiteral("TCollection"); }

  int Count() const { return FItems.Count(); }
  TCollectionItem* GetItem(int Index) const;
  // Appends a new item of the collection's item class.
  TCollectionItem* AddItem();
  TCollectionItem* InsertItem(int Index);
  void Delete(int Index);
  void Clear();
  // Replaces the items by copies of Source's items (item by item Assign).
  void Assign(const TPersistent* Source) override;

  // Batches change reports: Update runs once when the outermost EndUpdate ends a changed batch.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Called after an item (nullptr: the whole collection) changed.
  virtual void Update(TCollectionItem* Item);

protected:
  // Makes one item of the collection's item class.
  virtual std::unique_ptr<TCollectionItem> CreateItem() = 0;
  void Changed();

private:
  friend class TCollectionItem;
  void ItemChanged(TCollectionItem* Item);
  TCollectionItemList FItems;
  int FUpdateCount = 0;
  bool FPendingChange = false;
};

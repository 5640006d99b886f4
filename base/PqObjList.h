#pragma once
// Owned object lists, a list of integers, the small value types shared by shapes, effects and
// addresses, and the measurement of wide text on a canvas.
#include "platform/Canvas.h"

#include <memory>
#include <vector>

// Subranges of shape, text-effect and shadow parameters.
using B1t50 = int;   // 1..50
using B2t20 = int;   // 2..20
using B3t100 = int;  // 3..100
using B0t50 = int;   // 0..50
using B0t100 = int;  // 0..100
using TOffset = int; // -20..20

// One byte, as every object and cell keeps one.
enum TPqAlignment : Byte { tpqLeftJustify, tpqRightJustify, tpqCenter, tpqSame };

// Regions of the address data.
enum TDo {
  Nonedo,
  KNdo,
  KSdo,
  KGdo,
  KWdo,
  CNdo,
  CSdo,
  JJdo,
  JNdo,
  JSdo,
  BSsi,
  SUsi,
  ICsi,
  DJsi,
  KJsi,
  USsi,
  DKsi
};

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// A list that owns its objects: whatever leaves it other than by Extract is freed.
class TPqObjList : public TObject {
public:
  TPqObjList() = default;
  ~TPqObjList() override;
  TPqObjList(const TPqObjList&) = delete;
  TPqObjList& operator=(const TPqObjList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  int Add(TObject* Item);
  int Add(std::unique_ptr<TObject> Item) { return Add(Item.release()); }
  void Insert(int Index, TObject* AObject);
  // Removes the item without freeing it; null when it is not in the list.
  TObject* Extract(TObject* Item);
  // The index the item had, or -1; the item is freed.
  int Remove(TObject* AObject);
  int IndexOf(const TObject* AObject) const;
  TObject* First() const { return GetItem(0); }
  TObject* Last() const { return GetItem(Count() - 1); }
  TObject* GetItem(int Index) const;
  // Frees the object it replaces, unless it is the same one.
  void SetItem(int Index, TObject* Value);
  void Delete(int Index);
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);

  template <class T> T* ItemAs(int Index) const { return dynamic_cast<T*>(GetItem(Index)); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

protected:
  // Told of every item that enters or leaves; frees the deleted ones. Overrides call this.
  virtual void Notify(TObject* Ptr, TListNotification Action);
  void CheckIndex(int Index) const;

private:
  std::vector<TObject*> FItems;
};

// A growable list of 32-bit integers, kept in insertion order, or in ascending order while
// Sorted is set.
class TPqIntList : public TObject {
public:
  int Count() const { return static_cast<int>(FIntArr.size()); }
  bool Sorted() const { return FSorted; }
  // Setting it sorts the items; they stay sorted while it is set.
  void SetSorted(bool Value);
  // Appends; a sorted list puts the value after the items not larger than it. The new item's
  // index.
  int Add(int AInt);
  // Before AIndex (0..Count); an index outside raises EListError, as does a sorted list, where
  // the place is the order's.
  void Insert(int AIndex, int AInt);
  // Takes the item at ACurIndex out and puts it back at ANewIndex; nothing happens when either
  // index is outside the list. A sorted list raises EListError.
  void Move(int ACurIndex, int ANewIndex);
  // The index of the first equal item, adding the value only when it is missing.
  int AddNonentityInt(int Aint);
  int IndexOf(int AInt) const;
  // Indexes outside the list are ignored.
  void Delete(int AIndex);
  // Indexes outside the list are ignored; a sorted list raises EListError, as SetItem does.
  void Exchange(int AIndex1, int AIndex2);
  void InitList(int ACount, int AInitValue);
  void Clear() { FIntArr.clear(); }
  int GetItem(int Index) const;
  void SetItem(int Index, int Value);
  int operator[](int Index) const { return GetItem(Index); }
  const std::vector<int>& Items() const { return FIntArr; }

private:
  std::vector<int> FIntArr;
  bool FSorted = false;
};

// Width and height in device pixels of Text in the canvas's font, measured as one line.
int WideTextWidth(TCanvas& Canvas, const QString& Text);
int WideTextHeight(TCanvas& Canvas, const QString& Text);

#pragma once
// Stretch handles: the grips a selected object shows for resizing, turning and reshaping, kept in
// the object's own coordinates; and draw points, a plain integer point list.
#include "base/Cursors.h"
#include "document/Collections.h"

#include <cstdint>

class TPqControl;
class TPqWriterStream;
class TPqReaderStream;

using TCursor = int16_t;
// crDefault, crSizeNWSE and the other cursor numbers.

enum THandleStyle : Byte { hsSize, hsRotate, hsThickness, hsTitude, hsxy };

class TStretchHandle : public TCollectionItem {
public:
  explicit TStretchHandle(TCollection* Collection) : TCollectionItem(Collection) {}
  QString ClassName() const override { return QStringLiteral("TStretchHandle"); }

  double GetOrX() const { return FOrX; }
  double GetOrY() const { return FOrY; }
  void SetOrX(double Value);
  void SetOrY(double Value);
  TPointX GetOrPoint() const { return TPointX(FOrX, FOrY); }
  void SetOrPoint(const TPointX& Value);
  THandleStyle GetStyle() const { return FStyle; }
  void SetStyle(THandleStyle Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);

  // The object owning the collection, nullptr for a handle of an owner-less collection.
  TPqControl* GetDControl() const;
  // Position on the surface: the owner maps it; without one, the rounded OrX/OrY.
  TPoint DiagramPoint() const;

  // Copies OrX, OrY, Cursor and Data without notification (not Style and Visible).
  void Assign(const TPersistent* Source) override;

  TCursor Cursor = crSizeNWSE;
  int Data = 0;

private:
  friend class TStretchHandles;
  double FOrX = 0;
  double FOrY = 0;
  THandleStyle FStyle = hsSize;
  bool FVisible = true;
};

// Size of one stored handle record.
constexpr int StretchHandleRecordSize = 27;

class TStretchHandles : public TCollection {
public:
  explicit TStretchHandles(TPqControl* DControl = nullptr) : FDControl(DControl) {}
  QString ClassName() const override { return QStringLiteral("TStretchHandles"); }

  TPqControl* GetDControl() const { return FDControl; }
  TStretchHandle* Add() { return static_cast<TStretchHandle*>(AddItem()); }
  TStretchHandle* Add(int OrX, int OrY, TCursor Cursor, int Data, THandleStyle Style);
  TStretchHandle* Items(int Index) const { return static_cast<TStretchHandle*>(GetItem(Index)); }
  // The first handle whose Data equals the value; nullptr when none does.
  TStretchHandle* FindByData(int Data) const;

  // Tells the owner that its handles moved.
  void Update(TCollectionItem* Item) override;

  // Integer count, then one 27-byte record per handle. While the surface saves a user sample of
  // a line, positions are written relative to its registration point.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
  // One handle record as WriteData writes it for a handle of Owner's collection.
  static void WriteHandleRecord(TPqWriterStream& Writer, const TPqControl* Owner, double OrX, double OrY,
                                TCursor Cursor, int Data, THandleStyle Style, bool Visible);

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TStretchHandle>(this); }

private:
  TPqControl* FDControl;
};

class TDrawPoint : public TCollectionItem {
public:
  explicit TDrawPoint(TCollection* Collection) : TCollectionItem(Collection) {}
  QString ClassName() const override { return QStringLiteral("TDrawPoint"); }
  int GetX() const { return FX; }
  int GetY() const { return FY; }
  void SetX(int Value) { FX = Value; }
  void SetY(int Value) { FY = Value; }
  TPoint GetP() const { return TPoint(FX, FY); }
  void SetP(const TPoint& Value) {
    FX = Value.X;
    FY = Value.Y;
  }
  void Assign(const TPersistent* Source) override;

private:
  int FX = 0;
  int FY = 0;
};

class TDrawPoints : public TCollection {
public:
  QString ClassName() const override { return QStringLiteral("TDrawPoints"); }
  TDrawPoint* Add() { return static_cast<TDrawPoint*>(AddItem()); }
  TDrawPoint* Add(int X, int Y);
  // Appends a copy of every point of Other, in order.
  void Append(const TDrawPoints& Other);
  TDrawPoint* Items(int Index) const { return static_cast<TDrawPoint*>(GetItem(Index)); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TDrawPoint>(this); }
};

#pragma once
// The texts of an object: a collection of text cells, each with its own font, rectangle, angle and
// alignment, and the settings that apply to the whole text block.
#include "document/Collections.h"
#include "document/ObjectTypes.h"
#include "platform/Graphics.h"

class TPqControl;

class TTextCell : public TCollectionItem {
public:
  explicit TTextCell(TCollection* Collection);
  QString ClassName() const override { return QStringLiteral("TTextCell"); }

  // The object owning the collection, nullptr without one.
  TPqControl* GetOwnerCompo() const;

  double GetAngle() const { return FAngle; }
  // A new angle stops the cell following its object's angle.
  void SetAngle(double Value);
  bool GetDControlAngle() const { return FDControlAngle; }
  void SetDControlAngle(bool Value);
  const TFont& GetFont() const { return FFont; }
  // A new font stops the cell following its object's font.
  void SetFont(const TFont& Value);
  bool GetDControlFont() const { return FDControlFont; }
  void SetDControlFont(bool Value);

  // The object's angle or font changed: a cell that follows it takes it.
  void ObjectAngleChanged();
  void ObjectFontChanged();

  TRect GetBoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  // Normalises the rectangle; reports a change only for a different one.
  void SetBoundsRect(const TRect& Value);
  void SetBounds(int Left, int Top, int Width, int Height) {
    SetBoundsRect(Bounds(Left, Top, Width, Height));
  }

  QString GetText() const { return FText; }
  void SetText(const QString& Value);

  TPqAlignment FAlignment = tpqCenter;
  TTextLayout FAlignVert = tlCenter;
  bool FWordWrap = true;
  bool FClip = false;
  bool FRotateFont = true;

protected:
  double FAngle = 0;
  int FHeight = 0, FTop = 0, FLeft = 0, FWidth = 0;
  QString FText;
  TFont FFont;
  bool FDControlFont = true;
  bool FDControlAngle = true;
};

class TTextCells : public TCollection {
public:
  explicit TTextCells(TPqControl* DControl) : FDControl(DControl) {}
  QString ClassName() const override { return QStringLiteral("TTextCells"); }
  TPqControl* GetOwnerCompo() const { return FDControl; }
  TTextCell* Add() { return static_cast<TTextCell*>(AddItem()); }
  TTextCell* Items(int Index) const { return static_cast<TTextCell*>(GetItem(Index)); }
  // Redraws the owner when it lies on a page.
  void Update(TCollectionItem* Item) override;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TTextCell>(this); }

private:
  TPqControl* FDControl;
};

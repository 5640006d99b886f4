#pragma once
// Link points: the places on an object where lines attach. A line's end point keeps the object
// and the index of the point it hangs on; that point keeps the list of line points hanging on it,
// so that moving or removing the object can tell the lines.
#include "document/Collections.h"

#include <vector>

class TPqControl;

enum TAnchorOrientation : Byte { aoNone, aoHorz, aoVert, aoUp, aoDown, aoLeft, aoRight };
enum TAnchorChange : Byte { acPosition = 0, acRemoval = 1 };
enum TLinkPointStyle : Byte { ptNone, ptEllipse, ptRectangle, ptDiamond, ptCross };

class TLinkPoint : public TCollectionItem {
public:
  explicit TLinkPoint(TCollection* Collection) : TCollectionItem(Collection) {}
  ~TLinkPoint() override;
  QString ClassName() const override { return QStringLiteral("TLinkPoint"); }

  double OrX = 0;
  double OrY = 0;
  TAnchorOrientation Orientation = aoNone;
  TPointX GetOrPoint() const { return TPointX(OrX, OrY); }
  void SetOrPoint(const TPointX& Value) {
    OrX = Value.X;
    OrY = Value.Y;
  }

  TPqControl* GetAnchor() const { return FAnchor; }
  void SetAnchor(TPqControl* Value);
  int GetAnchorIndex() const { return FAnchorIndex; }
  void SetAnchorIndex(int Value);
  // The point of Anchor this point is attached to, nullptr when none.
  TLinkPoint* GetAnchorLink() const;
  void SetAnchorLink(TLinkPoint* Value);

  int AnchoredCount() const { return static_cast<int>(FAnchoreds.size()); }
  TLinkPoint* GetAnchoredItem(int Index) const { return FAnchoreds.at(Index); }
  void AddAnchored(TLinkPoint* Point);
  void RemoveAnchored(TLinkPoint* Point);

  TPqControl* GetDControl() const;
  TPoint DiagramPoint() const;
  TLinkPointStyle Style() const;
  TAnchorOrientation RealOrientation() const;
  // The object this point hangs on moved (acPosition) or went away (acRemoval).
  void AnchorChanged(TAnchorChange ChangeType);
  // Copies OrX and OrY (not the anchor or orientation) and reports the change.
  void Assign(const TPersistent* Source) override;

private:
  // Detaches from the point hung on so far and attaches to NewAnchor's point NewIndex (an index
  // beyond its points becomes -1).
  void MoveAnchor(TPqControl* NewAnchor, int NewIndex);
  TPqControl* FAnchor = nullptr;
  int FAnchorIndex = -1;
  std::vector<TLinkPoint*> FAnchoreds;
};

class TLinkPoints : public TCollection {
public:
  explicit TLinkPoints(TPqControl* DControl = nullptr) : FDControl(DControl) {}
  QString ClassName() const override { return QStringLiteral("TLinkPoints"); }
  TPqControl* GetDControl() const { return FDControl; }
  TLinkPoint* Add() { return static_cast<TLinkPoint*>(AddItem()); }
  TLinkPoint* Add(double OrX, double OrY, TAnchorOrientation Orientation);
  TLinkPoint* Items(int Index) const { return static_cast<TLinkPoint*>(GetItem(Index)); }
  // Repaints the owner's surface.
  void Update(TCollectionItem* Item) override;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TLinkPoint>(this); }

private:
  TPqControl* FDControl;
};

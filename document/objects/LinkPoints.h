#pragma once
// Link points: the places on an object where lines attach. A line's end point keeps the object
// and the index of the point it hangs on; that point keeps the list of line points hanging on it,
// so that moving or removing the object can tell the lines.
#include "document/Collections.h"

#include <vector>

class TPqControl;
class TLinkPoint;
class TLinkPoints;

enum TAnchorOrientation : Byte { aoNone, aoHorz, aoVert, aoUp, aoDown, aoLeft, aoRight };
enum TAnchorChange : Byte { acPosition = 0, acRemoval = 1 };
enum TLinkPointStyle : Byte { ptNone, ptEllipse, ptRectangle, ptDiamond, ptCross };

// What a link point asks of the object it belongs to and of the object it hangs on. The objects
// sit above their points, so the points see them only through this face, and the object answers
// every call of it.
class TLinkPointOwner {
public:
  virtual ~TLinkPointOwner() = default;

  // The object itself, as lines and the surface know it.
  virtual TPqControl* LinkedObject() = 0;
  // Its points, made when first asked for.
  virtual TLinkPoints* OwnLinkPoints() = 0;
  // The object is being torn down: its lines need not be routed again.
  virtual bool LinkPointOwnerDestroying() const = 0;
  // Degrees the object is turned by; its points' orientations turn with it.
  virtual double LinkPointsAngle() const = 0;
  // How its points are drawn; an object on no page draws them as crosses.
  virtual TLinkPointStyle ShownLinkPointStyle() const = 0;
  // A point of Line now hangs on one of this object's points, or no longer.
  virtual void LineAttached(TPqControl* Line, TLinkPoint* Point) = 0;
  virtual void LineDetached(TPqControl* Line, TLinkPoint* Point) = 0;
  // Where Point shows on the surface: its own place unless the object puts it elsewhere.
  virtual TPoint LinkPointSurfacePoint(const TLinkPoint* Point) const;
  // Point was hung on another object or point.
  virtual void LinkPointMoved(TLinkPoint* Point) = 0;
  // The object Point hangs on moved or went away.
  virtual void LinkPointAnchorMoved(TLinkPoint* Point, TAnchorChange Change) = 0;
  // A point changed: the object shows it.
  virtual void LinkPointsChanged() = 0;

protected:
  TLinkPointOwner() = default;
  TLinkPointOwner(const TLinkPointOwner&) = default;
  TLinkPointOwner& operator=(const TLinkPointOwner&) = default;
};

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

  TPqControl* GetAnchor() const { return FAnchor ? FAnchor->LinkedObject() : nullptr; }
  void SetAnchor(TLinkPointOwner* Value);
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
  void MoveAnchor(TLinkPointOwner* NewAnchor, int NewIndex);
  TLinkPointOwner* Owner() const;
  TLinkPointOwner* FAnchor = nullptr;
  int FAnchorIndex = -1;
  std::vector<TLinkPoint*> FAnchoreds;
};

class TLinkPoints : public TCollection {
public:
  explicit TLinkPoints(TLinkPointOwner* Owner = nullptr) : FOwner(Owner) {}
  QString ClassName() const override { return QStringLiteral("TLinkPoints"); }
  TLinkPointOwner* GetOwner() const { return FOwner; }
  TPqControl* GetDControl() const { return FOwner ? FOwner->LinkedObject() : nullptr; }
  TLinkPoint* Add() { return static_cast<TLinkPoint*>(AddItem()); }
  TLinkPoint* Add(double OrX, double OrY, TAnchorOrientation Orientation);
  TLinkPoint* Items(int Index) const { return static_cast<TLinkPoint*>(GetItem(Index)); }
  // Repaints the owner's surface.
  void Update(TCollectionItem* Item) override;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TLinkPoint>(this); }

private:
  TLinkPointOwner* FOwner;
};

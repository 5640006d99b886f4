/*
 * Keeps the link between a line's end point and the point it hangs on consistent from both sides.
 * The end point stores the target's object and index, the target lists the end point in
 * FAnchoreds, and the setters go through MoveAnchor to change the two together. They then tell the
 * end point's own object through LinkPointMoved, while LineAttached and LineDetached tell the
 * object hung on.
 */
#include "document/objects/LinkPoints.h"

#include <algorithm>

namespace {
TLinkPoint* PointOf(TLinkPointOwner* Object, int Index) {
  TLinkPoints* points = Object ? Object->OwnLinkPoints() : nullptr;
  if (!points || Index < 0 || Index >= points->Count()) return nullptr;
  return points->Items(Index);
}
} // namespace

TPoint TLinkPointOwner::LinkPointSurfacePoint(const TLinkPoint* Point) const {
  return TPoint(Round(Point->OrX), Round(Point->OrY));
}

TLinkPoint::~TLinkPoint() {
  SetAnchor(nullptr);
  // Lines still hanging on this point lose their anchor rather than keep a dangling one.
  const auto anchoreds = FAnchoreds;
  // The end points are reset directly, not through SetAnchor, so none reaches back into this point
  // during its destruction and their objects get no LinkPointMoved.
  FAnchoreds.clear();
  for (TLinkPoint* p : anchoreds)
    if (p->FAnchor) {
      p->FAnchor = nullptr;
      p->FAnchorIndex = -1;
    }
}

void TLinkPoint::MoveAnchor(TLinkPointOwner* NewAnchor, int NewIndex) {
  // Must run while FAnchor and FAnchorIndex still name the old target, since that pair is the way
  // back to its list.
  if (TLinkPoint* old = PointOf(FAnchor, FAnchorIndex)) {
    old->RemoveAnchored(this);
    if (TPqControl* line = GetDControl()) FAnchor->LineDetached(line, this);
  }
  FAnchor = NewAnchor;
  FAnchorIndex = NewIndex;
  if (FAnchor && FAnchorIndex >= 0) {
    if (TLinkPoint* target = PointOf(FAnchor, FAnchorIndex)) {
      target->AddAnchored(this);
      if (TPqControl* line = GetDControl()) FAnchor->LineAttached(line, this);
    } else {
      // The object stays as anchor although no point is hung on: with 4 points, index 4 becomes
      // -1, and a later valid index attaches.
      FAnchorIndex = -1;
    }
  }
}

void TLinkPoint::SetAnchor(TLinkPointOwner* Value) {
  if (FAnchor == Value) return;
  MoveAnchor(Value, FAnchorIndex);
  TLinkPointOwner* owner = Owner();
  if (owner && !owner->LinkPointOwnerDestroying()) owner->LinkPointMoved(this);
}

void TLinkPoint::SetAnchorIndex(int Value) {
  if (FAnchorIndex == Value) return;
  MoveAnchor(FAnchor, Value);
  if (TLinkPointOwner* owner = Owner()) owner->LinkPointMoved(this);
}

TLinkPoint* TLinkPoint::GetAnchorLink() const {
  return PointOf(FAnchor, FAnchorIndex);
}

void TLinkPoint::SetAnchorLink(TLinkPoint* Value) {
  if (Value) {
    // The first call still uses the old index, so the end may hang briefly on a different point of
    // the new object until the second call sets the right one.
    SetAnchor(Value->Owner());
    SetAnchorIndex(Value->GetIndex());
  } else {
    SetAnchor(nullptr);
    SetAnchorIndex(-1);
  }
}

void TLinkPoint::AddAnchored(TLinkPoint* Point) {
  if (std::find(FAnchoreds.begin(), FAnchoreds.end(), Point) == FAnchoreds.end()) FAnchoreds.push_back(Point);
}

void TLinkPoint::RemoveAnchored(TLinkPoint* Point) {
  FAnchoreds.erase(std::remove(FAnchoreds.begin(), FAnchoreds.end(), Point), FAnchoreds.end());
}

TLinkPointOwner* TLinkPoint::Owner() const {
  auto* points = dynamic_cast<TLinkPoints*>(GetCollection());
  return points ? points->GetOwner() : nullptr;
}

TPqControl* TLinkPoint::GetDControl() const {
  TLinkPointOwner* owner = Owner();
  return owner ? owner->LinkedObject() : nullptr;
}

TPoint TLinkPoint::DiagramPoint() const {
  if (TLinkPointOwner* owner = Owner()) return owner->LinkPointSurfacePoint(this);
  return TPoint(Round(OrX), Round(OrY));
}

TLinkPointStyle TLinkPoint::Style() const {
  TLinkPointOwner* owner = Owner();
  return owner ? owner->ShownLinkPointStyle() : ptCross;
}

TAnchorOrientation TLinkPoint::RealOrientation() const {
  TLinkPointOwner* owner = Owner();
  if (!owner || owner->LinkPointsAngle() == 0 || Orientation == aoNone) return Orientation;
  // Rounds to the nearest quarter turn: 100 degrees gives Trunc(145 / 90) = 1, so aoUp becomes
  // aoRight. At 315 degrees q is 4, which counts as unturned.
  const int q = Trunc((owner->LinkPointsAngle() + 45) / 90);
  if (q < 1 || q > 3) return Orientation;
  static const TAnchorOrientation turned[7][3] = {
      {aoNone, aoNone, aoNone}, {aoVert, aoHorz, aoVert}, {aoHorz, aoVert, aoHorz}, {aoRight, aoDown, aoLeft},
      {aoLeft, aoUp, aoRight},  {aoUp, aoRight, aoDown},  {aoDown, aoLeft, aoUp},
  };
  return turned[Orientation][q - 1];
}

void TLinkPoint::AnchorChanged(TAnchorChange ChangeType) {
  TLinkPointOwner* owner = Owner();
  if (ChangeType == acRemoval) {
    // SetAnchor leaves the index alone, so it is cleared separately. The object going away must
    // still answer OwnLinkPoints here, because detaching looks up its point.
    SetAnchor(nullptr);
    SetAnchorIndex(-1);
  }
  if (owner) owner->LinkPointAnchorMoved(this, ChangeType);
}

void TLinkPoint::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TLinkPoint*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  OrX = other->OrX;
  OrY = other->OrY;
  Changed(false);
}

TLinkPoint* TLinkPoints::Add(double OrX, double OrY, TAnchorOrientation Orientation) {
  TLinkPoint* p = Add();
  p->OrX = OrX;
  p->OrY = OrY;
  p->Orientation = Orientation;
  return p;
}

void TLinkPoints::Update(TCollectionItem*) {
  if (FOwner) FOwner->LinkPointsChanged();
}

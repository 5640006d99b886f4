/*
 * Defines flowchart shapes and arrows, most of them as short point lists in a design square of 0
 * to 100 that MapTurned carries to the object's place and angle. The adjustable kinds build their
 * outline from Titude, Thickness or the pair X and Y, and put a drag handle at a position made
 * from the same values, so outline and handle have to be changed together. Their constructors set
 * the starting proportions first and update the handles afterwards.
 */
#include "shapes/FlowchartShapes.h"

#include "base/DiagramUtils.h"
#include "platform/Canvas.h"
#include "shapes/ColorHSL.h"

#include <algorithm>

using namespace Outline;

// ---- triangle, arrowhead, parallelogram, trapezoid ----------------------------------------------

TTriangle::TTriangle(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(50, 0, 0, 0);
  UpdateShapeHandles();
}

void TTriangle::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Titude slides the apex along the top edge; 50 puts it in the middle.
  APoints = MapTurned(Drawer, {P(Titude, 0), P(100, 100), P(0, 100)});
}

void TTriangle::PlaceParamHandles() {
  SetHandle(Titude, 10, ParamHandleCursor, phTitude, hsTitude);
}

TArrowhead::TArrowhead(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(20, 0, 0, 0);
  UpdateShapeHandles();
}

void TArrowhead::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Titude is the depth of the notch in the back: 0 leaves a plain triangle, and a larger value
  // moves the notch towards the tip at (100, 50).
  APoints = MapTurned(Drawer, {P(0, 0), P(100, 50), P(0, 100), P(Titude, 50)});
}

void TArrowhead::PlaceParamHandles() {
  SetHandle(Titude, 50, ParamHandleCursor, phTitude, hsTitude);
}

TParallelogram::TParallelogram(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(16, 0, 0, 0);
  UpdateShapeHandles();
}

void TParallelogram::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double t = Titude;
  // With Titude 16 the top edge runs from 16 to 100 and the bottom from 0 to 84; Upturn swaps the
  // two, so the slant leans the other way.
  if (Upturn)
    APoints = MapTurned(Drawer, {P(0, 0), P(t, 100), P(100, 100), P(100 - t, 0)});
  else
    APoints = MapTurned(Drawer, {P(t, 0), P(100, 0), P(100 - t, 100), P(0, 100)});
}

void TParallelogram::PlaceParamHandles() {
  SetHandle(Titude, Upturn ? 90 : 10, ParamHandleCursor, phTitude, hsTitude);
}

// The handle stays near the slanted corner, which Upturn moves from the top to the bottom, so its
// height changes from 10 to 90 and it has to be placed again.
void TParallelogram::SetUpturn(bool Value) {
  TWidthBlock::SetUpturn(Value);
  UpdateShapeHandles();
}

TTrapezoid::TTrapezoid(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(16, 0, 0, 0);
  UpdateShapeHandles();
}

void TTrapezoid::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double t = Titude;
  // Both top corners move in by Titude: 16 leaves a top edge from 16 to 84, and 50 shrinks it to a
  // point.
  APoints = MapTurned(Drawer, {P(t, 0), P(0, 100), P(100, 100), P(100 - t, 0)});
}

void TTrapezoid::PlaceParamHandles() {
  SetHandle(Titude, 10, ParamHandleCursor, phTitude, hsTitude);
}

// ---- manual input -------------------------------------------------------------------------------

TInputBlock::TInputBlock(TPqPage* AOwner) : THeightBlock(AOwner) {
  MakeDefaultName();
  InitParams(0, 30, 0, 0);
  UpdateShapeHandles();
}

void TInputBlock::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {P(0, 100), P(0, Thickness), P(100, 0), P(100, 100), P(0, 100)});
}

void TInputBlock::PlaceParamHandles() {
  SetHandle(10, Thickness, ParamHandleCursor, phThickness, hsThickness);
}

// ---- comment note -------------------------------------------------------------------------------

TCommentBlock::TCommentBlock(TPqPage* AOwner) : TPBlock(AOwner) {
  MakeDefaultName();
  Color = 0xFFFF;
  EditRare().SelColor = 0xFFFF;
  InitParams(0, 0, 75, 30);
  UpdateShapeHandles();
}

void TCommentBlock::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The top right corner is cut off along the line from (100, Y) to (X, 0), at first from (100,
  // 30) to (75, 0). The folded flap is drawn separately, over the outline.
  APoints = MapTurned(Drawer, {P(X, 0), P(0, 0), P(0, 100), P(100, 100), P(100, Y)});
}

void TCommentBlock::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R,
                                 TOutlineCoat Coat, double AAngle) {
  TPBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  // These are the two inner edges of the flap; the cut itself already belongs to the outline. The
  // shadow needs only the silhouette.
  if (Coat != ocShadow) Canvas.Polyline(MapTurned(Drawer, {P(X, 0), P(X, Y), P(100, Y)}));
}

void TCommentBlock::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  // The flap is filled in a darker tone of the note's colour, so a transparent note gets none.
  if (Transparent) return;
  Canvas.Brush.Color = ColorHSL::ChangeLightness(Color, ColorHSL::Darker);
  Canvas.Polygon(MapTurned(Drawer, {P(X, 0), P(X, Y), P(100, Y)}));
}

void TCommentBlock::PlaceParamHandles() {
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
}

// ---- double arrow -------------------------------------------------------------------------------

TDArrow::TDArrow(TPqPage* AOwner) : TPBlock(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 20, 25);
  UpdateShapeHandles();
}

void TDArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double x = X, y = Y;
  // X is the length of each head and Y the distance of the shaft from the top and bottom. With 20
  // and 25 the shaft covers x 20 to 80 and y 25 to 75.
  APoints = MapTurned(Drawer, {P(0, 50), P(x, 0), P(x, y), P(100 - x, y), P(100 - x, 0), P(100, 50),
                               P(100 - x, 100), P(100 - x, 100 - y), P(x, 100 - y), P(x, 100)});
}

void TDArrow::PlaceParamHandles() {
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
}

void TDArrow::ClampDrag(int, int& A, int& B) const {
  // At X = 50 the two heads meet, and at Y = 50 the shaft has no height; past either limit the
  // edges would change sides.
  A = std::min(A, 50);
  B = std::min(B, 50);
}

// ---- document, capsule, curved arrows -----------------------------------------------------------

TDocumentBlock::TDocumentBlock(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  // Lines attach to the body above the wavy foot.
  LinkPoints->Clear();
  LinkPoints->Add(50, 0, aoUp);
  LinkPoints->Add(0, 45, aoLeft);
  LinkPoints->Add(100, 45, aoRight);
  LinkPoints->Add(50, 90, aoDown);
}

void TDocumentBlock::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The right half of the foot arches up to y = 80 and the left half sags to y = 100. They meet at
  // (50, 90), where the lower link point sits.
  APoints = MapTurned(Drawer, {P(0, 90), P(0, 0), P(100, 0), P(100, 90),
                               Arc(50, 80, 100, 100, 180, 360, false), Arc(0, 80, 50, 100, 0, 180)});
}

TVesselBlock::TVesselBlock(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TVesselBlock::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The ends are half circles of the device height, whatever the width; a capsule narrower than
  // it is high rounds by its width instead, so that its corners stay inside its bounds.
  const TPoint a = Drawer.PP(0, 0), b = Drawer.PP(100, 100);
  // A box of 200 by 40 device units gets a diameter of 40. The corners are taken unturned, and
  // RotPoly turns the finished polygon, so the rounding is the same at every angle.
  const int d = std::min(b.Y - a.Y, b.X - a.X);
  TPointArray pts;
  GetRoundRectPoints(a.X, a.Y, b.X, b.Y, d, d, pts);
  APoints = Drawer.RotPoly(pts);
}

TUpperArrow::TUpperArrow(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TUpperArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The arcs are pieces of ellipses far larger than the square. The first climbs from about (2,
  // 100) to (75, 41), the three points form the head with its tip at (100, 22), and the second arc
  // returns to the left.
  APoints = MapTurned(Drawer, {Arc(0, 30, 300, 200, 190, 240), P(70, 64), P(100, 22), P(53, 10),
                               Arc(0, 20, 200, 200, 190, 252, false)});
}

TLowerArrow::TLowerArrow(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TLowerArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // This is the upper arrow mirrored top to bottom and walked the other way: y becomes 100 - y and
  // an angle a becomes 360 - a, so 190 to 252 turns into 108 to 170. A change to one arrow has to
  // be mirrored in the other to keep them a pair.
  APoints = MapTurned(Drawer, {Arc(0, -100, 200, 80, 108, 170, false), P(53, 90), P(100, 78), P(70, 36),
                               Arc(0, -100, 300, 70, 120, 170)});
}

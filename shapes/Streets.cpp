/*
 * Draws a bevelled signboard and a family of street pieces from points and arcs in a 0 to 100
 * design square. The parameters set through InitParams feed the outline, the edge lines and the
 * drag handle alike, so a change to the geometry of one must be carried into the others. For a
 * street, BuildOutline describes the area, while the border is stroked from BuildEdgeLine;
 * coordinates that occur in both have to agree. Each constructor sets its parameters before it
 * calls UpdateShapeHandles, and a derived street does both again after its base has run.
 */
#include "shapes/Streets.h"

#include "platform/Canvas.h"
#include "shapes/ColorHSL.h"

#include <algorithm>

using namespace Outline;

namespace {
constexpr TColor StreetGrey = 0xC0C0C0;

// The lower bound is applied last: with limits of 50 and 50, (70, -5) becomes (50, 0).
void ClampPoint(int& A, int& B, int MaxX, int MaxY) {
  A = std::max(std::min(A, MaxX), 0);
  B = std::max(std::min(B, MaxY), 0);
}
} // namespace

// ---- signboard ----------------------------------------------------------------------------------

TSignboard::TSignboard(TPqPage* AOwner) : TPBlock(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 30, 30);
  UpdateShapeHandles();
}

void TSignboard::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = BuildEdgeLine(Drawer, 0);
}

TPointArray TSignboard::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double x = X, y = Y;
  switch (AIndex) {
  case 0:
    // One path runs round the outer square, back to (0, 0), across to the panel corner and round
    // the panel. With X and Y at 30 the panel spans 30 to 70.
    return MapTurned(Drawer, {P(0, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0), P(x, y), P(100 - x, y),
                              P(100 - x, 100 - y), P(x, 100 - y), P(x, y)});
  case 1:
    return MapTurned(Drawer, {P(100, 0), P(100 - x, y)});
  case 2:
    return MapTurned(Drawer, {P(100, 100), P(100 - x, 100 - y)});
  case 3:
    return MapTurned(Drawer, {P(0, 100), P(x, 100 - y)});
  default:
    return {};
  }
}

void TSignboard::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                              double) {
  FillThenStroke(Canvas, Drawer, Coat,
                 {BuildEdgeLine(Drawer, 0), BuildEdgeLine(Drawer, 1), BuildEdgeLine(Drawer, 2),
                  BuildEdgeLine(Drawer, 3)});
}

// Each face is the trapezoid between one outer side and the matching panel side, in the order
// left, top, right, bottom. The panel itself is not painted here. At X and Y of 50 the faces
// shrink to triangles that meet in the centre.
void TSignboard::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (Transparent) return;
  const double x = X, y = Y;
  const struct {
    TSteps Face;
    TColor Colour;
  } faces[] = {
      {{P(0, 0), P(x, y), P(x, 100 - y), P(0, 100)}, ColorHSL::ChangeLightness(Color, ColorHSL::Lighter)},
      {{P(0, 0), P(x, y), P(100 - x, y), P(100, 0)}, Color},
      {{P(100, 0), P(100 - x, y), P(100 - x, 100 - y), P(100, 100)}, ColorHSL::ChangeLightness(Color, 0.5f)},
      {{P(100, 100), P(100 - x, 100 - y), P(x, 100 - y), P(0, 100)}, ColorHSL::ChangeLightness(Color, 0.75f)},
  };
  for (const auto& f : faces) {
    Canvas.Brush.Color = f.Colour;
    Canvas.Polygon(MapTurned(Drawer, f.Face));
  }
}

void TSignboard::PlaceParamHandles() {
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
}

// Beyond 50 the panel's sides would cross: an X of 60 would put its left side at 60 and its right
// side at 40.
void TSignboard::ClampDrag(int, int& A, int& B) const {
  ClampPoint(A, B, 50, 50);
}

// ---- streets ------------------------------------------------------------------------------------

template <class Base>
void TStreet<Base>::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                                 double) {
  // Four is the largest number of edges a street here has, as in the crossing. The others return
  // an empty array for the indices they lack, so the list always has four entries.
  std::vector<TPointArray> lines;
  for (int i = 0; i < 4; ++i)
    lines.push_back(BuildEdgeLine(Drawer, i));
  // The base class depends on the template parameter, so its method is found only through this->.
  this->FillThenStroke(Canvas, Drawer, Coat, lines, TFlowBlock::fpBrushColour);
}

// The member template is defined in this source file, so a street built on another base needs its
// own instantiation line here.
template class TStreet<TPBlock>;
template class TStreet<THeightBlock>;
template class TStreet<TWidthBlock>;
template class TStreet<TParallelogram>;

TTStreet::TTStreet(TPqPage* AOwner) : TStreet(AOwner) {
  MakeDefaultName();
  Color = StreetGrey;
  InitParams(0, 0, 40, 20);
  UpdateShapeHandles();
}

void TTStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // X and Y mark the left inner corner. At 40 and 20 the bar is 20 high and the stem runs from 40
  // to 60.
  const double x = X, y = Y;
  APoints = MapTurned(
      Drawer, {P(0, 0), P(0, y), P(x, y), P(x, 100), P(100 - x, 100), P(100 - x, y), P(100, y), P(100, 0)});
}

TPointArray TTStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double x = X, y = Y;
  // The bar's two ends and the foot of the stem are left out, since those are the open ends.
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer, {P(0, 0), P(100, 0)});
  case 1:
    return MapTurned(Drawer, {P(0, y), P(x, y), P(x, 100)});
  case 2:
    return MapTurned(Drawer, {P(100 - x, 100), P(100 - x, y), P(100, y)});
  default:
    return {};
  }
}

void TTStreet::PlaceParamHandles() {
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
}

// X stops at 50, where the stem has no width left. Y may reach 100 because only the bar's lower
// edge moves with it.
void TTStreet::ClampDrag(int, int& A, int& B) const {
  ClampPoint(A, B, 50, 100);
}

// The base constructor has already set the street grey and the T's values; only the parameters are
// replaced, giving arms 20 wide.
TCrossStreet::TCrossStreet(TPqPage* AOwner) : TTStreet(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 40, 40);
  UpdateShapeHandles();
}

void TCrossStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double x = X, y = Y;
  APoints =
      MapTurned(Drawer, {P(x, 0), P(x, y), P(0, y), P(0, 100 - y), P(x, 100 - y), P(x, 100), P(100 - x, 100),
                         P(100 - x, 100 - y), P(100, 100 - y), P(100, y), P(100 - x, y), P(100 - x, 0)});
}

TPointArray TCrossStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  // Each index is one of the four inner corners, so all four arms stay open at the sides of the
  // square.
  const double x = X, y = Y;
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer, {P(x, 0), P(x, y), P(0, y)});
  case 1:
    return MapTurned(Drawer, {P(0, 100 - y), P(x, 100 - y), P(x, 100)});
  case 2:
    return MapTurned(Drawer, {P(100 - x, 100), P(100 - x, 100 - y), P(100, 100 - y)});
  case 3:
    return MapTurned(Drawer, {P(100, y), P(100 - x, y), P(100 - x, 0)});
  default:
    return {};
  }
}

// Unlike the T, Y is mirrored to 100 - Y here, so it too must stop at 50.
void TCrossStreet::ClampDrag(int, int& A, int& B) const {
  ClampPoint(A, B, 50, 50);
}

TGStreet::TGStreet(TPqPage* AOwner) : TTStreet(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 80, 20);
  UpdateShapeHandles();
}

void TGStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The bar is Y high and the leg reaches from X to the right side: at 80 and 20 both are 20 wide.
  const double x = X, y = Y;
  APoints = MapTurned(Drawer, {P(0, y), P(x, y), P(x, 100), P(100, 100), P(100, 0), P(0, 0)});
}

TPointArray TGStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double x = X, y = Y;
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer, {P(0, y), P(x, y), P(x, 100)});
  case 1:
    return MapTurned(Drawer, {P(0, 0), P(100, 0), P(100, 100)});
  default:
    return {};
  }
}

// Only the inner corner moves while the outer edge stays on the square, so it may travel the full
// range.
void TGStreet::ClampDrag(int, int& A, int& B) const {
  ClampPoint(A, B, 100, 100);
}

TRGStreet::TRGStreet(TPqPage* AOwner) : TGStreet(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 20, 20);
  UpdateShapeHandles();
}

void TRGStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Here the leg is on the left and X is its width, so 20 mirrors the 80 of TGStreet. The handle
  // and the drag limits are inherited unchanged.
  const double x = X, y = Y;
  APoints = MapTurned(Drawer, {P(0, 0), P(100, 0), P(100, y), P(x, y), P(x, 100), P(0, 100)});
}

TPointArray TRGStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double x = X, y = Y;
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer, {P(0, 100), P(0, 0), P(100, 0)});
  case 1:
    return MapTurned(Drawer, {P(x, 100), P(x, y), P(100, y)});
  default:
    return {};
  }
}

TStraightStreet::TStraightStreet(TPqPage* AOwner) : TStreet(AOwner) {
  MakeDefaultName();
  Color = StreetGrey;
  InitParams(0, 40, 0, 0);
  UpdateShapeHandles();
}

void TStraightStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Thickness is the margin above and below the road, not the road's own width: 40 leaves a band
  // from 40 to 60.
  const double t = Thickness;
  APoints = MapTurned(Drawer, {P(0, t), P(100, t), P(100, 100 - t), P(0, 100 - t)});
}

TPointArray TStraightStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double t = Thickness;
  if (AIndex == 0) return MapTurned(Drawer, {P(0, t), P(100, t)});
  if (AIndex == 1) return MapTurned(Drawer, {P(0, 100 - t), P(100, 100 - t)});
  return {};
}

void TStraightStreet::PlaceParamHandles() {
  SetHandle(10, Thickness, ParamHandleCursor, phThickness, hsThickness);
}

// A larger margin than 50 would move the upper edge below the lower one.
void TStraightStreet::ClampDrag(int, int& A, int&) const {
  A = std::min(A, 50);
}

namespace {
// Each part is one side of the S: a large arc and a small one that meet on the vertical centre
// line. Part 1 is part 0 turned half round the centre. For W 20, h is 10, so part 0 joins at (50,
// 60) and part 1 at (50, 40), leaving the road 20 wide in the middle. The integer division makes
// that 20 for W 21 as well.
TSteps SArcs(int W, int Part) {
  const int h = W / 2;
  if (Part == 0) return {Arc(0, 0, 100, 50 + h, 90, 270, false), Arc(W, 50 + h, 100 - W, 100 - W, 270, 450)};
  return {Arc(0, 50 - h, 100, 100, 270, 450, false), Arc(W, W, 100 - W, 50 - h, 90, 270)};
}
} // namespace

TSStreet::TSStreet(TPqPage* AOwner) : TStreet(AOwner) {
  MakeDefaultName();
  Color = StreetGrey;
  InitParams(20, 0, 0, 0);
  UpdateShapeHandles();
}

void TSStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The two sides follow each other in one path, so the steps between them form the road's ends.
  // Those ends belong to the filled area but not to the edge lines.
  TSteps all = SArcs(Titude, 0);
  const TSteps lower = SArcs(Titude, 1);
  all.insert(all.end(), lower.begin(), lower.end());
  APoints = MapTurned(Drawer, all);
}

TPointArray TSStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  return AIndex == 0 || AIndex == 1 ? MapTurned(Drawer, SArcs(Titude, AIndex)) : TPointArray();
}

void TSStreet::PlaceParamHandles() {
  // This is the leftmost point of the small upper arc, whose box runs from W to 50 - W / 2 in
  // height: for 20 the middle is 30, so the handle is at (20, 30).
  SetHandle(Titude, Round(Titude / 4.0 + 25), ParamHandleCursor, phTitude, hsTitude);
}

void TSStreet::ClampDrag(int, int& A, int&) const {
  A = std::min(A, 50);
}

TSlashStreet::TSlashStreet(TPqPage* AOwner) : TStreet(AOwner) {
  MakeDefaultName();
  Color = StreetGrey;
  InitParams(75, 0, 0, 0);
  UpdateShapeHandles();
}

// The area comes from the parallelogram base, as this class builds no outline of its own. The road
// is 100 - Titude wide along the top, so 75 gives 25.
TPointArray TSlashStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  // The upturned street is the mirror image, and so are its road edges.
  const double w = Titude;
  if (AIndex == 0)
    return Upturn ? MapTurned(Drawer, {P(0, 0), P(w, 100)}) : MapTurned(Drawer, {P(w, 0), P(0, 100)});
  if (AIndex == 1)
    return Upturn ? MapTurned(Drawer, {P(100 - w, 0), P(100, 100)})
                  : MapTurned(Drawer, {P(100 - w, 100), P(100, 0)});
  return {};
}

TRSlashStreet::TRSlashStreet(TPqPage* AOwner) : TStreet(AOwner) {
  MakeDefaultName();
  Color = StreetGrey;
  InitParams(25, 0, 0, 0);
  UpdateShapeHandles();
}

void TRSlashStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Here Titude is the road's width along the top, the reverse of TSlashStreet: 25 gives a road
  // from 0 to 25 above and from 75 to 100 below.
  const double w = Titude;
  APoints = MapTurned(Drawer, {P(0, 0), P(w, 0), P(100, 100), P(100 - w, 100)});
}

TPointArray TRSlashStreet::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double w = Titude;
  if (AIndex == 0) return MapTurned(Drawer, {P(0, 0), P(100 - w, 100)});
  if (AIndex == 1) return MapTurned(Drawer, {P(w, 0), P(100, 100)});
  return {};
}

void TRSlashStreet::PlaceParamHandles() {
  // The handle's x is Titude itself, though it sits at height 10, where the right edge has already
  // moved on to 32.5 for a Titude of 25.
  SetHandle(Titude, 10, ParamHandleCursor, phTitude, hsTitude);
}

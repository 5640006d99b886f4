/*
 * Draws picture-like shapes, most of them as lists of points and arcs in a design square of 0 to
 * 100 that MapTurned carries to the object's place and angle. In these arcs 0 degrees is the right
 * end, 90 the bottom and 270 the top, and a last argument of false walks the arc from its end
 * angle back to its start. The order of a list is the path of the outline, so a step cannot be
 * moved alone. The flower is computed instead: Bezier petals are laid out on a square, squeezed
 * into the bounds, turned, and painted petal by petal.
 */
#include "shapes/Figures.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

using namespace Outline;

// ---- pictograms ---------------------------------------------------------------------------------

namespace {
// The full turn starts and ends at the bottom of the head, about (50, 15), just above (50, 17)
// where both bodies begin and end. In the joined polygon the way to the body and back thus runs
// along nearly the same line and adds almost no area.
const TSteps Head = {Arc(42, 0, 57, 15, 90, 450)};

TSteps Join(const TSteps& A, const TSteps& B) {
  TSteps r = A;
  r.insert(r.end(), B.begin(), B.end());
  return r;
}
} // namespace

void TPictogram::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, Join(Head, Body()));
}

TPointArray TPictogram::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  return MapTurned(Drawer, AIndex == 0 ? Head : Body());
}

// Stroking the joined polygon would show the link between head and body, so the two lines are
// handed over separately and only the fill uses the joined outline.
void TPictogram::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                              double) {
  FillThenStroke(Canvas, Drawer, Coat, {BuildEdgeLine(Drawer, 0), BuildEdgeLine(Drawer, 1)});
}

TManShape::TManShape(TPqPage* AOwner) : TPictogram(AOwner) {
  MakeDefaultName();
  Color = 0x800000;
}

// The walk runs anticlockwise from the neck, so its arcs are reversed: the first goes from about
// (40, 17) to (31, 26). The last point must repeat the first, because the body is stroked as a
// polyline, which does not close itself.
TSteps TManShape::Body() const {
  return {P(50, 17),
          P(40, 17),
          Arc(31, 17, 48, 34, 180, 270, false),
          P(31, 26),
          P(31, 52),
          Arc(31, 49, 38, 56, 0, 180, false),
          P(38, 52),
          P(38, 30),
          P(40, 30),
          P(40, 95),
          Arc(40, 91, 49, 100, 0, 180, false),
          P(49, 95),
          P(49, 56),
          P(51, 56),
          P(51, 95),
          Arc(51, 91, 60, 100, 0, 180, false),
          P(60, 95),
          P(60, 30),
          P(62, 30),
          P(62, 52),
          Arc(62, 49, 69, 56, 0, 180, false),
          P(69, 52),
          P(69, 26),
          Arc(52, 17, 69, 34, 270, 360, false),
          P(60, 17),
          P(50, 17)};
}

TWomanShape::TWomanShape(TPqPage* AOwner) : TPictogram(AOwner) {
  MakeDefaultName();
  Color = 0x0000FF;
}

// The hands are arcs round the lower side of a small circle. An arc that passes 0 degrees is
// written beyond 360: 350 to 525, reversed, starts at 165, passes the bottom and ends just above
// the right end.
TSteps TWomanShape::Body() const {
  return {P(50, 17),
          P(44, 17),
          Arc(35, 17, 52, 34, 190, 270, false),
          Arc(28, 47, 34, 53, 15, 190, false),
          P(40, 28),
          P(42, 28),
          P(32, 66),
          P(40, 66),
          P(40, 95),
          Arc(40, 91, 49, 100, 0, 180, false),
          P(49, 95),
          P(49, 66),
          P(51, 66),
          P(51, 95),
          Arc(51, 91, 60, 100, 0, 180, false),
          P(60, 95),
          P(60, 66),
          P(68, 66),
          P(58, 28),
          P(60, 28),
          Arc(66, 47, 72, 53, 350, 525, false),
          Arc(48, 17, 65, 34, 270, 350, false),
          P(56, 17),
          P(50, 17)};
}

// ---- room and moon ------------------------------------------------------------------------------

TRoom::TRoom(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(8, 0, 0, 0);
  UpdateShapeHandles();
}

// Each quarter circle is centred on a corner of the square and so bites into the room. With Titude
// 8 the first arc runs from (8, 0) to (0, 8), and the left wall continues to (0, 92).
void TRoom::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude;
  APoints = MapTurned(Drawer, {Arc(-w, -w, w, w, 0, 90), P(0, w), P(0, 100 - w),
                               Arc(-w, 100 - w, w, 100 + w, 270, 360), P(w, 100), P(100 - w, 100),
                               Arc(100 - w, 100 - w, 100 + w, 100 + w, 180, 270), P(100, 100 - w), P(100, w),
                               Arc(100 - w, -w, 100 + w, w, 90, 180), P(100 - w, 0), P(w, 0)});
}

void TRoom::PlaceParamHandles() {
  SetHandle(Titude, 10, ParamHandleCursor, phTitude, hsTitude);
}

// At 50 the arcs of neighbouring corners meet in the middle of a wall; beyond it they would cross.
void TRoom::ClampDrag(int, int& A, int&) const {
  A = std::min(A, 50);
}

TMoon::TMoon(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(20, 0, 0, 0);
  UpdateShapeHandles();
}

void TMoon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude;
  // Titude is the thickness at mid height. At 20 the inner edge is the left half of an ellipse
  // from x 20 to 80, walked back down through x = 20. At 80 the same ellipse gives its right half,
  // through x = 80. At 50 it has no width and the edge is straight.
  if (w < 50)
    APoints = MapTurned(Drawer, {Arc(0, 0, 100, 100, 90, 270), Arc(w, 0, 100 - w, 100, 90, 270, false)});
  else
    APoints = MapTurned(Drawer, {Arc(0, 0, 100, 100, 90, 270), Arc(100 - w, 0, w, 100, 270, 450)});
}

void TMoon::PlaceParamHandles() {
  SetHandle(Titude, 50, ParamHandleCursor, phTitude, hsTitude);
}

// ---- heart, cloud, speech bubble, flash ---------------------------------------------------------

THeart::THeart(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void THeart::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Upturn selects a second drawing, not a flipped one: both hearts have the notch on top and the
  // tip below. The first runs anticlockwise from a notch near (50, 11) to a tip near (50, 99), the
  // other clockwise from about (50, 26) to (50, 95).
  if (Upturn)
    APoints =
        MapTurned(Drawer, {Arc(1, 0, 55, 53, 180, 324, false), Arc(1, -4, 46, 67, 144, 185, false),
                           Arc(0, -35, 94, 85, 137, 152, false), Arc(5, -22, 153, 100, 135, 153, false),
                           Arc(7, -41, 172, 108, 119, 137, false), Arc(-72, -41, 93, 108, 43, 61, false),
                           Arc(-53, -22, 95, 100, 27, 45, false), Arc(6, -35, 100, 85, 28, 43, false),
                           Arc(54, -4, 99, 67, 355, 396, false), Arc(45, 0, 99, 53, 216, 360, false)});
  else
    APoints =
        MapTurned(Drawer, {Arc(42, 18, 98, 73, 225, 405), Arc(3, 12, 97, 82, 45, 55),
                           Arc(45, 75, 164, 141, 204, 210, false), Arc(-64, 75, 55, 141, 330, 336, false),
                           Arc(3, 12, 97, 82, 125, 135), Arc(2, 18, 58, 73, 135, 315)});
}

TCloud::TCloud(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TCloud::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The bumps follow each other clockwise, each starting close to where the one before stops: the
  // first ends near (62, 16), the second begins near (61, 16). Changing one arc's box or angles
  // opens a step to its neighbours.
  APoints = MapTurned(Drawer, {Arc(32, 11, 66, 41, 195, 320), Arc(50, 15, 86, 40, 248, 355),
                               Arc(62, 25, 98, 49, 330, 415), Arc(61, 45, 95, 67, 335, 405),
                               Arc(70, 60, 89, 80, 330, 472), Arc(45, 65, 77, 85, 22, 128),
                               Arc(28, 63, 57, 85, 30, 160), Arc(13, 62, 33, 81, 55, 195),
                               Arc(2, 38, 35, 69, 110, 240), Arc(7, 20, 40, 47, 160, 320)});
}

TSpeech::TSpeech(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TSpeech::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  TSteps s = {Arc(32, 11, 66, 41, 195, 320), Arc(50, 15, 86, 40, 248, 355), Arc(62, 25, 98, 49, 330, 415),
              Arc(61, 45, 95, 67, 335, 405), Arc(70, 60, 89, 80, 330, 472), Arc(55, 65, 77, 85, 22, 180)};
  // The tail has to go in here, between the bottom bumps, to keep the walk clockwise. Its two arcs
  // bend down to the left when Upturn is set, ending near (41, 91), and down to the right
  // otherwise.
  if (Upturn) {
    s.push_back(Arc(32, 67, 55, 90, 335, 440));
    s.push_back(Arc(28, 70, 50, 91, 335, 440, false));
  } else {
    s.push_back(Arc(55, 67, 78, 90, 70, 200, false));
    s.push_back(Arc(50, 70, 72, 91, 70, 200));
  }
  for (const TStep& a : {Arc(28, 63, 50, 85, 12, 160), Arc(13, 62, 33, 81, 60, 195),
                         Arc(2, 38, 35, 69, 110, 240), Arc(7, 20, 40, 47, 160, 320)})
    s.push_back(a);
  APoints = MapTurned(Drawer, s);
}

TFlash::TFlash(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TFlash::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The two lists mirror each other point by point, x becoming 100 - x, so a change to one needs
  // the same change in the other.
  if (Upturn)
    APoints = MapTurned(Drawer, {P(0, 0), P(100, 59), P(54, 50), P(100, 100), P(0, 29), P(38, 36)});
  else
    APoints = MapTurned(Drawer, {P(100, 0), P(0, 59), P(46, 50), P(0, 100), P(100, 29), P(62, 36)});
}

// ---- flower -------------------------------------------------------------------------------------

TPointArray FlowerPetals(const TBlockDrawer& Drawer, int Count, int Rise) {
  const double pi = 3.14159265358979323846;
  // A quarter ellipse is drawn with control points 0.5523 of a radius away from its ends. k is
  // half of that because it multiplies the full width and height: a width of 49 gives 14.
  const float k = 0.2761423587799072f;
  TPointArray pts;
  const TPoint c = Drawer.PP(50, 50);
  for (int i = 0; i < Count; ++i) {
    // The first petal points straight up and the others follow clockwise. Three petals have their
    // tips at (50, 0), (93, 75) and (7, 75).
    const double t = (double(i) * 360 / Count - 90) * pi / 180;
    const TPoint o = Drawer.PP(50 + Round(50 * std::cos(t)), 50 + Round(50 * std::sin(t)));
    // The petal is first laid flat round the midpoint between tip and centre, e being half its
    // length. On a 100 by 100 rectangle at the origin the top petal has its midpoint at (50, 25)
    // and e = 25; with Rise 20 it spans x 25 to 74 and y 20 to 29.
    const double mx = (o.X + c.X) / 2.0, my = (o.Y + c.Y) / 2.0;
    const float e = static_cast<float>(std::hypot(o.X - mx, o.Y - my));
    if (e == 0) return pts;
    const int left = Round(mx - e), right = Round(mx + e) - 1;
    const int half = Round(double(e) * Rise / 100);
    const int top = Round(my) - half, bottom = Round(my) + half - 1;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const int kx = Round((right - left) * k), ky = Round((bottom - top) * k);
    // Four curves sharing their ends take 1 + 4 * 3 = 13 points, the last repeating the first.
    // PaintPetals steps by the same 13.
    const TPoint petal[13] = {{right, cy},       {right, cy + ky}, {cx + kx, bottom}, {cx, bottom},
                              {cx - kx, bottom}, {left, cy + ky},  {left, cy},        {left, cy - ky},
                              {cx - kx, top},    {cx, top},        {cx + kx, top},    {right, cy - ky},
                              {right, cy}};
    const int dx = c.X - Round(mx), dy = c.Y - Round(my);
    // atan yields only -90 to 90 degrees, so 180 is added below when the centre lies to the left.
    // The top petal gets 90, which swings its right end from (74, 24) to (49, 49), next to the
    // centre.
    double a = dx != 0 ? std::atan(double(dy) / dx) * 57.295779513082320877 : 90.0 * ((dy > 0) - (dy < 0));
    if (dx < 0) a += 180;
    while (a > 360)
      a -= 360;
    const float rad = static_cast<float>(a * pi / 180);
    const float cs = std::cos(rad), sn = std::sin(rad);
    for (const TPoint& p : petal) {
      const float ox = float(p.X - cx), oy = float(p.Y - cy);
      pts.push_back(TPoint(cx + Round(cs * ox - sn * oy), cy + Round(sn * ox + cs * oy)));
    }
  }
  return pts;
}

void PaintPetals(TCanvas& Canvas, const TPointArray& Points, bool Transparent) {
  // Inside an open path (the gradient's clip) the petals join that path.
  const bool own = !Canvas.InPath();
  // An incomplete run at the end is skipped, and an empty list paints nothing.
  for (size_t i = 0; i + 13 <= Points.size(); i += 13) {
    if (own) Canvas.BeginPath();
    Canvas.PolyBezier(&Points[i], 13);
    if (!own) continue;
    Canvas.EndPath();
    if (Transparent)
      Canvas.StrokePath();
    else
      Canvas.StrokeAndFillPath();
  }
}

TFlower::TFlower(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

std::vector<TFlowBlock::TParamField> TFlower::ParamFields() {
  // The order of these entries is the order of the bytes in a record. A stored Arm of 25 is read
  // back as 3, a stored Rise of 2 as 20.
  return {{&Arm, 2, 20, 3}, {&Rise, 3, 100, 20}};
}

TPointArray OnSquareThenSqueezed(const TBlockDrawer& Drawer,
                                 const std::function<TPointArray(const TBlockDrawer&)>& Build) {
  const TRect r = Drawer.CurRect();
  const int w = r.Right - r.Left, h = r.Bottom - r.Top, side = std::max(std::abs(w), std::abs(h));
  TBlockDrawer square;
  square.SetOriginalRect(Drawer.OriginalRect());
  square.SetCurRect(TRect(r.Left, r.Top, r.Left + side, r.Top + side));
  TPointArray pts = Build(square);
  // In a box 200 wide and 100 high a point 150 below the top of the square ends up 75 below it.
  // The test also keeps a box of no size from dividing by zero.
  if (side != 0 && (w != side || h != side))
    for (TPoint& p : pts)
      p = TPoint(r.Left + Round(double(p.X - r.Left) * w / side),
                 r.Top + Round(double(p.Y - r.Top) * h / side));
  return pts;
}

TPointArray FlowerOutline(const TBlockDrawer& Drawer, int Count, int Rise) {
  // Laid out on the square so that a flower in a narrow box keeps its petals inside it.
  return Drawer.RotPoly(OnSquareThenSqueezed(
      Drawer, [Count, Rise](const TBlockDrawer& D) { return FlowerPetals(D, Count, Rise); }));
}

void TFlower::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // A stored count outside its range draws as the nearest count that makes a flower.
  APoints = FlowerOutline(Drawer, std::clamp(int(Arm), 2, 20), Rise);
}

// The points are Bezier controls, which the inherited Polygon call would join with straight lines.
void TFlower::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                           double) {
  SetOutlinePen(Canvas, Coat);
  TPointArray pts;
  BuildOutline(Drawer, pts);
  PaintPetals(Canvas, pts, Transparent);
}

void TFlower::SetArm(Byte Value) {
  // An unchanged value leaves here, without an undo step or a redraw.
  if (Value == Arm) return;
  RecordChange(TChange::Whole, [this, Value] { Arm = Value; });
  Redraw();
}

void TFlower::SetRise(Byte Value) {
  if (Value == Rise) return;
  RecordChange(TChange::Whole, [this, Value] { Rise = Value; });
  Redraw();
}

/*
 * Builds a star, a flower and a ring of petals, with Titude and Thickness as the dragged values.
 * For the petal ring, PetalBases spreads the base points over a circle, PetalRing sets a half
 * circle on each chord between neighbours, and PetalBasePairs yields the same chords for the inner
 * lines and the inner fill. Both paths go through OnSquareThenSqueezed and are turned last by
 * RotPoly, so the chords meet the petals.
 */
#include "shapes/ExtendedShapes.h"

#include "base/DiagramUtils.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

using namespace Outline;

namespace {
constexpr double Pi = 3.14159265358979323846;

} // namespace

// ---- star ---------------------------------------------------------------------------------------

TStarEx::TStarEx(TPqPage* AOwner) : TWHBlock(AOwner) {
  MakeDefaultName();
  InitParams(25, 37, 0, 0);
  UpdateShapeHandles();
}

void TStarEx::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Whole-number division: Titude 25 gives 5 and 29 still gives 5. The floor of 2 matters for a
  // Titude below 10, which a drag cannot reach.
  APoints = MapTurned(Drawer, StarPoints(std::max(Titude / 5, 2), Thickness, Upturn));
}

void TStarEx::PlaceParamHandles() {
  SetHandle(80, Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 80, ParamHandleCursor, phTitude, hsTitude);
}

void TStarEx::ClampDrag(int AData, int& A, int&) const {
  A = AData == phTitude ? std::clamp(A, 10, 100) : std::min(A, 100);
}

// ---- flower -------------------------------------------------------------------------------------

TFlowerEx::TFlowerEx(TPqPage* AOwner) : TWHBlock(AOwner) {
  MakeDefaultName();
  InitParams(25, 20, 0, 0);
  UpdateShapeHandles();
}

void TFlowerEx::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Clamped at both ends here, so a Titude outside the range of a drag still yields 2 to 20.
  APoints = FlowerOutline(Drawer, std::clamp(Titude / 5, 2, 20), Thickness);
}

void TFlowerEx::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                             double) {
  SetOutlinePen(Canvas, Coat);
  TPointArray pts;
  BuildOutline(Drawer, pts);
  PaintPetals(Canvas, pts, Transparent);
}

void TFlowerEx::PlaceParamHandles() {
  SetHandle(80, Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 80, ParamHandleCursor, phTitude, hsTitude);
}

void TFlowerEx::ClampDrag(int AData, int& A, int&) const {
  A = AData == phTitude ? std::clamp(A, 10, 100) : std::min(A, 100);
}

// ---- petal ring ---------------------------------------------------------------------------------

TPointArray PetalBases(const TBlockDrawer& Drawer, int Count, int RingPercent) {
  // The half circles reach out by half a chord beyond the ring: a ring so wide that they would
  // pass the bounds is drawn as wide as lets them touch the bounds.
  const double half = Pi / Count, widest = 100 / (std::cos(half) + std::sin(half));
  // A petal reaches the chord's distance from the centre plus half the chord, ring * (cos + sin).
  // Four petals give 100 / 1.414, about 70.7, so a RingPercent of 90 is drawn as 70.7.
  const double ring = std::min(double(RingPercent), widest) / 100;
  TPointArray b;
  // One point more than Count: the modulo makes the last equal to the first, so callers can take i
  // and i + 1 without wrapping and the ring closes exactly.
  for (int k = 0; k <= Count; ++k) {
    // The -90 puts the first base point at the top.
    const double c = (double(k % Count) * 360 / Count - 90) * 2 * Pi / 360;
    b.push_back(Drawer.PP(50 + 50 * ring * std::cos(c), 50 + 50 * ring * std::sin(c)));
  }
  return b;
}

TPointArray PetalRing(const TBlockDrawer& Drawer, int Count, int RingPercent) {
  const TPointArray b = PetalBases(Drawer, Count, RingPercent);
  TPointArray pts;
  for (int i = 0; i < Count; ++i) {
    const TPoint p1 = b[size_t(i)], p2 = b[size_t(i) + 1];
    const double mx = (p1.X + p2.X) / 2.0, my = (p1.Y + p2.Y) / 2.0;
    // Half the chord, which is the petal's radius.
    const float h = static_cast<float>(std::hypot(p1.X - mx, p1.Y - my));
    const int dx = p2.X - Round(mx), dy = p2.Y - Round(my);
    // atan covers only -90 to 90, so a vertical chord is handled apart and a chord going left is
    // turned by 180 below: dx -10 and dy 10 give -45, then 135.
    double t = dx != 0 ? std::atan(double(dy) / dx) * 57.295779513082320877 : 90.0 * ((dy > 0) - (dy < 0));
    if (dx < 0) t += 180;
    while (t > 360)
      t -= 360;
    // The direction is rounded to steps of five degrees, 43 becoming 45, so an arc's ends can lie
    // slightly off the base points.
    const double snapped = Round(t / 5) * 5.0;
    TPointArray arc;
    // Starts opposite the chord's direction, at p1, and sweeps clockwise to p2, which bulges
    // outwards because the bases also run clockwise.
    GetArcPoints(Round(mx - h), Round(my - h), Round(mx + h), Round(my + h), Round(snapped + 180),
                 Round(snapped + 360), true, arc);
    pts = ConcatPoints(pts, arc);
  }
  return pts;
}

TPetalEx::TPetalEx(TPqPage* AOwner) : TWHBlock(AOwner) {
  MakeDefaultName();
  EditRare().ShapeCursor = true;
  SetWidth(100);
  SetHeight(100);
  Color = 0x00FFFF;
  EditRare().SelColor = 0x0000FF;
  BackColor = 0x0000FF;
  InitParams(10, 70, 0, 0);
  UpdateShapeHandles();
}

void TPetalEx::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const int n = Count(), ring = Thickness;
  APoints = Drawer.RotPoly(
      OnSquareThenSqueezed(Drawer, [n, ring](const TBlockDrawer& D) { return PetalRing(D, n, ring); }));
}

TPointArray PetalBasePairs(const TBlockDrawer& Drawer, int Count, int RingPercent) {
  const TPointArray b = OnSquareThenSqueezed(
      Drawer, [Count, RingPercent](const TBlockDrawer& D) { return PetalBases(D, Count, RingPercent); });
  TPointArray pairs;
  // Inner points appear twice, as the end of one chord and the start of the next: three petals
  // give b0 b1 b1 b2 b2 b0, already closed for a polyline.
  for (int i = 0; i < Count; ++i) {
    pairs.push_back(b[size_t(i)]);
    pairs.push_back(b[size_t(i) + 1]);
  }
  return Drawer.RotPoly(pairs);
}

TPointArray TPetalEx::BasePairs(const TBlockDrawer& Drawer) const {
  return PetalBasePairs(Drawer, Count(), Thickness);
}

TPointArray TPetalEx::BuildEdgeLine(const TBlockDrawer& Drawer) const {
  // Upturn drops only the chord lines; PaintDecoration asks BasePairs directly and fills the
  // middle either way.
  return Upturn ? TPointArray() : BasePairs(Drawer);
}

void TPetalEx::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                            double AAngle) {
  TWHBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  if (Coat == ocShadow) return;
  const TPointArray line = BuildEdgeLine(Drawer);
  if (!line.empty()) Canvas.Polyline(line);
}

void TPetalEx::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (Transparent) return;
  Canvas.Brush.Color = Rare().SelColor;
  Canvas.Polygon(BasePairs(Drawer));
}

void TPetalEx::SetBackColor(TColor Value) {
  // An equal value leaves before RecordChange, so no change is recorded.
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

void TPetalEx::PlaceParamHandles() {
  SetHandle(80, Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 80, ParamHandleCursor, phTitude, hsTitude);
}

void TPetalEx::ClampDrag(int AData, int& A, int&) const {
  A = AData == phTitude ? std::clamp(A, 4, 100) : std::min(A, 100);
}

void TPetalEx::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(BackColor);
}

void TPetalEx::ReadExtras(TPqReaderStream& Reader) {
  // Must read just what WriteExtras writes, in the same order, or the values after it in the
  // stream would shift.
  BackColor = Reader.ReadInteger();
}

/*
 * Builds four outlines in a design square running from 0 to 100 with y growing downwards, then
 * passes them through MapTurned to get the points to draw. Two are fixed lists, while the star and
 * the rounded rectangle are worked out from stored parameters at each build. A changed parameter
 * therefore shows only once the outline is built again, which is why the star's setters end with
 * Redraw.
 */
#include "shapes/Stars.h"

#include <algorithm>
#include <cmath>

using namespace Outline;

TPentagon::TPentagon(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TPentagon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {P(50, 0), P(0, 38), P(19, 100), P(81, 100), P(100, 38)});
}

TExcept::TExcept(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// Eight tips alternate with eight notches, clockwise from the tip at (33, 0).
void TExcept::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer,
                      {P(33, 0), P(50, 16), P(64, 2), P(67, 21), P(90, 19), P(84, 50), P(96, 83), P(63, 73),
                       P(58, 99), P(42, 80), P(25, 96), P(20, 76), P(0, 68), P(14, 48), P(5, 24), P(29, 29)});
}

// ---- star ---------------------------------------------------------------------------------------

TSteps StarPoints(int Arm, int Rise, bool Turned) {
  const double pi = 3.14159265358979323846;
  const int n = std::max(Arm, 2);
  // The half step to the inner point is rounded to whole degrees: 36 for five arms, but 26 instead
  // of 25.7 for seven.
  const int step = Round(180.0 / n);
  TSteps pts;
  for (int i = 0; i < n; ++i) {
    // With Arm 5, Rise 37 and no turn, the first angle is -90, giving (50, 0); its inner point at
    // -54 degrees is (61, 35).
    const double a = double(i) * 360 / n - (Turned ? 0 : 90);
    const double ra = a * 2 * pi / 360, ri = (a + step) * 2 * pi / 360;
    pts.push_back(P(Round(std::cos(ra) * 50) + 50, Round(std::sin(ra) * 50) + 50));
    pts.push_back(
        P(Round(std::cos(ri) * 50 * (Rise / 100.0)) + 50, Round(std::sin(ri) * 50 * (Rise / 100.0)) + 50));
  }
  return pts;
}

TStar::TStar(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
}

// The pointers lead into this object, so the list must not outlive it. The last numbers repeat the
// members' initial values.
std::vector<TFlowBlock::TParamField> TStar::ParamFields() {
  return {{&Arm, 1, 50, 5}, {&Rise, 3, 100, 37}};
}

void TStar::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // A one-pointed star is built with two points; the stored count stays as it is.
  APoints = MapTurned(Drawer, StarPoints(Arm, Rise, Upturn));
}

void TStar::SetArm(Byte Value) {
  if (Value == Arm) return;
  RecordChange(TChange::Whole, [this, Value] { Arm = Value; });
  Redraw();
}

void TStar::SetRise(Byte Value) {
  if (Value == Rise) return;
  RecordChange(TChange::Whole, [this, Value] { Rise = Value; });
  Redraw();
}

// ---- rounded rectangle --------------------------------------------------------------------------

TRoundSquare::TRoundSquare(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(37, 0, 0, 0);
  UpdateShapeHandles();
}

void TRoundSquare::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Titude is the diameter of the corner arcs, so the radius is half of it; at 100 the four arcs
  // meet and no straight edge is left.
  const double w = Titude;
  APoints = MapTurned(Drawer, {Arc(0, 0, w, w, 180, 270), Arc(100 - w, 0, 100, w, 270, 360),
                               Arc(100 - w, 100 - w, 100, 100, 360, 450), Arc(0, 100 - w, w, 100, 90, 180)});
}

void TRoundSquare::PlaceParamHandles() {
  SetHandle(Titude / 2, 0, ParamHandleCursor, phTitude, hsTitude);
}

Byte TRoundSquare::ParamFromDrag(TStretchHandle* AHandle, int ADX, int ADY, Byte AKind) {
  if (!AHandle || AHandle->Data != phTitude || HasRestriction(crNoResize) || Width <= 0) return Titude;
  // The handle sits at half of Titude, hence the factor 200: in a Width of 200, a distance of 50
  // gives Titude 50.
  const TPoint hp = HandleSurfacePoint(AHandle);
  const TRect r = ProjectDragPoint(TPoint(hp.X + ADX, hp.Y + ADY), HandlePoint(1), HandlePoint(7));
  Titude = static_cast<Byte>(std::clamp(Round(200.0 * (r.Right - r.Left) / Width), 0, 100));
  (void)AKind;
  return Titude;
}

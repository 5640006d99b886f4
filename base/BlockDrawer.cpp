/*
 * Maps design coordinates to device pixels and back, turns device points about a centre, and draws
 * turned shapes. Mapping and turning are separate steps: PX and PY scale between the two
 * rectangles and ignore the angle, and the Rot methods then turn the result. Those methods all
 * come down to RotX, which reads the sine and cosine stored by SetAngle, so the angle must change
 * only through SetAngle.
 */
#include "base/BlockDrawer.h"

#include <cmath>
#include <numbers>

// Takes degrees and does not reduce them: 360 is kept as 360, so the shortcuts that test for
// exactly 0 do not apply to it.
void TBlockDrawer::SetAngle(double Value) {
  FAngle = Value;
  FRadAngle = Value * std::numbers::pi / 180;
  // Unturned, the usual case on every text of a sheet, needs no sine.
  FSinAngle = Value == 0 ? 0.0 : std::sin(FRadAngle);
  FCosAngle = Value == 0 ? 1.0 : std::cos(FRadAngle);
}

// With a design range of 0 to 200 and a device range of 10 to 110, 50 gives 10 + Round(50 / 200 *
// 100) = 35. A design rectangle without width would divide by zero, so everything lands on the
// left edge.
int TBlockDrawer::PX(double AX) const {
  if (FOrRect.Right == FOrRect.Left) return FRect.Left;
  return FRect.Left + Round((AX - FOrRect.Left) / (double(FOrRect.Right) - FOrRect.Left) *
                            (double(FRect.Right) - FRect.Left));
}

int TBlockDrawer::PY(double AY) const {
  if (FOrRect.Bottom == FOrRect.Top) return FRect.Top;
  return FRect.Top + Round((AY - FOrRect.Top) / (double(FOrRect.Bottom) - FOrRect.Top) *
                           (double(FRect.Bottom) - FRect.Top));
}

TPoint TBlockDrawer::PPD(double AX, double AY, double DX, double DY) const {
  const TPoint p = PP(AX, AY);
  // DX and DY are device pixels, added after the mapping and so not scaled.
  return {Round(p.X + DX), Round(p.Y + DY)};
}

int TBlockDrawer::UnPx(double AX) const {
  if (FRect.Right == FRect.Left) return FOrRect.Left;
  return FOrRect.Left + Round((AX - FRect.Left) / (double(FRect.Right) - FRect.Left) *
                              (double(FOrRect.Right) - FOrRect.Left));
}

int TBlockDrawer::UnPY(double AY) const {
  if (FRect.Bottom == FRect.Top) return FOrRect.Top;
  return FOrRect.Top + Round((AY - FRect.Top) / (double(FRect.Bottom) - FRect.Top) *
                             (double(FOrRect.Bottom) - FOrRect.Top));
}

TPointX TBlockDrawer::Center() const {
  if (FRotationType == rtRotationCenter) return PointToPointX(FRotationCenter);
  return {(double(FRect.Left) + FRect.Right) / 2, (double(FRect.Top) + FRect.Bottom) / 2};
}

TPointX TBlockDrawer::RotX(const TPointX& P) const {
  if (FAngle == 0) return P;
  const TPointX c = Center();
  const double dx = P.X - c.X, dy = P.Y - c.Y;
  // At 90 degrees a point 10 to the right of the centre goes to 10 below it, as Y grows downwards.
  return {c.X + dx * FCosAngle - dy * FSinAngle, c.Y + dx * FSinAngle + dy * FCosAngle};
}

TPoint TBlockDrawer::Rot(const TPoint& P) const {
  return PointXToPoint(RotX(PointToPointX(P)));
}

TPoint TBlockDrawer::Rot(double AX, double AY) const {
  return PointXToPoint(RotX({AX, AY}));
}

TPointX TBlockDrawer::UnrotX(const TPointX& P) const {
  // The back turn is worked on a copy: this drawer stays as it was aimed.
  TBlockDrawer back = *this;
  back.SetAngle(-FAngle);
  return back.RotX(P);
}

TPoint TBlockDrawer::Unrot(const TPoint& P) const {
  return PointXToPoint(UnrotX(PointToPointX(P)));
}

TPointArray TBlockDrawer::RotPoly(const TPointArray& Pts) const {
  TPointArray r(Pts.size());
  for (size_t i = 0; i < Pts.size(); ++i)
    r[i] = Rot(Pts[i]);
  return r;
}

TRect TBlockDrawer::RotByCenter(const TRect& R) const {
  // The halved sums may drop half a pixel, but only the shift of this point is used, so R keeps
  // its exact size.
  const TPoint m((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  const TPoint d = SubPoints(Rot(m), m);
  return {R.Left + d.X, R.Top + d.Y, R.Right + d.X, R.Bottom + d.Y};
}

void TBlockDrawer::DrawRotRect(int X1, int Y1, int X2, int Y2) const {
  if (!FCanvas) return;
  if (FAngle == 0) {
    FCanvas->Rectangle(X1, Y1, X2 + 1, Y2 + 1);
    return;
  }
  const TPointArray pts = {Rot(TPoint(X1, Y1)), Rot(TPoint(X2, Y1)), Rot(TPoint(X2, Y2)), Rot(TPoint(X1, Y2)),
                           Rot(TPoint(X1, Y1))};
  FCanvas->Polygon(pts);
}

// AAngle alone turns the ellipse, about its own middle; FAngle and Center play no part.
void TBlockDrawer::DrawRotEllipse(int X1, int Y1, int X2, int Y2, int AAngle) const {
  if (!FCanvas) return;
  if (AAngle == 0)
    FCanvas->Ellipse(X1, Y1, X2 + 1, Y2 + 1);
  else
    DrawRotatedEllipse(*FCanvas, TRect(X1, Y1, X2 + 1, Y2 + 1), AAngle);
}

void TBlockDrawer::DrawRotPoly(const TPointArray& P) const {
  if (!FCanvas) return;
  FCanvas->Polygon(FAngle == 0 ? P : RotPoly(P));
}

void TBlockDrawer::DrawRotatedEllipse(TCanvas& Canvas, const TRect& Rec, int Degrees) {
  Degrees %= 360;
  if (Degrees < 0) Degrees += 360;
  const float a = static_cast<float>(Degrees * std::numbers::pi / 180);
  if (a == 0) {
    Canvas.Ellipse(Rec);
    return;
  }
  const int Left = Rec.Left, Top = Rec.Top, Right = Rec.Right - 1, Bottom = Rec.Bottom - 1;
  const int cx = (Left + Right) / 2, cy = (Top + Bottom) / 2;
  // Half the usual Bezier circle factor of about 0.5523, because it multiplies the full width and
  // height instead of the radii.
  const float k = 0.2761423587799072f;
  const int dx = Round((Right - Left) * k), dy = Round((Bottom - Top) * k);
  // One start point and three for each of the four quarter curves make 13.
  TPoint pts[13] = {{Left, cy},        {Left, cy - dy}, {cx - dx, Top},   {cx, Top},         {cx + dx, Top},
                    {Right, cy - dy},  {Right, cy},     {Right, cy + dy}, {cx + dx, Bottom}, {cx, Bottom},
                    {cx - dx, Bottom}, {Left, cy + dy}, {Left, cy}};
  const float c = std::cos(a), s = std::sin(a);
  for (TPoint& p : pts) {
    const float ox = static_cast<float>(p.X - cx), oy = static_cast<float>(p.Y - cy);
    p = {cx + Round(ox * c - oy * s), cy + Round(ox * s + oy * c)};
  }
  Canvas.BeginPath();
  Canvas.PolyBezier(pts, 13);
  Canvas.EndPath();
  if (Canvas.Brush.Style == bsClear)
    Canvas.StrokePath();
  else
    Canvas.StrokeAndFillPath();
}

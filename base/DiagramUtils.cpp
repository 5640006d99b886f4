/*
 * Supplies geometry for diagrams: distances, hit tests with a tolerance, curves turned into point
 * lists, and a bitmap blit with a chosen raster operation. Y grows downwards; AngleFrom flips it
 * to get ordinary angles, and the circle, parabola and TransferPoint code flips it back when
 * producing points. GetArcPoints instead counts its angles clockwise on screen. The curve routines
 * return their points through an array argument, and no function keeps state between calls.
 */
#include "base/DiagramUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Angle of Q seen from C the mathematical way (y up), in [0, 2 pi).
double AngleFrom(double CX, double CY, double QX, double QY) {
  // atan2 gives negative angles for points below C, and a full turn lifts them into range:
  // straight below is -pi/2, returned as 3 pi/2.
  double a = std::atan2(CY - QY, QX - CX);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

bool Collinear(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  // Half the cross product is the triangle's area, so coinciding points count as collinear too.
  // The limit is absolute and does not scale with the coordinates.
  return std::fabs((X2 - X1) * (Y3 - Y1) - (X3 - X1) * (Y2 - Y1)) / 2 < 1e-10;
}

} // namespace

TPoint PointXToPoint(const TPointX& P) {
  return {Round(P.X), Round(P.Y)};
}

TPoint ScalePoint(const TPoint& P, double F) {
  return PointXToPoint(ScalePointX(PointToPointX(P), F));
}

double PtDistance(const TPoint& A, const TPoint& B) {
  const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double PtDistance(const TPointX& A, const TPointX& B) {
  return std::hypot(B.X - A.X, B.Y - A.Y);
}

// Signed distance from the endless line through A and B, not from the segment. With A (0, 0) and B
// (10, 0), P (3, 4) gives 40 / 10 = 4 and (3, -4) gives -4; swapping A and B flips the sign. If A
// equals B the result is 0 wherever P is.
double PtLineDistance(const TPoint& B, const TPoint& A, const TPoint& P) {
  // In 64 bits: design coordinates far apart overflow 32-bit products.
  const int64_t bx = int64_t(B.X) - A.X, by = int64_t(B.Y) - A.Y;
  const int64_t len2 = bx * bx + by * by;
  if (len2 == 0) return 0;
  const int64_t cross = (int64_t(P.Y) - A.Y) * bx - by * (int64_t(P.X) - A.X);
  return double(cross) / std::sqrt(double(len2));
}

TRect RectFromCoords(int X1, int Y1, int X2, int Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// Turns about the centre, swapping width and height: {0, 0, 10, 4} has centre (5, 2) and becomes
// {3, -3, 7, 7}.
TRect RotateRect90(const TRect& R) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  return {R.Top + cx - cy, R.Left + cy - cx, R.Bottom + cx - cy, R.Right + cy - cx};
}

bool PtNearPt(const TPoint& P, const TPoint& Q, int Tol) {
  return std::abs(P.X - Q.X) <= Tol && std::abs(P.Y - Q.Y) <= Tol;
}

// Left and top are inclusive, right and bottom exclusive: a side from 0 to 10 with Tol 2 accepts
// -2 to 11.
bool PtInRectTol(const TRect& R, const TPoint& P, int Tol) {
  return R.Left - Tol <= P.X && P.X < R.Right + Tol && R.Top - Tol <= P.Y && P.Y < R.Bottom + Tol;
}

bool PtOnVertSegment(const TPoint& P, int Tol, int X, int Y1, int Y2) {
  return std::abs(P.X - X) <= Tol && P.Y >= std::min(Y1, Y2) - Tol && P.Y <= std::max(Y1, Y2) + Tol;
}

bool PtOnHorzSegment(const TPoint& P, int Tol, int Y, int X1, int X2) {
  return std::abs(P.Y - Y) <= Tol && P.X >= std::min(X1, X2) - Tol && P.X <= std::max(X1, X2) + Tol;
}

bool PtOnSegment(const TPoint& P, int Tol, int X1, int Y1, int X2, int Y2) {
  if (X1 == X2 && Y1 == Y2) return false;
  // Working along the longer extent keeps the slope within 1 and the divisor non-zero. Tol applies
  // across that axis, with no slack past the ends. For (0, 0) to (10, 5), P (4, 3) is compared
  // with y = 2 and passes with Tol 1.
  if (std::abs(int64_t(Y2) - Y1) <= std::abs(int64_t(X2) - X1)) {
    const double m = double(Y1 - Y2) / double(X1 - X2);
    const double c = Y2 - m * X2;
    if (P.X < std::min(X1, X2) || P.X > std::max(X1, X2)) return false;
    return std::abs(int64_t(Round(m * P.X + c)) - P.Y) <= Tol;
  }
  const double m = double(X1 - X2) / double(Y1 - Y2);
  const double c = X2 - m * Y2;
  if (P.Y < std::min(Y1, Y2) || P.Y > std::max(Y1, Y2)) return false;
  return std::abs(int64_t(Round(m * P.Y + c)) - P.X) <= Tol;
}

TPointArray ConcatPoints(const TPointArray& A, const TPointArray& B) {
  TPointArray r = A;
  r.insert(r.end(), B.begin(), B.end());
  return r;
}

void GetArcPoints(int X1, int Y1, int X2, int Y2, int StartAngle, int EndAngle, bool Ascending,
                  TPointArray& Points) {
  const double rx = std::fabs(double(X2) - X1 + 1) / 2, ry = std::fabs(double(Y2) - Y1 + 1) / 2;
  if (rx == 0 || ry == 0) {
    Points = {{X1, Y1}, {X2, Y2}};
    return;
  }
  const double cx = (double(X1) + X2) / 2, cy = (double(Y1) + Y2) / 2;
  const double L = 2 * std::numbers::pi * std::max(rx, ry);
  const int N = std::max(Round(L), 1);
  const double step = 2 * std::numbers::pi / N;
  const int s = Round(StartAngle * L / 360), e = Round(EndAngle * L / 360);
  auto at = [&](int k) {
    return TPoint(Round(cx + std::cos(k * step) * rx), Round(cy + std::sin(k * step) * ry));
  };
  // A reversed range would ask for a negative count: it gives the lone start point.
  const int count = std::max(e - s + 2, 1);
  Points.assign(count, TPoint());
  Points[0] = Ascending ? at(s) : at(e);
  for (int i = 1; i < count; ++i)
    Points[i] = Ascending ? at(s + i - 1) : at(e - i + 1);
}

void GetRoundRectPoints(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight,
                        TPointArray& Points) {
  const int W = CornerWidth, H = CornerHeight;
  TPointArray a, b, c, d;
  // The arcs run clockwise on screen from the left edge, and joining their ends supplies the
  // straight sides. Left and right offsets differ because GetArcPoints adds 1 to X2 - X1: W - 1
  // and -W - 1 both then give a radius of W / 2.
  GetArcPoints(Left, Top, Left + W - 1, Top + H - 1, 181, 269, true, a);
  GetArcPoints(Right, Top, Right - W - 1, Top + H - 1, 269, 359, true, b);
  GetArcPoints(Right, Bottom, Right - W - 1, Bottom - H - 1, 1, 89, true, c);
  GetArcPoints(Left, Bottom, Left + W - 1, Bottom - H - 1, 91, 179, true, d);
  Points = ConcatPoints(ConcatPoints(a, b), ConcatPoints(c, d));
  if (!Points.empty()) Points.push_back(Points.front());
}

void GetCircleArcPoints(TPointXArray& Points, double X1, double Y1, double X2, double Y2, double X3,
                        double Y3) {
  Points.clear();
  if (Collinear(X1, Y1, X2, Y2, X3, Y3)) return;
  const double d = 2 * (X1 * (Y2 - Y3) + X2 * (Y3 - Y1) + X3 * (Y1 - Y2));
  const double s1 = X1 * X1 + Y1 * Y1, s2 = X2 * X2 + Y2 * Y2, s3 = X3 * X3 + Y3 * Y3;
  const double cx = (s1 * (Y2 - Y3) + s2 * (Y3 - Y1) + s3 * (Y1 - Y2)) / d;
  const double cy = (s1 * (X3 - X2) + s2 * (X1 - X3) + s3 * (X2 - X1)) / d;
  const double R = std::hypot(X1 - cx, Y1 - cy);
  if (R == 0) return;
  const double a1 = AngleFrom(cx, cy, X1, Y1), a2 = AngleFrom(cx, cy, X2, Y2), a3 = AngleFrom(cx, cy, X3, Y3);
  const bool b21 = a2 < a1, b31 = a3 < a1, b32 = a3 < a2;
  double t0 = 0, t1 = 2 * std::numbers::pi;
  // Picks the way from point 1 to point 2 that passes point 3, adding a full turn where it crosses
  // angle 0. Angles of 0, 90 and 180 degrees run from 360 down to 90, through 180.
  if (!b21 && !b31 && !b32)
    t0 = a1 + 2 * std::numbers::pi, t1 = a2;
  else if (!b21 && !b31 && b32)
    t0 = a1, t1 = a2;
  else if (!b21 && b31 && b32)
    t0 = a1 + 2 * std::numbers::pi, t1 = a2;
  else if (b21 && !b31 && !b32)
    t0 = a1, t1 = a2 + 2 * std::numbers::pi;
  else if (b21 && b31 && !b32)
    t0 = a1, t1 = a2;
  else if (b21 && b31 && b32)
    t0 = a1, t1 = a2 + 2 * std::numbers::pi;
  const int n = Round(std::fabs((t1 - t0) * R));
  // Fewer than two points have no step between them: such an arc is too short to draw.
  if (n < 2) return;
  const double step = (t1 - t0) / (n - 1);
  Points.resize(n);
  double t = t0;
  for (int k = 0; k < n; ++k) {
    Points[k] = {cx + R * std::cos(t), cy - R * std::sin(t)};
    t += step;
  }
}

void GetParabolaPoints(TPointXArray& Points, double X1, double Y1, double X2, double Y2, double X3,
                       double Y3) {
  if (Collinear(X1, Y1, X2, Y2, X3, Y3)) return;
  // Turning by -g about point 1 levels the chord to point 2, so the curve becomes Y as a function
  // of X. Samples run from point 1 to point 2, and turning by g puts them back; point 3 sets the
  // bulge.
  const double g = AngleFrom(X1, Y1, X2, Y2);
  auto turn = [&](double X, double Y, double w) {
    return TPointX(X1 + (X - X1) * std::cos(w) - (Y1 - Y) * std::sin(w),
                   Y1 - (X - X1) * std::sin(w) - (Y1 - Y) * std::cos(w));
  };
  const TPointX p2 = turn(X2, Y2, -g), p3 = turn(X3, Y3, -g);
  // Cramer's rule on the three equations Y = A X^2 + B X + C.
  const double xs[3] = {X1, p2.X, p3.X}, ys[3] = {Y1, p2.Y, p3.Y};
  auto det3 = [](double a, double b, double c, double d, double e, double f, double g2, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g2) + c * (d * h - e * g2);
  };
  const double D = det3(xs[0] * xs[0], xs[0], 1, xs[1] * xs[1], xs[1], 1, xs[2] * xs[2], xs[2], 1);
  if (std::fabs(D) < 1e-12) {
    Points.clear(); // two points at one place along the chord: no parabola
    return;
  }
  const double A = det3(ys[0], xs[0], 1, ys[1], xs[1], 1, ys[2], xs[2], 1) / D;
  const double B = det3(xs[0] * xs[0], ys[0], 1, xs[1] * xs[1], ys[1], 1, xs[2] * xs[2], ys[2], 1) / D;
  const double C =
      det3(xs[0] * xs[0], xs[0], ys[0], xs[1] * xs[1], xs[1], ys[1], xs[2] * xs[2], xs[2], ys[2]) / D;
  Points.resize(100);
  const double step = (p2.X - X1) / 99;
  double X = X1;
  for (int i = 0; i < 100; ++i) {
    const double Y = X * (X * A + B) + C;
    Points[i] = turn(X, Y, g);
    X += step;
  }
}

void GetCurvePoints(TPointXArray& Points, double X0, double Y0, double X1, double Y1, double X2, double Y2,
                    double X3, double Y3, double T) {
  const double len =
      std::hypot(X1 - X0, Y1 - Y0) + std::hypot(X3 - X1, Y3 - Y1) + std::hypot(X3 - X2, Y3 - Y2);
  // One point per ten pixels of length, but never more than any screen or printer can show: the
  // handles come from files, and a far-away handle must not cost gigabytes.
  const int n = std::isfinite(len) ? Round(std::min(len, MaxCurvePoints * 10.0)) / 10 : 0;
  Points.assign(std::max(n, 0), TPointX(X0, Y0)); // a lone point is the start
  if (n < 2) return;
  // A cubic from point 0 at s = 0 to point 3 at s = 1. It leaves with slope T * (point 1 - point
  // 0) and arrives with T * (point 3 - point 2); T = 3 gives the ordinary Bezier curve.
  const double GX = T * (X1 - X0), HX = 3 * (X3 - X0) + T * (X2 - X3) - 2 * T * (X1 - X0),
               IX = 2 * (X0 - X3) + T * (X1 - X0) - T * (X2 - X3);
  const double GY = T * (Y1 - Y0), HY = 3 * (Y3 - Y0) + T * (Y2 - Y3) - 2 * T * (Y1 - Y0),
               IY = 2 * (Y0 - Y3) + T * (Y1 - Y0) - T * (Y2 - Y3);
  const double step = 1.0 / (n - 1);
  double s = 0;
  for (int k = 0; k < n; ++k) {
    Points[k] = {X0 + GX * s + HX * s * s + IX * s * s * s, Y0 + GY * s + HY * s * s + IY * s * s * s};
    s += step;
  }
}

TPointX TransferPoint(const TPointX& P, const TPointX& OldStart, const TPointX& OldEnd,
                      const TPointX& NewStart, const TPointX& NewEnd) {
  const double f = PtDistance(OldStart, OldEnd);
  if (f == 0) return P;
  const double e = AngleFrom(OldStart.X, OldStart.Y, OldEnd.X, OldEnd.Y);
  const double r = AngleFrom(NewStart.X, NewStart.Y, NewEnd.X, NewEnd.Y);
  const double o = PtDistance(NewStart, NewEnd);
  const double v = PtDistance(OldStart, P);
  const double phi = AngleFrom(OldStart.X, OldStart.Y, P.X, P.Y);
  // P keeps its place relative to the segment: its distance from the start is scaled and its angle
  // shifted by the change of direction. Moving (0, 0)-(10, 0) to (5, 5)-(5, 25) takes (5, 0) to
  // (5, 15), with rho = 20 / 10 * 5 = 10.
  const double rho = o / f * v, theta = phi + r - e;
  return {NewStart.X + rho * std::cos(theta), NewStart.Y - rho * std::sin(theta)};
}

void StretchBitmapRop(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap, Byte RopIndex) {
  static const Cardinal rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY};
  // RopIndex is a position in the table, so reordering it changes what callers get, and a new
  // entry needs the bound of 6 raised. Larger values paint the target black.
  const Cardinal rop = RopIndex < 6 ? rops[RopIndex] : BLACKNESS;
  Canvas.StretchBlt(Rect, Bitmap.Image(), TRect(0, 0, Bitmap.Width(), Bitmap.Height()), rop);
}

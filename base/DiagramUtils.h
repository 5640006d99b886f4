#pragma once
// Geometry shared by shapes, lines, frames and the design surface: point and rectangle
// arithmetic, hit tests, point lists of arcs, rounded rectangles and curves, and a stretched
// bitmap blit. Integer coordinates are pixels with the y axis pointing down.
#include "platform/Canvas.h"

#include <vector>

using TPointXArray = std::vector<TPointX>;
using TPointArray = std::vector<TPoint>;

// The marker of a missing point.
constexpr TPoint NullPoint{100000, 100000};
inline bool IsNullPoint(const TPoint& P) {
  return P == NullPoint;
}
inline bool IsZeroPoint(const TPoint& P) {
  return P.X == 0 && P.Y == 0;
}

inline TPointX PointX(double X, double Y) {
  return TPointX(X, Y);
}
inline TPointX PointToPointX(const TPoint& P) {
  return TPointX(P.X, P.Y);
}
TPoint PointXToPoint(const TPointX& P);
inline TPoint RoundPointX(const TPointX& P) {
  return PointXToPoint(P);
}

inline TPoint AddPoints(const TPoint& A, const TPoint& B) {
  return {A.X + B.X, A.Y + B.Y};
}
inline TPoint SubPoints(const TPoint& A, const TPoint& B) {
  return {A.X - B.X, A.Y - B.Y};
}
inline TPointX AddPointsX(const TPointX& A, const TPointX& B) {
  return {A.X + B.X, A.Y + B.Y};
}
inline TPointX SubPointsX(const TPointX& A, const TPointX& B) {
  return {A.X - B.X, A.Y - B.Y};
}
inline TPointX ScalePointX(const TPointX& P, double F) {
  return {P.X * F, P.Y * F};
}
TPoint ScalePoint(const TPoint& P, double F);
// Halves truncate toward zero: MidPoint((-3, 0), (0, 0)) is (-1, 0).
inline TPoint MidPoint(const TPoint& A, const TPoint& B) {
  return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
}
inline bool EqualPoints(const TPoint& A, const TPoint& B) {
  return A == B;
}
double PtDistance(const TPoint& A, const TPoint& B);
double PtDistance(const TPointX& A, const TPointX& B);
// Signed distance of P from the line through A and B, positive to the right of A->B on the
// screen; 0 when A and B coincide.
double PtLineDistance(const TPoint& B, const TPoint& A, const TPoint& P);

TRect RectFromCoords(int X1, int Y1, int X2, int Y2);
inline TRect RectFromPoints(const TPoint& P1, const TPoint& P2) {
  return RectFromCoords(P1.X, P1.Y, P2.X, P2.Y);
}
inline bool IsZeroRect(const TRect& R) {
  return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0;
}
inline bool SameRect(const TRect& A, const TRect& B) {
  return A == B;
}
inline TRect OffsetRectByPoint(const TRect& R, const TPoint& P) {
  return {R.Left + P.X, R.Top + P.Y, R.Right + P.X, R.Bottom + P.Y};
}
// A quarter turn about the centre: width and height swap.
TRect RotateRect90(const TRect& R);

bool PtNearPt(const TPoint& P, const TPoint& Q, int Tol);
bool PtInRectTol(const TRect& R, const TPoint& P, int Tol);
bool PtOnVertSegment(const TPoint& P, int Tol, int X, int Y1, int Y2);
bool PtOnHorzSegment(const TPoint& P, int Tol, int Y, int X1, int X2);
bool PtOnSegment(const TPoint& P, int Tol, int X1, int Y1, int X2, int Y2);

TPointArray ConcatPoints(const TPointArray& A, const TPointArray& B);
// An arc of the ellipse inscribed in the box, about one point per pixel. Angles in whole
// degrees, 0 to the right, growing clockwise on the screen. The first point comes twice.
void GetArcPoints(int X1, int Y1, int X2, int Y2, int StartAngle, int EndAngle, bool Ascending,
                  TPointArray& Points);
void GetRoundRectPoints(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight,
                        TPointArray& Points);
// The arc of the circle through three points from the first to the second, passing the third.
void GetCircleArcPoints(TPointXArray& Points, double X1, double Y1, double X2, double Y2, double X3,
                        double Y3);
// 100 points of the parabola through three points, its axis perpendicular to the first chord.
void GetParabolaPoints(TPointXArray& Points, double X1, double Y1, double X2, double Y2, double X3,
                       double Y3);
// The cubic curve from P0 to P3 with tangents T (P1 - P0) and T (P3 - P2); T = 3 is Bezier.
// One point per ten pixels of the polygon's length, at most MaxCurvePoints.
constexpr int MaxCurvePoints = 4096;
void GetCurvePoints(TPointXArray& Points, double X0, double Y0, double X1, double Y1, double X2, double Y2,
                    double X3, double Y3, double T);
// The point that stands to NewStart-NewEnd as P stands to OldStart-OldEnd; P itself when the old
// segment has no length.
TPointX TransferPoint(const TPointX& P, const TPointX& OldStart, const TPointX& OldEnd,
                      const TPointX& NewStart, const TPointX& NewEnd);

// The whole bitmap stretched into Rect through a raster operation: 0 copy, 1 paint (or), 2 and,
// 3 invert (xor), 4 erase, 5 inverted copy; any other index blackens.
void StretchBitmapRop(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap, Byte RopIndex);

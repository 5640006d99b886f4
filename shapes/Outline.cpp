/*
 * Turns a shape written as a list of steps into device points. The builder functions fill plain
 * TStep values without touching a drawer; Map then sends the steps through the drawer in order,
 * and Evaluate turns the joined result once, so a caller that wants the unturned points stops at
 * Map.
 */
#include "shapes/Outline.h"

namespace Outline {

TStep P(double X, double Y) {
  TStep s;
  s.X1 = X;
  s.Y1 = Y;
  return s;
}

TStep PD(double X, double Y, double DX, double DY) {
  TStep s = P(X, Y);
  s.DX1 = DX;
  s.DY1 = DY;
  return s;
}

TStep Arc(double X1, double Y1, double X2, double Y2, int Start, int End, bool Forward) {
  return ArcD(X1, Y1, X2, Y2, 0, 0, 0, 0, Start, End, Forward);
}

TStep ArcD(double X1, double Y1, double X2, double Y2, double DX1, double DY1, double DX2, double DY2,
           int Start, int End, bool Forward) {
  TStep s;
  s.Kind = skArc;
  s.X1 = X1;
  s.Y1 = Y1;
  s.X2 = X2;
  s.Y2 = Y2;
  s.DX1 = DX1;
  s.DY1 = DY1;
  s.DX2 = DX2;
  s.DY2 = DY2;
  s.StartAngle = Start;
  s.EndAngle = End;
  s.Forward = Forward;
  return s;
}

TPointArray Map(const TBlockDrawer& Drawer, const TSteps& Steps) {
  TPointArray result;
  for (const TStep& s : Steps) {
    const TPoint a = Drawer.PPD(s.X1, s.Y1, s.DX1, s.DY1);
    if (s.Kind == skPoint) {
      result.push_back(a);
      continue;
    }
    // The second corner has a meaning for arcs alone; point steps have left the loop body above.
    const TPoint b = Drawer.PPD(s.X2, s.Y2, s.DX2, s.DY2);
    TPointArray arc;
    GetArcPoints(a.X, a.Y, b.X, b.Y, s.StartAngle, s.EndAngle, s.Forward, arc);
    result = ConcatPoints(result, arc);
  }
  return result;
}

TPointArray Evaluate(const TBlockDrawer& Drawer, const TSteps& Steps) {
  return Drawer.RotPoly(Map(Drawer, Steps));
}

} // namespace Outline

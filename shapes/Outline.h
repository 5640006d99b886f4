#pragma once
// A shape's outline written down as data: design points and arcs of its design rectangle, joined
// in order. Evaluating it maps every point through the object's block drawer (rounded, plus a
// device offset where one is given), computes arcs in device pixels between the mapped corners of
// their design box, joins the pieces and turns the whole about the centre of the drawer's
// rectangle. A shape's outline is then a short list that reads like its drawing:
//
//   using namespace Outline;
//   return Evaluate(Drawer, {P(0, 0), P(Titude, 0), Arc(50, 0, 100, 100, 270, 360), P(0, 100)});
#include "base/BlockDrawer.h"

#include <initializer_list>
#include <vector>

namespace Outline {

enum TStepKind : Byte { skPoint, skArc };

struct TStep {
  TStepKind Kind = skPoint;
  // The point, or the first corner of the arc's design box.
  double X1 = 0, Y1 = 0;
  // The second corner of the arc's design box.
  double X2 = 0, Y2 = 0;
  // Device pixels added after mapping: to the point or the first corner, and to the second corner.
  double DX1 = 0, DY1 = 0, DX2 = 0, DY2 = 0;
  // Arc angles in whole degrees, 0 to the right, growing clockwise on the page.
  int StartAngle = 0, EndAngle = 0;
  bool Forward = true;
};
using TSteps = std::vector<TStep>;

// A design point.
TStep P(double X, double Y);
// A design point moved by a device offset after mapping.
TStep PD(double X, double Y, double DX, double DY);
// The arc of the ellipse inscribed in the design box (X1, Y1)-(X2, Y2), from Start to End degrees
// (walked from End back to Start when not Forward).
TStep Arc(double X1, double Y1, double X2, double Y2, int Start, int End, bool Forward = true);
// The same with the mapped corners of the box moved by device offsets (a grown or shrunk box).
TStep ArcD(double X1, double Y1, double X2, double Y2, double DX1, double DY1, double DX2, double DY2,
           int Start, int End, bool Forward = true);

// The steps mapped onto the drawer's rectangle and joined, not turned.
TPointArray Map(const TBlockDrawer& Drawer, const TSteps& Steps);
// The steps mapped, joined and turned by the drawer's angle: the outline in device coordinates.
TPointArray Evaluate(const TBlockDrawer& Drawer, const TSteps& Steps);

} // namespace Outline

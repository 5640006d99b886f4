/*
 * Draws pictorial blocks (buildings, a logo, a curled arrow and trees) from tables of points and
 * arcs. Each class lists its contour as steps, and MapTurned takes them through the drawer to
 * canvas points. BuildOutline packs the whole picture into one continuous path, so inner edges are
 * reached by running over some lines twice. Where areas need colours of their own, PaintBody first
 * lets the base class paint and then lays filled polygons over the result. Those polygons repeat
 * coordinates from the outline tables, so a change to one table has to be carried into the others.
 */
#include "shapes/Buildings.h"
#include "document/Render.h"

#include "base/ValueStream.h"
#include "document/text/TextCells.h"
#include "platform/Canvas.h"

using namespace Outline;

namespace {
// Turns bare coordinate pairs into straight-line steps. Arcs cannot be written as pairs, so a
// contour with both is put together by Join.
TSteps Points(std::initializer_list<std::pair<double, double>> Pts) {
  TSteps s;
  for (const auto& [x, y] : Pts)
    s.push_back(P(x, y));
  return s;
}
// Appends the pieces in the order given. That order is the drawing order, and the end of one piece
// is connected to the start of the next by a line.
TSteps Join(std::initializer_list<TSteps> Pieces) {
  TSteps s;
  for (const TSteps& p : Pieces)
    s.insert(s.end(), p.begin(), p.end());
  return s;
}
} // namespace

// ---- building with a sign -----------------------------------------------------------------------

TBldg::TBldg(TPqPage* AOwner) : TCaptionBlock(AOwner) {
  MakeDefaultName();
  SetUpCaption(80);
  Color = 0xF0CAA6;
}

// The path goes back over edges it has already drawn, such as (80, 0) to (80, r), to reach the
// inner lines without lifting the pen. A retraced edge encloses no area, so the fill is
// unaffected.
void TBldg::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The lower edge of the sign's front. The sign's side and the top of the walls are placed
  // relative to it, while the base stays at 190.
  const double r = StrCaptionRatio;
  APoints = MapTurned(Drawer, Points({{95, r + 10},
                                      {97, r + 9},
                                      {100, 13},
                                      {80, 0},
                                      {0, 0},
                                      {0, r},
                                      {80, r},
                                      {80, 0},
                                      {80, r},
                                      {95, r + 9},
                                      {80, r},
                                      {5, r},
                                      {8, 190},
                                      {76, 190},
                                      {80, r},
                                      {76, 190},
                                      {91, 190},
                                      {95, r + 10}}));
}

// Adds windows and the sign on top of what the base class painted. Later polygons cover earlier
// ones, so the order is windows, side of the sign, front of the sign, caption.
void TBldg::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TCaptionBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  const TPoint c((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  // A transparent building keeps only what the base class painted; the solid windows and sign are
  // left out.
  if (Transparent) return;
  TCanvasObjectsSaver saver(Canvas);
  const double r = StrCaptionRatio;
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clWhite;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 6; ++row) {
      // Windows keep their size and move with the sign's lower edge. Column 0 spans x 12 to 25 and
      // column 3 spans 60 to 73; row 0 spans r + 15 to r + 30 and row 5 spans r + 140 to r + 155.
      const double x1 = 16 * col + 12, x2 = 16 * col + 25, y1 = r + 25 * row + 15, y2 = r + 25 * row + 30;
      Canvas.Polygon(MapTurned(Drawer, {P(x1, y1), P(x1, y2), P(x2, y2), P(x2, y1)}));
    }
  Canvas.Brush.Color = StrCaptionColor;
  Canvas.Font = StrCaptionFont;
  // The slanted side of the sign, with the same corners as in BuildOutline. The front follows as a
  // rectangle from (0, 0) to (80, r).
  Canvas.Polygon(MapTurned(Drawer, {P(95, r + 10), P(97, r + 9), P(100, 13), P(80, 0), P(80, r)}));
  const TPoint a = Drawer.PP(0, 0), b = Drawer.PP(80, r);
  Drawer.DrawRotRect(a.X, a.Y, b.X, b.Y);
  // The caption's box is worked out on the unturned rectangle, and the angle and centre are handed
  // to DrawCaption separately. Multiplying before dividing matters in integers: a width of 250
  // gives 200, whereas 80 / 100 taken first would give 0.
  const TRect sign(R.Left, R.Top, R.Left + (R.Right - R.Left) * 80 / 100,
                   R.Top + (R.Bottom - R.Top) * StrCaptionRatio / 200);
  // Comes last because the filled front of the sign would otherwise cover the text.
  DrawCaption(Canvas, *this, StrCaptionFont, *CaptionCell(), sign, Angle, c, Context.Zoom);
}

// ---- building with two trees --------------------------------------------------------------------

TBuilding::TBuilding(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// Arcs run from the first angle to the second, and a final false runs them backwards. Angles grow
// clockwise from the right-hand side: the arc in the box (2, 36) to (20, 63) starts at 290
// degrees, about (14, 37), close to the preceding point (15, 37), and ends at 140 degrees, about
// (4, 58). The pair of right-hand arcs followed by the same two in reverse order with false is a
// way out and back along one line.
void TBuilding::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(
      Drawer, Join({Points({{94, 42}, {94, 10}, {57, 0}, {57, 100}, {57, 0}, {15, 10}, {15, 72}, {15, 37}}),
                    {Arc(2, 36, 20, 63, 140, 290, false), Arc(1, 45, 21, 73, 110, 205, false)},
                    Points({{7, 72},   {7, 87},  {12, 87}, {12, 72}, {12, 68}, {10, 69}, {7, 67},
                            {7, 72},   {7, 67},  {10, 69}, {12, 68}, {12, 72}, {15, 72}, {15, 88},
                            {57, 100}, {83, 92}, {83, 79}, {86, 81}, {89, 81}, {89, 90}, {89, 86},
                            {94, 85},  {89, 86}, {89, 90}, {89, 81}, {86, 81}, {83, 79}, {83, 85}}),
                    {Arc(77, 33, 96, 88, 110, 195), Arc(79, 40, 98, 67, 200, 297),
                     Arc(79, 40, 98, 67, 200, 297, false), Arc(77, 33, 96, 88, 110, 195, false)},
                    Points({{83, 85}, {83, 100}, {89, 100}, {89, 90}, {94, 88}, {94, 85}}),
                    {Arc(84, 57, 98, 86, 300, 435, false), Arc(79, 40, 98, 67, 300, 395, false)}}));
}

// Uses the pen and brush already on the canvas. The bands drawn after the contour are the strips
// that PaintBody leaves open between its wall panels.
void TBuilding::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat,
                             double) {
  TPointArray pts;
  BuildOutline(Drawer, pts);
  Canvas.Polygon(pts);
  for (const TSteps& band : {Points({{15, 22}, {57, 15}, {94, 22}, {94, 25}, {57, 19}, {15, 25}}),
                             Points({{15, 35}, {57, 31}, {94, 35}, {94, 39}, {57, 35}, {15, 39}}),
                             Points({{15, 48}, {57, 46}, {80, 47}, {79, 51}, {57, 50}, {15, 52}}),
                             Points({{15, 62}, {77, 62}, {77, 66}, {15, 66}}),
                             Points({{15, 76}, {57, 80}, {94, 76}, {94, 80}, {57, 84}, {15, 80}})})
    Canvas.Polygon(MapTurned(Drawer, band));
}

// Paints over the base class's picture from back to front: wall panels, tree crowns, the lighter
// part of the left crown, then the trunks. The trees overlap the walls, so they must come after
// the panels.
void TBuilding::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TFlowBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  TCanvasObjectsSaver saver(Canvas);
  // The panels and trees are stroked as well as filled, so the pen is set to the frame's width and
  // colour before any of them is drawn.
  Canvas.Pen.Width = Frame->GetWidth();
  Canvas.Pen.Color = Frame->GetColor();
  // A white wall takes the building's colour. Worked out for each paint and never stored, so that
  // a save does not depend on whether the building was shown before it.
  const TColor wall = BackColor == 0xFFFFFF && Color != 0xFFFFFF ? Color : BackColor;
  // For a transparent building this and the next helper leave the brush as it is. The polygons are
  // still drawn, so their edges remain visible.
  const auto wallBrush = [this, wall, &Canvas] {
    if (Transparent) return;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = wall;
  };
  const auto brush = [this, &Canvas](TColor C) {
    if (Transparent) return;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = C;
  };
  wallBrush();
  // Six panels of the right-hand wall. The gaps between them match the bands in PaintOutline: the
  // first panel ends at (57, 15) to (94, 22) and the second starts at (57, 19) to (94, 25),
  // exactly the edges of the first band.
  for (const TSteps& panel :
       {Points({{57, 0}, {57, 15}, {94, 22}, {94, 10}}), Points({{57, 19}, {57, 31}, {94, 35}, {94, 25}}),
        Points({{57, 35}, {94, 39}, {94, 48}, {57, 46}}), Points({{57, 50}, {94, 52}, {94, 62}, {57, 62}}),
        Points({{57, 66}, {94, 66}, {94, 76}, {57, 80}}), Points({{57, 84}, {94, 80}, {94, 89}, {57, 100}})})
    Canvas.Polygon(MapTurned(Drawer, panel));
  wallBrush();
  brush(0x00E694);
  Canvas.Polygon(
      MapTurned(Drawer, Join({Points({{7, 72}, {7, 67}, {10, 69}, {12, 68}, {12, 72}, {15, 72}, {15, 37}}),
                              {Arc(2, 36, 20, 63, 140, 290, false), Arc(1, 45, 21, 73, 110, 205, false)}})));
  // The arc from 200 to 395 degrees covers in one sweep the ranges 200 to 297 and 300 to 395,
  // which BuildOutline draws separately.
  Canvas.Polygon(
      MapTurned(Drawer, Join({Points({{83, 85}, {83, 79}, {86, 81}, {89, 81}, {89, 86}, {94, 85}}),
                              {Arc(84, 57, 98, 86, 300, 435, false), Arc(79, 40, 98, 67, 200, 395, false),
                               Arc(77, 33, 96, 88, 110, 195, false)}})));
  brush(0x03FDCB);
  Canvas.Polygon(
      MapTurned(Drawer, Join({Points({{15, 53}, {15, 37}}),
                              {Arc(2, 36, 20, 63, 140, 290, false), Arc(2, 46, 15, 60, 180, 360)}})));
  brush(0x5D67C3);
  // The trunks reach up to y 67 and 79, inside the crowns, and are filled last to stay in front of
  // them.
  Canvas.Polygon(MapTurned(Drawer, Points({{7, 67}, {10, 69}, {12, 68}, {12, 87}, {7, 87}})));
  Canvas.Polygon(MapTurned(Drawer, Points({{83, 100}, {83, 79}, {86, 81}, {89, 81}, {89, 86}, {89, 100}})));
}

// An unchanged value returns early, so it neither records a change nor redraws. The assignment
// happens inside the callback so that it belongs to the recorded change.
void TBuilding::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

// Writes the stored colour, not the substitute chosen while painting. ReadExtras must read the
// same fields in the same order.
void TBuilding::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(BackColor);
}

void TBuilding::ReadExtras(TPqReaderStream& Reader) {
  BackColor = Reader.ReadInteger();
}

// ---- logo ---------------------------------------------------------------------------------------

TKivoraLogo::TKivoraLogo(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  Color = 0x0000FF;
}

// One path through all three parts of the logo. It contains joining lines, such as (40, 0) to (61,
// 33), that belong to none of the parts in BuildEdgeLine.
void TKivoraLogo::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {P(40, 0),
                               P(4, 48),
                               Arc(2, 42, 27, 67, 90, 185, false),
                               Arc(22, 30, 58, 67, 90, 140),
                               Arc(24, 47, 40, 62, 150, 180),
                               P(24, 50),
                               P(40, 0),
                               P(61, 33),
                               Arc(49, 33, 74, 58, 270, 365),
                               P(72, 52),
                               P(36, 100),
                               P(52, 50),
                               Arc(36, 38, 52, 53, 330, 360, false),
                               Arc(18, 33, 54, 70, 270, 320, false),
                               P(61, 33),
                               P(72, 34),
                               Arc(53, 32, 77, 56, 305, 370),
                               Arc(76, 36, 120, 67, 200, 250),
                               P(97, 34),
                               P(72, 34),
                               P(61, 33)});
}

// Gives one part of the logo as a closed path that ends on its starting point, or an empty array
// for an index outside 0 to 2.
TPointArray TKivoraLogo::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer,
                     {P(40, 0), P(4, 48), Arc(2, 42, 27, 67, 90, 185, false), P(15, 67), P(38, 67),
                      Arc(22, 30, 58, 67, 92, 140), Arc(24, 47, 40, 62, 150, 180), P(24, 50), P(40, 0)});
  case 1:
    return MapTurned(Drawer,
                     {P(52, 50), P(36, 100), P(72, 52), Arc(49, 33, 74, 58, 270, 365, false), P(61, 33),
                      P(38, 33), Arc(18, 33, 54, 70, 271, 320), Arc(36, 38, 52, 53, 330, 360), P(52, 50)});
  case 2:
    return MapTurned(Drawer, {P(72, 34), Arc(53, 32, 77, 56, 305, 370), Arc(76, 36, 120, 67, 200, 250),
                              P(97, 34), P(72, 34)});
  default:
    return {};
  }
}

void TKivoraLogo::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                               double) {
  // Works from the separate parts so that the joining lines of the single contour are not stroked.
  FillThenStroke(Canvas, Drawer, Coat,
                 {BuildEdgeLine(Drawer, 0), BuildEdgeLine(Drawer, 1), BuildEdgeLine(Drawer, 2)});
}

// ---- curled arrow and trees ---------------------------------------------------------------------

TCircularArrow::TCircularArrow(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// Explicit points pin down where arcs meet: (26, 23) is the 360-degree end of the arc before it,
// and (0, 23) is the 180-degree start of the arc after it.
void TCircularArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {Arc(14, 4, 100, 61, 194, 350), Arc(0, 0, 86, 61, 215, 352, false),
                               Arc(7, 4, 19, 25, 60, 182, false), Arc(17, 19, 26, 27, 180, 360), P(26, 23),
                               Arc(9, 41, 17, 50, 20, 160), P(0, 23), Arc(0, 19, 9, 27, 180, 360), P(13, 30),
                               P(16, 23)});
}

TTree::TTree(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// Angles above 360 carry a sweep past the full turn: 310 to 613 covers 303 degrees and leaves a
// gap in the ellipse. Each trunk is traced down, across and up, then back the same way.
void TTree::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints =
      MapTurned(Drawer, Join({{Arc(0, 38, 100, 100, 310, 613, false), Arc(9, 40, 93, 90, 318, 610),
                               Arc(9, 40, 93, 90, 318, 610, false), Arc(56, 31, 82, 60, 5, 180),
                               Arc(56, 31, 82, 60, 97, 180, false)},
                              Points({{66, 60}, {66, 72}, {72, 72}, {72, 60}, {72, 72}, {66, 72}, {66, 60}}),
                              {Arc(56, 31, 82, 60, 0, 97, false), Arc(57, 7, 80, 43, 180, 360, false),
                               P(56, 45), P(57, 24), Arc(57, 7, 80, 43, 180, 200, false),
                               Arc(38, 0, 58, 26, 180, 360, false), Arc(36, 23, 60, 49, 97, 180, false)},
                              Points({{45, 49}, {45, 60}, {50, 60}, {50, 49}, {50, 60}, {45, 60}, {45, 49}}),
                              {Arc(36, 23, 60, 49, 45, 97, false), Arc(36, 23, 60, 49, 45, 165)}}));
}

// Colours the ground and the trunks over the base class's picture; a transparent block skips this.
void TTree::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TFlowBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  if (Transparent) return;
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = 0x13A4EE;
  // The outer arc runs backwards and the inner one forwards, so the polygon closes into an open
  // ring instead of crossing itself.
  Canvas.Polygon(MapTurned(Drawer, {Arc(0, 38, 100, 100, 310, 613, false), Arc(9, 40, 93, 90, 318, 610)}));
  Canvas.Brush.Color = 0x187BC3;
  Canvas.Polygon(MapTurned(Drawer, Points({{66, 60}, {66, 72}, {72, 72}, {72, 60}})));
  Canvas.Polygon(MapTurned(Drawer, Points({{45, 49}, {45, 60}, {50, 60}, {50, 49}})));
}

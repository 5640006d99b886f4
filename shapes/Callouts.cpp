/*
 * Draws callouts and notes from steps, points and arcs on a grid of 0 to 100 with y growing
 * downwards, which MapTurned turns into points for the canvas. Arc angles grow clockwise from 0 at
 * the right to 90 at the bottom, and a sweep across the right side runs on past 360. The
 * parameters that shape an outline also place its handles, so a handle sits on the part it moves,
 * and ClampDrag bounds the dragged values of the speech callouts. Their constructors set the
 * parameters before updating the handles, which are placed from them.
 */
#include "shapes/Callouts.h"

#include "document/text/TextCells.h"
#include "platform/Canvas.h"
#include "shapes/ColorHSL.h"

#include <algorithm>

using namespace Outline;

namespace {
// The body spans 100-Y .. Y; a stored Y below the middle leaves no room rather than a negative one.
void PlaceBodyText(TFlowBlock& S, int Y) {
  // With Y 85 the text starts at 15 and is 70 high; with Y 40 the height would be -20 and becomes
  // 0.
  S.FirstTextCell()->SetBounds(0, 100 - Y, 100, std::max(2 * Y - 100, 0));
}
} // namespace

// ---- speech callouts ----------------------------------------------------------------------------

TStail::TStail(TPqPage* AOwner) : TWPBlock(AOwner) {
  MakeDefaultName();
  InitParams(46, 0, 46, 85);
  UpdateShapeHandles();
}

void TStail::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude, x = X, y = Y;
  // Clockwise from the top left. The tail leaves the lower edge at 100 - x, touches its tip at (w,
  // 100) and returns at x, so X 46 gives a base from 54 to 46.
  APoints = MapTurned(
      Drawer, {P(0, 100 - y), P(100, 100 - y), P(100, y), P(100 - x, y), P(w, 100), P(x, y), P(0, y)});
}

void TStail::PlaceParamHandles() {
  SetHandle(Titude, 100, ParamHandleCursor, phTitude, hsTitude);
  // Only the left corner of the tail's base has a handle; the right one follows as its mirror
  // image.
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
  PlaceBodyText(*this, Y);
}

void TStail::ClampDrag(int, int& A, int& B) const {
  // X stops at 50, where the two base corners meet; beyond it the sides of the tail would cross.
  A = std::max(std::min(A, 50), 0);
  // Y stays at 50 or more, or the upper edge at 100 - Y would pass below the lower one.
  B = std::max(std::min(B, 100), 50);
}

TRStail::TRStail(TPqPage* AOwner) : TWHPBlock(AOwner) {
  MakeDefaultName();
  InitParams(46, 37, 46, 85);
  UpdateShapeHandles();
}

void TRStail::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude, t = Thickness, x = X, y = Y;
  // Thickness is the width of a corner's box, thus twice its radius. The last corner comes after
  // the tail because the lower edge is walked from right to left.
  APoints = MapTurned(Drawer, {Arc(0, 100 - y, t, 100 - y + t, 180, 270),
                               Arc(100 - t, 100 - y, 100, 100 - y + t, 270, 360),
                               Arc(100 - t, y - t, 100, y, 360, 450), P(100 - x, y), P(w, 100), P(x, y),
                               Arc(0, y - t, t, y, 90, 180)});
}

void TRStail::PlaceParamHandles() {
  SetHandle(Titude, 100, ParamHandleCursor, phTitude, hsTitude);
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
  // This is where the upper left corner runs into the left side: Thickness 40 and Y 85 put it at
  // 20 + 15 = 35.
  SetHandle(0, Round(Thickness / 2.0) + 100 - Y, ParamHandleCursor, phThickness, hsThickness);
  PlaceBodyText(*this, Y);
}

void TRStail::ClampDrag(int AData, int& A, int& B) const {
  const int half = Round(Thickness / 2.0);
  if (AData == phThickness) {
    A = std::min(A, int(Y));
  } else if (AData == phTitude) {
    A = std::min(A, 100);
  } else {
    // The tail's base may not start inside a rounded corner, so X is at least the radius. Y of at
    // least half + 50 keeps the body, 2 * Y - 100 high, tall enough for two radii: Thickness 40
    // allows X 20 to 50 and Y from 70.
    A = std::max(std::min(A, 50), half);
    B = std::max(std::min(B, 100), half + 50);
  }
}

TEtail::TEtail(TPqPage* AOwner) : TWHBlock(AOwner) {
  MakeDefaultName();
  InitParams(46, 15, 0, 0);
  UpdateShapeHandles();
}

void TEtail::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude, t = Thickness;
  // The ellipse runs from 95 to 445, which is 85 on the next turn, and leaves ten degrees open at
  // the bottom. The tail fills that gap between 54 and 46.
  APoints = MapTurned(Drawer, {Arc(0, t, 100, 100 - t, 95, 445), P(54, 100 - t), P(w, 100), P(46, 100 - t)});
}

void TEtail::PlaceParamHandles() {
  SetHandle(0, Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 100, ParamHandleCursor, phTitude, hsTitude);
  FirstTextCell()->SetBounds(0, Thickness, 100, std::max(100 - 2 * Thickness, 0));
}

void TEtail::ClampDrag(int AData, int& A, int&) const {
  // At Thickness 50 the ellipse is already flat, since it spans Thickness to 100 - Thickness.
  A = std::min(A, AData == phThickness ? 50 : 100);
}

// ---- thought cloud ------------------------------------------------------------------------------

namespace {
// The order is the walk around the cloud. The first and last arcs share the small lobe's box, so
// the walk starts and ends at the lobe's lowest point, (54, 82), from which the bubbles continue.
const TSteps CloudArcs = {
    Arc(50, 75, 58, 82, 90, 200),  Arc(28, 63, 50, 85, 12, 160),  Arc(13, 62, 33, 81, 54, 195),
    Arc(2, 38, 35, 69, 110, 240),  Arc(7, 20, 40, 47, 160, 320),  Arc(32, 11, 66, 41, 195, 320),
    Arc(50, 15, 86, 40, 250, 355), Arc(62, 25, 98, 49, 289, 415), Arc(61, 45, 95, 67, 335, 405),
    Arc(70, 60, 89, 80, 330, 472), Arc(55, 65, 77, 85, 22, 140),  Arc(50, 75, 58, 82, 60, 90)};

struct TBubbles {
  double C1, C2, W;
};
TBubbles BubblesOf(int W) {
  // The first two centres lie 9/20 and 15/20 of the way from the lobe's 54 to W, rounded: W 30
  // gives 43 and 36.
  return {54.0 + Round(9 * (W - 54) / 20.0), 54.0 + Round(15 * (W - 54) / 20.0), double(W)};
}
TStep Bubble(const TBubbles& B, int Index, int Start, int End) {
  switch (Index) {
  case 1:
    return Arc(B.C1 - 3, 85, B.C1 + 3, 90, Start, End);
  case 2:
    return Arc(B.C2 - 2, 92, B.C2 + 2, 95, Start, End);
  default:
    return Arc(B.W - 1, 98, B.W + 1, 100, Start, End);
  }
}
} // namespace

TThink::TThink(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(30, 0, 0, 0);
  UpdateShapeHandles();
}

void TThink::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const TBubbles b = BubblesOf(Titude);
  // A copy, since the bubbles are appended and CloudArcs serves later calls too.
  TSteps s = CloudArcs;
  // Down the right halves of the first two bubbles, once around the last, then up the left halves.
  // The connecting lines are walked both ways and enclose no area, so one polygon holds the cloud
  // and its bubbles.
  for (const TStep& a : {Bubble(b, 1, 270, 450), Bubble(b, 2, 270, 450), Bubble(b, 3, 270, 630),
                         Bubble(b, 2, 90, 270), Bubble(b, 1, 90, 270)})
    s.push_back(a);
  APoints = MapTurned(Drawer, s);
}

TPointArray TThink::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const TBubbles b = BubblesOf(Titude);
  switch (AIndex) {
  case 0:
    return MapTurned(Drawer, {Arc(50, 75, 58, 82, 0, 360)});
  case 1:
  case 2:
  case 3:
    return MapTurned(Drawer, {Bubble(b, AIndex, 0, 360)});
  case 4:
    return MapTurned(Drawer, CloudArcs);
  default:
    return {};
  }
}

void TThink::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                          double) {
  std::vector<TPointArray> pieces;
  // The pieces are passed separately as closed curves, which keeps the connecting lines of
  // BuildOutline out of them.
  for (int i = 0; i < 5; ++i)
    pieces.push_back(BuildEdgeLine(Drawer, i));
  FillThenStroke(Canvas, Drawer, Coat, pieces);
}

void TThink::PlaceParamHandles() {
  // The last bubble spans 98 to 100, so 99 is its middle.
  SetHandle(Titude, 99, ParamHandleCursor, phTitude, hsTitude);
}

// ---- scroll -------------------------------------------------------------------------------------

TSteps Mirrored(const TSteps& Steps) {
  TSteps m;
  for (TStep s : Steps) {
    // A position is taken from 100, while DX1 merely changes sign.
    s.X1 = 100 - s.X1;
    s.DX1 = -s.DX1;
    if (s.Kind == skArc) {
      s.X2 = 100 - s.X2;
      s.DX2 = -s.DX2;
      // The mirrored angles run the other way round, so the walk turns to keep the point order.
      int start = 180 - s.EndAngle, end = 180 - s.StartAngle;
      // Both angles move together, so the sweep keeps its size. An arc from 270 to 450 becomes
      // -270 to -90 and then 90 to 270; walked backwards it still goes from top to bottom, now by
      // the left side.
      while (start < 0) {
        start += 360;
        end += 360;
      }
      s.StartAngle = start;
      s.EndAngle = end;
      s.Forward = !s.Forward;
    }
    m.push_back(s);
  }
  return m;
}

TScroll::TScroll(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

TPointArray TScroll::Mapped(const TBlockDrawer& Drawer, const TSteps& Steps) const {
  // The scroll's geometry is written for the plain position only; going through here keeps
  // outline, edges and shaded rolls on the same side.
  return MapTurned(Drawer, Upturn ? Mirrored(Steps) : Steps);
}

void TScroll::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The upper roll sticks out at the right and the lower one at the left; the closing line from
  // (8, 80) to (8, 10) is the sheet's left side.
  APoints = Mapped(Drawer, {Arc(8, 0, 24, 20, 180, 270), Arc(84, 0, 100, 20, 270, 450), P(84, 20),
                            Arc(68, 80, 84, 100, 0, 90), Arc(0, 80, 16, 100, 90, 270)});
}

TPointArray TScroll::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  switch (AIndex) {
  case 0:
    return Mapped(Drawer, {Arc(68, 80, 84, 100, 90, 270), Arc(70, 80, 78, 90, 270, 450), P(68, 90)});
  case 1:
    return Mapped(Drawer, {P(8, 80), P(76, 80)});
  case 2:
    return Mapped(Drawer, {P(84, 20), P(84, 10), Arc(84, 0, 100, 20, 180, 270)});
  case 3:
    return Mapped(Drawer, {Arc(90, 10, 98, 20, 90, 270), P(94, 10), P(84, 10)});
  default:
    return {};
  }
}

void TScroll::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                           double AAngle) {
  TFlowBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  // A shadow needs only the silhouette; the fold lines are for the other coats, over the body
  // painted before.
  if (Coat == ocShadow) return;
  for (int i = 0; i < 4; ++i)
    Canvas.Polyline(BuildEdgeLine(Drawer, i));
}

void TScroll::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (Transparent) return;
  Canvas.Brush.Color = ColorHSL::ChangeLightness(Color, ColorHSL::Darker);
  // The closing line from (74, 90) back to (68, 90) is the one that edge 0 draws last, so the
  // shade ends at the curl.
  Canvas.Polygon(Mapped(Drawer, {Arc(68, 80, 84, 100, 180, 270), Arc(70, 80, 78, 90, 270, 450)}));
  Canvas.Polygon(
      Mapped(Drawer, {Arc(90, 10, 98, 20, 90, 270), P(94, 10), P(84, 10), Arc(84, 0, 100, 20, 180, 450)}));
}

// ---- note sheet ---------------------------------------------------------------------------------

TPost::TPost(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TPost::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Built afresh each time: the points of an earlier outline are not kept in front.
  TSteps s = {
      P(4, 6), P(13, 4), P(25, 3), P(28, 4), Arc(27, 4, 78, 8, 180, 270), Arc(35, -2, 86, 4, 20, 100, false)};
  // The right edge from top to bottom; the order matters, as each point is joined to the next.
  for (const auto& [x, y] : {std::pair{97, 9},
                             {97, 30},
                             {94, 32},
                             {95, 31},
                             {92, 35},
                             {98, 37},
                             {98, 58},
                             {94, 62},
                             {97, 63},
                             {88, 65},
                             {92, 66},
                             {99, 70},
                             {98, 72},
                             {97, 85},
                             {97, 91},
                             {95, 93},
                             {90, 94},
                             {87, 92}})
    s.push_back(P(x, y));
  // The box reaches far off the grid, but the part used does not: it starts near (88, 93), close
  // to the last point above, and runs left along the bottom to about x 22.
  s.push_back(Arc(-84, 80, 96, 98, 25, 80));
  // Up the left edge, ending near the first point (4, 6), where the polygon closes.
  for (const auto& [x, y] : {std::pair{5, 91},
                             {3, 85},
                             {7, 83},
                             {4, 82},
                             {5, 77},
                             {6, 72},
                             {12, 70},
                             {10, 68},
                             {15, 66},
                             {8, 62},
                             {5, 50},
                             {7, 48},
                             {9, 42},
                             {4, 41},
                             {3, 20},
                             {5, 17},
                             {6, 12}})
    s.push_back(P(x, y));
  APoints = MapTurned(Drawer, s);
}

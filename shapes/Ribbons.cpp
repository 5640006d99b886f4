/*
 * Builds the banner ribbons and the ring from their parameters on a 100 by 100 design square. For
 * the ribbons, Titude is the distance of the front band from either side and Thickness its depth;
 * outline, folds, handles and text cell are all worked out from these two. The ring uses Titude
 * alone, as the inset of its inner ellipse.
 */
#include "shapes/Ribbons.h"

#include "document/text/TextCells.h"
#include "platform/Canvas.h"

#include <algorithm>

using namespace Outline;

// ---- ribbons ------------------------------------------------------------------------------------

TRibbonBase::TRibbonBase(TPqPage* AOwner) : TShadedBlock(AOwner) {
  BackColor = 0xFFFFFF;
}

void TRibbonBase::PlaceParamHandles() {
  SetHandle(50, Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 0, ParamHandleCursor, phTitude, hsTitude);
  // The text cell follows the front band: with Titude 14 and Thickness 86 it starts at x 14 and is
  // 72 wide and 86 high.
  FirstTextCell()->SetBounds(Titude, 0, 100 - 2 * Titude, Thickness);
}

void TRibbonBase::ClampDrag(int AData, int& A, int&) const {
  // The limits fit the fixed 12 units used in the outlines. At 38 the inner fold edges, w + 12 and
  // 88 - w, meet at 50 and would cross beyond it; at 12 the band's side reaches the notch of the
  // tail.
  A = AData == phThickness ? std::min(std::max(A, 50), 100) : std::max(std::min(A, 38), 12);
}

TCommonRibbon::TCommonRibbon(TPqPage* AOwner) : TRibbonBase(AOwner) {
  MakeDefaultName();
  InitParams(14, 86, 0, 0);
  UpdateShapeHandles();
}

// With w 14 and t 86 the left tail runs from y 14 to 100, its notch lies halfway at (12, 57), and
// the fold sits between x 14 and 26 below the band.
void TCommonRibbon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const int w = Titude, t = Thickness;
  APoints = MapTurned(Drawer, {P(w, 0), P(w, 100 - t), P(0, 100 - t), P(12, 100 - t / 2), P(0, 100),
                               P(w + 12, 100), P(w + 12, t), P(88 - w, t), P(88 - w, 100), P(100, 100),
                               P(88, 100 - t / 2), P(100, 100 - t), P(100 - w, 100 - t), P(100 - w, 0)});
}

std::vector<TSolidFace> TCommonRibbon::Faces() const {
  const int w = Titude, t = Thickness;
  return {{{P(w, t), P(w + 12, t), P(w + 12, 100)}, BackColor},
          {{P(100 - w, t), P(88 - w, t), P(88 - w, 100)}, BackColor}};
}

TRoundRibbon::TRoundRibbon(TPqPage* AOwner) : TRibbonBase(AOwner) {
  MakeDefaultName();
  InitParams(14, 86, 0, 0);
  UpdateShapeHandles();
}

void TRoundRibbon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Here m is halfway and q a quarter of the way from the band's lower edge to the bottom: for t
  // 86 they are 93 and 89, the latter cut from 89.5 by integer division.
  const int w = Titude, t = Thickness, m = (100 + t) / 2, q = (3 * t + 100) / 4;
  APoints = MapTurned(Drawer, {Arc(w, 0, w + 6, (100 - t) / 2, 180, 270, false),
                               P(w, (100 - t) / 4),
                               P(w, 100 - t),
                               P(0, 100 - t),
                               P(12, 100 - t / 2),
                               P(0, 100),
                               P(w + 9, 100),
                               Arc(w + 6, m, w + 12, 100, 0, 90, false),
                               P(w + 12, q),
                               P(w + 12, t),
                               P(88 - w, t),
                               P(88 - w, q),
                               Arc(88 - w, m, 94 - w, 100, 90, 180, false),
                               P(91 - w, 100),
                               P(100, 100),
                               P(88, 100 - t / 2),
                               P(100, 100 - t),
                               P(100 - w, 100 - t),
                               P(100 - w, (100 - t) / 4),
                               Arc(94 - w, 0, 100 - w, (100 - t) / 2, 270, 360, false)});
}

std::vector<TSteps> TRoundRibbon::EdgeLines() const {
  const int w = Titude, t = Thickness, m = (100 + t) / 2, q = (3 * t + 100) / 4;
  return {{P(w, 100 - t), P(w, q)},
          {P(w + 12, t), P(w + 3, t), Arc(w, t, w + 6, m, 90, 270, false), P(w + 3, m), P(w + 9, m),
           Arc(w + 6, m, w + 12, 100, 270, 360)},
          {P(100 - w, 100 - t), P(100 - w, q)},
          {P(88 - w, t), P(97 - w, t), Arc(94 - w, t, 100 - w, m, 270, 450), P(97 - w, m), P(91 - w, m),
           Arc(94 - w, m, 88 - w, 100, 180, 270, false)}};
}

// Fills the curls by closing the very lines that are stroked, picked by position, so the order of
// the lists in EdgeLines must stay.
std::vector<TSolidFace> TRoundRibbon::Faces() const {
  const std::vector<TSteps> lines = EdgeLines();
  return {{lines[1], BackColor}, {lines[3], BackColor}};
}

// ---- doughnut -----------------------------------------------------------------------------------

TDoughnut::TDoughnut(TPqPage* AOwner) : TWidthBlock(AOwner) {
  MakeDefaultName();
  InitParams(30, 0, 0, 0);
  UpdateShapeHandles();
}

// An index other than 0 gives the inner ellipse. With Titude 30 its box is (30, 30) to (70, 70).
TPointArray TDoughnut::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  const double w = Titude;
  return AIndex == 0 ? MapTurned(Drawer, {Arc(0, 0, 100, 100, 0, 360)})
                     : MapTurned(Drawer, {Arc(w, w, 100 - w, 100 - w, 0, 360)});
}

void TDoughnut::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = ConcatPoints(BuildEdgeLine(Drawer, 0), BuildEdgeLine(Drawer, 1));
}

// The ellipses go in as two pieces, unlike in BuildOutline, where one joined list also holds the
// step from the outer to the inner ellipse.
void TDoughnut::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                             double) {
  FillThenStroke(Canvas, Drawer, Coat, {BuildEdgeLine(Drawer, 0), BuildEdgeLine(Drawer, 1)}, fpBrushColour);
}

void TDoughnut::PlaceParamHandles() {
  SetHandle(Titude, 50, ParamHandleCursor, phTitude, hsTitude);
}

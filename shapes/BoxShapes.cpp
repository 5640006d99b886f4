#include "shapes/BoxShapes.h"

#include "base/BlockDrawer.h"
#include "base/PqGraphicFun_Lib.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

using namespace Outline;

namespace {

// A fraction of the border's pen width, kept as integers so that halves stay exact halves for
// the rounding to the even neighbour.
struct TFraction {
  int Num, Den;
  double Of(int Width) const { return double(Num) * Width / Den; }
};

enum TLinePlace : Byte { lpBase, lpOuter, lpInner };

struct TCompoundLine {
  TFraction Pen;
  TLinePlace Place;
  TFraction Offset;
};

// A double or triple border: drawn only when its thinnest pen is at least one pixel wide.
struct TCompoundBorder {
  TFraction Thinnest;
  int Count;
  TCompoundLine Lines[3];
};

using TCompoundBorders = TCompoundBorder[4];

// ffsDouble, ffsDouble2, ffsDouble3, ffsTriple of the rectangle and the rhombus. Each polygon is
// filled with the canvas's brush, so the order shows where the brush is not clear.
const TCompoundBorders PolygonBorders = {
    {{1, 4}, 2, {{{1, 4}, lpOuter, {3, 8}}, {{1, 4}, lpInner, {3, 8}}}},
    {{1, 6}, 2, {{{1, 6}, lpOuter, {5, 12}}, {{2, 3}, lpInner, {1, 6}}}},
    {{1, 6}, 2, {{{2, 3}, lpOuter, {1, 6}}, {{1, 6}, lpInner, {5, 12}}}},
    {{1, 7}, 3, {{{3, 7}, lpBase, {0, 1}}, {{1, 7}, lpInner, {5, 14}}, {{1, 7}, lpOuter, {5, 14}}}},
};
// The ellipse draws the same lines; its triple border puts the outer line before the inner one.
const TCompoundBorders EllipseBorders = {
    PolygonBorders[0],
    PolygonBorders[1],
    PolygonBorders[2],
    {{1, 7}, 3, {{{3, 7}, lpBase, {0, 1}}, {{1, 7}, lpOuter, {5, 14}}, {{1, 7}, lpInner, {5, 14}}}},
};

// The compound border of Style for a pen of PenWidth, or nullptr: a simple style, or a pen too
// thin to split, draws one line of the full width.
const TCompoundBorder* CompoundBorderFor(const TCompoundBorders& Table, TfrxFrameStyle Style, int PenWidth) {
  if (Style < ffsDouble || Style > ffsTriple) return nullptr;
  const TCompoundBorder& b = Table[Style - ffsDouble];
  return Round(b.Thinnest.Of(PenWidth)) > 0 ? &b : nullptr;
}

// An outline point and the way it moves outward: H x AOffsetH across, V x AOffsetW down.
struct TOffsetPoint {
  double X, Y;
  int H, V;
};

const TOffsetPoint SquareOffsets[] = {
    {0, 0, -1, -1}, {100, 0, 1, -1}, {100, 100, 1, 1}, {0, 100, -1, 1}, {0, 0, -1, -1},
};
const TOffsetPoint RhombOffsets[] = {
    {50, 0, 0, -1}, {100, 50, 1, 0}, {50, 100, 0, 1}, {0, 50, -1, 0}, {50, 0, 0, -1},
};

TSteps OffsetSteps(const TOffsetPoint (&Points)[5], bool AInner, double AOffsetW, double AOffsetH) {
  const double sign = AInner ? -1 : 1;
  TSteps steps;
  for (const TOffsetPoint& p : Points)
    steps.push_back(PD(p.X, p.Y, sign * p.H * AOffsetH, sign * p.V * AOffsetW));
  return steps;
}

// Pens for the lines of a border: the pen the outline painting set up, only its width changing.
void UseStrokePen(TCanvas& Canvas, const TPen& Pen, int Width) {
  TPqPaintFun::MakeCanPenBrush(Canvas, Pen, Pen.Mode, Pen.Style, Width, Pen.Color);
}

} // namespace

// ---- the rectangle ----------------------------------------------------------------------------

TSquare::TSquare(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TSquare::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = Evaluate(Drawer, {P(0, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0)});
}

void TSquare::BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints,
                                 double AOffsetW, double AOffsetH) {
  APoints = Evaluate(Drawer, OffsetSteps(SquareOffsets, AInner, AOffsetW, AOffsetH));
}

void TSquare::OffsetsFor(double Amount, double& AOffsetW, double& AOffsetH) const {
  const double d = std::hypot(double(Width), double(Height));
  AOffsetW = AOffsetH = Amount * d / std::max(Width, Height);
}

std::vector<TBorderStroke> TSquare::BorderStrokes(const TBlockDrawer& Drawer, int PenWidth) {
  if (Width <= 0 || Height <= 0) return {};
  std::vector<TBorderStroke> strokes;
  const TCompoundBorder* border = CompoundBorderFor(PolygonBorders, Frame->GetStyle(), PenWidth);
  if (!border) {
    strokes.push_back({PenWidth, {}, {}});
    BuildOutline(Drawer, strokes.back().Points);
    return strokes;
  }
  for (int i = 0; i < border->Count; ++i) {
    const TCompoundLine& line = border->Lines[i];
    TBorderStroke s;
    s.PenWidth = Round(line.Pen.Of(PenWidth));
    if (line.Place == lpBase) {
      BuildOutline(Drawer, s.Points);
    } else {
      double ow = 0, oh = 0;
      OffsetsFor(line.Offset.Of(PenWidth), ow, oh);
      BuildOffsetOutline(Drawer, line.Place == lpInner, s.Points, ow, oh);
    }
    strokes.push_back(std::move(s));
  }
  return strokes;
}

void TSquare::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                           double) {
  SetOutlinePen(Canvas, Coat);
  const TPen pen = Canvas.Pen;
  for (const TBorderStroke& s : BorderStrokes(Drawer, pen.Width)) {
    UseStrokePen(Canvas, pen, s.PenWidth);
    Canvas.Polygon(s.Points);
  }
}

// ---- the rhombus --------------------------------------------------------------------------------

TRhomb::TRhomb(TPqPage* AOwner) : TSquare(AOwner) {
  MakeDefaultName();
}

void TRhomb::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = Evaluate(Drawer, {P(50, 0), P(100, 50), P(50, 100), P(0, 50), P(50, 0)});
}

void TRhomb::BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints,
                                double AOffsetW, double AOffsetH) {
  APoints = Evaluate(Drawer, OffsetSteps(RhombOffsets, AInner, AOffsetW, AOffsetH));
}

void TRhomb::OffsetsFor(double Amount, double& AOffsetW, double& AOffsetH) const {
  const double d = std::hypot(double(Width), double(Height));
  AOffsetW = Amount * d / Width;
  AOffsetH = Amount * d / Height;
}

// ---- the ellipse --------------------------------------------------------------------------------

TOval::TOval(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

void TOval::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = Evaluate(Drawer, {Arc(0, 0, 100, 100, 0, 360)});
}

void TOval::BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints, double AOffsetW,
                               double AOffsetH) {
  const double sign = AInner ? -1 : 1;
  const double gx = sign * Round(AOffsetW), gy = sign * Round(AOffsetH);
  APoints = Evaluate(Drawer, {ArcD(0, 0, 100, 100, -gx, -gy, gx, gy, 0, 360)});
}

std::vector<TBorderStroke> TOval::BorderEllipses(const TRect& R, int PenWidth) const {
  if (Width <= 0 || Height <= 0) return {};
  const TCompoundBorder* border = CompoundBorderFor(EllipseBorders, Frame->GetStyle(), PenWidth);
  if (!border) return {{PenWidth, {}, R}};
  std::vector<TBorderStroke> ellipses;
  for (int i = 0; i < border->Count; ++i) {
    const TCompoundLine& line = border->Lines[i];
    int grow = Round(line.Offset.Of(PenWidth));
    if (line.Place == lpInner) grow = -grow;
    if (line.Place == lpBase) grow = 0;
    ellipses.push_back({Round(line.Pen.Of(PenWidth)),
                        {},
                        TRect(R.Left - grow, R.Top - grow, R.Right + grow, R.Bottom + grow)});
  }
  return ellipses;
}

void TOval::PaintOutline(TCanvas& Canvas, const TBlockDrawer& /*Drawer*/, const TRect& R, TOutlineCoat Coat,
                         double AAngle) {
  SetOutlinePen(Canvas, Coat);
  const TPen pen = Canvas.Pen;
  for (const TBorderStroke& s : BorderEllipses(R, pen.Width)) {
    UseStrokePen(Canvas, pen, s.PenWidth);
    const TRect box(s.Box.Left, s.Box.Top, s.Box.Right + 1, s.Box.Bottom + 1);
    if (AAngle == 0)
      Canvas.Ellipse(box);
    else
      TBlockDrawer::DrawRotatedEllipse(Canvas, box, Round(AAngle));
  }
}

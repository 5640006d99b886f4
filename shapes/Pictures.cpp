/*
 * Gives a group of picture shapes their outlines, inner lines and fills. Points are written on a
 * 100 by 100 design square and go through the object's drawer, so one list serves any size and
 * angle. BuildOutline supplies the silhouette, while the paint overrides add inner lines and
 * second-colour areas that reuse the same design points, so both have to be changed together.
 * Setters that record a change leave early on an equal value, so no empty change is recorded.
 */
#include "shapes/Pictures.h"
#include "document/Render.h"

#include "base/DiagramUtils.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"
#include "shapes/ExtendedShapes.h"

#include <algorithm>
#include <cmath>

using namespace Outline;

namespace {
constexpr double Pi = 3.14159265358979323846;

} // namespace

// ---- banner -------------------------------------------------------------------------------------

TRibbon::TRibbon(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  // Both colours are assigned as fields, not through SetColor, which would replace BackColor by a
  // shade worked out from Color.
  Color = 0xFF00FF;
  EditRare().SelColor = 0xFF00FF;
  BackColor = 0x800080;
}

// The band spans y 25 to 75 and the tails y 50 to 100, with the corners at x 10 and 90 notching
// their ends. Faces and EdgeLines repeat the corners at (35, 75) and (65, 75), so they must move
// with them.
void TRibbon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints =
      MapTurned(Drawer, {P(20, 25), P(20, 50), P(0, 50), P(10, 75), P(0, 100), P(35, 100), P(35, 75),
                         P(65, 75), P(65, 100), P(100, 100), P(90, 75), P(100, 50), P(80, 50), P(80, 25)});
}

std::vector<TSteps> TRibbon::EdgeLines() const {
  return {{P(20, 50), P(20, 75), P(35, 75)},
          {P(20, 75), P(35, 100)},
          {P(80, 50), P(80, 75), P(65, 75)},
          {P(80, 75), P(65, 100)}};
}

std::vector<TSolidFace> TRibbon::Faces() const {
  return {{{P(20, 75), P(35, 75), P(35, 100)}, BackColor}, {{P(80, 75), P(65, 75), P(65, 100)}, BackColor}};
}

// ---- waving flag --------------------------------------------------------------------------------

TWaveRibbon::TWaveRibbon(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// The boxes overhang the square because just a piece of each ellipse is used: 221 to 319 is 49
// degrees either side of the top, 41 to 139 the same about the bottom. The reversed arcs keep the
// walk in one direction, left to right along the upper edge and right to left along the lower one.
void TWaveRibbon::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {Arc(-8, 0, 58, 30, 221, 319), Arc(42, -20, 108, 10, 41, 139, false),
                               Arc(42, 70, 108, 100, 41, 139), Arc(-8, 90, 58, 120, 221, 319, false)});
}

// ---- street junction ----------------------------------------------------------------------------

TWilfulStreet::TWilfulStreet(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  Color = 0xC0C0C0;
}

std::vector<TFlowBlock::TParamField> TWilfulStreet::ParamFields() {
  return {{&Arm, 1, 50, 3}};
}

void TWilfulStreet::SetArm(Byte Value) {
  // Corners applies the same limit again, since Arm is public and ParamFields hands out its
  // address, so it can change without this setter.
  Arm = std::max<Byte>(Value, 2);
  Redraw();
}

// Returns three unturned points for each block, in order: outer, inner, outer. Callers turn them,
// and BlockEdges relies on the grouping by three.
TPointArray TWilfulStreet::Corners(const TBlockDrawer& Drawer) const {
  // Fewer than two streets make no junction.
  const int n = std::max(int(Arm), 2);
  // Half the angle a block covers. With 3 streets this is 50 degrees, so blocks centred 120
  // degrees apart leave gaps of 20. The first block, centred at -90, has the corners (12, 18),
  // (50, 40) and (88, 18).
  const double d = 150.0 / n;
  TPointArray p;
  for (int i = 0; i < n; ++i) {
    const double a = 360.0 * i / n - 90;
    for (const auto& [angle, radius] : {std::pair{a - d, 50.0}, {a, 10.0}, {a + d, 50.0}}) {
      const double r = angle * Pi / 180;
      p.push_back(Drawer.PP(50 + Round(radius * std::cos(r)), 50 + Round(radius * std::sin(r))));
    }
  }
  return p;
}

void TWilfulStreet::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = Drawer.RotPoly(Corners(Drawer));
}

std::vector<TPointArray> TWilfulStreet::BlockEdges(const TBlockDrawer& Drawer) const {
  const TPointArray p = Drawer.RotPoly(Corners(Drawer));
  std::vector<TPointArray> edges;
  // Adding 2 to i, not subtracting it from the unsigned size, keeps the test right for an empty
  // list.
  for (size_t i = 0; i + 2 < p.size(); i += 3)
    edges.push_back({p[i], p[i + 1], p[i + 2]});
  return edges;
}

// Passes the blocks as separate pieces. The single polygon of BuildOutline also links the end of
// one block to the start of the next, across the street.
void TWilfulStreet::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                                 double) {
  FillThenStroke(Canvas, Drawer, Coat, BlockEdges(Drawer), fpBrushColour);
}

// ---- regular polygon ----------------------------------------------------------------------------

TMultiAngle::TMultiAngle(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
}

std::vector<TFlowBlock::TParamField> TMultiAngle::ParamFields() {
  return {{&Arm, 1, 50, 6}};
}

void TMultiAngle::SetArm(Byte Value) {
  if (Value == Arm) return;
  RecordChange(TChange::Whole, [this, Value] { Arm = Value; });
  Redraw();
}

void TMultiAngle::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // Fewer than three corners are drawn as a triangle; the stored count stays.
  const int n = std::max(int(Arm), 3);
  TSteps pts;
  for (int i = 0; i < n; ++i) {
    // The -90 puts the first corner at the top, and the rest follow clockwise. With 6 corners the
    // first two are (50, 0) and (93, 25).
    const double a = (360.0 * i / n - 90) * Pi / 180;
    pts.push_back(P(50 + Round(50 * std::cos(a)), 50 + Round(50 * std::sin(a))));
  }
  APoints = MapTurned(Drawer, pts);
}

// ---- book ---------------------------------------------------------------------------------------

TBook::TBook(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
}

// The two closing arcs dip into the spine: walked backwards, the first falls from (56, 30) to (50,
// 33.5) and the second rises from there to (44, 30).
void TBook::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {P(20, 30), P(15, 34), P(13, 34), P(0, 79), P(43, 78), P(44, 81), P(56, 81),
                               P(57, 78), P(100, 79), P(87, 34), P(85, 34), P(80, 30),
                               Arc(50, 30, 62, 37, 180, 270, false), Arc(38, 30, 50, 37, 270, 360, false)});
}

// Fills just the rim of the cover: the path goes out along the cover's edge and comes back along
// the bottom of the pages, from (96, 75) to (4, 75).
void TBook::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (Transparent) return;
  Canvas.Brush.Color = BackColor;
  Canvas.Polygon(
      MapTurned(Drawer, {P(4, 75), P(15, 34), P(13, 34), P(0, 79), P(43, 78), P(44, 81), P(56, 81), P(57, 78),
                         P(100, 79), P(87, 34), P(85, 34), P(96, 75), Arc(52, 75, 76, 85, 220, 270, false),
                         P(50, 75), Arc(24, 75, 48, 85, 270, 320, false)}));
}

void TBook::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                         double AAngle) {
  TFlowBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  // The shadow needs the silhouette alone, so the page lines and the spine are left out.
  if (Coat == ocShadow) return;
  for (const TSteps& line :
       {TSteps{P(15, 34), P(4, 75), Arc(24, 75, 48, 85, 270, 320), P(50, 75),
               Arc(30, 70, 50, 80, 270, 360, false), P(12, 70), P(20, 30)},
        TSteps{P(85, 34), P(96, 75), Arc(52, 75, 76, 85, 220, 270, false), P(50, 75),
               Arc(50, 70, 70, 80, 180, 270), P(88, 70), P(80, 30)},
        TSteps{P(4, 75), P(12, 70)}, TSteps{P(88, 70), P(96, 75)}, TSteps{P(50, 33), P(50, 75)}})
    Canvas.Polyline(MapTurned(Drawer, line));
}

void TBook::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

void TBook::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(BackColor);
}

// Must read what WriteExtras wrote, in the same order. The field is set directly, so loading
// records no change.
void TBook::ReadExtras(TPqReaderStream& Reader) {
  BackColor = Reader.ReadInteger();
}

// ---- house --------------------------------------------------------------------------------------

namespace {
// Shared by PaintOutline and PaintBody, so that the stroked frames and the filled panes coincide.
const TSteps Panes[] = {{P(13, 62), P(13, 74), P(18, 74), P(18, 62)},
                        {P(19, 62), P(24, 62), P(24, 74), P(19, 74)},
                        {P(54, 65), P(65, 65), P(64, 85), P(53, 85)}};
} // namespace

THouse::THouse(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  Color = 0xC9CECD;
}

// One polygon also carries the inner edges by walking them there and back, as with (93, 57), (90,
// 87), (93, 57) or an arc followed by its reverse. Such a detour encloses no area, so it adds a
// line without changing the fill.
void THouse::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  TSteps s = {Arc(-73, -90, 34, 55, 22, 70), P(2, 50), P(35, 47), Arc(-42, -116, 62, 58, 20, 62, false),
              Arc(-42, -116, 62, 58, 20, 62)};
  for (const auto& [x, y] :
       {std::pair{35, 47}, {6, 50},  {8, 87},  {32, 87}, {34, 49}, {32, 87}, {53, 87}, {54, 55},
        {56, 57},          {97, 57}, {93, 57}, {90, 87}, {93, 57}, {97, 57}, {78, 49}, {48, 48},
        {54, 55},          {53, 87}, {77, 87}, {82, 57}, {97, 57}, {83, 51}, {84, 44}})
    s.push_back(P(x, y));
  for (const TStep& st : {Arc(57, -105, 169, 57, 125, 162), Arc(57, -105, 169, 57, 125, 162, false),
                          P(84, 44), P(91, 47), Arc(58, -108, 170, 54, 112, 155), P(60, 0), P(30, 9)})
    s.push_back(st);
  APoints = MapTurned(Drawer, s);
}

void THouse::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat, double) {
  TPointArray pts;
  BuildOutline(Drawer, pts);
  Canvas.Polygon(pts);
  for (const TSteps& pane : Panes)
    Canvas.Polygon(MapTurned(Drawer, pane));
}

void THouse::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  // The base paints first; the coloured parts below then cover portions of it. A transparent house
  // stops after the base.
  TFlowBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  if (Transparent) return;
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = BackColor;
  // The roof repeats arcs and corners of BuildOutline; a change to one without the other parts the
  // fill from its lines.
  Canvas.Polygon(
      MapTurned(Drawer, {Arc(-73, -90, 34, 55, 22, 70), P(2, 50), P(35, 47),
                         Arc(-42, -116, 62, 58, 20, 62, false), Arc(57, -105, 169, 57, 125, 162, false),
                         P(84, 44), P(91, 47), Arc(58, -108, 170, 54, 112, 155), P(60, 0), P(30, 9)}));
  Canvas.Polygon(MapTurned(Drawer, {P(56, 57), P(97, 57), P(78, 49), P(48, 48)}));
  Canvas.Brush.Color = 0x008000;
  for (const TSteps& tuft :
       {TSteps{P(7, 90), P(6, 82), P(11, 85), P(15, 82), P(17, 88), P(19, 84), P(22, 90)},
        TSteps{P(30, 90), P(29, 84), P(31, 88), P(32, 82), P(34, 87), P(38, 82), P(35, 90)},
        TSteps{P(71, 90), P(69, 83), P(74, 88), P(75, 82), P(76, 86), P(83, 82), P(80, 90)}})
    Canvas.Polygon(MapTurned(Drawer, tuft));
  Canvas.Brush.Color = 0xF0FBFF;
  for (const TSteps& pane : Panes)
    Canvas.Polygon(MapTurned(Drawer, pane));
}

void THouse::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

void THouse::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(BackColor);
}

void THouse::ReadExtras(TPqReaderStream& Reader) {
  BackColor = Reader.ReadInteger();
}

// ---- petal flower -------------------------------------------------------------------------------

int PetalRiseFor(int Arm) {
  switch (Arm) {
  case 50:
    return 94;
  case 3:
    return 68;
  case 4:
    return 70;
  case 5:
    return 72;
  case 6:
    return 73;
  case 7:
    return 74;
  case 8:
    return 76;
  case 9:
    return 77;
  case 10:
    return 80;
  default:
    break;
  }
  // Counts of 0 to 2 are not in the switch and land here with 11 to 14, giving 83. Counts of 39 to
  // 49 pass every test and give -1.
  if (Arm < 15) return 83;
  if (Arm <= 18) return 87;
  if (Arm <= 23) return 90;
  if (Arm <= 28) return 91;
  if (Arm <= 38) return 93;
  return -1;
}

TPetal::TPetal(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  Color = 0x00FFFF;
}

std::vector<TFlowBlock::TParamField> TPetal::ParamFields() {
  return {{&Arm, 1, 50, 5}, {&Rise, 3, 100, 70}};
}

void TPetal::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The ring is built on the drawer handed to the callback, so it must use D and not Drawer.
  // Turning comes last, after the squeeze.
  const int n = Count(), ring = Rise;
  APoints = Drawer.RotPoly(
      OnSquareThenSqueezed(Drawer, [n, ring](const TBlockDrawer& D) { return PetalRing(D, n, ring); }));
}

TPointArray TPetal::BasePairs(const TBlockDrawer& Drawer) const {
  return PetalBasePairs(Drawer, Count(), Rise);
}

TPointArray TPetal::BuildEdgeLine(const TBlockDrawer& Drawer) const {
  return Upturn ? TPointArray() : BasePairs(Drawer);
}

void TPetal::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                          double AAngle) {
  TFlowBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  if (Coat == ocShadow) return;
  const TPointArray line = BuildEdgeLine(Drawer);
  if (!line.empty()) Canvas.Polyline(line);
}

// Uses BasePairs and not BuildEdgeLine, which is empty when upturned, so the centre is filled
// either way up.
void TPetal::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (Transparent) return;
  Canvas.Brush.Color = BackColor;
  Canvas.Polygon(BasePairs(Drawer));
}

void TPetal::SetArm(Byte Value) {
  if (Value == Arm) return;
  // Count and radius change inside one recorded change, so they belong to the same step. Going to
  // 8 petals sets Rise to 76, while 40 leaves it alone; the test for -1 has to precede the cast,
  // which would make it 255.
  RecordChange(TChange::Whole, [this, Value] {
    Arm = Value;
    if (const int rise = PetalRiseFor(Value); rise >= 0) Rise = Byte(rise);
  });
  Redraw();
}

void TPetal::SetRise(Byte Value) {
  if (Value == Rise) return;
  RecordChange(TChange::Whole, [this, Value] { Rise = Value; });
  Redraw();
}

void TPetal::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

void TPetal::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(BackColor);
}

void TPetal::ReadExtras(TPqReaderStream& Reader) {
  BackColor = Reader.ReadInteger();
}

/*
 * Draws solids as a silhouette with shaded faces and inner edges. TShadedBlock does the common
 * painting, storing and colour coupling, and the shapes supply BuildOutline, Faces and EdgeLines
 * from their parameters. Areas not covered by a face keep the main colour, so Faces lists just the
 * differing ones, and EdgeLines just the lines the outline lacks. These three must agree on their
 * corners. The square pyramid also keeps two flags telling which base corner its silhouette hides,
 * and these must be up to date before it is painted.
 */
#include "shapes/SolidShapes.h"

#include "base/ValueStream.h"
#include "platform/Canvas.h"
#include "shapes/ColorHSL.h"

#include <algorithm>
#include <cmath>

using namespace Outline;
using ColorHSL::ChangeLightness;

// ---- coupled colours, faces and edges -----------------------------------------------------------

template <class Base> void TShadedBlock<Base>::SetColor(TColor Value) {
  if (Value == this->Color) return;
  // Both colours change in one recorded change. BackColor is assigned as a field because calling
  // SetBackColor would work out Color anew and overwrite the value just chosen.
  this->RecordChange(TChange::Whole, [this, Value] {
    this->Color = Value;
    BackColor = ChangeLightness(Value, ColorHSL::Darker);
  });
  this->Redraw();
}

template <class Base> void TShadedBlock<Base>::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  this->RecordChange(TChange::Whole, [this, Value] {
    // The coupling works both ways: a new BackColor replaces Color by a lighter shade. Code that
    // needs an independent pair, such as ReadExtras, sets the fields directly.
    BackColor = Value;
    this->Color = ChangeLightness(Value, ColorHSL::Lighter);
  });
  this->Redraw();
}

template <class Base>
void TShadedBlock<Base>::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R,
                                      TOutlineCoat Coat, double AAngle) {
  Base::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  // The shadow is the silhouette alone, without inner edges.
  if (Coat == ocShadow) return;
  for (const TSteps& line : EdgeLines())
    Canvas.Polyline(this->MapTurned(Drawer, line));
}

// Faces are painted in list order, so a later one covers an earlier one where they overlap. The
// brush is left in the last face's colour.
template <class Base> void TShadedBlock<Base>::PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) {
  if (this->Transparent) return;
  for (const TSolidFace& face : Faces()) {
    Canvas.Brush.Color = face.Color;
    Canvas.Polygon(this->MapTurned(Drawer, face.Steps));
  }
}

template <class Base> void TShadedBlock<Base>::WriteExtras(TPqWriterStream& Writer) {
  Base::WriteExtras(Writer);
  Writer.WriteInteger(BackColor);
}

// The base reads its part first, matching WriteExtras; swapping the two calls in one method alone
// would misread the stream.
template <class Base> void TShadedBlock<Base>::ReadExtras(TPqReaderStream& Reader) {
  Base::ReadExtras(Reader);
  BackColor = Reader.ReadInteger();
}

// The member bodies are in this source file, so other files can link only against the bases
// instantiated here. A shaded block on a new base needs its own line.
template class TShadedBlock<THeightBlock>;
template class TShadedBlock<TWidthBlock>;
template class TShadedBlock<TWHBlock>;
template class TShadedBlock<TFlowBlock>;

namespace {
TColor Darker(TColor C) {
  return ChangeLightness(C, ColorHSL::Darker);
}
} // namespace

// ---- cylinder -----------------------------------------------------------------------------------

TCylinder::TCylinder(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  InitParams(0, 30, 0, 0);
  UpdateShapeHandles();
}

// With Thickness 30 the cap's ellipse fills y 0 to 30 and the straight sides run from 15 to 85,
// between the side points of the two ellipses.
void TCylinder::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double t = Thickness, h2 = Thickness / 2;
  APoints = MapTurned(Drawer, {Arc(0, 0, 100, t, 180, 360), P(100, h2), P(100, 100 - h2),
                               Arc(0, 100 - t, 100, 100, 0, 180), P(0, 100 - h2), P(0, h2)});
}

// Follows the outline except that it starts along the cap's front rim, walked from 180 back to 0,
// so the cap keeps the main colour.
std::vector<TSolidFace> TCylinder::Faces() const {
  const double t = Thickness, h2 = Thickness / 2;
  return {{{Arc(0, 0, 100, t, 0, 180, false), P(100, h2), P(100, 100 - h2), Arc(0, 100 - t, 100, 100, 0, 180),
            P(0, 100 - h2), P(0, h2)},
           BackColor}};
}

std::vector<TSteps> TCylinder::EdgeLines() const {
  return {{Arc(0, 0, 100, Thickness, 0, 180)}};
}

void TCylinder::PlaceParamHandles() {
  SetHandle(50, Thickness, ParamHandleCursor, phThickness, hsThickness);
}

// ---- cube ---------------------------------------------------------------------------------------

THexahedron::THexahedron(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  InitParams(30, 0, 0, 0);
  UpdateShapeHandles();
}

void THexahedron::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude;
  APoints = MapTurned(Drawer, {P(100, 100 - w), P(100, 0), P(w, 0), P(0, w), P(0, 100), P(100 - w, 100)});
}

// With Titude 30 the front is the square (0, 30) to (70, 100) in BackColor and the right side is
// one shade darker; the top keeps the main colour.
std::vector<TSolidFace> THexahedron::Faces() const {
  const double w = Titude;
  return {{{P(0, w), P(0, 100), P(100 - w, 100), P(100 - w, w)}, BackColor},
          {{P(100 - w, w), P(100, 0), P(100, 100 - w), P(100 - w, 100)}, Darker(BackColor)}};
}

std::vector<TSteps> THexahedron::EdgeLines() const {
  const double w = Titude;
  return {{P(100 - w, w), P(100 - w, 100)}, {P(0, w), P(100 - w, w), P(100, 0)}};
}

void THexahedron::PlaceParamHandles() {
  SetHandle(Titude, 10, ParamHandleCursor, phTitude, hsTitude);
}

// ---- prism --------------------------------------------------------------------------------------

TTrigonalPrism::TTrigonalPrism(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  SetWidth(100);
  SetHeight(100);
  InitParams(30, 30, 0, 0);
  UpdateShapeHandles();
}

// Upturned, the triangular end rises to (w, 0) above a single front face. Otherwise its corner
// points down to (w, t), and two side faces meet on the vertical edge below it.
void TTrigonalPrism::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude, t = Thickness;
  if (Upturn)
    APoints = MapTurned(Drawer, {P(100, t), P(w, 0), P(0, t), P(0, 100), P(100, 100)});
  else
    APoints = MapTurned(Drawer, {P(100, 0), P(0, 0), P(0, 100 - t), P(w, 100), P(100, 100 - t)});
}

std::vector<TSolidFace> TTrigonalPrism::Faces() const {
  const double w = Titude, t = Thickness;
  if (Upturn) return {{{P(100, t), P(0, t), P(0, 100), P(100, 100)}, BackColor}};
  return {{{P(0, 0), P(w, t), P(w, 100), P(0, 100 - t)}, BackColor},
          {{P(w, t), P(100, 0), P(100, 100 - t), P(w, 100)}, Darker(BackColor)}};
}

std::vector<TSteps> TTrigonalPrism::EdgeLines() const {
  const double w = Titude, t = Thickness;
  if (Upturn) return {{P(0, t), P(100, t)}};
  return {{P(w, t), P(w, 100)}, {P(0, 0), P(w, t), P(100, 0)}};
}

void TTrigonalPrism::PlaceParamHandles() {
  SetHandle(Titude, Thickness, ParamHandleCursor, phThickness, hsThickness);
  // Set 8 units lower so that the two handles do not lie on each other.
  SetHandle(Titude, Thickness + 8, ParamHandleCursor, phTitude, hsTitude);
}

// ---- cone ---------------------------------------------------------------------------------------

TCircularCone::TCircularCone(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  InitParams(0, 20, 0, 0);
  UpdateShapeHandles();
}

void TCircularCone::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  // The sides end level with the middle of the base ellipse: for t 20, r is 10 and they stop at y
  // 90.
  const double t = Thickness, r = Round(t / 2);
  APoints = MapTurned(Drawer, {P(0, 100 - r), P(50, 0), P(100, 100 - r), Arc(0, 100 - t, 100, 100, 0, 180)});
}

// Upturned, the base is out of sight, so neither a face nor an edge is given. Otherwise the whole
// ellipse is filled, and EdgeLines adds its upper half, as the lower one is already in the
// outline.
std::vector<TSolidFace> TCircularCone::Faces() const {
  if (Upturn) return {};
  return {{{Arc(0, 100 - Thickness, 100, 100, 0, 360)}, BackColor}};
}

std::vector<TSteps> TCircularCone::EdgeLines() const {
  if (Upturn) return {};
  return {{Arc(0, 100 - Thickness, 100, 100, 180, 360)}};
}

void TCircularCone::PlaceParamHandles() {
  SetHandle(50, 100 - Thickness, ParamHandleCursor, phThickness, hsThickness);
}

// Measured up from the base.
void TCircularCone::DragReferences(int AData, int& AOrigin, int& AAxisEnd) const {
  AOrigin = AData == phThickness ? 7 : 1;
  AAxisEnd = AData == phThickness ? 5 : 7;
}

// ---- three-sided pyramid ------------------------------------------------------------------------

TTrigonalPyramid::TTrigonalPyramid(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  InitParams(35, 35, 0, 0);
  UpdateShapeHandles();
}

// With both parameters at 35, the upturned form has a flat lower edge and an inner corner at (35,
// 65), where its three faces meet. The other form has its near corner at (35, 100) and side
// corners at y 65.
void TTrigonalPyramid::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double w = Titude, t = Thickness;
  if (Upturn)
    APoints = MapTurned(Drawer, {P(w, 0), P(0, 100), P(100, 100)});
  else
    APoints = MapTurned(Drawer, {P(w, 0), P(0, 100 - t), P(w, 100), P(100, 100 - t)});
}

std::vector<TSolidFace> TTrigonalPyramid::Faces() const {
  const double w = Titude, t = Thickness;
  if (Upturn)
    return {{{P(w, 0), P(w, 100 - t), P(100, 100)}, BackColor},
            {{P(0, 100), P(w, 100 - t), P(100, 100)}, Darker(BackColor)}};
  return {{{P(w, 0), P(w, 100), P(100, 100 - t)}, BackColor}};
}

std::vector<TSteps> TTrigonalPyramid::EdgeLines() const {
  const double w = Titude, t = Thickness;
  if (Upturn) return {{P(w, 0), P(w, 100 - t)}, {P(0, 100), P(w, 100 - t), P(100, 100)}};
  return {{P(w, 0), P(w, 100)}};
}

void TTrigonalPyramid::PlaceParamHandles() {
  SetHandle(Titude, 100 - Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 108 - Thickness, ParamHandleCursor, phTitude, hsTitude);
}

void TTrigonalPyramid::DragReferences(int AData, int& AOrigin, int& AAxisEnd) const {
  AOrigin = AData == phThickness ? 7 : 1;
  AAxisEnd = AData == phThickness ? 5 : 7;
}

// ---- four-sided pyramid -------------------------------------------------------------------------

namespace {
// The top point and the four base corners, listed in order round the base, so that neighbours
// share an edge.
struct TPyramidCorners {
  TStep A, BL, FL, FR, BR;
};
TPyramidCorners CornersOf(double W, double T, bool Upturn) {
  // The cast comes before the halving, so the top point sits on a whole design unit: W 10 gives 45
  // and W 11 gives 44.
  const TStep a = P(int(100 - W) / 2, 0);
  if (Upturn) return {a, P(0, 100 - T), P(W, 100), P(100, 100), P(100 - W, 100 - T)};
  return {a, P(W, 100 - T), P(0, 100), P(100 - W, 100), P(100, 100 - T)};
}
} // namespace

TSquarePyramid::TSquarePyramid(TPqPage* AOwner) : TShadedBlock(AOwner) {
  MakeDefaultName();
  InitParams(10, 50, 0, 0);
  UpdateShapeHandles();
}

// A set flag means that one base corner lies inside the silhouette, so the outline skips it and
// runs straight between the top point and the next corner.
void TSquarePyramid::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const TPyramidCorners c = CornersOf(Titude, Thickness, Upturn);
  if (Upturn)
    APoints = FRightCorrect ? MapTurned(Drawer, {c.A, c.BL, c.FL, c.FR})
                            : MapTurned(Drawer, {c.A, c.BL, c.FL, c.FR, c.BR});
  else
    APoints = FLeftCorrect ? MapTurned(Drawer, {c.A, c.FL, c.FR, c.BR})
                           : MapTurned(Drawer, {c.A, c.BL, c.FL, c.FR, c.BR});
}

std::vector<TSolidFace> TSquarePyramid::Faces() const {
  const TPyramidCorners c = CornersOf(Titude, Thickness, Upturn);
  std::vector<TSolidFace> faces;
  if (Upturn) {
    if (FRightCorrect) faces.push_back({{c.FR, c.BR, c.A}, BackColor});
    faces.push_back({{c.BL, c.BR, c.FR, c.FL}, Darker(BackColor)});
  } else {
    // The left face shows only while its corner sticks out of the silhouette. It takes a lighter
    // shade of Color, the front keeps Color itself and the right face takes BackColor.
    if (!FLeftCorrect) faces.push_back({{c.A, c.FL, c.BL}, ChangeLightness(Color, ColorHSL::Lighter)});
    faces.push_back({{c.A, c.FR, c.BR}, BackColor});
  }
  return faces;
}

std::vector<TSteps> TSquarePyramid::EdgeLines() const {
  const TPyramidCorners c = CornersOf(Titude, Thickness, Upturn);
  std::vector<TSteps> lines;
  if (Upturn) {
    lines.push_back({c.BL, c.BR});
    // These edges are inner lines only when the corner is hidden; otherwise the outline already
    // draws them.
    if (FRightCorrect) lines.push_back({c.A, c.BR, c.FR});
  } else {
    lines.push_back({c.A, c.FR});
    if (!FLeftCorrect) lines.push_back({c.A, c.FL});
  }
  return lines;
}

// Works on the points mapped to the current bounds, so the answer matches the pixels drawn,
// rounding included. Just the flag for the current orientation is updated, which is enough because
// the drawing methods read that one alone.
void TSquarePyramid::UpdateCorrections() {
  TBlockDrawer d;
  d.SetOriginalRect(DesignRect());
  d.SetCurRect(GetBoundsRect());
  const TPyramidCorners c = CornersOf(Titude, Thickness, Upturn);
  const auto at = [&d](const TStep& s) { return d.PP(s.X1, s.Y1); };
  const TPoint a = at(c.A);
  if (!Upturn) {
    const TPoint bl = at(c.BL), fl = at(c.FL);
    // True when bl lies on or to the right of the line from a to fl. On an unscaled square with W
    // 10 and T 50, 50 * 45 = 2250 is less than 35 * 100 = 3500, so the corner sticks out.
    // Cross-multiplying avoids a division, and 64 bits leave room for the products.
    FLeftCorrect = int64_t(bl.Y - a.Y) * (a.X - fl.X) >= int64_t(a.X - bl.X) * (fl.Y - a.Y);
    return;
  }
  const TPoint br = at(c.BR), fr = at(c.FR);
  const auto slope = [](const TPoint& P1, const TPoint& Q) {
    // Without a positive run the height stands in for the slope, which avoids dividing by zero.
    return Q.X - P1.X > 0 ? double(Q.Y - P1.Y) / (Q.X - P1.X) : double(Q.Y - P1.Y);
  };
  const double k = 57.295779513082320877;
  // This asks whether the edge flattens at br, which puts that corner inside. For W 10 and T 50
  // the slopes are about 48 and 79 degrees, the sum is about 211 and the corner stays in the
  // outline.
  FRightCorrect = 180 - std::atan(slope(a, br)) * k + std::atan(slope(br, fr)) * k < 180;
}

void TSquarePyramid::SetUpturn(bool Value) {
  TShadedBlock::SetUpturn(Value);
  // Comes after the base call, since the test depends on the new orientation.
  UpdateCorrections();
}

void TSquarePyramid::LoadFromStream(TPqReaderStream& Reader, int Number) {
  TShadedBlock::LoadFromStream(Reader, Number);
  // The flags are worked out again from the loaded parameters and bounds, so this must follow the
  // base's reading.
  UpdateCorrections();
}

void TSquarePyramid::PlaceParamHandles() {
  SetHandle(Titude, 100 - Thickness, ParamHandleCursor, phThickness, hsThickness);
  SetHandle(Titude, 108 - Thickness, ParamHandleCursor, phTitude, hsTitude);
}

void TSquarePyramid::DragReferences(int AData, int& AOrigin, int& AAxisEnd) const {
  AOrigin = AData == phThickness ? 7 : 1;
  AAxisEnd = AData == phThickness ? 5 : 7;
}

// ---- arrows -------------------------------------------------------------------------------------

TArrow::TArrow(TPqPage* AOwner) : TPBlock(AOwner) {
  MakeDefaultName();
  InitParams(0, 0, 60, 35);
  UpdateShapeHandles();
}

// With X 60 and Y 35 the shaft lies between y 35 and 65 and the head runs from x 60 to the tip at
// (100, 50).
void TArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  const double x = X, y = Y;
  APoints =
      MapTurned(Drawer, {P(0, y), P(x, y), P(x, 0), P(100, 50), P(x, 100), P(x, 100 - y), P(0, 100 - y)});
}

void TArrow::PlaceParamHandles() {
  SetHandle(X, Y, ParamHandleCursor, phPoint, hsxy);
}

void TArrow::ClampDrag(int, int& A, int& B) const {
  A = std::min(A, 100);
  // At 50 the two edges of the shaft meet; a larger value would make them cross.
  B = std::min(B, 50);
}

TRoundArrow::TRoundArrow(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

// Rounded ends joined by straight runs, clockwise from the tail. The tip's arc goes from 315 to
// 405, which is 45 plus a full turn, so that the end stays above the start and the walk passes
// through the rightmost point.
void TRoundArrow::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints =
      MapTurned(Drawer, {Arc(0, 40, 20, 60, 90, 270), P(10, 40), P(64, 40), Arc(42, 3, 62, 23, 135, 315),
                         Arc(82, 40, 98, 60, 315, 405), Arc(42, 77, 62, 97, 45, 225), P(64, 60), P(10, 60)});
}

/*
 * Gives a diagram line its route, its painting, its part in drags and its stored record. The line
 * runs through its stretch handles, and its two link points, source first and target second, may
 * hang on anchors of other objects. Moves, drags and re-routes fill a TLineRouteInfo and hand it
 * to MakeHandles; drags work on FTempHandles, and Handles take the result when the drag ends. Hit
 * testing, bounds and text cells read FPoints, which ComputePoints has to refresh from Handles
 * first. SaveToStream and LoadFromStream must keep the same field order, and undo reads the line
 * back through the loader.
 */
#include "document/frames/Line.h"

#include "base/BlockDrawer.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/JobLink.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/Render.h"
#include "document/Store.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
#pragma pack(push, 1)
// Start of a line's stored record: two 4-byte numbers and a 2-byte one. Packing drops the padding
// at the end, which would make it 12 bytes instead of 10.
struct TLineSerialBlock {
  int32_t SerialSNum;
  int32_t SerialENum;
  uint16_t SerialStartLabel;
};
#pragma pack(pop)
// The block is written and read whole, so another size would shift the fields that follow it in
// records already stored.
static_assert(sizeof(TLineSerialBlock) == 10);

// Text cells narrower than this are widened about their centre, so short segments still carry
// readable text.
constexpr int MinTextCellWidth = 200;

// Bounds of one segment, at least about MinTextCellWidth wide. A width of 50 gives a = 75 and so
// 200; a width of 51 gives a = 74 and so 199, since the half is rounded down. The height is left
// alone, and TextCellDrawRect makes up for a low one when drawing.
TRect WidenedCellRect(const TPointX& A, const TPointX& B) {
  TRect r = RectFromPoints(PointXToPoint(A), PointXToPoint(B));
  if (r.Width() < MinTextCellWidth) {
    // Widened in 64 bits: a segment at the edge of the coordinate range must not wrap around.
    const qint64 a = (MinTextCellWidth - r.Width()) / 2;
    r.Left = AddClamped(r.Left, -a);
    r.Right = AddClamped(r.Right, a);
  }
  return r;
}

// The cast needs both enums to agree in their numbers up to ffsClear. Later styles get a solid
// pen; DrawLine makes the double and triple ones out of several solid strokes.
TPenStyle PenStyleOf(TfrxFrameStyle Style) {
  return Style <= ffsClear ? static_cast<TPenStyle>(Style) : psSolid;
}
} // namespace

TCustomDiagramLine::TCustomDiagramLine(TObjectPage* AOwner) : TPqControl(AOwner), FOwner(AOwner) {
  const TDocumentServices* document = AOwner ? AOwner->GetDocument() : nullptr;
  const TMainFormLink& main = FormLinkOf(document);
  // Without a shown document the object keeps the default font it shares, at no copy.
  if (const TDocumentServices* shown = document ? document->ShownDocument() : nullptr) {
    TFont font = *Font;
    GetShownCanvasFont(shown, font);
    Font = font;
  }
  FLine = std::make_unique<TfrxFrame>(this);
  FLine->SetColor(main.LineColor());
  FLine->SetStyle(ffsSolid);
  FLine->SetWidth(1);
  FLine->SetMilli(0);
  FSourceArrow = std::make_unique<TLineArrow>(this);
  FTargetArrow = std::make_unique<TLineArrow>(this);
  // Scratch copy for drags, made without an owner. It is assigned from Handles before a new route
  // is made in it.
  FTempHandles = std::make_unique<TStretchHandles>(nullptr);
  FOldHandles = std::make_unique<TStretchHandles>(this);
  FTextCellsMode = tmSegments;
  EnsureLinkPoints();
}

TCustomDiagramLine::~TCustomDiagramLine() {
  // Makes HandlesMoved return at once, so no text cells are placed and no anchored lines are told
  // while the line is being taken apart.
  FDestroying = true;
  // Leaving the page tells the lines hanging on this one and takes it out of the line list.
  SetDiagram(nullptr);
  // The parts go only after the line has left its page, so they still stand while others are told
  // of the removal.
  FLine.reset();
  FSourceArrow.reset();
  FTargetArrow.reset();
  FTempHandles.reset();
  FOldHandles.reset();
}

void TCustomDiagramLine::MakeFirstHandles() {
  Name = UniqueName();
  TLineRouteInfo route;
  route.P1 = TPoint(0, 0);
  route.P2 = TPoint(100, 50);
  // Reason tells MakeHandles who asks: 0 here and in RemakeHandles, 1 for an insert, 2 for a move,
  // 3 for a dragged handle and 4 for RecomputeRoute.
  route.Reason = 0;
  MakeHandles(*Handles, route);
}

// The base is the class name without its first letter. While a stored record is read the base is
// returned without a number; a line without a page gets the number 1, as there are no other names
// to compare with.
QString TCustomDiagramLine::UniqueName() const {
  const QString base = ClassName().mid(1);
  // An object made to read a stored record takes the record's name.
  if (TOnlyNameReadScope::Active()) return base;
  return FOwner ? FOwner->NewDefaultName(base) : base + QStringLiteral("1");
}

bool TCustomDiagramLine::IsLoading() const {
  if (IsLoadSave) return true;
  TDocumentServices* report = GetDocument();
  return report && report->IsLoading();
}

TLinkPoint* TCustomDiagramLine::SourceLinkPoint() const {
  return LinkPoints->Count() > 0 ? LinkPoints->Items(0) : nullptr;
}

// Null while there are fewer than two points, so that a single point is not taken for both ends.
TLinkPoint* TCustomDiagramLine::TargetLinkPoint() const {
  return LinkPoints->Count() > 1 ? LinkPoints->Items(LinkPoints->Count() - 1) : nullptr;
}

// Leaves exactly two link points, as the code below asks for items 0 and 1 without a test. Surplus
// ones go from the end: of four, items 2 and 3 are deleted and item 1 is the target.
void TCustomDiagramLine::EnsureLinkPoints() {
  while (LinkPoints->Count() < 2)
    LinkPoints->Add();
  while (LinkPoints->Count() > 2)
    LinkPoints->Delete(LinkPoints->Count() - 1);
}

// Makes sure of a first and a last handle, and leaves a route with two or more as it is. The
// second default handle stands at 100,50 itself, not at that distance from the first.
void TCustomDiagramLine::EnsureHandles() {
  if (Handles->Count() == 0) Handles->Add(0, 0, crSizeNWSE, 0, hsSize);
  if (Handles->Count() == 1) Handles->Add(100, 50, crSizeNWSE, 0, hsSize);
}

// Only the end handles have a link point. A handle inside the route gives null, on which
// DragHandle relies to leave both anchors alone.
TLinkPoint* TCustomDiagramLine::LinkPointOfHandle(TStretchHandle* Handle) {
  EnsureLinkPoints();
  EnsureHandles();
  if (!Handle) return nullptr;
  if (Handle == Handles->Items(0)) return LinkPoints->Items(0);
  if (Handle == Handles->Items(Handles->Count() - 1)) return LinkPoints->Items(1);
  return nullptr;
}

TStretchHandle* TCustomDiagramLine::HandleOfLinkPoint(TLinkPoint* Point) {
  EnsureLinkPoints();
  EnsureHandles();
  if (!Point) return nullptr;
  if (Point == LinkPoints->Items(0)) return Handles->Items(0);
  // The target is link point 1 but the last handle, whose index grows with the bends of the route.
  if (Point == LinkPoints->Items(1)) return Handles->Items(Handles->Count() - 1);
  return nullptr;
}

// ---------------------------------------------------------------- notifications

void TCustomDiagramLine::DiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) {
  if (OldDiagram) {
    // Lines hanging on this one are told before it leaves the old document's link list, and both
    // happen before the new document takes it in.
    NotifyAnchoreds(acRemoval);
    if (TDocumentServices* report = OldDiagram->GetDocument()) report->RemoveLink(this);
  }
  if (NewDiagram)
    if (TDocumentServices* report = NewDiagram->GetDocument()) report->AddLink(this);
}

TPoint TCustomDiagramLine::LinkPointSurfacePoint(const TLinkPoint* Point) const {
  // Asks Made() first and adds no handles: this method is const and answers NullPoint for a line
  // that has none yet.
  if (Handles.Made() && Handles->Count() > 0) {
    if (Point->GetIndex() == 0) return Handles->Items(0)->DiagramPoint();
    if (Point->GetIndex() == 1) return Handles->Items(Handles->Count() - 1)->DiagramPoint();
  }
  return NullPoint;
}

void TCustomDiagramLine::LinkPointMoved(TLinkPoint* Point) {
  // A free end needs no new route, since its place is that of its handle.
  if (Point->GetAnchorLink()) RecomputeRoute();
}

void TCustomDiagramLine::LinkPointAnchorMoved(TLinkPoint* /*Point*/, TAnchorChange /*Change*/) {
  RecomputeRoute();
}

void TCustomDiagramLine::HandlesMoved() {
  if (FDestroying) return;
  // The line's own text cells are placed before the lines anchored to it are told of the new
  // position.
  PlaceTextCells();
  NotifyAnchoreds(acPosition);
}

void TCustomDiagramLine::RecomputeRoute() {
  // While loading, the handles stay as they were read; Loaded asks for the route again afterwards.
  if (IsLoading()) return;
  EnsureLinkPoints();
  EnsureHandles();
  TLineRouteInfo route;
  route.Anchor1 = LinkPoints->Items(0)->GetAnchorLink();
  route.Anchor2 = LinkPoints->Items(1)->GetAnchorLink();
  // An anchored end takes its anchor's present place and a free end stays at its handle, so when
  // an object moves the line follows with the attached end alone.
  route.P1 = route.Anchor1 ? route.Anchor1->DiagramPoint() : Handles->Items(0)->DiagramPoint();
  route.P2 =
      route.Anchor2 ? route.Anchor2->DiagramPoint() : Handles->Items(Handles->Count() - 1)->DiagramPoint();
  route.Reason = 4;
  MakeHandles(*Handles, route);
  NotifyAnchoreds(acPosition);
}

// In contrast to RecomputeRoute, both ends start from their handles even when anchored. It also
// runs while loading, and does not itself notify the lines anchored here.
void TCustomDiagramLine::RemakeHandles() {
  EnsureLinkPoints();
  EnsureHandles();
  TLineRouteInfo route;
  route.P1 = Handles->Items(0)->DiagramPoint();
  route.P2 = Handles->Items(Handles->Count() - 1)->DiagramPoint();
  route.Anchor1 = LinkPoints->Items(0)->GetAnchorLink();
  route.Anchor2 = LinkPoints->Items(1)->GetAnchorLink();
  route.Reason = 0;
  MakeHandles(*Handles, route);
}

void TCustomDiagramLine::Loaded() {
  TPqControl::Loaded();
  RecomputeRoute();
}

// ---------------------------------------------------------------- text cells

void TCustomDiagramLine::PlaceTextCells() {
  // Cells placed by hand keep their number and bounds, whatever the route does.
  if (FTextCellsMode == tmManual) return;
  ComputePoints(*Handles);
  const int n = static_cast<int>(FPoints.size());
  auto addCell = [this] {
    TTextCell* cell = TextCells->Add();
    cell->SetAlignVert(tlCenter);
    cell->SetWordWrap(true);
    cell->SetAngle(0);
    cell->SetRotateFont(true);
    return cell;
  };
  auto place = [](TTextCell* Cell, const TRect& R) { Cell->SetBounds(R.Left, R.Top, R.Width(), R.Height()); };
  TextCells->BeginUpdate();
  try {
    if (FTextCellsMode == tmSegments) {
      while (TextCells->Count() < n - 1)
        addCell();
      // Surplus cells go from the end, so the first segments keep their texts. Without points n -
      // 1 is -1, and the second test stops the loop at an empty list.
      while (TextCells->Count() > n - 1 && TextCells->Count() >= 1)
        TextCells->Delete(TextCells->Count() - 1);
      for (int i = 1; i < n; ++i)
        place(TextCells->Items(i - 1), WidenedCellRect(FPoints[i - 1], FPoints[i]));
    } else {
      if (TextCells->Count() == 0) addCell();
      if (n >= 2) {
        // Picks the middle of the route. With 4 points h is 2 and the cell spans points 1 and 2,
        // the middle segment; with 5 it spans points 1 and 3, on both sides of the middle point 2.
        const int h = n / 2;
        place(TextCells->Items(0), WidenedCellRect(FPoints[h - 1], FPoints[h + n % 2]));
      }
    }
  } catch (...) {
    // BeginUpdate needs its EndUpdate on this path too, or the cells would stay in the update
    // state after a failure.
    TextCells->EndUpdate();
    throw;
  }
  TextCells->EndUpdate();
}

// ---------------------------------------------------------------- geometry

TRect TCustomDiagramLine::ControlRect() {
  ComputePoints(*Handles);
  // Starts turned inside out, so the first point sets all four sides. Points 10,40 and 90,20 give
  // 10,20 to 90,40; without points the inverted rectangle is returned.
  TRect r(2147483647, 2147483647, -2147483647, -2147483647);
  for (const TPointX& px : FPoints) {
    const TPoint p = PointXToPoint(px);
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

bool TCustomDiagramLine::PointInControl(const TPoint& P) {
  ComputePoints(*Handles);
  // The distance counts in the route's own units, before any zoom. A segment of no length has
  // equal X values and goes to the vertical test.
  constexpr int tol = 5;
  for (size_t i = 1; i < FPoints.size(); ++i) {
    const TPoint a = PointXToPoint(FPoints[i - 1]), b = PointXToPoint(FPoints[i]);
    bool hit;
    if (a.X == b.X)
      hit = PtOnVertSegment(P, tol, a.X, a.Y, b.Y);
    else if (a.Y == b.Y)
      hit = PtOnHorzSegment(P, tol, a.Y, a.X, b.X);
    else
      hit = PtOnSegment(P, tol, a.X, a.Y, b.X, b.Y);
    if (hit) return true;
  }
  return false;
}

// Moves the whole route, bends included, but not the anchors: a later RecomputeRoute puts an
// anchored end back on its object.
void TCustomDiagramLine::ShiftHandles(int DX, int DY) {
  for (int i = 0; i < Handles->Count(); ++i) {
    TStretchHandle* h = Handles->Items(i);
    h->SetOrX(h->GetOrX() + DX);
    h->SetOrY(h->GetOrY() + DY);
  }
}

// ---------------------------------------------------------------- drag protocol

void TCustomDiagramLine::BeginObjectDrag() {
  FTempHandles->Assign(Handles.get());
}

void TCustomDiagramLine::BeginHandleDrag() {
  FTempHandles->Assign(Handles.get());
}

void TCustomDiagramLine::HandlesToCanvas(TStretchHandles& AHandles, TObjectPage* Page) {
  TDocumentServices* report = Page ? Page->GetDocument() : nullptr;
  if (!report) return;
  for (int i = 0; i < AHandles.Count(); ++i) {
    TStretchHandle* h = AHandles.Items(i);
    // ClientToCanvas takes whole units, so the handle's place is rounded first. Without a page or
    // document the handles keep their coordinates.
    const TPoint p = report->ClientToCanvas(TPoint(Round(h->GetOrX()), Round(h->GetOrY())));
    h->SetOrPoint(TPointX(p.X, p.Y));
  }
}

void TCustomDiagramLine::MoveDrag(TControlMoveInfo& Info) {
  TLineRouteInfo route;
  if (Info.Action == caDrawCursor || Info.Action == caMoved) {
    EnsureLinkPoints();
    route.Reason = 2;
    // An end stays attached only when the object it hangs on moves along.
    auto keptAnchor = [](TLinkPoint* Anchor) -> TLinkPoint* {
      TPqControl* object = Anchor ? Anchor->GetDControl() : nullptr;
      return object && object->GetSelected() ? Anchor : nullptr;
    };
    route.Anchor1 = keptAnchor(LinkPoints->Items(0)->GetAnchorLink());
    route.Anchor2 = keptAnchor(LinkPoints->Items(1)->GetAnchorLink());
    EnsureHandles();
    route.Delta = Info.Delta;
    // Info.Delta counts from the start of the drag, not from the last step: Handles stay put until
    // caMoved, and the new ends are worked out from them each time.
    route.P1 = AddPoints(Handles->Items(0)->DiagramPoint(), Info.Delta);
    route.P2 = AddPoints(Handles->Items(Handles->Count() - 1)->DiagramPoint(), Info.Delta);
    // The end brought to an anchor snaps to it, in place of the moved point and of the anchor it
    // may have kept.
    if (Info.LinkPoint && Info.AnchorPoint) {
      if (Info.LinkPoint == LinkPoints->Items(0)) {
        route.Anchor1 = Info.AnchorPoint;
        route.P1 = Info.AnchorPoint->DiagramPoint();
      } else if (Info.LinkPoint == LinkPoints->Items(1)) {
        route.Anchor2 = Info.AnchorPoint;
        route.P2 = Info.AnchorPoint->DiagramPoint();
      }
    }
    FTempHandles->Assign(Handles.get());
    MakeHandles(*FTempHandles, route);
  }
  // Erasing paints the outline in FTempHandles once more, so the erase call has to come before the
  // next draw call replaces that route.
  if ((Info.Action == caEraseCursor || Info.Action == caDrawCursor) && Info.Canvas)
    PaintOutline(*Info.Canvas, *FTempHandles);
  if (Info.Action == caMoved) {
    // Handles take the new route before the anchors change, since a re-route reads the place of a
    // free end from them.
    Handles->Assign(FTempHandles.get());
    // An end left behind by the move lets go of its object; otherwise the next re-route of the
    // line would pull it back.
    LinkPoints->Items(0)->SetAnchorLink(route.Anchor1);
    LinkPoints->Items(1)->SetAnchorLink(route.Anchor2);
  }
}

void TCustomDiagramLine::DragHandle(THandleMoveInfo& Info) {
  if (Info.Action == haDrawCursor || Info.Action == haMoved) {
    EnsureLinkPoints();
    TLineRouteInfo route;
    route.Reason = 3;
    // Unlike in MoveDrag, the end that is not dragged keeps its anchor whether or not its object
    // is selected.
    route.Anchor1 = LinkPoints->Items(0)->GetAnchorLink();
    route.Anchor2 = LinkPoints->Items(1)->GetAnchorLink();
    EnsureHandles();
    route.P1 = Handles->Items(0)->DiagramPoint();
    route.P2 = Handles->Items(Handles->Count() - 1)->DiagramPoint();
    // The dragged end snaps to the anchor under it or, with none, moves by Delta and lets go of
    // its old one. For a handle inside the route neither end changes, and MakeHandles gets the
    // handle and Delta to bend the line.
    if (Info.AHandle == Handles->Items(Handles->Count() - 1)) {
      route.Anchor2 = Info.AnchorPoint;
      route.P2 = Info.AnchorPoint ? Info.AnchorPoint->DiagramPoint() : AddPoints(route.P2, Info.Delta);
    } else if (Info.AHandle == Handles->Items(0)) {
      route.Anchor1 = Info.AnchorPoint;
      route.P1 = Info.AnchorPoint ? Info.AnchorPoint->DiagramPoint() : AddPoints(route.P1, Info.Delta);
    }
    FTempHandles->Assign(Handles.get());
    route.Handle = Info.AHandle;
    route.Delta = Info.Delta;
    MakeHandles(*FTempHandles, route);
  }
  if ((Info.Action == haEraseCursor || Info.Action == haDrawCursor) && Info.Canvas)
    PaintOutline(*Info.Canvas, *FTempHandles);
  if (Info.Action == haMoved) {
    // Looked up while Handles still hold the items that AHandle is compared with, before Assign
    // takes over the new route.
    TLinkPoint* point = LinkPointOfHandle(Info.AHandle);
    Handles->Assign(FTempHandles.get());
    if (point) point->SetAnchorLink(Info.AnchorPoint);
  }
}

void TCustomDiagramLine::InsertDrag(TControlInsertInfo& Info) {
  TLineRouteInfo route;
  route.P1 = Info.P1;
  route.P2 = Info.P2;
  route.Anchor1 = Info.AnchorPoint1;
  route.Anchor2 = Info.AnchorPoint2;
  route.Reason = 1;
  if (Info.Action == iaDrawCursor) {
    FTempHandles->Assign(Handles.get());
    MakeHandles(*FTempHandles, route);
    // Only the outline is turned into canvas coordinates; the route made for iaInserted uses P1
    // and P2 as they come.
    HandlesToCanvas(*FTempHandles, Info.Diagram);
  }
  if ((Info.Action == iaEraseCursor || Info.Action == iaDrawCursor) && Info.Canvas)
    PaintOutline(*Info.Canvas, *FTempHandles);
  if (Info.Action == iaInserted) {
    // A click without a drag still gives a visible line: clicked at 30,40 it ends at 130,90.
    if (Info.Clicked) route.P2 = AddPoints(route.P1, TPoint(100, 50));
    MakeHandles(*Handles, route);
    EnsureLinkPoints();
    LinkPoints->Items(0)->SetAnchorLink(Info.AnchorPoint1);
    LinkPoints->Items(1)->SetAnchorLink(Info.AnchorPoint2);
    if (TDocumentServices* report = GetDocument())
      report->InvalidateRect(TPqRectFun::Zoom(TPqRectFun::ZoomRect(DisplayRect(), 5), report->GetViewScale()),
                             false);
  }
}

// ---------------------------------------------------------------- properties and keys

void TCustomDiagramLine::SetName(const QString& Value) {
  // The page's class name is refused without a message, and the line keeps the name it has.
  if (Value == Name || Value == QLatin1String("TPqPage")) return;
  Name = Value;
}

void TCustomDiagramLine::SetBorderWidth(int Code, int Width) {
  FLine->SetWidth(Word(Width));
  // Printing uses this code to choose the width, see ScaledPenWidth: with 0 or 1 the Width set
  // above counts on screen alone.
  FLine->SetMilli(Byte(Code));
}

void TCustomDiagramLine::SetBorderStyle(int Code) {
  // No code is singled out to hide the line, as 5 does for a frame's border; each goes to the
  // style as it is.
  FLine->SetStyle(TfrxFrameStyle(Code));
}

void TCustomDiagramLine::SetBorderColor(TColor Color) {
  FLine->SetColor(Color);
}

void TCustomDiagramLine::SetWordWrap(bool Value) {
  if (WordWrap == Value) return;
  WordWrap = Value;
  if (TDocumentServices* report = GetDocument())
    report->InvalidateRect(TPqRectFun::Zoom(TPqRectFun::ZoomRect(DisplayRect(), 3), report->GetViewScale()),
                           false);
}

void TCustomDiagramLine::KeyPress(QChar& Key) {
  if (Key.unicode() != 13 || !Diagram) return;
  if (GetSelected() && Diagram->SelectedCount() == 1) EditText();
}

// ---------------------------------------------------------------- drawing

int TCustomDiagramLine::ScaledPenWidth(const TRenderContext& Context) const {
  const int scale = Context.Zoom;
  if (Context.Target == rtPrint) {
    // At zoom 100 code 0 prints 2 wide and code 1 prints 4 wide, whatever the line's width. With
    // another code a width of 3 and a ScaleY of 2 give 6.
    switch (FLine->GetMilli()) {
    case 0:
      return Round(scale / 100.0 * 2);
    case 1:
      return Round(scale / 100.0 * 4);
    default:
      return Round(scale / 100.0 * FLine->GetWidth() * Context.Adjust.ScaleY);
    }
  }
  // Kept at 1 or more, so a thin line does not vanish on screen: width 1 at zoom 25 would round to
  // 0.
  return std::max(1, Round(double(scale) * FLine->GetWidth() / 100));
}

TRenderContext TCustomDiagramLine::DesignView() const {
  TDocumentServices* report = FOwner ? FOwner->GetDocument() : nullptr;
  return report ? report->ScreenContext() : TRenderContext();
}

TPointXArray TCustomDiagramLine::CanvasPoints(const TStretchHandles& AHandles,
                                              const TRenderContext& Context) const {
  TPointXArray points = RoutePoints(AHandles);
  // Without a page or document the points come back in the route's own units.
  if (!Diagram || !GetDocument()) return points;
  for (TPointX& p : points) {
    const TPoint c = Context.ToCanvas(p);
    p = TPointX(c.X, c.Y);
  }
  return points;
}

void TCustomDiagramLine::DrawParallelStrokes(TCanvas& Canvas, const TPointX& A, const TPointX& B, double F1,
                                             double F2, double F3, int K) {
  // The strokes are laid out as if the segment were level, from m.X - L to m.X + L, and their ends
  // are then turned about its middle to the real direction.
  const TPointX m((A.X + B.X) / 2, (A.Y + B.Y) / 2);
  const float L = static_cast<float>(PtDistance(A, B) / 2);
  const TPoint mr = PointXToPoint(m);
  const double dx = B.X - mr.X, dy = B.Y - mr.Y;
  // An upright segment is handled apart, as dy / dx would divide by zero. The arctangent covers
  // just half the circle, so a segment that runs to the left gets 180 degrees more.
  double angle = dx == 0 ? 90.0 * (dy > 0 ? 1 : dy < 0 ? -1 : 0) : std::atan(dy / dx) * 180 / M_PI;
  if (dx < 0) angle += 180;
  while (angle > 360)
    angle -= 360;
  // The direction is taken in steps of 5 degrees: 47 / 5 is 9.4, rounded to 9, which gives 45.
  angle = Round(angle / 5) * 5;
  TBlockDrawer drawer;
  drawer.SetRotationType(rtRotationCenter);
  drawer.SetRotationCenter(mr);
  drawer.SetAngle(angle);
  const TPen pen = Canvas.Pen;
  auto stroke = [&](double Y, double Width) {
    TPqPaintFun::MakeCanPenBrush(Canvas, pen, pen.Mode, pen.Style, Round(Width), pen.Color);
    const TPoint p1 = drawer.Rot(m.X - L, Y), p2 = drawer.Rot(m.X + L, Y);
    Canvas.MoveTo(p1.X, p1.Y);
    Canvas.LineTo(p2.X, p2.Y);
  };
  // The outer strokes lie flush with the edges of a line K wide. For K = 12 and two strokes of 3
  // the centres are 4.5 from the middle, so they fill 3 to 6 on both sides and leave a gap of 6.
  stroke(m.Y - (K - F1) / 2, F1);
  stroke(m.Y + (K - F2) / 2, F2);
  if (F3 != 0) stroke(m.Y, F3);
}

void TCustomDiagramLine::DrawLine(TCanvas& Canvas, const TStretchHandles& AHandles, bool WithArrows,
                                  const TRenderContext& Context) {
  const TPointXArray points = CanvasPoints(AHandles, Context);
  const TPen savedPen = Canvas.Pen;
  try {
    const int width = ScaledPenWidth(Context);
    Canvas.Pen.Width = width;
    Canvas.Pen.Color = FLine->GetColor();
    Canvas.Pen.Style = PenStyleOf(FLine->GetStyle());
    const int K = static_cast<Byte>(Canvas.Pen.Width);
    const int n = static_cast<int>(points.size());
    if (n >= 2) {
      const TfrxFrameStyle style = FLine->GetStyle();
      double f1 = 0, f2 = 0, f3 = 0;
      // Set only when the thinnest stroke rounds to at least 1. A double line with K = 1 has
      // strokes of 0.25 and is drawn as one plain line instead.
      bool strokes = false;
      switch (style) {
      case ffsDouble:
        strokes = Round(K / 4.0) > 0;
        f1 = f2 = K / 4.0;
        break;
      case ffsDouble2:
        strokes = Round(K / 6.0) > 0;
        // One thin and one thick stroke: K = 6 gives 1 and 4 with a gap of 1. ffsDouble3 has the
        // same two the other way round.
        f1 = K / 6.0;
        f2 = 2.0 * K / 3;
        break;
      case ffsDouble3:
        strokes = Round(K / 6.0) > 0;
        f1 = 2.0 * K / 3;
        f2 = K / 6.0;
        break;
      case ffsTriple:
        strokes = Round(K / 7.0) > 0;
        f1 = f2 = K / 7.0;
        f3 = 3.0 * K / 7;
        break;
      default:
        break;
      }
      if (strokes) {
        for (int i = 0; i + 1 < n; ++i)
          DrawParallelStrokes(Canvas, points[i], points[i + 1], f1, f2, f3, K);
      } else {
        TPqPaintFun::MakeCanPenBrush(Canvas, Canvas.Pen, Canvas.Pen.Mode, Canvas.Pen.Style, Canvas.Pen.Width,
                                     Canvas.Pen.Color);
        Canvas.MoveTo(Trunc(points[0].X), Trunc(points[0].Y));
        for (int i = 1; i < n; ++i)
          Canvas.LineTo(Trunc(points[i].X), Trunc(points[i].Y));
      }
      if (WithArrows) {
        auto pt = [&points](int i) { return PointXToPoint(points[i]); };
        // Points that fall together give an arrow no direction, so they are passed over from the
        // source end. If points 0 and 1 agree and 2 differs, the arrow points from 2 to 1. When
        // all agree no arrow is drawn.
        int i = 1;
        while (i < n - 1 && pt(i - 1) == pt(i))
          ++i;
        if (pt(i - 1) != pt(i)) FSourceArrow->Draw(Canvas, pt(i), pt(i - 1), Context);
        // The same search from the target end backwards, down to the first segment.
        i = n - 2;
        while (i > 0 && pt(i + 1) == pt(i))
          --i;
        if (pt(i + 1) != pt(i)) FTargetArrow->Draw(Canvas, pt(i), pt(i + 1), Context);
      }
    }
  } catch (...) {
    Canvas.Pen = savedPen;
    throw;
  }
  Canvas.Pen = savedPen;
}

void TCustomDiagramLine::PaintOutline(TCanvas& Canvas, const TStretchHandles& AHandles) {
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsClear;
  const TfrxFrameStyle style = FLine->GetStyle();
  const TPenStyle penStyle = style < ffsClear ? static_cast<TPenStyle>(style) : psSolid;
  // The outline is light grey, or a darker grey when the line itself has that light grey.
  const TColor color = FLine->GetColor() == 0xC0C0C0 ? 0x808080 : 0xC0C0C0;
  // Drag feedback on the design view, outside any render.
  const TRenderContext view = DesignView();
  // With pmNotXor a second pass over the same points brings the old pixels back, which is how the
  // drag methods erase the outline.
  TPqPaintFun::MakeCanPenBrush(Canvas, Canvas.Pen, pmNotXor, penStyle, ScaledPenWidth(view), color);
  const TPointXArray points = CanvasPoints(AHandles, view);
  if (points.empty()) return;
  Canvas.MoveTo(Trunc(points[0].X), Trunc(points[0].Y));
  for (size_t i = 1; i < points.size(); ++i)
    Canvas.LineTo(Trunc(points[i].X), Trunc(points[i].Y));
}

bool TCustomDiagramLine::PassesPrintFilter(const TRenderContext& Context) const {
  TDocumentServices* report = GetDocument();
  if (!report || Context.IsScreen() || Context.Labels.empty()) return true;
  // The sheet being output is the line's own page.
  TIndexLabelSize* stock = Diagram ? Diagram->GetLabelSize() : nullptr;
  // With labels chosen for printing, a line whose page has no label size, or which has no handles,
  // cannot be assigned to a label and is left out.
  if (!stock || Handles->Count() == 0) return false;
  // The first handle decides for the whole line, so a line that crosses labels is printed or left
  // out as one piece.
  return InPrintedLabel(*report, Context.Labels, *stock, Diagram->GetIndex(), Handles->Items(0)->GetOrX(),
                        Handles->Items(0)->GetOrY());
}

TRect TCustomDiagramLine::TextCellDrawRect(const TTextCell& Cell) const {
  TRect r = TPqControl::TextCellDrawRect(Cell);
  if (!Font) return r;
  TCanvas measure;
  measure.Font = *Font;
  BoundFontSize(measure.Font);
  const int lineHeight = measure.TextHeight(QStringLiteral("Wg"));
  // A level segment gives a cell with little or no height. It grows about its middle to one line
  // of text: height 10 and line height 24 move the top up by 7 and set the bottom 24 below it. The
  // cell's own bounds stay.
  if (r.Height() < lineHeight) {
    r.Top -= (lineHeight - r.Height()) / 2;
    r.Bottom = r.Top + lineHeight;
  }
  return r;
}

void TCustomDiagramLine::Draw(TCanvas& Canvas, const TRect& /*R*/, const TRenderContext& Context) {
  if (!PassesPrintFilter(Context)) return;
  // The line goes first, so that the texts are painted over it.
  DrawLine(Canvas, *Handles, true, Context);
  DrawTextCells(Canvas, Context);
  Canvas.Brush.Style = bsClear;
}

// ---------------------------------------------------------------- record and undo

void TCustomDiagramLine::SaveToStream(TPqWriterStream& Writer, int /*Number*/) {
  const TLineSerialBlock block{SerialSNum, SerialENum, SerialStartLabel};
  Writer.WriteRecord(block);
  Writer.WriteInteger(AlHorzPos);
  Writer.WriteInteger(AlVertPos);
  Writer.WriteFont(*Font);
  FSourceArrow->WriteData(Writer);
  FTargetArrow->WriteData(Writer);
  // OnlyName stands in the record twice, here and after Name. The loader reads both, so dropping
  // one would shift the fields behind it.
  Writer.WriteString(OnlyName);
  Writer.WriteString(DControlID);
  Writer.WriteBoolean(WordWrap);
  Writer.WriteString(Name);
  Writer.WriteString(OnlyName);
  FLine->WriteData(Writer);
  Handles->WriteData(Writer);
  TextCells->WriteData(Writer);
}

void TCustomDiagramLine::LoadFromStream(TPqReaderStream& Reader, int /*Number*/) {
  const TLineSerialBlock block = Reader.ReadRecord<TLineSerialBlock>();
  SerialSNum = block.SerialSNum;
  SerialENum = block.SerialENum;
  SerialStartLabel = block.SerialStartLabel;
  // A stored number outside the given range falls back to left or top, so a damaged record cannot
  // bring in an alignment that does not exist.
  AlHorzPos = EnumOr(Reader.ReadInteger(), tpqLeftJustify, tpqSame, tpqLeftJustify);
  AlVertPos = EnumOr(Reader.ReadInteger(), tlTop, tlBottom, tlTop);
  Reader.ReadFont(Font);
  FSourceArrow->ReadData(Reader);
  FTargetArrow->ReadData(Reader);
  OnlyName = Reader.ReadStringW(MaxNameChars);
  DControlID = Reader.ReadStringW(MaxNameChars);
  WordWrap = Reader.ReadBoolean();
  Name = Reader.ReadStringW(MaxNameChars);
  OnlyName = Reader.ReadStringW(MaxNameChars);
  FLine->ReadData(Reader);
  Handles->ReadData(Reader);
  // Keeps the route as read beside the live one, which may change from here on.
  FOldHandles->Assign(Handles.get());
  TextCells->ReadData(Reader);
}

void TCustomDiagramLine::StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData,
                                   bool ASaveStream) {
  TDocumentServices* report = GetDocument();
  if (!UndoRedoEnabled() || (report && report->Store && report->Store->StopStore)) return;
  TPqStoreItem* block = AStore.Block(AIsUndoData);
  if (!block) return;
  // With ASaveStream the line's whole record goes into the block; without it the block gets just
  // the script and the description, and the store the page and the line's name.
  if (ASaveStream) {
    WriteStoreBlock(AStore, AIsUndoData, AScript, 0, QStringLiteral("선"));
    return;
  }
  if (Diagram) {
    AStore.PageName = Diagram->GetName();
    AStore.PageIndex = Diagram->GetIndex();
  }
  AStore.CompClass = Name;
  block->Script = AScript;
  block->Depict = QStringLiteral("선");
}

void TCustomDiagramLine::RestoreData(const QString& Script, int Number, TMemoryStream& Stream) {
  if (Script != QLatin1String("Update")) return;
  if (Diagram) Diagram->SelObj = this;
  std::unique_ptr<TMemoryStream> plain = ExpandStoreStream(Stream);
  TDocumentServices* report = GetDocument();
  const bool saved = report ? report->SaveDataInfo : false;
  if (report) report->SaveDataInfo = true;
  // Holds the old places of the handles until the record is read, and after that how far each one
  // moved.
  std::vector<TPointX> deltas(Handles->Count());
  for (int i = 0; i < Handles->Count(); ++i)
    deltas[i] = Handles->Items(i)->GetOrPoint();
  try {
    TPqReaderStream reader(*plain);
    LoadFromStream(reader, Number);
  } catch (...) {
    // The flag goes back to its former value on failure too, before the error is passed on.
    if (report) report->SaveDataInfo = saved;
    throw;
  }
  if (report) report->SaveDataInfo = saved;
  // Handles the block brought beyond the old count did not move: they have no old position.
  const int n = std::min<int>(static_cast<int>(deltas.size()), Handles->Count());
  // A handle that went from 10,10 to 25,10 gets 15,0.
  for (int i = 0; i < n; ++i)
    deltas[i] = SubPointsX(Handles->Items(i)->GetOrPoint(), deltas[i]);
  // Handles that the record no longer has get a zero shift, in place of the old position still
  // stored there.
  for (size_t i = n; i < deltas.size(); ++i)
    deltas[i] = TPointX();
  if (TJobLink* job = JobOf(GetDocument())) job->MoveAllVisibleDLine(OnlyName, TChange(Number), deltas);
}

/*
 * Lays out the stretch handles of the line kinds and turns them back into a path. A TLineRouteInfo
 * says where the ends go and why; MakeHandles moves or rebuilds the handles for that reason, and
 * RoutePoints later computes the path from the handles alone. Arc and Bezier bends are read
 * against the old chord, so the layouts move the end handles last. The side line searches for a
 * right-angled route and stores only its ends and the middles of its inner segments, with the axis
 * of each end segment in the end handle's Data, from which RoutePoints rebuilds the corners.
 */
#include "document/frames/LineKinds.h"

#include "document/DocumentServices.h"
#include "document/Render.h"
#include "platform/Canvas.h"

#include <cmath>
#include <cstdlib>

namespace {
// Keeps a collection's change reports to one, after the whole layout.
class TUpdateBracket {
public:
  explicit TUpdateBracket(TCollection& C) : FC(C) { FC.BeginUpdate(); }
  ~TUpdateBracket() { FC.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
  TCollection& FC;
};

// Only adds: handles already there keep their positions, and a longer collection is not cut. New
// handles start at (0, 0), so the caller has to place them.
void AddHandlesUpTo(TStretchHandles& AHandles, int Count) {
  while (AHandles.Count() < Count)
    AHandles.Add(0, 0, crSizeNWSE, 0, hsSize);
}

void MoveHandleTo(TStretchHandle* H, const TPointX& P) {
  H->SetOrPoint(P);
}

// Adds to the unrounded position, so repeated moves do not pile up rounding errors.
void ShiftHandle(TStretchHandle* H, const TPoint& Delta) {
  H->SetOrPoint(TPointX(H->GetOrX() + Delta.X, H->GetOrY() + Delta.Y));
}

TPointX ToX(const TPoint& P) {
  return TPointX(P.X, P.Y);
}

TPoint RoundedPos(const TStretchHandle* H) {
  return TPoint(Round(H->GetOrX()), Round(H->GetOrY()));
}

// An index rather than the pointer, so that it also picks the matching handle in another
// collection, such as a drag copy. Without a dragged handle it is -1, which equals no index.
int IndexOfDragged(const TLineRouteInfo& Route) {
  return Route.Handle ? Route.Handle->GetIndex() : -1;
}

// The point at signed height H over the middle of the chord A-B.
TPointX Apex(const TPoint& A, const TPoint& B, double H) {
  // Coinciding ends have no direction and would divide by a zero length. Otherwise, for A (0, 0),
  // B (100, 0) and H 25 the result is (50, -25): a positive height lies above a chord that runs to
  // the right, as Y grows downward.
  if (A == B) return TPointX(0, 0);
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double L = PtDistance(A, B);
  const TPoint m = MidPoint(A, B);
  return TPointX(m.X + dy / L * H, m.Y - dx / L * H);
}
} // namespace

// ---------------------------------------------------------------- straight line

TBeeLine::TBeeLine(TObjectPage* AOwner) : TCustomDiagramLine(AOwner) {
  MakeFirstHandles();
}

void TBeeLine::MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) {
  TUpdateBracket bracket(AHandles);
  AHandles.Clear();
  AHandles.Add(Route.P1.X, Route.P1.Y, crSizeNWSE, 0, hsSize);
  AHandles.Add(Route.P2.X, Route.P2.Y, crSizeNWSE, 0, hsSize);
}

// Hidden handles are left out of the path. The poly-line inherits this, so each of its visible
// handles is a corner.
TPointXArray TBeeLine::RoutePoints(const TStretchHandles& AHandles) const {
  TPointXArray pts;
  for (int i = 0; i < AHandles.Count(); ++i)
    if (AHandles.Items(i)->GetVisible()) pts.push_back(ToX(RoundedPos(AHandles.Items(i))));
  return pts;
}

// ---------------------------------------------------------------- poly-line

TPolyLine::TPolyLine(TObjectPage* AOwner) : TBeeLine(AOwner) {
  InsertStyle = isDraw;
  // Virtual calls made while the TBeeLine constructor runs reach only TBeeLine's MakeHandles, so
  // the layout is made again here, where this class's own override answers.
  MakeFirstHandles();
}

void TPolyLine::MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) {
  TUpdateBracket bracket(AHandles);
  AddHandlesUpTo(AHandles, 2);
  const int last = AHandles.Count() - 1;
  const int dragged = IndexOfDragged(Route);
  // The loop leaves out both ends, since they take their places from the route and not from Delta.
  // A move of the whole selection shifts each bend and a drag shifts the dragged one; for the
  // other reasons, a moved anchor among them, the bends stay where they are.
  for (int i = 1; i < last; ++i)
    if (Route.Reason == 2 || (Route.Reason == 3 && i == dragged)) ShiftHandle(AHandles.Items(i), Route.Delta);
  MoveHandleTo(AHandles.Items(0), ToX(Route.P1));
  MoveHandleTo(AHandles.Items(last), ToX(Route.P2));
}

void TPolyLine::DrawDrag(TControlDrawInfo& Info) {
  TLineRouteInfo route;
  route.P1 = Info.P1;
  route.P2 = Info.P2;
  route.Reason = 1;
  switch (Info.Action) {
  case daDrawCursor:
    // Emptied first, so the outline is just the one segment from P1 to P2 and not the corners
    // already placed.
    FTempHandles->Clear();
    MakeHandles(*FTempHandles, route);
    HandlesToCanvas(*FTempHandles, Info.Diagram);
    if (Info.Canvas) PaintOutline(*Info.Canvas, *FTempHandles);
    break;
  case daEraseCursor:
    // Inverts the same outline a second time to remove it, so FTempHandles must still hold what
    // daDrawCursor left there; the erase has to come before a step refills it.
    if (Info.Canvas) PaintOutline(*Info.Canvas, *FTempHandles);
    break;
  case daStart:
    Handles->Clear();
    Handles->Add(Info.P1.X, Info.P1.Y, crSizeNWSE, 0, hsSize);
    break;
  case daStep:
    Handles->Add(Info.P2.X, Info.P2.Y, crSizeNWSE, 0, hsSize);
    // The canvas conversion overwrites positions, so it is done on a copy and Handles stays in
    // design pixels.
    FTempHandles->Assign(Handles.get());
    HandlesToCanvas(*FTempHandles, Info.Diagram);
    if (Info.Canvas) DrawLine(*Info.Canvas, *FTempHandles, false, DesignView());
    break;
  case daInserted:
    EnsureLinkPoints();
    break;
  }
}

// ---------------------------------------------------------------- arc

TArc::TArc(TObjectPage* AOwner) : TBeeLine(AOwner) {
  FTextCellsMode = tmSingle;
  FArcType = atParabolic;
  MakeFirstHandles();
}

// The handles are left alone: the type only decides which curve RoutePoints draws through them and
// how MakeHandles moves the middle one later.
void TArc::SetArcType(TArcType Value) {
  if (FArcType == Value) return;
  FArcType = Value;
  Redraw();
}

// Handle 1 is the control point between the ends 0 and 2. A parabolic arc keeps it over the middle
// of the chord at a given height, while a circular arc lets it sit anywhere and carries it along
// with the chord.
void TArc::MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) {
  TUpdateBracket bracket(AHandles);
  AddHandlesUpTo(AHandles, 3);
  TStretchHandle* h0 = AHandles.Items(0);
  TStretchHandle* h1 = AHandles.Items(1);
  TStretchHandle* h2 = AHandles.Items(2);
  // The old ends and the height are taken before any handle moves; read later, they would describe
  // the new chord and the bend would be lost.
  const TPointX old0 = h0->GetOrPoint(), old2 = h2->GetOrPoint();
  // Height of the control point over the chord, taken from the end toward the start.
  const double height = PtLineDistance(RoundedPos(h0), RoundedPos(h2), RoundedPos(h1));
  auto followChord = [&] {
    if (FArcType == atCircular)
      MoveHandleTo(h1, TransferPoint(h1->GetOrPoint(), old0, old2, ToX(Route.P1), ToX(Route.P2)));
    else
      MoveHandleTo(h1, Apex(Route.P1, Route.P2, height));
  };
  switch (Route.Reason) {
  case 3:
    if (IndexOfDragged(Route) == 1) {
      const TPointX moved(h1->GetOrX() + Route.Delta.X, h1->GetOrY() + Route.Delta.Y);
      if (FArcType == atCircular)
        MoveHandleTo(h1, moved);
      else
        MoveHandleTo(h1, Apex(Route.P1, Route.P2, PtLineDistance(Route.P1, Route.P2, PointXToPoint(moved))));
    } else
      followChord();
    break;
  case 2:
  case 4:
    followChord();
    break;
  case 0:
  case 1:
    // A new arc rises by a quarter of its chord: ends at (0, 0) and (100, 0) give height 25 and
    // the control point (50, -25).
    MoveHandleTo(h1, Apex(Route.P1, Route.P2, PtDistance(Route.P1, Route.P2) / 4));
    break;
  default:
    break;
  }
  MoveHandleTo(h0, ToX(Route.P1));
  MoveHandleTo(h2, ToX(Route.P2));
}

TPointXArray TArc::RoutePoints(const TStretchHandles& AHandles) const {
  TPointXArray pts;
  if (AHandles.Count() <= 2) return pts;
  // The control point is handle 1 but goes last into the curve functions, after both ends.
  const TPointX a = AHandles.Items(0)->GetOrPoint(), c = AHandles.Items(1)->GetOrPoint(),
                b = AHandles.Items(2)->GetOrPoint();
  if (FArcType == atParabolic)
    GetParabolaPoints(pts, a.X, a.Y, b.X, b.Y, c.X, c.Y);
  else
    GetCircleArcPoints(pts, a.X, a.Y, b.X, b.Y, c.X, c.Y);
  return pts;
}

// ---------------------------------------------------------------- Bezier curve

TBezier::TBezier(TObjectPage* AOwner) : TBeeLine(AOwner) {
  FTextCellsMode = tmSingle;
  MakeFirstHandles();
}

// The two ends are handles 0 and last, with the control points between them. A dragged control
// point moves alone, whereas a dragged end takes the control points along with the chord.
void TBezier::MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) {
  TUpdateBracket bracket(AHandles);
  AddHandlesUpTo(AHandles, 4);
  const int last = AHandles.Count() - 1;
  const int dragged = IndexOfDragged(Route);
  // Copies of the old ends, which followChord needs as the chord to map from; the handles
  // themselves are overwritten at the end of the method.
  const TPointX first = AHandles.Items(0)->GetOrPoint(), end = AHandles.Items(last)->GetOrPoint();
  auto followChord = [&] {
    for (int i = 1; i < last; ++i) {
      TStretchHandle* h = AHandles.Items(i);
      MoveHandleTo(h, TransferPoint(h->GetOrPoint(), first, end, ToX(Route.P1), ToX(Route.P2)));
    }
  };
  switch (Route.Reason) {
  case 3:
    if (dragged > 0 && dragged < last)
      ShiftHandle(AHandles.Items(dragged), Route.Delta);
    else
      followChord();
    break;
  case 2:
  case 4:
    followChord();
    break;
  case 0:
  case 1:
    // Control points beside the two ends, a fifth of the chord to either side.
    MoveHandleTo(AHandles.Items(1), TransferPoint(TPointX(0, -20), TPointX(0, 0), TPointX(100, 0),
                                                  ToX(Route.P1), ToX(Route.P2)));
    MoveHandleTo(AHandles.Items(last - 1), TransferPoint(TPointX(100, 20), TPointX(0, 0), TPointX(100, 0),
                                                         ToX(Route.P1), ToX(Route.P2)));
    break;
  default:
    break;
  }
  MoveHandleTo(AHandles.Items(0), ToX(Route.P1));
  MoveHandleTo(AHandles.Items(last), ToX(Route.P2));
}

TPointXArray TBezier::RoutePoints(const TStretchHandles& AHandles) const {
  TPointXArray pts;
  // A cubic curve needs both ends and two control points, so with fewer than four handles there is
  // no path.
  if (AHandles.Count() <= 3) return pts;
  const TPointX p0 = AHandles.Items(0)->GetOrPoint(), p1 = AHandles.Items(1)->GetOrPoint(),
                p2 = AHandles.Items(2)->GetOrPoint(), p3 = AHandles.Items(3)->GetOrPoint();
  GetCurvePoints(pts, p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, 10);
  return pts;
}

// ---------------------------------------------------------------- side line

namespace {
bool IsHorizontal(TAnchorOrientation O) {
  return O == aoHorz || O == aoLeft || O == aoRight;
}
bool IsVertical(TAnchorOrientation O) {
  return O == aoVert || O == aoUp || O == aoDown;
}

// Data is a plain integer, so a value outside the enumeration's range is read as no orientation
// instead of being cast.
TAnchorOrientation OrientationOfData(int Data) {
  return Data >= aoNone && Data <= aoRight ? static_cast<TAnchorOrientation>(Data) : aoNone;
}

// A position on the route with the direction in which it leaves.
struct TRoutePoint {
  TPoint P;
  TAnchorOrientation D = aoNone;
};

// The direction in which the route leaves A for B. A fixed direction wins, and a bare axis takes
// its sign from where B lies. With neither, A leaves across B's axis, so that one corner can join
// them; if B is free too, the longer distance decides, with a tie going vertical. From (0, 0) to
// (100, 50) with both free, that is right.
TAnchorOrientation Heading(const TRoutePoint& A, const TRoutePoint& B) {
  const int dx = B.P.X - A.P.X, dy = B.P.Y - A.P.Y;
  auto horz = [dx] { return dx < 0 ? aoLeft : aoRight; };
  auto vert = [dy] { return dy < 0 ? aoUp : aoDown; };
  switch (A.D) {
  case aoHorz:
    return horz();
  case aoVert:
    return vert();
  case aoUp:
  case aoDown:
  case aoLeft:
  case aoRight:
    return A.D;
  case aoNone:
    break;
  }
  if (B.D == aoNone) return std::abs(int64_t(dy)) < std::abs(int64_t(dx)) ? horz() : vert();
  return IsVertical(B.D) ? horz() : vert();
}

// True when the two headings face each other across a gap on different lines, as right from (0, 0)
// and left from (100, 50). One corner cannot join these, so the route needs a cross segment
// between them. Points on the same line are not opposed, as they can be joined straight.
bool Opposed(const TRoutePoint& A, const TRoutePoint& B) {
  const TAnchorOrientation a = Heading(A, B), b = Heading(B, A);
  const int dx = B.P.X - A.P.X, dy = B.P.Y - A.P.Y;
  return (a == aoRight && dx >= 1 && b == aoLeft && A.P.Y != B.P.Y) ||
         (a == aoLeft && dx < 0 && b == aoRight && A.P.Y != B.P.Y) ||
         (a == aoDown && dy >= 1 && b == aoUp && A.P.X != B.P.X) ||
         (a == aoUp && dy < 0 && b == aoDown && A.P.X != B.P.X);
}

// Tests one side only: B must lie strictly ahead of A. BuildRoute asks it both ways before it
// closes the route with a corner.
bool CanMeet(const TRoutePoint& A, const TRoutePoint& B) {
  if (Opposed(A, B)) return false;
  const int dx = B.P.X - A.P.X, dy = B.P.Y - A.P.Y;
  switch (Heading(A, B)) {
  case aoRight:
    return dx > 0;
  case aoLeft:
    return dx < 0;
  case aoDown:
    return dy > 0;
  case aoUp:
    return dy < 0;
  default:
    return false;
  }
}

// Goes along A's heading until level with B: from (0, 0) heading right to (100, 50) the corner is
// (100, 0).
TRoutePoint Corner(const TRoutePoint& A, const TRoutePoint& B) {
  const TAnchorOrientation a = Heading(A, B);
  if (IsVertical(a)) return {TPoint(A.P.X, B.P.Y), aoHorz};
  if (IsHorizontal(a)) return {TPoint(B.P.X, A.P.Y), aoVert};
  return A;
}

int Sign(int V) {
  return V > 0 ? 1 : V < 0 ? -1 : 0;
}
} // namespace

// No orientation shares an axis with nothing, not even with another aoNone.
bool SameAxis(TAnchorOrientation A, TAnchorOrientation B) {
  return (IsHorizontal(A) && IsHorizontal(B)) || (IsVertical(A) && IsVertical(B));
}

TDiagramSideLine::TDiagramSideLine(TObjectPage* AOwner) : TCustomDiagramLine(AOwner) {
  MakeFirstHandles();
}

void TDiagramSideLine::SetOrientation1(TAnchorOrientation Value) {
  if (FOrientation1 == Value) return;
  FOrientation1 = Value;
  // When the new value lies on another axis than the one stored in the end handle, MakeHandles
  // drops the old bends and lays out the route afresh.
  RemakeHandles();
}

void TDiagramSideLine::SetOrientation2(TAnchorOrientation Value) {
  if (FOrientation2 == Value) return;
  FOrientation2 = Value;
  RemakeHandles();
}

// Reads back the axes BuildRoute stored in the end handles. After this the fields agree with the
// handles, which is what lets the next layout keep the bends.
void TDiagramSideLine::TakeOrientations() {
  EnsureHandles();
  FOrientation1 = OrientationOfData(Handles->Items(0)->Data);
  FOrientation2 = OrientationOfData(Handles->Items(Handles->Count() - 1)->Data);
}

void TDiagramSideLine::MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) {
  TStretchHandles copy(nullptr);
  copy.Assign(&AHandles);
  const int n = copy.Count();
  // Old bends are usable only if the handles match the line's own in number, there is at least one
  // between the ends, and both end segments still run along the orientations set on the line.
  const bool keepBends = n == Handles->Count() && n > 2 &&
                         SameAxis(OrientationOfData(copy.Items(0)->Data), FOrientation1) &&
                         SameAxis(OrientationOfData(copy.Items(n - 1)->Data), FOrientation2);
  std::vector<TPointX> old(n);
  for (int i = 0; i < n; ++i)
    old[i] = copy.Items(i)->GetOrPoint();
  // A line whose bends cannot be kept is laid out afresh rather than left where it was.
  BuildRoute(copy, Route, keepBends, old);
  AHandles.Assign(&copy);
}

// Grows the route from both ends, A from P1 and B from P2, until one corner can join them. With
// free ends at (0, 0) and (100, 50), A first steps to (50, 0), half the gap, then turns vertical
// and meets B at the corner (50, 50). The inner segment gets a handle at (50, 25), and both end
// handles store aoHorz.
void TDiagramSideLine::BuildRoute(TStretchHandles& AHandles, const TLineRouteInfo& Route, bool KeepBends,
                                  const std::vector<TPointX>& Old) {
  const int count = static_cast<int>(Old.size());
  const int dragged = IndexOfDragged(Route);

  // The signed step to the next bend. K is the index of the handle whose old offset is reused:
  // positive when counted up from the start, negative when counted down from the end. Without old
  // bends or a dragged or given handle, the step is half the gap, or 20 when there is no gap to
  // fit in.
  auto stub = [&](int K, bool Backwards, bool HasLimit, int Limit) {
    int sx, sy;
    if (KeepBends && Route.Handle && std::abs(K) > 0 && std::abs(K) < count - 1) {
      const int i = std::abs(K), s = Sign(K);
      int j = i - s;
      // Neighbouring handles sit on segments of crossing axes, so the offset is measured from the
      // handle two back, on the previous parallel segment, unless an end handle comes first. For K
      // = 3 that is handle 1.
      if (j != 0 && j != count - 1) j -= s;
      sx = Round(Old[i].X - Old[j].X);
      sy = Round(Old[i].Y - Old[j].Y);
      if (i == dragged) {
        sx += Route.Delta.X;
        sy += Route.Delta.Y;
      }
      // Keeps the step pointing along the heading by at least one pixel, even if the drag went
      // past the previous segment.
      if (Backwards) {
        sx = std::min(sx, -1);
        sy = std::min(sy, -1);
      } else {
        sx = std::max(sx, 1);
        sy = std::max(sy, 1);
      }
    } else
      sx = sy = HasLimit ? Limit / 2 : 20;
    sx = std::abs(sx);
    sy = std::abs(sy);
    // Stops the bend short of the other side: with a gap of 100, an old offset of 50 dragged by 70
    // gives 99, not 120.
    if (HasLimit) {
      sx = std::min(sx, Limit - 1);
      sy = std::min(sy, Limit - 1);
    }
    if (Backwards) {
      sx = -sx;
      sy = -sy;
    }
    return TPoint(sx, sy);
  };
  auto advance = [&](const TRoutePoint& A, const TRoutePoint& B, int K) {
    const TAnchorOrientation a = Heading(A, B);
    const bool vertical = IsVertical(a);
    const bool limited = Opposed(A, B);
    const int limit = !limited ? 0 : vertical ? std::abs(A.P.Y - B.P.Y) : std::abs(A.P.X - B.P.X);
    const TPoint step = stub(K, a == aoUp || a == aoLeft, limited, limit);
    TRoutePoint r = A;
    // Each step ends with a turn to the other axis, so that consecutive segments meet at right
    // angles.
    if (vertical) {
      r.P.Y += step.Y;
      r.D = aoHorz;
    } else {
      r.P.X += step.X;
      r.D = aoVert;
    }
    return r;
  };

  // An anchor's own orientation takes precedence over the one set on the line.
  TRoutePoint A{Route.P1, Route.Anchor1 ? Route.Anchor1->RealOrientation() : FOrientation1};
  TRoutePoint B{Route.P2, Route.Anchor2 ? Route.Anchor2->RealOrientation() : FOrientation2};
  std::vector<TPoint> pts{Route.P1, Route.P2};
  // n counts the points inserted after P1 and b is the distance from the back of the list at which
  // B's next point goes, so both halves grow toward the middle and stay in path order.
  int i = 0, b = 1, n = 0;
  bool met = false;
  for (int step = 0; step < MaxRouteSteps; ++step) {
    if (!CanMeet(A, B)) {
      A = advance(A, B, ++i);
      pts.insert(pts.begin() + n + 1, A.P);
      ++n;
    } else if (CanMeet(B, A)) {
      A = Corner(A, B);
      pts.insert(pts.begin() + n + 1, A.P);
      met = true;
      break;
    } else {
      // b - count + 1 is negative for the old bends: with five handles the first step from the end
      // uses -3, which stands for handle 3, the last bend.
      B = advance(B, A, b - count + 1);
      pts.insert(pts.end() - b, B.P);
      ++b;
    }
  }
  if (!met) {
    // No route closed within the bound: two bends halfway between the ends.
    const int mx = (Route.P1.X + Route.P2.X) / 2;
    pts = {Route.P1, TPoint(mx, Route.P1.Y), TPoint(mx, Route.P2.Y), Route.P2};
  }
  std::vector<TPoint> route;
  // Dropping repeated points avoids zero-length segments, which would get handles of their own and
  // spoil the axis tests below.
  for (const TPoint& p : pts)
    if (route.empty() || route.back() != p) route.push_back(p);

  TUpdateBracket bracket(AHandles);
  AHandles.Clear();
  TStretchHandle* first = AHandles.Add(Route.P1.X, Route.P1.Y, crSizeNWSE, 0, hsSize);
  const int m = static_cast<int>(route.size());
  // Only inner segments get a handle, at their middle; the first and last segments are fixed by
  // the ends. Four route points give one such handle, three give none.
  for (int k = 1; k + 2 < m; ++k) {
    const TPoint p1 = route[k], p2 = route[k + 1];
    const TPoint mid = p1.X == p2.X ? TPoint(p1.X, (p1.Y + p2.Y) / 2) : TPoint((p1.X + p2.X) / 2, p1.Y);
    AHandles.Add(mid.X, mid.Y, crSizeNWSE, 0, hsSize);
  }
  TStretchHandle* last = AHandles.Add(Route.P2.X, Route.P2.Y, crSizeNWSE, 0, hsSize);
  // A single remaining point has no segment to take an axis from.
  if (m > 1) {
    first->Data = route[0].X == route[1].X ? aoVert : aoHorz;
    last->Data = route[m - 2].X == route[m - 1].X ? aoVert : aoHorz;
  }
}

// Rebuilds the corners by alternating the axis from handle to handle. Handles (0, 0), (50, 25) and
// (100, 50) with a horizontal start give the corners (50, 0) and (50, 50) between the ends. A
// start axis that is not horizontal counts as vertical.
TPointXArray TDiagramSideLine::RoutePoints(const TStretchHandles& AHandles) const {
  TPointXArray pts;
  const int n = AHandles.Count();
  if (n < 2) return pts;
  pts.push_back(ToX(AHandles.Items(0)->DiagramPoint()));
  TAnchorOrientation axis =
      AHandles.Items(0)->Data != 0 ? OrientationOfData(AHandles.Items(0)->Data) : FOrientation1;
  for (int i = 1; i < n; ++i) {
    const TPointX prev = AHandles.Items(i - 1)->GetOrPoint(), cur = AHandles.Items(i)->GetOrPoint();
    if (IsHorizontal(axis)) {
      pts.push_back(TPointX(cur.X, prev.Y));
      axis = aoVert;
    } else {
      pts.push_back(TPointX(prev.X, cur.Y));
      axis = aoHorz;
    }
  }
  pts.push_back(ToX(AHandles.Items(n - 1)->DiagramPoint()));
  return pts;
}

void TDiagramSideLine::RecomputeRoute() {
  TCustomDiagramLine::RecomputeRoute();
  // During loading the orientations are left as they are and not replaced from the handles.
  if (!IsLoading()) TakeOrientations();
}

void TDiagramSideLine::InsertDrag(TControlInsertInfo& Info) {
  TCustomDiagramLine::InsertDrag(Info);
  // Read only once the insertion is finished and after the base's work, so that the final handles
  // are the ones that count; DragHandle and MoveDrag keep the same order.
  if (Info.Action == iaInserted) TakeOrientations();
}

void TDiagramSideLine::DragHandle(THandleMoveInfo& Info) {
  TCustomDiagramLine::DragHandle(Info);
  if (Info.Action == haMoved) TakeOrientations();
}

void TDiagramSideLine::MoveDrag(TControlMoveInfo& Info) {
  TCustomDiagramLine::MoveDrag(Info);
  if (Info.Action == caMoved) TakeOrientations();
}

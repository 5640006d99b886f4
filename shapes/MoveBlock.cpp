/*
 * Turns drags of a shape's parameter handles into byte percentages and places the handles again
 * from those values. A string of letters from each base decides which of the four fields are
 * stored, which handles are answered and which field a drag changes. A drag point is turned back
 * into the shape's own axes, measured against its bounds, limited by the kind and only then
 * stored. Until release each step is a preview: the fields are changed, the outline is painted and
 * the old values are put back.
 */
#include "shapes/MoveBlock.h"

#include "document/Document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
TRect Normalised(const TPoint& A, const TPoint& B) {
  return TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}
} // namespace

// The values are also kept as defaults, in the index order that ParamFields uses for its
// fallbacks.
void TMoveBlock::InitParams(Byte ATitude, Byte AThickness, Byte AX, Byte AY) {
  Titude = FDefaults[0] = ATitude;
  Thickness = FDefaults[1] = AThickness;
  X = FDefaults[2] = AX;
  Y = FDefaults[3] = AY;
}

// The list points at the live fields and follows the letters in order: "TXY" gives Thickness, X,
// Y. Changing a base's string therefore changes its stored layout.
std::vector<TFlowBlock::TParamField> TMoveBlock::ParamFields() {
  std::vector<TParamField> fields;
  for (const char* p = StoredParams(); *p; ++p) {
    switch (*p) {
    case 'W':
      fields.push_back({&Titude, 0, 100, FDefaults[0]});
      break;
    case 'T':
      fields.push_back({&Thickness, 0, 100, FDefaults[1]});
      break;
    case 'X':
      fields.push_back({&X, 0, 100, FDefaults[2]});
      break;
    default:
      fields.push_back({&Y, 0, 100, FDefaults[3]});
      break;
    }
  }
  return fields;
}

void TMoveBlock::RestoreGroupTail(TPqReaderStream& Reader, int Number) {
  TFlowBlock::RestoreGroupTail(Reader, Number);
  // The hook comes before the handles are placed, so that whatever a kind works out from its
  // parameters is up to date by then.
  ParamsDragged();
  UpdateShapeHandles();
}

void TMoveBlock::SetParam(Byte& Field, Byte Value) {
  if (Field == Value) return;
  // Field refers to a member of this object. The handles are placed inside the recorded change so
  // that they move together with the value.
  RecordChange(TChange::Whole, [this, &Field, Value] {
    Field = Value;
    UpdateShapeHandles();
  });
  Redraw();
}

void TMoveBlock::SetTitude(Byte Value) {
  SetParam(Titude, Value);
}

void TMoveBlock::SetThickness(Byte Value) {
  SetParam(Thickness, Value);
}

// ---- drag geometry ------------------------------------------------------------------------------

TPoint TMoveBlock::HandlePoint(int AData) {
  const TStretchHandle* h = Handles->FindByData(AData);
  return h ? HandleSurfacePoint(h) : TPoint(100000, 100000);
}

TRect TMoveBlock::UnrotRect(const TPoint& AP1, const TPoint& AP2) const {
  // Turned back about the two points' own midpoint: the extents do not depend on the centre.
  const int cx = (AP1.X + AP2.X) / 2, cy = (AP1.Y + AP2.Y) / 2;
  TBlockDrawer d;
  // This rectangle serves only to give the drawer its centre; its size of 20 has no effect on the
  // result.
  d.SetCurRect(TRect(cx - 10, cy - 10, cx + 10, cy + 10));
  d.SetRotationType(rtCurRectCenter);
  d.SetAngle(Angle);
  // At 90 degrees, two points 40 pixels apart down the page give a rectangle 40 wide and 0 high.
  return Normalised(d.Unrot(AP1), d.Unrot(AP2));
}

TRect TMoveBlock::ProjectDragPoint(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd) const {
  TBlockDrawer d;
  d.SetCurRect(GetBoundsRect());
  d.SetRotationType(rtCurRectCenter);
  d.SetAngle(Angle);
  const TPointX p = d.UnrotX(PointToPointX(APt)), o = d.UnrotX(PointToPointX(AOrigin)),
                e = d.UnrotX(PointToPointX(AAxisEnd));
  // The longer difference tells which way the axis runs; equal differences count as upright.
  const bool acrossX = !(std::abs(o.X - e.X) <= std::abs(o.Y - e.Y));
  // The drag keeps only its part across the axis. Upright, with the origin at (0, 0), the axis end
  // at (200, 0) and the drag at (50, 30), this gives (0, 30), and the rectangle returned is 200 by
  // 30.
  const TPointX q = acrossX ? TPointX(o.X, p.Y) : TPointX(p.X, o.Y);
  // The same round trip on the axis end shows the rounding error to take off the projected point.
  const TPointX back = d.RotX(e), forward = d.RotX(q);
  const TPoint projected(Round(forward.X + AAxisEnd.X - back.X), Round(forward.Y + AAxisEnd.Y - back.Y));
  return UnrotRect(AAxisEnd, projected);
}

int TMoveBlock::DragWidthPercent(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd,
                                 const TRect& ABounds) const {
  const int w = ABounds.Right - ABounds.Left;
  if (w <= 0) return -1;
  const TRect r = ProjectDragPoint(APt, AOrigin, AAxisEnd);
  // The sides are ordered, so the result is a distance and not below 0, which leaves -1 free to
  // mark empty bounds. 50 pixels in bounds of 200 give 25.
  return Round(100.0 * (double(r.Right) - r.Left) / w);
}

int TMoveBlock::DragHeightPercent(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd,
                                  const TRect& ABounds) const {
  const int h = ABounds.Bottom - ABounds.Top;
  if (h <= 0) return -1;
  const TRect r = ProjectDragPoint(APt, AOrigin, AAxisEnd);
  return Round(100.0 * (double(r.Bottom) - r.Top) / h);
}

// Both percentages are measured from the one origin corner, with no axis to project on. If either
// side of the bounds is empty, both come back as -1.
TPoint TMoveBlock::DragSizePercent(const TPoint& APt, const TPoint& AOrigin, const TRect& ABounds) const {
  const int w = ABounds.Right - ABounds.Left, h = ABounds.Bottom - ABounds.Top;
  if (w <= 0 || h <= 0) return TPoint(-1, -1);
  const TRect r = UnrotRect(APt, AOrigin);
  return TPoint(Round(100.0 * (double(r.Right) - r.Left) / w), Round(100.0 * (double(r.Bottom) - r.Top) / h));
}

void TMoveBlock::SetHandle(int AX, int AY, TCursor ACursor, int AData, THandleStyle AStyle) {
  // Looking the handle up by its id first lets the placing run after every change without piling
  // up handles.
  TStretchHandle* h = Handles->FindByData(AData);
  if (!h) h = Handles->Add();
  h->SetOrX(AX);
  h->SetOrY(AY);
  h->Cursor = ACursor;
  h->Data = AData;
  h->SetStyle(AStyle);
}

// ---- parameter handles --------------------------------------------------------------------------

void TMoveBlock::UpdateShapeHandles() {
  PlaceParamHandles();
  UpdateBlockHandles();
}

bool TMoveBlock::KnowsHandle(THandleStyle Style) const {
  const char* p = StoredParams();
  switch (Style) {
  case hsTitude:
    return std::strchr(p, 'W');
  case hsThickness:
    return std::strchr(p, 'T');
  case hsxy:
    // Testing 'X' is enough for the point, since each base here that stores X stores Y as well.
    return std::strchr(p, 'X');
  default:
    return false;
  }
}

// The result is never null, so ParamFromDrag can return a current value even without a handle. The
// last line is that fallback: Thickness where the base stores it, else Titude.
Byte* TMoveBlock::FieldFor(const TStretchHandle* AHandle, Byte AKind) {
  if (AKind == 1) return &X;
  if (AKind == 2) return &Y;
  if (AHandle && AHandle->Data == phTitude) return &Titude;
  if (AHandle && AHandle->Data == phThickness) return &Thickness;
  return std::strchr(StoredParams(), 'T') ? &Thickness : &Titude;
}

void TMoveBlock::DragReferences(int AData, int& AOrigin, int& AAxisEnd) const {
  AOrigin = 1;
  // Thickness is a depth below the top edge, which runs from handle 1 to 3; Titude is a distance
  // from the left edge, from 1 to 7.
  AAxisEnd = AData == phThickness ? 3 : 7;
}

// Only the upper limit is held here; ParamFromDrag cuts at 0 after this call. An override replaces
// these limits unless it calls them too.
void TMoveBlock::ClampDrag(int, int& A, int& B) const {
  A = std::min(A, 100);
  B = std::min(B, 100);
}

Byte TMoveBlock::ParamFromDrag(TStretchHandle* AHandle, int ADX, int ADY, Byte AKind) {
  Byte* field = FieldFor(AHandle, AKind);
  if (!AHandle || HasRestriction(crNoResize)) return *field;
  const int data = AHandle->Data;
  // The handle's id must match a parameter that the shape stores; otherwise the field is returned
  // untouched.
  const bool own = (data == phThickness && KnowsHandle(hsThickness)) ||
                   (data == phTitude && KnowsHandle(hsTitude)) || (data == phPoint && KnowsHandle(hsxy));
  if (!own) return *field;
  const TRect bounds = GetBoundsRect();
  const TPoint hp = HandleSurfacePoint(AHandle);
  const TPoint pt(hp.X + ADX, hp.Y + ADY);
  int a = 0, b = 0;
  if (data == phPoint) {
    const TPoint p = DragSizePercent(pt, HandlePoint(1), bounds);
    if (p.X < 0) return *field;
    a = p.X;
    b = p.Y;
  } else {
    int origin = 1, axisEnd = 3;
    DragReferences(data, origin, axisEnd);
    const TPoint o = HandlePoint(origin), e = HandlePoint(axisEnd);
    a = data == phThickness ? DragHeightPercent(pt, o, e, bounds) : DragWidthPercent(pt, o, e, bounds);
    if (a < 0) return *field;
  }
  // The limits are applied before anything is stored, so a kind's bounds can still be worked out
  // from the old fields.
  ClampDrag(data, a, b);
  if (data == phPoint) {
    // Both coordinates are stored whichever kind was asked for. Clamping precedes the cast because
    // 300 as a byte would become 44 instead of stopping at 100.
    X = static_cast<Byte>(std::clamp(a, 0, 100));
    Y = static_cast<Byte>(std::clamp(b, 0, 100));
  } else {
    (data == phThickness ? Thickness : Titude) = static_cast<Byte>(std::clamp(a, 0, 100));
  }
  ParamsDragged();
  return *field;
}

void TMoveBlock::DragHandle(THandleMoveInfo& Info) {
  TStretchHandle* h = Info.AHandle;
  if (!h || !KnowsHandle(h->GetStyle())) {
    TFlowBlock::DragHandle(Info);
    return;
  }
  const auto apply = [this, h, &Info] {
    if (h->GetStyle() == hsxy) {
      // The handles are not placed again between the two calls, so both measure the drag from the
      // same starting place.
      X = ParamFromDrag(h, Info.Delta.X, Info.Delta.Y, 1);
      Y = ParamFromDrag(h, Info.Delta.X, Info.Delta.Y, 2);
    } else {
      (h->GetStyle() == hsThickness ? Thickness : Titude) = ParamFromDrag(h, Info.Delta.X, Info.Delta.Y, 0);
    }
  };
  // On release the new values stay, and the handles move to them.
  if (Info.Action == haMoved) {
    apply();
    UpdateShapeHandles();
    return;
  }
  // All four fields are saved because a point drag changes two of them and ParamsDragged may touch
  // others.
  const Byte saved[4] = {Titude, Thickness, X, Y};
  apply();
  if (Info.Canvas) {
    TPqCustomReportPmm* report = GetReport();
    const TRect b = GetBoundsRect();
    // Inside a report the bounds are converted to canvas coordinates first; without one they are
    // used as they are.
    PaintDragOutline(*Info.Canvas, report ? report->ClientToCanvas(b) : b, Angle);
  }
  Titude = saved[0];
  Thickness = saved[1];
  X = saved[2];
  Y = saved[3];
  // Putting the bytes back is not enough: the hook and the handles must follow, or the next step
  // would be measured from the previewed state.
  ParamsDragged();
  UpdateShapeHandles();
}

// Where two limits conflict, the later one in the table wins: 80 held to at most 60 and then to at
// least 70 ends as 70. Entries for other handles are passed over.
void ApplyDragClamps(const TDragClamps& Clamps, const TMoveBlock& Shape, int AData, int& A, int& B) {
  for (const TDragClamp& c : Clamps) {
    const bool applies = (c.Value == 't' && AData == phThickness) || (c.Value == 'w' && AData == phTitude) ||
                         ((c.Value == 'x' || c.Value == 'y') && AData == phPoint);
    if (!applies) continue;
    int& v = c.Value == 'y' ? B : A;
    const int bound = c.Bound(Shape);
    v = c.AtMost ? std::min(v, bound) : std::max(v, bound);
  }
}

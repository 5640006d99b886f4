/*
 * Holds a control's border, shadow and gradient settings, stores each as a small packed record and
 * paints the gradient. The border's setters repaint just the owner's area when it is on a page
 * with a document, and otherwise report a general change. The ReadData methods assign the fields
 * directly and request no repaint themselves. Shadow and gradient can also be stored as optional
 * groups, a flag followed by the record only when visible. DrawGradient builds the colour run from
 * plain bands and a closing fill, clipped to the turned rectangle.
 */
#include "document/objects/BorderShadowGradient.h"
#include "document/ReadLimits.h"

#include "base/BlockDrawer.h"
#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/objects/Control.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

#pragma pack(push, 1)
// Written to the stream byte for byte, so field order and packing are the format: Color at 0,
// Style at 4, Width at 5, Milli at 9, Visible at 10, 11 bytes in all. With the usual alignment,
// padding would make it 16.
struct TBorderRecord {
  int32_t Color;
  Byte Style;
  int32_t Width;
  Byte Milli;
  Byte Visible;
};
struct TShadowRecord {
  Byte Visible;
  int32_t HOffset;
  int32_t VerOffset;
  int32_t Color;
};
struct TGradientRecord {
  Byte GDirection;
  int32_t BeginColor;
  int32_t EndColor;
  Byte Visible;
};
#pragma pack(pop)
// Stops the build when a changed field or lost packing would alter the stored sizes.
static_assert(sizeof(TBorderRecord) == 11 && sizeof(TShadowRecord) == 13 && sizeof(TGradientRecord) == 10);

// Inside the owner's record an optional group is a Boolean equal to its Visible, followed by its
// record only when that is set; a false flag only switches the group off.
template <class TPart> void WriteFlaggedPart(const TPart& Part, TPqWriterStream& Writer) {
  Writer.WriteBoolean(Part.GetVisible());
  if (Part.GetVisible()) Part.WriteData(Writer);
}

template <class TPart> void ReadFlaggedPart(TPart& Part, TPqReaderStream& Reader) {
  // The record must be read exactly when the flag is set, or everything after it in the owner's
  // record is misread. Switching off leaves the other settings of the part as they were.
  if (Reader.ReadBoolean())
    Part.ReadData(Reader);
  else
    Part.SetVisible(false);
}

} // namespace

// ---------------------------------------------------------------- border

void TfrxFrame::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TfrxFrame*>(Source)) {
    // Fields are copied directly, not through the setters, so one Changed covers them all.
    FColor = src->FColor;
    FStyle = src->FStyle;
    FWidth = src->FWidth;
    FVisible = src->FVisible;
    Changed();
    return;
  }
  TDiagramPersistent::Assign(Source);
}

template <class T> void TfrxFrame::SetValue(T& Field, T Value) {
  // Setting the value already held causes no repaint.
  if (Field == Value) return;
  Field = Value;
  TDocumentServices* report = FDControl && FDControl->Diagram ? FDControl->GetDocument() : nullptr;
  if (!report) {
    Changed();
    return;
  }
  // Only the owner's area is repainted, with room for the widest pen.
  TRect r = FDControl->DisplayRect();
  // The margin is added before zooming and so scales with the view.
  InflateRect(r, 3, 3);
  report->InvalidateRect(TPqRectFun::Zoom(r, report->GetViewScale()), false);
}

void TfrxFrame::SetColor(TColor Value) {
  SetValue(FColor, Value);
}
void TfrxFrame::SetStyle(TfrxFrameStyle Value) {
  SetValue(FStyle, Value);
}
void TfrxFrame::SetWidth(Word Value) {
  SetValue(FWidth, Value);
}
void TfrxFrame::SetVisible(bool Value) {
  SetValue(FVisible, Value);
}

void TfrxFrame::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  if (!FDControl) return;
  // A linked copy of an object of the label template is recorded through the template's object.
  TObjectPage* page = FDControl->Diagram;
  TDocumentServices* report = FDControl->GetDocument();
  // Each condition must hold to skip the recording: a page without a name, no document or no
  // template object under this link name lets it go through.
  if (page && !page->GetName().isEmpty() && report && report->TemplateCopy(FDControl->OnlyName, nullptr))
    return;
  StoreOwnerRecord(AStore, AIsUndoData, QStringLiteral("테두리"));
}

void TfrxFrame::WriteData(TPqWriterStream& Writer) const {
  // The values are matched to the record by position, so a reordered field there needs the same
  // change here. FWidth is 16 bits in memory and 32 in the record.
  TBorderRecord r{FColor, static_cast<Byte>(FStyle), FWidth, FMilli, static_cast<Byte>(FVisible ? 1 : 0)};
  Writer.WriteBuffer(&r, sizeof r);
}

void TfrxFrame::ReadData(TPqReaderStream& Reader) {
  TBorderRecord r;
  Reader.ReadBuffer(&r, sizeof r);
  FColor = r.Color;
  // A style this program does not know draws as a plain line.
  FStyle = r.Style <= ffsTriple ? static_cast<TfrxFrameStyle>(r.Style) : ffsSolid;
  // Keeps the low 16 bits, as the field is a Word: a stored 65538 becomes 2.
  FWidth = static_cast<Word>(r.Width & 0xFFFF);
  FMilli = r.Milli;
  FVisible = r.Visible != 0;
}

// ---------------------------------------------------------------- shadow

void TBlockShadow::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TBlockShadow*>(Source)) {
    FVisible = src->FVisible;
    FColor = src->FColor;
    FHOffset = src->FHOffset;
    FVerOffset = src->FVerOffset;
    Changed();
    return;
  }
  TDiagramPersistent::Assign(Source);
}

void TBlockShadow::SetVisible(bool Value) {
  SetAndRedraw(FVisible, Value);
}
void TBlockShadow::SetHOffset(int Value) {
  SetAndRedraw(FHOffset, Value);
}
void TBlockShadow::SetVerOffset(int Value) {
  SetAndRedraw(FVerOffset, Value);
}
void TBlockShadow::SetColor(TColor Value) {
  SetAndRedraw(FColor, Value);
}

void TBlockShadow::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreOwnerRecord(AStore, AIsUndoData, QStringLiteral("그림자"));
}

void TBlockShadow::WriteData(TPqWriterStream& Writer) const {
  TShadowRecord r{static_cast<Byte>(FVisible ? 1 : 0), FHOffset, FVerOffset, FColor};
  Writer.WriteBuffer(&r, sizeof r);
}

void TBlockShadow::ReadData(TPqReaderStream& Reader) {
  TShadowRecord r;
  Reader.ReadBuffer(&r, sizeof r);
  FVisible = r.Visible != 0;
  // The offsets go through ClampCoord before they are kept, while the colour is taken as stored.
  FHOffset = ClampCoord(int64_t(r.HOffset));
  FVerOffset = ClampCoord(int64_t(r.VerOffset));
  FColor = r.Color;
}

void TBlockShadow::WriteFlagged(TPqWriterStream& Writer) const {
  WriteFlaggedPart(*this, Writer);
}

void TBlockShadow::ReadFlagged(TPqReaderStream& Reader) {
  ReadFlaggedPart(*this, Reader);
}

// ---------------------------------------------------------------- gradient

TDiagramGradient::TDiagramGradient(TPqControl* AOwner) : TDiagramPersistent(AOwner) {}

TDiagramGradient::~TDiagramGradient() = default;

void TDiagramGradient::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TDiagramGradient*>(Source)) {
    // Goes through the setters, unlike the border and the shadow, which copy their fields. A
    // source of another type is ignored here and not passed to the base class.
    SetBeginColor(src->FBeginColor);
    SetEndColor(src->FEndColor);
    SetGDirection(src->FGDirection);
    SetVisible(src->FVisible);
  }
}

void TDiagramGradient::SetGDirection(TGDirection Value) {
  SetAndRedraw(FGDirection, Value);
}
void TDiagramGradient::SetBeginColor(TColor Value) {
  SetAndRedraw(FBeginColor, Value);
}
void TDiagramGradient::SetEndColor(TColor Value) {
  SetAndRedraw(FEndColor, Value);
}
void TDiagramGradient::SetVisible(bool Value) {
  SetAndRedraw(FVisible, Value);
}

void TDiagramGradient::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreOwnerRecord(AStore, AIsUndoData, QStringLiteral("그라데이션"));
}

void TDiagramGradient::WriteData(TPqWriterStream& Writer) const {
  TGradientRecord r{static_cast<Byte>(FGDirection), FBeginColor, FEndColor,
                    static_cast<Byte>(FVisible ? 1 : 0)};
  Writer.WriteBuffer(&r, sizeof r);
}

void TDiagramGradient::ReadData(TPqReaderStream& Reader) {
  TGradientRecord r;
  Reader.ReadBuffer(&r, sizeof r);
  // An unknown kind paints nothing, like grNone.
  FGDirection = r.GDirection <= grDiagonalRRight ? static_cast<TGDirection>(r.GDirection) : grNone;
  FBeginColor = r.BeginColor;
  FEndColor = r.EndColor;
  FVisible = r.Visible != 0;
}

void TDiagramGradient::WriteFlagged(TPqWriterStream& Writer) const {
  WriteFlaggedPart(*this, Writer);
}

void TDiagramGradient::ReadFlagged(TPqReaderStream& Reader) {
  ReadFlaggedPart(*this, Reader);
}

// Paints N bands from the start colour to the end colour, then a closing fill where the last bands
// end. R is the unturned rectangle; the band helpers take offsets from its upper left corner and
// turn the shapes when Angle is not 0.
void TDiagramGradient::DrawGradient(TCanvas& Canvas, const TRect& R, double Angle) const {
  TBlockDrawer drawer;
  drawer.SetCanvas(&Canvas);
  drawer.SetOriginalRect(R);
  drawer.SetCurRect(R);
  drawer.SetAngle(Angle);
  drawer.SetRotationType(rtCurRectCenter);

  const TGDirection dir = FGDirection;
  // Goes by enumeration order: grDiagonalLeft and the values after it leave without painting.
  if (dir == grNone || dir >= grDiagonalLeft) return;
  const int W = R.Width();
  const int H = R.Height();
  // Opposite kinds share one geometry and differ only in the exchanged colours. The two-sided
  // kinds, rings and ellipses run from the outside inwards, so an InOut kind starts with the end
  // colour at the rim and reaches the begin colour in the middle.
  const bool swapped = dir == grRightLeft || dir == grBottomTop || dir == grVertInOut || dir == grHorzInOut ||
                       dir == grTopLeft || dir == grTopRight || dir == grBottomLeft || dir == grBottomRight ||
                       dir == grInOutRect || dir == grInOutEllipse;
  const TColor startColor = swapped ? FEndColor : FBeginColor;
  const TColor endColor = swapped ? FBeginColor : FEndColor;

  const bool ellipses = dir == grInOutEllipse || dir == grOutInEllipse;
  const bool oval = FDControl && FDControl->IsEllipseShape();
  int W2 = W, H2 = H;
  // An ellipse through the corners of a rectangle is about 1.414 times its size, so on a shape
  // that is not oval the ellipses start 1.4 times as large: 200 by 100 becomes 280 by 140. An oval
  // owner is filled at its own size.
  if (ellipses && !oval) {
    W2 = Round(W * 1.4);
    H2 = Round(H * 1.4);
  }
  // Half the longer side, whatever the direction, so bands can be thinner than a pixel: 200 by 40
  // from top to bottom gives 100 bands of 0.4.
  const int N = std::max(W2 / 2, H2 / 2);
  // Below two pixels there are no steps; only the closing fill is painted.
  const double n = N > 0 ? N : 1;
  // Step per band across and down; each case below sets the steps its bands use. Two-sided kinds
  // divide by 2 * n because their bands meet halfway.
  double sx = W / (n + 1), sy = H / (n + 1);
  switch (dir) {
  case grLeftRight:
  case grRightLeft:
    sx = W / n;
    break;
  case grTopBottom:
  case grBottomTop:
    sy = H / n;
    break;
  case grVertInOut:
  case grVertOutIn:
    sx = W / (2 * n);
    break;
  case grHorzInOut:
  case grHorzOutIn:
    sy = H / (2 * n);
    break;
  case grInOutRect:
  case grOutInRect:
    sx = W / (2 * n);
    sy = H / (2 * n);
    break;
  case grInOutEllipse:
  case grOutInEllipse:
    sx = W2 / (2 * n);
    sy = H2 / (2 * n);
    break;
  default:
    sx = W / n;
    sy = H / n;
    break;
  }

  auto fill = [&](int x1, int y1, int x2, int y2) {
    if (Angle == 0)
      Canvas.Rectangle(R.Left + x1, R.Top + y1, R.Left + x2 + 1, R.Top + y2 + 1);
    else
      // Turned bands cover the same unit further as upright ones do, so that each overlaps its
      // neighbour: edge to edge, their rounded corners leave holes where a band is thinner than
      // a pixel.
      drawer.DrawRotRect(R.Left + x1, R.Top + y1, R.Left + x2 + 1, R.Top + y2 + 1);
  };
  auto ellipse = [&](int x1, int y1, int x2, int y2) {
    if (Angle == 0)
      Canvas.Ellipse(R.Left + x1, R.Top + y1, R.Left + x2 + 3, R.Top + y2 + 3);
    else
      drawer.DrawRotEllipse(R.Left + x1, R.Top + y1, R.Left + x2 + 1, R.Top + y2 + 1, Round(Angle));
  };
  auto T = [](double v) { return Trunc(v); };
  // A band ends at the same truncated value at which the next begins, so rounding leaves no gap:
  // with a step of 0.4, band 2 runs from 0 to 1 and band 3 starts at 1.
  auto top = [&](int i) { fill(0, T(i * sy), W, T((i + 1) * sy)); };
  // Mirrors top from the lower edge: with H 100 and a step of 1, band 0 runs from 99 to 100. With
  // a step of 0.4, Trunc(-0.6) is 0, so band 0 still gets a full unit.
  auto bottom = [&](int i) { fill(0, H - T((i + 1) * sy - 1) - 1, W, H - T(i * sy)); };
  auto left = [&](int i) { fill(T(i * sx), 0, T((i + 1) * sx), H); };
  auto right = [&](int i) { fill(W - T((i + 1) * sx - 1) - 1, 0, W - T(i * sx), H); };
  // Four strips form a frame at depth i. For 100 by 100 the step is 1, and ring 10 lies between 10
  // and 90, one unit thick.
  auto ring = [&](int i) {
    const int x0 = T(i * sx), y0 = T(i * sy), x1 = T((i + 1) * sx), y1 = T((i + 1) * sy);
    const int xr = W - T((i + 1) * sx - 1) - 1, yb = H - T((i + 1) * sy - 1) - 1;
    fill(x0, y0, xr, y1);
    fill(x0, yb, xr, H - y0);
    fill(x0, y0, x1, H - y0);
    fill(xr, y0, W - x0, H - y0);
  };
  // Each band is a full ellipse painted over the larger one before it, so the order from outside
  // to inside matters.
  auto ovalBand = [&](int i) {
    if (oval) {
      ellipse(T(i * sx), T(i * sy), W - T(i * sx), H - T(i * sy));
      return;
    }
    // Centres the enlarged ellipse on R: for a width of 200 the excess is 80, and the first
    // ellipse runs from -40 to 240.
    const int dx = W2 - W, dy = H2 - H;
    ellipse(T(i * sx) - Round(dx / 2.0), T(i * sy) - Round(dy / 2.0), W2 - T(i * sx) - T(dx / 2.0),
            H2 - T(i * sy) - T(dy / 2.0));
  };

  TCanvasObjectsSaver keep(Canvas);
  // Every band stays inside the turned rectangle: the enlarged ellipses reach well past it, and
  // the bands' last unit one pixel past it, onto whatever lies beside the object.
  const int savedDC = Canvas.SaveDC();
  // Undoes the clipping on leaving the method. Being declared after keep, it is destroyed before
  // it.
  struct TRestoreDC {
    TCanvas& C;
    int Saved;
    ~TRestoreDC() { C.RestoreDC(Saved); }
  } restore{Canvas, savedDC};
  Canvas.BeginPath();
  // Between BeginPath and EndPath the polygon is recorded as a path and not painted.
  Canvas.Polygon(drawer.RotPoly(
      {TPoint(R.Left, R.Top), TPoint(R.Right, R.Top), TPoint(R.Right, R.Bottom), TPoint(R.Left, R.Bottom)}));
  Canvas.EndPath();
  // RGN_AND intersects with the clipping already in force, so the caller's clip still holds.
  Canvas.SelectClipPath(RGN_AND);
  Canvas.Brush.Style = bsSolid;
  const int sr = GetRValue(startColor), sg = GetGValue(startColor), sb = GetBValue(startColor);
  const int dr = GetRValue(endColor) - sr, dg = GetGValue(endColor) - sg, db = GetBValue(endColor) - sb;
  for (int i = 0; i < N; ++i) {
    Canvas.Pen.Style = psClear;
    // Band 0 gets exactly the start colour and band N - 1 the end colour: a channel going from 100
    // to 200 over 101 bands is 150 at band 50. A single band takes the start colour, which avoids
    // dividing by zero.
    Canvas.Brush.Color =
        N <= 1 ? (startColor & 0xFFFFFF)
               : RGB(sr + MulDiv(i, dr, N - 1), sg + MulDiv(i, dg, N - 1), sb + MulDiv(i, db, N - 1));
    switch (dir) {
    case grLeftRight:
    case grRightLeft:
      left(i);
      break;
    case grTopBottom:
    case grBottomTop:
      top(i);
      break;
    case grVertInOut:
    case grVertOutIn:
      left(i);
      right(i);
      break;
    case grHorzInOut:
    case grHorzOutIn:
      top(i);
      bottom(i);
      break;
    case grLeftTop:
    case grTopLeft:
      // In the corner kinds both strips run the full length of the rectangle and later ones cover
      // earlier ones. A point in row band 30 and column band 70 ends with the colour of band 70.
      top(i);
      left(i);
      break;
    case grRightTop:
    case grTopRight:
      top(i);
      right(i);
      break;
    case grLeftBottom:
    case grBottomLeft:
      bottom(i);
      left(i);
      break;
    case grRightBottom:
    case grBottomRight:
      bottom(i);
      right(i);
      break;
    case grInOutRect:
    case grOutInRect:
      ring(i);
      break;
    default:
      ovalBand(i);
      break;
    }
  }
  Canvas.Pen.Style = psClear;
  Canvas.Brush.Color = endColor & 0xFFFFFF;
  // The fill lies where the last bands end: the far edge or edges, or the middle for two-sided
  // kinds. For a width of 201 with 100 bands, the last left band ends at 100 and the last right
  // one begins at 101; the strip from 99 to 101 closes that gap.
  switch (dir) {
  case grLeftRight:
  case grRightLeft:
    fill(W - 1, 0, W, H);
    break;
  case grTopBottom:
  case grBottomTop:
    fill(0, H - 1, W, H);
    break;
  case grVertInOut:
  case grVertOutIn:
    fill(W / 2 - 1, 0, W / 2 + 1, H);
    break;
  case grHorzInOut:
  case grHorzOutIn:
    fill(0, H / 2 - 1, W, H / 2 + 1);
    break;
  case grLeftTop:
  case grTopLeft:
    fill(W - 1, 0, W, H);
    fill(0, H - 1, W, H);
    break;
  case grRightTop:
  case grTopRight:
    fill(0, 0, 1, H);
    fill(0, H - 1, W, H);
    break;
  case grLeftBottom:
  case grBottomLeft:
    fill(W - 1, 0, W, H);
    fill(0, 0, W, 1);
    break;
  case grRightBottom:
  case grBottomRight:
    fill(0, 0, W, 1);
    fill(0, 0, 1, H);
    break;
  case grInOutRect:
  case grOutInRect:
    fill(W / 2 - 1, H / 2 - 1, W / 2 + 1, H / 2 + 1);
    break;
  default:
    ellipse(W / 2 - 1, H / 2 - 1, W / 2 + 1, H / 2 + 1);
    break;
  }
}

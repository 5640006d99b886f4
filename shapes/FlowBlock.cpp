/*
 * Supplies what shapes share around one virtual method, BuildOutline, whose turned device points
 * serve both the hit test and the painting. A kind names its parameter bytes and extra fields, and
 * this class appends them to the frame's record and reads them back in the same order.
 */
#include "shapes/FlowBlock.h"

#include "base/BlockDrawer.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"

TFlowBlock::TFlowBlock(TPqPage* AOwner) : TdCustomFrame(AOwner) {
  SetWidth(100);
  SetHeight(50);
  ResetLinkPoints();
  Shape = bsNoShape;
  SetAlHorzPos(tpqCenter);
  SetAlVertPos(tlCenter);
  EditRare().ShapeCursor = true;
  FirstTextCell()->SetBounds(0, 0, 100, 100);
}

void TFlowBlock::ResetLinkPoints() {
  const TRect o = DesignRect();
  const int w0 = o.Right - o.Left, h0 = o.Bottom - o.Top;
  LinkPoints->Clear();
  LinkPoints->Add(w0 / 2, o.Top, aoUp);
  LinkPoints->Add(w0 / 2, o.Bottom, aoDown);
  LinkPoints->Add(o.Left, h0 / 2, aoLeft);
  LinkPoints->Add(o.Right, h0 / 2, aoRight);
}

void TFlowBlock::BuildOffsetOutline(const TBlockDrawer&, bool, TPointArray&, double, double) {
  AbstractError("BuildOffsetOutline");
}

// The drawer is given no angle, so the mapped cell stays upright; a cell of (0, 0, 100, 100) in
// the unit square fills Place.
TRect TFlowBlock::CellRectAt(const TRect& CellRect, const TRect& Place) const {
  TBlockDrawer d;
  d.SetOriginalRect(DesignRect());
  d.SetCurRect(Place);
  const TPoint a = d.PP(CellRect.Left, CellRect.Top), b = d.PP(CellRect.Right, CellRect.Bottom);
  return TRect(a.X, a.Y, b.X, b.Y);
}

std::vector<TPoint> TFlowBlock::OutlineAt(const TRect& Place) {
  const TBlockDrawer Drawer = AimDrawer(Place, Angle);
  TPointArray pts;
  BuildOutline(Drawer, pts);
  return pts;
}

void TFlowBlock::SetOutlinePen(TCanvas& Canvas, TOutlineCoat Coat) const {
  const TfrxFrameStyle style = Frame->GetStyle();
  // The cast relies on frame styles up to ffsClear having the same numbers as the pen styles.
  int penStyle = style > ffsClear ? int(psSolid) : int(style);
  if (penStyle == psClear && Coat == ocDrag) penStyle = psSolid;
  TPqPaintFun::MakeCanPenBrush(Canvas, Canvas.Pen, Canvas.Pen.Mode, penStyle, Canvas.Pen.Width,
                               Canvas.Pen.Color);
}

void TFlowBlock::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                              double) {
  SetOutlinePen(Canvas, Coat);
  TPointArray pts;
  BuildOutline(Drawer, pts);
  Canvas.Polygon(pts);
}

void TFlowBlock::SaveToStream(TPqWriterStream& Writer, int Number) {
  if (!Page()) return;
  TdCustomFrame::SaveToStream(Writer, Number);
  WriteTail(Writer);
}

void TFlowBlock::LoadFromStream(TPqReaderStream& Reader, int Number) {
  TdCustomFrame::LoadFromStream(Reader, Number);
  ReadTail(Reader);
}

// The group number is ignored because the same tail follows whichever group was written.
void TFlowBlock::RestoreGroupTail(TPqReaderStream& Reader, int) {
  ReadTail(Reader);
}

void TFlowBlock::WriteTail(TPqWriterStream& Writer) {
  for (const TParamField& p : ParamFields())
    Writer.WriteByte(*p.Field);
  WriteExtras(Writer);
}

void TFlowBlock::ReadTail(TPqReaderStream& Reader) {
  for (const TParamField& p : ParamFields()) {
    // The byte is consumed even when its value is replaced, so the fields after it stay aligned.
    const Byte v = Reader.ReadByte();
    *p.Field = v < p.Min || v > p.Max ? p.Default : v;
  }
  ReadExtras(Reader);
}

void TFlowBlock::FillThenStroke(TCanvas& Canvas, const TBlockDrawer& Drawer, TOutlineCoat Coat,
                                const std::vector<TPointArray>& Lines, TFillPen FillPen) {
  // The border pass skips the fill and the shadow pass stops after it; other passes do both.
  if (Coat != ocBorder) {
    const TPen pen = Canvas.Pen;
    Canvas.Pen.Style = FillPen == fpClear ? psClear : psSolid;
    Canvas.Pen.Width = 0;
    if (FillPen == fpBrushColour) Canvas.Pen.Color = Canvas.Brush.Color;
    TPointArray pts;
    BuildOutline(Drawer, pts);
    Canvas.Polygon(pts);
    // The pen must be back before SetOutlinePen runs, since that takes colour, width and mode from
    // the canvas's current pen.
    Canvas.Pen = pen;
  }
  if (Coat == ocShadow) return;
  SetOutlinePen(Canvas, Coat);
  for (const TPointArray& line : Lines)
    if (!line.empty()) Canvas.Polyline(line);
}

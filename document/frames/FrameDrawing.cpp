// How a frame puts itself on a canvas: the body (shadow, fill, gradient, picture, barcode, border,
// postal bar code, art text), its text cells, the basic outline, the plain text of the short paint
// path, the drag outline and the clip region of clipped text.
#include "document/frames/Frame.h"

#include "document/DataWindowLink.h"
#include "document/DocumentServices.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/Render.h"
#include "document/objects/TextCellDrawing.h"

#include "base/BlockDrawer.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "platform/Canvas.h"
#include "platform/Region.h"
#include "platform/RichText.h"

#include <QPainter>
#include <cmath>

namespace {

// The text of a linked frame's cell for the record it is drawn for; false without a sheet.
bool LinkedCellText(const TPqControl& Object, const TMergeRecord* Record, QString& Text) {
  // With no sheet, Text stays as the caller had it. A sheet without a matching cell still answers
  // true, with an empty Text.
  if (!LinkedSheet(Object, Record)) return false;
  TMergeCell cell;
  Text = LinkedCell(Object, Record, cell) ? cell.DisplayText : QString();
  return true;
}

// Styles up to ffsClear are cast by number, so both enums must count alike that far. Styles past
// ffsClear have no pen style of their own and are stroked solid. The drag outline sets
// ClearAsSolid so that a clear border still shows while it moves.
TPenStyle BorderPenStyle(TfrxFrameStyle Style, bool ClearAsSolid) {
  if (Style > ffsClear) return psSolid;
  if (Style == ffsClear && ClearAsSolid) return psSolid;
  return static_cast<TPenStyle>(Style);
}

} // namespace

// The selection colours appear on screen only, and only while the SelComp setting is on; a
// selected frame prints in its own colours.
bool TdCustomFrame::SelectedFillRule(const TRenderContext& Context) const {
  if (!GetSelected() || !GetDocument() || !Context.IsScreen()) return false;
  return Context.Settings.SelComp;
}

// Whatever cannot be tested counts as inside, so a frame is left out only when the output lists
// labels and its page has a label grid.
bool TdCustomFrame::InSelectedLabels(const TRenderContext& Context) {
  TObjectPage* page = Page();
  TDocumentServices* report = GetDocument();
  if (!page || !report || Context.IsScreen() || Context.Labels.empty()) return true;
  // The sheet being output is the frame's own page.
  TIndexLabelSize* stock = page->GetLabelSize();
  if (!stock) return true;
  // Without rows or columns there is no grid to place the frame in.
  if (stock->fRows * stock->fColumns <= 0) return true;
  // Label positions are in design pixels, like the place the frame is drawn at.
  const TRect place = PlaceIn(Context);
  // Only the top left corner of the place is passed on; the frame's size and angle play no part.
  return InPrintedLabel(*report, Context.Labels, *stock, page->GetIndex(), place.Left, place.Top);
}

// R is the unturned rectangle in canvas pixels, and each layer turns itself by Angle. The text
// cells take their places from Context, not from R.
void TdCustomFrame::Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  if (!InSelectedLabels(Context)) return;
  PaintBody(Canvas, R, Context);
  // Art text and the postal bar code draw the first cell's words themselves in PaintBody, so
  // drawing the cells as well would put the words there twice. Made() is asked first because
  // reaching through Art would create the part.
  if (!(Art.Made() && Art->GetVisible()) && !IsZipBar && !IsBarcode) DrawFrameTexts(Canvas, Context);
  TObjectPage* page = Page();
  TDocumentServices* report = GetDocument();
  // A frame without a visible border gets a thin guide line on screen so the user can find it; it
  // is never output. Selection makes it two pixels wide and changes its colour.
  if (page && !page->GetName().isEmpty() && page->GetName() != QLatin1String("@") && report &&
      Context.IsScreen() && OutlinesWhenBorderless() && !Frame->GetVisible()) {
    TCanvasObjectsSaver saver(Canvas);
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Style = psSolid;
    const bool sel = GetSelected();
    Canvas.Pen.Color = sel ? 0x0000B3 : 0xEBEBEB;
    Canvas.Pen.Width = sel ? 2 : 1;
    const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
    Canvas.Polygon(Drawer.RotPoly({TPoint(R.Left, R.Top), TPoint(R.Right, R.Top), TPoint(R.Right, R.Bottom),
                                   TPoint(R.Left, R.Bottom)}));
  }
}

// The layers go down from back to front, so the order of these blocks is the stacking order.
// Moving the border ahead of the gradient or picture, for example, would let them cover it.
void TdCustomFrame::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  const int zoom = Context.Zoom;
  const bool printing = report && Context.Target == rtPrint;
  const bool selectedLook = SelectedFillRule(Context);
  const TMergeRecord* record = Context.Record;

  if (Shadow.Made() && Shadow->GetVisible()) {
    TCanvasObjectsSaver saver(Canvas);
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Color = Shadow->GetColor();
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Shadow->GetColor();
    // The shadow is the frame's own outline moved by the offset and filled in one colour. Its coat
    // keeps DrawShape from adding the decoration.
    DrawShape(Canvas, OffsetRectByPoint(R, ShadowOffsetCanvas(Context)), ocShadow, Angle);
  }
  // A data-linked text box fills in the look its text is drawn in (its template's or its data
  // cell's), so the paper and every repaint of the screen agree.
  TColor fill = Color;
  bool transparent = Transparent;
  // Frames that draw no text cells keep their own colour and transparency, as there is no cell
  // look to follow.
  if (LinkDB && !(Art.Made() && Art->GetVisible()) && !IsZipBar && !IsBarcode && HasTextCells()) {
    const TCellLook look = DrawnLook(*this, Context.Settings, record);
    fill = look.Color;
    transparent = look.Transparent;
  }
  if (!transparent) {
    TCanvasObjectsSaver saver(Canvas);
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = selectedLook ? Rare().SelColor : fill;
    Canvas.Pen = *Pen;
    // The edge of the fill is stroked in white with the frame's pen; a visible border is drawn
    // over it further down.
    Canvas.Pen.Color = 0xFFFFFF;
    DrawShape(Canvas, R, ocFill, Angle);
  }
  if (Gradient.Made() && Gradient->GetVisible()) {
    // The object's outline bounds the gradient too: an ellipse or a shape shows it only inside.
    const int saved = Canvas.SaveDC();
    try {
      // Between BeginPath and EndPath the outline is recorded, not painted. PaintOutline is called
      // directly because DrawShape could add the decoration to the path.
      Canvas.BeginPath();
      PaintOutline(Canvas, AimDrawer(R, Angle, &Canvas), R, ocFill, Angle);
      Canvas.EndPath();
      // The base outline adds nothing for bsNoShape. Clipping to an empty path would hide the
      // gradient, so the path is dropped and the gradient is drawn without that clip.
      if (!Canvas.CurrentPath().isEmpty())
        Canvas.SelectClipPath(RGN_AND);
      else
        Canvas.AbortPath();
      Gradient->DrawGradient(Canvas, R, Angle);
    } catch (...) {
      // The failure may come while the path is still open, so it is closed before the saved state,
      // and with it the old clip, is brought back.
      Canvas.AbortPath();
      Canvas.RestoreDC(saved);
      throw;
    }
    Canvas.RestoreDC(saved);
  }
  if (Image.Made() && !Image->Picture.Empty()) DrawPicture(Canvas, R);
  if (Barcode.Made() && Barcode->GetVisible()) {
    // A linked barcode shows its cell's value, and nothing while there is no sheet to take it
    // from. The barcode's own text is never touched: it is the user's data, saved with the document.
    QString cellText;
    const bool haveSheet = LinkedCellText(*this, record, cellText);
    TCanvasObjectsSaver saver(Canvas);
    Canvas.Font = *Font;
    const bool showText = Barcode->GetHumanReadable() != poNone;
    if (LinkDB)
      Barcode->DrawBarcodeOf(haveSheet ? cellText : QString(), Canvas, R, showText, Angle);
    else
      Barcode->DrawBarcode(Canvas, R, 0, showText, Angle);
  }
  if (Frame->GetVisible()) {
    TCanvasObjectsSaver saver(Canvas);
    Canvas.Pen.Style = BorderPenStyle(Frame->GetStyle(), false);
    Canvas.Pen.Color = Frame->GetColor();
    // Print widths follow the printer's vertical scale as well as the zoom: a width of 2 at zoom
    // 100 and ScaleY 6 gives 12 pixels.
    int w = printing ? Round(zoom / 100.0 * Frame->GetWidth() * Context.Adjust.ScaleY)
                     : ZoomByPercent(Frame->GetWidth(), zoom);
    // A thin border at a low zoom can round to 0 and is raised to one pixel.
    Canvas.Pen.Width = w < 1 ? 1 : w;
    // The border pass paints with a brush too, so a brush that is not clear covers the layers
    // already drawn inside the shape.
    Canvas.Brush = selectedLook ? Rare().SelBrush : *Brush;
    DrawShape(Canvas, R, ocBorder, Angle);
  }
  // While the in-place editor is showing, a selected frame leaves its bars out.
  if (IsZipBar && !(GetSelected() && report && report->InplaceMemo && report->InplaceMemo->Showing)) {
    TCanvasObjectsSaver saver(Canvas);
    QString digits;
    if (LinkDB) {
      LinkedCellText(*this, record, digits);
    } else {
      LinkedCellText(*this, record, digits); // makes the cell exist, as linking would
      digits = HasTextCells() ? TextCells->Items(0)->GetText() : QString();
    }
    // Both factors scale the bar layout to pixels. On screen the zoom sets them, so zoom 200 gives
    // 7.4; in print each axis takes its printer scale and the zoom is not used.
    double sx = 3.7 * zoom / 100, sy = sx;
    if (printing) {
      sx = 3.7 * Context.Adjust.ScaleX;
      sy = 3.7 * Context.Adjust.ScaleY;
    }
    DrawZipBar(Canvas, R, digits, sx, sy);
  }
  if (Art.Made() && Art->GetVisible()) {

    TPointX scale(1.0, 1.0);
    // Only print passes a scale. On screen it stays 1 and the zoom reaches the art through the
    // font height below.
    if (printing) scale = TPointX(Context.Adjust.ScaleX, Context.Adjust.ScaleY);
    TStringList lines;
    const bool editingFirstCell = report && report->InplaceMemo && report->InplaceMemo->Showing &&
                                  HasTextCells() && report->InplaceMemo->Cell == TextCells->Items(0);
    // While the first cell is being edited the art is drawn with no lines, so the old words do not
    // show behind the editor.
    if (!editingFirstCell) {
      QString text;
      if (LinkDB) {
        if (LinkedCellText(*this, record, text)) lines.SetText(text.trimmed());
      } else if (HasTextCells()) {
        // The art draws the words of a rich text, never the markup that holds them.
        lines.SetText(ReadableText(TextCells->Items(0)->GetText()));
      }
    }
    // The work is done on a copy, so the frame's stored font keeps its size. The size is bounded
    // before zooming, so the limit applies to the stored size and not to the zoomed one.
    TFont font = *Font;
    BoundFontSize(font);
    font.Height = ZoomByPercent(font.Height, zoom);
    Art->DrawArt(Canvas, R, AlVertPos, AlHorzPos, TextCells->GetALineGab(), lines, scale, font, Angle);
  }
}

void TdCustomFrame::DrawZipBar(TCanvas& Canvas, const TRect& R, const QString& ZipText, double SX,
                               double SY) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clBlack;
  Canvas.Pen.Color = clNone;
  Canvas.Pen.Width = 1;
  double x = R.Left;
  const int top = R.Top;
  const QList<int> digits = ZipBarDigits(ZipText);
  double pitch = 1.7 * SX, width = 0.3 * SX;
  // A value longer than a zip code gets its bars closer together, as every barcode is drawn to
  // the box it has: the layout keeps the box on its label, the bars must not run past it.
  const double span = (digits.size() * 6 - 1) * pitch + width;
  // From the left of the first position to the right of the last, n digits span 6n - 1 pitches
  // plus one bar width. Six digits at SX 3.7 have a pitch of 6.29 and a width of 1.11, so they
  // span about 221 pixels and are narrowed in a box of 200.
  const bool narrowed = R.Width() > 0 && span > R.Width();
  if (narrowed) {
    // Pitch and width shrink by the same factor, which makes the span equal the box width. The bar
    // height depends on SY alone and is not reduced.
    pitch *= R.Width() / span;
    width *= R.Width() / span;
  }
  // Narrowed bars keep a pixel each, so every bar still shows.
  const int barW = std::max(narrowed ? 1 : 0, Round(width)), barH = Round(4 * SY);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  for (int digit : digits) {
    const char* pattern = ZipBarPattern(digit);
    for (int i = 0; i < 6; ++i) {
      if (pattern[i] == '1') {
        // x keeps its fraction and each bar is rounded from it, so rounding errors do not add up
        // along the code.
        const int bx = Round(x);
        // Rounding may carry the last bar a pixel past the box.
        const int right = std::min(bx + barW, R.Right);
        if (right > bx)
          Canvas.Polygon(Drawer.RotPoly(
              {TPoint(bx, top), TPoint(right, top), TPoint(right, top + barH), TPoint(bx, top + barH)}));
      }
      // A position without a bar still takes up its pitch; the gaps are part of the pattern.
      x += pitch;
    }
  }
}

void TdCustomFrame::DrawPicture(TCanvas& Canvas, const TRect& R) {
  const TGraphic* graphic = Image->Picture.Graphic();
  if (!graphic) return;
  std::unique_ptr<TBitmap> flattened;
  if (dynamic_cast<const TPngImage*>(graphic)) {
    // A PNG is drawn through a 32-bit copy whose transparency follows the frame's.
    QImage img = graphic->ToImage().convertToFormat(QImage::Format_ARGB32);
    // In an opaque frame the clear parts of the PNG become white, whatever the frame's Color is.
    if (!Transparent) {
      QImage opaque(img.size(), QImage::Format_RGB32);
      opaque.fill(Qt::white);
      QPainter p(&opaque);
      p.drawImage(0, 0, img);
      // Painting has to end before img takes over the image.
      p.end();
      img = opaque;
    }
    flattened = std::make_unique<TBitmap>();
    flattened->SetImage(img);
    // graphic now points into flattened, which therefore has to live until the picture is drawn.
    graphic = flattened.get();
  }
  if (Angle == 0) {
    Canvas.StretchDraw(R, *graphic);
    return;
  }
  const XFORM old = Canvas.GetWorldTransform();
  // The matrix turns clockwise on a canvas whose y runs down, and moves the origin to the centre
  // of R. For R from (100, 50) to (200, 90) at 90 degrees, the origin lands on (150, 70) and the
  // point (50, 0) on (150, 120).
  const double a = Angle * M_PI / 180.0;
  XFORM f;
  f.eM11 = static_cast<float>(std::cos(a));
  f.eM12 = static_cast<float>(std::sin(a));
  f.eM21 = static_cast<float>(-std::sin(a));
  f.eM22 = static_cast<float>(std::cos(a));
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  f.eDx = static_cast<float>(R.Left + w / 2);
  f.eDy = static_cast<float>(R.Top + h / 2);
  Canvas.SetWorldTransform(f);
  try {
    // The picture is laid around the origin, so the turn is about its own centre.
    Canvas.StretchDraw(TRect(-w / 2, -h / 2, w / 2, h / 2), *graphic);
  } catch (...) {
    Canvas.SetWorldTransform(old);
    throw;
  }
  Canvas.SetWorldTransform(old);
}

// The outline is painted with the pen and brush the caller has set, or recorded when a path is
// open. With bsNoShape it draws nothing, and callers have to allow for that.
void TdCustomFrame::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R,
                                 TOutlineCoat /*Coat*/, double AAngle) {
  switch (Shape) {
  case bsRectangle:
    Drawer.DrawRotRect(R.Left, R.Top, R.Right, R.Bottom);
    break;
  case bsEllipse:
    // The canvas draws only upright ellipses, so a turned one becomes a polygon of arc points. The
    // added 1 makes up for Ellipse stopping short of the right and bottom edges, as GDI does.
    if (AAngle == 0) {
      Canvas.Ellipse(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
    } else {
      TPointArray pts;
      GetArcPoints(R.Left, R.Top, R.Right, R.Bottom, 1, 360, true, pts);
      Canvas.Polygon(Drawer.RotPoly(pts));
    }
    break;
  case bsRoundRect: {
    // The corner ellipse is a quarter of each side: 50 by 20 for a box of 200 by 80. OutlineAt and
    // ClipRegionOfBlock use the same quarters, so change all three together or hits and clipping
    // will no longer match the drawing.
    const int cw = (R.Right - R.Left) / 4, ch = (R.Bottom - R.Top) / 4;
    if (AAngle == 0) {
      Canvas.RoundRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1, cw, ch);
    } else {
      TPointArray pts;
      GetRoundRectPoints(R.Left, R.Top, R.Right, R.Bottom, cw, ch, pts);
      Canvas.Polygon(Drawer.RotPoly(pts));
    }
    break;
  }
  case bsDiamond: {
    const int mx = (R.Left + R.Right) / 2, my = (R.Top + R.Bottom) / 2;
    Drawer.DrawRotPoly({TPoint(R.Left, my), TPoint(mx, R.Top), TPoint(R.Right, my), TPoint(mx, R.Bottom)});
    break;
  }
  default:
    break;
  }
}

void TdCustomFrame::DrawShape(TCanvas& Canvas, const TRect& R, TOutlineCoat Coat, double AAngle) {
  const TBlockDrawer Drawer = AimDrawer(R, AAngle, &Canvas);
  PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  // The decoration comes only with a pass that fills. A border with a clear brush and the drag
  // outline go without it.
  if (Canvas.Brush.Style != bsClear && Coat != ocShadow) PaintDecoration(Canvas, Drawer);
}

std::vector<TPoint> TdCustomFrame::OutlineAt(const TRect& Place) {
  const TRect& b = Place;
  const TBlockDrawer Drawer = AimDrawer(b, Angle);
  std::vector<TPoint> pts;
  // Unlike PaintOutline, this gives bsNoShape the full rectangle, so a frame without a shape can
  // still be hit and clipped to.
  switch (Shape) {
  case bsEllipse: {
    TPointArray arc;
    GetArcPoints(b.Left, b.Top, b.Right, b.Bottom, 1, 360, true, arc);
    return Drawer.RotPoly(arc);
  }
  case bsRoundRect: {
    TPointArray rr;
    GetRoundRectPoints(b.Left, b.Top, b.Right, b.Bottom, b.Width() / 4, b.Height() / 4, rr);
    return Drawer.RotPoly(rr);
  }
  case bsDiamond:
    // Points are written in the design square, mapped onto Place by PP and then turned. With Place
    // at Left 10 and 200 wide, (50, 0) falls at x 110 before the turn. The first point is repeated
    // to close the outline.
    for (auto [x, y] : {std::pair{0, 50}, {50, 0}, {100, 50}, {50, 100}, {0, 50}})
      pts.push_back(Drawer.Rot(Drawer.PP(x, y)));
    return pts;
  default:
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}})
      pts.push_back(Drawer.Rot(Drawer.PP(x, y)));
    return pts;
  }
}

void TdCustomFrame::PaintDragOutline(TCanvas& Canvas, const TRect& R, double AAngle, bool /*Flag*/) {
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsClear;
  Canvas.Pen.Style = BorderPenStyle(Frame->GetStyle(), true);
  Canvas.Pen.Width = ZoomByPercent(Frame->GetWidth(), GetViewScale());
  // A border that already has the drag colour is dragged in a darker grey, so the two can be told
  // apart.
  Canvas.Pen.Color = Frame->GetColor() == 0xC0C0C0 ? 0x808080 : 0xC0C0C0;
  // In this mode a second drawing of the same outline removes the first, so erasing needs the same
  // rectangle, angle and pen settings.
  Canvas.Pen.Mode = pmNotXor;
  if (Shape != bsNoShape) {
    DrawShape(Canvas, R, ocDrag, AAngle);
  } else {
    const TBlockDrawer Drawer = AimDrawer(R, AAngle, &Canvas);
    // The base outline is empty without a shape, so a plain frame drags as a rectangle.
    // PaintOutline is used here only for frames with ShapeCursor set.
    if (Rare().ShapeCursor)
      PaintOutline(Canvas, Drawer, R, ocDrag, AAngle);
    else
      Drawer.DrawRotRect(R.Left, R.Top, R.Right, R.Bottom);
  }
}

TRegion TdCustomFrame::ClipRegionOfBlock(const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  const TRect place = PlaceIn(Context);
  // An upright ellipse or round rectangle is fixed by two corners, so mapping those is enough for
  // a ready-made region. Other shapes and turned frames use their outline points, turned first and
  // mapped to the canvas afterwards.
  if (Angle == 0 && (Shape == bsEllipse || Shape == bsRoundRect) && report) {
    const std::vector<TPoint> c = Context.PolygonToCanvas({place.TopLeft(), place.BottomRight()});
    if (Shape == bsEllipse) return TRegion::CreateEllipticRgn(c[0].X, c[0].Y, c[1].X, c[1].Y);
    return TRegion::CreateRoundRectRgn(c[0].X, c[0].Y, c[1].X, c[1].Y, (c[1].X - c[0].X) / 4,
                                       (c[1].Y - c[0].Y) / 4);
  }
  std::vector<TPoint> pts = SurroundPtsAt(place);
  if (report) pts = Context.PolygonToCanvas(pts);
  return TRegion::CreatePolygonRgn(pts, ALTERNATE);
}

void TdCustomFrame::ClipBlock(TCanvas& Canvas, const TRenderContext& Context) {
  if (!GetDocument()) return;
  TDocumentServices::ClipRegion(Canvas, ClipRegionOfBlock(Context));
}

void TdCustomFrame::ClipBlock(TCanvas& Canvas) {
  if (TDocumentServices* report = GetDocument()) ClipBlock(Canvas, report->ScreenContext());
}

void TdCustomFrame::UnclipBlock(TCanvas& Canvas) {
  // The condition is the same as in ClipBlock, so a clip that was never set is not taken off.
  if (!GetDocument()) return;
  TDocumentServices::UnclipRegion(Canvas);
}

void TdCustomFrame::DrawFrameTexts(TCanvas& Canvas, const TRenderContext& Context) {
  if (!ClipText) {
    DrawTextCells(Canvas, Context);
    return;
  }
  ClipBlock(Canvas, Context);
  try {
    DrawTextCells(Canvas, Context);
  } catch (...) {
    // A clip left behind after a failure would cut whatever is drawn next on this canvas.
    UnclipBlock(Canvas);
    throw;
  }
  UnclipBlock(Canvas);
}

// ---- the short paint path ------------------------------------------------------------------------

void TdCustomFrame::Paint(TCanvas& Canvas, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  // On this route the frame must touch the area being repainted, and ShowVisible lets hidden
  // frames through. Output, below, skips the area test but takes visible frames only.
  const bool inClip = (report->ShowVisible || Visible) &&
                      TPqRectFun::IntersectRect(ZoomedRect(Context.Zoom), report->ClipRect);
  const bool output = !Context.IsScreen() && Visible;
  if (!inClip && !output) return;
  PaintFrameBackground(Canvas);
  PaintFrameText(Canvas, Context);
  PaintFrameShape(Canvas, Context);
}

QStringList TdCustomFrame::PlainTextLines(const TRenderContext& Context) {
  QString s = Text.isEmpty() ? InnerText : Text;
  // Macros are expanded before tabs are replaced and lines split, so tabs and line breaks inside
  // their values are handled too.
  if (TObjectPage* page = Page()) page->ExpandMacro(s, Context);
  s.replace(QLatin1Char('\t'), QStringLiteral("    "));
  TStringList list;
  list.SetText(s);
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i)
    lines.append(list[i]);
  // Callers can count on at least one line, even for an empty text.
  if (lines.isEmpty()) lines.append(QString());
  return lines;
}

void TdCustomFrame::PaintFrameText(TCanvas& Canvas, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  TCanvas* canvas = &Canvas;
  if (!report || InnerText.isEmpty()) return;
  if (!(Visible || (report->ShowVisible && Context.IsScreen()))) return;
  TCanvasObjectsSaver saver(*canvas);
  canvas->Font = *Font;
  // The bounded and zoomed font has to be on the canvas before wrapping, because the wrap measures
  // with it.
  BoundFontSize(canvas->Font);
  canvas->Font.Height = ZoomByPercent(canvas->Font.Height, Context.Zoom);
  canvas->Brush.Style = bsClear;
  QStringList lines = PlainTextLines(Context);
  const TRect zoomed = ZoomedRect(Context.Zoom);
  const TRect textRect(zoomed.Left + 2, zoomed.Top + 2, zoomed.Right - 1, zoomed.Bottom - 1);
  if (WordWrap)
    WrapFrameLines(lines, textRect.Right - textRect.Left,
                   [canvas](const QString& s) { return canvas->TextWidth(s); });
  const int lineHeight = canvas->GetTextMetrics().tmHeight;
  const bool turned = Angle != 0;
  TRect r = textRect;
  // For a quarter turn the layout box swaps its sides about the same centre. A text box of 100 by
  // 40 at (0, 0) is laid out in (30, -30, 70, 70), and turning that by 90 degrees covers the
  // original box again.
  if (Angle == 90 || Angle == 270) {
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    r = TRect(cx - h / 2, cy - w / 2, cx - h / 2 + h, cy - w / 2 + w);
  }
  if (turned) {
    // Orientation counts tenths of a degree counter-clockwise while Angle runs clockwise, hence
    // the minus. fmod keeps the sign, so 360 is added: Angle 90 gives -90, then 270, and an
    // orientation of 2700.
    double b = std::fmod(-Angle, 360.0);
    if (b < 0) b += 360;
    canvas->Font.Orientation = Round(10 * b);
  }
  const int count = static_cast<int>(lines.size());
  int y = r.Top;
  // The lines are placed as one block: three lines of 20 in a box 100 high start 20 below its top
  // when centred. A block taller than the box starts above it when centred or at the bottom.
  if (AlVertPos == tlCenter)
    y = r.Top + (r.Bottom - r.Top - count * lineHeight) / 2;
  else if (AlVertPos == tlBottom)
    y = r.Bottom - count * lineHeight;
  for (const QString& line : lines) {
    const int tw = canvas->TextWidth(line);
    int x = r.Left;
    if (AlHorzPos == tpqRightJustify)
      x = r.Right - tw + 1;
    else if (AlHorzPos == tpqCenter)
      x = r.Left + (r.Right - r.Left - tw) / 2;
    TPoint p(x, y);
    // Lines are laid out upright, then each starting point is turned about the centre of the text
    // box; the font's orientation turns the letters to match.
    if (turned) p = Rot(p, textRect);
    canvas->TextOut(p.X, p.Y, line);
    y += lineHeight;
  }
}

void TdCustomFrame::PaintFrameShape(TCanvas& Canvas, const TRenderContext& Context) {
  TCanvas* canvas = &Canvas;
  if (!GetDocument() || Context.Target == rtPrint) return;
  const TBlockDrawer Drawer = AimDrawer(ZoomedRect(Context.Zoom), Angle, canvas);
  std::vector<TPoint> pts;
  // The four side middles form a diamond, with the first repeated to close it. It is drawn with
  // the canvas's current pen and brush, as none are set here.
  for (auto [x, y] : {std::pair{50, 0}, {100, 50}, {50, 100}, {0, 50}, {50, 0}})
    pts.push_back(Drawer.Rot(Drawer.PP(x, y)));
  canvas->Polygon(pts);
}

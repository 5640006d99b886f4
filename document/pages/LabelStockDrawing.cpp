// The sheet of label stock a page stands for: sheet colour, cell outlines or stock pictures, test
// crosses, cell numbers and the half-centimetre ruler, and the ink-saving mask of round and
// specially shaped stock.
#include "base/PqSysUtils.h"
#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/SettingTexts.h"
#include "document/pages/LabelStockProducts.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <optional>

namespace {

// The outline colour is also the pen's resting state: DrawLabelStock sets it again after each
// cell's outline and DrawCellRuler leaves the pen on it, so the next cell starts with the right
// pen.
constexpr TColor kOutlineColor = 0x8214E8;
constexpr TColor kNumberColor = 0xC0C0C0;
constexpr TColor kRulerColor = 0xF0CAA6;

} // namespace

// Draws with whatever pen and brush are current, so the caller sets both first. The offset moves
// the sheet against the canvas: offset 30 and width 800 give a rectangle from -30 to 770.
void TPqPage::FillSheetRect(TCanvas& Canvas, int AOffX, int AOffY, int AWidth, int AHeight) {
  Canvas.Rectangle(-AOffX, -AOffY, AWidth - AOffX, AHeight - AOffY);
}

// Left and Top are output pixels with the sheet offset already taken off. The picture is stretched
// to the label's size whatever its own proportions. Position and size are rounded separately, so
// the right edge can differ by a pixel from an outline rounded from the sum: 10.4 and 20.4 give 10
// + 20 = 30 here, but 31 there.
void TPqPage::DrawLabelPicture(TCanvas& ACanvas, const TPicture& APicture, int Left, int Top,
                               const TRenderContext& Context) {
  if (APicture.Empty() || !FLabelSize) return;
  const int left = Left, top = Top;
  const TRect r(left, top, left + Round(InchToPixelXF(FLabelSize->GetWidth(), Context)),
                top + Round(InchToPixelYF(FLabelSize->GetHeight(), Context)));
  // Transparent parts of PNG pictures stay transparent: the picture is drawn with its alpha.
  ACanvas.StretchDraw(r, *APicture.Graphic());
}

// The number goes to the owner's page 0, whichever page this is called on, so the last caller
// decides its value.
void TPqPage::UpdateLabelCodeNumber() {
  if (!FLabelSize || !FOwner) return;
  TPqPage* first = FOwner->GetPage(0);
  if (!first) return;
  const QString code = FLabelSize->fLabelCode.trimmed();
  // Without a dash indexOf gives -1, and mid then starts at 0 and takes the first four characters.
  // "AB-12345" gives "1234"; a shorter tail is taken whole.
  const int dash = code.indexOf(QLatin1Char('-'));
  first->LabelCodeNumber = code.mid(dash + 1, 4);
}

// Works from the back to the front: sheet colour, then for each cell its background picture,
// outline or stock picture, number and ruler. ADrawOutlines matters only for a real print; the
// other states draw the outlines anyway.
void TPqPage::DrawLabelStock(TCanvas& Canvas, int AOffX, int AOffY, bool ADrawOutlines,
                             const TRenderContext& Context) {
  TIndexLabelSize* ls = FLabelSize;
  TDocumentServices* report = GetDocument();
  TCanvas* canvas = &Canvas;
  if (!ls || !report) return;
  const TRenderContext::TWindow& window = Context.Window;
  TCanvasObjectsSaver saved(*canvas);
  const TPqReportState state = Context.State();
  const bool design = state == prsNone, printing = state == prsPrint;
  const bool testPrint = printing && Context.TestPrint;
  const TColor pageColor = report->GetPageInfo()->GetColor();
  const int zoom = Context.Zoom;

  // The sheet rectangle is stroked as well as filled, so in print its border takes the page colour
  // and leaves no visible frame.
  canvas->Pen.Color = printing ? pageColor : kOutlineColor;
  canvas->Pen.Width = 1;
  canvas->Pen.Style = psSolid;
  canvas->Pen.Mode = pmCopy;
  // A page colour other than white wins over the stock's own colour.
  canvas->Brush.Color = pageColor == clWhite ? ls->fColor : pageColor;
  canvas->Brush.Style = bsSolid;
  const int pw = Round(InchToPixelXF(ls->GetPageWidth(), Context)),
            ph = Round(InchToPixelYF(ls->GetPageHeight(), Context));
  // The design view gets no fill here. A page colour is filled in both preview and print, the
  // stock's own colour only outside print, so no ink is spent on it.
  if (!design && (pageColor != clWhite || (ls->fColor != clWhite && !printing)))
    FillSheetRect(Canvas, AOffX, AOffY, pw, ph);

  // From here on shapes are hollow, so an outline doesn't cover the background picture drawn just
  // before it.
  canvas->Brush.Style = bsClear;
  canvas->Pen.Color = testPrint ? clBlack : kOutlineColor;

  std::optional<TPicture> background;
  if (window.Background && !window.Background->Empty()) background.emplace(*window.Background);

  TFont numberFont = canvas->Font;
  if (design || testPrint) {
    numberFont.Name = QStringLiteral("Tahoma");
    numberFont.Style = fsBold;
    numberFont.Color = kNumberColor;
    // The size follows the zoom: 16 at 100 percent, 8 at 50.
    numberFont.SetSize(Round(zoom * 16 / 100.0));
  }

  const QString product = LabelStockProductCode(ls->fLabelCode);
  const TStockPictureFamily family = LabelStockPictureFamily(product);
  const TStockProduct productInfo = LabelStockProduct(product);
  const bool portrait = ls->GetOrientation() == pPortrait;
  const double w = ls->GetWidth(), h = ls->GetHeight();
  const double cw = InchToPixelXF(w, Context), ch = InchToPixelYF(h, Context);
  const bool numbering = design && Context.Settings.Numbering;
  const bool ruler = design && window.LabelRuler;
  // A test print marks the first cell only; min keeps an empty grid at zero.
  const int rows = testPrint ? std::min<int>(1, ls->fRows) : ls->fRows;
  const int columns = testPrint ? std::min<int>(1, ls->fColumns) : ls->fColumns;

  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Positions stay fractional until they are drawn, so rounding errors don't add up across the
      // sheet.
      const double x = InchToPixelXF(ls->CellLeft(c), Context) - AOffX;
      const double y = InchToPixelYF(ls->CellTop(r), Context) - AOffY;
      const int cellLeft = Round(x), cellTop = Round(y);
      if (background) DrawLabelPicture(*canvas, *background, cellLeft, cellTop, Context);

      if (ADrawOutlines || !printing || testPrint) {
        const TRect cell(Round(x), Round(y), Round(x + cw), Round(y + ch));
        auto roundRect = [&]() {
          // RoundRect takes the full width and height of the corner ellipse, hence twice the
          // radius.
          canvas->RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom,
                            InchToPixelX(2 * ls->fRectangleRadius, Context),
                            InchToPixelX(2 * ls->fRectangleRadius, Context));
        };
        // The cross sits on the cell's top left corner, its arms running from 20 pixels before it
        // to 80 past it. These are plain output pixels and don't follow the label's size.
        if (testPrint) {
          canvas->MoveTo(Round(x - 20), Round(y));
          canvas->LineTo(Round(x + 80), Round(y));
          canvas->MoveTo(Round(x), Round(y - 20));
          canvas->LineTo(Round(x), Round(y + 80));
        } else if (family == TStockPictureFamily::Pairs) {
          // Portrait sheets alternate pictures 1 and 2 by row, others 4 and 3 by column, starting
          // with 4. If either picture of the pair is missing or empty, every cell falls back to
          // the rounded outline rather than only half of them.
          const TPicture* p1 = window.StockPicture(1);
          const TPicture* p2 = window.StockPicture(2);
          const TPicture* p3 = window.StockPicture(3);
          const TPicture* p4 = window.StockPicture(4);
          auto none = [](const TPicture* P) { return !P || P->Empty(); };
          if (portrait) {
            if (none(p1) || none(p2))
              roundRect();
            else
              DrawLabelPicture(*canvas, r % 2 == 0 ? *p1 : *p2, cellLeft, cellTop, Context);
          } else if (none(p3) || none(p4)) {
            roundRect();
          } else {
            canvas->StretchDraw(cell, *(c % 2 == 0 ? p4 : p3)->Graphic());
          }
        } else if (family == TStockPictureFamily::Single) {
          const TPicture* p = window.StockPicture(portrait ? 1 : 2);
          if (!p || p->Empty())
            roundRect();
          else
            DrawLabelPicture(*canvas, *p, cellLeft, cellTop, Context);
        } else {
          switch (ls->fShape) {
          case stRoundRect:
            roundRect();
            break;
          case stRectangle:
            canvas->Rectangle(cell);
            break;
          case stCircle:
            canvas->Ellipse(cell);
            // The hole is centred in the cell; its diameter is in millimetres, so 25.4 turns it
            // into inches.
            if (productInfo.HoleDiameter > 0) {
              const double d = InchToPixelXF(productInfo.HoleDiameter / 25.4, Context);
              const double cx = x + cw / 2, cy = y + ch / 2;
              canvas->Ellipse(Round(cx - d / 2), Round(cy - d / 2), Round(cx + d / 2), Round(cy + d / 2));
            }
            break;
          default:
            break;
          }
        }
      }
      canvas->Pen.Color = kOutlineColor;

      if (numbering) {
        // The clear brush keeps the digits from painting a box over the cell. Brush and font are
        // put back because the next cell's outline relies on the hollow brush.
        const TBrush brush = canvas->Brush;
        const TFont font = canvas->Font;
        canvas->Brush.Style = bsClear;
        canvas->Font = numberFont;
        canvas->TextOut(Round(x) + 5, Round(y), QString::number(ls->LabelNumber(Context.PageIndex, r, c)));
        canvas->Brush = brush;
        canvas->Font = font;
      }
      // The edge flags tell the ruler which cells border the outside of the grid; only there does
      // it write its figures.
      if (ruler)
        DrawCellRuler(*canvas, x, y, cw, ch, r == 0, r == ls->fRows - 1, c == 0, c == ls->fColumns - 1,
                      Context);
    }
  canvas->Brush.Style = bsSolid;
}

// Draws dotted lines across one cell and writes their distance in millimetres outside the cell, on
// the sides where the flags mark the grid's edge.
void TPqPage::DrawCellRuler(TCanvas& Canvas, double X, double Y, double CW, double CH, bool FirstRow,
                            bool LastRow, bool FirstColumn, bool LastColumn, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  const TFont font = Canvas.Font;
  const TBrush brush = Canvas.Brush;
  Canvas.Font.SetSize(8);
  Canvas.Font.Color = kRulerColor;
  Canvas.Font.Style = 0;
  Canvas.Brush.Style = bsClear;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Color = kRulerColor;
  Canvas.Pen.Mode = pmCopy;
  Canvas.Pen.Style = psDot;
  // Half a centimetre at the zoom of the screen.
  const double step = Context.PixelsPerInch() / 2.54 / 2 * Context.Zoom / 100;
  // At 96 pixels per inch and 100 percent zoom the step is about 18.9 pixels. A step of zero would
  // never reach the cell's edge and the loops below would not end.
  if (step > 0) {
    const int left = Round(X), top = Round(Y), right = Round(X + CW - 1), bottom = Round(Y + CH - 1);
    for (int k = 0;; ++k) {
      const int yk = Round(Y + k * step);
      if (yk >= bottom) break;
      if (k > 0) {
        Canvas.MoveTo(left + 1, yk);
        Canvas.LineTo(right, yk);
        const QString mm = QString::number(k * 5);
        if (FirstColumn) Canvas.TextOut(left - 15, yk - 5, mm);
        if (LastColumn) Canvas.TextOut(Round(X + CW + 1), yk - 5, mm);
      }
    }
    for (int k = 0;; ++k) {
      const int xk = Round(X + k * step);
      if (xk >= right) break;
      if (k > 0) {
        Canvas.MoveTo(xk, top + 1);
        Canvas.LineTo(xk, bottom);
        const QString mm = QString::number(k * 5);
        if (FirstRow) Canvas.TextOut(xk - 4, top - 15, mm);
        if (LastRow) Canvas.TextOut(xk - 4, Round(Y + CH + 1), mm);
      }
    }
  }
  // Font and brush return to the caller's values. The pen does not: it is set to the solid outline
  // pen that DrawLabelStock expects.
  Canvas.Font = font;
  Canvas.Brush = brush;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Color = kOutlineColor;
}

// Paints white over what is already on the canvas, so it has to run after the content it is to
// trim.
void TPqPage::ApplyInkSavingMask(int AOffX, int AOffY, TCanvas& ACanvas, const TRenderContext& Context) {
  TIndexLabelSize* ls = FLabelSize;
  TDocumentServices* report = GetDocument();
  if (!ls || !report || !Context.Settings.SaveInk) return;
  const TStockProduct product = LabelStockProduct(LabelStockProductCode(ls->fLabelCode));
  // Round stock is masked even when the product is not listed; other shapes need a listed product.
  if (ls->fShape != stCircle && !product.Listed) return;
  const int pw = Round(InchToPixelXF(ls->GetPageWidth(), Context)),
            ph = Round(InchToPixelYF(ls->GetPageHeight(), Context));
  // The setting divides the sheet into mask pixels of D output pixels; 0 .. 3 are its values.
  const int quality = Context.Settings.Quality;
  // Quality 0 gives blocks of 4 output pixels, 3 gives single pixels. The value must stay below 4,
  // since 4 would make the divisor zero.
  const int d = 4 - quality;
  const int mw = pw / d, mh = ph / d;
  // A sheet smaller than one mask pixel has no mask, and the scales below would divide by zero.
  if (mw <= 0 || mh <= 0) return;
  // The scale makes up for the remainder of the division: 1003 pixels with d = 4 give 250 mask
  // pixels of 4.012 each, so the mask still reaches the sheet's far edge.
  const double sx = double(pw) / mw, sy = double(ph) / mh;

  const double toPoint = Context.Settings.ToPoint;
  // t is how far each shape grows past its label, in output pixels: the setting in millimetres
  // plus one.
  int t = Round(InchToPixelXF((toPoint + 1) / 25.4, Context));
  // When half the smaller spacing is less than the setting, that half becomes the margin. Grown
  // shapes that overlapped would count twice under the odd-even rule and turn white where they
  // cross.
  if (!product.KeepMaskMargin) {
    if (ls->fVertSpace > ls->fHorizSpace) {
      if (ls->fHorizSpace / 2 < toPoint / 25.4) t = Round(InchToPixelXF(ls->fHorizSpace / 2.0, Context));
    } else if (ls->fVertSpace / 2 < toPoint / 25.4) {
      t = Round(InchToPixelYF(ls->fVertSpace / 2.0, Context));
    }
  }

  // Mask pixel coordinates back on the output: the mask is stretched over the sheet.
  auto ox = [&](double MaskX) { return Round(MaskX * sx) - AOffX; };
  auto oy = [&](double MaskY) { return Round(MaskY * sy) - AOffY; };
  const double w = ls->GetWidth(), h = ls->GetHeight();
  const double cw = InchToPixelXF(w, Context), ch = InchToPixelYF(h, Context);

  // Everything on the sheet outside the grown label shapes (and inside a label's hole) turns
  // white: one path of the sheet and every shape, filled by the odd-even rule.
  TCanvasObjectsSaver saved(ACanvas);
  ACanvas.BeginPath();
  ACanvas.Rectangle(-AOffX, -AOffY, pw - AOffX, ph - AOffY);
  for (int r = 0; r < ls->fRows; ++r)
    for (int c = 0; c < ls->fColumns; ++c) {
      const double xm = InchToPixelXF(ls->CellLeft(c), Context) - t;
      const double ym = InchToPixelYF(ls->CellTop(r), Context) - t;
      // Edges snap to whole mask pixels before going back to output pixels: with d and sx both 4,
      // an edge at 101 becomes 25 and lands on 100. The width grows by 2 * t because xm already
      // starts t to the left.
      const TRect m(ox(Round(xm / d)), oy(Round(ym / d)), ox(Round((cw + xm + 2 * t) / d)),
                    oy(Round((ch + ym + 2 * t) / d)));
      switch (product.MaskOutline) {
      case TStockMaskOutline::Rectangle:
        ACanvas.Rectangle(m);
        break;
      case TStockMaskOutline::Polygon: {
        std::vector<TPoint> pts;
        // Polygon points are fractions of the grown rectangle, so an X of 0.5 falls in its middle.
        for (const TPointX& p : product.Polygon)
          pts.emplace_back(m.Left + Round(p.X * m.Width()), m.Top + Round(p.Y * m.Height()));
        ACanvas.Polygon(pts);
        break;
      }
      // Any shape other than a circle is masked as a plain rectangle, so rounded corners are not
      // cut.
      case TStockMaskOutline::Shape:
        if (ls->fShape == stCircle)
          ACanvas.Ellipse(m);
        else
          ACanvas.Rectangle(m);
        break;
      }
      if (product.HoleDiameter > 0) {
        const double hole = InchToPixelXF(product.HoleDiameter / 25.4, Context);
        // Adding t back gives the centre of the label itself. The hole keeps its real size and
        // doesn't grow with the margin.
        const double cx = xm + t + cw / 2, cy = ym + t + ch / 2;
        ACanvas.Ellipse(ox(Round((cx - hole / 2) / d)), oy(Round((cy - hole / 2) / d)),
                        ox(Round((cx + hole / 2) / d)), oy(Round((cy + hole / 2) / d)));
      }
    }
  ACanvas.EndPath();
  const int fillMode = ACanvas.GetPolyFillMode();
  // A point between labels lies inside one figure, a point on a label inside two, and one in a
  // hole inside three; odd counts are filled. The winding rule could fill the labels too.
  ACanvas.SetPolyFillMode(ALTERNATE);
  ACanvas.Brush.Style = bsSolid;
  ACanvas.Brush.Color = clWhite;
  ACanvas.FillPath();
  ACanvas.SetPolyFillMode(fillMode);
}

// How a table cell paints itself: background, the four frame sides with their widths and
// compound styles, diagonals, text, pictures, the faces of button, check-box and combo cells and
// the selection frame. The faces are drawn by our own code in the classic look, so that what
// is printed does not depend on the desktop theme.
#include "tables/DrawGrid.h"

#include "document/Render.h"

#include "base/PqGraphicFun_Lib.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Page.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Canvas pixels per document unit across and down, on the surface or on paper.
std::pair<double, double> CanvasScale(const TDrawGridCell& C, const TRenderContext& Context);
constexpr TColor Silver = 12632256, Grey = 8421504, White = 16777215;

// Null when the cell has no table or the table has no report. The helpers below then treat the
// cell as painted on a plain canvas: zoom 100 and no output.
TPqCustomReportPmm* ReportOf(const TDrawGridCell& C) {
  TDrawGrid* g = C.Grid();
  return g ? g->GetReport() : nullptr;
}

// Without a report this is false even in a printing context, so such a cell keeps the parts that
// are drawn on the surface only.
bool Output(const TDrawGridCell& C, const TRenderContext& Context) {
  return ReportOf(C) && !Context.IsScreen();
}

// In percent. Without a report the context's zoom is ignored and the cell is painted at 100.
int Zoom(const TDrawGridCell& C, const TRenderContext& Context) {
  // A zero zoom would make every way back divide by zero.
  return ReportOf(C) && Context.Zoom > 0 ? Context.Zoom : 100;
}

// A classic raised or sunken bevel: light on the top-left, dark on the bottom-right.
void Bevel(TCanvas& Canvas, const TRect& R, bool Sunken) {
  // Sunken only swaps the two colours; the strokes stay the same.
  const TColor light = Sunken ? Grey : White, dark = Sunken ? White : Grey;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Mode = pmCopy;
  Canvas.Pen.Color = light;
  // The strokes form one path: up the left side and along the top in the first colour, then down
  // the right side and back along the bottom in the second. The second pair starts where the first
  // ended, so the order matters.
  Canvas.MoveTo(R.Left, R.Bottom - 1);
  Canvas.LineTo(R.Left, R.Top);
  Canvas.LineTo(R.Right - 1, R.Top);
  Canvas.Pen.Color = dark;
  Canvas.LineTo(R.Right - 1, R.Bottom - 1);
  Canvas.LineTo(R.Left - 1, R.Bottom - 1);
}

// Leaves the brush solid silver and the pen in the bevel's last colour; a caller that still needs
// its own must save them first.
void ButtonFace(TCanvas& Canvas, const TRect& R, bool Pushed) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Silver;
  Canvas.FillRect(R);
  Bevel(Canvas, R, Pushed);
}

void CheckBox(TCanvas& Canvas, const TRect& Area, bool Checked, bool Greyed, bool Flat) {
  // The box is square, centred in the rectangle it is given, as the system draws check boxes.
  const int side = std::min(Area.Width(), Area.Height());
  // The odd pixel goes to the right or bottom: an area 20 wide and 13 high gives a side of 13 and
  // a left offset of (20 - 13) / 2 = 3.
  const TRect R(Area.Left + (Area.Width() - side) / 2, Area.Top + (Area.Height() - side) / 2,
                Area.Left + (Area.Width() - side) / 2 + side, Area.Top + (Area.Height() - side) / 2 + side);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Greyed ? Silver : White;
  Canvas.FillRect(R);
  // Paint asks for the flat box on output, where a thin black outline replaces the bevel.
  if (Flat) {
    Canvas.Pen.Color = clBlack;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = psSolid;
    TPqPaintFun::Draw_LineFrame(Canvas, TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1));
  } else {
    Bevel(Canvas, R, true);
  }
  if (!Checked) return;
  // The tick: two strokes through the box's middle, three pixels thick at 13 pixels.
  const double s = R.Width() / 13.0;
  Canvas.Pen.Color = Greyed ? Grey : clBlack;
  Canvas.Pen.Width = std::max(1, Round(s * 2));
  // The offsets are laid out for a 13 pixel box and grow with s: at 13 the tick runs (3,6), (5,8),
  // (9,4) from the box's corner, at 26 it runs (6,12), (10,16), (18,8).
  const TPoint a(R.Left + Round(3 * s), R.Top + Round(6 * s)), b(R.Left + Round(5 * s), R.Top + Round(8 * s)),
      c(R.Left + Round(9 * s), R.Top + Round(4 * s));
  Canvas.MoveTo(a.X, a.Y);
  Canvas.LineTo(b.X, b.Y);
  Canvas.LineTo(c.X, c.Y);
  Canvas.Pen.Width = 1;
}

// Nothing is clamped: a rectangle narrower than 2 * N comes back with Left beyond Right.
TRect Shrink(const TRect& R, int N) {
  return TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N);
}
} // namespace

// The table holds tenths of a millimetre, and the result is in pixels with one decimal. Code 3 at
// 96 pixels per inch: 6 * 96 / 25.4 = 22.7, rounded to 23, gives 2.3. Code 0 would give 0.4 and is
// raised to 1, so no frame vanishes before the zoom is applied.
double TDrawGridCell::FrameDeviceWidth(int ACode, int APixelsPerInch) {
  static constexpr std::array<int, 10> tenths{1, 2, 4, 6, 8, 10, 20, 30, 40, 50};
  // Codes beyond the table come only from damage or foreign files: they draw as the widest.
  const int m = tenths[size_t(std::clamp(ACode, 0, 9))];
  return std::max(1.0, Round(m * APixelsPerInch / 25.4) / 10.0);
}

// With a report the context does the mapping, so the same cell lands right on the surface and on
// paper; without one the cell's own canvas rectangle is used.
TRect TDrawGridCell::PaintRect(const TRenderContext& Context) const {
  if (ReportOf(*this)) return Context.ToCanvas(DisplayRect());
  return CanvasRect();
}

// A hidden cell passes here when the table shows hidden cells; Paint then also asks the report and
// rules out output.
bool TDrawGridCell::IsShown() const {
  TDrawGrid* g = Grid();
  return Visible || (g && g->ShowVisibleCell);
}

// A combo cell counts with either of its two texts, the other text types only with InnerText.
// Check boxes, pictures and data tables answer false even if they hold text, since Paint draws
// them in other ways.
bool TDrawGridCell::HasText() const {
  switch (CellType) {
  case pgctString:
  case pgctNumber:
  case pgctDate:
  case pgctButton:
    return !InnerText.isEmpty();
  case pgctComboList:
    return !InnerText.isEmpty() || !Text.isEmpty();
  default:
    return false;
  }
}

bool TDrawGridCell::HasPicture() const {
  const TGraphic* g = Image.Picture.Graphic();
  return CellType == pgctImage && g && !g->Empty();
}

// A read-only cell needs a table option of its own on top of the general one for selecting.
bool TDrawGridCell::IsSelectionShown() const {
  TDrawGrid* g = Grid();
  return g && GetSelected() && Visible && g->HasOption(prdoCanSelect) &&
         (!ReadOnly || g->HasOption(prdoCanSelReadOnly));
}

// Paints in layers, each over the one before: background or face, frame sides, content, diagonals,
// selection frame. Moving a step changes what covers what.
void TDrawGridCell::Paint(TCanvas& Canvas, const TRenderContext& Context) {
  TDrawGrid* grid = Grid();
  if (!grid) return;
  TPqCustomReportPmm* report = grid->GetReport();
  const bool output = Output(*this, Context);
  const bool showHidden = report && report->ShowVisible;
  Canvas.Brush.Style = grid->ShowVisibleCell ? bsSolid : bsClear;
  if (!IsShown()) return;
  // A hidden cell is painted on the surface only, and needs both the table's and the report's
  // switch. Without a report showHidden is false, so it is not painted at all.
  if (!Visible && (output || !showHidden)) return;
  const TRect C = PaintRect(Context);
  const int zoom = Zoom(*this, Context);

  // A face looks pressed while the mouse is held down on a selection of exactly this one cell.
  const bool pushed = grid->FMouseIsDown && GetSelected() && grid->SelectedCells.Count() == 1;
  const bool textShown = !HasPicture() && CellType != pgctStaticGrid && HasText() &&
                         (Visible || showHidden) && !(output && !Visible);
  // Worked out once: the background takes the colour a data-sheet link lends the text.
  const TTextLook look =
      textShown ? DisplayLook(&Context) : TTextLook{QString(), *Font, Color, AlHorzPos, AlVertPos};
  // For a check box this text is the state: "1" is checked, "2" is checked and greyed, and
  // anything else is an empty box.
  const QString shown = ShownText();
  // Background and faces.
  if (CellType == pgctButton) {
    ButtonFace(Canvas, C, pushed);
  } else {
    TPqPaintFun::Draw_Gradi(GradiIs, Canvas, C, TGDirection(GradiDirection), look.Color, EColor);
    if (CellType == pgctCheckBox) {
      // The box is 13 pixels at any zoom on the surface; on output it grows with the printer's
      // scale, so a ScaleX of 6 gives 78.
      int s = 13;
      if (output) s = Round(13 * Context.Adjust.ScaleX);
      TRect box = C;
      // Cutting one direction is enough, because CheckBox takes the shorter side and centres the
      // rest. A cell of 60 by 40 becomes 13 by 40, and the box is drawn 13 by 13 in its middle. A
      // cell 10 wide keeps its width and gets a box of 10.
      if (box.Width() > s) {
        box.Left += (box.Width() - s) / 2;
        box.Right = box.Left + s;
      } else if (box.Height() > s) {
        box.Top += (box.Height() - s) / 2;
        box.Bottom = box.Top + s;
      }
      CheckBox(Canvas, box, shown == QLatin1String("1") || shown == QLatin1String("2"),
               shown == QLatin1String("2"), output);
    } else if (CellType == pgctComboList && !output) {
      // The button takes at most 16 pixels at the right end: in a cell from 0 to 60 the shrunken
      // area is 1 to 59 and the button 43 to 59. A narrower cell is filled by it.
      TRect b = Shrink(C, 1);
      if (b.Width() > 16) b.Left = b.Right - 16;
      b.Top += 1;
      // The button is drawn aside: the text keeps the cell's background behind it.
      const TBrush background = Canvas.Brush;
      const TPen pen = Canvas.Pen;
      ButtonFace(Canvas, b, pushed);
      // The drop-down arrow: a small triangle in the middle of the face.
      const int cx = (b.Left + b.Right) / 2 + (pushed ? 1 : 0),
                cy = (b.Top + b.Bottom) / 2 + (pushed ? 1 : 0);
      Canvas.Brush.Color = clBlack;
      Canvas.Pen.Color = clBlack;
      Canvas.Pen.Style = psSolid;
      Canvas.Pen.Width = 1;
      Canvas.Polygon({TPoint(cx - 3, cy - 1), TPoint(cx + 3, cy - 1), TPoint(cx, cy + 2)});
      Canvas.Brush = background;
      Canvas.Pen = pen;
    }
  }

  // Frame sides: left, right, top, bottom.
  struct TSide {
    bool On;
    Byte Style;
    const TPen* Pen;
  };
  // The loops below rely on this order: indices 0 and 1 are the vertical sides. The cell's setters
  // number the sides left, top, right, bottom, so an index cannot be carried from one to the
  // other.
  const TSide sides[4] = {{FrameIsL, FrameSL, &FrameLLPen},
                          {FrameIsR, FrameSR, &FrameLRPen},
                          {FrameIsT, FrameST, &FrameLTPen},
                          {FrameIsB, FrameSB, &FrameLBPen}};
  // All four widths are needed before the first line is drawn, since a line's ends reach over half
  // the width of the sides it meets.
  int w[4];
  for (int i = 0; i < 4; ++i) {
    // The pen's Width is a width code here, not pixels. Code 3 at 96 pixels per inch and zoom 200
    // gives 2.3 * 2 = 4.6, so 5 pixels.
    int v = Round(FrameDeviceWidth(sides[i].Pen->Width, Canvas.PixelsPerInch()) * zoom / 100);
    const Byte st = sides[i].Style;
    // Compound widths are rounded to whole multiples of their parts so that the stripes come out
    // even: a double line of 8 becomes 9, a double2 line of 8 becomes 6 and a triple line of 10
    // becomes 7. Thinner lines stay as they are and get no stripes below.
    if (st == ffsDouble && v >= 3)
      v = Round(v / 3.0) * 3;
    else if ((st == ffsDouble2 || st == ffsDouble3) && v >= 6)
      v = Round(v / 6.0) * 6;
    else if (st == ffsTriple && v >= 7)
      v = Round(v / 7.0) * 7;
    w[i] = v;
  }
  const int wL = w[0], wR = w[1], wT = w[2], wB = w[3];
  for (int i = 0; i < 4; ++i) {
    const TSide& sd = sides[i];
    // Sides that are off still show on the surface as pale guides, in grey where the pen itself is
    // silver. They never reach the output.
    if (output && !sd.On) continue;
    const TColor colour = sd.On ? sd.Pen->Color : (sd.Pen->Color == Silver ? Grey : Silver);
    const bool vertical = i < 2;
    const int at = i == 0 ? C.Left : i == 1 ? C.Right : i == 2 ? C.Top : C.Bottom;
    // Offset moves the line sideways from the cell's edge. The ends run on by half the width of
    // the crossing sides, which fills the corners of thick frames.
    auto line = [&](int Offset) {
      if (vertical)
        Canvas.MoveTo(at + Offset, C.Top - wT / 2), Canvas.LineTo(at + Offset, C.Bottom + wB / 2);
      else
        Canvas.MoveTo(C.Left - wL / 2, at + Offset), Canvas.LineTo(C.Right + wR / 2, at + Offset);
    };
    // At a low zoom the width can round to 0, for example 1 pixel at 40 percent, so it is held at
    // 1 here.
    TPqPaintFun::MakeCanPenBrush(Canvas, *sd.Pen, sd.Pen->Mode, int(sd.Pen->Style), std::max(1, w[i]),
                                 colour);
    line(0);
    // The compound styles apply to psInsideFrame pens alone; with another pen style the single
    // stroke just drawn is the whole side.
    if (sd.Pen->Style != psInsideFrame) continue;
    const int v = w[i];
    TPen white;
    white.Mode = sd.Pen->Mode;
    // A compound line is the full-width stroke with white stripes painted over it. The gaps are
    // therefore white whatever the cell's colour is.
    auto whiteLine = [&](int Width, int Offset) {
      TPqPaintFun::MakeCanPenBrush(Canvas, white, sd.Pen->Mode, 0, std::max(1, Width), White);
      line(Offset);
    };
    // Double: 9 pixels leave 3 dark, 3 white, 3 dark. Double2 and double3 move a thinner stripe
    // off the middle: 12 pixels get a white 2 at offset -3 or +3, which leaves dark bands of 2 and
    // 8.
    if (sd.Style == ffsDouble && v >= 3)
      whiteLine(Round(v / 3.0), 0);
    else if (sd.Style == ffsDouble2 && v >= 6)
      whiteLine(Round(v / 6.0), -Round(v * 3 / 12.0));
    else if (sd.Style == ffsDouble3 && v >= 6)
      whiteLine(Round(v / 6.0), Round(v * 3 / 12.0));
    else if (sd.Style == ffsTriple && v >= 7) {
      // v was rounded to a multiple of 7 above, so rounding and cutting give the same d. At 7
      // pixels d is 2 and the bands are 1 dark, 1 white, 3 dark, 1 white, 1 dark.
      const int d = vertical ? Round(v * 2 / 7.0) : int(v * 2 / 7.0);
      whiteLine(Round(v / 7.0), -d);
      whiteLine(Round(v / 7.0), d);
    }
  }
  // The frame pens may carry another mode or style, which the content must not inherit.
  Canvas.Pen = TPen();
  Canvas.Pen.Width = 1;

  // Content.
  if (HasPicture()) {
    const TGraphic& pic = *Image.Picture.Graphic();
    // With a report the margins are document units and grow with the zoom; without one they are 3
    // canvas pixels on each side.
    TRect a = report ? Context.ToCanvas(TRect(Left + 3, Top + 3, Right - 2, Bottom - 2)) : Shrink(C, 3);
    if (PictureAlign == piaAuto && pic.Width() > 0 && pic.Height() > 0) {
      // Fitted into the area with its proportions kept, centred.
      const double f = std::min(double(a.Width()) / pic.Width(), double(a.Height()) / pic.Height());
      // A picture of 200 by 200 in an area of 100 by 50 gets f = 0.25, so it is drawn 50 by 50 and
      // starts 25 from the left.
      const int pw = int(pic.Width() * f), ph = int(pic.Height() * f);
      a.Left += (a.Width() - pw) / 2;
      a.Top += (a.Height() - ph) / 2;
      a.Right = a.Left + pw;
      a.Bottom = a.Top + ph;
    } else if (PictureAlign == piaNone) {
      // The picture keeps its own size, scaled by zoom. On output ScaleX serves both directions,
      // so the proportions hold even if the printer's two resolutions differ.
      const double s = output ? Context.Adjust.ScaleX * zoom / 100 : zoom / 100.0;
      const int pw = Round(pic.Width() * s), ph = Round(pic.Height() * s);
      if (AlHorzPos == tpqRightJustify)
        a.Left = a.Right - pw;
      else if (AlHorzPos != tpqLeftJustify)
        a.Left += (a.Width() - pw) / 2;
      if (AlVertPos == tlCenter)
        a.Top += (a.Height() - ph) / 2;
      else if (AlVertPos == tlBottom)
        a.Top = a.Bottom - ph;
      a.Right = a.Left + pw;
      a.Bottom = a.Top + ph;
    }
    // With any other PictureAlign the area is still untouched, so the picture is stretched to fill
    // it.
    Canvas.StretchDraw(a, pic);
  } else if (CellType == pgctStaticGrid) {
    StaticGrid.Paint(Canvas, Context);
  } else if (textShown) {
    const TBrushStyle saved = Canvas.Brush.Style;
    // These margins are canvas pixels and do not grow with the zoom. InvalidateContent uses the
    // same ones, so the two have to be changed together.
    TRect r(C.Left + 3, C.Top + 3, C.Right - 2, C.Bottom - 2);
    if (CellType == pgctButton) {
      r = Shrink(r, 1);
      Canvas.Brush.Style = bsClear;
    } else if (CellType == pgctComboList) {
      r = Shrink(r, 1);
      // Keeps the text clear of the drop-down button. On output there is no button and the text
      // gets the full width.
      if (!output) r.Right -= std::min(16, std::max(0, C.Width() - 2));
    } else if (CellType == pgctString || CellType == pgctNumber) {
      Canvas.Brush.Style = bsClear;
    }
    QString text = look.Text;
    Canvas.Font.Assign(look.Font);
    // A small zoom would cut the size to nothing: 8 at 10 percent gives 0, so it is held at 1.
    Canvas.Font.SetSize(std::max(1, look.Font.GetSize() * zoom / 100));
    unsigned flags = DT_NOPREFIX | DT_EXPANDTABS;
    flags |= look.HorzPos == tpqLeftJustify    ? DT_LEFT
             : look.HorzPos == tpqRightJustify ? DT_RIGHT
             : look.HorzPos == tpqCenter       ? DT_CENTER
                                               : (DT_CENTER | DT_RIGHT);
    if (WordWrap) flags |= DT_WORDBREAK;
    // The text itself decides how it is drawn: the RTF mark anywhere in it wins, then a picture
    // file's name, and the rest is plain text.
    if (text.contains(QLatin1String("{\\rtf1\\ansi"))) {
      const auto [sx, sy] = CanvasScale(*this, Context);
      DrawRichText(Canvas, text, r, look.VertPos, sx, sy);
    } else if (IsPictureFileText(text)) {
      // The picture fills the content area; a name without a file shows nothing.
      DrawPictureFile(Canvas, text, r, Context.Window.PictureFolder,
                      FormLinkOf(Grid() ? Grid()->GetDocument() : nullptr));
    } else {
      // The vertical placing is done by this rectangle; the flags carry only the horizontal
      // alignment.
      TRect placed = TPqPaintFun::GetTextRect(Canvas, r, text, look.VertPos, WordWrap, 0);
      Canvas.DrawText(text, placed, flags);
    }
    Canvas.Brush.Style = saved;
  }

  // Diagonals.
  if ((DiagonalLeft || DiagonalRight) && !(output && !Visible)) {
    Canvas.Pen.Mode = pmCopy;
    Canvas.Pen.Style = psSolid;
    // The colour belongs to the table, not to this cell's frame pens, and the line is one pixel
    // wide at any zoom.
    Canvas.Pen.Color = grid->CellInfo.FrameColor;
    Canvas.Pen.Width = 1;
    if (DiagonalLeft) Canvas.MoveTo(C.Left, C.Top), Canvas.LineTo(C.Right, C.Bottom);
    if (DiagonalRight) Canvas.MoveTo(C.Right, C.Top), Canvas.LineTo(C.Left, C.Bottom);
  }

  // Selection frame: on the surface only, never on paper.
  if (IsSelectionShown() && !output && (grid->GetSelected() || grid->HasOption(prdoHideSelected))) {
    const TRect s(C.Left + 2, C.Top + 2, C.Right - 1, C.Bottom - 1);
    Canvas.Pen.Mode = pmCopy;
    Canvas.Pen.Width = 1;
    // When the table itself is not selected, this point is reached only with prdoHideSelected, and
    // the frame turns silver.
    Canvas.Pen.Color = grid->GetSelected() ? grid->CellInfo.InnerFrameColor : Silver;
    if (CellType == pgctButton)
      Canvas.DrawFocusRect(TRect(s.Left + 1, s.Top + 1, s.Right - 2, s.Bottom - 2));
    else if (CellType == pgctCheckBox)
      Canvas.DrawFocusRect(Shrink(s, 1));
    else {
      Canvas.Pen.Style = psSolid;
      TPqPaintFun::Draw_LineFrame(Canvas, TRect(s.Left, s.Top, s.Right - 1, s.Bottom - 1));
    }
  }
}

// Cells are painted by CellIndex rather than row by row, so where two cells share an edge the one
// with the higher index is on top.
void TDrawGrid::PaintCells(TCanvas& Canvas, const TRenderContext& Context) {
  std::vector<TDrawGridCell*> order;
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i)
      order.push_back(row->GetCell(i));
  // Counted before the filter below, so the valid range is 0 up to the number of cells in the
  // rows, the unpainted ones included.
  const int n = static_cast<int>(order.size());
  // Cells out of the index range are not painted.
  order.erase(std::remove_if(order.begin(), order.end(),
                             [n](const TDrawGridCell* c) { return c->CellIndex < 0 || c->CellIndex >= n; }),
              order.end());
  // The sort is stable: cells with the same index keep their row order.
  std::stable_sort(order.begin(), order.end(), [](const TDrawGridCell* a, const TDrawGridCell* b) {
    return a->CellIndex < b->CellIndex;
  });
  for (TDrawGridCell* c : order)
    c->Paint(Canvas, Context);
  // The drag marks come last, so that no cell covers them, and stay on the surface.
  if (Context.IsScreen() && IsDragPaneShown()) DrawDragMarks(Canvas);
}

// True means paint. Without a list of labels, off the printer or without label stock there is
// nothing to choose by, and the table is painted.
bool TDrawGrid::InPrintedLabels(const TRenderContext& Context) {
  TPqCustomReportPmm* report = GetReport();
  if (!report || Context.IsScreen() || Context.Labels.empty() || !Diagram) return true;
  // The sheet being output is the table's own page.
  TIndexLabelSize* stock = Diagram->GetLabelSize();
  if (!stock) return true;
  const int cols = stock->fColumns;
  // Computed in 64 bits so that a large sheet cannot overflow. The test for zero below also covers
  // a column count of 0, by which the label number is divided later.
  const int64_t perPage = int64_t(stock->fRows) * cols;
  if (perPage <= 0) return true;
  const int64_t p = Diagram->GetIndex();
  const double ppi = report->DesignPixelsPerInch();
  const int left = GetLeft(), top = GetTop();
  for (int n : Context.Labels) {
    // Labels are counted from 1 through the whole document. With 6 to a page, the page with index
    // 1 holds 7 to 12.
    if (!(p * perPage < n && n <= (p + 1) * perPage)) continue;
    const int k = int(n - p * perPage);
    // Back to row and column from 0: with 3 columns, k = 3 gives row 0, column 2, and k = 4 gives
    // row 1, column 0.
    const int r = (k - 1) / cols, c = (k - 1) % cols;
    double mx = 0, my = 0, x = 0, y = 0;
    LoopLabelMargin(report, mx, my);
    if (!LabelCellPosition(report, r, c, mx, my, x, y)) continue;
    const int right = Round(x + Round(ppi * stock->GetWidth())),
              bottom = Round(y + Round(ppi * stock->GetHeight()));
    // The label holding the point just inside the table's top-left corner owns the table, however
    // far the table reaches over other labels. The left and top edges are excluded and the right
    // and bottom included, so a point on a shared edge counts for one label.
    if (x < left + 1 && left + 1 <= right && y < top + 1 && top + 1 <= bottom) return true;
  }
  return false;
}

void TDrawGrid::Paint(TCanvas& Canvas, const TRenderContext& Context) {
  // A table on a label that is not being printed stays off the paper.
  if (!InPrintedLabels(Context)) return;
  // The cells leave pen, brush and font changed, so the saver has to stand before the first one
  // paints.
  TCanvasObjectsSaver saved(Canvas);
  PaintCells(Canvas, Context);
}

// The rectangle is ignored: the cells take their places from their own coordinates.
void TDrawGrid::Draw(TCanvas& Canvas, const TRect&, const TRenderContext& Context) {
  Paint(Canvas, Context);
}

// ---- data table ------------------------------------------------------------------------------------

namespace {
// Any other alignment gives 3, the same value as the DT_CENTER | DT_RIGHT that the cell's Paint
// falls back to.
unsigned AlignFlag(TPqAlignment A) {
  return A == tpqLeftJustify ? DT_LEFT : A == tpqRightJustify ? DT_RIGHT : A == tpqCenter ? DT_CENTER : 3u;
}

// Canvas pixels per document unit across and down, on the surface or on paper.
std::pair<double, double> CanvasScale(const TDrawGridCell& C, const TRenderContext& Context) {
  // The printer's scale joins the zoom only for rtPrint and a cell with a report; otherwise zoom
  // 150 gives 1.5 in both directions.
  const double z = Zoom(C, Context) / 100.0;
  if (ReportOf(C) && Context.Target == rtPrint) return {Context.Adjust.ScaleX * z, Context.Adjust.ScaleY * z};
  return {z, z};
}
} // namespace

std::vector<int> TPqReportStaticGrid::ColumnWidths(int AWidth, double AScale) const {
  std::vector<int> w;
  // Absolute widths are only scaled, so their sum may fall short of the cell or pass it; Paint
  // cuts them at the right edge.
  if (ColWidthSet == pcwsAbs) {
    for (const auto& t : FTitleList)
      w.push_back(int(t->Width * AScale));
    return w;
  }
  double sum = 0;
  for (const auto& t : FTitleList)
    sum += t->Width;
  int used = 0;
  for (int i = 0; i < TitleCount(); ++i) {
    // A table whose weights add up to nothing shares the width evenly.
    const double part = sum != 0 ? FTitleList[size_t(i)]->Width / sum : 1.0 / TitleCount();
    // The last column takes what is left, so the cut fractions are not lost: 100 shared by three
    // equal weights gives 33, 33, 34.
    const int v = i + 1 < TitleCount() ? int(AWidth * part) : AWidth - used;
    w.push_back(v);
    used += v;
  }
  return w;
}

void TPqReportStaticGrid::Paint(TCanvas& Canvas, const TRenderContext& Context) {
  if (!FOwner || TitleCount() == 0) return;
  const TRect R = FOwner->PaintRect(Context);
  const auto [sx, sy] = CanvasScale(*FOwner, Context);
  const int zoom = Zoom(*FOwner, Context);
  const std::vector<int> widths = ColumnWidths(R.Width(), sx);
  Canvas.Pen = TPen();
  Canvas.Pen.Color = LineColor;
  // Without a title the height is 0 and the data rows start at the cell's top.
  const int th = ShowTitle ? int(TitleHeight * sy) : 0;
  auto scaledFont = [&](const TFont& F) {
    Canvas.Font.Assign(F);
    Canvas.Font.SetSize(std::max(1, int(F.GetSize() * zoom / 100)));
  };
  if (ShowTitle) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = TitleBackColor;
    int x = R.Left;
    for (int i = 0; i < TitleCount(); ++i) {
      const TPqReportStaticGridTitle& t = *FTitleList[size_t(i)];
      const TRect box(x + 1, R.Top + 2, std::min(x + widths[size_t(i)] - 1, R.Right), R.Top + th);
      // From here on x is the column's right border, where the dividing line is drawn, and the
      // left end of the next column.
      x += widths[size_t(i)];
      Canvas.FillRect(TRect(box.Left, R.Top + 1, box.Right + 1, box.Bottom));
      scaledFont(t.Font);
      QString text = t.Text;
      TRect placed = TPqPaintFun::GetTextRect(Canvas, TRect(box.Left + 1, box.Top, box.Right, box.Bottom),
                                              text, t.VertPos, false, 0);
      const TBrushStyle saved = Canvas.Brush.Style;
      Canvas.Brush.Style = bsClear;
      Canvas.DrawText(text, placed, AlignFlag(t.HorzPos) | DT_EXPANDTABS);
      // The next column's FillRect needs the solid brush again.
      Canvas.Brush.Style = saved;
      // Columns beyond the cell's right edge are dropped, and the last visible one gets no
      // dividing line there.
      if (x >= R.Right) break;
      Canvas.MoveTo(x, R.Top + th);
      Canvas.LineTo(x, R.Top + 1);
    }
    Canvas.MoveTo(R.Left + 1, R.Top + th);
    Canvas.LineTo(R.Right, R.Top + th);
  }
  // Data rows: every row shows the column's format text.
  const int area = R.Height() - th;
  int rows = 1, rh = 0, extra = 0;
  if (DataFillMode == pdfmAutoHeight) {
    // rows is still 1 here, so the single row takes the whole area and extra is 0.
    rh = area / rows;
    extra = std::max(0, area - rh * rows);
  } else {
    // Held at 1 so that a small scale cannot stop the rows from moving down.
    rh = std::max(1, int(DataHeight * sy));
    // Only the dynamic mode shows every record; the table made room for them when they came.
    if (DataFillMode == pcwsDynamic && RecordCount() > rows && MayGrow()) rows = RecordCount();
  }
  Canvas.Brush.Style = bsClear;
  int x = R.Left;
  for (int i = 0; i < TitleCount(); ++i) {
    const TPqReportStaticGridValueInfo& v = FTitleList[size_t(i)]->ValueInfo;
    scaledFont(v.Font);
    const int cl = x + 1, cr = std::min(x + widths[size_t(i)] - 1, R.Right);
    x += widths[size_t(i)];
    const unsigned flags = (v.WordWrap ? DT_WORDBREAK : 0u) | DT_EXPANDTABS | AlignFlag(v.HorzPos);
    int y = R.Top + th;
    for (int r = 0; r < rows; ++r) {
      const int top = y;
      int bottom = y + rh + (DataFillMode == pdfmAutoHeight && r < extra ? 1 : 0);
      if (r == rows - 1 && bottom < R.Bottom && DataFillMode == pdfmAutoHeight) bottom = R.Bottom;
      y = bottom;
      QString text = v.FormatStr;
      TRect placed =
          TPqPaintFun::GetTextRect(Canvas, TRect(cl + 2, top, cr, bottom), text, v.VertPos, v.WordWrap, 0);
      Canvas.DrawText(text, placed, flags);
      // The dividing line is left out where the column ends at the cell's edge.
      if (R.Right - cr > 1) {
        Canvas.MoveTo(x, top);
        Canvas.LineTo(x, bottom);
      }
      // The row lines cross the whole table, so they are drawn once, along with the first column.
      if (i == 0 && R.Bottom - y > 1) {
        Canvas.MoveTo(R.Left + 1, y);
        Canvas.LineTo(R.Right, y);
      }
      // Leaves only the rows of this column; the next column starts again below the title.
      if (y >= R.Bottom || x > R.Right) break;
    }
  }
}

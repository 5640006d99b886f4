/*
 * Works out and edits segment sets, scales and compares rectangles, draws lines, grids and handles
 * on a canvas, breaks and places text blocks, and asks widgets to repaint. Nothing is kept between
 * calls: results come back as return values, in the arrays, text and regions passed by reference,
 * or as pen and brush settings left on the canvas. The segment set operations turn each
 * axis-parallel segment into a row and a range, compare those, and turn the outcome back into
 * points. Text placement first breaks the text, then measures the pieces. The repaint calls gather
 * their areas into one region before they reach the widget.
 */
#include "base/PqGraphicFun_Lib.h"

#include "platform/Classes.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The range a segment covers along its own axis, and the row it lies on.
struct TAxisRange {
  bool Horizontal;
  // Y of a horizontal segment, X of a vertical one.
  int Row;
  int Start;
  int End;
};

// Horizontal is tested first, so a segment of a single point counts as horizontal. Start and End
// are not sorted: the comparisons in UnionLines and DeleteSameLines presume that Pt1 is the left
// or upper end.
TAxisRange RangeOf(const TPqLine& L) {
  if (TPqLineFun::IsHorzLine(L)) return {true, L.Pt1.Y, L.Pt1.X, L.Pt2.X};
  return {false, L.Pt1.X, L.Pt1.Y, L.Pt2.Y};
}

TPqLine LineOf(bool Horizontal, int Row, int Start, int End) {
  if (Horizontal) return {{Start, Row}, {End, Row}};
  return {{Row, Start}, {Row, End}};
}

// Diagonals must be turned away before RangeOf, which would take them for vertical segments.
bool SameRow(const TPqLine& A, const TPqLine& B) {
  if (TPqLineFun::IsDiagonalLine(A) || TPqLineFun::IsDiagonalLine(B)) return false;
  const TAxisRange a = RangeOf(A), b = RangeOf(B);
  return a.Horizontal == b.Horizontal && a.Row == b.Row;
}

} // namespace

// Only name, size and charset are set, so a font that is passed in keeps its other attributes.
void SetDefaultFont(TFont& Font) {
  Font.Name = QStringLiteral("굴림체");
  Font.SetSize(10);
  Font.Charset = DEFAULT_CHARSET;
}

// All four edges are truncated, unlike TPqRectFun::Zoom: at 75 percent an edge at 5 lands on 3,
// whichever side it is.
TRect ZoomRectByPercent(const TRect& R, int P) {
  return {ZoomByPercent(R.Left, P), ZoomByPercent(R.Top, P), ZoomByPercent(R.Right, P),
          ZoomByPercent(R.Bottom, P)};
}

// ---------------------------------------------------------------- TPqLineFun

void TPqLineFun::DeleteArrLine(int AIndex, TPqLineArr& ALineArr) {
  // An index outside the array is ignored. After a removal the following lines move down by one,
  // so a caller's loop must not step on.
  if (AIndex < 0 || AIndex >= int(ALineArr.size())) return;
  ALineArr.erase(ALineArr.begin() + AIndex);
}

bool TPqLineFun::LineInRect(const TPoint& APt1, const TPoint& APt2, const TRect& ARect) {
  // One bit for each edge the point lies beyond; 0 means inside or on the border.
  auto code = [&](int x, int y) {
    int c = 0;
    if (x < ARect.Left) c |= 1;
    if (y < ARect.Top) c |= 2;
    if (x > ARect.Right) c |= 4;
    if (y > ARect.Bottom) c |= 8;
    return c;
  };
  int x = APt1.X, y = APt1.Y;
  const int x2 = APt2.X, y2 = APt2.Y;
  const int c2 = code(x2, y2);
  // Every round puts the moving end on one more edge; four rounds reach a verdict, the bound
  // only guards against rounding walking it back and forth.
  for (int round = 0; round < 16; ++round) {
    const int c1 = code(x, y);
    // Both ends lie beyond the same edge, so the segment cannot reach the rectangle. Passing this
    // test also means that the ends differ along the axis being cut, which keeps the divisors
    // below from being zero.
    if (c1 & c2) return false;
    // Met when an end is inside, or when the ends lie beyond opposite edges only: 5 is left with
    // right, 10 is top with bottom.
    if (c1 == 0 || c2 == 0 || (c1 | c2) == 5 || (c1 | c2) == 10) return true;
    if (c1 & 1) {
      // The other coordinate is moved first because the formula needs the old x. With a rectangle
      // 0,0,10,10 and a segment from (-5,5) to (5,15), y becomes 5 + 10*5/10 = 10 and x becomes 0,
      // a corner, so the next round answers true.
      y = y + MulDiv(y2 - y, ARect.Left - x, x2 - x);
      x = ARect.Left;
    } else if (c1 & 2) {
      x = x + MulDiv(x2 - x, ARect.Top - y, y2 - y);
      y = ARect.Top;
    } else if (c1 & 4) {
      y = y + MulDiv(y2 - y, ARect.Right - x, x2 - x);
      x = ARect.Right;
    } else {
      x = x + MulDiv(x2 - x, ARect.Bottom - y, y2 - y);
      y = ARect.Bottom;
    }
  }
  return false;
}

void TPqLineFun::UnionLines(TPqLineArr& ALineArr) {
  for (int e = 0; e < int(ALineArr.size()); ++e) {
    if (IsDiagonalLine(ALineArr[e])) continue;
    int j = 0;
    while (j < int(ALineArr.size())) {
      if (j == e || !SameRow(ALineArr[e], ALineArr[j])) {
        ++j;
        continue;
      }
      TAxisRange a = RangeOf(ALineArr[e]);
      const TAxisRange b = RangeOf(ALineArr[j]);
      const bool startIn = b.Start >= a.Start && b.Start <= a.End;
      const bool endIn = b.End >= a.Start && b.End <= a.End;
      // Ranges that share just an end point do merge: 0-10 and 10-20 give 0-20. When b reaches
      // beyond a on both sides neither end is inside a; that pair is merged when the longer
      // segment takes its turn as e.
      if (!startIn && !endIn) {
        ++j;
        continue;
      }
      ALineArr[e] = LineOf(a.Horizontal, a.Row, std::min(a.Start, b.Start), std::max(a.End, b.End));
      ALineArr.erase(ALineArr.begin() + j);
      // Removing an earlier element shifts the grown segment down by one, and e has to follow it.
      if (j < e) --e;
    }
  }
}

void TPqLineFun::DeleteSameLines(TPqLineArr& ALines1, TPqLineArr& ALines2) {
  int i = 0;
  while (i < int(ALines1.size())) {
    bool deletedA = false;
    int j = 0;
    while (j < int(ALines2.size()) && !deletedA) {
      // Copies, since the branches below overwrite or erase the elements they came from.
      const TPqLine A = ALines1[i], B = ALines2[j];
      if (IsDiagonalLine(A) && IsDiagonalLine(B)) {
        // Diagonals cancel only as a whole and with their ends in the same order; they are never
        // cut.
        if (SameLine(A, B)) {
          ALines1.erase(ALines1.begin() + i);
          ALines2.erase(ALines2.begin() + j);
          deletedA = true;
        } else {
          ++j;
        }
        continue;
      }
      if (!SameRow(A, B)) {
        ++j;
        continue;
      }
      const TAxisRange a = RangeOf(A), b = RangeOf(B);
      const bool h = a.Horizontal;
      const int row = a.Row;
      auto setA = [&](int s, int e) { ALines1[i] = LineOf(h, row, s, e); };
      auto setB = [&](int s, int e) { ALines2[j] = LineOf(h, row, s, e); };
      auto delA = [&] {
        ALines1.erase(ALines1.begin() + i);
        deletedA = true;
      };
      auto delB = [&] { ALines2.erase(ALines2.begin() + j); };
      if (a.Start == b.Start && a.End == b.End) {
        delB();
        delA();
      } else if (b.Start > a.Start && b.Start < a.End && b.End > a.End) {
        // Partial overlap: a 0-10 and b 6-15 become 0-6 and 10-15.
        setA(a.Start, b.Start);
        setB(a.End, b.End);
        ++j;
      } else if (b.Start > a.Start && b.Start < a.End && b.End == a.End) {
        setA(a.Start, b.Start);
        delB();
      } else if (b.Start > a.Start && b.End < a.End) {
        setA(a.Start, b.Start);
        // b lies inside a, which splits in two: 0-10 without 3-5 leaves 0-3 here and 5-10 at the
        // end of the first set, where the outer loop reaches it later.
        ALines1.push_back(LineOf(h, row, b.End, a.End));
        delB();
      } else if (b.Start == a.Start && b.End < a.End) {
        setA(b.End, a.End);
        delB();
      } else if (b.Start == a.Start && b.End > a.End) {
        // a is used up while b keeps its rest: a 0-10 and b 0-15 leave 10-15 in the second set.
        setB(a.End, b.End);
        delA();
      } else if (b.Start < a.Start && b.End > a.Start && b.End < a.End) {
        // The mirrored overlap: a 5-15 and b 0-8 become 8-15 and 0-5.
        setB(b.Start, a.Start);
        setA(b.End, a.End);
        ++j;
      } else if (b.Start < a.Start && b.End == a.End) {
        setB(b.Start, a.Start);
        delA();
      } else {
        ++j;
      }
    }
    // After a deletion i already points at the next segment.
    if (!deletedA) ++i;
  }
}

// ---------------------------------------------------------------- TPqRectFun

bool TPqRectFun::InRectInner(const TRect& ARect, const TRect& ASmallRect) {
  // Shared edges count as inside, so a rectangle contains itself.
  return ASmallRect.Left >= ARect.Left && ASmallRect.Top >= ARect.Top && ASmallRect.Right <= ARect.Right &&
         ASmallRect.Bottom <= ARect.Bottom;
}

bool TPqRectFun::IntersectRect(const TRect& R1, const TRect& R2) {
  // Ranges 0-10 and 10-20 meet here, but not in IntersectRectEx, whose comparisons are strict.
  return R1.Left <= R2.Right && R2.Left <= R1.Right && R1.Top <= R2.Bottom && R2.Top <= R1.Bottom;
}

bool TPqRectFun::IntersectRectEx(const TRect& R1, const TRect& R2) {
  return std::max(R1.Left, R2.Left) < std::min(R1.Right, R2.Right) &&
         std::max(R1.Top, R2.Top) < std::min(R1.Bottom, R2.Bottom);
}

TRect TPqRectFun::Zoom(const TRect& R, int AScale) {
  // At 75 percent a left edge at 5 becomes 3 and a right edge at 5 becomes 4, both from 3.75.
  return {Trunc(R.Left * double(AScale) / 100), Trunc(R.Top * double(AScale) / 100),
          Round(R.Right * double(AScale) / 100), Round(R.Bottom * double(AScale) / 100)};
}

// ---------------------------------------------------------------- TPqPaintFun: lines and handles

void TPqPaintFun::Draw_Line(TCanvas& ACanvas, int X1, int Y1, int X2, int Y2) {
  ACanvas.MoveTo(X1, Y1);
  ACanvas.LineTo(X2, Y2);
}

void TPqPaintFun::Draw_LineEx(TCanvas& ACanvas, const TPoint& P1, const TPoint& P2, int APenWidth) {
  const TPqLine l{P1, P2};
  if (TPqLineFun::IsDiagonalLine(l) || APenWidth == 1) {
    // This path leaves the canvas pen at APenWidth; the one below restores the former width.
    ACanvas.Pen.Width = APenWidth;
    Draw_Line(ACanvas, P1, P2);
    return;
  }
  const int saved = ACanvas.Pen.Width;
  ACanvas.Pen.Width = 1;
  const int h = APenWidth / 2;
  // An even width has one line more on the negative side: width 3 gives offsets -1 to 1, width 4
  // gives -2 to 1. Width 0 gives no line at all.
  const int last = (APenWidth % 2) ? h : h - 1;
  for (int d = -h; d <= last; ++d) {
    if (TPqLineFun::IsVertLine(l))
      Draw_Line(ACanvas, P1.X + d, P1.Y, P1.X + d, P2.Y);
    else
      Draw_Line(ACanvas, P1.X, P1.Y + d, P2.X, P1.Y + d);
  }
  ACanvas.Pen.Width = saved;
}

void TPqPaintFun::Draw_LineFrame(TCanvas& ACanvas, const TRect& ARect) {
  const int L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  // The end points suit a LineTo that leaves out its last pixel: the right side runs to B + 1 to
  // include the bottom corner, and no corner is drawn twice, which matters with inverting pen
  // modes.
  Draw_Line(ACanvas, L, T, R, T);
  Draw_Line(ACanvas, R, T, R, B + 1);
  Draw_Line(ACanvas, L, B, R, B);
  Draw_Line(ACanvas, L, T + 1, L, B);
}

void TPqPaintFun::MakeCanPenBrush(TCanvas& ACanvas, const TPen& P, TPenMode PM, int PS, int PW, TColor PC) {
  // The whole pen is copied first, so the settings below override those of P. The brush is not
  // touched.
  ACanvas.Pen = P;
  ACanvas.Pen.Mode = PM;
  ACanvas.Pen.Geometric = true;
  ACanvas.Pen.Color = PC;
  ACanvas.Pen.Width = PW == 0 ? 1 : PW;
  // PS is used directly as the ordinal of TPenStyle; values outside 0 to 6 fall back to a solid
  // pen with round caps.
  if (PS >= 1 && PS <= 5) {
    ACanvas.Pen.Style = static_cast<TPenStyle>(PS);
    ACanvas.Pen.EndCap = pecFlat;
    ACanvas.Pen.JoinStyle = pjsBevel;
  } else if (PS == 0 || PS == 6) {
    ACanvas.Pen.Style = static_cast<TPenStyle>(PS);
    ACanvas.Pen.EndCap = pecFlat;
    ACanvas.Pen.JoinStyle = pjsRound;
  } else {
    ACanvas.Pen.Style = psSolid;
    ACanvas.Pen.EndCap = pecRound;
    ACanvas.Pen.JoinStyle = pjsRound;
  }
}

void TPqPaintFun::Draw_Gridding(TCanvas& ACanvas, const TRect& ARect, double ASpaceSize, int ViewScale) {
  if (ASpaceSize <= 0 || ViewScale <= 0) return;
  // Counts the cells that fit after scaling: height 100, spacing 10 and scale 200 give 10 * 100 /
  // 200 = 5 rows, drawn at y = 19, 39 and so on to 99. Positions are measured from the canvas
  // origin, not from ARect's corner.
  const int rows = Round(Trunc(ARect.Height() / ASpaceSize) * 100.0 / ViewScale);
  const int cols = Trunc(Trunc(ARect.Width() / ASpaceSize) * 100.0 / ViewScale);
  for (int i = 1; i <= rows; ++i) {
    const int y = Round(ViewScale * ASpaceSize * i / 100) - 1;
    Draw_Line(ACanvas, ARect.Left, y, ARect.Right, y);
  }
  for (int j = 1; j <= cols; ++j) {
    const int x = Round(ViewScale * ASpaceSize * j / 100) - 1;
    Draw_Line(ACanvas, x, ARect.Top, x, ARect.Bottom);
  }
}

void TPqPaintFun::Draw_DragGridPosition(TCanvas& ACanvas, const TPoint& ALeftTopPoint) {
  const TRect sq(ALeftTopPoint.X, ALeftTopPoint.Y, ALeftTopPoint.X + 13, ALeftTopPoint.Y + 13);
  ACanvas.FrameRect(sq);
  // The strokes form a cross of three rows and three columns at offsets 3, 6 and 9 from the
  // corner, the middle ones longer. The offsets are tied to the size 13 and must change with it.
  const int L = sq.Left + 2, T = sq.Top + 2, R = sq.Right - 2, B = sq.Bottom - 2;
  Draw_Line(ACanvas, L + 3, T + 1, R - 3, T + 1);
  Draw_Line(ACanvas, L, T + 4, R, T + 4);
  Draw_Line(ACanvas, L + 3, B - 2, R - 3, B - 2);
  Draw_Line(ACanvas, L + 1, T + 3, L + 1, B - 3);
  Draw_Line(ACanvas, L + 4, T, L + 4, B);
  Draw_Line(ACanvas, R - 2, T + 3, R - 2, B - 3);
}

void TPqPaintFun::Draw_DragGridSize(TCanvas& ACanvas, const TPoint& ARightBottomPoint) {
  // The brush stays black after the call.
  ACanvas.Brush.Color = clBlack;
  ACanvas.FrameRect(
      TRect(ARightBottomPoint.X, ARightBottomPoint.Y, ARightBottomPoint.X + 7, ARightBottomPoint.Y + 7));
}

// ---------------------------------------------------------------- TPqPaintFun: text blocks

TRect TPqPaintFun::GetTextRect(TCanvas& ACanvas, const QString& AText) {
  if (AText.isEmpty()) return TRect();
  TStringList items;
  items.SetCommaText(AText);
  int widest = 0;
  for (int i = 0; i < items.Count(); ++i)
    widest = std::max(widest, WideTextWidth(ACanvas, items[i]));
  // The sample pairs a Hangul syllable with a descending Latin letter, so that the line height
  // suits both scripts.
  return {0, 0, widest, ACanvas.TextHeight(QStringLiteral("골g")) * items.Count()};
}

namespace {
// Code units of the character at Index (two for a surrogate pair).
int CharLen(const QString& S, int Index) {
  return (Index + 1 < S.size() && S[Index].isHighSurrogate() && S[Index + 1].isLowSurrogate()) ? 2 : 1;
}
// Code units of the character that ends just before End.
int CharLenBefore(const QString& S, int End) {
  return (End >= 2 && S[End - 1].isLowSurrogate() && S[End - 2].isHighSurrogate()) ? 2 : 1;
}
} // namespace

QStringList TPqPaintFun::BreakLine(TCanvas& ACanvas, const QString& ALine, int AWidth) {
  const int width = WideTextWidth(ACanvas, ALine);
  if (AWidth <= 0 || width <= AWidth) return {ALine};
  const int len = ALine.size();
  // First guess at the characters per piece, from the average width: 100 characters measuring 500
  // pixels in a box of 200 give 40. Each piece is then corrected by measuring it.
  const int n = std::max(1, Trunc(len / (double(width) / AWidth)));
  QStringList pieces;
  int start = 0;
  while (start < len) {
    int cnt = std::min(n, len - start);
    // Keeps a surrogate pair from being cut in half.
    if (start + cnt < len && ALine[start + cnt - 1].isHighSurrogate()) ++cnt;
    int w = WideTextWidth(ACanvas, ALine.mid(start, cnt));
    if (w > AWidth) {
      // A character wider than the box keeps a line of its own, and the text goes on.
      while (w > AWidth && cnt > CharLen(ALine, start)) {
        cnt -= CharLenBefore(ALine, start + cnt);
        w = WideTextWidth(ACanvas, ALine.mid(start, cnt));
      }
    } else if (w < AWidth) {
      while (w < AWidth && start + cnt < len) {
        cnt += CharLen(ALine, start + cnt);
        w = WideTextWidth(ACanvas, ALine.mid(start, cnt));
      }
      // Growing stops once the width is reached or passed, so the last character is given back.
      // This also happens at exactly AWidth while text remains. A lone character is kept, so cnt
      // never drops to 0 and the loop always moves on.
      if ((start + cnt < len || w > AWidth) && cnt > CharLen(ALine, start) && w >= AWidth)
        cnt -= CharLenBefore(ALine, start + cnt);
    }
    pieces << ALine.mid(start, cnt);
    start += cnt;
  }
  return pieces;
}

TRect TPqPaintFun::GetTextRect(TCanvas& ACanvas, const TRect& ARect, QString& AText, TTextLayout AVertPos,
                               bool AWordWrap, int AAngle) {
  TRect result = ARect;
  // Returns before any breaking, so AText stays as given for the top layout, even with AWordWrap.
  if (AVertPos == tlTop) return result;
  const int W = ARect.Width(), H = ARect.Height();
  const int lineHeight = ACanvas.TextHeight(QStringLiteral("골fg"));
  QString t = AText;
  // Pairs go first; otherwise the next replacement would turn each one into two line breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = t.split(QLatin1Char('\n'));
  QStringList pieces;
  if (AWordWrap) {
    for (const QString& l : lines)
      pieces << BreakLine(ACanvas, l, W);
    AText = pieces.join(QStringLiteral("\r\n"));
  } else {
    pieces = lines;
  }
  int textWidth = 0;
  for (const QString& p : pieces)
    textWidth = std::max(textWidth, WideTextWidth(ACanvas, p));
  int textHeight = lineHeight * int(pieces.size());
  const double a = AAngle * std::numbers::pi / 180;
  // Height that the turned block takes up; at angle 0 it is simply textHeight.
  const int v = Round(std::sin(a) * textWidth + std::cos(a) * textHeight);
  if (textHeight > H) textHeight = H;
  // A block as high as the box or higher keeps the full rectangle, though AText may already have
  // been broken.
  if (textHeight == H) return result;
  // Only Top moves. With H 100 and a text height of 40 at angle 0, centring adds 30. At 90 degrees
  // with a text width of 60 it adds 60 + 20 = 80, the starting point of text that runs upwards.
  if (AVertPos == tlCenter)
    result.Top = result.Top + Round(std::sin(a) * textWidth) + Trunc((H - v) / 2.0);
  else
    result.Top = result.Bottom - Round(std::cos(a) * textHeight);
  return result;
}

// ---------------------------------------------------------------- TPqPaintFun: invalidation

bool TPqPaintFun::InvalidateRect(QWidget* AWnd, const TRect& ARect, bool) {
  if (!AWnd) return false;
  // Qt only schedules the repaint here; painting follows from the event loop. The erase flag has
  // no effect.
  AWnd->update(ARect.toQRect());
  return true;
}

bool TPqPaintFun::InvalidateRgn(QWidget* AWnd, const TRegion& ARgn, bool) {
  if (!AWnd) return false;
  AWnd->update(ARgn.ToQRegion());
  return true;
}

// Adds to what ARgn already holds instead of clearing it; InvalidateRectAndRgnArr relies on this.
void TPqPaintFun::GetRectArrToRgn(const TPqRectArr& ARectArr, TRegion& ARgn) {
  for (const TRect& r : ARectArr)
    ARgn.Combine(TRegion(r), RGN_OR);
}

void TPqPaintFun::InvalidateRectArr(QWidget* AWnd, const TPqRectArr& ARectArr, bool) {
  TRegion rgn;
  GetRectArrToRgn(ARectArr, rgn);
  InvalidateRgn(AWnd, rgn, false);
}

void TPqPaintFun::InvalidateRectAndRgnArr(QWidget* AWnd, const TPqRectArr& ARectArr, const TPqRgnArr& ARgnArr,
                                          bool) {
  TRegion rgn;
  for (const TRegion& r : ARgnArr)
    rgn.Combine(r, RGN_OR);
  GetRectArrToRgn(ARectArr, rgn);
  InvalidateRgn(AWnd, rgn, false);
}

void TPqPaintFun::ValidateRectArr(QWidget* AWnd, const TPqRectArr& ARectArr) {
  if (!AWnd) return;
  TRegion keep;
  GetRectArrToRgn(ARectArr, keep);
  // Requests a repaint of the widget's area outside the rectangles. Update requests add up in Qt,
  // so a rectangle already waiting for a repaint is still painted.
  AWnd->update(QRegion(AWnd->rect()) - keep.ToQRegion());
}

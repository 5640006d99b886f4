/*
 * Helpers for the design surface: label positions, an inverting rectangle, the Hangul wish and two
 * routines on selected tables. For cell borders, UpdateGridFrameActions gets the selected cells
 * through the GridSelectedCellFrames hook, has GridFrameChecks fold them into check marks and
 * hands these to the surface's main link.
 */
#include "surface/SurfaceUtils.h"

#include "document/objects/ObjectPage.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "platform/InputMethod.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <map>

// Empty until installed, and calling an empty std::function throws, so test it before use.
std::function<std::vector<TGridCellFrame>(TPqControl* Table)> GridSelectedCellFrames;

// The document's rule, in points: label cells are at the document's own design resolution, which
// a document stored on another machine may not share with this screen.
void LabelCellPosition(const TDocumentServices* Shown, int Row, int Col, const TPointX& Offset,
                       TPointX& Pos) {
  Pos = TPointX();
  LabelCellPosition(Shown, Row, Col, Offset.X, Offset.Y, Pos.X, Pos.Y);
}

void DrawXorFocusRect(TCanvas& Canvas, const TRect& Rect) {
  const TPen pen = Canvas.Pen;
  const TBrush brush = Canvas.Brush;
  try {
    // A clear brush leaves the interior alone, so only the outline is inverted.
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Mode = pmNot;
    Canvas.Pen.Style = psDot;
    Canvas.Rectangle(Rect);
  } catch (...) {
    // A failed draw must not leave the inverting pen on the caller's canvas.
    Canvas.Pen = pen;
    Canvas.Brush = brush;
    throw;
  }
  Canvas.Pen = pen;
  Canvas.Brush = brush;
}

bool IsImeHangul(const QWidget* Form) {
  return HangulWished(Form);
}

void SetImeHangul(QWidget* Form, bool Hangul) {
  FollowHangulWish(Form, Hangul);
}

void LinkSelectedGrids(TPqCustomReportPmm* Shown) {
  TPqReportPmm* surface = ShowingSurface(Shown);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  // One gesture spans all the selected tables; it is opened only once something is known to be
  // selected.
  TGesture gesture(surface->Document());
  for (TPqControl* obj : SelectedObjects(page))
    if (IsTable(obj)) gesture.Carry(*obj, TChange::Move);
}

// An empty set yields only AllNull. A single cell has no inner lines, so Cross and AllFrame stay
// false even with all four borders set.
TGridFrameChecks GridFrameChecks(const std::vector<TGridCellFrame>& Cells) {
  TGridFrameChecks c;
  if (Cells.size() == 1) {
    const TGridCellFrame& f = Cells.front();
    c.Left = f.FrameIsL;
    c.Right = f.FrameIsR;
    c.Top = f.FrameIsT;
    c.Bottom = f.FrameIsB;
    c.ToLeftTop = f.DiagonalLeft;
    c.ToRightTop = f.DiagonalRight;
  } else if (!Cells.empty()) {
    int top = Cells.front().Row, bottom = top;
    std::map<int, std::pair<int, int>> span; // row -> first and last column
    for (const TGridCellFrame& f : Cells) {
      top = std::min(top, f.Row);
      bottom = std::max(bottom, f.Row);
      // Cells may come in any order: columns 3, 1, 2 of a row end as the span (1, 3).
      auto [it, fresh] = span.try_emplace(f.Row, f.Col, f.Col);
      if (!fresh) {
        it->second.first = std::min(it->second.first, f.Col);
        it->second.second = std::max(it->second.second, f.Col);
      }
    }
    // Each mark starts true and is cleared by the first cell that lacks the line.
    c.Left = c.Right = c.Top = c.Bottom = c.ToLeftTop = c.ToRightTop = true;
    // An inner line needs two rows (or two columns) of cells to lie between. The command named
    // after the horizontal centre sets the inner vertical lines, so its mark follows those.
    c.VertCenter = top < bottom;
    c.HorzCenter =
        std::any_of(span.begin(), span.end(), [](const auto& s) { return s.second.first < s.second.second; });
    // Left and right edges are judged per row, so rows of unequal width work. An inner line must
    // be set on both cells that share it: for two stacked cells, the upper one's bottom and the
    // lower one's top.
    for (const TGridCellFrame& f : Cells) {
      const auto [first, last] = span[f.Row];
      if (f.Col == first && !f.FrameIsL) c.Left = false;
      if (f.Col == last && !f.FrameIsR) c.Right = false;
      if (f.Row == top && !f.FrameIsT) c.Top = false;
      if (f.Row == bottom && !f.FrameIsB) c.Bottom = false;
      if (f.Row < bottom && !f.FrameIsB) c.VertCenter = false;
      if (f.Row > top && !f.FrameIsT) c.VertCenter = false;
      if (f.Col < last && !f.FrameIsR) c.HorzCenter = false;
      if (f.Col > first && !f.FrameIsL) c.HorzCenter = false;
      if (!f.DiagonalLeft) c.ToLeftTop = false;
      if (!f.DiagonalRight) c.ToRightTop = false;
    }
  }
  c.Cross = c.VertCenter && c.HorzCenter;
  c.Outer = c.Left && c.Right && c.Top && c.Bottom;
  c.AllFrame = c.Outer && c.Cross;
  // Diagonals do not count, and mixed borders count as unset: two cells side by side with a top
  // line on just one still give AllNull.
  c.AllNull = !(c.Left || c.Right || c.Top || c.Bottom || c.VertCenter || c.HorzCenter);
  return c;
}

void UpdateGridFrameActions(TPqCustomReportPmm* Shown) {
  TPqReportPmm* surface = ShowingSurface(Shown);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  TPqControl* table = page ? page->GetSelectedObject(0) : nullptr;
  // Only the first selected object is looked at; without it or the hook, the marks shown before
  // stay as they are.
  if (!table || !GridSelectedCellFrames) return;
  const std::vector<TGridCellFrame> cells = GridSelectedCellFrames(table);
  TSurfaceMainLink& main = surface->MainLink();
  if (cells.size() > 1) main.ShowProperty();
  main.ShowGridFrameChecks(GridFrameChecks(cells));
  // Kind 4 is a table or edit box; a single cell updates the border marks alone.
  if (cells.size() > 1) main.UpdatePopupMenu(4);
}

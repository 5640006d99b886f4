/*
 * Relates the label cells of a sheet to design pixels, in both directions. LabelCellPosition turns
 * a row and column into a place by the selected page's stock. InPrintedLabel and LabelCellHolding
 * build on it, with the margin from LoopLabelMargin, to test a point against given labels or to
 * find the label for a point.
 */
#include "document/objects/ObjectPage.h"

#include "document/DocumentServices.h"
#include "document/LabelCells.h"
#include "document/LabelSize.h"

bool LabelCellPosition(const TDocumentServices* Shown, int Row, int Column, double OffsetXmm,
                       double OffsetYmm, double& X, double& Y) {
  X = Y = 0;
  const TObjectPage* page = Shown ? Shown->GetSelectedPage() : nullptr;
  const TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return false;
  const double ppi = Shown->DesignPixelsPerInch();
  // Stock measures are in inches and offsets in millimetres: at 96 pixels per inch an offset of
  // 12.7 adds 48.
  X = ppi * stock->CellLeft(Column) + ppi * OffsetXmm / 25.4;
  Y = ppi * stock->CellTop(Row) + ppi * OffsetYmm / 25.4;
  return true;
}

void LoopLabelMargin(const TDocumentServices* Shown, double& X, double& Y) {
  X = Y = Shown && Shown->GetSelectedPage() ? 0 : 5;
}

bool InPrintedLabel(const TDocumentServices& Report, const std::vector<int>& Labels,
                    const TIndexLabelSize& Stock, int PageIndex, double X, double Y) {
  const int cols = Stock.fColumns;
  const int perPage = Stock.fRows * cols;
  if (perPage <= 0) return false;
  const double ppi = Report.DesignPixelsPerInch();
  for (int n : Labels) {
    if (!(int64_t(PageIndex) * perPage < n && n <= int64_t(PageIndex + 1) * perPage)) continue;
    // With 3 columns and 8 rows, label 28 falls on page index 1 as k = 4, which is row 1, column
    // 0.
    const int k = n - PageIndex * perPage;
    const int r = (k - 1) / cols, c = (k - 1) % cols;
    double mx = 0, my = 0, x0 = 0, y0 = 0;
    // The document being printed places its own labels, whatever a window shows meanwhile.
    LoopLabelMargin(&Report, mx, my);
    if (!LabelCellPosition(&Report, r, c, mx, my, x0, y0)) continue;
    const double x1 = x0 + Stock.GetWidth() * ppi, y1 = y0 + Stock.GetHeight() * ppi;
    // For whole pixels the left edge is inside and the right edge outside: a cell from 100 to 200
    // takes X from 100 to 199.
    if (x0 < X + 1 && X + 1 <= Round(x1) && y0 < Y + 1 && Y + 1 <= Round(y1)) return true;
  }
  return false;
}

std::optional<TLabelCellHit> LabelCellHolding(const TDocumentServices* Shown, double X, double Y,
                                              int FirstPosition, TLabelReach Reach) {
  const TObjectPage* page = Shown ? Shown->GetSelectedPage() : nullptr;
  const TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return std::nullopt;
  const double ppi = Shown->DesignPixelsPerInch();
  TLabelCellHit hit;
  hit.Width = Round(ppi * stock->GetWidth());
  hit.Height = Round(ppi * stock->GetHeight());
  double mx = 0, my = 0;
  LoopLabelMargin(Shown, mx, my);
  for (int r = 0; r < stock->fRows; ++r)
    for (int c = 0; c < stock->fColumns; ++c) {
      const int position = r * stock->fColumns + c + 1;
      if (position < FirstPosition) continue;
      double x = 0, y = 0;
      if (!LabelCellPosition(Shown, r, c, mx, my, x, y)) return std::nullopt;
      const bool toPage = Reach == TLabelReach::PageEdge;
      // PageEdge stretches only the edge compared with the point; hit keeps the label's own size.
      const double right =
          toPage && c == stock->fColumns - 1 ? Round(ppi * stock->GetPageWidth()) : x + hit.Width;
      const double bottom =
          toPage && r == stock->fRows - 1 ? Round(ppi * stock->GetPageHeight()) : y + hit.Height;
      // Left and top edges are not tested, so a point in a gap, or in a cell skipped by
      // FirstPosition, goes to the next cell in reading order whose right and bottom edges reach
      // it.
      if (right >= X && bottom >= Y) {
        hit.Row = r, hit.Column = c, hit.Position = position, hit.X = x, hit.Y = y;
        return hit;
      }
    }
  return std::nullopt;
}

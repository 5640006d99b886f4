/*
 * Edits a sheet's cells in place: finding and replacing text, inserting, deleting, hiding and
 * sorting rows or columns, copying, pasting and styling. Inserts and deletes lift all cells out,
 * renumber them with ShiftedIndex and put them back, and the sizes, hidden sets, ticks and merged
 * ranges kept by index are renumbered in the same pass. A cell holds only an index into its
 * workbook's style list, so a style is changed or carried to another book by asking that book for
 * a new index. Copying, sorting and styling first cut the range down to the used area.
 */
#include "datawindow/SheetCommands.h"
#include <algorithm>
#include <map>

int ShiftedIndex(int I, int At, int Count) {
  if (I < At) return I;
  if (Count > 0) return I + Count;
  return I < At - Count ? -1 : I + Count;
}

namespace {

struct TPlaced {
  int Row, Col;
  TCell Cell;
};

std::vector<TPlaced> TakeCells(TSheet& Sheet) {
  std::vector<TPlaced> out;
  for (int r = 0; r <= Sheet.LastRow(); ++r)
    if (const auto* cells = Sheet.RowCells(r))
      for (const auto& [c, cell] : *cells)
        out.push_back({r, c, cell});
  // Removal waits until everything is copied, because removing a cell changes the row container
  // that the loop above walks.
  for (const TPlaced& p : out)
    Sheet.Remove(p.Row, p.Col);
  return out;
}

// Cells that an insert pushed past the last allowed row or column are dropped here.
void PutCells(TSheet& Sheet, const std::vector<TPlaced>& Cells) {
  for (const TPlaced& p : Cells)
    if (p.Row >= 0 && p.Col >= 0 && p.Row < MaxSheetRows && p.Col < MaxSheetCols)
      Sheet.Cell(p.Row, p.Col) = p.Cell;
}

// Fills a new map, so a moved key cannot overwrite one that is still to be moved.
template <class Map> Map ShiftKeys(const Map& In, int At, int Count) {
  Map out;
  for (const auto& [k, v] : In)
    if (const int n = ShiftedIndex(k, At, Count); n >= 0) out[n] = v;
  return out;
}

std::unordered_set<int> ShiftSet(const std::unordered_set<int>& In, int At, int Count) {
  std::unordered_set<int> out;
  for (int k : In)
    if (const int n = ShiftedIndex(k, At, Count); n >= 0) out.insert(n);
  return out;
}

void ShiftTicks(TTickList& List, int At, int Count) {
  std::vector<int> out;
  for (int i : List.Indexes())
    if (const int n = ShiftedIndex(i, At, Count); n >= 0) out.push_back(n);
  List.Assign(out);
}

// Adjusts the merged ranges, whose ends are both inclusive, along one axis: Top and Bottom when
// Rows is set, otherwise Left and Right.
void ShiftMerged(std::vector<TCellRange>& Merged, int At, int Count, bool Rows) {
  std::vector<TCellRange> out;
  for (TCellRange m : Merged) {
    int& a = Rows ? m.Top : m.Left;
    int& b = Rows ? m.Bottom : m.Right;
    if (Count > 0) {
      // A range that starts before At and reaches it grows: rows 2 to 5 become 2 to 7 when 2 rows
      // are inserted at 4.
      if (a >= At) a += Count;
      if (b >= At) b += Count;
    } else {
      const int last = At - Count - 1;
      // The part of the range outside the deleted entries stays.
      const int keepA = a < At ? a : (a > last ? a + Count : At);
      // Deleting rows 3 and 4 turns a range of rows 2 to 6 into 2 to 4, and one of 2 to 4 into 2
      // to 2. A range of just 3 to 4 gets start 3 and end 2, which the next line discards.
      const int keepB = b < At ? b : (b > last ? b + Count : At - 1);
      if (keepB < keepA) continue;
      a = keepA;
      b = keepB;
    }
    // A range shrunk to one cell is no longer a merge.
    if (m.Top == m.Bottom && m.Left == m.Right) continue;
    out.push_back(m);
  }
  Merged = out;
}

// A negative Count deletes. Whatever the sheet keeps by row index has to be shifted here together,
// or heights and hidden rows would end up on other records.
void MoveRows(TSheet& Sheet, int At, int Count) {
  std::vector<TPlaced> cells = TakeCells(Sheet);
  std::vector<TPlaced> kept;
  for (TPlaced& p : cells)
    if (const int n = ShiftedIndex(p.Row, At, Count); n >= 0) kept.push_back({n, p.Col, p.Cell});
  PutCells(Sheet, kept);
  Sheet.RowHeights = ShiftKeys(Sheet.RowHeights, At, Count);
  Sheet.HiddenRows = ShiftSet(Sheet.HiddenRows, At, Count);
  ShiftMerged(Sheet.Merged, At, Count, true);
  ShiftTicks(Sheet.FSelRowList, At, Count);
}

void MoveColumns(TSheet& Sheet, int At, int Count) {
  std::vector<TPlaced> cells = TakeCells(Sheet);
  std::vector<TPlaced> kept;
  for (TPlaced& p : cells)
    if (const int n = ShiftedIndex(p.Col, At, Count); n >= 0) kept.push_back({p.Row, n, p.Cell});
  PutCells(Sheet, kept);
  Sheet.ColumnWidths = ShiftKeys(Sheet.ColumnWidths, At, Count);
  Sheet.HiddenCols = ShiftSet(Sheet.HiddenCols, At, Count);
  ShiftMerged(Sheet.Merged, At, Count, false);
  ShiftTicks(Sheet.FSelColList, At, Count);
}

// Searches compare the text as displayed, not the raw number. A missing cell and an empty one both
// read as an empty string.
QString TextAt(const TWorkbook& Book, const TSheet& Sheet, int Row, int Col) {
  const TCell* c = Sheet.Find(Row, Col);
  return c && c->Kind != TCellKind::Empty ? Book.DisplayText(*c) : QString();
}

// Keeps a selection of whole columns from walking every possible row. With last used row 9, rows 5
// to 1000 become 5 to 9, while rows 20 to 30 become 20 to 20, so the range never turns empty.
TCellRange Clamped(const TSheet& Sheet, TCellRange R) {
  R.Bottom = std::min(R.Bottom, std::max(R.Top, Sheet.LastRow()));
  R.Right = std::min(R.Right, std::max(R.Left, Sheet.LastCol()));
  return R;
}

} // namespace

// An empty search text finds empty cells in whole-cell mode and nothing otherwise.
bool CellMatches(const QString& CellText, const TFindOptions& Options) {
  if (Options.WholeCell) return CellText == Options.Text;
  return !Options.Text.isEmpty() && CellText.contains(Options.Text, Qt::CaseSensitive);
}

QString ReplacedText(const QString& CellText, const TFindOptions& Options, const QString& Replacement) {
  if (Options.Text.isEmpty() || Options.WholeCell) return Replacement;
  // The occurrences that matched, by the same case rule as the match.
  return QString(CellText).replace(Options.Text, Replacement, Qt::CaseSensitive);
}

void SetCellText(TSheet& Sheet, int Row, int Col, const QString& Text) {
  TCell& c = Sheet.Cell(Row, Col);
  bool number = false;
  const double v = Text.trimmed().toDouble(&number);
  // Only a cell that is already a number takes a number; digits put into a text or empty cell are
  // stored as text, which keeps leading zeros.
  if (number && c.Kind == TCellKind::Number) {
    // A number keeps being one, in its own format (a zip code stays five digits).
    c.Number = v;
    return;
  }
  if (Text.isEmpty()) {
    c.Kind = TCellKind::Empty;
    c.Text.clear();
    return;
  }
  c.Kind = TCellKind::Text;
  c.Text = Text;
}

// Searches from the cell at row Y, column X without wrapping round. A plain search skips that
// cell; with ReplaceStep it is tested too.
std::optional<std::pair<int, int>> FindCell(const TWorkbook& Book, const TSheet& Sheet, const TFindOptions& O,
                                            int Y, int X, bool ReplaceStep) {
  const int lastRow = Sheet.LastRow(), lastCol = Sheet.LastCol();
  if (lastRow < 0) return std::nullopt;
  auto test = [&](int r, int c) { return CellMatches(TextAt(Book, Sheet, r, c), O); };
  if (O.Column < 0) {
    if (O.Down) {
      for (int r = std::max(0, Y); r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c) {
          if (r == Y && (ReplaceStep ? c < X : c <= X)) continue;
          if (test(r, c)) return std::pair{r, c};
        }
    } else {
      for (int r = std::min(Y, lastRow); r >= 0; --r)
        for (int c = lastCol; c >= 0; --c) {
          if (r == Y && (ReplaceStep ? c > X : c >= X)) continue;
          if (test(r, c)) return std::pair{r, c};
        }
    }
    return std::nullopt;
  }
  const int c = O.Column;
  if (O.Down) {
    // In a column to the right of X, row Y still lies ahead. From X 1 and Y 5, a search of column
    // 3 starts at row 5; from X 3 it starts at row 6.
    const int start = ReplaceStep || c > X ? Y : Y + 1;
    for (int r = std::max(0, start); r <= lastRow; ++r)
      if (test(r, c)) return std::pair{r, c};
  } else {
    const int start = ReplaceStep || c < X ? Y : Y - 1;
    for (int r = std::min(start, lastRow); r >= 0; --r)
      if (test(r, c)) return std::pair{r, c};
  }
  return std::nullopt;
}

// Visits each cell once, so a replacement that contains the search text is not replaced again.
// Returns the number of cells changed, not of occurrences.
int ReplaceAll(TWorkbook& Book, TSheet& Sheet, const TFindOptions& O, const QString& Replacement) {
  int count = 0;
  const int lastRow = Sheet.LastRow(), lastCol = Sheet.LastCol();
  for (int r = 0; r <= lastRow; ++r)
    for (int c = O.Column < 0 ? 0 : O.Column; c <= (O.Column < 0 ? lastCol : O.Column); ++c) {
      const QString text = TextAt(Book, Sheet, r, c);
      if (!CellMatches(text, O)) continue;
      SetCellText(Sheet, r, c, ReplacedText(text, O, Replacement));
      ++count;
    }
  return count;
}

void InsertRows(TSheet& Sheet, int At, int Count) {
  if (Count > 0 && At >= 0) MoveRows(Sheet, At, Count);
}
// The check on Count matters for the sign too: a negative one would turn the deletion into an
// insertion.
void DeleteRows(TSheet& Sheet, int At, int Count) {
  if (Count > 0 && At >= 0) MoveRows(Sheet, At, -Count);
}
void InsertColumns(TSheet& Sheet, int At, int Count) {
  if (Count > 0 && At >= 0) MoveColumns(Sheet, At, Count);
}
void DeleteColumns(TSheet& Sheet, int At, int Count) {
  if (Count > 0 && At >= 0) MoveColumns(Sheet, At, -Count);
}

void SetRowsHidden(TSheet& Sheet, int First, int Last, bool Hidden) {
  for (int r = First; r <= Last; ++r)
    Hidden ? void(Sheet.HiddenRows.insert(r)) : void(Sheet.HiddenRows.erase(r));
}
void SetColumnsHidden(TSheet& Sheet, int First, int Last, bool Hidden) {
  for (int c = First; c <= Last; ++c)
    Hidden ? void(Sheet.HiddenCols.insert(c)) : void(Sheet.HiddenCols.erase(c));
}

void SortRange(const TWorkbook& Book, TSheet& Sheet, const TCellRange& Range, bool Ascending) {
  // Each row is a record (one label): a sort moves whole rows, however few of its columns are
  // selected, or a record would take another's zip code. Rows the workbook hides keep their place,
  // so that sorting never brings a hidden record into sight, nor hides a shown one.
  TCellRange R = Clamped(Sheet, Range);
  // The leftmost selected column is the sort key, read before R is widened to whole rows.
  const int key = R.Left;
  R.Left = 0;
  R.Right = std::max(key, Sheet.LastCol());
  struct TRowCells {
    std::vector<std::pair<int, TCell>> Cells;
    const TCell* Key = nullptr;
  };
  // The sheet rows that take part. With row 3 hidden, rows 2 to 5 give 2, 4 and 5, and the sorted
  // records are dealt out to these in turn.
  std::vector<int> places;
  std::vector<TRowCells> rows;
  for (int r = R.Top; r <= R.Bottom; ++r) {
    if (Sheet.IsRowHidden(r)) continue;
    places.push_back(r);
    TRowCells row;
    if (const auto* cells = Sheet.RowCells(r))
      for (const auto& [c, cell] : *cells)
        if (c >= R.Left && c <= R.Right) row.Cells.push_back({c, cell});
    for (const auto& [c, cell] : row.Cells)
      Sheet.Remove(r, c);
    rows.push_back(std::move(row));
  }
  // Key points into the row's own Cells. Moving a vector keeps its elements in place, so the
  // pointer survives the sort; copying a row would not preserve that link.
  for (TRowCells& row : rows)
    for (auto& [c, cell] : row.Cells)
      if (c == key && cell.Kind != TCellKind::Empty) row.Key = &cell;
  auto less = [&](const TRowCells& A, const TRowCells& B) {
    if (!A.Key || !B.Key) return A.Key && !B.Key; // empty keys last either way
    const bool an = A.Key->Kind == TCellKind::Number, bn = B.Key->Kind == TCellKind::Number;
    // Numbers come before text when ascending and after it when descending.
    if (an != bn) return Ascending ? an : bn;
    if (an) return Ascending ? A.Key->Number < B.Key->Number : A.Key->Number > B.Key->Number;
    const int cmp = Book.DisplayText(*A.Key).localeAwareCompare(Book.DisplayText(*B.Key));
    return Ascending ? cmp < 0 : cmp > 0;
  };
  std::stable_sort(rows.begin(), rows.end(), less);
  for (size_t i = 0; i < rows.size(); ++i)
    for (const auto& [c, cell] : rows[i].Cells)
      Sheet.Cell(places[i], c) = cell;
}

// Copies into a workbook of its own, with positions counted from the range's top left corner.
// Date1904 goes along so that date numbers keep their meaning.
TCopiedCells CopiedCells(const TWorkbook& Book, const TSheet& Sheet, const TCellRange& Range) {
  auto out = std::make_shared<TWorkbook>();
  out->Date1904 = Book.Date1904;
  TSheet& to = *out->AddSheet(QStringLiteral("Sheet1"));
  const TCellRange r = Clamped(Sheet, Range);
  for (int row = r.Top; row <= r.Bottom; ++row)
    if (const auto* cells = Sheet.RowCells(row))
      for (const auto& [col, cell] : *cells) {
        if (col < r.Left || col > r.Right) continue;
        TCell& c = to.Cell(row - r.Top, col - r.Left);
        c = cell;
        c.Style = out->StyleIndex(Book.Style(cell.Style));
      }
  return {out, r.Bottom - r.Top + 1, r.Right - r.Left + 1};
}

TCellRange PasteCells(TWorkbook& Book, TSheet& Sheet, const TCopiedCells& Copied, int Row, int Col) {
  const TCellRange r{Row, Col, std::min(MaxSheetRows, Row + std::max(1, Copied.Rows)) - 1,
                     std::min(MaxSheetCols, Col + std::max(1, Copied.Cols)) - 1};
  // The whole target is cleared first, so gaps in the copied block also replace what was there.
  for (int row = r.Top; row <= r.Bottom; ++row)
    for (int col = r.Left; col <= r.Right; ++col)
      Sheet.Remove(row, col);
  if (!Copied.Book || Copied.Book->Sheets.empty()) return r;
  const TWorkbook& Cells = *Copied.Book;
  const TSheet& from = *Cells.Sheets.front();
  // Each style once into the book's own list, however many cells share it.
  std::map<uint32_t, uint32_t> styles;
  for (int row = 0; row <= std::min(from.LastRow(), r.Bottom - r.Top); ++row)
    if (const auto* cells = from.RowCells(row))
      for (const auto& [col, cell] : *cells) {
        if (col > r.Right - r.Left) continue;
        auto s = styles.find(cell.Style);
        if (s == styles.end()) s = styles.emplace(cell.Style, Book.StyleIndex(Cells.Style(cell.Style))).first;
        TCell& c = Sheet.Cell(Row + row, Col + col);
        c = cell;
        c.Style = s->second;
      }
  return r;
}

// Changes a copy of each cell's style and stores the index for the result, since other cells may
// share the old one. Empty places within the range get a cell to carry the style.
void StyleRange(TWorkbook& Book, TSheet& Sheet, const TCellRange& Range,
                const std::function<void(TCellStyle&)>& Change) {
  const TCellRange R = Clamped(Sheet, Range);
  for (int r = R.Top; r <= R.Bottom; ++r)
    for (int c = R.Left; c <= R.Right; ++c) {
      TCell& cell = Sheet.Cell(r, c);
      TCellStyle s = Book.Style(cell.Style);
      Change(s);
      cell.Style = Book.StyleIndex(s);
    }
}

void BorderRange(TWorkbook& Book, TSheet& Sheet, const TCellRange& Range, const TBorderLine Lines[4],
                 bool Inner) {
  const TCellRange R = Clamped(Sheet, Range);
  for (int r = R.Top; r <= R.Bottom; ++r)
    for (int c = R.Left; c <= R.Right; ++c) {
      TCell& cell = Sheet.Cell(r, c);
      TCellStyle s = Book.Style(cell.Style);
      // The order of Lines is left, top, right, bottom. The edges are those of the clamped range,
      // so a whole-column selection gets its bottom line at the last used row.
      const bool edge[4] = {c == R.Left, r == R.Top, c == R.Right, r == R.Bottom};
      for (int side = 0; side < 4; ++side)
        if (edge[side] || Inner) s.Borders[side] = Lines[side];
      cell.Style = Book.StyleIndex(s);
    }
}

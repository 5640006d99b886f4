// The in-memory data sheet.
#include "merge/MergeSheet.h"

// Rows may differ in length, so Column is checked against its own row; a null text marks a cell
// never set. On false, Cell is left untouched.
bool TMergeSheetMemory::GetCell(int Row, int Column, TMergeCell& Cell) const {
  if (Row < 0 || Column < 0 || Row >= static_cast<int>(FCells.size())) return false;
  const std::vector<QString>& row = FCells[Row];
  if (Column >= static_cast<int>(row.size()) || row[Column].isNull()) return false;
  Cell.DisplayText = row[Column];
  return true;
}

void TMergeSheetMemory::SetCell(int Row, int Column, const QString& Text) {
  if (Row < 0 || Column < 0) return;
  // Both resizes only grow: setting column 4 of a new row leaves columns 0 to 3 null, which
  // GetCell reports as missing.
  if (Row >= static_cast<int>(FCells.size())) FCells.resize(Row + 1);
  std::vector<QString>& row = FCells[Row];
  if (Column >= static_cast<int>(row.size())) row.resize(Column + 1);
  // An empty text still makes the cell exist.
  row[Column] = Text.isNull() ? QStringLiteral("") : Text;
  FRows = std::max(FRows, Row + 1);
  FColumns = std::max(FColumns, Column + 1);
}

int TMergeSheetMemory::AddRow(const QStringList& Cells) {
  const int row = static_cast<int>(FCells.size());
  for (int c = 0; c < Cells.size(); ++c)
    SetCell(row, c, Cells[c]);
  // Without cells SetCell never ran, so the row is appended here; otherwise the next AddRow would
  // return the same number.
  if (Cells.isEmpty()) {
    FCells.emplace_back();
    FRows = std::max(FRows, row + 1);
  }
  return row;
}

void TMergeSheetMemory::TickColumns(const std::vector<int>& Columns) {
  FSelColList().Clear();
  for (int c : Columns)
    FSelColList().Add(QString::number(c));
}

// Replaces the earlier ticks, keeping order and duplicates; the engine parses these decimal texts
// back with toInt.
void TMergeSheetMemory::TickRows(const std::vector<int>& Rows) {
  FSelRowList().Clear();
  for (int r : Rows)
    FSelRowList().Add(QString::number(r));
}

void TMergeSheetMemory::TickAll() {
  std::vector<int> cols, rows;
  // Row 0 alone sets the width: with 3 headings and 4 rows, columns 0-2 and rows 1-3 are ticked,
  // even if a row is longer.
  const int headings = FCells.empty() ? 0 : static_cast<int>(FCells[0].size());
  for (int c = 0; c < headings; ++c)
    cols.push_back(c);
  for (int r = 1; r < static_cast<int>(FCells.size()); ++r)
    rows.push_back(r);
  TickColumns(cols);
  TickRows(rows);
}

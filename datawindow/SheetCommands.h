#pragma once
// What the data window's commands do to a sheet, without widgets: find and replace over the
// display texts, inserting, deleting, hiding and sorting rows and columns, and styling a range.
// The view shows the sheet again afterwards.
#include "sheet/Workbook.h"
#include <functional>
#include <memory>
#include <optional>

struct TFindOptions {
  QString Text;           // already trimmed
  bool WholeCell = false; // the cell's text equals Text; otherwise contains it
  int Column = -1;        // -1 every column
  bool Down = true;
};

// The first matching cell from (Row, Col) on in the search order: a find step looks past the
// start cell, a replace step includes it. Nothing when no cell matches.
std::optional<std::pair<int, int>> FindCell(const TWorkbook& Book, const TSheet& Sheet,
                                            const TFindOptions& Options, int Row, int Col, bool ReplaceStep);
// A cell's text matches the options (case-sensitive).
bool CellMatches(const QString& CellText, const TFindOptions& Options);
// The text a matching cell gets: the whole replacement for a whole-cell match (or an empty search
// text), otherwise the text with each matched occurrence replaced.
QString ReplacedText(const QString& CellText, const TFindOptions& Options, const QString& Replacement);
// Puts Text into a cell as the spreadsheet does with typed input: a number when it reads as one.
void SetCellText(TSheet& Sheet, int Row, int Col, const QString& Text);
// Replaces every match; returns how many cells changed.
int ReplaceAll(TWorkbook& Book, TSheet& Sheet, const TFindOptions& Options, const QString& Replacement);

// New index of I after Count rows or columns were inserted at At (Count > 0) or deleted from At
// (Count < 0); -1 for a deleted one.
int ShiftedIndex(int I, int At, int Count);
// Rows and columns: cells, sizes, hidden marks, merged ranges and ticks move with them.
void InsertRows(TSheet& Sheet, int At, int Count);
void DeleteRows(TSheet& Sheet, int At, int Count);
void InsertColumns(TSheet& Sheet, int At, int Count);
void DeleteColumns(TSheet& Sheet, int At, int Count);
void SetRowsHidden(TSheet& Sheet, int First, int Last, bool Hidden);
void SetColumnsHidden(TSheet& Sheet, int First, int Last, bool Hidden);
// Sorts the rows of Range by its first column (numbers before texts, texts by their display
// text); empty cells go last either way. Whole rows move, whatever columns Range spans; hidden
// rows stay where they are.
void SortRange(const TWorkbook& Book, TSheet& Sheet, const TCellRange& Range, bool Ascending);
// What a copy carries besides the text: the cells of a range (values, rich runs and styles) as a
// sheet of their own from its A1, in a workbook of the styles they use, and the range's size (no
// larger than the sheet's data).
struct TCopiedCells {
  std::shared_ptr<const TWorkbook> Book;
  int Rows = 0, Cols = 0;
};
TCopiedCells CopiedCells(const TWorkbook& Book, const TSheet& Sheet, const TCellRange& Range);
// Puts the copied cells into Sheet from (Row, Col) on, each with its own style; a place where the
// copy held no cell is emptied. Gives the rectangle written.
TCellRange PasteCells(TWorkbook& Book, TSheet& Sheet, const TCopiedCells& Cells, int Row, int Col);
// Changes the style of every cell of Range (making the cells), through the workbook's style list.
void StyleRange(TWorkbook& Book, TSheet& Sheet, const TCellRange& Range,
                const std::function<void(TCellStyle&)>& Change);
// The outline borders of Range (left, top, right, bottom edges of the block) with Line; the inner
// edges too when Inner.
void BorderRange(TWorkbook& Book, TSheet& Sheet, const TCellRange& Range, const TBorderLine Lines[4],
                 bool Inner);

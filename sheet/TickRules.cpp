// Tick rules of the sheet headers: presses on the corner, a column or a row header, Ctrl-drags
// over cells, and the release that tells the design surface which kind of header was used.
#include "sheet/TickRules.h"
#include "sheet/NumberFormat.h"
#include <algorithm>

namespace {

// A number under this format always shows something: every section holds a digit or date code.
bool NeverEmpty(const QString& Format) {
  // False only sends Counts on to DisplayText, so a doubtful format costs time, not a wrong tick.
  if (Format.isEmpty() || Format.compare(u"General", Qt::CaseInsensitive) == 0) return true;
  const QStringList secs = Format.split(u';');
  // Only the first three sections apply to numbers. "0;;0" fails on its empty second one, since
  // negative numbers then show nothing.
  for (int i = 0; i < std::min<qsizetype>(3, secs.size()); ++i) {
    bool shows = false;
    for (QChar c : secs[i])
      shows |= QStringLiteral("0yYmMdDhHsSgG").contains(c);
    if (!shows) return false;
  }
  return true;
}

} // namespace

// Only references are kept, so the sheet, the workbook and the host must outlive the controller.
TTickController::TTickController(TSheet& Sheet, const TWorkbook& Book, TTickHost& Host)
    : FSheet(Sheet), FBook(Book), FHost(Host) {}

// AKey makes this a toggle: a column already listed is removed. Without it the call only adds, and
// a listed column leaves IsChangedSelList as it was, so Release does not repaint for it.
void TTickController::AddSelCol(TcxSelectCol* ASelCol, bool AKey) {
  const int n = ASelCol->Col();
  if (FSheet.FSelColList.Contains(n)) {
    if (AKey) {
      FSheet.FSelColList.Remove(n);
      IsChangedSelList = true;
    }
    return;
  }
  FSheet.FSelColList.Insert(n);
  IsChangedSelList = true;
}

// Same rule as AddSelCol, on the row list.
void TTickController::AddSelRow(TcxSelectRow* ASelRow, bool AKey) {
  const int n = ASelRow->Row();
  if (FSheet.FSelRowList.Contains(n)) {
    if (AKey) {
      FSheet.FSelRowList.Remove(n);
      IsChangedSelList = true;
    }
    return;
  }
  FSheet.FSelRowList.Insert(n);
  IsChangedSelList = true;
}

bool TTickController::Visible(bool Column, int Index) const {
  if (Column) {
    if (FSheet.IsColumnHidden(Index)) return false;
    // A column can also be out of sight through a stored width of 0; one without a stored width
    // has the default and is visible.
    auto w = FSheet.ColumnWidths.find(Index);
    return w == FSheet.ColumnWidths.end() || w->second > 0;
  }
  if (FSheet.IsRowHidden(Index)) return false;
  auto h = FSheet.RowHeights.find(Index);
  return h == FSheet.RowHeights.end() || h->second >= 1;
}

// Decides whether a cell shows something. The cheap answers come first because PressCorner asks
// this for the stored cells of the whole sheet; only formats that may hide the value reach
// DisplayText.
bool TTickController::Counts(const TCell& C) const {
  switch (C.Kind) {
  case TCellKind::Empty:
    return false;
  case TCellKind::Boolean:
  case TCellKind::Error:
    return true;
  case TCellKind::Text:
    if (C.Text.isEmpty()) return false;
    // Only a format with several sections can blank a text.
    if (!FBook.Style(C.Style).NumberFormat.contains(u';')) return true;
    break;
  case TCellKind::Number:
    if (NeverEmpty(FBook.Style(C.Style).NumberFormat)) return true;
    break;
  }
  return !FBook.DisplayText(C).isEmpty();
}

void TTickController::Press(TSheetPlace At, unsigned Shift, bool RightButton) {
  // Cleared first, so that a move after a header press cannot replace the ticks; PressCell sets it
  // again.
  FExtendingCells = false;
  if (At.Row < 0 || At.Col < 0) {
    // On a header or the corner the toolbar toggles count as held keys.
    if (FHost.IsCtrlButtonDown()) Shift |= ssCtrl;
    if (FHost.IsShiftButtonDown()) Shift |= ssShift;
  }
  if (At.Row < 0 && At.Col < 0)
    PressCorner();
  else if (At.Row < 0)
    PressColumn(At.Col, Shift, RightButton);
  else if (At.Col < 0)
    PressRow(At.Row, Shift, RightButton);
  else
    PressCell(At.Row, At.Col, Shift);
}

void TTickController::PressCorner() {
  // The whole sheet is selected even when it holds no data; in that case the ticks stay as they
  // are. oldSelRect is not changed, so a later Shift press still extends from the earlier anchor.
  Selection = {0, 0, MaxSheetRows - 1, MaxSheetCols - 1};
  const int lastRow = FSheet.LastRow(), lastCol = FSheet.LastCol();
  if (lastRow < 0 || lastCol < 0) return;
  FSheet.FSelColList.Clear();
  FSheet.FSelRowList.Clear();
  // The used range of visible cells that show something; hidden rows and columns inside it stay
  // unticked. The whole extent of the sheet counts, however far the data reaches.
  int minCol = MaxSheetCols, maxCol = -1, minRow = MaxSheetRows, maxRow = -1;
  std::vector<char> colVisible(static_cast<size_t>(lastCol) + 1);
  for (int c = 0; c <= lastCol; ++c)
    colVisible[static_cast<size_t>(c)] = Visible(true, c);
  for (int r = 0; r <= lastRow; ++r) {
    const auto* cells = FSheet.RowCells(r);
    if (!cells || cells->empty() || !Visible(false, r)) continue;
    for (const auto& [c, cell] : *cells) {
      if (!colVisible[static_cast<size_t>(c)] || !Counts(cell)) continue;
      minCol = std::min(minCol, c);
      maxCol = std::max(maxCol, c);
      minRow = std::min(minRow, r);
      maxRow = std::max(maxRow, r);
    }
  }
  // Empty columns between the outermost counted ones are ticked too. With data in columns 1 and 4
  // and column 2 hidden, 1, 3 and 4 are ticked. When no cell counted, maxCol is still -1 and
  // neither loop runs.
  for (int c = minCol; c <= maxCol; ++c)
    if (colVisible[static_cast<size_t>(c)]) {
      FSelCol->SetCol(c);
      AddSelCol(FSelCol.get(), false);
    }
  for (int r = minRow; r <= maxRow; ++r)
    if (Visible(false, r)) {
      FSelRow->SetRow(r);
      AddSelRow(FSelRow.get(), false);
    }
}

void TTickController::PressColumn(int Col, unsigned Shift, bool RightButton) {
  // A right press inside columns already selected whole keeps selection and ticks, so it can act
  // on several columns at once.
  const bool whole = Selection.Top == 0 && Selection.Bottom == MaxSheetRows - 1;
  if (RightButton && whole && Col >= Selection.Left && Col <= Selection.Right) return;
  // The Shift toggle has already been added to the state, so Shift wins over Ctrl either way.
  if (Shift & ssShift) {
    // The anchor is the left edge of the last stored selection, and ticks are only added. After a
    // press on 3 and a Shift press on 6, a Shift press on 1 adds 1 to 3, while 4 to 6 stay ticked.
    const int a = std::min(oldSelRect.Left, Col), b = std::max(oldSelRect.Left, Col);
    for (int c = a; c <= b; ++c) {
      FSelCol->SetCol(c);
      AddSelCol(FSelCol.get(), false);
    }
  } else if (Shift & ssCtrl || FHost.IsCtrlButtonDown()) {
    FSelCol->SetCol(Col);
    AddSelCol(FSelCol.get(), true);
  } else {
    TTickList only;
    only.Insert(Col);
    // Compared before the list is replaced: pressing the only ticked column again needs no
    // repaint. The row ticks are not touched.
    IsChangedSelList = !(FSheet.FSelColList == only);
    FSheet.FSelColList = only;
  }
  FocusCol = Col;
  const int anchor = Shift & ssShift ? oldSelRect.Left : Col;
  Selection = {0, std::min(anchor, Col), MaxSheetRows - 1, std::max(anchor, Col)};
  // Becomes the anchor of the next Shift press.
  oldSelRect = Selection;
}

// Mirrors PressColumn with rows and columns exchanged: the anchor is oldSelRect.Top, and the
// column ticks stay.
void TTickController::PressRow(int Row, unsigned Shift, bool RightButton) {
  const bool whole = Selection.Left == 0 && Selection.Right == MaxSheetCols - 1;
  if (RightButton && whole && Row >= Selection.Top && Row <= Selection.Bottom) return;
  // The Shift toggle has already been added to the state, so Shift wins over Ctrl either way.
  if (Shift & ssShift) {
    const int a = std::min(oldSelRect.Top, Row), b = std::max(oldSelRect.Top, Row);
    for (int r = a; r <= b; ++r) {
      FSelRow->SetRow(r);
      AddSelRow(FSelRow.get(), false);
    }
  } else if (Shift & ssCtrl || FHost.IsCtrlButtonDown()) {
    FSelRow->SetRow(Row);
    AddSelRow(FSelRow.get(), true);
  } else {
    TTickList only;
    only.Insert(Row);
    IsChangedSelList = !(FSheet.FSelRowList == only);
    FSheet.FSelRowList = only;
  }
  FocusRow = Row;
  const int anchor = Shift & ssShift ? oldSelRect.Top : Row;
  Selection = {std::min(anchor, Row), 0, std::max(anchor, Row), MaxSheetCols - 1};
  oldSelRect = Selection;
}

void TTickController::PressCell(int Row, int Col, unsigned Shift) {
  // Tested against the old Selection, so this must come before the code below replaces it. While
  // IsDrag is set, Move leaves ticks and selection alone.
  if ((Shift & ssCtrl) && (Shift & ssShift)) {
    IsDrag = Selection.Contains(Row, Col);
    if (IsDrag) FHost.SetDragCursor(true);
  }
  // A press on a cell changes no ticks. With Shift the focused cell stays as the fixed corner of
  // the rectangle.
  if (Shift & ssShift) {
    Selection = {std::min(FocusRow, Row), std::min(FocusCol, Col), std::max(FocusRow, Row),
                 std::max(FocusCol, Col)};
  } else {
    FocusRow = Row;
    FocusCol = Col;
    Selection = {Row, Col, Row, Col};
  }
  oldSelRect = Selection;
  FExtendingCells = true;
}

void TTickController::Move(TSheetPlace At, bool LeftHeld, bool CtrlKey) {
  // Ticks follow the pointer only in a Ctrl-drag that began on a cell; over a header the last
  // rectangle stands.
  if (IsDrag || !LeftHeld || !FExtendingCells || !CtrlKey || At.Row < 0 || At.Col < 0) return;
  TCellRange r{std::min(FocusRow, At.Row), std::min(FocusCol, At.Col), std::max(FocusRow, At.Row),
               std::max(FocusCol, At.Col)};
  r.Top = std::clamp(r.Top, 0, MaxSheetRows - 1);
  r.Bottom = std::clamp(r.Bottom, 0, MaxSheetRows - 1);
  r.Left = std::clamp(r.Left, 0, MaxSheetCols - 1);
  r.Right = std::clamp(r.Right, 0, MaxSheetCols - 1);
  // Widen over merged ranges that stick out of the rectangle until none does.
  for (bool grown = true; grown;) {
    grown = false;
    for (const TCellRange& m : FSheet.Merged) {
      const bool meets = m.Left <= r.Right && m.Right >= r.Left && m.Top <= r.Bottom && m.Bottom >= r.Top;
      if (!meets) continue;
      TCellRange u{std::min(r.Top, m.Top), std::min(r.Left, m.Left), std::max(r.Bottom, m.Bottom),
                   std::max(r.Right, m.Right)};
      if (!(u == r)) {
        r = u;
        grown = true;
      }
    }
  }
  std::vector<int> cols, rows;
  for (int c = r.Left; c <= r.Right; ++c)
    cols.push_back(c);
  for (int w = r.Top; w <= r.Bottom; ++w)
    rows.push_back(w);
  // Replaces both lists, so ticks from before the drag are dropped and a shrinking rectangle
  // unticks what it leaves. Unlike a corner press, this does not skip hidden rows and columns.
  FSheet.FSelColList.Assign(cols);
  FSheet.FSelRowList.Assign(rows);
  IsChangedSelList = true;
  Selection = r;
}

void TTickController::Release(TSheetPlace At, bool LeftButton) {
  // The kind comes from where the button is released, not where it was pressed; a release over a
  // cell reports nothing.
  if (LeftButton) {
    if (At.Row < 0 && At.Col < 0)
      FHost.ApplySheetSelection(sskCorner);
    else if (At.Row < 0)
      FHost.ApplySheetSelection(sskColumn);
    else if (At.Col < 0)
      FHost.ApplySheetSelection(sskRow);
  }
  FExtendingCells = false;
  if (IsDrag) {
    IsDrag = false;
    FHost.SetDragCursor(false);
  }
  // Changes since the press are gathered in this flag and painted once, after the design surface
  // has been told.
  if (IsChangedSelList) {
    FHost.RepaintSheet();
    IsChangedSelList = false;
  }
}

void TTickController::EditEnded() {
  FHost.RepaintSelectedPage();
}

// The sheet model: a spreadsheet always shows more rows and columns than it holds.
#include "datawindow/SheetModel.h"
#include "platform/Application.h"
#include "sheet/CellRuns.h"
#include "sheet/NumberFormat.h"
#include <QBrush>
#include <QColor>
#include <QFont>

// Presents one sheet of a workbook to a Qt table view and writes typed text back to it. The model
// keeps no cell data: data() and headerData() read the sheet on each call, and setData() changes
// it directly. Its own state is the size of the grid shown, which Reset works out from the sheet
// and Grow extends while the user types. After the sheet is changed from outside, CellChanged or
// Reset has to be called, or the view keeps showing the old content.
QFont SheetCellFont(const TCellStyle& S) {
  QFont f(S.FontName);
  f.setPointSizeF(S.FontSize);
  f.setBold(S.Bold);
  f.setItalic(S.Italic);
  f.setUnderline(S.Underline);
  f.setStrikeOut(S.StrikeOut);
  return f;
}

// Book and Sheet are held by reference, so both must outlive the model.
TSheetModel::TSheetModel(TWorkbook& Book, TSheet& Sheet, QObject* Parent)
    : QAbstractTableModel(Parent), FBook(Book), FSheet(Sheet) {
  Reset();
}

// Leaves room past the data, within the sheet limits: a last row index of 199 gives 250 rows, and
// a small sheet still shows 100 rows and 26 columns. Resetting makes attached views drop their
// selection and current cell.
void TSheetModel::Reset() {
  beginResetModel();
  FRows = std::min(MaxSheetRows, std::max(100, FSheet.LastRow() + 1 + 50));
  FCols = std::min(MaxSheetCols, std::max(26, FSheet.LastCol() + 1 + 5));
  endResetModel();
}

// A cell outside the grid shown has no valid index to report, so the grid is measured anew
// instead.
void TSheetModel::CellChanged(int Row, int Col) {
  if (Row >= FRows || Col >= FCols) {
    Reset();
    return;
  }
  emit dataChanged(index(Row, Col), index(Row, Col));
}

// A table's cells have no children, so a valid parent gets 0, as Qt's table models require.
int TSheetModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FRows;
}
int TSheetModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FCols;
}

QVariant TSheetModel::data(const QModelIndex& Index, int Role) const {
  const TCell* c = FSheet.Find(Index.row(), Index.column());
  // A place without a cell gives no value for any role, so the view falls back to its defaults.
  if (!c) return QVariant();
  const TCellStyle& s = FBook.Style(c->Style);
  switch (Role) {
  case Qt::DisplayRole:
    return FBook.DisplayText(*c);
  case Qt::EditRole:
    // A number is edited without its display format, so the editor does not offer digits that the
    // format has rounded. Dates are the exception and open as they are shown.
    if (c->Kind == TCellKind::Number)
      return IsDateFormat(s.NumberFormat) ? FBook.DisplayText(*c) : FormatGeneral(c->Number);
    return FBook.DisplayText(*c);
  case Qt::FontRole:
    return SheetCellFont(s);
  case Qt::ForegroundRole:
    return s.FontColor.isValid() ? QVariant(QBrush(s.FontColor)) : QVariant();
  case Qt::BackgroundRole:
    return s.Fill.isValid() ? QVariant(QBrush(s.Fill)) : QVariant();
  case Qt::TextAlignmentRole: {
    Qt::Alignment v = s.VAlign == vaTop      ? Qt::AlignTop
                      : s.VAlign == vaCenter ? Qt::AlignVCenter
                                             : Qt::AlignBottom;
    Qt::Alignment h = Qt::AlignLeft;
    // General alignment depends on the kind of value: numbers go right, booleans to the centre,
    // the rest left. An explicit alignment wins over the kind.
    if (s.HAlign == haCenter)
      h = Qt::AlignHCenter;
    else if (s.HAlign == haRight || (s.HAlign == haGeneral && c->Kind == TCellKind::Number))
      h = Qt::AlignRight;
    else if (s.HAlign == haGeneral && c->Kind == TCellKind::Boolean)
      h = Qt::AlignHCenter;
    return QVariant::fromValue(h | v);
  }
  case WrapRole:
    return s.WrapText;
  case NumberRole:
    return c->Kind == TCellKind::Number;
  default:
    return QVariant();
  }
}

// Gives the formats for the parts of a rich text that are on screen, in positions of the laid-out
// text. Pieces must come in ascending order, since the search for the first run never goes back.
QList<QTextLayout::FormatRange> TSheetModel::RunRanges(const QModelIndex& Index,
                                                       const QList<TShownPiece>& Pieces) const {
  const TCell* c = Index.isValid() ? FSheet.Find(Index.row(), Index.column()) : nullptr;
  // Run positions count characters of the stored text. When the shown text differs from it, they
  // would fall on the wrong characters, so the cell is drawn without runs.
  if (!c || !c->Runs || c->Runs->empty() || c->Kind != TCellKind::Text || FBook.DisplayText(*c) != c->Text)
    return {};
  // Only the runs over the pieces get a format: a cell of a hundred thousand runs shows a few.
  const TCellStyle& style = FBook.Style(c->Style);
  const TTextRuns& runs = *c->Runs;
  const int n = int(runs.size());
  const qsizetype length = c->Text.size();
  // Span -1 is the text before the first run, in the cell's font.
  const auto spanStart = [&](int k) {
    return k < 0 ? qsizetype(0) : std::min<qsizetype>(runs[k].Start, length);
  };
  const auto spanEnd = [&](int k) {
    return k + 1 < n ? std::min<qsizetype>(runs[k + 1].Start, length) : length;
  };
  QList<QTextLayout::FormatRange> out;
  int k = -1;
  qsizetype at = 0;
  for (const TShownPiece& p : Pieces) {
    const qsizetype from = std::min(p.From, length), to = std::min(p.From + p.Length, length);
    // Skips the spans that end before this piece. For "Hello world" with one run starting at 6,
    // the piece from 6 moves k from -1 to 0.
    while (k + 1 < n && spanEnd(k) <= from)
      ++k;
    for (int j = k; j < n && spanStart(j) < to; ++j) {
      // Cuts the span to the piece; spans without a character in it are left out.
      const qsizetype s = std::max(spanStart(j), from), e = std::min(spanEnd(j), to);
      if (e > s)
        out.append({int(at + s - from), int(e - s), RunCharFormat(style, j < 0 ? nullptr : &runs[j])});
    }
    // Each piece takes one extra position in the layout, for the separator after it. With pieces
    // 0-5 and 6-11, the second starts at 5 + 1 = 6.
    at += to - from + 1;
  }
  return out;
}

bool TSheetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::EditRole || !Index.isValid()) return false;
  const QString t = Value.toString();
  const TCell* old = FSheet.Find(Index.row(), Index.column());
  // An editor closed on the text it opened with changes nothing: a rich cell keeps its runs.
  if (old && old->Kind == TCellKind::Text && old->Text == t) return true;
  // The cell keeps its style whatever is typed; a new cell starts with style 0.
  const uint32_t style = old ? old->Style : 0;
  bool ok = false;
  const double n = t.toDouble(&ok);
  // A typed number becomes a number unless the cell shows text or the digits lead with a zero
  // that a number would lose (zip codes, phone numbers).
  const bool keepsZero = t.size() > 1 && t.startsWith(u'0') && t[1].isDigit();
  // Empty text removes the cell, and its style with it. "12" is stored as a number, "007" stays
  // text because of its leading zero, and "0.5" is a number since no digit follows the zero. A
  // cell with the text format "@" keeps even "12" as text.
  if (t.isEmpty()) {
    if (old) FSheet.Remove(Index.row(), Index.column());
  } else if (ok && !keepsZero && FBook.Style(style).NumberFormat != u"@") {
    FSheet.SetNumber(Index.row(), Index.column(), n, style);
  } else {
    FSheet.SetText(Index.row(), Index.column(), t, style);
  }
  emit dataChanged(Index, Index);
  // Typing into the last rows or columns shown makes room below and to the right, as a
  // spreadsheet does.
  if (!t.isEmpty()) Grow(Index.row(), Index.column());
  return true;
}

// Extends the grid when the last row or column shown is reached: typing in row index 99 of 100
// makes it 150 rows. Unlike Reset, inserting keeps the view's selection and current cell.
void TSheetModel::Grow(int Row, int Col) {
  if (Row >= FRows - 1 && FRows < MaxSheetRows) {
    const int more = std::min(MaxSheetRows, FRows + 50) - FRows;
    // The range names the new rows by first and last index, here 100 to 149, and must be announced
    // before FRows changes.
    beginInsertRows(QModelIndex(), FRows, FRows + more - 1);
    FRows += more;
    endInsertRows();
  }
  if (Col >= FCols - 1 && FCols < MaxSheetCols) {
    const int more = std::min(MaxSheetCols, FCols + 5) - FCols;
    beginInsertColumns(QModelIndex(), FCols, FCols + more - 1);
    FCols += more;
    endInsertColumns();
  }
}

QVariant TSheetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  const bool columns = Orientation == Qt::Horizontal;
  const bool hidden = columns ? FSheet.IsColumnHidden(Section) : FSheet.IsRowHidden(Section);
  // Hidden lines are still listed by the model and only marked in their headers: grey, with a tool
  // tip, and in brackets.
  if (hidden && Role == Qt::ForegroundRole) return QColor(Qt::gray);
  if (hidden && Role == Qt::ToolTipRole) {
    if (Application.IsEnglish()) return QStringLiteral("Hidden in the workbook");
    return columns ? QStringLiteral("통합 문서에서 숨긴 열") : QStringLiteral("통합 문서에서 숨긴 행");
  }
  if (Role != Qt::DisplayRole) return QAbstractTableModel::headerData(Section, Orientation, Role);
  // Row indexes start at 0 and captions at 1, so row index 4 reads "5", or "(5)" when hidden.
  const QString caption = columns ? SheetColumnLetters(Section) : QString::number(Section + 1);
  // A hidden row or column is shown in brackets.
  return hidden ? QStringLiteral("(%1)").arg(caption) : caption;
}

// Every cell can be edited, including places that hold no cell yet; setData makes one there.
Qt::ItemFlags TSheetModel::flags(const QModelIndex& Index) const {
  return QAbstractTableModel::flags(Index) | Qt::ItemIsEditable;
}

// The merge data: a workbook, its active sheet and that sheet's ticks.
#include "sheet/MergeSource.h"
#include "sheet/CellRuns.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

namespace {

// Every paint of a linked box asks for its cell, and a rich one's document takes far longer to
// write than the paint: the documents written last are kept. An entry holds its runs, so their
// address cannot stand for other runs while it is kept.
QString CachedRunsRtf(const TCellStyle& Style, const QString& Text,
                      const std::shared_ptr<const TTextRuns>& Runs) {
  // Runs are matched by address. The style belongs to the key because runs without a font of their
  // own take the style's.
  struct TEntry {
    std::shared_ptr<const TTextRuns> Runs;
    QString Text;
    TCellStyle Style;
    QString Rtf;
  };
  // The lock stays held while a document is being written, so other threads wait meanwhile; the
  // result is copied out before the lock is released.
  static std::mutex lock;
  static std::list<TEntry> kept;
  std::lock_guard guard(lock);
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->Runs == Runs && it->Text == Text && it->Style == Style) {
      // Moving the entry to the front keeps the list in order of last use, which the trimming
      // below relies on, and leaves the iterator valid for the return.
      kept.splice(kept.begin(), kept, it);
      return it->Rtf;
    }
  kept.push_front({Runs, Text, Style, CellRunsRtf(Style, Text, *Runs)});
  if (kept.size() > 64) kept.pop_back();
  return kept.front().Rtf;
}

} // namespace

TMergeSource::TMergeSource() = default;
TMergeSource::~TMergeSource() = default;

// A null Book is accepted and leaves the source without a workbook, at sheet index 0. The hold and
// the count of appended rows refer to the outgoing book, so both are reset with it.
std::unique_ptr<TWorkbook> TMergeSource::ExchangeBook(std::unique_ptr<TWorkbook> Book) {
  FHeld = nullptr;
  std::unique_ptr<TWorkbook> old = std::move(FBook);
  FBook = std::move(Book);
  FAddedRows = 0;
  // The clamp needs a book with sheets, since its upper bound would otherwise be -1, below the
  // lower one. With three sheets, a stored index of 7 becomes 2 and -1 becomes 0.
  FActiveSheet = FBook && !FBook->Sheets.empty()
                     ? std::clamp(FBook->ActiveSheet, 0, static_cast<int>(FBook->Sheets.size()) - 1)
                     : 0;
  return old;
}

void TMergeSource::NewBook() {
  auto b = std::make_unique<TWorkbook>();
  b->AddSheet(QStringLiteral("Sheet1"));
  ExchangeBook(std::move(b));
}

// The index is checked at each use because SetActiveSheetIndex stores whatever it is given.
TSheet* TMergeSource::ActiveSheet() const {
  if (!FBook || FActiveSheet < 0 || FActiveSheet >= static_cast<int>(FBook->Sheets.size())) return nullptr;
  return FBook->Sheets[static_cast<size_t>(FActiveSheet)].get();
}

// FHeld may point to a sheet that is gone, so it is only compared with the addresses of the book's
// sheets and handed out once found among them.
const TSheet* TMergeSource::RecordSheet() const {
  if (FHeld && FBook)
    for (const auto& s : FBook->Sheets)
      if (s.get() == FHeld) return FHeld;
  return ActiveSheet();
}

int TMergeSource::ColumnCount() const {
  const TSheet* s = RecordSheet();
  return s ? s->LastCol() + 1 : 0;
}

int TMergeSource::RowCount() const {
  const TSheet* s = RecordSheet();
  return s ? std::max(s->LastRow() + 1, FAddedRows) : 0;
}

bool TMergeSource::GetDisplayText(int Row, int Column, QString& Text) const {
  const TSheet* s = RecordSheet();
  const TCell* c = s ? s->Find(Row, Column) : nullptr;
  if (!c || c->Kind == TCellKind::Empty) return false;
  Text = FBook->DisplayText(*c);
  return true;
}

// A sheet found by RecordSheet implies a workbook, so FBook needs no check of its own after the
// lookup. When the answer is false, Cell is left as the caller passed it.
bool TMergeSource::GetCell(int Row, int Column, TMergeCell& Cell, bool WithRichText) const {
  const TSheet* s = RecordSheet();
  const TCell* c = s ? s->Find(Row, Column) : nullptr;
  if (!c || c->Kind == TCellKind::Empty) return false;
  const TCellStyle& st = FBook->Style(c->Style);
  Cell.DisplayText = FBook->DisplayText(*c);
  // Runs belong to the text as stored; a format that shows the text otherwise shows it plain.
  Cell.Rich = c->Runs && c->Kind == TCellKind::Text && Cell.DisplayText == c->Text;
  Cell.RichText = Cell.Rich && WithRichText ? CachedRunsRtf(st, c->Text, c->Runs) : QString();
  Cell.FontName = st.FontName;
  Cell.FontSize = static_cast<int>(std::lround(st.FontSize));
  Cell.FontStyle = 0;
  if (st.Bold) Cell.FontStyle |= fsBold;
  if (st.Italic) Cell.FontStyle |= fsItalic;
  if (st.Underline) Cell.FontStyle |= fsUnderline;
  if (st.StrikeOut) Cell.FontStyle |= fsStrikeOut;
  // Red goes in the lowest byte: (255, 128, 0) becomes 255 + 128 * 256 = 33023. An invalid colour
  // is an automatic one and takes the default.
  auto color = [](const QColor& q, TColor Default) {
    return q.isValid() ? static_cast<TColor>(q.red() | q.green() << 8 | q.blue() << 16) : Default;
  };
  Cell.FontColor = color(st.FontColor, clBlack);
  Cell.Background = color(st.Fill, clWhite);
  Cell.HorzAlign = st.HAlign == haLeft     ? mhaLeft
                   : st.HAlign == haCenter ? mhaCenter
                   : st.HAlign == haRight  ? mhaRight
                                           : mhaGeneral;
  Cell.VertAlign = st.VAlign == vaTop ? mvaTop : st.VAlign == vaCenter ? mvaCenter : mvaBottom;
  return true;
}

TMergeRecord TMergeSource::Record(int Row, int Column) const {
  TMergeRecord r;
  r.Row = Row;
  r.HasSheet = RecordSheet() != nullptr;
  r.HasCell = r.HasSheet && GetCell(Row, Column, r.Cell);
  return r;
}

TTickList* TMergeSource::Ticks(bool Columns) const {
  TSheet* s = ActiveSheet();
  if (!s) return nullptr;
  return Columns ? &s->FSelColList : &s->FSelRowList;
}

// An active index outside a book that has sheets is set back to the first sheet, so ActiveSheet()
// is not null after this call.
TSheet& TMergeSource::EnsureSheet() {
  if (!FBook) NewBook();
  if (TSheet* s = ActiveSheet()) return *s;
  if (FBook->Sheets.empty()) FBook->AddSheet(QStringLiteral("Sheet1"));
  FActiveSheet = 0;
  return *FBook->Sheets.front();
}

void TMergeSource::SetCell(int Row, int Column, const QString& Text) {
  if (Row < 0 || Column < 0) return;
  // An empty text still makes the cell exist.
  EnsureSheet().SetText(Row, Column, Text.isNull() ? QStringLiteral("") : Text);
}

// Starting from the larger of the two counts keeps empty rows: with the last stored row at 4 and
// FAddedRows at 7, the new row is 7 and FAddedRows becomes 8.
int TMergeSource::AddRow(const QStringList& Cells) {
  TSheet& s = EnsureSheet();
  const int row = std::max(s.LastRow() + 1, FAddedRows);
  for (int c = 0; c < Cells.size(); ++c)
    SetCell(row, c, Cells[c]);
  FAddedRows = row + 1;
  return row;
}

void TMergeSource::TickColumns(const std::vector<int>& Columns) {
  // Ticks gives null without an active sheet, so the sheet must exist before the result is
  // dereferenced.
  EnsureSheet();
  TTickList& l = *Ticks(true);
  l.Clear();
  for (int c : Columns)
    l.Append(c);
}

void TMergeSource::TickRows(const std::vector<int>& Rows) {
  EnsureSheet();
  TTickList& l = *Ticks(false);
  l.Clear();
  for (int r : Rows)
    l.Append(r);
}

void TMergeSource::TickAll() {
  const TSheet& s = EnsureSheet();
  std::vector<int> cols, rows;
  const auto* heading = s.RowCells(0);
  // The last heading cell sets the width, so gaps are ticked too: headings in columns 0 and 3 tick
  // columns 0 to 3.
  const int headings = heading && !heading->empty() ? heading->back().first + 1 : 0;
  for (int c = 0; c < headings; ++c)
    cols.push_back(c);
  for (int r = 1; r < RowCount(); ++r)
    rows.push_back(r);
  TickColumns(cols);
  TickRows(rows);
}

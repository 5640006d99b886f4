// The workbook model: sparse cells by row, tick lists, styles.
#include "sheet/Workbook.h"
#include "sheet/NumberFormat.h"
#include <QDateTime>
#include <algorithm>

// Keeps a workbook in memory for readers, writers and the view. A tick list stores its numbers
// twice, in FItems for order and in FSet for quick membership, so an edit changes both and leaves
// FAscending true only while the order is ascending. A sheet is a vector of rows, and a row is a
// vector of (column, cell) pairs sorted by column, which lookups search by halving. A cell carries
// an index into the workbook's Styles, and DisplayText joins value and style into the shown text.
QStringList TTickList::Texts() const {
  QStringList r;
  r.reserve(Count());
  for (int n : FItems)
    r << QString::number(n);
  return r;
}

bool TTickList::Insert(int N) {
  if (Contains(N)) return false;
  // Ticking downwards from the top lands here, so a long ascending list grows without a search.
  if (FAscending && (FItems.empty() || FItems.back() < N)) {
    FItems.push_back(N);
  } else if (FAscending) {
    FItems.insert(std::upper_bound(FItems.begin(), FItems.end(), N), N);
  } else {
    // Appended entries broke the order: walk from the first entry as the ticking always did.
    auto it = std::find_if(FItems.begin(), FItems.end(), [N](int v) { return v > N; });
    // 9, 2, 5 with N = 4 gives 4, 9, 2, 5. With no larger entry, it is the end and N is appended.
    // FAscending stays false, since the old descent is still there.
    FItems.insert(it, N);
  }
  FSet.insert(N);
  return true;
}

bool TTickList::Remove(int N) {
  if (!FSet.erase(N)) return false;
  FItems.erase(std::find(FItems.begin(), FItems.end(), N));
  return true;
}

bool TTickList::Append(int N) {
  if (Contains(N)) return false;
  if (!FItems.empty() && FItems.back() > N) FAscending = false;
  FItems.push_back(N);
  FSet.insert(N);
  return true;
}

bool TTickList::InsertAt(int Pos, int N) {
  if (Pos < 0 || Pos > Count() || Contains(N)) return false;
  FItems.insert(FItems.begin() + Pos, N);
  FSet.insert(N);
  FAscending = std::is_sorted(FItems.begin(), FItems.end());
  return true;
}

bool TTickList::SetAt(int Pos, int N) {
  if (Pos < 0 || Pos >= Count()) return false;
  // Writing back the same number succeeds; this must come before the Contains test, which would
  // refuse it.
  if (FItems[static_cast<size_t>(Pos)] == N) return true;
  if (Contains(N)) return false;
  FSet.erase(FItems[static_cast<size_t>(Pos)]);
  FItems[static_cast<size_t>(Pos)] = N;
  FSet.insert(N);
  // An edit can also mend the order: 9, 2 with the first entry set to 1 becomes 1, 2.
  FAscending = std::is_sorted(FItems.begin(), FItems.end());
  return true;
}

void TTickList::RemoveAt(int Pos) {
  if (Pos < 0 || Pos >= Count()) return;
  FSet.erase(FItems[static_cast<size_t>(Pos)]);
  FItems.erase(FItems.begin() + Pos);
}

int TTickList::IndexOf(int N) const {
  if (!Contains(N)) return -1;
  return static_cast<int>(std::find(FItems.begin(), FItems.end(), N) - FItems.begin());
}

void TTickList::Clear() {
  FItems.clear();
  FSet.clear();
  FAscending = true;
}

void TTickList::Assign(const std::vector<int>& Items) {
  // Going through Append drops repeats after their first place and finds the order anew: 4, 2, 4
  // becomes 4, 2 with FAscending false.
  Clear();
  for (int n : Items)
    Append(n);
}

const TCell* TSheet::Find(int Row, int Col) const {
  if (Row < 0 || static_cast<size_t>(Row) >= FRows.size()) return nullptr;
  const auto& r = FRows[static_cast<size_t>(Row)];
  auto it = std::lower_bound(r.begin(), r.end(), Col, [](const auto& p, int c) { return p.first < c; });
  return it != r.end() && it->first == Col ? &it->second : nullptr;
}

TCell& TSheet::Cell(int Row, int Col) {
  if (Row < 0 || Row >= MaxSheetRows || Col < 0 || Col >= MaxSheetCols)
    throw ESheetError(QStringLiteral("Cell out of range"));
  if (static_cast<size_t>(Row) >= FRows.size()) FRows.resize(static_cast<size_t>(Row) + 1);
  auto& r = FRows[static_cast<size_t>(Row)];
  FLastCol = std::max(FLastCol, Col);
  // Readers deliver cells left to right: appending is the common case.
  if (r.empty() || r.back().first < Col) return r.emplace_back(Col, TCell()).second;
  auto it = std::lower_bound(r.begin(), r.end(), Col, [](const auto& p, int c) { return p.first < c; });
  if (it != r.end() && it->first == Col) return it->second;
  // The iterator stands at the first larger column, so inserting before it keeps the row sorted
  // for the binary searches. References to cells of this row may not outlive such an insert.
  return r.insert(it, {Col, TCell()})->second;
}

void TSheet::SetNumber(int Row, int Col, double V, uint32_t Style) {
  TCell& c = Cell(Row, Col);
  c.Kind = TCellKind::Number;
  c.Number = V;
  // A cell that held text before must not keep it, or its runs, under the new kind.
  c.Text.clear();
  c.Runs.reset();
  c.Style = Style;
}

void TSheet::SetText(int Row, int Col, const QString& V, uint32_t Style) {
  TCell& c = Cell(Row, Col);
  c.Kind = TCellKind::Text;
  c.Text = V;
  c.Runs.reset();
  c.Number = 0;
  c.Style = Style;
}

void TSheet::Remove(int Row, int Col) {
  if (Row < 0 || static_cast<size_t>(Row) >= FRows.size()) return;
  auto& r = FRows[static_cast<size_t>(Row)];
  auto it = std::lower_bound(r.begin(), r.end(), Col, [](const auto& p, int c) { return p.first < c; });
  if (it != r.end() && it->first == Col) r.erase(it);
}

// FRows can end in empty rows, left by Remove or made when Cell grew it, so its size does not tell
// the last used row.
int TSheet::LastRow() const {
  for (size_t i = FRows.size(); i > 0; --i)
    if (!FRows[i - 1].empty()) return static_cast<int>(i - 1);
  return -1;
}

int TSheet::LastCol() const {
  int last = -1;
  for (const auto& r : FRows)
    if (!r.empty()) last = std::max(last, r.back().first);
  return last;
}

int TSheet::CellCount() const {
  size_t n = 0;
  for (const auto& r : FRows)
    n += r.size();
  return static_cast<int>(n);
}

// Gives nullptr beyond the stored rows but an empty vector for a stored row without cells; callers
// meet both.
const std::vector<std::pair<int, TCell>>* TSheet::RowCells(int Row) const {
  if (Row < 0 || static_cast<size_t>(Row) >= FRows.size()) return nullptr;
  return &FRows[static_cast<size_t>(Row)];
}

const TCellRange* TSheet::MergedAt(int Row, int Col) const {
  for (const TCellRange& m : Merged)
    if (m.Contains(Row, Col)) return &m;
  return nullptr;
}

TWorkbook::TWorkbook() : Created(QDateTime::currentSecsSinceEpoch()) {
  // Style falls back to Styles[0] for a bad index, so the list must not be empty.
  Styles.emplace_back();
}

TSheet* TWorkbook::AddSheet(const QString& Name) {
  // Sheets are held by pointer, so the address returned stays good when the vector grows.
  Sheets.push_back(std::make_unique<TSheet>(Name));
  return Sheets.back().get();
}

uint32_t TWorkbook::StyleIndex(const TCellStyle& S) {
  for (size_t i = 0; i < Styles.size(); ++i)
    if (Styles[i] == S) return static_cast<uint32_t>(i);
  Styles.push_back(S);
  return static_cast<uint32_t>(Styles.size() - 1);
}

QString TWorkbook::DisplayText(const TSheet& S, int Row, int Col) const {
  const TCell* c = S.Find(Row, Col);
  return c ? DisplayText(*c) : QString();
}

QString TWorkbook::DisplayText(const TCell& C) const {
  switch (C.Kind) {
  case TCellKind::Empty:
    return QString();
  case TCellKind::Text:
    return FormatText(C.Text, Style(C.Style).NumberFormat);
  case TCellKind::Boolean:
    return C.Number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case TCellKind::Error:
    return C.Text;
  case TCellKind::Number:
    return FormatNumber(C.Number, Style(C.Style).NumberFormat, Date1904);
  }
  return QString();
}

// Letters are base 26 without a zero, hence the n - 1 in both places. Column 27: n = 28 gives B,
// then n = 1 gives A, so "AB".
QString SheetColumnLetters(int Col) {
  QString s;
  for (int n = Col + 1; n > 0; n = (n - 1) / 26)
    s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

// Row and Col are written only on success. "$AB$12" gives c = 1 * 26 + 2 = 28 and r = 12, so
// column 27 and row 11.
bool ParseCellRef(QStringView Ref, int& Row, int& Col) {
  qsizetype i = 0;
  long long c = 0, r = 0;
  while (i < Ref.size() && Ref[i] == u'$')
    ++i;
  qsizetype start = i;
  while (i < Ref.size() && Ref[i].toUpper() >= u'A' && Ref[i].toUpper() <= u'Z' && i - start < 4)
    c = c * 26 + (Ref[i++].toUpper().unicode() - u'A' + 1);
  if (i == start) return false;
  if (i < Ref.size() && Ref[i] == u'$') ++i;
  start = i;
  while (i < Ref.size() && Ref[i].isDigit() && i - start < 8)
    r = r * 10 + Ref[i++].digitValue();
  // Anything left over refuses the text, such as the colon in "B3:C4" or a ninth digit.
  if (i == start || i != Ref.size()) return false;
  if (c < 1 || c > MaxSheetCols || r < 1 || r > MaxSheetRows) return false;
  Row = static_cast<int>(r - 1);
  Col = static_cast<int>(c - 1);
  return true;
}

bool ParseCellRef(const QString& Ref, int& Row, int& Col) {
  return ParseCellRef(QStringView(Ref), Row, Col);
}

QColor SheetPaletteColor(int Index) {
  static const QRgb palette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  // 0 to 7 name the same colours as 8 to 15: both 2 and 10 are red.
  if (Index >= 0 && Index < 8) return QColor::fromRgb(palette[Index]);
  if (Index >= 8 && Index < 64) return QColor::fromRgb(palette[Index - 8]);
  return QColor();
}

bool TTextRun::SameFont(const TTextRun& O) const {
  if (OwnFont != O.OwnFont) return false;
  if (!OwnFont) return true;
  return FontName == O.FontName && FontSize == O.FontSize && Bold == O.Bold && Italic == O.Italic &&
         Underline == O.Underline && StrikeOut == O.StrikeOut && Color == O.Color;
}

TTextRuns NormalisedRuns(TTextRuns Runs, int TextLength) {
  for (TTextRun& r : Runs)
    r.Start = std::clamp(r.Start, 0, std::max(0, TextLength));
  // The sort is stable, so of several runs at one Start the last given stays last, and it is the
  // one that survives the empty-run test below.
  const auto before = [](const TTextRun& A, const TTextRun& B) { return A.Start < B.Start; };
  // Runs come in order nearly always, and sorting them keeps a buffer of its own.
  if (!std::is_sorted(Runs.begin(), Runs.end(), before)) std::stable_sort(Runs.begin(), Runs.end(), before);
  // Kept runs are moved down in place: a reader makes these for every one of a workbook's texts.
  size_t kept = 0;
  for (size_t i = 0; i < Runs.size(); ++i) {
    // With length 10 and starts 0, 4, 4, 10, the ends are 4, 4, 10, 10: the second and fourth runs
    // cover nothing and go.
    const int end = i + 1 < Runs.size() ? Runs[i + 1].Start : TextLength;
    if (end <= Runs[i].Start) continue; // covers nothing
    // The text before the first run is in the cell's font already.
    if (kept == 0 ? !Runs[i].OwnFont : Runs[kept - 1].SameFont(Runs[i])) continue;
    if (kept != i) Runs[kept] = std::move(Runs[i]);
    ++kept;
  }
  Runs.resize(kept);
  if (std::none_of(Runs.begin(), Runs.end(), [](const TTextRun& r) { return r.OwnFont; })) Runs.clear();
  Runs.shrink_to_fit();
  return Runs;
}

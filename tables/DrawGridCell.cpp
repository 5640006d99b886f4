// Table cells and rows: list operations, selection, splitting, border walks and the data table.
#include "tables/DrawGrid.h"

#include "base/PqGraphicFun_Lib.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/pages/Page.h"

#include <QDate>
#include <algorithm>
#include <set>

namespace {
// Example: 1900-01-01 gives 2, because 1899-12-30 itself is day 0.
double DateValue(int Y, int M, int D) {
  // Days since 1899-12-30, the date origin of stored cells.
  return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D)));
}

// Only a to z are shifted, so Hangul and accented letters compare exactly even in searches that
// ignore case.
QString UpperAscii(const QString& S) {
  QString r = S;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}
} // namespace

// ---- cell ------------------------------------------------------------------------------------------

TDrawGridCell::TDrawGridCell(TDrawGridRow* AOwner)
    : StaticGrid(this), MaxDate(DateValue(2999, 12, 31)), MinDate(DateValue(1900, 1, 1)), FOwner(AOwner) {
  // The constructor only records its owner. The row's insert and add methods put the new cell into
  // FList.
  Font = TFont();
  Name = QStringLiteral("TDrawGridCell");
  AlHorzPos = tpqCenter;
  AlVertPos = tlCenter;
  Image.Stretch = true;
}

// Takes the cell out of the grid's selection and out of its row's list, so a plain delete leaves
// no dangling pointer in either. The row and grid must still be alive here, and FList shrinks
// under any loop that deletes cells.
TDrawGridCell::~TDrawGridCell() {
  if (TDrawGrid* grid = Grid()) grid->SelectedCells.Remove(this);
  if (FOwner) {
    auto& list = FOwner->FList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

TDrawGrid* TDrawGridCell::Grid() const {
  return FOwner ? FOwner->Owner() : nullptr;
}

// The name "TPqPage" is refused and the cell keeps the name it had.
void TDrawGridCell::SetName(const QString& Value) {
  if (Value == Name || Value == QLatin1String("TPqPage")) return;
  Name = Value;
}

int TDrawGridCell::Index() const {
  return FOwner ? FOwner->IndexOf(this) : -1;
}

// Searches every row of the grid, so the cost grows with the number of cells. The result is -1
// when the cell has no grid.
int TDrawGridCell::GetRow() const {
  TDrawGrid* grid = Grid();
  for (int r = 0; grid && r < grid->Count(); ++r)
    if (grid->GetRow(r)->IndexOf(this) >= 0) return r;
  return -1;
}

int TDrawGridCell::GetCol() const {
  TDrawGrid* grid = Grid();
  for (int r = 0; grid && r < grid->Count(); ++r)
    if (const int c = grid->GetRow(r)->IndexOf(this); c >= 0) return c;
  return -1;
}

// Past the last cell, the range check in GetCell turns the index into null.
TDrawGridCell* TDrawGridCell::GetNextCell() const {
  return FOwner ? FOwner->GetCell(Index() + 1) : nullptr;
}

TDrawGridCell* TDrawGridCell::GetPrevCell() const {
  const int i = Index();
  return FOwner && i > 0 ? FOwner->GetCell(i - 1) : nullptr;
}

int TDrawGridCell::ViewScale() const {
  TDrawGrid* grid = Grid();
  return grid ? grid->ViewScale() : 100;
}

// N is a tolerance across the edge only; along the edge the point must lie within the cell. With
// the edge at 100 and N = 2, X from 98 to 102 hits. The other three edge tests work alike, all in
// scaled coordinates.
bool TDrawGridCell::OnLeftEdge(int X, int Y, int N) const {
  return std::abs(X - ScaledLeft()) <= N && ScaledTop() <= Y && Y <= ScaledBottom();
}
bool TDrawGridCell::OnRightEdge(int X, int Y, int N) const {
  return std::abs(X - ScaledRight()) <= N && ScaledTop() <= Y && Y <= ScaledBottom();
}
bool TDrawGridCell::OnTopEdge(int X, int Y, int N) const {
  return std::abs(Y - ScaledTop()) <= N && ScaledLeft() <= X && X <= ScaledRight();
}
bool TDrawGridCell::OnBottomEdge(int X, int Y, int N) const {
  return std::abs(Y - ScaledBottom()) <= N && ScaledLeft() <= X && X <= ScaledRight();
}

// To ignore case, both strings are upper-cased first and then compared exactly, so only ASCII
// letters are folded. With AWholeWordsOnly the whole cell text must equal the search text: "AB"
// does not match a cell holding "AB CD".
bool TDrawGridCell::MatchText(const QString& AFindText, bool ACaseSensitive, bool AWholeWordsOnly) const {
  const QString text = ACaseSensitive ? Text : UpperAscii(Text);
  const QString find = ACaseSensitive ? AFindText : UpperAscii(AFindText);
  if (AWholeWordsOnly) return text == find;
  return text.contains(find, Qt::CaseSensitive);
}

// The cell keeps no flag of its own: being selected means being in the grid's SelectedCells.
bool TDrawGridCell::GetSelected() const {
  TDrawGrid* grid = Grid();
  return grid && grid->SelectedCells.IndexOf(this) >= 0;
}

void TDrawGridCell::SetSelected(bool Value) {
  TDrawGrid* grid = Grid();
  if (!grid || Value == GetSelected()) return;
  TPqInnerReportDrawGridCellList& list = grid->SelectedCells;
  // Without multiple selection the earlier cell has to leave before this one is added, or two
  // would be selected.
  if (Value && !grid->HasOption(prdoCanMultiSel) && list.Count() > 0) list.Remove(list.GetItem(0));
  if (grid->HasOption(prdoCanSelReadOnly) || !ReadOnly) {
    if (Value)
      list.Add(this);
    else
      list.Remove(this);
  } else {
    // A read-only cell that may not be selected ends up outside the list whatever Value was.
    list.Remove(this);
  }
}

void TDrawGridCell::SetReadOnly(bool Value) {
  if (Value == ReadOnly) return;
  ReadOnly = Value;
  TDrawGrid* grid = Grid();
  // A selected cell that becomes read-only must leave the selection unless the grid lets read-only
  // cells be selected.
  if (Value && grid && !grid->HasOption(prdoCanSelReadOnly)) SetSelected(false);
}

// Field takes the value as it is, while the pen gets the nearest style: 0 to 5 map directly to
// TPenStyle and 6 to 9 all become psInsideFrame. A value of 7 is thus kept as 7 in Field. Above 9
// the pen keeps its previous style.
void TDrawGridCell::SetFrameStyle(Byte& Field, TPen& Pen, Byte Value) {
  Field = Value;
  if (Value <= 5)
    Pen.Style = TPenStyle(Value);
  else if (Value <= 9)
    Pen.Style = psInsideFrame;
}

void TDrawGridCell::ClearDrawData() {
  Text.clear();
  Image.Picture.SetGraphic(nullptr);
  StaticGrid.Clear();
  // Comes last, when the text, the picture and the data table are already empty.
  FillShownText();
}

// Splits the cell at ALeftPos, given in scaled coordinates: this cell keeps the left part and a
// new cell after it in the same row takes the right part.
void TDrawGridCell::HorzDisjoinCell(int ALeftPos, bool /*ARepaint*/) {
  TDrawGrid* grid = Grid();
  if (!grid || !FOwner) return;
  const int space = grid->MinSpace;
  // No split when two parts of MinSpace would not fit, or when the position is already one of the
  // borders. Otherwise the position is pulled inward: with the cell at 0 to 100 and MinSpace 10, a
  // request for 5 splits at 10.
  if (ScaledWidth() < 2 * space || ALeftPos == ScaledLeft() || ALeftPos == ScaledRight()) return;
  if (ALeftPos < ScaledLeft() + space)
    ALeftPos = ScaledLeft() + space;
  else if (ScaledRight() - space < ALeftPos)
    ALeftPos = ScaledRight() - space;
  // Back to unscaled units, cutting any fraction: 150 at a scale of 200 becomes 75.
  const int pos = ALeftPos * 100 / ViewScale();
  TDrawGridCell* c = FOwner->DoInsertCell(Index());
  c->Left = pos;
  // The new cell must read the old right border before this cell's Right moves to the split
  // position below.
  c->Right = Right;
  c->Top = Top;
  c->Bottom = Bottom;
  c->CellIndex = CellIndex;
  c->FrameIsT = FrameIsT;
  c->FrameIsL = FrameIsL;
  c->FrameIsB = FrameIsB;
  c->FrameIsR = FrameIsR;
  // Set only after the old value was copied, so the new cell inherits the outer right frame while
  // the border between the two parts is framed on both sides.
  FrameIsR = true;
  Right = pos;
  c->FrameIsL = true;
}

// Splits the cell at ATopPos, in scaled coordinates: this cell keeps the upper part and a new cell
// takes the lower. The new cell belongs in a later row, so most of the work is finding its row and
// its place there.
void TDrawGridCell::VertDisjoinCell(int ATopPos, bool /*ARepaint*/) {
  TDrawGrid* grid = Grid();
  if (!grid || !FOwner) return;
  const int space = grid->MinSpace;
  if (ScaledHeight() < 2 * space || ATopPos == ScaledTop() || ATopPos == ScaledBottom()) return;
  if (ATopPos < ScaledTop() + space)
    ATopPos = ScaledTop() + space;
  else if (ScaledBottom() - space < ATopPos)
    ATopPos = ScaledBottom() - space;
  TDrawGridCell* c = nullptr;
  if (TDrawGridRow* next = FOwner->GetNextRow()) {
    TDrawGridCell* found = nullptr;
    bool right = false;
    for (int i = 0; i < next->GetCount(); ++i) {
      TDrawGridCell* n = next->GetCell(i);
      // Only cells that span exactly the height of the lower part count, since they show that the
      // next row already holds this strip.
      if (n->ScaledTop() != ATopPos || n->ScaledBottom() != ScaledBottom()) continue;
      found = n;
      // The first such cell further right ends the search, and the new cell goes before it. If
      // none lies further right, found is the last match and the new cell goes after it, which
      // keeps the row in left-to-right order.
      if (n->ScaledLeft() > ScaledLeft()) {
        right = true;
        break;
      }
    }
    if (found)
      c = right ? next->DoInsertCellAt(found->Index()) : next->DoInsertCell(found->Index());
    else
      c = grid->DoInsertRow(FOwner->GetIndex())->DoAddCell();
  } else {
    // The cell stands in the last row, so the lower part needs a new one.
    c = grid->DoAddRow()->DoAddCell();
  }
  c->Left = Left;
  c->Right = Right;
  c->Bottom = Bottom;
  // Unscaled with the fraction cut: 100 at a scale of 150 becomes 66.
  c->Top = ATopPos * 100 / ViewScale();
  c->FrameIsL = FrameIsL;
  c->FrameIsR = FrameIsR;
  c->FrameIsB = FrameIsB;
  c->DiagonalLeft = DiagonalLeft;
  c->DiagonalRight = DiagonalRight;
  FrameIsB = true;
  // Taking the converted value from the new cell, instead of converting again, makes both parts
  // share exactly one border.
  Bottom = c->Top;
  c->FrameIsT = true;
}

// Tells whether a drawn stroke runs from corner to corner. It tests the stroke's bounding box, so
// both diagonals and both drawing directions pass. In a cell 100 wide and 40 high at the origin,
// the box must reach x 25 or less, y 10 or less, x 75 or more and y 30 or more, and exceed 9 in
// each direction.
bool IsDiagonalStroke(const TDrawGridCell& ACell, const TPoint& APt1, const TPoint& APt2) {
  const int l = std::min(APt1.X, APt2.X), r = std::max(APt1.X, APt2.X);
  const int t = std::min(APt1.Y, APt2.Y), b = std::max(APt1.Y, APt2.Y);
  const int w = ACell.ScaledWidth(), h = ACell.ScaledHeight();
  return r - l > 9 && b - t > 9 && t <= ACell.ScaledTop() + h / 4 && l <= ACell.ScaledLeft() + w / 4 &&
         b >= ACell.ScaledBottom() - h / 4 && r >= ACell.ScaledRight() - w / 4;
}

// True in the upper left and lower right quarters of the cell. In a cell from 0 to 100 both ways,
// (10, 10) and (90, 90) give true and (90, 10) gives false. A point exactly in the middle counts
// as near left and near top.
bool IsOnLeftDiagonal(const TDrawGridCell& ACell, const TPoint& APt) {
  const bool nearLeft = APt.X - ACell.ScaledLeft() <= ACell.ScaledRight() - APt.X;
  const bool nearTop = APt.Y - ACell.ScaledTop() <= ACell.ScaledBottom() - APt.Y;
  return nearLeft == nearTop;
}

// ---- row -------------------------------------------------------------------------------------------

TDrawGridRow::~TDrawGridRow() {
  // The row owns its cells. They must go while FList still exists, because each cell's destructor
  // erases itself from it.
  ClearCells();
}

// Null for an index out of range; the neighbour lookups and DoDeleteCell rely on that.
TDrawGridCell* TDrawGridRow::GetCell(int Index) const {
  return Index >= 0 && Index < GetCount() ? FList[size_t(Index)] : nullptr;
}

int TDrawGridRow::IndexOf(const TDrawGridCell* ACell) const {
  auto it = std::find(FList.begin(), FList.end(), ACell);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

int TDrawGridRow::GetIndex() const {
  return FOwner ? FOwner->IndexOf(this) : -1;
}

TDrawGridRow* TDrawGridRow::GetNextRow() const {
  return FOwner ? FOwner->GetRow(GetIndex() + 1) : nullptr;
}

TDrawGridRow* TDrawGridRow::GetPrevRow() const {
  const int i = GetIndex();
  return FOwner && i > 0 ? FOwner->GetRow(i - 1) : nullptr;
}

// Returns the first cell whose whole text equals AText, ignoring ASCII case, or null.
TDrawGridCell* TDrawGridRow::FindText(const QString& AText) const {
  for (TDrawGridCell* c : FList)
    if (UpperAscii(c->Text) == UpperAscii(AText)) return c;
  return nullptr;
}

// Inserts after AIndex, so -1 puts the cell at the front. The last index, or one out of range,
// appends.
TDrawGridCell* TDrawGridRow::DoInsertCell(int AIndex) {
  auto* c = new TDrawGridCell(this);
  if (AIndex + 1 >= 0 && AIndex + 1 < GetCount())
    FList.insert(FList.begin() + AIndex + 1, c);
  else
    FList.push_back(c);
  return c;
}

// Inserts before AIndex, unlike DoInsertCell. A negative index means the front and one past the
// end appends.
TDrawGridCell* TDrawGridRow::DoInsertCellAt(int AIndex) {
  auto* c = new TDrawGridCell(this);
  if (AIndex >= 0 && AIndex < GetCount())
    FList.insert(FList.begin() + AIndex, c);
  else if (AIndex < 0 && GetCount() > 0)
    FList.insert(FList.begin(), c);
  else
    FList.push_back(c);
  return c;
}

TDrawGridCell* TDrawGridRow::DoAddCell() {
  auto* c = new TDrawGridCell(this);
  FList.push_back(c);
  return c;
}

bool TDrawGridRow::DoDeleteCell(int AIndex) {
  TDrawGridCell* c = GetCell(AIndex);
  if (!c) return false;
  delete c; // takes itself out of the lists
  return true;
}

void TDrawGridRow::ClearCells() {
  // Runs backwards because each delete removes an entry from FList; the indexes still to come stay
  // valid.
  for (int i = GetCount() - 1; i >= 0; --i)
    DoDeleteCell(i);
}

// ANewIndex is the final position, counted after the cell was taken out: moving 0 to 2 in A B C D
// gives B C A D. Either index out of range leaves the row as it was.
void TDrawGridRow::MoveCell(int ACurIndex, int ANewIndex) {
  if (!GetCell(ACurIndex) || !GetCell(ANewIndex) || ACurIndex == ANewIndex) return;
  TDrawGridCell* c = FList[size_t(ACurIndex)];
  FList.erase(FList.begin() + ACurIndex);
  FList.insert(FList.begin() + ANewIndex, c);
}

// ---- cell list -------------------------------------------------------------------------------------

void TPqInnerReportDrawGridCellList::Assign(const TDrawGrid& ADrawGrid) {
  // The list holds plain pointers and does not own the cells. They are refilled row by row, and
  // the Find methods return the first match in that order.
  FItems.clear();
  for (int r = 0; r < ADrawGrid.Count(); ++r) {
    TDrawGridRow* row = ADrawGrid.GetRow(r);
    for (int i = 0; i < row->GetCount(); ++i)
      FItems.push_back(row->GetCell(i));
  }
}

TDrawGridCell* TPqInnerReportDrawGridCellList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

int TPqInnerReportDrawGridCellList::IndexOf(const TDrawGridCell* ACell) const {
  auto it = std::find(FItems.begin(), FItems.end(), ACell);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Compares pointers only and does nothing when the cell is not listed, so a cell's destructor can
// call it unconditionally.
void TPqInnerReportDrawGridCellList::Remove(const TDrawGridCell* ACell) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), ACell), FItems.end());
}

namespace {
template <class Get> TDrawGridCell* FindBy(const std::vector<TDrawGridCell*>& Items, int V, Get G) {
  for (TDrawGridCell* c : Items)
    if ((c->*G)() == V) return c;
  return nullptr;
}

// Walks from each cell across the cell whose far edge lies on its near edge, as far as it goes.
// A cell of zero scaled extent finds itself, so no cell is visited twice in one walk.
template <class Near, class Far>
void Walk(const std::vector<TDrawGridCell*>& Items, std::vector<int>& Out, Near N, Far F) {
  for (TDrawGridCell* start : Items) {
    // Cells of zero extent or overlapping cells could lead the walk in a circle; the set ends it
    // at the first repeat.
    std::set<const TDrawGridCell*> seen{start};
    TDrawGridCell* at = start;
    while (TDrawGridCell* next = FindBy(Items, (at->*N)(), F)) {
      if (!seen.insert(next).second) break;
      at = next;
    }
    // One value per starting cell, so duplicates are normal. Cells at 0 to 50, 50 to 80 and 80 to
    // 120 walked to the left yield 0 three times. Only this one coordinate is compared, so a cell
    // in another row can continue the walk.
    Out.push_back((at->*N)());
  }
}
} // namespace

// Needs an exact match in scaled coordinates, without the tolerance of the edge tests. The three
// lookups below do too.
TDrawGridCell* TPqInnerReportDrawGridCellList::FindLeftFrame(int ALeft) const {
  return FindBy(FItems, ALeft, &TDrawGridCell::ScaledLeft);
}
TDrawGridCell* TPqInnerReportDrawGridCellList::FindRightFrame(int ARight) const {
  return FindBy(FItems, ARight, &TDrawGridCell::ScaledRight);
}
TDrawGridCell* TPqInnerReportDrawGridCellList::FindTopFrame(int ATop) const {
  return FindBy(FItems, ATop, &TDrawGridCell::ScaledTop);
}
TDrawGridCell* TPqInnerReportDrawGridCellList::FindBottomFrame(int ABottom) const {
  return FindBy(FItems, ABottom, &TDrawGridCell::ScaledBottom);
}
// Steps left by matching a cell's left edge with another's right edge. Like its three
// counterparts, it appends to AIntList without clearing it first.
void TPqInnerReportDrawGridCellList::GetLeftmosts(std::vector<int>& AIntList) const {
  Walk(FItems, AIntList, &TDrawGridCell::ScaledLeft, &TDrawGridCell::ScaledRight);
}
void TPqInnerReportDrawGridCellList::GetRightmosts(std::vector<int>& AIntList) const {
  Walk(FItems, AIntList, &TDrawGridCell::ScaledRight, &TDrawGridCell::ScaledLeft);
}
void TPqInnerReportDrawGridCellList::GetTopmosts(std::vector<int>& AIntList) const {
  Walk(FItems, AIntList, &TDrawGridCell::ScaledTop, &TDrawGridCell::ScaledBottom);
}
void TPqInnerReportDrawGridCellList::GetBottommosts(std::vector<int>& AIntList) const {
  Walk(FItems, AIntList, &TDrawGridCell::ScaledBottom, &TDrawGridCell::ScaledTop);
}

// ---- data table ------------------------------------------------------------------------------------

TPqReportStaticGridValueInfo::TPqReportStaticGridValueInfo() {
  SetDefaultFont(Font);
}

TPqReportStaticGridTitle::TPqReportStaticGridTitle() {
  SetDefaultFont(Font);
}

// The table keeps ownership. The pointer survives a MoveTitle, which moves only the holder, but
// not the removal of the column.
TPqReportStaticGridTitle* TPqReportStaticGrid::GetTitle(int Index) const {
  return Index >= 0 && Index < TitleCount() ? FTitleList[size_t(Index)].get() : nullptr;
}

TPqReportStaticGridTitle* TPqReportStaticGrid::AddTitle() {
  SetTitleCount(TitleCount() + 1);
  return FTitleList.back().get();
}

// Keeps the rule that every record has exactly TitleCount values; GetCell and SetCell check the
// column against TitleCount alone.
void TPqReportStaticGrid::SetTitleCount(int Value) {
  Value = std::max(Value, 0);
  // New titles are created here because resize would add null pointers. The resize below therefore
  // only ever cuts.
  while (TitleCount() < Value)
    FTitleList.push_back(std::make_unique<TPqReportStaticGridTitle>());
  FTitleList.resize(size_t(Value));
  for (auto& rec : FDataGrid)
    rec.resize(size_t(Value));
}

void TPqReportStaticGrid::SetRecordCount(int Value) {
  // Added records start with one empty string per column; records already there keep their values.
  FDataGrid.resize(size_t(std::max(Value, 0)), std::vector<QString>(size_t(TitleCount())));
}

// Out of range reads as an empty string, which the caller cannot tell from an empty cell.
QString TPqReportStaticGrid::GetCell(int ARecord, int ACol) const {
  if (ARecord < 0 || ARecord >= RecordCount() || ACol < 0 || ACol >= TitleCount()) return QString();
  return FDataGrid[size_t(ARecord)][size_t(ACol)];
}

void TPqReportStaticGrid::SetCell(int ARecord, int ACol, const QString& Value) {
  if (ARecord < 0 || ARecord >= RecordCount() || ACol < 0 || ACol >= TitleCount()) return;
  FDataGrid[size_t(ARecord)][size_t(ACol)] = Value;
}

// Empties columns and records only; heights, colours and the display options stay.
void TPqReportStaticGrid::Clear() {
  FTitleList.clear();
  FDataGrid.clear();
}

// ---- data table: setters, order of columns, growth -----------------------------------------------

void TPqReportStaticGrid::Invalidate() {
  if (FOwner) FOwner->Invalidate();
}

void TPqReportStaticGrid::InvalidateTitles() {
  if (!FOwner || TitleCount() == 0 || !ShowTitle) return;
  TRect r = FOwner->CanvasRect();
  // TitleHeight is unscaled: 30 at a scale of 150 covers 45 on the canvas.
  r.Bottom = r.Top + TitleHeight * FOwner->ViewScale() / 100;
  FOwner->InvalidateRect(r);
}

void TPqReportStaticGrid::InvalidateData() {
  if (!FOwner || RecordCount() == 0) return;
  TRect r = FOwner->CanvasRect();
  // The data area begins below the title line, which takes no room when it is hidden.
  if (ShowTitle) r.Top += TitleHeight * FOwner->ViewScale() / 100;
  FOwner->InvalidateRect(r);
}

void TPqReportStaticGrid::DeleteTitle(int AIndex) {
  if (AIndex < 0 || AIndex >= TitleCount()) return;
  // SetTitleCount can only cut at the end, so the column and its values are first moved there.
  MoveTitle(AIndex, TitleCount() - 1);
  SetTitleCount(TitleCount() - 1);
}

void TPqReportStaticGrid::MoveTitle(int ACurIndex, int ANewIndex) {
  const int n = TitleCount();
  if (ACurIndex < 0 || ACurIndex >= n || ANewIndex < 0 || ANewIndex >= n || ACurIndex == ANewIndex) return;
  // Leaves a null pointer in the old slot, which the erase removes at once. As in MoveCell,
  // ANewIndex is the final position.
  auto title = std::move(FTitleList[size_t(ACurIndex)]);
  FTitleList.erase(FTitleList.begin() + ACurIndex);
  FTitleList.insert(FTitleList.begin() + ANewIndex, std::move(title));
  // The values go with their column.
  for (auto& rec : FDataGrid) {
    QString v = rec[size_t(ACurIndex)];
    rec.erase(rec.begin() + ACurIndex);
    rec.insert(rec.begin() + ANewIndex, v);
  }
}

void TPqReportStaticGrid::Assign(const TPqReportStaticGrid& Source) {
  // Without this, Clear would empty the source as well.
  if (&Source == this) return;
  Clear();
  for (int i = 0; i < Source.TitleCount(); ++i) {
    // Each title is a new object filled field by field, so the two tables share none. The owner
    // stays as it is and no repaint is asked for.
    TPqReportStaticGridTitle* t = AddTitle();
    const TPqReportStaticGridTitle* s = Source.GetTitle(i);
    t->Text = s->Text;
    t->Font.Assign(s->Font);
    t->Width = s->Width;
    t->HorzPos = s->HorzPos;
    t->VertPos = s->VertPos;
    t->FieldType = s->FieldType;
    t->ValueInfo.HorzPos = s->ValueInfo.HorzPos;
    t->ValueInfo.VertPos = s->ValueInfo.VertPos;
    t->ValueInfo.WordWrap = s->ValueInfo.WordWrap;
    t->ValueInfo.ShowZeroValue = s->ValueInfo.ShowZeroValue;
    t->ValueInfo.Font.Assign(s->ValueInfo.Font);
    t->ValueInfo.FormatStr = s->ValueInfo.FormatStr;
  }
  TitleHeight = Source.TitleHeight;
  // Follows the titles, so the width of the copied records matches TitleCount again.
  FDataGrid = Source.FDataGrid;
  DataHeight = Source.DataHeight;
  ColWidthSet = Source.ColWidthSet;
  DataFillMode = Source.DataFillMode;
  ShowLine = Source.ShowLine;
  ShowTitle = Source.ShowTitle;
  TitleBackColor = Source.TitleBackColor;
  LineColor = Source.LineColor;
}

void TPqReportStaticGrid::SetColWidthSet(TPqColWidthSet Value) {
  if (Value == ColWidthSet) return;
  ColWidthSet = Value;
  Invalidate();
}

void TPqReportStaticGrid::SetDataFillMode(TPqDataFillMode Value) {
  if (Value == DataFillMode) return;
  DataFillMode = Value;
  Invalidate();
}

void TPqReportStaticGrid::SetShowLine(bool Value) {
  if (Value == ShowLine) return;
  ShowLine = Value;
  Invalidate();
}

void TPqReportStaticGrid::SetDataHeight(int32_t Value) {
  DataHeight = Value;
  // Without records the height shows nowhere, so no repaint is needed. The setters below test for
  // titles in the same way.
  if (RecordCount() > 0) Invalidate();
}

void TPqReportStaticGrid::SetTitleHeight(int32_t Value) {
  TitleHeight = Value;
  if (TitleCount() > 0) Invalidate();
}

void TPqReportStaticGrid::SetLineColor(TColor Value) {
  LineColor = Value;
  if (TitleCount() > 0) Invalidate();
}

void TPqReportStaticGrid::SetShowTitle(bool Value) {
  ShowTitle = Value;
  if (TitleCount() > 0) Invalidate();
}

void TPqReportStaticGrid::SetTitleBackColor(TColor Value) {
  TitleBackColor = Value;
  if (ShowTitle && TitleCount() > 0) Invalidate();
}

// Growing is ruled out when a cell spans the owner's bottom edge, as it could be neither shifted
// nor left alone. With the edge at 100, a cell from 50 to 150 blocks it, while one from 100 to 150
// does not.
bool TPqReportStaticGrid::MayGrow() const {
  TDrawGrid* grid = FOwner ? FOwner->Grid() : nullptr;
  if (!grid) return false;
  const int b = FOwner->Bottom;
  for (int r = 0; r < grid->Count(); ++r)
    for (int i = 0; i < grid->GetRow(r)->GetCount(); ++i) {
      const TDrawGridCell* c = grid->GetCell(r, i);
      if (c->Top < b && b < c->Bottom) return false;
    }
  return true;
}

// Makes the owner cell tall enough for the title and all records, pushing down what lies below. It
// never shrinks, and it does not consult MayGrow itself.
void TPqReportStaticGrid::Grow() {
  TDrawGrid* grid = FOwner ? FOwner->Grid() : nullptr;
  if (!grid) return;
  // Computed in 64 bits because records times height can exceed an int. Title 20 and 10 records of
  // 15 need 170, so a cell 100 high grows by 70.
  const int64_t need = int64_t(ShowTitle ? TitleHeight : 0) + int64_t(RecordCount()) * DataHeight;
  const int64_t delta64 = need - FOwner->Height();
  if (delta64 < 1 || delta64 > 1000000) return;
  // The old bottom is saved because the loop moves the owner's own Bottom too.
  const int delta = int(delta64), bottom = FOwner->Bottom;
  std::vector<TRect> rects;
  for (int r = 0; r < grid->Count(); ++r)
    for (int i = 0; i < grid->GetRow(r)->GetCount(); ++i) {
      TDrawGridCell* c = grid->GetCell(r, i);
      // Cells ending on the same line stretch with the owner, and those starting at or below it
      // shift whole. The rest keep their place.
      if (c->Bottom == bottom) {
        c->Bottom += delta;
      } else if (c->Top >= bottom) {
        c->Top += delta;
        c->Bottom += delta;
      } else {
        continue;
      }
      // Taken after the move, with one more unit to the right and below so that the border lines
      // are repainted too.
      const TRect cr = c->CanvasRect();
      rects.push_back(TRect(cr.Left, cr.Top, cr.Right + 1, cr.Bottom + 1));
    }
  for (const TRect& r : rects)
    FOwner->InvalidateRect(r);
}

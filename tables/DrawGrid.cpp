// The table object: creation, naming, the row list, derived bounds and moving.
#include "tables/DrawGrid.h"

#include "base/BlockDrawer.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/JobLink.h"
#include "document/Store.h"
#include "document/frames/LinkedCopy.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"

#include <QPolygon>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {
// Null when the control has no report. The recording methods take that as "no undo here" and carry
// on without an entry.
TPqStore* StoreOf(const TPqControl& C) {
  TPqCustomReportPmm* report = C.GetReport();
  return report ? report->Store.get() : nullptr;
}

// G has a linked copy on the label template.
bool HasTemplateTwin(const TDrawGrid& G) {
  TJobLink* job = JobOf(G.GetDocument());
  return HoldsCopyOf(job ? job->TemplatePage() : nullptr, G);
}

} // namespace

TDrawGrid::TDrawGrid(TPqPage* AOwner) : TPqControl(AOwner) {
  // The page is named, not joined: whoever makes the table puts it on the page (the factories,
  // the page reader, undo), so a table made only to read a record is never left on it.
  Diagram = AOwner;
  Pen = std::make_unique<TPen>();
  Pen->Width = 1;
  SerialSNum = 1;
  SerialENum = 1;
  SerialStartLabel = 1;
  if (TPqCustomReportPmm* report = GetReport(); report && report->PageInfo)
    FColor = report->PageInfo->GetColor();
  // "DrawGrid" and the smallest free number on the page. The stored record holds no name, so a
  // table read from a document is named the same way.
  if (AOwner) {
    const QString base = StaticClassName().mid(1);
    int n = 1;
    // A result below zero means that the name is free. With DrawGrid1 and DrawGrid3 on the page, n
    // stops at 2, so gaps are filled before the numbering grows.
    while (AOwner->FindOfCompName(base + QString::number(n)) >= 0)
      ++n;
    Name = base + QString::number(n);
  } else {
    // Without a page there is nothing to compare with, so the bare name goes without a number.
    Name = StaticClassName().mid(1);
  }
  TPqStore* store = StoreOf(*this);
  // Stays out of the undo list while recording is stopped or a document is being loaded or saved.
  // RecordCreation does not test these two flags itself, so whoever calls it must have decided
  // that an entry is wanted.
  if (store && !store->StopStore && !store->IsLoadSave) RecordCreation();
}

// The deletion is recorded first, while the rows still exist to be written into the entry. The
// selection is emptied before the rows go, so it is not left pointing at freed cells.
TDrawGrid::~TDrawGrid() {
  FDestroying = true;
  StoreDeletion();
  TEditScope quiet(StoreOf(*this), TEditMode::Quiet);
  SelectedCells.Clear();
  DoClearRows();
}

// Writes one entry with two halves: undoing a creation deletes the table, and redoing it creates
// the table again. The third argument of StoreData marks the undo half, as in RecordUpdate. The
// fourth is true for Create and Update, and false for Delete.
void TDrawGrid::RecordCreation() {
  TPqStore* store = StoreOf(*this);
  if (!store || !UndoRedoEnabled()) return;
  auto entry = std::make_unique<TPqStoreMgr>();
  StoreData(*entry, QStringLiteral("Delete"), true, false);
  StoreData(*entry, QStringLiteral("Create.") + ClassName(), false, true);
  store->Store(entry.release());
}

// The mirror of RecordCreation: here the undo half creates the table and the redo half deletes it.
// Unlike RecordCreation it tests the store's flags itself, because the destructor calls it
// unconditionally.
void TDrawGrid::StoreDeletion() {
  TPqStore* store = StoreOf(*this);
  if (!store || store->StopStore || store->IsLoadSave || !UndoRedoEnabled()) return;
  auto entry = std::make_unique<TPqStoreMgr>();
  StoreData(*entry, QStringLiteral("Create.") + ClassName(), true, true);
  StoreData(*entry, QStringLiteral("Delete"), false, false);
  store->Store(entry.release());
}

void TDrawGrid::RemoveFromPage(TDrawGrid* AGrid) {
  TObjectPage* page = AGrid ? AGrid->Diagram : nullptr;
  // A null table, one without a page, or one that names a page but was not put on it is left
  // alone, and no entry is written.
  if (!page || page->IndexOf(AGrid) < 0) return;
  // Recorded here, while the table still has its place: freed, it no longer knows where it lay.
  AGrid->StoreDeletion();
  TEditScope quiet(StoreOf(*AGrid), TEditMode::Quiet);
  page->Remove(AGrid);
}

// The gate through which the table's recorded changes pass. Change must hold the whole
// modification, because the state is written for undo and for redo around it. Without a store the
// change is still made, only unrecorded.
void TDrawGrid::RecordUpdate(const std::function<void()>& Change, TChange Kind) {
  TPqStore* store = StoreOf(*this);
  if (!store) {
    Change();
    return;
  }
  // A move or a size of a table with a twin on the label template is the twin's entry, which the
  // release carries there: an entry of the table's own besides would be replayed twice, once by
  // itself and once as the twin's copies follow it.
  if ((Kind == TChange::Move || Kind == TChange::Bounds) && !store->StopStore && HasTemplateTwin(*this)) {
    TEditScope quiet(store, TEditMode::Quiet);
    Change();
    return;
  }
  // The same writer serves both halves of the entry; IsUndo tells which one is being written. Kind
  // is passed on to StoreData with each.
  store->RecordChange(
      [this, Kind](TPqStoreMgr& Entry, bool IsUndo) {
        StoreData(Entry, QStringLiteral("Update"), IsUndo, true, Kind);
      },
      Change);
}

// Builds ARows by ACols cells that fill the given rectangle and puts the table on the page.
// Returns null, with nothing created, when there is no page or either count is below one.
TDrawGrid* TDrawGrid::CreateDrawGrid(TPqPage* AOwner, int ALeft, int ATop, int AWidth, int AHeight, int ARows,
                                     int ACols, TPqAlignment AHorzPos, TTextLayout AVertPos) {
  if (ARows <= 0 || ACols <= 0 || !AOwner) return nullptr;
  TPqCustomReportPmm* report = AOwner->GetReportPmm();
  TDrawGrid* grid = nullptr;
  bool records;
  {
    TEditScope quiet(report, TEditMode::Quiet);
    // Asked while the scope is open and kept in a variable outside it, because the answer is
    // needed after the scope has closed.
    records = quiet.OuterRecords();
    grid = new TDrawGrid(AOwner);
    AOwner->AddObject(grid);
    grid->OnlyName = NewOnlyName(report);
    for (int i = 0; i < ARows; ++i) {
      TDrawGridRow* row = grid->DoAddRow();
      for (int j = 0; j < ACols; ++j) {
        TDrawGridCell* cell = row->DoAddCell();
        // Each edge is placed from the whole size, so the cells share the remainder of the
        // division and together come to exactly the size asked for.
        cell->Left = ALeft + int(qint64(AWidth) * j / ACols);
        // The right edge of column j uses the formula of the left edge of column j + 1, so
        // neighbours meet without a gap. With AWidth 100 and three columns the edges fall at 0,
        // 33, 66 and 100, giving widths of 33, 33 and 34. The product is taken in 64 bits so that
        // a large size times an index cannot overflow.
        cell->Right = ALeft + int(qint64(AWidth) * (j + 1) / ACols);
        cell->Top = ATop + int(qint64(AHeight) * i / ARows);
        cell->Bottom = ATop + int(qint64(AHeight) * (i + 1) / ARows);
        cell->AlHorzPos = AHorzPos;
        cell->AlVertPos = AVertPos;
      }
    }
    if (report) {
      TRect r = grid->RealDisplayRect();
      r.Right += 1;
      r.Bottom += 1;
      report->InvalidateRect(r, false);
    }
  }
  // Recorded only now, when the rows and cells are in place, so the redo half describes the
  // finished table and not the empty one the constructor made.
  if (records) grid->RecordCreation();
  return grid;
}

TDrawGrid* TDrawGrid::CreateDrawGrid(TPqPage* AOwner, int ATop, int AWidth, int AHeight, int ARows, int ACols,
                                     TPqAlignment AGridAlignPos) {
  // AOwner may be null here: the overload called at the end turns it down and returns null.
  TPqCustomReportPmm* report = AOwner ? AOwner->GetReportPmm() : nullptr;
  const int m = report && report->MarginSize ? report->MarginSize->GetLeftRight() : 0;
  int s = 0, h = 0;
  if (report) report->ScreenSize(s, h);
  int x = 20;
  switch (AGridAlignPos) {
  case tpqLeftJustify:
    x = m;
    break;
  case tpqRightJustify:
    x = s - m;
    break;
  case tpqCenter:
    x = std::max((s - 2 * m) / 2, m);
    break;
  case tpqSame:
    x = 20;
    break;
  }
  return CreateDrawGrid(AOwner, x, ATop, AWidth, AHeight, ARows, ACols, tpqCenter, tlCenter);
}

// Builds the table from its edge positions: n values give n - 1 columns or rows. Xarray {0, 50,
// 120} makes two columns, 0 to 50 and 50 to 120. The values are used in the order given, so they
// should ascend. A single value encloses nothing, and null is returned.
TDrawGrid* TDrawGrid::CreateDrawGrid(TPqPage* AOwner, const std::vector<int>& Xarray,
                                     const std::vector<int>& Yarray) {
  if (Xarray.size() == 1 || Yarray.size() == 1 || !AOwner) return nullptr;
  TPqCustomReportPmm* report = AOwner->GetReportPmm();
  TDrawGrid* grid = nullptr;
  bool records;
  {
    TEditScope quiet(report, TEditMode::Quiet);
    records = quiet.OuterRecords();
    grid = new TDrawGrid(AOwner);
    AOwner->AddObject(grid);
    grid->OnlyName = NewOnlyName(report);
    for (size_t i = 1; i < Yarray.size(); ++i) {
      TDrawGridRow* row = grid->DoAddRow();
      for (size_t p = 1; p < Xarray.size(); ++p) {
        TDrawGridCell* cell = row->DoAddCell();
        cell->Left = Xarray[p - 1];
        cell->Right = Xarray[p];
        cell->Top = Yarray[i - 1];
        cell->Bottom = Yarray[i];
      }
    }
    if (report) {
      TRect r = grid->RealDisplayRect();
      r.Right += 1;
      r.Bottom += 1;
      report->InvalidateRect(r, false);
    }
  }
  if (records) grid->RecordCreation();
  return grid;
}

// ---- rows ------------------------------------------------------------------------------------------

TDrawGridRow* TDrawGrid::GetRow(int Index) const {
  // An index out of range gives null instead of failing. GetBottom relies on this when it asks for
  // row Count() - 1 of a table without rows.
  return Index >= 0 && Index < Count() ? FList[size_t(Index)].get() : nullptr;
}

TDrawGridCell* TDrawGrid::GetCell(int ARow, int ACol) const {
  TDrawGridRow* row = GetRow(ARow);
  return row ? row->GetCell(ACol) : nullptr;
}

int TDrawGrid::IndexOf(const TDrawGridRow* ARow) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[size_t(i)].get() == ARow) return i;
  return -1;
}

// The methods beginning with Do change the list without an undo entry; AddRow and the like wrap
// them in RecordUpdate. The list owns the row and the pointer returned is only borrowed. It stays
// valid when the list grows, since the list holds pointers and not the rows themselves.
TDrawGridRow* TDrawGrid::DoAddRow() {
  FList.push_back(std::make_unique<TDrawGridRow>(this));
  return FList.back().get();
}

TDrawGridRow* TDrawGrid::DoInsertRow(int AIndex) {
  // The new row goes after AIndex. With three rows, 0 puts it at position 1, -1 puts it at the
  // front, and 2 falls through to appending. An index outside the list also appends, except -1.
  if (AIndex + 1 >= 0 && AIndex + 1 < Count()) {
    auto it = FList.insert(FList.begin() + AIndex + 1, std::make_unique<TDrawGridRow>(this));
    return it->get();
  }
  return DoAddRow();
}

void TDrawGrid::DoDeleteRow(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // The row's cells leave the selection as they are freed.
  std::unique_ptr<TDrawGridRow> row = std::move(FList[size_t(AIndex)]);
  // The list is shortened before the row is freed, so code that runs while its cells are destroyed
  // does not meet a half-destroyed row in the list.
  FList.erase(FList.begin() + AIndex);
  row.reset();
}

void TDrawGrid::DoClearRows() {
  // From the end, so no remaining row has to shift and the indexes still to come stay right.
  for (int i = Count() - 1; i >= 0; --i)
    DoDeleteRow(i);
}

// Runs backwards because each deletion moves the later rows down by one; going forwards would skip
// the row after a deleted one. It matters to GetTop and GetBottom, which return 0 when the first
// or last row has no cells.
void TDrawGrid::AdjustClearNullRow() {
  for (int i = Count() - 1; i >= 0; --i)
    if (FList[size_t(i)]->GetCount() == 0) DoDeleteRow(i);
}

int TDrawGrid::CellCount() const {
  int n = 0;
  for (const auto& row : FList)
    n += row->GetCount();
  return n;
}

void TDrawGrid::SetName(const QString& Value) {
  if (Value == Name || Value == QLatin1String("TPqPage")) return;
  Name = Value;
}

// ---- bounds ----------------------------------------------------------------------------------------

int TDrawGrid::GetLeft() const {
  // Looks only at the first cell of each row, so it counts on cells being kept from left to right.
  // The flag separates "nothing seen yet" from a real coordinate: starting from 0 alone would give
  // 0 for a table that begins at 40.
  bool any = false;
  int v = 0;
  for (const auto& row : FList)
    if (TDrawGridCell* c = row->GetCell(0)) {
      v = any ? std::min(v, c->Left) : c->Left;
      any = true;
    }
  return v;
}

int TDrawGrid::GetTop() const {
  TDrawGridRow* row = GetRow(0);
  // Only the first row decides the top, and all its cells are compared because they may start at
  // different heights. Zero means no cells in that row, not necessarily a table at position zero.
  if (!row || row->GetCount() == 0) return 0;
  int v = row->GetCell(0)->Top;
  for (int i = 1; i < row->GetCount(); ++i)
    v = std::min(v, row->GetCell(i)->Top);
  return v;
}

int TDrawGrid::GetRight() const {
  bool any = false;
  int v = 0;
  // The last cell of each row stands for its right edge. For a row without cells the index is -1,
  // and the null that comes back skips the row.
  for (const auto& row : FList)
    if (TDrawGridCell* c = row->GetCell(row->GetCount() - 1)) {
      v = any ? std::max(v, c->Right) : c->Right;
      any = true;
    }
  return v;
}

int TDrawGrid::GetBottom() const {
  TDrawGridRow* row = GetRow(Count() - 1);
  if (!row || row->GetCount() == 0) return 0;
  int v = row->GetCell(0)->Bottom;
  for (int i = 1; i < row->GetCount(); ++i)
    v = std::max(v, row->GetCell(i)->Bottom);
  return v;
}

int TDrawGrid::GetWidth() {
  return CellCount() == 0 ? 0 : GetRight() - GetLeft();
}

// Goes through every cell instead of subtracting GetTop from GetBottom, so a cell of an upper row
// that reaches below the last row is counted too.
int TDrawGrid::GetHeight() {
  bool any = false;
  int top = 0, bottom = 0;
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i) {
      const TDrawGridCell* c = row->GetCell(i);
      top = any ? std::min(top, c->Top) : c->Top;
      bottom = any ? std::max(bottom, c->Bottom) : c->Bottom;
      any = true;
    }
  return bottom - top;
}

TRect TDrawGrid::GetBoundsRect() const {
  // The cast is needed only because GetWidth and GetHeight are not const; as written here, neither
  // changes the table.
  auto* self = const_cast<TDrawGrid*>(this);
  const int l = GetLeft(), t = GetTop();
  return TRect(l, t, l + self->GetWidth(), t + self->GetHeight());
}

// In document units, like GetBoundsRect, but the two can differ at the bottom. If the first row
// starts at 0 with cells ending at 20 and 60, and the last row ends at 40, this gives 40 while
// GetBoundsRect gives 60.
TRect TDrawGrid::DisplayRect() {
  return TRect(GetLeft(), GetTop(), GetRight(), GetBottom());
}

int TDrawGrid::ViewScale() const {
  TPqCustomReportPmm* report = GetReport();
  const int s = report ? report->GetViewScale() : 100;
  // A zero zoom would make every way back divide by zero.
  return s > 0 ? s : 100;
}

TRect TDrawGrid::RealDisplayRect() {
  const int s = ViewScale();
  // Document units to screen pixels at the current zoom. Integer division drops the fraction: 33
  // at a zoom of 150 becomes 49.
  return TRect(GetLeft() * s / 100, GetTop() * s / 100, GetRight() * s / 100, GetBottom() * s / 100);
}

std::vector<TRect> TDrawGrid::GetRepaintRectArr() {
  TRect r = RealDisplayRect();
  // The hit test counts the pixels at Right and Bottom as part of the table, so the repaint area
  // is made one larger to take them in.
  r.Right += 1;
  r.Bottom += 1;
  return {r};
}

// ---- colour ----------------------------------------------------------------------------------------

void TDrawGrid::SetColor(TColor Value) {
  if (Value == FColor) return;
  RecordUpdate([&] {
    TPqCustomReportPmm* report = GetReport();
    const TColor page = report && report->PageInfo ? report->PageInfo->GetColor() : clWhite;
    // Settled before the loop, because the cells below copy the flag. It can only be dropped here,
    // never raised: it survives just when it was set and the new colour is the page's.
    FParentColor = FParentColor && Value == page;
    FColor = Value;
    for (const auto& row : FList)
      for (int i = 0; i < row->GetCount(); ++i) {
        TDrawGridCell* c = row->GetCell(i);
        if (c->ParentColor) {
          c->Color = Value;
          c->ParentColor = FParentColor;
        }
      }
  });
  Invalidate();
}

void TDrawGrid::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  if (Value) {
    TPqCustomReportPmm* report = GetReport();
    const TColor page = report && report->PageInfo ? report->PageInfo->GetColor() : clWhite;
    // The colour now equals the page's, so the setter keeps the flag it finds set.
    FParentColor = true;
    SetColor(page);
  }
  // Switching the flag off ends up here directly: the colour stays as it is and no undo entry is
  // written.
  FParentColor = Value;
}

// ---- moving ----------------------------------------------------------------------------------------

void TDrawGrid::OffsetControl(int AOffX, int AOffY, bool AInvalidate) {
  const int s = ViewScale();
  // The offsets come in screen pixels and the cells are kept in document units. At a zoom of 50,
  // 10 pixels are 20 units; at 200, a single pixel is cut to 0 and moves nothing. No undo entry is
  // written here.
  const int dx = AOffX * 100 / s, dy = AOffY * 100 / s;
  // Taken before the cells move. The new area is added afterwards, so both the place left behind
  // and the place reached are repainted.
  std::vector<TRect> rects = GetRepaintRectArr();
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i) {
      TDrawGridCell* c = row->GetCell(i);
      c->Left += dx;
      c->Right += dx;
      c->Top += dy;
      c->Bottom += dy;
    }
  if (!AInvalidate) return;
  for (const TRect& r : GetRepaintRectArr())
    rects.push_back(r);
  if (TPqCustomReportPmm* report = GetReport())
    for (const TRect& r : rects)
      report->InvalidateRect(r, false);
}

void TDrawGrid::MoveToLeftTop(int ALeft, int ATop) {
  TRect old = RealDisplayRect();
  if (ALeft == old.Left && ATop == old.Top) return;
  const int s = ViewScale();
  // The target is in screen pixels, like old, and the difference runs from target to old, which is
  // why it is subtracted below. At a zoom of 150, going from 150 to 120 is 30 pixels or 20 units:
  // a cell at 100 goes to 80, which shows at 120.
  const int dx = (old.Left - ALeft) * 100 / s, dy = (old.Top - ATop) * 100 / s;
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i) {
      TDrawGridCell* c = row->GetCell(i);
      c->Left -= dx;
      c->Right -= dx;
      c->Top -= dy;
      c->Bottom -= dy;
    }
  TRect now = RealDisplayRect();
  // A border that follows the zoom, 10 pixels at 100 and 20 at 200, added on each side of both
  // areas.
  const int grow = Round(s / 10.0);
  if (TPqCustomReportPmm* report = GetReport())
    for (TRect r : {old, now}) {
      r.Right += 1;
      r.Bottom += 1;
      report->InvalidateRect(TRect(r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow), false);
    }
}

TDrawGridCell* TDrawGrid::FindCellValue(TDrawGridCell* AStartObj, const QString& AFindText,
                                        bool ACaseSensitive, bool AWholeWordsOnly,
                                        TPqFindward AFindward) const {
  TPqInnerReportDrawGridCellList list;
  list.Assign(*this);
  // The start cell itself is not tested: from position 2 a forward search begins at 3 and a
  // backward one at 1. A start that is not in the list, such as null, makes the search begin at
  // the first or the last cell. It does not wrap round; null means no match up to the end.
  const int at = list.IndexOf(AStartObj);
  if (AFindward == pfwForward) {
    for (int i = at < 0 ? 0 : at + 1; i < list.Count(); ++i)
      if (list.GetItem(i)->MatchText(AFindText, ACaseSensitive, AWholeWordsOnly)) return list.GetItem(i);
  } else {
    for (int i = at < 0 ? list.Count() - 1 : at - 1; i >= 0; --i)
      if (list.GetItem(i)->MatchText(AFindText, ACaseSensitive, AWholeWordsOnly)) return list.GetItem(i);
  }
  return nullptr;
}

void RegisterTableClasses() {
  RegisterClass(ClassOf<TDrawGrid>(), "TDrawGrid", "TDrawGrid");
}

// ---- outline, hit tests, selection, repaint ---------------------------------------------------------

void TDrawGrid::BuildOutline(std::vector<TPoint>& APoints) {
  const TRect b = GetBoundsRect();
  // Turned the way every other object turns.
  TBlockDrawer Drawer;
  Drawer.SetCurRect(b);
  Drawer.SetAngle(Angle);
  Drawer.SetRotationType(rtCurRectCenter);
  APoints = {Drawer.Rot(TPoint(b.Left, b.Top)), Drawer.Rot(TPoint(b.Right, b.Top)),
             Drawer.Rot(TPoint(b.Right, b.Bottom)), Drawer.Rot(TPoint(b.Left, b.Bottom))};
  // The first corner is repeated to close the outline, so there are always five points.
  // SurroundRect depends on this when it reads the first point without a check.
  APoints.push_back(APoints.front());
}

std::vector<TPoint> TDrawGrid::GetSurroundPts() {
  std::vector<TPoint> pts;
  BuildOutline(pts);
  return pts;
}

TRect TDrawGrid::SurroundRect() {
  const std::vector<TPoint> pts = GetSurroundPts();
  // Started from a real corner and not from zeros, which would stretch the rectangle to the
  // origin.
  TRect r(pts[0].X, pts[0].Y, pts[0].X, pts[0].Y);
  for (const TPoint& p : pts) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// Works on the turned outline in document units, so Pos must not be in screen pixels.
// PtInSubassembly is the test for pixels, and it uses the upright rectangle.
bool TDrawGrid::PointInControl(const TPoint& Pos) {
  QPolygon poly;
  for (const TPoint& p : GetSurroundPts())
    poly << QPoint(p.X, p.Y);
  return poly.containsPoint(QPoint(Pos.X, Pos.Y), Qt::OddEvenFill);
}

bool TDrawGrid::PtInSubassembly(const TPoint& APt) {
  const TRect r = RealDisplayRect();
  if (APt.X >= r.Left && APt.X < r.Right + 1 && APt.Y >= r.Top && APt.Y < r.Bottom + 1) return true;
  // The position and size marks lie outside the cells; a press on them belongs to the table, or
  // the surface would start a rubber band where the person grabbed the table.
  return CanDragFramePosition(APt) || CanDragFrameSize(APt);
}

bool TDrawGrid::RectInSubassembly(const TRect& ARect) {
  const TRect r = RealDisplayRect();
  // Touching counts as meeting.
  return ARect.Left <= r.Right && r.Left <= ARect.Right && ARect.Top <= r.Bottom && r.Top <= ARect.Bottom;
}

bool TDrawGrid::GetSelected() const {
  return TPqControl::GetSelected();
}

void TDrawGrid::SetSelected(bool Value) {
  // Stops a repeated call from entering the table in the page's selection twice.
  if (Value == GetSelected()) return;
  if (Diagram) {
    if (Value) {
      Diagram->AddSelected(this);
    } else {
      Diagram->DeleteSelected(this);
    }
  }
  Selected = Value;
  Invalidate();
}

void TDrawGrid::Invalidate() {
  TPqCustomReportPmm* report = GetReport();
  if (!report || !Diagram) return;
  const TRect r = RealDisplayRect();
  const int s = ViewScale();
  std::vector<TRect> parts;
  auto add = [&](const TRect& o) {
    // Cut to the table first and widened afterwards. For a table from 0 to 100 and an object from
    // 80 to 150, the overlap 80 to 100 is repainted as 79 to 101. Objects that merely touch the
    // table have an empty overlap and add nothing.
    const TRect i(std::max(o.Left, r.Left), std::max(o.Top, r.Top), std::min(o.Right, r.Right),
                  std::min(o.Bottom, r.Bottom));
    if (i.Left < i.Right && i.Top < i.Bottom)
      parts.push_back(TRect(i.Left - 1, i.Top - 1, i.Right + 1, i.Bottom + 1));
  };
  // What is drawn above the table, and the selection marks of objects selected after it, are
  // painted over it: their overlaps, one pixel wider, repaint with the table so that an edge
  // shared with the table is drawn again too.
  for (int i = Diagram->Count() - 1; i >= 0; --i) {
    TPqControl* o = Diagram->GetObj(i);
    // The walk starts at the topmost object, so reaching this table means that the rest lie
    // beneath it.
    if (o == this) break;
    const TRect d = o->DisplayRect();
    // DisplayRect is in document units and has to be scaled. The repaint areas of the selected
    // objects further down are added unscaled, being pixels already, as this table's own are.
    add(TRect(d.Left * s / 100, d.Top * s / 100, d.Right * s / 100, d.Bottom * s / 100));
  }
  for (int i = Diagram->SelectedCount() - 1; i >= 0; --i) {
    TPqControl* o = Diagram->GetSelectedObject(i);
    if (o == this) break;
    if (!o) continue;
    for (const TRect& m : o->GetRepaintRectArr())
      add(m);
  }
  // The table itself always repaints whole: repainting only the overlaps left the rest of a
  // covered table showing what it looked like before.
  report->InvalidateRect(r, false);
  for (const TRect& p : parts)
    report->InvalidateRect(p, false);
  InvalidateDragMarks();
}

void TDrawGrid::SetShowVisibleCell(bool Value) {
  if (Value == ShowVisibleCell) return;
  RecordUpdate([&] { ShowVisibleCell = Value; });
  // Only hidden cells look different after the switch, so the others are not repainted.
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i)
      if (!row->GetCell(i)->Visible) row->GetCell(i)->Invalidate();
}

// ---- the format commands' setters ---------------------------------------------------------------

namespace {

// Applies SetSide to the sides of the selected cells that have a line, numbered 0 left, 1 top, 2
// right, 3 bottom. Sides without a line keep their settings.
template <class F> void ForDrawnSides(TDrawGrid& Grid, F SetSide) {
  for (TDrawGridCell* cell : SelectedCells(Grid)) {
    // Copied before any setter runs, so a setter that changes these flags cannot alter which sides
    // are visited.
    const bool drawn[4] = {cell->FrameIsL, cell->FrameIsT, cell->FrameIsR, cell->FrameIsB};
    for (int side = 0; side < 4; ++side)
      if (drawn[side]) {
        cell->CellIndex = Grid.CellCount() - 1;
        SetSide(*cell, side);
      }
    Grid.BringSelectedCellsToTop(Grid.CellCount());
  }
}

} // namespace

// Only the code is used; it is narrowed to a byte, so it has to lie between 0 and 255. The undo
// entry is left to the caller, which FormatRecord tells to take the table whole.
void TDrawGrid::SetBorderWidth(int Code, int /*Width*/) {
  ForDrawnSides(*this, [&](TDrawGridCell& cell, int side) { cell.SetFrameWidthCode(side, Byte(Code)); });
}

void TDrawGrid::SetBorderStyle(int Code) {
  ForDrawnSides(*this, [&](TDrawGridCell& cell, int side) { cell.SetFrameStyleOf(side, Byte(Code)); });
}

void TDrawGrid::SetBorderColor(TColor Color) {
  // The leading colons pick the free function; inside the class the member of the same name would
  // hide it.
  const auto cells = ::SelectedCells(*this);
  if (cells.empty()) {
    SetColor(Color);
  } else {
    for (TDrawGridCell* cell : cells)
      for (int side = 0; side < 4; ++side) {
        // A copy of the side's own pen, so only the colour changes and width and style are kept.
        // Unlike the width and style setters, this reaches all four sides, drawn or not.
        TPen pen;
        pen.Assign(side == 0   ? cell->FrameLLPen
                   : side == 1 ? cell->FrameLTPen
                   : side == 2 ? cell->FrameLRPen
                               : cell->FrameLBPen);
        pen.Color = Color;
        cell->SetFramePen(side, pen);
      }
    BringSelectedCellsToTop(CellCount());
  }
  Invalidate();
}

std::optional<TChange> TDrawGrid::FaceColorChange(bool First, bool /*OnText*/) const {
  return First ? TChange::Color : TChange::CellEndColor;
}

void TDrawGrid::SetFaceColor(TColor Color, bool First, bool /*OnText*/) {
  // Without selected cells nothing is coloured; there is no fallback to the table's own colour as
  // in SetBorderColor.
  for (TDrawGridCell* cell : ::SelectedCells(*this))
    First ? cell->SetColor(Color) : cell->SetEColor(Color);
  Invalidate();
}

void TDrawGrid::SetFontColor(TColor Color) {
  for (TDrawGridCell* cell : ::SelectedCells(*this)) {
    // Changed on a copy and handed back through the cell's setter, so the other font settings stay
    // and the setter sees old and new.
    TFont f = *cell->Font;
    f.Color = Color;
    cell->SetFont(f);
  }
  Invalidate();
}

void TDrawGrid::SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool /*Upturn*/) {
  // An axis not given is left to each cell: the selected cells may differ on it.
  for (TDrawGridCell* cell : ::SelectedCells(*this)) {
    if (H) cell->SetAlHorzPos(*H);
    if (V) cell->SetAlVertPos(*V);
  }
  Invalidate();
}

// Tells the caller who writes the undo entry. Own leaves it to the setters, as SetColor does
// through RecordUpdate; Whole is the answer for the border commands that work on selected cells.
TPqControl::TFormatRecord TDrawGrid::FormatRecord(TChange Kind) const {
  switch (Kind) {
  case TChange::BorderWidth:
  case TChange::BorderStyle:
    return TFormatRecord::Whole;
  case TChange::BorderColor:
    // Without selected cells the table's colour is set, which records itself.
    return SelectedCells.Count() > 0 ? TFormatRecord::Whole : TFormatRecord::Own;
  default:
    return TFormatRecord::Own;
  }
}

void TDrawGrid::SetFont(const TFont& Value) {
  RecordUpdate([&] { Font.Assign(Value); });
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i) {
      TDrawGridCell* c = row->GetCell(i);
      // A cell with no prefix, text or postfix shows nothing in the font and needs no repaint.
      if (!(c->PrefixStr + c->Text + c->PostfixStr).isEmpty()) c->InvalidateContent();
    }
}

// ---- rows and whole tables with an undo step ---------------------------------------------------------

TDrawGridCell* TDrawGridRow::Add(int ALeft, int ATop, int AWidth, int AHeight) {
  TDrawGridCell* cell = nullptr;
  FOwner->RecordUpdate([&] {
    cell = DoAddCell();
    cell->SetBounds(ALeft, ATop, AWidth, AHeight);
  });
  return cell;
}

void TDrawGridRow::Delete(int AIndex) {
  // Tested before recording, so a wrong index leaves no undo step that does nothing.
  if (AIndex < 0 || AIndex >= GetCount()) return;
  FOwner->RecordUpdate([&] { DoDeleteCell(AIndex); });
}

void TDrawGridRow::Assign(const TDrawGridRow& Source) {
  // Copying a row onto itself would clear the very cells it is about to read.
  if (&Source == this) return;
  std::vector<TRect> rects;
  FOwner->RecordUpdate([&] {
    // The old places must be gathered before ClearCells frees the cells. The new ones join them in
    // the loop below, and all are repainted once the change is complete.
    for (const TDrawGridCell* c : FList)
      rects.push_back(c->CanvasRect());
    ClearCells();
    for (int i = 0; i < Source.GetCount(); ++i) {
      TDrawGridCell* c = DoAddCell();
      c->Assign(*Source.GetCell(i));
      rects.push_back(c->CanvasRect());
    }
  });
  if (TPqCustomReportPmm* report = FOwner->GetReport())
    for (const TRect& r : rects)
      report->InvalidateRect(r, false);
}

TDrawGridRow* TDrawGrid::AddRow() {
  TDrawGridRow* row = nullptr;
  TDrawGridCell* cell = nullptr;
  RecordUpdate([&] {
    // Measured before the row is added: afterwards GetBottom would look at the new row, still
    // without cells, and return 0.
    const int left = GetLeft(), bottom = GetBottom(), width = GetWidth(), height = GetHeight();
    row = DoAddRow();
    cell = row->Add(left, bottom, width, height);
  });
  if (cell) cell->Invalidate();
  return row;
}

void TDrawGrid::ClearRow() {
  const TRect old = GetRepaintRectArr().front();
  RecordUpdate([&] {
    // Read before the rows go, since an empty table has no bounds. The single cell made below
    // takes over this rectangle, so the table keeps its place and size.
    const TRect b = GetBoundsRect();
    SelectedCells.Clear();
    DoClearRows();
    TDrawGridCell* c = DoAddRow()->DoAddCell();
    c->Left = b.Left, c->Top = b.Top, c->Right = b.Right, c->Bottom = b.Bottom;
  });
  if (TPqCustomReportPmm* report = GetReport()) report->InvalidateRect(old, false);
}

// Copies the contents and look of another table; this one keeps its own name and page. The rows
// are built anew, so pointers to its former rows and cells are no longer valid afterwards.
void TDrawGrid::Assign(const TDrawGrid& Source) {
  const TDrawGrid* source = &Source;
  if (source == this) return;
  const TRect old = GetRepaintRectArr().front();
  RecordUpdate([&] {
    Pen->Color = source->GetColor();
    Pen->Width = source->Pen->Width;
    // Emptied before the rows, because the selected cells are about to be freed.
    SelectedCells.Clear();
    DoClearRows();
    for (int i = 0; i < source->Count(); ++i)
      DoAddRow()->Assign(*source->GetRow(i));
    Font.Assign(*source->Font);
    CellInfo = source->CellInfo;
    DrawLineInfo = source->DrawLineInfo;
  });
  if (TPqCustomReportPmm* report = GetReport()) {
    // The copied cells bring their own positions, so the table may now lie elsewhere: both the old
    // and the new area are repainted.
    report->InvalidateRect(old, false);
    report->InvalidateRect(GetRepaintRectArr().front(), false);
  }
}

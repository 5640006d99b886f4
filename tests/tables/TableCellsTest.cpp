// Table cells and rows: defaults, list operations, the selection rule, splitting, diagonal
// strokes and the border walks.
#include "StateContexts.h"
#include "TableFixtures.h"

#include <functional>
#include <gtest/gtest.h>

// Declared here by hand, so the parameter types must match the definitions or the test does not
// link.
bool IsDiagonalStroke(const TDrawGridCell& ACell, const TPoint& APt1, const TPoint& APt2);
bool IsOnLeftDiagonal(const TDrawGridCell& ACell, const TPoint& APt);

TEST(TableCells, NewCellDefaults) {
  TTablePage p;
  // The two lists are column and row edges, so two edges each way make a single cell.
  TDrawGridCell* c = TDrawGrid::CreateDrawGrid(p.Page, {0, 10}, {0, 10})->GetCell(0, 0);
  EXPECT_EQ(c->Color, 16777215);
  EXPECT_TRUE(c->FrameIsT && c->FrameIsL && c->FrameIsB && c->FrameIsR);
  EXPECT_EQ(c->FrameLTPen.Style, psSolid);
  EXPECT_EQ(c->AlHorzPos, tpqCenter);
  EXPECT_EQ(c->AlVertPos, tlCenter);
  EXPECT_TRUE(c->WordWrap);
  EXPECT_EQ(c->CellType, pgctString);
  EXPECT_EQ(c->PictureAlign, piaAuto);
  EXPECT_TRUE(c->ParentColor);
  // Dates are counted in days from 1899-12-30, which makes 2 the first day of 1900.
  EXPECT_EQ(c->MinDate, 2.0);      // 1900-01-01
  EXPECT_EQ(c->MaxDate, 401768.0); // 2999-12-31
  EXPECT_EQ(c->CellFormat, QStringLiteral("yyyy-MM-dd"));
  EXPECT_TRUE(c->FreeNumber);
  // The given name is ignored: a cell keeps its class name.
  c->SetName(QStringLiteral("TPqPage"));
  EXPECT_EQ(c->Name, QStringLiteral("TDrawGridCell"));
}

TEST(TableCells, RowListOperationsAppendWhenTheIndexIsOutside) {
  TTablePage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {}, {});
  TDrawGridRow* row = g->DoAddRow();
  TDrawGridCell* a = row->DoInsertCellAt(-1); // empty row: appended
  // The row now holds b, a. Adding c makes it b, a, c, and moving the first cell to index 2 leaves
  // a, c, b, which the neighbour checks below rely on.
  TDrawGridCell* b = row->DoInsertCellAt(-1); // row with cells: at 0
  EXPECT_EQ(row->IndexOf(b), 0);
  TDrawGridCell* c = row->DoInsertCell(row->GetCount() - 1); // after the last: appended
  EXPECT_EQ(row->IndexOf(c), 2);
  EXPECT_EQ(row->GetCell(3), nullptr);
  EXPECT_EQ(row->GetCell(-1), nullptr);
  row->MoveCell(0, 2);
  EXPECT_EQ(row->IndexOf(b), 2);
  EXPECT_EQ(a->GetNextCell(), c);
  EXPECT_EQ(a->GetPrevCell(), nullptr);
  EXPECT_FALSE(row->DoDeleteCell(5));
  // Selected first, so that deleting it shows whether the selection would keep a pointer to a
  // freed cell.
  a->SetSelected(true);
  EXPECT_TRUE(row->DoDeleteCell(0));
  // A freed cell leaves the selection too.
  EXPECT_EQ(g->SelectedCells.Count(), 0);
  EXPECT_EQ(c->GetRow(), 0);
  EXPECT_EQ(c->GetCol(), 0);
  g->DoAddRow();
  // Row 7 does not exist, so both rows stay.
  g->DoDeleteRow(7);
  EXPECT_EQ(g->Count(), 2);
}

TEST(TableCells, SelectionRule) {
  struct TCase {
    const char* Name;
    TPqReportDrawGridOptions Options;
    bool SecondReadOnly;
    int ExpectCount;
    bool FirstStays, SecondIn;
  };
  const Byte multi = OptionBit(prdoCanMultiSel), ro = OptionBit(prdoCanSelReadOnly);
  // Each row selects the first cell and then the second. Without the multi option the first is
  // dropped even when the second is refused for being read-only, which leaves nothing selected;
  // with it the first stays.
  const TCase cases[] = {
      {"single", 0, false, 1, false, true},
      {"multi", multi, false, 2, true, true},
      {"read-only refused, first dropped", 0, true, 0, false, false},
      {"read-only allowed", ro, true, 1, false, true},
      {"multi read-only refused", multi, true, 1, true, false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TTablePage p;
    TDrawGrid* g = p.Grid(0, 0, 20, 10, 1, 2);
    g->Options = t.Options;
    TDrawGridCell* first = g->GetCell(0, 0);
    TDrawGridCell* second = g->GetCell(0, 1);
    // The field is set directly, before anything is selected, so only the selection rule itself is
    // at work.
    second->ReadOnly = t.SecondReadOnly;
    first->SetSelected(true);
    second->SetSelected(true);
    EXPECT_EQ(g->SelectedCells.Count(), t.ExpectCount);
    EXPECT_EQ(first->GetSelected(), t.FirstStays);
    EXPECT_EQ(second->GetSelected(), t.SecondIn);
  }
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 20, 10, 1, 2);
  g->Options = 0;
  g->GetCell(0, 0)->SetSelected(true);
  // Making a selected cell read-only takes it out of the selection when the options do not allow
  // read-only cells to be selected.
  g->GetCell(0, 0)->SetReadOnly(true);
  EXPECT_EQ(g->SelectedCells.Count(), 0);
}

TEST(TableCells, HorizontalSplitClampsToTheMinimumSpace) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 100, 40, 1, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  // The right border is switched off so the split can show where it goes: the new right-hand cell
  // takes it over, while the border between the two parts is drawn.
  c->FrameIsR = false;
  c->HorzDisjoinCell(0, false);
  EXPECT_EQ(g->CellCount(), 1);
  // A width of 0 was ignored above, but 2 is raised to the least width of 5, so the cell is cut at
  // 5 and the rest runs to 100.
  c->HorzDisjoinCell(2, false);
  ASSERT_EQ(g->CellCount(), 2);
  TDrawGridCell* n = g->GetCell(0, 1);
  EXPECT_EQ(c->Right, 5);
  EXPECT_EQ(n->Left, 5);
  EXPECT_EQ(n->Right, 100);
  EXPECT_TRUE(c->FrameIsR);
  EXPECT_FALSE(n->FrameIsR);
  EXPECT_TRUE(n->FrameIsL);
  // Too narrow to split again.
  c->HorzDisjoinCell(3, false);
  EXPECT_EQ(g->CellCount(), 2);
}

TEST(TableCells, VerticalSplitOfTheLastRowAppendsARow) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 100, 40, 1, 2);
  TDrawGridCell* c = g->GetCell(0, 1);
  c->DiagonalLeft = true;
  // The cut is 15 below the top. The lower part, from 15 to 40, needs a row of its own, and as
  // there was none below, one is appended. It copies the diagonal of the cell it came from.
  c->VertDisjoinCell(15, false);
  ASSERT_EQ(g->Count(), 2);
  TDrawGridCell* n = g->GetCell(1, 0);
  EXPECT_EQ(n->DisplayRect(), TRect(50, 15, 100, 40));
  EXPECT_EQ(c->Bottom, 15);
  EXPECT_TRUE(n->DiagonalLeft);
  EXPECT_TRUE(n->FrameIsT);
  // The left cell's lower part goes before the right one's in the row below.
  g->GetCell(0, 0)->VertDisjoinCell(15, false);
  ASSERT_EQ(g->GetRow(1)->GetCount(), 2);
  EXPECT_EQ(g->GetCell(1, 0)->Left, 0);
  EXPECT_EQ(g->GetCell(1, 1), n);
}

TEST(TableCells, DiagonalStrokes) {
  TTablePage p;
  TDrawGridCell* c = TDrawGrid::CreateDrawGrid(p.Page, {0, 100}, {0, 40})->GetCell(0, 0);
  // The cell is 100 by 40, so a quarter is 25 across. A start at 20 lies within it, the 30 in the
  // next line does not.
  EXPECT_TRUE(IsDiagonalStroke(*c, {20, 5}, {80, 35}));
  EXPECT_FALSE(IsDiagonalStroke(*c, {30, 5}, {80, 35})); // starts beyond a quarter of the width
  EXPECT_FALSE(IsDiagonalStroke(*c, {0, 0}, {100, 9}));  // too flat
  // The left diagonal runs from the top left to the bottom right corner, so points near either of
  // these belong to it and one near the top right does not.
  EXPECT_TRUE(IsOnLeftDiagonal(*c, {10, 5}));
  EXPECT_TRUE(IsOnLeftDiagonal(*c, {90, 35}));
  EXPECT_FALSE(IsOnLeftDiagonal(*c, {90, 5}));
  EXPECT_TRUE(IsOnLeftDiagonal(*c, {50, 20})); // a tie counts as left and top
}

TEST(TableCells, BorderWalksReachTheOuterEdgesAndAlwaysEnd) {
  TTablePage p;
  // Four column edges and three row edges make 3 x 2 = 6 cells. Each walk gives one number per
  // cell, the outer edge reached from it: 0 on the left and 50 at the bottom, also for cells in
  // the middle.
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {0, 10, 30, 60}, {0, 20, 50});
  TPqInnerReportDrawGridCellList list;
  list.Assign(*g);
  std::vector<int> v;
  list.GetLeftmosts(v);
  EXPECT_EQ(v, (std::vector<int>{0, 0, 0, 0, 0, 0}));
  v.clear();
  list.GetBottommosts(v);
  EXPECT_EQ(v, (std::vector<int>{50, 50, 50, 50, 50, 50}));
  // At 1 % every cell shrinks to nothing and finds itself as its own neighbour.
  p.Report.SetViewScale(1);
  v.clear();
  list.GetRightmosts(v);
  EXPECT_EQ(v.size(), 6u);
  v.clear();
  list.GetTopmosts(v);
  EXPECT_EQ(v, (std::vector<int>(6, 0)));
}

TEST(TableCells, EverySetterIsOneUndoStepOfTheCell) {
  // Changed must be false for a new cell, because it is also used to tell that the undo data took
  // the value back.
  const struct {
    const char* Name;
    std::function<void(TDrawGridCell&)> Set;
    std::function<bool(const TDrawGridCell&)> Changed;
  } cases[] = {
      {"Text", [](TDrawGridCell& c) { c.SetText(QStringLiteral("값")); },
       [](const TDrawGridCell& c) { return c.Text == QStringLiteral("값"); }},
      {"InnerText", [](TDrawGridCell& c) { c.SetInnerText(QStringLiteral("안")); },
       [](const TDrawGridCell& c) { return c.InnerText == QStringLiteral("안"); }},
      {"Color", [](TDrawGridCell& c) { c.SetColor(clRed); },
       [](const TDrawGridCell& c) { return c.Color == clRed && !c.ParentColor; }},
      {"AlHorzPos", [](TDrawGridCell& c) { c.SetAlHorzPos(tpqRightJustify); },
       [](const TDrawGridCell& c) { return c.AlHorzPos == tpqRightJustify; }},
      {"Visible", [](TDrawGridCell& c) { c.SetVisible(false); },
       [](const TDrawGridCell& c) { return !c.Visible; }},
      {"DiagonalRight", [](TDrawGridCell& c) { c.SetDiagonalRight(true); },
       [](const TDrawGridCell& c) { return c.DiagonalRight; }},
      {"FrameIs top", [](TDrawGridCell& c) { c.SetFrameIs(1, false); },
       [](const TDrawGridCell& c) { return !c.FrameIsT; }},
      {"width code", [](TDrawGridCell& c) { c.SetFrameWidthCode(3, 7); },
       [](const TDrawGridCell& c) { return c.FrameLBPen.Width == 7; }},
      {"CellType", [](TDrawGridCell& c) { c.SetCellType(pgctCheckBox); },
       [](const TDrawGridCell& c) { return c.CellType == pgctCheckBox; }},
      {"PrefixStr", [](TDrawGridCell& c) { c.SetPrefixStr(QStringLiteral("₩")); },
       [](const TDrawGridCell& c) { return c.PrefixStr == QStringLiteral("₩"); }},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Name);
    TTablePage p;
    TDrawGrid* g = p.Grid(0, 0, 60, 40, 2, 2);
    TDrawGridCell* c = g->GetCell(1, 0);
    // Entries are numbered from zero, so the count before the change is also the index of the step
    // it adds.
    const int before = p.Report.Store->EntryCount();
    t.Set(*c);
    ASSERT_TRUE(t.Changed(*c));
    ASSERT_EQ(p.Report.Store->EntryCount(), before + 1);
    t.Set(*c); // the same value again records nothing
    EXPECT_EQ(p.Report.Store->EntryCount(), before + 1);
    TPqStoreMgr* step = p.Report.Store->GetEntry(before);
    // The script addresses the cell by row and then column, matching the GetCell(1, 0) above.
    // Undoing and redoing find the cell by this text.
    EXPECT_EQ(step->UndoData->Script, QStringLiteral("Update.Cells[1,0]"));
    EXPECT_EQ(step->UndoData->Depict, QStringLiteral("그리드셀"));
    // The two halves of the step are applied directly, so the data itself is checked and not the
    // store's own place in its list.
    p.Report.ApplyStoreItem(*step, *step->UndoData);
    EXPECT_FALSE(t.Changed(*c));
    p.Report.ApplyStoreItem(*step, *step->RedoData);
    EXPECT_TRUE(t.Changed(*c));
  }
  TTablePage p;
  TDrawGridCell* c = p.Grid(0, 0, 60, 40, 1, 1)->GetCell(0, 0);
  const int before = p.Report.Store->EntryCount();
  // While this is set, changes still reach the cell but leave no undo step.
  p.Report.Store->StopStore = true;
  c->SetText(QStringLiteral("x"));
  EXPECT_EQ(p.Report.Store->EntryCount(), before);
  EXPECT_EQ(c->Text, QStringLiteral("x"));
}

TEST(TableCells, EdgeSettersMoveTheBorderWithTheNeighboursAndUndoInOneStep) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 90, 60, 2, 3);
  p.Report.SetClientRect(TRect(0, 0, 1000, 1000));
  TMemoryStream before;
  {
    TPqWriterStream w(before);
    g->SaveToStream(w, 0);
  }
  const int entries = p.Report.Store->EntryCount();
  // The cells are 30 wide, so this one starts at 30 and a width of 40 puts its right edge at 70.
  // The cell beside it and the one below move along, otherwise the table would get a gap or an
  // overlap.
  g->GetCell(0, 1)->SetWidth(40);
  EXPECT_EQ(g->GetCell(0, 1)->Right, 70);
  EXPECT_EQ(g->GetCell(0, 2)->Left, 70);
  EXPECT_EQ(g->GetCell(1, 1)->Right, 70);
  g->GetCell(1, 0)->SetTop(25);
  EXPECT_EQ(g->GetCell(0, 0)->Bottom, 25);
  EXPECT_EQ(g->GetCell(1, 2)->Top, 25);
  // One step for each edit, however many cells moved with it.
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 2);
  p.Report.Store->Undo();
  p.Report.Store->Undo();
  TMemoryStream after;
  {
    TPqWriterStream w(after);
    g->SaveToStream(w, 0);
  }
  // Comparing the saved bytes covers everything the table stores, not just the edges looked at
  // above.
  EXPECT_EQ(after.Bytes(), before.Bytes());
}

TEST(TableCells, RowsAndTablesAreCopiedAndRebuiltAsOneStepEach) {
  TTablePage p;
  TDrawGrid* g = p.Grid(10, 10, 60, 40, 2, 2);
  g->GetCell(1, 1)->SetInnerText(QStringLiteral("끝"));
  const int entries = p.Report.Store->EntryCount();

  // The new row is one cell across the whole width, starting at the old bottom edge: 10 + 40 = 50.
  TDrawGridRow* added = g->AddRow();
  ASSERT_EQ(added->GetCount(), 1);
  EXPECT_EQ(added->GetCell(0)->DisplayRect(), TRect(10, 50, 70, 90));
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 1);

  TDrawGrid* copy = p.Grid(200, 10, 20, 20, 1, 1);
  // The copy takes over the position as well, so it leaves its place at 200 and lies exactly on
  // the original.
  copy->Assign(*g);
  EXPECT_EQ(copy->CellCount(), 5);
  EXPECT_EQ(copy->GetCell(1, 1)->InnerText, QStringLiteral("끝"));
  EXPECT_EQ(copy->GetBoundsRect(), g->GetBoundsRect());

  // The rows are merged into one cell over the full area of the table, and a single undo brings
  // all five cells back.
  g->ClearRow();
  EXPECT_EQ(g->CellCount(), 1);
  EXPECT_EQ(g->GetCell(0, 0)->DisplayRect(), TRect(10, 10, 70, 90));
  p.Report.Store->Undo();
  EXPECT_EQ(g->CellCount(), 5);
}

TEST(TableCells, ADynamicDataTableGrowsWithTheCellsBelowToHoldItsRecords) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 100, 90, 3, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  c->CellType = pgctStaticGrid;
  c->StaticGrid.SetTitleCount(1);
  c->StaticGrid.SetRecordCount(3);
  c->StaticGrid.DataHeight = 20;
  c->StaticGrid.SetDataFillMode(pcwsDynamic);
  // Counted after the set-up, so that the later check sees only what painting and growing might
  // add.
  const int entries = p.Report.Store->EntryCount();
  TBitmap bmp(120, 200);
  g->Paint(bmp.Canvas(), p.Report.ScreenContext());
  EXPECT_EQ(c->Bottom, 30) << "painting leaves the table as it is";
  // Records arrive with the table's read record, which makes room for them: title 20 and three
  // records of 20, the cell becomes 80 high, the cells below move by 50.
  g->GrowDataTables();
  EXPECT_EQ(c->Bottom, 80);
  EXPECT_EQ(g->GetCell(1, 0)->Top, 80);
  EXPECT_EQ(g->GetCell(2, 0)->Bottom, 140);
  // Growing follows from the data and is not an edit, so there is nothing to undo.
  EXPECT_EQ(p.Report.Store->EntryCount(), entries);

  // A cell spanning across its bottom keeps it from growing.
  TDrawGrid* h = TDrawGrid::CreateDrawGrid(p.Page, {0, 50, 100}, {0, 30, 60});
  h->GetCell(0, 1)->Bottom = 60;
  h->GetCell(0, 0)->StaticGrid.SetTitleCount(1);
  h->GetCell(0, 0)->StaticGrid.SetRecordCount(5);
  EXPECT_FALSE(h->GetCell(0, 0)->StaticGrid.MayGrow());
}

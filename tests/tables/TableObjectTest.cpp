// The table object: factories, naming, derived bounds, moving, undo of creation, find.
#include "TableFixtures.h"

#include <gtest/gtest.h>

// Exercises a table on a page through its public calls: making it, naming, moving, colouring,
// searching, selecting and repainting. Each test builds its own TTablePage, so the page's objects,
// the undo store and the list of repainted rectangles start afresh. Calls act on the table, and
// the outcome is read back from its cells, the page, the store or InvalidatedRects. That list
// keeps growing, so the repaint tests clear it right before the call they measure.
TEST(TableObject, FactorySharesTheRemainderAndNamesWithTheNextFreeNumber) {
  TTablePage p;
  auto* other = new TTestObject(p.Page);
  other->Name = QStringLiteral("DrawGrid1");
  p.Page->AddObject(other);
  auto* other2 = new TTestObject(p.Page);
  // Taken names are compared without regard to case: a case-sensitive search would hand out
  // DrawGrid2.
  other2->Name = QStringLiteral("drawgrid2");
  p.Page->AddObject(other2);

  TDrawGrid* g = p.Grid(10, 20, 100, 60, 2, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetName(), QStringLiteral("DrawGrid3"));
  EXPECT_EQ(g->Count(), 2);
  // The 100 pixels do not divide by three: the edges are 10, 43, 76 and 110, so the columns are
  // 33, 33 and 34 wide.
  EXPECT_EQ(g->GetCell(0, 1)->Left, 43);
  EXPECT_EQ(g->GetCell(0, 1)->Right, 76);
  EXPECT_EQ(g->GetCell(1, 2)->Top, 50);
  EXPECT_EQ(g->GetWidth(), 100) << "the cells come to the width asked for";
  EXPECT_EQ(g->GetHeight(), 60);
  EXPECT_EQ(g->GetCell(1, 2)->AlHorzPos, tpqCenter);
  EXPECT_EQ(g->OnlyName.size(), 6);
  EXPECT_EQ(g->Options, 127);

  TDrawGrid* six = p.Grid(0, 0, 100, 10, 1, 6);
  EXPECT_EQ(six->GetWidth(), 100);
  // 100 / 6 is 16.67, so widths of 16 and 17 mix; six times 16 would leave the table 4 pixels
  // short.
  for (int j = 0; j < 6; ++j) {
    const int w = six->GetCell(0, j)->Right - six->GetCell(0, j)->Left;
    EXPECT_TRUE(w == 16 || w == 17) << "column " << j << " is " << w << " wide";
  }
  TDrawGrid* tall = p.Grid(0, 0, 10, 100, 7, 1);
  EXPECT_EQ(tall->GetHeight(), 100);
  EXPECT_EQ(tall->GetCell(6, 0)->Bottom, 100);
  // Each new table gets its own link name.
  EXPECT_NE(six->OnlyName, g->OnlyName);

  const int before = p.Page->Count();
  // No rows, no columns or a single column edge enclose no cell, so the factory gives null and the
  // page keeps its object count.
  EXPECT_EQ(p.Grid(0, 0, 100, 10, 0, 3), nullptr);
  EXPECT_EQ(p.Grid(0, 0, 100, 10, 3, 0), nullptr);
  EXPECT_EQ(TDrawGrid::CreateDrawGrid(p.Page, {5}, {1, 2}), nullptr);
  EXPECT_EQ(p.Page->Count(), before);
}

TEST(TableObject, BoundsComeFromTheCells) {
  TTablePage p;
  // Three column edges and three row edges make a 2 x 2 table; the outer edges are its bounds.
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {1000, 1100, 1300}, {1600, 1650, 1700});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetBoundsRect(), TRect(1000, 1600, 1300, 1700));
  EXPECT_EQ(g->GetWidth(), 300);
  EXPECT_EQ(g->GetHeight(), 100);
  p.Report.SetViewScale(50);
  EXPECT_EQ(g->RealDisplayRect(), TRect(500, 800, 650, 850));

  TDrawGrid* empty = TDrawGrid::CreateDrawGrid(p.Page, {}, {});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetBoundsRect(), TRect(0, 0, 0, 0));
  // A row without cells has no edges to offer, so the bounds must stay at zero.
  empty->DoAddRow();
  EXPECT_EQ(empty->GetRight(), 0);
  EXPECT_EQ(empty->GetBottom(), 0);
}

TEST(TableObject, MovingByCanvasPixelsAtAZoom) {
  TTablePage p;
  TDrawGrid* g = p.Grid(100, 100, 60, 40, 2, 2);
  p.Report.SetViewScale(150);
  // Offsets are canvas pixels: 3 at 150 percent are 2 design pixels, hence 100 to 102.
  g->OffsetControl(3, 3, false);
  EXPECT_EQ(g->GetLeft(), 102);
  EXPECT_EQ(g->GetTop(), 102);

  p.Report.InvalidatedRects.clear();
  const TRect r = g->RealDisplayRect();
  // 102 shows at 153 on the canvas, and 153 goes back to exactly 102, so this is a move to the
  // same place and must repaint nothing.
  g->MoveToLeftTop(r.Left, r.Top);
  EXPECT_TRUE(p.Report.InvalidatedRects.empty());
  p.Report.SetViewScale(100);
  g->MoveToLeftTop(10, 20);
  EXPECT_EQ(g->GetBoundsRect(), TRect(10, 20, 70, 60));
  EXPECT_FALSE(p.Report.InvalidatedRects.empty());
}

TEST(TableObject, UndoOfCreationDeletesAndRedoRestoresEveryCell) {
  TTablePage p;
  TDrawGrid* g = p.Grid(10, 10, 90, 40, 2, 3);
  g->GetCell(1, 2)->Text = QStringLiteral("끝");
  ASSERT_EQ(p.Report.Store->EntryCount(), 1);
  // The snapshot was taken when the table was made; the text set afterwards is not in it.
  TPqStoreMgr* entry = p.Report.Store->GetEntry(0);
  p.Report.ApplyStoreItem(*entry, *entry->UndoData);
  EXPECT_EQ(p.Page->FindObject(QStringLiteral("DrawGrid1")), nullptr);
  p.Report.ApplyStoreItem(*entry, *entry->RedoData);
  auto* back = dynamic_cast<TDrawGrid*>(p.Page->FindObject(QStringLiteral("DrawGrid1")));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CellCount(), 6);
  EXPECT_EQ(back->GetBoundsRect(), TRect(10, 10, 100, 50));
  // Applying an entry must not record a new one, or undoing would lengthen the history.
  EXPECT_EQ(p.Report.Store->EntryCount(), 1);
}

TEST(TableObject, ColourSetterKeepsParentColourOnlyForThePageColour) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 20, 20, 1, 2);
  g->GetCell(0, 1)->ParentColor = false;
  g->GetCell(0, 1)->Color = clRed;
  const int entries = p.Report.Store->EntryCount();
  g->SetColor(clBlue);
  EXPECT_FALSE(g->GetParentColor());
  EXPECT_EQ(g->GetCell(0, 0)->Color, clBlue);
  EXPECT_FALSE(g->GetCell(0, 0)->ParentColor);
  EXPECT_EQ(g->GetCell(0, 1)->Color, clRed);
  // One colour change is one undo step, however many cells it reaches.
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 1);
  g->SetParentColor(true);
  EXPECT_TRUE(g->GetParentColor());
  EXPECT_EQ(g->GetColor(), p.Report.PageInfo->GetColor());

  g->SetName(QStringLiteral("TPqPage"));
  EXPECT_EQ(g->GetName(), QStringLiteral("DrawGrid1"));
}

TEST(TableObject, FindWalksCellsInRowOrder) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 30, 20, 2, 2);
  const char* texts[] = {"apple", "Apricot", "pear", "apple"};
  for (int i = 0; i < 4; ++i)
    g->GetCell(i / 2, i % 2)->Text = QString::fromLatin1(texts[i]);
  TDrawGridCell* c00 = g->GetCell(0, 0);
  TDrawGridCell* c01 = g->GetCell(0, 1);
  TDrawGridCell* c11 = g->GetCell(1, 1);
  // Arguments after the text: match case, whole cell text, direction. A null start lets the first
  // cell itself be found, while a given start cell is left out.
  EXPECT_EQ(g->FindCellValue(nullptr, QStringLiteral("AP"), false, false, pfwForward), c00);
  EXPECT_EQ(g->FindCellValue(c00, QStringLiteral("AP"), false, false, pfwForward), c01);
  EXPECT_EQ(g->FindCellValue(c00, QStringLiteral("Ap"), true, false, pfwForward), c01);
  EXPECT_EQ(g->FindCellValue(c01, QStringLiteral("ap"), true, false, pfwForward), c11);
  // Nothing follows the last cell: the search does not wrap round to c00.
  EXPECT_EQ(g->FindCellValue(c11, QStringLiteral("ap"), false, false, pfwForward), nullptr);
  EXPECT_EQ(g->FindCellValue(g->GetCell(1, 0), QStringLiteral("apple"), false, true, pfwBackward), c00);
  EXPECT_EQ(g->FindCellValue(nullptr, QStringLiteral("appl"), false, true, pfwBackward), nullptr);
  EXPECT_TRUE(c00->MatchText(QString(), true, false));
  EXPECT_FALSE(c00->MatchText(QStringLiteral("apples"), true, false));
}

TEST(TableObject, OutlineHitTestsAndSelection) {
  TTablePage p;
  TDrawGrid* g = p.Grid(100, 100, 200, 100, 2, 2);
  EXPECT_TRUE(g->PointInControl({150, 150}));
  EXPECT_FALSE(g->PointInControl({99, 150}));
  EXPECT_EQ(g->SurroundRect(), TRect(100, 100, 300, 200));
  g->SetAngle(90);
  // Turned a quarter about its centre, the table stands upright.
  const TRect s = g->SurroundRect();
  // 200 x 100 about the centre (200, 150) becomes 150 to 250 across and 50 to 250 down.
  EXPECT_EQ(s.Width(), 100);
  EXPECT_EQ(s.Height(), 200);
  // The angle is still 90, yet this test goes by the unturned bounds: 300 lies outside the turned
  // outline and is accepted.
  EXPECT_TRUE(g->PtInSubassembly({300, 200})); // right and bottom one pixel larger
  EXPECT_FALSE(g->PtInSubassembly({301, 150}));
  EXPECT_TRUE(g->RectInSubassembly(TRect(300, 200, 310, 210))); // touching counts
  EXPECT_FALSE(g->RectInSubassembly(TRect(301, 0, 310, 10)));

  g->SetSelected(true);
  EXPECT_TRUE(g->GetSelected());
  EXPECT_GE(p.Page->IndexOfSelecteds(g), 0);
  g->SetSelected(false);
  EXPECT_FALSE(g->GetSelected());
}

TEST(TableObject, InvalidateRepaintsTheWholeTableWhatCoversItAndItsMarks) {
  TTablePage p;
  TDrawGrid* g = p.Grid(100, 100, 200, 100, 1, 1);
  const TRect marks[] = {g->GetPositionMarkRect(), g->GetSizeMarkRect()};
  p.Report.InvalidatedRects.clear();
  g->Invalidate();
  EXPECT_EQ(p.Report.InvalidatedRects, (std::vector<TRect>{TRect(100, 100, 300, 200), marks[0], marks[1]}));
  // An object drawn above the table: the whole table still repaints (a colour change under a
  // frame reached only the overlap before), and the overlap one pixel wider redraws the frame's
  // edge.
  p.Grid(250, 150, 100, 100, 1, 1);
  p.Report.InvalidatedRects.clear();
  g->SetColor(clRed);
  // The overlap is (250, 150) to (300, 200); one pixel more on each side gives (249, 149, 301,
  // 201).
  EXPECT_EQ(p.Report.InvalidatedRects,
            (std::vector<TRect>{TRect(100, 100, 300, 200), TRect(249, 149, 301, 201), marks[0], marks[1]}));
}

// An object selected after the table repaints where it reaches into the table, even when it lies
// under the table in drawing order.
TEST(TableObject, InvalidateTakesInTheSelectionMarksOfObjectsSelectedAfterIt) {
  TTablePage q;
  TDrawGrid* under = q.Grid(50, 50, 100, 100, 1, 1);
  TDrawGrid* t = q.Grid(100, 100, 200, 100, 1, 1);
  t->SetSelected(true);
  // Selected second, which is what counts here: it was made first and so lies under t.
  under->SetSelected(true);
  q.Report.InvalidatedRects.clear();
  t->Invalidate();
  // The objects share (100, 100) to (150, 150). The right and bottom reach 152 and not 151, one
  // pixel more than for the object drawn above in the test before.
  EXPECT_EQ(q.Report.InvalidatedRects, (std::vector<TRect>{TRect(100, 100, 300, 200), TRect(99, 99, 152, 152),
                                                           t->GetPositionMarkRect(), t->GetSizeMarkRect()}));
}

// A table under the mouse and the keys: hits, border and corner drags at several zooms with their
// limits and undo steps, the rubber band, check-box cells and the arrow keys.
#include "TableFixtures.h"
#include "document/MainFormLink.h"

#include <gtest/gtest.h>

namespace {
// A press, a move and a release with the left button, as the surface hands them on.
void Drag(TDrawGrid& G, const TPoint& From, const TPoint& To, TShiftState Extra = 0) {
  G.MouseMove(0, From);
  G.MouseDown(mbLeft, ssLeft | Extra, From);
  G.MouseMove(ssLeft | Extra, To);
  G.MouseUp(mbLeft, ssLeft | Extra, To);
}

struct TInteractionPage : TTablePage {
  TInteractionPage() { Report.SetClientRect(TRect(0, 0, 2000, 2000)); }
};
} // namespace

TEST(TableInteraction, HitTestFindsCellsEdgesAndMarks) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(100, 100, 150, 150, 3, 3);
  struct TCase {
    TPoint At;
    int Hit;
    int Row, Col; // of the cell hit, -1 for none
  } cases[] = {
      {{99, 120}, 1, -1, -1}, {{250, 120}, 38, 0, 2},  {{150, 120}, 38, 0, 0},
      {{149, 120}, 38, 0, 0}, {{148, 120}, 6, 0, 0},   {{120, 150}, 70, 0, 0},
      {{250, 250}, 38, 2, 2}, {{251, 120}, 1, -1, -1}, {{90, 90}, 1, -1, -1},
  };
  for (const TCase& c : cases) {
    g->HitTest(c.At.X, c.At.Y);
    EXPECT_EQ(g->GetHitTest(), c.Hit) << c.At.X << "," << c.At.Y;
    EXPECT_EQ(g->CellAt(), c.Row < 0 ? nullptr : g->GetCell(c.Row, c.Col)) << c.At.X << "," << c.At.Y;
  }
  // Hovering over the table shows its marks, which then take hits of their own.
  g->MouseMove(0, TPoint(120, 120));
  ASSERT_TRUE(g->IsDragPaneShown());
  g->HitTest(90, 90);
  EXPECT_EQ(g->GetHitTest(), 10);
  g->HitTest(255, 255);
  EXPECT_EQ(g->GetHitTest(), 18);
  EXPECT_TRUE(g->CanDragFramePosition(TPoint(87, 87)));
  EXPECT_FALSE(g->CanDragFramePosition(TPoint(100, 100)));
  g->ClearDrawDragPane();
  g->HitTest(90, 90);
  EXPECT_EQ(g->GetHitTest(), 1);
}

TEST(TableInteraction, StretchingKeepsEachColumnsShare) {
  struct TCase {
    std::vector<int> X, Y;
    int Right, Bottom;
    std::vector<int> WantX;
  } cases[] = {
      {{0, 100, 200, 300}, {0, 20}, 450, 20, {0, 150, 300, 450}},
      {{0, 51, 102}, {0, 20}, 153, 20, {0, 77, 153}},
      {{0, 50, 100}, {0, 10, 30}, 100, 60, {0, 50, 100}},
  };
  for (const TCase& c : cases) {
    TInteractionPage p;
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, c.X, c.Y);
    g->ResizeToRightBottom(c.Right, c.Bottom);
    for (size_t i = 1; i < c.WantX.size(); ++i) {
      EXPECT_EQ(g->GetCell(0, int(i) - 1)->Right, c.WantX[i]);
      EXPECT_EQ(g->GetCell(0, int(i) - 1)->Left, c.WantX[i - 1]);
    }
    EXPECT_EQ(g->GetBottom(), c.Bottom);
  }
  // Rows stretch alike: 10 and 20 high to a bottom of 60 gives 20 and 40.
  TInteractionPage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {0, 50}, {0, 10, 30});
  g->ResizeToRightBottom(50, 60);
  EXPECT_EQ(g->GetCell(0, 0)->Bottom, 20);
  EXPECT_EQ(g->GetCell(1, 0)->Top, 20);

  // A table of no width has no share to keep: it stays as it is.
  TDrawGrid* flat = TDrawGrid::CreateDrawGrid(p.Page, {40, 40}, {0, 10});
  flat->ResizeToRightBottom(80, 10);
  EXPECT_EQ(flat->GetCell(0, 0)->Left, 40);
  EXPECT_EQ(flat->GetCell(0, 0)->Right, 40);
}

TEST(TableInteraction, BorderDragMovesTheColumnAndStopsAtTheLimitAtEveryZoom) {
  for (int zoom : {50, 100, 150}) {
    SCOPED_TRACE(zoom);
    TInteractionPage p;
    TDrawGrid* g = p.Grid(0, 0, 180, 180, 3, 3);
    p.Report.SetViewScale(zoom);
    const QByteArray before = RecordOf(*g);
    const int entries = p.Report.Store->EntryCount();
    const int border = 60 * zoom / 100, y = 90 * zoom / 100;
    // The first press selects the table; the drag then works as on a selected one.
    Drag(*g, TPoint(border, y), TPoint(border + 15, y));
    const int want = (border + 15) * 100 / zoom;
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(g->GetCell(r, 0)->Right, want);
      EXPECT_EQ(g->GetCell(r, 1)->Left, want);
      EXPECT_EQ(g->GetCell(r, 1)->Right, 120);
    }
    EXPECT_EQ(p.Report.Store->EntryCount(), entries + 1);
    EXPECT_EQ(p.Report.Store->GetEntry(entries)->UndoData->Number, int(TChange::Split));

    p.Report.Store->Undo();
    EXPECT_EQ(RecordOf(*g), before);
    p.Report.Store->Redo();

    // Far to the right it stops MinSpace + 1 pixels before the next border.
    const int moved = g->GetCell(0, 0)->ScaledRight();
    Drag(*g, TPoint(moved, y), TPoint(1500, y));
    const int limit = g->GetCell(0, 1)->Right * zoom / 100 - 6;
    EXPECT_EQ(g->GetCell(0, 0)->Right, limit * 100 / zoom);
    EXPECT_EQ(g->GetCell(2, 1)->Left, limit * 100 / zoom);
  }
}

TEST(TableInteraction, BorderDragMovesOnlyTheSegmentUnderTheMouse) {
  // Two rows of two cells with a merged band between them: the middle border x = 50 runs in two
  // pieces, and dragging the upper piece leaves the lower one.
  TInteractionPage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {0, 50, 100}, {0, 20});
  TDrawGridRow* band = g->DoAddRow();
  TDrawGridCell* merged = band->DoAddCell();
  merged->Left = 0, merged->Right = 100, merged->Top = 20, merged->Bottom = 30;
  TDrawGridRow* low = g->DoAddRow();
  for (int i = 0; i < 2; ++i) {
    TDrawGridCell* c = low->DoAddCell();
    c->Left = 50 * i, c->Right = 50 * i + 50, c->Top = 30, c->Bottom = 50;
  }
  g->SetSelected(true);
  Drag(*g, TPoint(50, 10), TPoint(70, 10));
  EXPECT_EQ(g->GetCell(0, 0)->Right, 70);
  EXPECT_EQ(g->GetCell(0, 1)->Left, 70);
  EXPECT_EQ(g->GetCell(2, 0)->Right, 50);
  EXPECT_EQ(g->GetCell(2, 1)->Left, 50);

  // Without a cell to follow, the whole border line moves.
  g->MoveHorzCurPosToNewPos(45, 50, 60, nullptr);
  EXPECT_EQ(g->GetCell(2, 0)->Right, 60);
  EXPECT_EQ(g->GetCell(0, 0)->Right, 70);
}

TEST(TableInteraction, MoveAndSizeDragsRecordTheirGroupAndUndo) {
  for (int zoom : {50, 100, 150}) {
    SCOPED_TRACE(zoom);
    TInteractionPage p;
    TDrawGrid* g = p.Grid(100, 100, 90, 60, 2, 3);
    p.Report.SetViewScale(zoom);
    g->SetSelected(true);
    // Undoing a move gives the table back field for field, its reference position included.
    g->IndexLeft = g->IndexTop = 100;
    const QByteArray before = RecordOf(*g);
    const TRect r = g->RealDisplayRect();

    g->MouseMove(0, TPoint(r.Left + 2, r.Top + 2));
    Drag(*g, TPoint(r.Left - 5, r.Top - 5), TPoint(r.Left + 25, r.Top + 15));
    EXPECT_EQ(g->GetLeft(), 100 + 30 * 100 / zoom);
    EXPECT_EQ(g->GetTop(), 100 + 20 * 100 / zoom);
    TPqStoreMgr* step = p.Report.Store->GetEntry(p.Report.Store->EntryCount() - 1);
    EXPECT_EQ(step->UndoData->Number, 201);
    EXPECT_EQ(step->RedoData->Number, 201);
    p.Report.Store->Undo();
    EXPECT_EQ(RecordOf(*g), before);

    const TRect s = g->RealDisplayRect();
    Drag(*g, TPoint(s.Right + 3, s.Bottom + 3), TPoint(s.Right + 3 + 90, s.Bottom + 3 + 30));
    EXPECT_EQ(g->GetRight(), (s.Right + 90) * 100 / zoom);
    EXPECT_EQ(g->GetBottom(), (s.Bottom + 30) * 100 / zoom);
    step = p.Report.Store->GetEntry(p.Report.Store->EntryCount() - 1);
    EXPECT_EQ(step->UndoData->Number, 202);
    p.Report.Store->Undo();
    EXPECT_EQ(RecordOf(*g), before);

    // After the drags, a change of the table is stored whole again.
    g->SetShowVisibleCell(false);
    EXPECT_EQ(p.Report.Store->GetEntry(p.Report.Store->EntryCount() - 1)->UndoData->Number, 0);
  }
}

TEST(TableInteraction, SizeDragStopsAtTheSmallestCornerAndEscCancels) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(100, 100, 90, 60, 2, 3);
  g->SetSelected(true);
  g->MouseMove(0, TPoint(150, 150));
  Drag(*g, TPoint(193, 163), TPoint(0, 0));
  // Three cells a row and two rows with MinSpace 5: 3 x 7 by 2 x 7.
  EXPECT_EQ(g->GetRight() - g->GetLeft(), 21);
  EXPECT_EQ(g->GetBottom() - g->GetTop(), 14);

  const QByteArray before = RecordOf(*g);
  const int entries = p.Report.Store->EntryCount();
  g->MouseMove(0, TPoint(110, 110));
  g->MouseDown(mbLeft, ssLeft, TPoint(95, 95));
  g->MouseMove(ssLeft, TPoint(140, 150));
  Word esc = VK_ESCAPE;
  g->KeyDown(esc, 0);
  g->MouseUp(mbLeft, ssLeft, TPoint(140, 150));
  EXPECT_EQ(RecordOf(*g), before);
  EXPECT_EQ(p.Report.Store->EntryCount(), entries);
  EXPECT_EQ(g->DragObject(), prddNowhere);
}

TEST(TableInteraction, ClicksRubberBandAndCtrlClicksSelectCells) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(0, 0, 90, 90, 3, 3);
  Drag(*g, TPoint(10, 10), TPoint(40, 40));
  EXPECT_EQ(g->SelectedCells.Count(), 4);
  EXPECT_TRUE(g->GetCell(1, 1)->GetSelected());
  EXPECT_FALSE(g->GetCell(2, 2)->GetSelected());

  g->MouseDown(mbLeft, ssLeft | ssCtrl, TPoint(40, 40));
  g->MouseUp(mbLeft, ssLeft | ssCtrl, TPoint(40, 40));
  EXPECT_FALSE(g->GetCell(1, 1)->GetSelected());
  g->MouseDown(mbLeft, ssLeft | ssCtrl, TPoint(70, 70));
  g->MouseUp(mbLeft, ssLeft | ssCtrl, TPoint(70, 70));
  EXPECT_TRUE(g->GetCell(2, 2)->GetSelected());
  EXPECT_EQ(g->SelectedCells.Count(), 4);

  // A plain click keeps only the clicked cell.
  Drag(*g, TPoint(70, 10), TPoint(70, 10));
  EXPECT_EQ(g->SelectedCells.Count(), 1);
  EXPECT_TRUE(g->GetCell(0, 2)->GetSelected());
}

TEST(TableInteraction, CheckBoxCellsToggleByClickAndSpaceAndReportTheClick) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(0, 0, 60, 30, 1, 2);
  TDrawGridCell* box = g->GetCell(0, 1);
  box->CellType = pgctCheckBox;
  int clicks = 0;
  p.Report.OnButtonClick = [&](TObject*, TObject* Obj, TPqSelectedObjectType) { clicks += Obj == box; };
  const int entries = p.Report.Store->EntryCount();
  Drag(*g, TPoint(45, 15), TPoint(45, 15));
  EXPECT_EQ(box->Text, QStringLiteral("1"));
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 1);
  QChar space(u' ');
  g->KeyPress(space);
  EXPECT_EQ(box->Text, QStringLiteral("0"));
  g->KeyPress(space);
  EXPECT_EQ(box->Text, QStringLiteral("1"));
  EXPECT_EQ(clicks, 3);
  p.Report.Store->Undo();
  EXPECT_TRUE(box->Text.isEmpty());
}

TEST(TableInteraction, ArrowKeysWalkCellsAndMoveTheTableAtTheEdge) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(100, 50, 60, 40, 2, 2);
  g->SetSelected(true);
  g->GetCell(0, 0)->SetSelected(true);
  Word key = VK_RIGHT;
  g->KeyDown(key, 0);
  EXPECT_TRUE(g->GetCell(0, 1)->GetSelected());
  key = VK_DOWN;
  g->KeyDown(key, 0);
  EXPECT_TRUE(g->GetCell(1, 1)->GetSelected());
  EXPECT_EQ(g->SelectedCells.Count(), 1);

  g->ClearSelection(nullptr);
  g->GetCell(0, 0)->SetSelected(true);
  g->IndexLeft = 100;
  g->IndexTop = 50;
  key = VK_LEFT;
  g->KeyDown(key, 0);
  EXPECT_EQ(TPoint(g->GetLeft(), g->GetTop()), TPoint(99, 50));
  key = VK_LEFT;
  g->KeyDown(key, ssShift);
  EXPECT_EQ(TPoint(g->GetLeft(), g->GetTop()), TPoint(94, 50));
}

TEST(TableInteraction, BorderWalksEndOverCellsThatVanishAtTheZoom) {
  // Ten rows 3 units high: at 25 % every row is 0 pixels high, so every cell's top and bottom
  // meet every other's and a walk without memory would go round for ever.
  TInteractionPage p;
  std::vector<int> ys;
  for (int y = 0; y <= 30; y += 3)
    ys.push_back(y);
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {0, 40, 80}, ys);
  p.Report.SetViewScale(25);
  g->MoveHorzCurPosToNewPos(2, 10, 12, g->GetCell(4, 0));
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(g->GetCell(r, 0)->Right, 48);
  g->MoveVertCurPosToNewPos(5, 0, 1, g->GetCell(0, 0));
  g->ResizeToRightBottom(40, 20);
  EXPECT_EQ(g->GetCell(0, 0)->Left, 0);
}

TEST(TableInteraction, NeighbourQueriesWrapRowsAndNeedExactEdges) {
  TInteractionPage p;
  TDrawGrid* g = p.Grid(0, 0, 100, 40, 2, 2);
  TDrawGridCell *tl = g->GetCell(0, 0), *tr = g->GetCell(0, 1), *bl = g->GetCell(1, 0),
                *br = g->GetCell(1, 1);
  EXPECT_EQ(g->GetRightCell(tl), tr);
  EXPECT_EQ(g->GetRightCell(tr), bl);
  EXPECT_EQ(g->GetLeftCell(bl), tr);
  EXPECT_EQ(g->GetRightCell(br), nullptr);
  EXPECT_EQ(g->GetLeftCell(tl), nullptr);
  EXPECT_EQ(g->GetUpCell(tr), nullptr);
  EXPECT_EQ(g->GetDownCell(tr), br);
  EXPECT_EQ(g->GetUpCell(bl), tl);
  EXPECT_EQ(g->GetDownCell(nullptr), nullptr);
  // One unit apart is not a neighbour.
  bl->Top += 1;
  EXPECT_EQ(g->GetDownCell(tl), nullptr);
}

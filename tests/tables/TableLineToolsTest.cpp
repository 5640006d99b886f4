// The line tools driven by the table's mouse handling: lines that split cells and snap to edges,
// diagonals, the eraser's merges, lines shown and hidden; frame parts of the selection and the
// paint order that puts it on top.
#include "TableFixtures.h"

#include <gtest/gtest.h>

namespace {
// Plays one complete left-button stroke with the given tool. The extra move to the halfway point
// makes the table handle an intermediate position first, as with a real mouse, so a result must
// depend on the end point and not on the first move. For (20, 40) to (250, 45) that point is (135,
// 42). The tool stays set on the table afterwards, which matters to tests that compare whole
// records.
void Stroke(TDrawGrid& G, TPqReportDrawGridTool Tool, const TPoint& From, const TPoint& To) {
  G.DrawGridTool = Tool;
  G.MouseDown(mbLeft, ssLeft, From);
  G.MouseMove(ssLeft, TPoint((From.X + To.X) / 2, (From.Y + To.Y) / 2));
  G.MouseMove(ssLeft, To);
  G.MouseUp(mbLeft, ssLeft, To);
}

// Gives the report a client area of 2000 by 2000, so the strokes used here lie well inside it.
// Undo recording is on through the base class's default argument, and the entry counts below rely
// on that.
struct TLinePage : TTablePage {
  TLinePage() { Report.SetClientRect(TRect(0, 0, 2000, 2000)); }
};
} // namespace

TEST(TableLineTools, AStrokeSplitsEveryCellItCrossesAndSnapsToNearEdges) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 300, 100, 1, 3);
  // The stroke drifts from y 40 to 45, but the cut is level at the starting y. It begins and ends
  // inside the outer cells, yet these are split over their full width: the last one becomes 200 to
  // 300 across, not 200 to 250.
  Stroke(*g, prdtDrawLine, TPoint(20, 40), TPoint(250, 45));
  ASSERT_EQ(g->CellCount(), 6);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(g->GetCell(0, c)->Bottom, 40);
  EXPECT_EQ(g->GetRow(1)->GetCount(), 3);
  EXPECT_EQ(g->GetCell(1, 2)->DisplayRect(), TRect(200, 40, 300, 100));

  // Three pixels under a top edge the line lies on the edge: a hidden top side is shown, nothing
  // is split.
  g->GetCell(1, 0)->FrameIsT = false;
  Stroke(*g, prdtDrawLine, TPoint(10, 43), TPoint(80, 43));
  EXPECT_EQ(g->CellCount(), 6);
  EXPECT_TRUE(g->GetCell(1, 0)->FrameIsT);

  // Nine pixels or less is no stroke at all.
  const QByteArray before = RecordOf(*g);
  // The draw tool is already set from the strokes above, so setting it again cannot alter the
  // record, and a difference could come only from the stroke itself.
  Stroke(*g, prdtDrawLine, TPoint(110, 70), TPoint(119, 70));
  EXPECT_EQ(RecordOf(*g), before);
}

TEST(TableLineTools, ACellShapedStrokePutsInTheDiagonalOfItsCorner) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 200, 100, 1, 2);
  // The cells are 100 by 100, and the stroke runs between points 5 pixels inside opposite corners.
  // Going down from the top left sets DiagonalLeft; the mirrored stroke in the second cell, down
  // from its top right, sets DiagonalRight.
  Stroke(*g, prdtDrawLine, TPoint(5, 5), TPoint(95, 95));
  EXPECT_TRUE(g->GetCell(0, 0)->DiagonalLeft);
  Stroke(*g, prdtDrawLine, TPoint(195, 5), TPoint(105, 95));
  EXPECT_TRUE(g->GetCell(0, 1)->DiagonalRight);
  EXPECT_FALSE(g->GetCell(0, 1)->DiagonalLeft);
}

TEST(TableLineTools, TheEraserMergesPairsAndBlocks) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 200, 50, 1, 2);
  g->GetCell(0, 1)->InnerText = QStringLiteral("gone");
  // Marks the right-hand cell so the merge shows what survives: the left cell grows to 200 and
  // takes over the hidden right side, since that is now its own outer edge, but not the text.
  g->GetCell(0, 1)->FrameIsR = false;
  Stroke(*g, prdtErasure, TPoint(95, 20), TPoint(105, 30));
  ASSERT_EQ(g->CellCount(), 1);
  EXPECT_EQ(g->GetCell(0, 0)->Right, 200);
  EXPECT_FALSE(g->GetCell(0, 0)->FrameIsR);
  EXPECT_TRUE(g->GetCell(0, 0)->InnerText.isEmpty());

  TDrawGrid* block = p.Grid(300, 0, 200, 200, 2, 2);
  // The four cells meet at (400, 100), and the rectangle from (390, 90) to (410, 110) reaches into
  // all of them, so a single stroke merges the whole block.
  Stroke(*block, prdtErasure, TPoint(390, 90), TPoint(410, 110));
  ASSERT_EQ(block->CellCount(), 1);
  EXPECT_EQ(block->Count(), 1);
  EXPECT_EQ(block->GetCell(0, 0)->DisplayRect(), TRect(300, 0, 500, 200));
}

TEST(TableLineTools, HidingAndShowingTouchOnlyTheSidesUnderTheRectangle) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 200, 100, 1, 2);
  // The border at x 100 is held twice, as the right side of one cell and the left side of the
  // other, and both flags must change together. The rectangle covers y 45 to 55, far from the top
  // at 0 and the bottom at 100, so those sides have to stay.
  Stroke(*g, prdtHideLine, TPoint(95, 45), TPoint(105, 55));
  EXPECT_FALSE(g->GetCell(0, 0)->FrameIsR);
  EXPECT_FALSE(g->GetCell(0, 1)->FrameIsL);
  for (TDrawGridCell* c : {g->GetCell(0, 0), g->GetCell(0, 1)})
    EXPECT_TRUE(c->FrameIsT && c->FrameIsB);
  EXPECT_TRUE(g->GetCell(0, 0)->FrameIsL);
  EXPECT_TRUE(g->GetCell(0, 1)->FrameIsR);
  Stroke(*g, prdtShowLine, TPoint(95, 45), TPoint(105, 55));
  EXPECT_TRUE(g->GetCell(0, 0)->FrameIsR);
  EXPECT_TRUE(g->GetCell(0, 1)->FrameIsL);
}

TEST(TableLineTools, ALineDrawnAndErasedAgainGivesTheSameRecordAndEachStepUndoes) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 300, 300, 3, 3);
  // A table that has seen the tools before: its cells are numbered for painting.
  for (int i = 0; i < 9; ++i)
    g->GetCell(i / 3, i % 3)->CellIndex = i;
  g->DrawGridTool = prdtDrawLine;
  const QByteArray before = RecordOf(*g);
  const int entries = p.Report.Store->EntryCount();
  // Only the middle row, y 100 to 200, is crossed. Its three cells are cut at 150, which makes 9 +
  // 3 = 12 cells and one undo entry.
  Stroke(*g, prdtDrawLine, TPoint(20, 150), TPoint(280, 152));
  EXPECT_EQ(g->CellCount(), 12);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(g->GetCell(1, c)->Bottom, 150);
  EXPECT_EQ(g->GetCell(0, 0)->Bottom, 100);
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 1);
  // Each rectangle covers the new line at y 150 within one column and stays clear of the borders
  // at 100 and 200. Every stroke therefore merges one pair, taking the count from 12 to 11, 10 and
  // 9.
  for (int x : {50, 150, 250})
    Stroke(*g, prdtErasure, TPoint(x - 10, 140), TPoint(x + 10, 160));
  EXPECT_EQ(g->CellCount(), 9);
  // The tool is part of the record: back to the one the line was drawn with.
  g->DrawGridTool = prdtDrawLine;
  EXPECT_EQ(RecordOf(*g), before);
  EXPECT_EQ(p.Report.Store->EntryCount(), entries + 4);
  // One entry came from the line and three from the merges. Three undo steps bring back the 12
  // split cells, and the fourth removes the line itself.
  for (int i = 0; i < 3; ++i)
    p.Report.Store->Undo();
  EXPECT_EQ(g->CellCount(), 12);
  p.Report.Store->Undo();
  EXPECT_EQ(RecordOf(*g), before);
}

TEST(TableLineTools, FramePartsOfTheSelectionAndItsPaintOrder) {
  TLinePage p;
  TDrawGrid* g = p.Grid(0, 0, 200, 100, 2, 2);
  // Clears the four sides of each cell and selects it again, so that sides switched on by one case
  // cannot satisfy the next. Diagonals are left alone.
  auto allOff = [&] {
    for (int i = 0; i < 4; ++i) {
      TDrawGridCell* c = g->GetCell(i / 2, i % 2);
      c->FrameIsL = c->FrameIsT = c->FrameIsR = c->FrameIsB = false;
      c->SetSelected(true);
    }
  };
  allOff();
  // These four parts mean the outline of the selection as a whole, not of each cell: the top left
  // cell gets its left and top sides, while its sides towards the other selected cells stay off.
  g->SetSelectedCellFrames(FrameBit(pgfLeft) | FrameBit(pgfTop) | FrameBit(pgfRight) | FrameBit(pgfBottom),
                           true);
  EXPECT_TRUE(g->GetCell(0, 0)->FrameIsL && g->GetCell(0, 0)->FrameIsT);
  EXPECT_FALSE(g->GetCell(0, 0)->FrameIsR || g->GetCell(0, 0)->FrameIsB);
  EXPECT_TRUE(g->GetCell(1, 1)->FrameIsR && g->GetCell(1, 1)->FrameIsB);
  EXPECT_FALSE(g->GetCell(1, 1)->FrameIsL || g->GetCell(1, 1)->FrameIsT);

  allOff();
  // The inner lines are the opposite case: for the top left cell they are its right and bottom
  // sides.
  g->SetSelectedCellFrames(FrameBit(pgfHorz) | FrameBit(pgfVert), true);
  EXPECT_TRUE(g->GetCell(0, 0)->FrameIsR && g->GetCell(0, 0)->FrameIsB);
  EXPECT_FALSE(g->GetCell(0, 0)->FrameIsL || g->GetCell(0, 0)->FrameIsT);

  g->GetCell(1, 0)->DiagonalLeft = true;
  // With no part named, everything is cleared, diagonals included, even though the second argument
  // is true.
  g->SetSelectedCellFrames(0, true);
  for (int i = 0; i < 4; ++i) {
    const TDrawGridCell* c = g->GetCell(i / 2, i % 2);
    EXPECT_FALSE(c->FrameIsL || c->FrameIsT || c->FrameIsR || c->FrameIsB || c->DiagonalLeft);
  }

  // Six cells numbered 0 to 5, the second and third selected: they are painted last.
  TDrawGrid* six = p.Grid(300, 0, 300, 100, 2, 3);
  for (int i = 0; i < 6; ++i)
    six->GetCell(i / 3, i % 3)->CellIndex = i;
  six->GetCell(0, 1)->SetSelected(true);
  six->GetCell(0, 2)->SetSelected(true);
  six->SetSelectedCellFrames(FrameBit(pgfTop), true);
  // The selected cells 1 and 2 move to the highest numbers, 4 and 5. The others close up in their
  // old order, so 0, 3, 4, 5 become 0, 1, 2, 3.
  const int want[] = {0, 4, 5, 1, 2, 3};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(six->GetCell(i / 3, i % 3)->CellIndex, want[i]) << i;

  const int entries = p.Report.Store->EntryCount();
  six->ClearSelection(nullptr);
  // With nothing selected the call must not record an undo step, or the user would have an undo
  // that changes nothing.
  six->SetSelectedCellFrames(FrameBit(pgfTop), true);
  EXPECT_EQ(p.Report.Store->EntryCount(), entries);
}

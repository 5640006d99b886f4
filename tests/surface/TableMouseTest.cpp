// Tables under real mouse events on a shown surface: a table drawn with the table pen by dragging
// (saved, reopened and undone), and a column border dragged at three zooms, undone to the bytes of
// the document before the drag.
#include "InteractionFixtures.h"
#include "document/ObjectKinds.h"
#include "tables/DrawGrid.h"

namespace {
struct TTableMouseTest : TInteractionTest {
  TTableMouseTest() {
    // Tables first, so that the kind list finds their class.
    RegisterTableClasses();
    RegisterDocumentKinds();
  }
  std::vector<TDrawGrid*> Tables(TPqPage* P) const {
    std::vector<TDrawGrid*> out;
    for (int i = 0; i < P->Count(); ++i)
      if (auto* g = dynamic_cast<TDrawGrid*>(P->GetObj(i))) out.push_back(g);
    return out;
  }
};
} // namespace

TEST_F(TTableMouseTest, TheTablePenDrawsATableThatIsSavedReopenedAndUndone) {
  const QByteArray empty = Saved();
  Report->SetCursorNumber(crLGrid);
  Report->ReportPenState = prpsDrawGrid;
  Drag(At(TPoint(40, 300)), At(TPoint(240, 380)));
  ASSERT_EQ(Tables(Page).size(), 1u);
  TDrawGrid* g = Tables(Page)[0];
  EXPECT_EQ(g->GetBoundsRect(), TRect(40, 300, 240, 380));
  EXPECT_EQ(g->DrawGridTool, prdtDrawLine);

  const QByteArray saved = Saved();
  TTestSurface reopened;
  reopened.Document().SetFormLink(&Main);
  Main.Job.SetDocuments(&reopened.Document(), Main.Job.Template());
  TMemoryStream in(saved);
  reopened.Document().LoadFromStream(in);
  Main.Job.SetDocuments(&Report->Document(), Main.Job.Template());
  ASSERT_EQ(Tables(reopened.Document().GetPages()->GetPage(0)).size(), 1u);
  EXPECT_EQ(Tables(reopened.Document().GetPages()->GetPage(0))[0]->GetBoundsRect(), TRect(40, 300, 240, 380));

  UndoAll();
  EXPECT_TRUE(Tables(Page).empty());
  EXPECT_EQ(Saved(), empty);
}

TEST_F(TTableMouseTest, AColumnBorderDraggedWithTheMouseMovesByTheDistanceAndUndoesAtEveryZoom) {
  for (int zoom : {50, 100, 150}) {
    SCOPED_TRACE(zoom);
    Report->SetViewScale(zoom);
    Report->Document().Store->StopStore = true;
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 180, 180, 3, 3, tpqCenter, tlCenter);
    Report->Document().Store->StopStore = false;
    const QByteArray before = Saved();
    const QPoint border = At(TPoint(160, 190));
    // Over the border the cursor becomes the split cursor; the press then drags the border.
    DragTo(border, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(Report->GetCursorNumber(), crHSplit);
    Drag(border, border + QPoint(20, 0));
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(g->GetCell(r, 0)->Right, (border.x() + 20) * 100 / zoom);
      EXPECT_EQ(g->GetCell(r, 1)->Left, (border.x() + 20) * 100 / zoom);
    }
    const int last = Report->Document().Store->EntryCount() - 1;
    EXPECT_EQ(Report->Document().Store->GetEntry(last)->UndoData->Number, int(TChange::Split));
    // Far to the left it stops MinSpace + 1 pixels after the column's left border.
    const QPoint moved = At(TPoint(g->GetCell(0, 0)->Right, 190));
    DragTo(moved, Qt::NoModifier, Qt::NoButton);
    Drag(moved, QPoint(2, moved.y()));
    EXPECT_EQ(g->GetCell(1, 0)->Right, (100 * zoom / 100 + 6) * 100 / zoom);

    Report->Document().Store->Undo();
    Report->Document().Store->Undo();
    EXPECT_EQ(Saved(), before);
    Report->Document().Store->StopStore = true;
    Page->DeletePage(Page->IndexOf(g));
    Report->Document().Store->StopStore = false;
  }
}

TEST_F(TTableMouseTest, LineToolsUnderTheMouseSplitAndMergeBackAfterABorderDrag) {
  Report->SetViewScale(150);
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 300, 300, 3, 3, tpqCenter, tlCenter);
  for (int i = 0; i < 9; ++i)
    g->GetCell(i / 3, i % 3)->CellIndex = i;
  Report->Document().Store->StopStore = false;

  // A border drag first: the steps after it hold the whole table again.
  const QPoint border = At(TPoint(200, 250));
  DragTo(border, Qt::NoModifier, Qt::NoButton);
  Drag(border, border + QPoint(15, 0));
  g->DrawGridTool = prdtDrawLine;
  const QByteArray before = Saved();
  const int entries = Report->Document().Store->EntryCount();

  // The table tools show their own cursor; a stroke across the middle row splits its three cells.
  Report->SetCursorNumber(crLGrid);
  Drag(At(TPoint(120, 250)), At(TPoint(380, 252)));
  ASSERT_EQ(g->CellCount(), 12);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(g->GetCell(1, c)->Bottom, 250);
  ASSERT_EQ(Report->Document().Store->EntryCount(), entries + 1);
  EXPECT_EQ(Report->Document().Store->GetEntry(entries)->UndoData->Number, 0);

  g->DrawGridTool = prdtErasure;
  Report->SetCursorNumber(crEraser);
  for (int x : {150, 260, 350})
    Drag(At(TPoint(x - 8, 242)), At(TPoint(x + 8, 258)));
  EXPECT_EQ(g->CellCount(), 9);
  g->DrawGridTool = prdtDrawLine;
  EXPECT_EQ(Saved(), before);

  for (int i = 0; i < 4; ++i)
    Report->Document().Store->Undo();
  EXPECT_EQ(Saved(), before);
}

// A stroke of each line tool leaves nothing of its preview on the window: what shows afterwards is
// what the document draws, also when the window repainted part of the table during the stroke.
TEST_F(TTableMouseTest, NoPreviewStaysOnTheTableAfterAStroke) {
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 200, 300, 150, 3, 3, tpqCenter, tlCenter);
  Report->Document().Store->StopStore = false;
  auto shown = [this] {
    QApplication::processEvents();
    return Report->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const std::pair<TPqReportDrawGridTool, int> tools[] = {
      {prdtErasure, crEraser}, {prdtShowLine, crRepen}, {prdtHideLine, crErpen}, {prdtDrawLine, crLGrid}};
  for (const auto& [tool, cursor] : tools) {
    SCOPED_TRACE(int(tool));
    g->DrawGridTool = tool;
    // The table tools show their own cursor.
    Report->SetCursorNumber(cursor);
    Press(At(TPoint(130, 215)));
    for (int step = 1; step <= 6; ++step) {
      DragTo(At(TPoint(130 + 37 * step, 215 + 19 * step)));
      // The window repaints part of the table while the stroke goes on.
      if (step == 3) {
        Report->InvalidateRect(TRect(At(TPoint(100, 200)).x(), At(TPoint(100, 200)).y(),
                                     At(TPoint(250, 300)).x(), At(TPoint(250, 300)).y()),
                               false);
        Report->repaint();
      }
    }
    // Whatever the stroke did, nothing of its preview stays.
    Release(At(TPoint(130 + 37 * 6, 215 + 19 * 6)), Qt::NoModifier);
    const QImage after = shown();
    Report->Invalidate();
    EXPECT_EQ(after, shown());
  }
}

// The release of a table gesture carries the table's own change to its linked copies.
TEST_F(TTableMouseTest, AReleasedBorderDragCarriesTheTablesChangeToItsCopies) {
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 180, 180, 3, 3, tpqCenter, tlCenter);
  Report->Document().Store->StopStore = false;
  g->SetSelected(true);
  Main.Job.Applied.clear();
  const QPoint border = At(TPoint(160, 190));
  DragTo(border, Qt::NoModifier, Qt::NoButton);
  Drag(border, border + QPoint(20, 0));
  EXPECT_EQ(Main.Job.Applied, (std::vector<std::pair<int, TChange>>{{0, TChange::Split}}));
}

// Tables on the surface: a table drawn by dragging with the table pen (saved, reopened, undone),
// the held area dragged with what lies in it, and presses routed to the tables of the page.
#include "SurfaceFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "tables/DrawGrid.h"

#include <gtest/gtest.h>

namespace {
// Gives each test a report page with a label stock and an empty template page, both served by one
// fake main window. Members are destroyed in reverse order, so the surfaces go before Main, which
// they are linked to, and Folder goes last.
struct TableAreas : ::testing::Test {
  TTempProgramFolder Folder;
  TFakeSurfaceMain Main;
  TTestSurface Report;
  TTestSurface Template;
  TPqPage* Page = nullptr;
  TableAreas() {
    // Tables first, so that the kind list finds their class.
    RegisterTableClasses();
    RegisterDocumentKinds();
    // Written before any page exists; the tests below count store entries and undo them.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    // Replaces the template only; the shown document is passed back unchanged.
    Main.Job.SetDocuments(Main.Job.Shown(), &Template.Document());
    Main.Serve(Report);
    Main.Serve(Template);
    Template.Document().GetPages()->Add(QString());
    auto stock = SheetStock();
    stock->GetInfoLines(Main.lstLabelInfo());
    // Large enough for every point the tests press, the farthest being 800, 800.
    Report.resize(1200, 1000);
    Page = Report.Document().GetPages()->Add(QStringLiteral("Page1"));
    Page->SetLabelSize(stock);
    Report.Document().SetPageIndexField(0);
  }
  // One complete drag. The third argument is the mouse phase, 0 for press, 2 for move and 1 for
  // release, and every gesture here sends them in that order.
  void Area(const TPoint& From, const TPoint& To) {
    Report.SelectRectMouse(mbLeft, ssLeft, 0, From, Page);
    Report.SelectRectMouse(mbLeft, ssLeft, 2, To, Page);
    Report.SelectRectMouse(mbLeft, ssLeft, 1, To, Page);
  }
  // Lists the tables in page order and skips other objects. The pointers belong to the page, so
  // the tests call this again after an undo or redo instead of keeping old ones.
  std::vector<TDrawGrid*> Tables(TPqPage* P) {
    std::vector<TDrawGrid*> out;
    for (int i = 0; i < P->Count(); ++i)
      if (auto* g = dynamic_cast<TDrawGrid*>(P->GetObj(i))) out.push_back(g);
    return out;
  }
};
} // namespace

TEST_F(TableAreas, TablePenMakesATableOfTheDraggedAreaThatSavesReopensAndUndoes) {
  Report.SetViewScale(200);
  Report.ReportPenState = prpsDrawGrid;
  // Narrower than 10 pixels: no table, nothing held.
  Area(TPoint(40, 40), TPoint(49, 140));
  EXPECT_TRUE(Tables(Page).empty());
  EXPECT_FALSE(Report.HoldsSelectRect());

  const int entries = Report.Document().Store->EntryCount();
  Area(TPoint(41, 41), TPoint(243, 143));
  ASSERT_EQ(Tables(Page).size(), 1u);
  TDrawGrid* g = Tables(Page)[0];
  // Half the dragged size at 200 %: near edges truncated, far edges rounded.
  EXPECT_EQ(g->GetBoundsRect(), TRect(20, 20, 122, 72));
  EXPECT_EQ(g->CellCount(), 1);
  EXPECT_EQ(g->DrawGridTool, prdtDrawLine);
  // The whole drag is a single undo step, not one for each mouse phase.
  EXPECT_EQ(Report.Document().Store->EntryCount(), entries + 1);

  TMemoryStream saved;
  Report.Document().SaveToStream(saved);
  TTestSurface reopened;
  reopened.Document().SetFormLink(&Main);
  // The reopened document is the shown one only while it loads.
  Main.Job.SetDocuments(&reopened.Document(), Main.Job.Template());
  // Saving left the position at the end of the stream; loading has to start from the beginning.
  saved.SetPosition(0);
  reopened.Document().LoadFromStream(saved);
  // Without this the job would keep the document of a local surface that is gone when the test
  // ends.
  Main.Job.SetDocuments(&Report.Document(), Main.Job.Template());
  ASSERT_GE(reopened.Document().GetPages()->Count(), 1);
  ASSERT_EQ(Tables(reopened.Document().GetPages()->GetPage(0)).size(), 1u);
  TDrawGrid* back = Tables(reopened.Document().GetPages()->GetPage(0))[0];
  EXPECT_EQ(back->GetBoundsRect(), TRect(20, 20, 122, 72));
  EXPECT_EQ(back->DrawGridTool, prdtDrawLine);

  ASSERT_TRUE(Report.Document().Store->Undo());
  EXPECT_TRUE(Tables(Page).empty());
  ASSERT_TRUE(Report.Document().Store->Redo());
  ASSERT_EQ(Tables(Page).size(), 1u);
  EXPECT_EQ(Tables(Page)[0]->GetBoundsRect(), TRect(20, 20, 122, 72));
}

TEST_F(TableAreas, AHeldAreaMovesWhatLiesInItAsOnePageStep) {
  TDrawGrid* inside = TDrawGrid::CreateDrawGrid(Page, 100, 100, 60, 40, 2, 2, tpqCenter, tlCenter);
  TDrawGrid* outside = TDrawGrid::CreateDrawGrid(Page, 500, 100, 60, 40, 2, 2, tpqCenter, tlCenter);
  // With no pen active a dragged area is held for moving instead of turning into a table.
  Report.ReportPenState = prpsNone;
  Area(TPoint(80, 80), TPoint(200, 200));
  ASSERT_TRUE(Report.HoldsSelectRect());
  EXPECT_EQ(Report.SelectRect(), TRect(80, 80, 200, 200));
  EXPECT_TRUE(Tables(Page).size() == 2);

  const int entries = Report.Document().Store->EntryCount();
  // The press lies inside the held area. The drag is 30 to the right and 10 down, and both the
  // table in the area and the area itself must shift by exactly that.
  Report.MoveRectMouse(mbLeft, ssLeft, 0, TPoint(100, 100), Page);
  Report.MoveRectMouse(mbLeft, ssLeft, 2, TPoint(130, 110), Page);
  Report.MoveRectMouse(mbLeft, ssLeft, 1, TPoint(130, 110), Page);
  EXPECT_EQ(inside->GetBoundsRect(), TRect(130, 110, 190, 150));
  // This table starts at 500, right of the area's edge at 200, so it stays where it was.
  EXPECT_EQ(outside->GetBoundsRect(), TRect(500, 100, 560, 140));
  EXPECT_EQ(Report.SelectRect(), TRect(110, 90, 230, 210));
  ASSERT_EQ(Report.Document().Store->EntryCount(), entries + 1);
  // Entries count from 0, so the old count is the index of the new step.
  TPqStoreMgr* step = Report.Document().Store->GetEntry(entries);
  EXPECT_EQ(step->UndoData->Script, QStringLiteral("Update.All"));
  EXPECT_EQ(step->RedoData->Script, QStringLiteral("Update.All"));

  // Dragging the area where nothing lies leaves no step.
  Area(TPoint(700, 700), TPoint(800, 800));
  Report.MoveRectMouse(mbLeft, ssLeft, 0, TPoint(710, 710), Page);
  Report.MoveRectMouse(mbLeft, ssLeft, 2, TPoint(750, 710), Page);
  Report.MoveRectMouse(mbLeft, ssLeft, 1, TPoint(750, 710), Page);
  EXPECT_EQ(Report.Document().Store->EntryCount(), entries + 1);

  // The empty drag added nothing, so one undo already takes back the table's move.
  ASSERT_TRUE(Report.Document().Store->Undo());
  ASSERT_EQ(Tables(Page).size(), 2u);
  EXPECT_EQ(Tables(Page)[0]->GetBoundsRect(), TRect(100, 100, 160, 140));
}

TEST_F(TableAreas, PressesGoToTheTableUnderTheMouseAndCtrlAddsToTheSelection) {
  TDrawGrid* a = TDrawGrid::CreateDrawGrid(Page, 100, 100, 60, 40, 2, 2, tpqCenter, tlCenter);
  TDrawGrid* b = TDrawGrid::CreateDrawGrid(Page, 300, 100, 60, 40, 2, 2, tpqCenter, tlCenter);
  EXPECT_EQ(Report.TableMouse(mbLeft, ssLeft, 0, TPoint(110, 110), Page), a);
  Report.TableMouse(mbLeft, ssLeft, 1, TPoint(110, 110), Page);
  EXPECT_TRUE(a->GetSelected());
  // The cells are 30 by 20, so 110, 110 lies in the first one; a press selects both the table and
  // the cell under it.
  EXPECT_TRUE(a->GetCell(0, 0)->GetSelected());

  // Ctrl adds the other table; the press goes to the first selected one.
  EXPECT_EQ(Report.TableMouse(mbLeft, ssLeft | ssCtrl, 0, TPoint(310, 110), Page), b);
  Report.TableMouse(mbLeft, ssLeft | ssCtrl, 1, TPoint(310, 110), Page);
  EXPECT_TRUE(a->GetSelected());
  EXPECT_TRUE(b->GetSelected());
  // A Ctrl press on a selected table takes it out again.
  Report.TableMouse(mbLeft, ssLeft | ssCtrl, 0, TPoint(310, 110), Page);
  // The press alone has done it, as no release is sent here.
  EXPECT_FALSE(b->GetSelected());

  // Without Ctrl every other selected table gives way.
  b->SetSelected(true);
  Report.TableMouse(mbLeft, ssLeft, 0, TPoint(310, 110), Page);
  Report.TableMouse(mbLeft, ssLeft, 1, TPoint(310, 110), Page);
  EXPECT_FALSE(a->GetSelected());
  EXPECT_TRUE(b->GetSelected());

  // A move over a table marks the cursor as on a table.
  EXPECT_EQ(Report.TableMouse(mbLeft, 0, 2, TPoint(320, 120), Page), b);
  EXPECT_TRUE(Report.CursorOnGrid());
  // Its marks make it take the moves after it too, until they go as the mouse has left.
  Report.TableMouse(mbLeft, 0, 2, TPoint(20, 20), Page);
  Report.TableMouse(mbLeft, 0, 2, TPoint(20, 20), Page);
  EXPECT_FALSE(b->IsDragPaneShown());
  // Once the marks are gone, a move over the bare page reaches no table, and the cursor flag drops
  // with it.
  EXPECT_EQ(Report.TableMouse(mbLeft, 0, 2, TPoint(20, 20), Page), nullptr);
  EXPECT_FALSE(Report.CursorOnGrid());
}

TEST_F(TableAreas, ABorderDraggedThroughTheSurfaceMovesByTheDraggedDistanceAtEveryZoom) {
  int top = 0;
  for (int zoom : {50, 100, 150}) {
    SCOPED_TRACE(zoom);
    Report.SetViewScale(zoom);
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 0, top, 180, 180, 3, 3, tpqCenter, tlCenter);
    // Taken after the table is created, so the undo below must remove the drag and nothing else.
    TMemoryStream before;
    Report.Document().SaveToStream(before);
    // The first column is 60 wide, so its border is at pixel 30, 60 or 90 by zoom; top + 90 is the
    // middle of the second row.
    const int border = 60 * zoom / 100, y = (top + 90) * zoom / 100;
    // The tables of earlier rounds stay on the page; a step of 200 leaves 20 between tables 180
    // high.
    top += 200;
    // The move without a button comes first, so the table can find the border under the mouse
    // before the press takes hold of it.
    Report.TableMouse(mbLeft, 0, 2, TPoint(border, y), Page);
    Report.TableToolMouse(mbLeft, ssLeft, 0, TPoint(border, y), Page);
    Report.TableToolMouse(mbLeft, ssLeft, 2, TPoint(border - 20, y), Page);
    Report.TableToolMouse(mbLeft, ssLeft, 1, TPoint(border - 20, y), Page);
    // The border runs through all three rows. 20 screen pixels to the left give 20 at 50 %, 40 at
    // 100 % and 70 * 100 / 150 = 46 at 150 %, cut to a whole number.
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(g->GetCell(r, 1)->Left, (border - 20) * 100 / zoom);
    ASSERT_TRUE(Report.Document().Store->Undo());
    TMemoryStream after;
    Report.Document().SaveToStream(after);
    // Comparing the saved bytes also catches a leftover in any other stored field, not just in the
    // border's position.
    EXPECT_EQ(after.Bytes(), before.Bytes());
  }
}

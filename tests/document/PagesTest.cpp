/*
 * Checks that a report keeps its pages, the current index and its objects in step while pages are
 * added, inserted, deleted and looked up. Further tests cover the mapping from page to canvas
 * coordinates, the calls that move the page tab, and the nesting of BeginUpdate and EndUpdate.
 * Each test starts from an empty TTestReport.
 */
#include "DocumentFixtures.h"
#include "StateContexts.h"

#include <gtest/gtest.h>

TEST(Pages, FirstPageBecomesCurrent) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  EXPECT_EQ(report.GetSelectedPage(), nullptr);
  pages.Add(QStringLiteral("Page1"));
  EXPECT_EQ(report.GetPageIndex(), 0);
  pages.Add(QStringLiteral("Page2"));
  EXPECT_EQ(report.GetPageIndex(), 0);
  // An index out of range is ignored, not limited to the last page, which would give 1.
  report.SetPageIndex(5);
  EXPECT_EQ(report.GetPageIndex(), 0);
}

TEST(Pages, DeletingKeepsTheIndexInRange) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  for (int i = 0; i < 3; ++i)
    pages.Add();
  report.SetPageIndex(2);
  // Deleting the current last page moves the index from 2 to 1. Deleting page 0 then shifts it to
  // 0, and index 7 deletes nothing.
  pages.Delete(2);
  EXPECT_EQ(report.GetPageIndex(), 1);
  EXPECT_EQ(pages.Count(), 2);
  pages.Delete(0);
  EXPECT_EQ(report.GetPageIndex(), 0);
  pages.Delete(7);
  EXPECT_EQ(pages.Count(), 1);
}

TEST(Pages, InsertingKeepsTheCurrentPageAndAppendsAtTheEnd) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  TPqPage* first = pages.Add(QStringLiteral("Page1"));
  pages.Add(QStringLiteral("Page2"));
  // The new page goes in front of the current one, so the index moves from 0 to 1 and the same
  // page stays selected.
  pages.Insert(0);
  EXPECT_EQ(report.GetPageIndex(), 1);
  EXPECT_EQ(report.GetSelectedPage(), first);
  TPqPage* last = pages.Insert(pages.Count());
  EXPECT_EQ(pages.Count(), 4);
  EXPECT_EQ(pages.GetPage(3), last);
}

TEST(Pages, PagesAreFoundByNameInAnyCase) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  // A name that is not found gives null from one lookup and -1 from the other.
  EXPECT_EQ(pages.FindOfPageName(QStringLiteral("Page1")), nullptr);
  EXPECT_EQ(pages.IndexFindOfPageName(QStringLiteral("Page1")), -1);
  pages.Add(QStringLiteral("Page0"));
  TPqPage* p = pages.Add(QStringLiteral("Page1"));
  EXPECT_EQ(pages.FindOfPageName(QStringLiteral("PAGE1")), p);
  EXPECT_EQ(pages.IndexFindOfPageName(QStringLiteral("page1")), 1);
}

TEST(Page, ObjectInsertedAtTheEndIsAppended) {
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* a = new TTestObject(page);
  auto* b = new TTestObject(page);
  auto* c = new TTestObject(page);
  page->AddObject(a);
  page->InsertObject(page->Count(), b);
  // The list goes from a,b to c,a,b, and b stays at 2 when it is inserted a second time.
  page->InsertObject(0, c);
  page->InsertObject(0, b); // already there: nothing
  ASSERT_EQ(page->Count(), 3);
  EXPECT_EQ(page->GetObj(0), c);
  EXPECT_EQ(page->GetObj(2), b);
  EXPECT_EQ(page->GetObj(3), nullptr);
  b->Name = QStringLiteral("Text1");
  EXPECT_EQ(page->FindObject(QStringLiteral("TEXT1")), b);
  EXPECT_EQ(page->FindOfCompName(QStringLiteral("Text2")), -1);
}

TEST(Report, ClientToCanvasScalesAndScrollsOnScreenAndScalesForThePrinter) {
  TTestReport report;
  // On screen a point is scaled first and then scrolled: at 150 percent with scroll (5, 10), (10,
  // 20) becomes 15 - 5 = 10 and 30 - 10 = 20.
  struct Case {
    int ViewScale;
    TPoint Scroll;
    TPqReportState State;
    TPointX In;
    TPoint Out;
  } cases[] = {
      {100, {0, 0}, prsNone, {10, 20}, {10, 20}},  {150, {5, 10}, prsNone, {10, 20}, {10, 20}},
      {150, {0, 0}, prsPreView, {2.5, 1}, {4, 2}}, // 3.75 and 1.5: halves go to even
      {50, {0, 0}, prsNone, {5, 3}, {2, 2}},       {100, {7, 7}, prsPrint, {10, 20}, {28, 58}},
  };
  // Counts for printing only, where the scroll position plays no part: 10 * 3 - 2 = 28 and 20 * 3
  // - 2 = 58.
  TPqPrintAdjustInfo adjust;
  adjust.ScaleX = 3;
  adjust.ScaleY = 3;
  adjust.OffX = 2;
  adjust.OffY = 2;
  for (const Case& c : cases) {
    report.SetViewScale(c.ViewScale);
    report.ScrollPos = c.Scroll;
    // The design view maps through the document; a page drawn for output through its context.
    const TPoint out = c.State == prsNone ? report.ClientToCanvas(c.In)
                                          : StateContext(report, c.State, adjust).ToCanvas(c.In);
    EXPECT_EQ(out, c.Out) << c.ViewScale << " " << c.State;
    if (c.State == prsNone) {
      EXPECT_EQ(StateContext(report, c.State).ToCanvas(c.In), c.Out);
    }
  }
  report.SetViewScale(200);
  report.ScrollPos = TPoint(0, 0);
  EXPECT_EQ(report.ClientToCanvas(Rect(1, 2, 3, 4)), Rect(2, 4, 6, 8));
}

TEST(Report, PageSwitchesMoveThePageTab) {
  TFakeMainForm main;
  TTestReport report;
  report.SetFormLink(&main);
  report.GetPages()->Add(QStringLiteral("Page1"));
  report.GetPages()->Add(QStringLiteral("Page2"));
  report.SetPageIndex(1);
  // Choosing the current page again moves no tab. The 0 in the list comes from adding the first
  // page.
  report.SetPageIndex(1);
  EXPECT_EQ(main.PageTabs, (std::vector<int>{0, 1}));
}

TEST(Report, ObjectsAreSelectedOnTheirOwnPage) {
  TTestReport report;
  TPqPage* first = report.GetPages()->Add(QStringLiteral("Page1"));
  TPqPage* second = report.GetPages()->Add(QStringLiteral("Page2"));
  auto* obj = new TTestObject(second);
  obj->SetDiagram(second);
  // The selection goes to the page the object belongs to, although the first page is the current
  // one.
  obj->SetSelected(true);
  EXPECT_EQ(second->SelectedCount(), 1);
  EXPECT_EQ(first->SelectedCount(), 0);
  report.BeginUpdate();
  report.BeginUpdate();
  report.Invalidates = 0;
  // Closes only the inner of two nested blocks, so painting stays off and no repaint is asked for.
  report.EndUpdate();
  EXPECT_EQ(report.Invalidates, 0);
  EXPECT_FALSE(report.CanPaint());
  report.EndUpdate();
  report.EndUpdate(); // an unbalanced end stays at zero
  EXPECT_TRUE(report.CanPaint());
  // Both later ends, the balanced one and the extra one, ask for a repaint.
  EXPECT_EQ(report.Invalidates, 2);
}

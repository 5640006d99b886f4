#include "DocumentFixtures.h"

#include <gtest/gtest.h>

TEST(Pages, FirstPageBecomesCurrent) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  EXPECT_EQ(report.GetSelectedPage(), nullptr);
  pages.Add(QStringLiteral("Page1"));
  EXPECT_EQ(report.GetPageIndex(), 0);
  pages.Add(QStringLiteral("Page2"));
  EXPECT_EQ(report.GetPageIndex(), 0);
  report.SetPageIndex(5);
  EXPECT_EQ(report.GetPageIndex(), 0);
}

TEST(Pages, DeletingKeepsTheIndexInRange) {
  TTestReport report;
  TPqPages& pages = *report.GetPages();
  for (int i = 0; i < 3; ++i)
    pages.Add();
  report.SetPageIndex(2);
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

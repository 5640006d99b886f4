// A label job keeps the linked copies of its two documents in step by itself: no window, real or
// fake, takes part in a move or in its undo.
#include "document/LabelJob.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Store.h"
#include "document/frames/Frame.h"

#include <gtest/gtest.h>

namespace {

struct LabelJobTest : ::testing::Test {
  TTempProgramFolder Folder;
  TTestReport Sheets, Template;
  TLabelJob Job;
  TPqPage* First = nullptr;
  TPqPage* Second = nullptr;
  TPqPage* TemplatePage = nullptr;
  const QString Link = QStringLiteral("123456");

  LabelJobTest() {
    RegisterClass(ClassOf<TdCustomFrame>());
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    First = Sheets.GetPages()->Add(QStringLiteral("1"));
    Second = Sheets.GetPages()->Add(QStringLiteral("2"));
    Sheets.SetPageIndex(0);
    TemplatePage = Template.GetPages()->Add(QString());
    Template.SetPageIndex(0);
    Job.SetDocuments(&Sheets, &Template);
  }

  TdCustomFrame* Copy(TPqPage* Page, TPqCustomReportPmm& Document, const QString& Name, int L, int T) {
    TStoreFlags keep(*Document.Store);
    Document.Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetName(Name);
    f->SetOnlyName(Link);
    f->SetBounds(L, T, 100, 40);
    f->IndexLeft = L;
    f->IndexTop = T;
    return f;
  }
};

TEST_F(LabelJobTest, AMovedCopyTakesTheOthersAlongAndOneUndoBringsThemAllBack) {
  TdCustomFrame* moved = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  TdCustomFrame* beside = Copy(First, Sheets, QStringLiteral("A2"), 290, 70);
  TdCustomFrame* later = Copy(Second, Sheets, QStringLiteral("A3"), 40, 70);
  TdCustomFrame* master = Copy(TemplatePage, Template, QStringLiteral("A4"), 10, 10);
  EXPECT_EQ(JobOf(moved->GetDocument()), &Job);
  EXPECT_EQ(JobOf(master->GetDocument()), &Job);

  First->AddSelected(moved);
  moved->SetBounds(48, 75, 100, 40);
  const int entries = Sheets.Store->EntryCount();
  Job.LinkSelObjApply(0, 201);
  EXPECT_EQ(Job.ChangeNum, 201);
  EXPECT_EQ(Job.ListApplyed.Count(), 1);
  // Each copy keeps its own place in its label and moves by as much.
  EXPECT_EQ(TPoint(beside->Left, beside->Top), TPoint(298, 75));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(48, 75));
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(18, 15));
  // One step, the template's: the sheets' copies follow it.
  ASSERT_EQ(Sheets.Store->EntryCount(), entries + 1);

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(10, 10));
  EXPECT_EQ(TPoint(moved->Left, moved->Top), TPoint(40, 70));
  EXPECT_EQ(TPoint(beside->Left, beside->Top), TPoint(290, 70));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(40, 70));

  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(18, 15));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(48, 75));
}

TEST_F(LabelJobTest, ADocumentAndItsJobLetGoOfEachOtherWhicheverGoesFirst) {
  {
    TTestReport passing;
    TLabelJob other;
    other.SetDocuments(&passing, &Template);
    // A document belongs to one job: the one it was handed to last.
    EXPECT_EQ(Template.Job(), &other);
    EXPECT_EQ(Job.Template(), nullptr);
    EXPECT_EQ(Job.Shown(), &Sheets);
  }
  EXPECT_EQ(Template.Job(), nullptr);
  {
    auto gone = std::make_unique<TTestReport>();
    Job.SetDocuments(gone.get(), &Template);
    gone.reset();
    EXPECT_EQ(Job.Shown(), nullptr);
    // With no sheets the rule has nothing to carry, and nothing fails.
    Job.MoveAllVisibleFrame(Link, 201, 5, 5);
  }
  EXPECT_EQ(Sheets.Job(), nullptr);
}

} // namespace

#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "document/ReportServices.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MainFormLink, ADocumentReportsToTheWindowItWasHandedAndElseToItsOwnPlainLink) {
  TTestReport a, b;
  // Without a window each document keeps its own state: one document's titles are not another's.
  EXPECT_NE(&a.FormLink(), &b.FormLink());
  a.MergeSource().HonorTitles().Add(QStringLiteral("님"));
  EXPECT_EQ(b.MergeSource().HonorTitles().Count(), 0);
  EXPECT_TRUE(a.FormLink().GetEnabled(TMainControl::mnuData));
  EXPECT_FALSE(a.FormLink().GetChecked(TMainControl::G2));
  TMainFormLink& plain = a.FormLink();
  {
    TFakeMainForm fake;
    a.SetFormLink(&fake);
    TPqPage* page = a.GetPages()->Add(QStringLiteral("Page1"));
    auto* obj = new TTestObject(page);
    obj->SetDiagram(page);
    EXPECT_EQ(&FormLinkOf(obj->GetDocument()), &fake);
    fake.Job.SetDocuments(&a, nullptr);
    JobOf(obj->GetDocument())->MoveAllVisibleFrame(QStringLiteral("101010"), TChange::Move, 3, -4);
    EXPECT_EQ(fake.Job.MovedFrames, std::vector<QString>{QStringLiteral("101010:3,-4")});
    a.SetFormLink(nullptr);
  }
  EXPECT_EQ(&a.FormLink(), &plain);
  // An object of no document still finds a link to read its defaults from.
  EXPECT_EQ(FormLinkOf(nullptr).LineColor(), clBlack);
}

TEST(MainFormLink, ADocumentReadsTheDataWindowItWasHandedAndElseItsWindows) {
  TTestReport a, b;
  // Without a window the ticks of one document's data are not another's.
  a.DataWindow().FSelRowList().Add(QStringLiteral("3"));
  EXPECT_EQ(b.DataWindow().FSelRowList().Count(), 0);
  TFakeMainForm window;
  // The window's data window shows the merge data of the window's job, as the program's does.
  TPlainDataWindow sheet(&window.Job.Source()), own(&window.Job.Source());
  window.Data = &sheet;
  window.Serve(a, b);
  // The visible surface and the template read the window's one data window.
  EXPECT_EQ(&a.DataWindow(), &sheet);
  EXPECT_EQ(&b.DataWindow(), &sheet);
  b.SetDataWindow(&own);
  TPqPage* page = b.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TTestObject(page);
  obj->SetDiagram(page);
  EXPECT_EQ(&DataWindowOf(obj->GetDocument()), &own);
  EXPECT_EQ(&a.DataWindow(), &sheet);
  b.SetDataWindow(nullptr);
  EXPECT_EQ(&DataWindowOf(obj->GetDocument()), &sheet);
  b.GetPages()->Clear();
  a.SetFormLink(nullptr);
  b.SetFormLink(nullptr);
  // An object of no document still finds a data window, one without a sheet.
  EXPECT_FALSE(DataWindowOf(nullptr).HasActiveSheet());
}

TEST(MainFormLink, LabelPositionsComeFromTheVisibleSurfacesStock) {
  TFakeMainForm main;
  auto GetLabelPosition = [&main](int Row, int Col, double OffsetXmm, double OffsetYmm, double& X,
                                  double& Y) {
    return LabelCellPosition(main.Job.Shown(), Row, Col, OffsetXmm, OffsetYmm, X, Y);
  };
  TTestReport report;
  double x = -1, y = -1;
  EXPECT_FALSE(GetLabelPosition(0, 0, 0, 0, x, y));
  main.Job.SetDocuments(&report, nullptr);
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  TIndexLabelSize stock;
  stock.fLeftMargin = 0.5f;
  stock.fTopMargin = 0.25f;
  stock.SetWidth(2);
  stock.SetHeight(1);
  stock.fHorizSpace = 0.5f;
  stock.fVertSpace = 0.25f;
  page->SetLabelSizeDirect(&stock);
  ASSERT_TRUE(GetLabelPosition(1, 2, 25.4, 0, x, y));
  EXPECT_DOUBLE_EQ(x, 96 * (2 * 2.5 + 0.5) + 96);
  EXPECT_DOUBLE_EQ(y, 96 * (1.25 + 0.25));
}

TEST(MsgText, ReadsTheBlockOfTheKeyInTheUsersLanguage) {
  TTempProgramFolder folder;
  QFile f(folder.Path(QStringLiteral("Msg.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<LoadError>\r\n문서를 읽을 수 없습니다.\r\n다시 시도하세요.\r\n<LoadErrorE>\r\nThe document "
          "cannot be read.\r\n<Other>\r\nx\r\n");
  f.close();
  const int tag = Application.Tag;
  Application.Tag = 0;
  EXPECT_EQ(MsgText(QStringLiteral("LoadError")),
            QStringLiteral("문서를 읽을 수 없습니다.\r\n다시 시도하세요."));
  Application.Tag = 1;
  EXPECT_EQ(MsgText(QStringLiteral("LoadError")), QStringLiteral("The document cannot be read."));
  EXPECT_EQ(MsgText(QStringLiteral("Missing")), QString());
  Application.Tag = tag;
}

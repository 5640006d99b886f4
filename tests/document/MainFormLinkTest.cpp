#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "document/ReportServices.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MainFormLink, InstalledWindowIsReachedAndRemovedAgain) {
  TMainFormLink& plain = MainFormLink();
  {
    TFakeMainForm fake;
    EXPECT_EQ(&MainFormLink(), &fake);
    MainFormLink().MoveAllVisibleFrame(QStringLiteral("101010"), 201, 3, -4);
    EXPECT_EQ(fake.MovedFrames, std::vector<QString>{QStringLiteral("101010:3,-4")});
  }
  EXPECT_EQ(&MainFormLink(), &plain);
  EXPECT_TRUE(plain.GetEnabled(TMainControl::mnuData));
  EXPECT_FALSE(plain.GetChecked(TMainControl::G2));
}

TEST(MainFormLink, LabelPositionsComeFromTheVisibleSurfacesStock) {
  TFakeMainForm main;
  TTestReport report;
  double x = -1, y = -1;
  EXPECT_FALSE(GetLabelPosition(0, 0, 0, 0, x, y));
  main.drReport = &report;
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
  EXPECT_DOUBLE_EQ(main.LabelPosX, x);
  EXPECT_EQ(GetDesignReport(), &report);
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

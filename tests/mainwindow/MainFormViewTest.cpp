// Zoom, view and pages of the main window, driven through its commands and boxes: the zoom steps
// and the custom entry, fitting the sheet, the rulers under the sheet, and adding, inserting,
// deleting, renaming and moving between pages.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "jobs/NewJob.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/Rulers.h"

#include "base/PqEdit.h"
#include "base/PqPubInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Takes the preset stock at start-up and answers input boxes from a queue (empty: cancel).
class TAnswers {
public:
  TAnswers() {
    FPrevious = SetModalHook([this](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return d.result();
      }
      if (auto* input = qobject_cast<TfrmPqPubInput*>(&d)) {
        ++Inputs;
        if (Texts.empty()) return int(mrCancel);
        const QString answer = Texts.front();
        Texts.pop_front();
        input->edtEditValue->SetText(QString());
        for (QChar c : answer) {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
          QApplication::sendEvent(input->edtEditValue->Editor(), &press);
        }
        QTest::mouseClick(input->btnOk, Qt::LeftButton);
        return d.result();
      }
      return int(mrCancel);
    });
  }
  ~TAnswers() { SetModalHook(FPrevious); }
  std::deque<QString> Texts;
  int Inputs = 0;

private:
  TModalHook FPrevious;
};

struct TStarted {
  TTempProgramFolder Folder;
  TAnswers Answers;
  TMainForm Form;
  TStarted() {
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  void Choose(int Item) {
    Form.cboReportSize->setCurrentIndex(Item);
    emit Form.cboReportSize->activated(Item);
  }
  int Zoom() const { return Form.drReport->GetViewScale(); }
  QStringList Tabs() const {
    QStringList t;
    for (int i = 0; i < Form.tabPages->count(); ++i)
      t << Form.tabPages->tabText(i);
    return t;
  }
};

} // namespace

TEST(MainFormView, ZoomStepsCustomEntryAndTheirLimits) {
  TStarted s;
  ASSERT_EQ(s.Form.cboReportSize->count(), 9);
  EXPECT_EQ(s.Form.cboReportSize->currentIndex(), 3);
  const int width100 = s.Form.drReport ? s.Form.ReportWidth : 0;
  s.Choose(7);
  EXPECT_EQ(s.Zoom(), 200);
  EXPECT_EQ(s.Form.findChild<QWidget*>("drReport")->width(), width100 * 2);
  EXPECT_FALSE(s.Form.Action("ActView_ZoomIn")->isEnabled());
  s.Form.Action("ActView_ZoomIn")->trigger(); // disabled: nothing happens
  EXPECT_EQ(s.Zoom(), 200);
  EXPECT_EQ(s.Form.TopRuler->GetHZoomPercent(), 200);
  EXPECT_EQ(s.Form.LeftRuler->GetVZoomPercent(), 200);

  // Out of range answers are refused and asked again; 25 and 200 are taken.
  TScriptedBoxes boxes;
  s.Answers.Texts = {"24", "201", "110"};
  s.Choose(8);
  EXPECT_EQ(s.Zoom(), 110);
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_EQ(boxes.Calls[0].Text, "다른 크기로 정하십시오.");
  EXPECT_EQ(s.Form.cboReportSize->itemData(8).toInt(), 110);
  // From a custom zoom, in and out go to the neighbouring steps.
  s.Form.Action("ActView_ZoomIn")->trigger();
  EXPECT_EQ(s.Zoom(), 120);
  s.Answers.Texts = {"110"};
  s.Choose(8);
  s.Form.Action("ActView_ZoomOut")->trigger();
  EXPECT_EQ(s.Zoom(), 100);
  // A cancelled custom entry puts the previous choice back.
  s.Answers.Texts.clear();
  s.Choose(8);
  EXPECT_EQ(s.Zoom(), 100);
  EXPECT_EQ(s.Form.cboReportSize->currentIndex(), 3);
  for (int i = 0; i < 5; ++i)
    s.Form.Action("ActView_ZoomOut")->trigger();
  EXPECT_EQ(s.Zoom(), 25);
  EXPECT_FALSE(s.Form.Action("ActView_ZoomOut")->isEnabled());
}

TEST(MainFormView, FittingTheSheetToTheView) {
  TStarted s;
  s.Form.ReportWidth = 800;
  s.Form.scrollReport->setFixedWidth(640);
  s.Form.Action("ActView_PageWidth")->trigger();
  EXPECT_EQ(s.Zoom(), 74); // 800 x 75 / 100 = 600 is not below 640 - 40
  EXPECT_EQ(s.Form.cboReportSize->currentText(), "74 %");
  EXPECT_TRUE(s.Form.Action("ActView_PageWidth")->isChecked());
  EXPECT_FALSE(s.Form.mnuViewNormal->isChecked());
  // The custom entry still offers its own number.
  EXPECT_EQ(s.Form.cboReportSize->itemData(8).toInt(), 100);
  s.Form.ReportWidth = 100000;
  s.Form.Action("ActView_PageWidth")->trigger();
  EXPECT_EQ(s.Zoom(), 25);
  s.Form.Action("ActView_ZoomIn")->trigger();
  EXPECT_TRUE(s.Form.mnuViewNormal->isChecked());
  EXPECT_EQ(s.Form.cboReportSize->itemText(8), "사용자 정의...");
}

TEST(MainFormView, TheRulersLieAlongTheSheetAndFollowTheScroll) {
  TStarted s;
  s.Choose(7);
  QWidget* sheet = s.Form.findChild<QWidget*>("drReport");
  auto rulerX = [&] { return s.Form.TopRuler->mapTo(&s.Form, QPoint(0, 0)).x(); };
  EXPECT_EQ(rulerX(), sheet->mapTo(&s.Form, QPoint(0, 0)).x());
  EXPECT_EQ(s.Form.TopRuler->width(), sheet->width());
  s.Form.scrollReport->horizontalScrollBar()->setValue(150);
  EXPECT_EQ(rulerX(), sheet->mapTo(&s.Form, QPoint(0, 0)).x());
  EXPECT_EQ(s.Form.LeftRuler->mapTo(&s.Form, QPoint(0, 0)).y(), sheet->mapTo(&s.Form, QPoint(0, 0)).y());
}

TEST(MainFormPages, AddInsertDeleteAndNames) {
  TStarted s;
  TPqPages* pages = s.Form.drReport->GetPages();
  pages->GetPage(0)->SetNameDirect("1번");
  s.Form.ActPage_AddExecute();
  pages->GetPage(1)->SetNameDirect("3번");
  s.Form.UpdatePageTabs();
  EXPECT_EQ(s.Form.NextPageName(), "2번");
  s.Form.Action("ActPage_Add")->trigger();
  EXPECT_EQ(s.Tabs(), QStringList({"1번[1면]", "3번[2면]", "2번[3면]"}));
  EXPECT_EQ(s.Form.drReport->GetPageIndex(), 2);
  // Every sheet is cut like the first.
  EXPECT_EQ(pages->GetPage(2)->GetLabelSize(), pages->GetPage(0)->GetLabelSize());
  EXPECT_TRUE(s.Form.drReport->Store->GetModified());

  s.Form.tabPages->setCurrentIndex(1);
  s.Form.Action("ActPage_Insert")->trigger();
  EXPECT_EQ(s.Tabs(), QStringList({"1번[1면]", "4번[2면]", "3번[3면]", "2번[4면]"}));
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 1);
  EXPECT_EQ(s.Form.drReport->GetPageIndex(), 1);

  TScriptedBoxes boxes;
  boxes.Answers = {IDNO};
  s.Form.tabPages->setCurrentIndex(3);
  s.Form.Action("ActPage_Delete")->trigger();
  EXPECT_EQ(pages->Count(), 4);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "[2번[4면]]를 참으로 삭제하시겠습니까?");
  // Deleting the last page selects the new last one.
  s.Form.Action("ActPage_Delete")->trigger();
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 2);
  EXPECT_EQ(s.Form.drReport->GetPageIndex(), 2);
  s.Form.tabPages->setCurrentIndex(0);
  s.Form.Action("ActPage_Delete")->trigger();
  s.Form.Action("ActPage_Delete")->trigger();
  EXPECT_EQ(s.Tabs(), QStringList({"3번[1면]"}));
  EXPECT_FALSE(s.Form.Action("ActPage_Delete")->isEnabled());
  boxes.Calls.clear();
  s.Form.ActPage_DeleteExecute();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "1 페이지만 있는 경우는 삭제할 수 없습니다.");
}

TEST(MainFormPages, RenameRefusesReservedAndTakenNames) {
  TStarted s;
  s.Form.ActPage_AddExecute();
  TPqPages* pages = s.Form.drReport->GetPages();
  s.Form.tabPages->setCurrentIndex(1);
  TScriptedBoxes boxes;
  s.Answers.Texts = {"@x", pages->GetPage(0)->GetName().toUpper(), "  a[b  "};
  s.Form.Action("ActPage_Rename")->trigger();
  EXPECT_EQ(s.Answers.Inputs, 3);
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_TRUE(boxes.Calls[0].Text.startsWith("@ "));
  EXPECT_EQ(pages->GetPage(1)->GetName(), "a[b");
  EXPECT_EQ(s.Form.tabPages->tabText(1), "a[b[2면]");
  // Renaming is a step that can be undone.
  s.Form.ActListUpdate();
  s.Form.Action("ActEdit_Undo")->trigger();
  EXPECT_NE(pages->GetPage(1)->GetName(), "a[b");
}

TEST(MainFormPages, NavigationKeepsTabsBoxAndButtonsTogether) {
  TStarted s;
  s.Form.ActPage_AddExecute();
  s.Form.ActPage_AddExecute();
  s.Form.btnFirstClick();
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 0);
  EXPECT_FALSE(s.Form.Action("ActView_BPage")->isEnabled());
  EXPECT_TRUE(s.Form.Action("ActView_NPage")->isEnabled());
  s.Form.Action("ActView_NPage")->trigger();
  EXPECT_EQ(s.Form.drReport->GetPageIndex(), 1);
  EXPECT_EQ(s.Form.cbMovePage->currentIndex(), 1);
  s.Form.btnLastClick();
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 2);
  EXPECT_FALSE(s.Form.Action("ActView_NPage")->isEnabled());
  s.Form.cbMovePageChange(0);
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 0);
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(1).center());
  EXPECT_EQ(s.Form.drReport->GetPageIndex(), 1);
}

TEST(MainFormPages, OrientationTurnsTheStockUnlessTheTemplateHoldsObjects) {
  TStarted s;
  const TIndexLabelSize* stock = s.Form.drReport->GetPages()->GetPage(0)->GetLabelSize();
  const float w = stock->GetPageWidth(), h = stock->GetPageHeight();
  const int cols = stock->fColumns, rows = stock->fRows;
  s.Form.Action("ActPage_Landscape")->trigger();
  EXPECT_FLOAT_EQ(stock->GetPageWidth(), h);
  EXPECT_FLOAT_EQ(stock->GetPageHeight(), w);
  EXPECT_EQ(stock->fColumns, rows);
  EXPECT_EQ(stock->fRows, cols);
  EXPECT_TRUE(s.Form.Action("ActPage_Landscape")->isChecked());
  EXPECT_FALSE(s.Form.Action("ActPage_Portrait")->isChecked());
  EXPECT_EQ(s.Form.findChild<QWidget*>("drReport")->width(), qRound(96 * h));
  s.Form.Action("ActPage_Portrait")->trigger();
  EXPECT_FLOAT_EQ(stock->GetPageWidth(), w);
  EXPECT_TRUE(s.Form.Action("ActPage_Portrait")->isChecked());
}

TEST(MainFormView, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  TStarted s;
  s.Form.resize(1400, 900);
  for (int item : {1, 3, 7}) {
    s.Choose(item);
    QTest::qWait(100);
    s.Form.grab().save(dir + QStringLiteral("/main-zoom-%1.png").arg(s.Zoom()));
  }
}

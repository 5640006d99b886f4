// The print preview opened from the main window: page navigation and its buttons, the zoom steps
// and the centred sheet, and the page shown before coming back afterwards.
#include "TestSupport.h"
#include "base/Localization.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PrinterSpaceForm.h"
#include "merge/PrintPreview.h"
#include "platform/Application.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes the preset stock at start-up and hands the preview to a check.
class TPreviewHook {
public:
  // Answers the three kinds of dialog these tests can meet. The new-job dialog is accepted through
  // its own OK button and its result passed on, the preview goes to the check, and anything else
  // is cancelled.
  explicit TPreviewHook(std::function<void(TfrmPqReportPmmPreview&)> Check) : FCheck(std::move(Check)) {
    FPrevious = SetModalHook([this](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return d.result();
      }
      if (auto* preview = qobject_cast<TfrmPqReportPmmPreview*>(&d)) {
        ++Shown;
        // A fixed size gives the centring and zoom checks the same view on each run. The preview
        // is shown without a modal loop, so the check runs to its end before the command that
        // opened it returns.
        preview->resize(1000, 800);
        preview->show();
        FCheck(*preview);
        preview->hide();
        return int(mrOk);
      }
      return int(mrCancel);
    });
  }
  // The hook captures this object, so it must be taken out before the object goes.
  ~TPreviewHook() { SetModalHook(FPrevious); }
  int Shown = 0;

private:
  std::function<void(TfrmPqReportPmmPreview&)> FCheck;
  TModalHook FPrevious;
};

// Reads the page label, shown page first and total second, as in 1/3.
QString StatusOf(TfrmPqReportPmmPreview& F) {
  return F.sbStatus->findChild<QLabel*>("lblPages")->text();
}

} // namespace

// The hook is set before the window is built, so it also answers the start-up dialog. All preview
// checks run inside the trigger near the end.
TEST(MainFormPreview, PagesZoomAndTheShownPageComesBack) {
  TTempProgramFolder folder;
  // A failed ASSERT in the lambda leaves only the lambda. This flag, set on its last line, shows
  // that the check ran through.
  bool checked = false;
  TPreviewHook hook([&](TfrmPqReportPmmPreview& f) {
    EXPECT_EQ(StatusOf(f), "1/3");
    EXPECT_FALSE(f.btnFirst->isEnabled());
    EXPECT_FALSE(f.btnPrior->isEnabled());
    EXPECT_TRUE(f.btnNext->isEnabled());
    QTest::mouseClick(f.btnLast, Qt::LeftButton);
    EXPECT_EQ(StatusOf(f), "3/3");
    EXPECT_FALSE(f.btnNext->isEnabled());
    EXPECT_FALSE(f.btnLast->isEnabled());
    EXPECT_TRUE(f.btnPrior->isEnabled());
    // One panel serves all three pages; moving between them does not add more.
    ASSERT_EQ(f.FMainPanels->Count(), 1);
    TPqDrawReportPanel* panel = f.FMainPanels->GetItem(0);
    ASSERT_NE(panel->Pic, nullptr);
    const int w100 = panel->width();
    EXPECT_EQ(w100, panel->Pic->Width());
    // Centred while the view is wider than the sheet.
    EXPECT_EQ(panel->x(), (f.sbPreview->viewport()->width() - w100 - 4) / 2);
    f.ActZoomIn->trigger();
    f.ActZoomIn->trigger();
    EXPECT_EQ(f.cboScale->currentText(), "180 %");
    // Zooming resizes the panel while the picture keeps its own width: a picture 594 wide gives
    // 1069.2, rounded to 1069.
    EXPECT_EQ(panel->width(), qRound(panel->Pic->Width() * 1.8));
    f.ActZoomIn->trigger();
    f.ActZoomIn->trigger();
    EXPECT_EQ(f.cboScale->currentText(), "250 %");
    EXPECT_FALSE(f.ActZoomIn->isEnabled());
    // Pictures of the preview are saved only when this variable names a folder; the checks do not
    // depend on it.
    const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      f.cboScale->setCurrentIndex(4);
      f.cboScaleChange();
      QTest::qWait(50);
      f.grab().save(dir + (Application.IsEnglish() ? "/preview-en.png" : "/preview-ko.png"));
    }
    checked = true;
  });
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Two pages added to the first make the three the preview counts. The second tab is then chosen,
  // so that the page shown before differs from both ends.
  form.ActPage_AddExecute();
  form.ActPage_AddExecute();
  form.tabPages->setCurrentIndex(1);
  form.Action(TCommand::ActFile_Preview)->trigger();
  EXPECT_EQ(hook.Shown, 1);
  EXPECT_TRUE(checked);
  // The preview was left on page 3, yet the window is back on its second page, index 1.
  EXPECT_EQ(form.drReport()->GetPageIndex(), 1);
  EXPECT_EQ(form.tabPages->currentIndex(), 1);
}

TEST(MainFormPreview, OneSheetLeavesNavigationOff) {
  TTempProgramFolder folder;
  TPreviewHook hook([](TfrmPqReportPmmPreview& f) {
    EXPECT_EQ(StatusOf(f), "1/1");
    for (QToolButton* b : {f.btnFirst, f.btnPrior, f.btnNext, f.btnLast})
      EXPECT_FALSE(b->isEnabled());
    // Two steps down from the opening scale reach 50 %, the lowest, where zooming out switches
    // itself off.
    f.ActZoomOut->trigger();
    f.ActZoomOut->trigger();
    EXPECT_EQ(f.cboScale->currentText(), "50 %");
    EXPECT_FALSE(f.ActZoomOut->isEnabled());
  });
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Action(TCommand::ActFile_Preview)->trigger();
  EXPECT_EQ(hook.Shown, 1);
}

TEST(MainFormPreview, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  TTempProgramFolder folder;
  for (int language : {0, 1}) {
    // The language tag belongs to the whole application, so it is set before the form is built and
    // put back to 0 after the loop for later tests.
    Application.Tag = language;
    TPrinterSpaceForm form;
    GetResources().LocalizeForm(&form);
    form.show();
    QTest::qWait(50);
    form.grab().save(dir + (language ? "/offset-en.png" : "/offset-ko.png"));
  }
  Application.Tag = 0;
}

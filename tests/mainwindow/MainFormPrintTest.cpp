// Printing through the main window's print command into a PDF file: every sheet of the document
// arrives, with the labels of the stock where the catalogue puts them.
#include "FakePrintSystem.h"
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainFormPrint, ThePrintCommandPrintsEverySheetWithItsLabels) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  TTempProgramFolder folder;
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  d.LeftMargine = d.TopMargine = 0;
  d.IsAlignCenter = false;
  d.PrintZoom = 100;
  d.IsPrintLine = true;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("main.pdf");
  int setups = 0;
  TModalHook previous = SetModalHook([&](QDialog& dialog) {
    if (auto* form = qobject_cast<TNewJobForm*>(&dialog)) {
      QTest::mouseClick(form->OkBtn, Qt::LeftButton);
      return dialog.result();
    }
    // The printer setup: taken as it stands, into a file.
    ++setups;
    d.FileName = pdf;
    return int(mrOk);
  });
  {
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ActPage_AddExecute();
    form.drReport()->FPrintSetup.Pages = {1, 2};
    form.drReport()->FPrintSetup.Copies = 1;
    form.Action(TCommand::ActFile_Print)->trigger();
    EXPECT_EQ(setups, 1);
    const TIndexLabelSize& stock = *form.drReport()->GetPages()->GetPage(0)->GetLabelSize();
    d.FileName.clear();
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
    QImage img(dir.filePath("page-1.png"));
    if (img.isNull()) img = QImage(dir.filePath("page-01.png"));
    ASSERT_FALSE(img.isNull());
    // The cut line of the first label: its left edge along the middle of the label.
    const int y = qRound((stock.fTopMargin + stock.GetHeight() / 2) * 300);
    int first = -1;
    for (int x = 0; x < img.width() && first < 0; ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) > 150 && qGreen(c) < 120) first = x;
    }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first * 25.4 / 300, stock.fLeftMargin * 25.4, 0.3);
  }
  d.IsPrintLine = false;
  SetModalHook(previous);
}

// The print queue lists a job as the window names the document: a document never saved by the
// name its title bar shows, a saved one by its file's name.
TEST(MainFormPrint, TheQueueNamesTheJobAsTheWindowDoes) {
  TTempProgramFolder folder;
  TFakePrinter printer;
  TModalHook previous = SetModalHook([](QDialog& dialog) {
    if (auto* form = qobject_cast<TNewJobForm*>(&dialog)) {
      QTest::mouseClick(form->OkBtn, Qt::LeftButton);
      return dialog.result();
    }
    return int(mrOk);
  });
  {
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.drReport()->FPrintSetup.Pages = {1};
    form.Action(TCommand::ActFile_Print)->trigger();
    const QString shown = form.windowTitle().remove(QStringLiteral("[*]"));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(printer.Scope.Fake->LastRequest.Title, shown);
  }
  SetModalHook(previous);
}

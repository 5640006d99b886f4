#pragma once
// The main window on one A4 sheet of 3 x 7 labels, with undo on and the message boxes answered
// from a list (No when it runs out); what each box asked is kept by its caption.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "surface/PqReportPmm.h"
#include "surface/PrintJob.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

// Latin keys are typed; Hangul reaches a box through the input method, syllable by syllable.
inline void Type(QWidget* W, const QString& Text) {
  for (QChar c : Text) {
    if (c.unicode() < 128) {
      QTest::keyClicks(W, QString(c));
      continue;
    }
    QInputMethodEvent e;
    e.setCommitString(QString(c));
    QApplication::sendEvent(W, &e);
  }
}

struct TLabelSheetWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  std::vector<QString> Captions;
  std::vector<int> Answers;
  TMessageBoxHook PreviousBox;

  TLabelSheetWindow() {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Captions.push_back(Call.Caption);
      if (Answers.empty()) return int(IDNO);
      const int a = Answers.front();
      Answers.erase(Answers.begin());
      return a;
    });
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->fRows = 7;
    stock->fColumns = 3;
    stock->SetWidth(2.5f);
    stock->SetHeight(1.4f);
    stock->fLeftMargin = 0.3f;
    stock->fTopMargin = 0.6f;
    stock->fHorizSpace = 0.1f;
    stock->fVertSpace = 0.15f;
    Form->ApplyLabelStock(stock);
    Page = Surface->GetSelectedPage();
  }
  ~TLabelSheetWindow() override { SetMessageBoxHook(PreviousBox); }

  // Selects the CUPS PDF test queue on A4; false when it cannot be reached.
  static bool PdfQueueReady() {
    TPqPrintDevice& device = PrintDevice();
    device.Refresh();
    const int queue = device.FindPrintDevice(TestQueueName(), QString());
    if (queue < 0) return false;
    device.SetPrinterIndex(queue);
    return device.SelectPaper(DMPAPER_A4);
  }
  // Prints sheet 1 to Pdf through the queue, at full size and without cut lines.
  void PrintFirstSheet(const QString& Pdf) {
    TPqPrintDevice& device = PrintDevice();
    device.FileName = Pdf;
    device.LeftMargine = device.TopMargine = 0;
    device.IsAlignCenter = false;
    device.PrintZoom = 100;
    device.IsPrintLine = false;
    device.IsPrintTest = false;
    Surface->FPrintSetup.Pages = {1};
    Surface->FPrintSetup.Copies = 1;
    TPqReportPrintJob(*Surface).Print(false);
    device.FileName.clear();
  }

  QByteArray Bytes() {
    TMemoryStream s;
    Surface->SaveToStream(s);
    return s.Bytes();
  }
};

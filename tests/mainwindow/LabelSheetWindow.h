#pragma once
// The main window on one A4 sheet of 3 x 7 labels, with undo on and the message boxes answered
// from a list (No when it runs out); what each box asked is kept by its caption.
#include "LinkedLayout.h"
#include "SheetStocks.h"
#include "TestQueue.h"
#include "TestSupport.h"
#include "UndoSteps.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "dialogs/CreateField.h"
#include "document/LabelCells.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/PrintJob.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "surface/PqReportPmm.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRectF>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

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

// One record of an address book as a person types it into the boxes its fields have.
struct TAddressRecord {
  QString Name, Addr1, Addr2, Office, Zip;
};

// Types the record into every enabled box of its fields; Add then presses the Add button.
inline void TypeAddressRecord(TfrmCreateField& Book, const TAddressRecord& R, bool Add = true) {
  const std::pair<int, const QString*> fields[] = {{TfrmCreateField::Name, &R.Name},
                                                   {TfrmCreateField::Add1, &R.Addr1},
                                                   {TfrmCreateField::Add2, &R.Addr2},
                                                   {TfrmCreateField::Zipcode, &R.Zip},
                                                   {TfrmCreateField::Office, &R.Office}};
  for (const auto& [box, text] : fields) {
    QLineEdit* e = Book.BaseEdits[box];
    if (!e->isEnabled()) continue;
    e->setFocus();
    Type(e, *text);
  }
  if (Add) QTest::mouseClick(Book.AddBtn, Qt::LeftButton);
}

struct TLabelSheetWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  std::vector<QString> Captions;
  std::vector<int> Answers;
  TMessageBoxHook PreviousBox;

  // The window's merge engine.
  TPqMergeEngine* MergeEngine() const { return Form->MergeEngine(); }

  // Label positions on this window's visible surface.
  bool GetLabelPosition(int Row, int Col, double OffsetXmm, double OffsetYmm, double& X, double& Y) const {
    return LabelCellPosition(Form->drReport(), Row, Col, OffsetXmm, OffsetYmm, X, Y);
  }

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
    auto stock = DesignStock3x7();
    Form->ApplyLabelStock(stock);
    Page = Surface->Document().GetSelectedPage();
  }
  ~TLabelSheetWindow() override { SetMessageBoxHook(PreviousBox); }

  // Selects the CUPS PDF test queue on A4; false when it cannot be reached.
  static bool PdfQueueReady() { return PointAtTestQueueOnA4(); }
  // Prints sheet 1 to Pdf through the queue, at full size and without cut lines.
  void PrintFirstSheet(const QString& Pdf) {
    TPqPrintDevice& device = PrintDevice();
    PrintWholeSheetsInto(device, Pdf, false);
    Surface->Document().FPrintSetup.Pages = {1};
    Surface->Document().FPrintSetup.Copies = 1;
    TPqReportPrintJob(Surface->Document()).Print(false);
    device.FileName.clear();
  }

  // The words printed on sheet 1 by the label they lie in (numbered from 1; 0 for none), read back
  // with pdftotext -bbox, blanks left out; Spilled counts the words that reach out of their label.
  std::map<int, std::vector<std::pair<QRectF, QString>>> PrintedLabelWords(const QString& Pdf,
                                                                           int& Spilled) const {
    std::map<int, std::vector<std::pair<QRectF, QString>>> out;
    Spilled = 0;
    const TIndexLabelSize& stock = *Page->GetLabelSize();
    for (const TPdfWord& w : PdfWords(Pdf, 1, 1)) {
      const QRectF box(QPointF(w.X, w.Y), QPointF(w.Right, w.Bottom));
      QString text = w.Text;
      text.remove(u' ');
      if (text.isEmpty()) continue;
      int label = 0;
      for (int r = 0; r < stock.fRows && label == 0; ++r)
        for (int c = 0; c < stock.fColumns; ++c) {
          double x = 0, y = 0;
          GetLabelPosition(r, c, 0, 0, x, y);
          const QRectF cell(x * 0.75, y * 0.75, stock.GetWidth() * 72, stock.GetHeight() * 72);
          if (!cell.contains(box.center())) continue;
          label = r * stock.fColumns + c + 1;
          if (!cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) ++Spilled;
          break;
        }
      out[label].emplace_back(box, text);
    }
    return out;
  }

  // The boxes of the sheet shown that reach out of their label or lie over each other.
  int LayoutFaults(std::vector<std::string>* Said = nullptr) const {
    return LinkedLayoutFaults(Surface->Document(), Said);
  }

  // What the sheets and the template show: every object's kind, names, place, size and text.
  QStringList ShownObjects() const {
    QStringList out;
    for (TPqCustomReportPmm* r : {&Surface->Document(), Form->VirtualReport()})
      for (int p = 0; p < r->GetPages()->Count(); ++p) {
        TPqPage* page = r->GetPages()->GetPage(p);
        out << page->GetName();
        for (int i = 0; i < page->Count(); ++i) {
          TPqControl* o = page->GetObj(i);
          const TRect b = o->DisplayRect();
          auto* f = dynamic_cast<TdCustomFrame*>(o);
          out << QStringLiteral("%1 %2 %3 %4,%5 %6x%7 %8")
                     .arg(o->ClassName(), o->GetName(), o->OnlyName)
                     .arg(b.Left)
                     .arg(b.Top)
                     .arg(b.Width())
                     .arg(b.Height())
                     .arg(f ? f->FirstTextCell()->GetText() : QString());
        }
      }
    return out;
  }

  QByteArray Bytes() {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  }

  TPqStore& Store() const { return *Surface->Document().Store; }
  int StepsDone() const { return UndoStepsDone(Store()); }
  // The sheet and the label template as stored.
  QByteArray Everything() {
    TMemoryStream t;
    Form->VirtualReport()->SaveToStream(t);
    return Bytes() + t.Bytes();
  }
  // The selection repeated as linked copies through the apply command, its dialog answered with
  // the two numbers of its range.
  void ApplyOverLabels(int Range1, int Range2) {
    TModalHook previous = SetModalHook(AnswerInside([=](QDialog& D) {
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(Range1);
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(Range2);
      QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    }));
    Form->ActListUpdate();
    QAction* a = Form->Action(TCommand::ActEdit_Apply);
    const bool enabled = a && a->isEnabled();
    if (enabled) a->trigger();
    SetModalHook(previous);
    ASSERT_TRUE(enabled) << "ActEdit_Apply";
  }
};

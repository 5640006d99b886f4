// Numbered labels made through the window: the serial tool, a box drawn in a label, the dialog
// answered as a person would, then the numbered copies on every sheet and on paper.
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/SerialSetup.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/ReportServices.h"
#include "document/barcode/Barcode.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/PrintJob.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/merge/MergeRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string_view>

namespace {

struct TSerialWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  // Label positions on this window's visible surface.
  bool GetLabelPosition(int Row, int Col, double OffsetXmm, double OffsetYmm, double& X, double& Y) const {
    return LabelCellPosition(Form->drReport(), Row, Col, OffsetXmm, OffsetYmm, X, Y);
  }
  TSerialWindow() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    Form = std::make_unique<TMainForm>();
    Form->drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
    Form->resize(1300, 900);
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  ~TSerialWindow() override {
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  QPoint At(double X, double Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(int(X), int(Y)));
    return QPoint(p.X, p.Y);
  }
  // Draws a box with the serial tool inside label (Row, Col) of the first sheet.
  void DrawSerialBox(int Row, int Col) {
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnSerial")), Qt::LeftButton);
    double x = 0, y = 0;
    ASSERT_TRUE(GetLabelPosition(Row, Col, 0, 0, x, y));
    const QPoint from = At(x + 20, y + 30), to = At(x + 180, y + 90);
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, to);
  }
  static void Type(QSpinBox* S, const QString& Text) {
    S->setFocus();
    S->selectAll();
    QTest::keyClicks(S, Text);
  }
  // Draws a barcode with the tool in the first label, for every label of the sheet.
  void DrawBarcodeOverTheSheet() {
    SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = dynamic_cast<TfrmBarcodeSetup&>(D);
      f.BarCodeData->setText(QStringLiteral("12345"));
      QTest::mouseClick(f.SelPageAll, Qt::LeftButton);
      f.btnOkClick();
    }));
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnBarcode")), Qt::LeftButton);
    double x = 0, y = 0;
    ASSERT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
    const QPoint from = At(x + 20, y + 20), to = At(x + 200, y + 100);
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, to);
  }
  // A toolbar button as a person clicks it, once the commands follow the selection.
  void Click(const char* Button) {
    Form->ActListUpdate();
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << Button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The numbered texts of every sheet, in label order.
  QStringList Numbers() const {
    QStringList out;
    for (int p = 0; p < Form->drReport()->GetPages()->Count(); ++p) {
      std::vector<TdCustomFrame*> frames = FramesOf(*Form->drReport()->GetPages()->GetPage(p));
      std::sort(frames.begin(), frames.end(),
                [](auto* a, auto* b) { return std::pair(a->Top, a->Left) < std::pair(b->Top, b->Left); });
      for (TdCustomFrame* f : frames)
        if (f->IsSerialNum) out << f->FirstTextCell()->GetText();
    }
    return out;
  }
};

} // namespace

TEST_F(TSerialWindow, ABoxDrawnInTheSecondLabelNumbersFiftyLabelsOverThreeSheets) {
  int shownFrom = 0;
  SetModalHook(AnswerInside([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmSerialSetup&>(D);
    shownFrom = f.spnFromLabel->value();
    QTest::keyClicks(f.txtNHead, QStringLiteral("T-"));
    Type(f.spnNEnd, QStringLiteral("50"));
    QTest::mouseClick(f.chkEqal, Qt::LeftButton);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
  }));
  DrawSerialBox(0, 1);
  EXPECT_EQ(shownFrom, 2) << "the label the box was drawn in";
  ASSERT_EQ(Form->drReport()->GetPages()->Count(), 3);
  QStringList want;
  for (int n = 1; n <= 50; ++n)
    want << QStringLiteral("T-%1").arg(n, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(Numbers(), want) << "the drawn box itself is gone, one copy per label";
  EXPECT_EQ(Surface->Document().GetPageIndex(), 0);

  // On paper: each sheet carries its own run of numbers.
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("numbers.pdf"));
  d.FileName = pdf;
  Form->drReport()->FPrintSetup.Pages = {1, 2, 3};
  Form->drReport()->FPrintSetup.Copies = 1;
  TPqReportPrintJob(*Form->drReport()).Print(false);
  d.FileName.clear();
  for (int sheet = 1; sheet <= 3; ++sheet) {
    const QString text =
        RunTool("pdftotext", {"-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"});
    QStringList found = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    found.sort();
    const int first = sheet == 1 ? 1 : (sheet - 1) * 21; // labels 2.. on the first sheet
    QStringList expected = want.mid(first - 1, sheet == 1 ? 20 : 21);
    expected.sort();
    EXPECT_EQ(found, expected) << sheet;
  }
}

TEST_F(TSerialWindow, CancellingTheDialogRemovesTheBoxJustDrawn) {
  SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TfrmSerialSetup&>(D);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  }));
  DrawSerialBox(2, 0);
  EXPECT_EQ(Surface->Document().GetSelectedPage()->Count(), 0);
  EXPECT_EQ(Form->drReport()->GetPages()->Count(), 1);
}

// A run that replaces the box just drawn changed the document: closing it asks to save. A box
// whose dialog was cancelled leaves it as it was.
struct TSerialDrawnRun : TSerialWindow, ::testing::WithParamInterface<const char*> {};

TEST_P(TSerialDrawnRun, LeavesTheDocumentToSaveOnlyWhenItMadeSomething) {
  const std::string_view kind = GetParam();
  ASSERT_FALSE(Form->drReport()->Store->GetModified());
  if (kind == "barcodes") {
    DrawBarcodeOverTheSheet();
  } else {
    SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = dynamic_cast<TfrmSerialSetup&>(D);
      Type(f.spnNEnd, QStringLiteral("5"));
      QTest::mouseClick(kind == "cancelled" ? f.btnCancel : f.Button3, Qt::LeftButton);
    }));
    DrawSerialBox(0, 0);
  }
  const bool made = kind != "cancelled";
  EXPECT_EQ(Form->drReport()->GetPages()->GetPage(0)->Count() > 0, made);
  EXPECT_EQ(Form->drReport()->Store->GetModified(), made);
  EXPECT_EQ(Form->isWindowModified(), made) << "the caption";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TSerialDrawnRun, ::testing::Values("numbers", "barcodes", "cancelled"));

TEST_F(TSerialWindow, ABarcodeDrawnForTheWholeSheetBecomesLinkedCopiesInEveryLabel) {
  DrawBarcodeOverTheSheet();
  const std::vector<TdCustomFrame*> frames = FramesOf(*Form->drReport()->GetPages()->GetPage(0));
  ASSERT_EQ(frames.size(), 21u) << "one copy per label, the drawn box gone";
  const QString link = frames.front()->OnlyName;
  EXPECT_FALSE(link.isEmpty());
  for (TdCustomFrame* f : frames) {
    EXPECT_EQ(f->OnlyName, link);
    EXPECT_TRUE(f->IsBarcode);
    // The symbology completes the number to its length; every copy carries the same.
    EXPECT_EQ(f->Barcode->GetText(), frames.front()->Barcode->GetText());
    EXPECT_TRUE(f->Barcode->GetText().startsWith(QStringLiteral("12345")));
  }
  TPqPage* templ = Form->VirtualReport()->GetSelectedPage();
  int onTemplate = 0;
  for (int i = 0; i < templ->Count(); ++i)
    onTemplate += templ->GetObj(i)->OnlyName == link;
  EXPECT_EQ(onTemplate, 1);
}

// Taking the barcode off one linked copy takes it off all of them, and one 되돌리기 gives every copy
// back as it was: the barcode shown and the box a barcode box again.
TEST_F(TSerialWindow, UndoingABarcodeRemovalGivesEveryCopyBackAsItWas) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  DrawBarcodeOverTheSheet();
  TPqPage* page = Surface->Document().GetSelectedPage();
  const std::vector<TdCustomFrame*> frames = FramesOf(*page);
  ASSERT_EQ(frames.size(), 21u);
  auto records = [&] {
    std::vector<QByteArray> out;
    for (TdCustomFrame* f : FramesOf(*page))
      out.push_back(RecordOf(*f));
    return out;
  };
  const std::vector<QByteArray> before = records();
  page->ClearSelecteds();
  page->AddSelected(frames.front());
  Surface->UpdatePopupMenu(1);
  Form->Action(TCommand::ActInsert_insBarcode)->trigger();
  for (TdCustomFrame* f : FramesOf(*page)) {
    ASSERT_FALSE(f->IsBarcode);
    ASSERT_FALSE(f->Barcode->GetVisible());
  }
  Click("btnUndo");
  EXPECT_EQ(records(), before);
  for (TdCustomFrame* f : FramesOf(*page))
    EXPECT_TRUE(f->IsBarcode && f->Barcode->GetVisible());
}

// A box of its own keeps the step itself: 되돌리기 makes it a barcode box again, not only one
// showing a barcode.
TEST_F(TSerialWindow, UndoingABarcodeRemovalGivesALoneBoxBackAsItWas) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  TPqPage* page = Surface->Document().GetSelectedPage();
  auto* box = new TdCustomFrame(page);
  page->AddObject(box);
  box->SetDiagram(page);
  box->SetBounds(20, 30, 200, 60);
  box->IsBarcode = true;
  box->Barcode->SetText(QStringLiteral("12345"));
  box->Barcode->SetVisible(true);
  const QByteArray before = RecordOf(*box);
  page->ClearSelecteds();
  page->AddSelected(box);
  Surface->UpdatePopupMenu(1);
  Form->Action(TCommand::ActInsert_insBarcode)->trigger();
  ASSERT_FALSE(box->IsBarcode);
  ASSERT_FALSE(box->Barcode->GetVisible());
  Click("btnUndo");
  EXPECT_EQ(RecordOf(*box), before);
  EXPECT_TRUE(box->IsBarcode);
}

// A barcode added to a rich text box carries the box's words: the dialog shows them, applying
// works, and no box names an internal class.
TEST_F(TSerialWindow, ABarcodeOnARichTextBoxTakesItsWords) {
  TScriptedBoxes boxes;
  TPqPage* page = Surface->Document().GetSelectedPage();
  auto* box = new TdCustomFrame(page);
  page->AddObject(box);
  box->SetDiagram(page);
  box->SetBounds(20, 30, 200, 60);
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("12345"));
  box->FirstTextCell()->SetText(DocumentToRtf(doc));
  page->ClearSelecteds();
  page->AddSelected(box);
  // The commands follow the selection as they do after a click.
  Surface->UpdatePopupMenu(1);
  QString shown;
  SetModalHook(AnswerInside([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmBarcodeSetup&>(D);
    shown = f.BarCodeData->text();
    f.btnOkClick();
  }));
  Form->Action(TCommand::ActInsert_insBarcode)->trigger();
  EXPECT_EQ(shown, QStringLiteral("12345"));
  EXPECT_TRUE(box->Barcode->GetVisible());
  EXPECT_TRUE(box->Barcode->GetText().startsWith(QStringLiteral("12345")));
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    const QString error = box->Barcode->DrawBarcode(canvas, TRect(0, 0, 300, 100), 0, true, 0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
  QApplication::processEvents();
  for (const auto& call : boxes.Calls)
    EXPECT_FALSE(call.Text.contains(QLatin1String("TDBarcode"))) << call.Text.toStdString();
}

// A numbering run is one step: 되돌리기 takes every number, the master and the added sheet away and
// 다시 실행 brings them back.
TEST_F(TSerialWindow, ANumberingRunIsUndoneAndRedoneAsOneStep) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  SetModalHook([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmSerialSetup&>(D);
    f.show();
    Type(f.spnNStart, QStringLiteral("5"));
    Type(f.spnNEnd, QStringLiteral("30"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    return f.result();
  });
  DrawSerialBox(0, 2);
  ASSERT_EQ(Numbers().size(), 26);
  ASSERT_EQ(Form->drReport()->GetPages()->Count(), 2);
  TPqPage* templ = Form->VirtualReport()->GetSelectedPage();
  const int templateAfter = templ->Count();
  ASSERT_GT(templateAfter, 0);
  const int stepsBefore = Surface->Document().Store->GetPointer();

  auto click = [this](const char* Button) {
    Form->ActListUpdate();
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << Button;
    QTest::mouseClick(b, Qt::LeftButton);
  };
  click("btnUndo");
  EXPECT_TRUE(Numbers().isEmpty());
  EXPECT_EQ(Form->drReport()->GetPages()->Count(), 1);
  EXPECT_EQ(templ->Count(), 0);
  // The box drawn for the run went with it.
  EXPECT_TRUE(FramesOf(*Form->drReport()->GetPages()->GetPage(0)).empty());
  EXPECT_LT(Surface->Document().Store->GetPointer(), stepsBefore);

  click("btnRedo");
  EXPECT_EQ(Numbers().size(), 26);
  EXPECT_EQ(Numbers().front(), QStringLiteral("5"));
  EXPECT_EQ(Form->drReport()->GetPages()->Count(), 2);
  EXPECT_EQ(templ->Count(), templateAfter);
  EXPECT_EQ(Surface->Document().Store->GetPointer(), stepsBefore);
}

// Numbering a numbered box again replaces the whole run; one 되돌리기 brings the earlier run back.
TEST_F(TSerialWindow, RenumberingARunIsUndoneAsOneStep) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  int end = 30;
  SetModalHook([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmSerialSetup&>(D);
    f.show();
    Type(f.spnNStart, QStringLiteral("5"));
    Type(f.spnNEnd, QString::number(end));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    return f.result();
  });
  DrawSerialBox(0, 2);
  const QStringList first = Numbers();
  ASSERT_EQ(first.size(), 26);
  TPqPage* templ = Form->VirtualReport()->GetSelectedPage();
  const int templateFirst = templ->Count();

  TPqPage* sheet = Form->drReport()->GetPages()->GetPage(0);
  TdCustomFrame* copy = FramesOf(*sheet).front();
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, At(copy->Left + 5, copy->Top + 5));
  QApplication::processEvents();
  ASSERT_EQ(sheet->SelectedCount(), 1);
  ASSERT_EQ(sheet->GetSelectedObject(0), copy);
  QAction* renumber = Form->Action(TCommand::ActEdit_Serial);
  ASSERT_TRUE(renumber->isEnabled());
  end = 10;
  renumber->trigger();
  ASSERT_EQ(Numbers().size(), 6);

  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(Numbers(), first);
  EXPECT_EQ(templ->Count(), templateFirst);
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  EXPECT_EQ(Numbers().size(), 6);
}

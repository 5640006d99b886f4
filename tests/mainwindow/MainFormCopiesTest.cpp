// The apply command of the main window: the selected frame is repeated over the chosen labels as
// linked copies and disappears itself; a cancelled range changes nothing.
#include "SheetStocks.h"
#include "SidePanelCheck.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/ApplyPanel.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "tests/merge/MergeRecords.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gives the tests a shown main window with two sheets of 3 by 7 labels, 42 in all, and one
// selected 100 by 40 frame in label 1 of the first sheet. The tests run the apply command on that
// frame, through the dialog or the panel, and then find the copies by the OnlyName they share.
// Members are destroyed in reverse order, so the window goes before the Folder it was built in.
struct TApplyWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  TdCustomFrame* Frame = nullptr;
  std::vector<QString> Boxes;
  TMessageBoxHook PreviousBox;

  TApplyWindow() {
    // Written before the window is built, so the setting is in place by the time the form is
    // constructed. The undo tests below depend on steps being recorded.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    // Answers Yes to message boxes and keeps their captions, so a test can also prove that none
    // appeared. The hook holds this fixture's address, so it must not outlive the fixture.
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Boxes.push_back(Call.Caption);
      return IDYES;
    });
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    auto stock = DesignStock3x7();
    Form->ApplyLabelStock(stock);
    // Two sheets: the dialog offers the labels the document has.
    Form->ActPage_AddExecute();
    // Adding a sheet may change which one is shown, so the first is chosen again before Page is
    // taken from the selection.
    Surface->SetPageIndex(0);
    Page = Surface->Document().GetSelectedPage();
    // Recording is stopped while the frame is added, named and placed, so the setup leaves no undo
    // steps of its own among those the tests count.
    Surface->Document().Store->StopStore = true;
    Frame = new TdCustomFrame(Page);
    Page->AddObject(Frame);
    Frame->SetDiagram(Page);
    Frame->SetName(QStringLiteral("Frame1"));
    Frame->SetBounds(40, 70, 100, 40);
    Surface->Document().Store->StopStore = false;
    Page->AddSelected(Frame);
    // The commands follow the selection as after a click on the box.
    Surface->UpdatePopupMenu(1);
  }
  // Runs before the members are destroyed, so a message box raised while the window closes no
  // longer reaches the lambda that writes to Boxes.
  ~TApplyWindow() override { SetMessageBoxHook(PreviousBox); }

  // Counts the objects on one sheet that carry the link name; PageIndex starts at 0. An empty Name
  // would match unnamed objects too, so callers first check that the name is not empty.
  int CopiesOn(int PageIndex, const QString& Name) const {
    TPqPage* p = Surface->Document().GetPages()->GetPage(PageIndex);
    int n = 0;
    for (int i = 0; i < p->Count(); ++i)
      n += p->GetObj(i)->OnlyName == Name;
    return n;
  }
};

} // namespace

TEST_F(TApplyWindow, TheApplyButtonCopiesTheFrameToTheChosenRun) {
  int shown = 0;
  // The hook has to be in place before the click: the dialog runs its own loop, and the click
  // returns only once the dialog has been answered.
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    ++shown;
    // As a person fills the range: from label 20, ten labels.
    D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(20);
    D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(10);
    // Nobody clicked this option: setting the range boxes is what chose the run.
    EXPECT_TRUE(D.findChild<QRadioButton*>(QStringLiteral("RangeCaption"))->isChecked());
    EXPECT_TRUE(D.findChild<QGroupBox*>(QStringLiteral("rdoResize"))->isEnabled());
    QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
  }));
  auto* button = Form->findChild<QToolButton*>(QStringLiteral("btnApply"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  SetModalHook(previous);
  EXPECT_EQ(shown, 1);
  // Labels 20 to 29 fit in the 42 the document already has, so no sheet is added.
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 2);
  EXPECT_EQ(Page->IndexOf(Frame), -1);
  EXPECT_EQ(Surface->Document().GetPageIndex(), 0);
  // The copies carry one new link name.
  QString name;
  // The original frame is gone, so what is left on the sheet are copies, and the name of the last
  // one serves for all.
  for (int i = 0; i < Page->Count(); ++i)
    name = Page->GetObj(i)->OnlyName;
  ASSERT_FALSE(name.isEmpty());
  // With 21 labels to a sheet, a run of ten from label 20 takes labels 20 and 21 here and 22 to 29
  // on the next sheet: 2 and 8.
  EXPECT_EQ(CopiesOn(0, name), 2);
  EXPECT_EQ(CopiesOn(1, name), 8);
  int onTemplate = 0;
  // The virtual report's page is the template. It gets a single copy however many labels the run
  // covers, and that copy shares the link name.
  TPqPage* t = Form->VirtualReport()->GetSelectedPage();
  for (int i = 0; i < t->Count(); ++i)
    onTemplate += t->GetObj(i)->OnlyName == name;
  EXPECT_EQ(onTemplate, 1);
  EXPECT_TRUE(Surface->Document().Store->GetModified());
}

TEST_F(TApplyWindow, ACancelledRangeChangesNothing) {
  // Returns the cancel result straight away without touching any control, so the command sees a
  // dialog that was closed unanswered.
  TModalHook previous = SetModalHook([](QDialog&) { return mrCancel; });
  const int before = Page->Count();
  Form->Action(TCommand::ActEdit_Apply)->trigger();
  SetModalHook(previous);
  EXPECT_EQ(Page->Count(), before);
  EXPECT_NE(Page->IndexOf(Frame), -1);
  EXPECT_EQ(Surface->Document().GetPages()->Count(), 2);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(TApplyWindow, BoldOnOneCopyReachesAllAndUndoKeepsThemInStep) {
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(20);
    D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(10);
    QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
  }));
  Form->Action(TCommand::ActEdit_Apply)->trigger();
  SetModalHook(previous);
  // Labels 20 and 21 are the only ones of the run on this sheet.
  ASSERT_EQ(Page->Count(), 2);
  TPqControl* copy = Page->GetObj(0);
  const QString name = copy->OnlyName;
  std::vector<TPqControl*> all;
  // Gathers the linked copies from both sheets and the template. The pointers are collected once
  // and read again after bold, undo and redo, so the checks also rely on those steps changing the
  // objects in place.
  for (TPqPage* p :
       {Page, Surface->Document().GetPages()->GetPage(1), Form->VirtualReport()->GetSelectedPage()})
    for (int i = 0; i < p->Count(); ++i)
      if (p->GetObj(i)->OnlyName == name) all.push_back(p->GetObj(i));
  // 2 on the first sheet, 8 on the second and 1 on the template.
  ASSERT_EQ(all.size(), 11u);
  auto boldCount = [&] {
    return std::count_if(all.begin(), all.end(), [](TPqControl* O) { return O->Font->HasStyle(fsBold); });
  };
  // Saves the whole document to bytes, so that comparing two results covers everything that gets
  // written, not just the bold style.
  auto saved = [&] {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  };
  const QByteArray before = saved();
  const int entries = Surface->Document().Store->EntryCount();

  // Only one copy stays selected, so bold on the other ten can come only through the link.
  Page->ClearSelecteds();
  Page->AddSelected(copy);
  auto* bold = Form->findChild<QToolButton*>(QStringLiteral("btnBold"));
  ASSERT_NE(bold, nullptr);
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_EQ(boldCount(), 11);
  EXPECT_EQ(Surface->Document().Store->EntryCount(), entries + 1) << "one step: the template copy's";

  // Refreshes the commands' enabled state first, because a disabled QAction ignores trigger(). The
  // same call comes before redo for the same reason.
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(boldCount(), 0);
  EXPECT_EQ(saved(), before);
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  EXPECT_EQ(boldCount(), 11);
}

TEST_F(TApplyWindow, TickedAlignmentCentresTheCopiesInTheirLabels) {
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    // Setting the label number is enough to choose the single-label option, which is why exactly
    // one copy is expected below.
    D.findChild<QSpinBox*>(QStringLiteral("SheetEdit"))->setValue(5);
    QTest::mouseClick(D.findChild<QCheckBox*>(QStringLiteral("CheckBox2")), Qt::LeftButton);
    QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
  }));
  Form->Action(TCommand::ActEdit_Apply)->trigger();
  SetModalHook(previous);
  ASSERT_EQ(Page->Count(), 1);
  auto* copy = dynamic_cast<TdCustomFrame*>(Page->GetObj(0));
  ASSERT_NE(copy, nullptr);
  // Label 5 is row 2, column 2: its corner at (278.4, 206.4); 240 x 134 around a 100 x 40 box.
  EXPECT_NEAR(copy->Left, 278.4 + 70, 2);
  // Half the space left over on each axis: (240 - 100) / 2 = 70 across and (134 - 40) / 2 = 47
  // down, which puts the copy near (348.4, 253.4).
  EXPECT_NEAR(copy->Top, 206.4 + 47, 2);
}

TEST_F(TApplyWindow, AFramedTextWithBarcodeOnEveryLabelOfFourSheetsFollowsAFontSize) {
  // Two more sheets on top of the fixture's two make four, or 84 labels.
  Form->ActPage_AddExecute();
  Form->ActPage_AddExecute();
  Surface->SetPageIndex(0);
  // The text, border, shadow and barcode are part of the setup, so they are kept out of the undo
  // history as well.
  Surface->Document().Store->StopStore = true;
  Frame->TextCells->Add()->SetText(QStringLiteral("Monday"));
  Frame->Frame->SetVisible(true);
  Frame->Shadow->SetVisible(true);
  Frame->Barcode->SetText(QStringLiteral("4006381333931"));
  Frame->Barcode->SetVisible(true);
  Frame->IsBarcode = true;
  Surface->Document().Store->StopStore = false;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    QTest::mouseClick(D.findChild<QRadioButton*>(QStringLiteral("AllCaption")), Qt::LeftButton);
    QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
  }));
  Form->Action(TCommand::ActEdit_Apply)->trigger();
  SetModalHook(previous);
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 4);

  // Every label of every sheet holds one copy, at the place the frame had in its own label.
  std::vector<TPqControl*> all;
  for (int p = 0; p < 4; ++p) {
    TPqPage* sheet = Surface->Document().GetPages()->GetPage(p);
    std::vector<TdCustomFrame*> copies;
    for (int i = 0; i < sheet->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(sheet->GetObj(i))) copies.push_back(f);
    ASSERT_EQ(copies.size(), 21u) << p;
    // Sorts by top and then left, which is the order the labels are numbered in. After that, index
    // k stands for row k / 3 and column k % 3, whatever order the objects were added in.
    std::sort(copies.begin(), copies.end(),
              [](auto* a, auto* b) { return std::pair(a->Top, a->Left) < std::pair(b->Top, b->Left); });
    for (int k = 0; k < 21; ++k) {
      // Corner of label k from the sheet margins and the label pitch. For k = 5, column 2 and row
      // 1 give x = 28.8 + 499.2 = 528 and y = 57.6 + 148.8 = 206.4.
      const double x = 28.8 + 249.6 * (k % 3), y = 57.6 + 148.8 * (k / 3);
      // The original stood 11.2 right of and 12.4 below the corner of label 1, and every copy has
      // to keep that offset. The tolerance of 1 leaves room for rounding.
      EXPECT_NEAR(copies[k]->Left - x, 40 - 28.8, 1) << p << "/" << k;
      EXPECT_NEAR(copies[k]->Top - y, 70 - 57.6, 1) << p << "/" << k;
      EXPECT_EQ(copies[k]->OnlyName, copies[0]->OnlyName);
      all.push_back(copies[k]);
    }
  }
  // The template copy goes in last, after the 84 sheet copies, so all[0] to all[83] are known to
  // be frames.
  TPqPage* templ = Form->VirtualReport()->GetSelectedPage();
  for (int i = 0; i < templ->Count(); ++i)
    if (templ->GetObj(i)->OnlyName == all[0]->OnlyName) all.push_back(templ->GetObj(i));
  // 4 sheets of 21 copies, plus the one on the template.
  ASSERT_EQ(all.size(), 85u);
  auto saved = [&] {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  };
  const QByteArray before = saved();
  const int oldHeight = all[0]->Font->Height;
  // The position in the undo history before the size change; the undo loop below runs back to
  // exactly this point.
  const int steps = Surface->Document().Store->GetPointer();

  // The size box on the property bar, typed as a person does.
  // A click on one copy selects it, as a person picks it.
  auto* picked = static_cast<TdCustomFrame*>(all[5]);
  // Aims at the middle of the 100 by 40 box and converts the point to the position the mouse event
  // needs.
  const TPoint at = Surface->ClientToCanvas(TPoint(picked->Left + 50, picked->Top + 20));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
  // Makes sure the click really picked this copy; otherwise the size typed next would go to some
  // other selection.
  ASSERT_EQ(Page->SelectedCount(), 1);
  ASSERT_EQ(Page->GetSelectedObject(0), picked);
  auto* size = Form->findChild<QComboBox*>(QStringLiteral("cmbFS"));
  ASSERT_NE(size, nullptr);
  // As the property bar tests do: the box's enabling belongs to the command-state update.
  size->setEnabled(true);
  // Selecting the old size first makes the typed digits replace it instead of being added to it.
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("20"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  const int newHeight = all[5]->Font->Height;
  // If the height had not changed, the comparisons after undo and redo would pass without proving
  // anything.
  ASSERT_NE(newHeight, oldHeight);
  for (TPqControl* o : all)
    EXPECT_EQ(o->Font->Height, newHeight);

  // Only the template copy's steps were recorded; undoing them brings all 85 back.
  ASSERT_GT(Surface->Document().Store->GetPointer(), steps);
  // A size change may record more than one step, so undo is repeated until the position is back.
  // The commands are refreshed on every pass because the loop ends only if each undo actually
  // runs.
  while (Surface->Document().Store->GetPointer() > steps) {
    Form->ActListUpdate();
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  for (TPqControl* o : all)
    EXPECT_EQ(o->Font->Height, oldHeight);
  EXPECT_EQ(saved(), before);
  Form->ActListUpdate();
  // One redo is enough for this check, so the first of the recorded steps must already bring the
  // new height to all the copies.
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  for (TPqControl* o : all)
    EXPECT_EQ(o->Font->Height, newHeight);
}

namespace {

// Replaces the value with real key presses and no Return. The digits arrive one at a time, so
// typing 20 passes through 2, and boxes that depend on this one have to cope with the value in
// between.
void TypeInto(QSpinBox* Box, const QString& Text) {
  Box->selectAll();
  QTest::keyClicks(Box, Text);
}

} // namespace

TEST_F(TApplyWindow, TheApplyPanelCopiesOverTheRunTypedIntoIt) {
  ASSERT_NE(Form->btnApply2, nullptr);
  EXPECT_TRUE(Form->btnApply2->isHidden());
  EXPECT_FALSE(Form->btnApply2->isEnabled());
  EXPECT_TRUE(Form->pnApply->isHidden());
  // The layout keeps the toggle out of reach; brought out here to drive the panel by hand.
  Form->btnApply2->setEnabled(true);
  Form->btnApply2->show();
  Form->mnuShowMsg->setChecked(true);
  QTest::mouseClick(Form->btnApply2, Qt::LeftButton);
  TApplyPanel& panel = *Form->pnApply;
  ASSERT_TRUE(panel.isVisible());
  ExpectPanelBesideTheLabels(*Form, &panel, QStringLiteral("반복적용"), QStringLiteral("Copy to labels"));
  EXPECT_TRUE(panel.SelPageAll->isChecked());
  EXPECT_EQ(panel.RangeEdit1->value(), 1);
  // Two sheets of 21 labels.
  EXPECT_EQ(panel.RangeEdit1->maximum(), 42);
  // Pictures are saved only when this variable names a folder; a normal run skips the block.
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    // Tag 1 gives the English picture and 0 the Korean one. Ending on 0 leaves the rest of the
    // test with Tag at 0.
    for (int tag : {1, 0}) {
      Application.Tag = tag;
      // Sent straight to the panel so that it takes up the new Tag before the picture is taken.
      QEvent change(QEvent::LanguageChange);
      QApplication::sendEvent(&panel, &change);
      Form->resize(1300, 800);
      QTest::qWait(200);
      Form->grab().save(QString::fromLocal8Bit(dir) +
                        QStringLiteral("/apply-panel-%1.png").arg(tag ? "en" : "ko"));
    }
  }

  TypeInto(panel.RangeEdit1, QStringLiteral("20"));
  EXPECT_TRUE(panel.RangeCaption->isChecked());
  TypeInto(panel.RangeEdit2, QStringLiteral("10"));
  // The last label follows from the other two boxes: 20 + 10 - 1 = 29.
  EXPECT_EQ(panel.RangeEdit3->value(), 29);
  QTest::mouseClick(panel.bynApplyOK, Qt::LeftButton);

  EXPECT_EQ(Page->IndexOf(Frame), -1);
  QString name;
  for (int i = 0; i < Page->Count(); ++i)
    name = Page->GetObj(i)->OnlyName;
  ASSERT_FALSE(name.isEmpty());
  // The same split as with the dialog: labels 20 and 21 here, 22 to 29 on the second sheet.
  EXPECT_EQ(CopiesOn(0, name), 2);
  EXPECT_EQ(CopiesOn(1, name), 8);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(Form->btnApply2->isChecked());
  EXPECT_TRUE(Boxes.empty()) << "the panel closes without a message";

  // Released without a selection: the toggle only shows and hides the panel.
  QTest::mouseClick(Form->btnApply2, Qt::LeftButton);
  EXPECT_TRUE(panel.isVisible());
  QTest::mouseClick(Form->btnApply2, Qt::LeftButton);
  EXPECT_FALSE(panel.isVisible());
}

TEST(ApplyPanel, TheRangeBoxesFollowEachOther) {
  TTempProgramFolder folder;
  QWidget host;
  TApplyPanel panel(&host);
  // 48 labels in all with label 25 as the current one: the single-label box and both ends of the
  // run start there, so the count starts at 1.
  panel.Prepare(48, 25);
  EXPECT_TRUE(panel.SelPageAll->isChecked());
  EXPECT_EQ(panel.SheetEdit->value(), 25);
  EXPECT_EQ(panel.RangeEdit3->value(), 25);
  EXPECT_EQ(panel.RangeEdit2->value(), 1);
  EXPECT_FALSE(panel.SheetText->isEnabled());
  EXPECT_FALSE(panel.Label3->isEnabled());

  // Typing a label number selects its option, which enables that option's captions and disables
  // those of the run.
  TypeInto(panel.SheetEdit, QStringLiteral("7"));
  EXPECT_TRUE(panel.SheetCaption->isChecked());
  EXPECT_TRUE(panel.SheetText->isEnabled());
  EXPECT_FALSE(panel.RangeText1->isEnabled());
  EXPECT_EQ(panel.Choice().Kind, TApplyChoice::OneLabel);
  EXPECT_EQ(panel.Choice().SheetLabel, 7);

  // A click into a range box chooses the run; the count's limit follows the first label.
  QTest::mouseClick(panel.RangeEdit2, Qt::LeftButton);
  EXPECT_TRUE(panel.RangeCaption->isChecked());
  EXPECT_TRUE(panel.Label4->isEnabled());
  EXPECT_FALSE(panel.SheetText->isEnabled());
  // From label 25 to label 48 there is room for 48 - 25 + 1 = 24 labels.
  EXPECT_EQ(panel.RangeEdit2->maximum(), 24);

  TypeInto(panel.RangeEdit3, QStringLiteral("30"));
  // The count is worked out from both ends: 30 - 25 + 1 = 6.
  EXPECT_EQ(panel.RangeEdit2->value(), 6);
  // A first label past the last one takes the last one along.
  TypeInto(panel.RangeEdit1, QStringLiteral("40"));
  EXPECT_EQ(panel.RangeEdit3->value(), 40);
  // The last label may not come before the first, so its lower limit moves to 40 too. The count
  // drops to 1 and may grow to 48 - 40 + 1 = 9.
  EXPECT_EQ(panel.RangeEdit3->minimum(), 40);
  EXPECT_EQ(panel.RangeEdit2->value(), 1);
  EXPECT_EQ(panel.RangeEdit2->maximum(), 9);
  TypeInto(panel.RangeEdit2, QStringLiteral("5"));
  // Changing the count moves the last label and leaves the first alone: 40 + 5 - 1 = 44.
  EXPECT_EQ(panel.RangeEdit3->value(), 44);
  const TApplyChoice run = panel.Choice();
  EXPECT_EQ(run.Kind, TApplyChoice::Run);
  EXPECT_EQ(run.RunFirst, 40);
  EXPECT_EQ(run.RunCount, 5);

  QTest::mouseClick(panel.AllCaption, Qt::LeftButton);
  EXPECT_EQ(panel.Choice().Kind, TApplyChoice::All);
  EXPECT_FALSE(panel.Label3->isEnabled());
}

// A data-linked box chosen with two plain objects: Yes copies the two; the box's record is
// repeated on a new worksheet, once for every label of the run, and those labels show it.
TEST(ApplyDataLinked, TheRecordIsRepeatedOnANewWorksheetAndTheOthersAreCopied) {
  // The program registers every kind at start; a line's copy is made through the registry.
  RegisterDocumentKinds();
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const QString list = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
  TModalHook previous = SetModalHook(ChooseFile(list));
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  // The answer to the question whether to link the file just opened; Yes puts its 201 rows on the
  // labels.
  boxes.Answers = {IDYES};
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
  SetModalHook(previous);
  auto* surface = form.ShownSurface();
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->Document().SelRow.size(), 201u);
  ASSERT_FALSE(surface->Document().SelCol.empty());
  // Chosen on the second sheet: the copies still come from there once the first sheet is shown.
  form.PagesChange(1);
  TPqPage* page = surface->Document().GetSelectedPage();
  ASSERT_EQ(surface->Document().GetPageIndex(), 1);

  // The box of record 25 in its first linked column, and the record's texts.
  const int row = 25;
  TdCustomFrame* linked = nullptr;
  // Row numbers start at 0 and a sheet holds 21 records, so the second sheet shows rows 21 to 41,
  // and row 25 is among them.
  for (int i = 0; i < page->Count() && !linked; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i));
        f && f->LinkDB && f->DBRow == row && f->DBCol == surface->Document().SelCol[0])
      linked = f;
  ASSERT_NE(linked, nullptr);
  TDataWindowLink& data = form.DataWindow();
  // Keeps the record's texts by column before anything is copied, with an empty text where a
  // column has no cell. The new worksheet and the labels are compared with this map later.
  std::map<int, QString> record;
  for (int16_t c : surface->Document().SelCol) {
    TMergeCell cell;
    record[c] = data.GetCell(row, c, cell) ? cell.DisplayText : QString();
  }
  ASSERT_FALSE(record[surface->Document().SelCol[0]].isEmpty());
  TStrings& titles = form.Job.Source().HonorTitles();
  ASSERT_EQ(titles.Count(), 201);
  // Only this record gets the title, so finding it on all the new rows shows that the title
  // travels with the record.
  titles.Put(row, QStringLiteral("귀하"));
  const int sheetsBefore = form.FInspector->cxSpreadBook->count();

  surface->Document().Store->StopStore = true;
  auto* frame = new TdCustomFrame(page);
  page->AddObject(frame);
  frame->SetDiagram(page);
  frame->SetName(QStringLiteral("Frame1"));
  frame->SetBounds(40, 70, 100, 30);
  surface->Document().Store->StopStore = false;
  // The linked box and the plain frame are selected together, so the command has to treat the two
  // kinds separately in one run.
  page->ClearSelecteds();
  page->AddSelected(linked);
  page->AddSelected(frame);
  surface->Document().Store->StopStore = true;
  auto* line = new TBeeLine(page);
  page->AddObject(line);
  line->SetDiagram(page);
  line->SetName(QStringLiteral("BeeLine1"));
  // The first and last handles are the ends of the line, so it runs from (50, 90) to (150, 120).
  line->Handles->Items(0)->SetOrPoint(TPointX(50, 90));
  line->Handles->Items(line->Handles->Count() - 1)->SetOrPoint(TPointX(150, 120));
  surface->Document().Store->StopStore = false;
  page->AddSelected(line);
  surface->UpdatePopupMenu(1);

  // A run of four from label 3 covers labels 3 to 6. This hook stays in place for both attempts
  // below.
  previous = SetModalHook(AnswerInside([](QDialog& D) {
    TypeInto(D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1")), QStringLiteral("3"));
    TypeInto(D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2")), QStringLiteral("4"));
    QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
  }));
  // No to the question on the apply panel's toggle: the panel stays shut and the toggle up.
  form.btnApply2->setEnabled(true);
  form.btnApply2->show();
  boxes.Answers = {IDNO};
  QTest::mouseClick(form.btnApply2, Qt::LeftButton);
  EXPECT_FALSE(form.pnApply->isVisible());
  EXPECT_FALSE(form.btnApply2->isChecked());
  EXPECT_EQ(form.FInspector->cxSpreadBook->count(), sheetsBefore);

  // Drops the calls from the refused attempt, so that Calls[0] is the first box of this one.
  boxes.Calls.clear();
  boxes.Answers = {IDYES, IDOK};
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_FALSE(boxes.Calls.empty());
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("TAGWELL")) << "the data-linked question comes first";

  // The two plain objects left the second sheet and became four copies each, in labels 3 to 6
  // of the first sheet, which is shown.
  EXPECT_EQ(surface->Document().GetPages()->GetPage(1)->IndexOf(frame), -1);
  EXPECT_EQ(surface->Document().GetPages()->GetPage(1)->IndexOf(line), -1);
  // Read again because the command has switched to the first sheet; the old pointer still means
  // the second.
  page = surface->Document().GetSelectedPage();
  EXPECT_EQ(surface->Document().GetPageIndex(), 0);
  std::map<QString, int> copies;
  // Leaves out linked boxes and unnamed objects, so what is counted per link name are the copies
  // of the frame and of the line.
  for (int i = 0; i < page->Count(); ++i)
    if (!page->GetObj(i)->LinkDB && !page->GetObj(i)->OnlyName.isEmpty()) ++copies[page->GetObj(i)->OnlyName];
  ASSERT_EQ(copies.size(), 2u);
  for (const auto& [name, n] : copies)
    EXPECT_EQ(n, 4) << name.toStdString();

  // The record four times on a new, shown worksheet; the source keeps its ticks.
  TSpreadSheet& book = *form.FInspector->cxSpreadBook;
  ASSERT_EQ(book.count(), sheetsBefore + 1);
  // Indexes start at 0, so the old count is the index of the sheet just added at the end.
  EXPECT_EQ(book.ActiveIndex(), sheetsBefore);
  for (int16_t c : surface->Document().SelCol)
    for (int r = 0; r < 5; ++r) {
      // The data window now reads the new worksheet. Rows 0 to 3 must repeat the record, and the
      // fifth row is read to show that the copying stopped there.
      TMergeCell cell;
      const QString text = data.GetCell(r, c, cell) ? cell.DisplayText : QString();
      EXPECT_EQ(text, r < 4 ? record[c] : QString()) << r << "," << c;
    }
  EXPECT_EQ(data.FSelRowList().GetText(), QStringLiteral("0\r\n1\r\n2\r\n3\r\n"));
  EXPECT_EQ(data.FSelColList().Count(), int(surface->Document().SelCol.size()));
  EXPECT_EQ(book.Book().Sheets[0]->FSelRowList.Count(), 201);
  // The merge now runs over the four new rows instead of the original 201, starting at label 3.
  EXPECT_EQ(surface->Document().SelRow, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(surface->Document().FromLabel, 3);
  EXPECT_EQ(titles.GetText(), QStringLiteral("귀하\r\n귀하\r\n귀하\r\n귀하\r\n"));

  // The shown sheet's data-linked boxes are those of labels 3 to 6, each showing the record.
  int shown = 0;
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* o = page->GetObj(i);
    if (!o->LinkDB) continue;
    ++shown;
    // A row of 4 or more would mean a box left over from the earlier link to the 201 records.
    EXPECT_LT(o->DBRow, 4);
    TMergeCell cell;
    EXPECT_EQ(data.GetCell(o->DBRow, o->DBCol, cell) ? cell.DisplayText : QString(), record[o->DBCol]);
  }
  // At least one linked box for each of the four labels; there are more when several columns have
  // a box of their own.
  EXPECT_GE(shown, 4);
}

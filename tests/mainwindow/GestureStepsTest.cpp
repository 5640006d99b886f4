// One gesture, one undo step: a command a person gives over several objects or labels grows the
// undo list by one step; one undo gives back the sheet and the label template as they were, and one
// redo replays the gesture.
#include "CommandWindow.h"
#include "LabelSheetWindow.h"
#include "TestSupport.h"
#include "dialogs/ZipBoxForm.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TGestureWindow;

struct TGestureRow {
  const char* Name;
  // Puts the objects the gesture works on in place, recording nothing.
  std::function<void(TGestureWindow&)> Setup;
  // The person's gesture.
  std::function<void(TGestureWindow&)> Gesture;
  // The gesture did what it is for.
  std::function<void(TGestureWindow&)> Check;
};

struct TGestureWindow : TLabelSheetWindow, ::testing::WithParamInterface<TGestureRow> {
  std::vector<TdCustomFrame*> Boxes;

  TGestureWindow() { RegisterWindowObjectKinds(); }

  TPqStore& Store() const { return *Surface->Document().Store; }
  // The steps undo can take back: entries of one group count once.
  int StepsDone() const {
    int steps = 0;
    for (int i = 0; i <= Store().GetPointer(); ++i) {
      const int group = Store().GetEntry(i)->Group;
      if (i == 0 || group == 0 || group != Store().GetEntry(i - 1)->Group) ++steps;
    }
    return steps;
  }
  // The sheet and the label template as stored.
  QByteArray Everything() {
    TMemoryStream t;
    Form->VirtualReport->SaveToStream(t);
    return Bytes() + t.Bytes();
  }
  // Three text boxes in labels 1, 2 and 4, selected.
  void ThreeBoxes() {
    for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
      double x = 0, y = 0;
      ASSERT_TRUE(GetLabelPosition(r, c, 0, 0, x, y));
      Boxes.push_back(AddTextBox(*Surface, int(x) + 20, int(y) + 20, 120, 50));
    }
    SelectBoxes();
  }
  void SelectBoxes() {
    Surface->UnselectAll();
    for (TdCustomFrame* b : Boxes)
      b->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
  void Trigger(TCommand C) {
    Form->ActListUpdate();
    QAction* a = Form->Action(C);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << NameOf(C);
    a->trigger();
  }
  void ClickButton(const QString& Name) {
    auto* b = Form->findChild<QToolButton*>(Name);
    ASSERT_NE(b, nullptr) << Name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

const TGestureRow kRows[] = {
    {"BoldOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.ClickButton(QStringLiteral("btnBold")); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_TRUE(b->Font->HasStyle(fsBold));
     }},
    {"UnderlineOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.ClickButton(QStringLiteral("btnUnderline")); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_TRUE(b->Font->HasStyle(fsUnderline));
     }},
    {"TextPositionOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActFormat_AlignBR); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes) {
         EXPECT_EQ(b->AlHorzPos, tpqRightJustify);
         EXPECT_EQ(b->AlVertPos, tlBottom);
       }
     }},
    {"HorizontalTextPlaceOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActFormat_AlignR); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_EQ(b->AlHorzPos, tpqRightJustify);
     }},
    {"AddressInsertionOverTwentyOneLabels", [](TGestureWindow& W) { W.Answers = {IDNO}; },
     [](TGestureWindow& W) {
       TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
         auto* box = dynamic_cast<TZipBox*>(&D);
         if (!box) return D.reject();
         for (auto [edit, text] : {std::pair{box->Addr1Edit, "Sejong-daero 175"},
                                   {box->Addr2Edit, "3F"},
                                   {box->txtOffice, "Tagweller"},
                                   {box->txtName, "Kim"},
                                   {box->txtZipcode, "03154"}}) {
           edit->setFocus();
           edit->selectAll();
           QTest::keyClick(edit, Qt::Key_Delete);
           Type(edit, QString::fromLatin1(text));
         }
         for (QCheckBox* c : {box->chkInsADD, box->chkAddDevide, box->chkInsOffice, box->chkInsName,
                              box->chkInsZipcode, box->chkInsZipBar})
           if (!c->isChecked()) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
         box->RangeEdit1->setValue(1);
         box->RangeEdit2->setValue(21);
         QTest::mouseClick(box->btnOK, Qt::LeftButton);
       }));
       W.ClickButton(QStringLiteral("btnZipcode"));
       SetModalHook(previous);
     },
     [](TGestureWindow& W) {
       EXPECT_EQ(W.Page->Count(), 21 * 6);
       EXPECT_EQ(W.Form->VirtualReport->GetSelectedPage()->Count(), 6);
     }},
};

TEST_P(TGestureWindow, IsOneUndoStepThatUndoAndRedoTakeWhole) {
  const TGestureRow& row = GetParam();
  row.Setup(*this);
  ASSERT_FALSE(HasFatalFailure());
  const QByteArray before = Everything();
  const int steps = StepsDone();
  row.Gesture(*this);
  row.Check(*this);
  const QByteArray after = Everything();
  ASSERT_NE(after, before) << "the gesture changed nothing";
  EXPECT_EQ(StepsDone(), steps + 1);
  EXPECT_TRUE(Store().GetModified());

  Trigger(TCommand::ActEdit_Undo);
  EXPECT_EQ(StepsDone(), steps);
  EXPECT_EQ(Everything(), before) << "one undo gives everything back";
  Trigger(TCommand::ActEdit_Redo);
  EXPECT_EQ(StepsDone(), steps + 1);
  EXPECT_EQ(Everything(), after) << "one redo replays the whole gesture";
}

INSTANTIATE_TEST_SUITE_P(Gestures, TGestureWindow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TGestureRow>& I) {
                           return std::string(I.param.Name);
                         });

} // namespace

// The data-table wizard driven as a person would: the title list with its questions, the title and
// content formats of the selected columns, the size page and what finishing writes back.
#include "tables/DataTableWizard.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "base/PqEdit.h"
#include "base/PqPubInput.h"
#include "base/WizardButtons.h"
#include "platform/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {
// Answers the one-line questions from a queue (an empty queue cancels) and the message boxes
// with Yes, remembering what was asked and said.
struct TAnswers {
  // Used from the front, one text for each question. A refused answer makes the wizard ask again,
  // which takes the next text.
  std::deque<QString> Texts;
  QStringList Proposed, Said;
  TModalHook PrevModal;
  TMessageBoxHook PrevBox;
  TAnswers() {
    // The hook sees every modal dialog, so one that is not the input window is rejected instead of
    // being left waiting for a user. The proposal is noted before the queue is looked at, so a
    // cancelled question is recorded too.
    PrevModal = SetModalHook(AnswerInside([this](QDialog& D) {
      auto* in = qobject_cast<TfrmPqPubInput*>(&D);
      if (!in) return D.reject();
      Proposed << in->edtEditValue->GetText();
      if (Texts.empty()) return QTest::mouseClick(in->btnCancel, Qt::LeftButton);
      const QString answer = Texts.front();
      Texts.pop_front();
      // The proposed text is cleared first, then the answer goes in as key presses, one for each
      // character, so it passes through the editor's own key handling. The character travels as
      // the event's text, which lets Hangul through without a key code.
      in->edtEditValue->SetText(QString());
      for (QChar c : answer) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(in->edtEditValue->Editor(), &press);
      }
      QTest::mouseClick(in->btnOk, Qt::LeftButton);
    }));
    PrevBox = SetMessageBoxHook([this](const TMessageBoxCall& C) {
      Said << C.Text;
      // Yes is returned for plain messages as well as for questions, so a delete question is
      // always confirmed.
      return int(IDYES);
    });
  }
  // Both hooks capture this object, so they must be taken out before it goes.
  ~TAnswers() {
    SetModalHook(PrevModal);
    SetMessageBoxHook(PrevBox);
  }
};

struct TWizard {
  // Declared before the form, which is given its address, so the grid is built first and destroyed
  // last.
  TPqReportStaticGrid Grid{nullptr};
  TfrmDrawGridStaticGridSetup F;
  // The titles must be in the grid before LoadData, which fills the list from them.
  explicit TWizard(std::initializer_list<const char*> Titles) {
    for (const char* t : Titles)
      Grid.AddTitle()->Text = QString::fromUtf8(t);
    F.SetParam({&Grid});
    F.LoadData();
    F.show();
  }
  // Reads the titles from the grid, while ListTexts reads them from the list on screen. Comparing
  // the two shows that an edit reached both.
  QStringList Titles() const {
    QStringList out;
    for (int i = 0; i < Grid.TitleCount(); ++i)
      out << Grid.GetTitle(i)->Text;
    return out;
  }
  QStringList ListTexts() const {
    QStringList out;
    for (int i = 0; i < F.lbTitleList->count(); ++i)
      out << F.lbTitleList->item(i)->text();
    return out;
  }
  // Each Ctrl+click toggles one row, so the old selection is cleared first and a row must not be
  // given twice. The rows are clicked in the order given.
  void SelectRows(std::initializer_list<int> Rows) {
    F.lbTitleList->clearSelection();
    for (int r : Rows) {
      const QRect rect = F.lbTitleList->visualItemRect(F.lbTitleList->item(r));
      QTest::mouseClick(F.lbTitleList->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
  }
};
} // namespace

// Numbers 1 and 3 are taken, so the first proposal ends in 2. One click on the button covers both
// answers: the first is refused with a message, and the window asks again.
TEST(DataTableWizard, AddProposesTheFirstFreeNumberAndRefusesDuplicates) {
  TAnswers a;
  TWizard w({"열제목1", "열제목3"});
  // "열제목1" again (other case does not matter for Hangul; ASCII letters compare without case).
  a.Texts = {QStringLiteral(" 열제목1 "), QStringLiteral("Price")};
  QTest::mouseClick(w.F.btnAddTitle, Qt::LeftButton);
  EXPECT_EQ(a.Proposed.value(0), QString::fromUtf8("열제목2"));
  // The message quotes the title without the blanks typed around it, so the answer is trimmed
  // before it is compared.
  EXPECT_EQ(a.Said, QStringList{QString::fromUtf8("열제목1은 이미 있는 열제목입니다.")});
  EXPECT_EQ(w.Titles(), (QStringList{QString::fromUtf8("열제목1"), QString::fromUtf8("열제목3"),
                                     QStringLiteral("Price")}));
  // The new title goes to the end, index 2, and becomes the current row, which also puts its text
  // in the title box.
  EXPECT_EQ(w.F.lbTitleList->currentRow(), 2);
  EXPECT_EQ(w.F.edtTitleValue->text(), QStringLiteral("Price"));
  // Cancel adds nothing.
  QTest::mouseClick(w.F.btnAddTitle, Qt::LeftButton);
  // The first click used up both answers, so this question met an empty queue and was cancelled.
  EXPECT_EQ(w.Grid.TitleCount(), 3);
}

// "name" clashes with the other title, "Name", and is refused. "QTY" matches only the title being
// renamed, which does not count as a duplicate.
TEST(DataTableWizard, RenameAcceptsItsOwnTextInOtherCaseOnly) {
  TAnswers a;
  TWizard w({"Name", "Qty"});
  w.SelectRows({1});
  a.Texts = {QStringLiteral("name"), QStringLiteral("QTY")};
  QTest::mouseClick(w.F.btnRenameTitle, Qt::LeftButton);
  EXPECT_EQ(a.Said.size(), 1);
  EXPECT_EQ(w.Titles(), (QStringList{QStringLiteral("Name"), QStringLiteral("QTY")}));
  EXPECT_EQ(w.ListTexts(), w.Titles());
}

TEST(DataTableWizard, DeleteAndMoveWorkOnTheSelection) {
  TAnswers a;
  TWizard w({"A", "B", "C"});
  // Up with the first title selected changes nothing.
  w.SelectRows({0, 2});
  QTest::mouseClick(w.F.btnUpMove, Qt::LeftButton);
  // The first row cannot go up, and that holds back the whole selection: C stays where it is
  // although there is room above it.
  EXPECT_EQ(w.Titles(), (QStringList{"A", "B", "C"}));
  w.SelectRows({0, 1});
  QTest::mouseClick(w.F.btnDownMove, Qt::LeftButton);
  // The two selected titles move as a block and keep their order; C passes from below them to
  // above.
  EXPECT_EQ(w.Titles(), (QStringList{"C", "A", "B"}));
  EXPECT_EQ(w.ListTexts(), w.Titles());
  // Two of three deleted after one question.
  w.SelectRows({0, 2});
  // After the move the list reads C, A, B, so rows 0 and 2 are C and B, and A is left.
  QTest::mouseClick(w.F.btnDeleteTitle, Qt::LeftButton);
  EXPECT_EQ(a.Said, QStringList{QString::fromUtf8("이 열제목을 지울까요?")});
  EXPECT_EQ(w.Titles(), QStringList{"A"});
  EXPECT_EQ(w.ListTexts(), QStringList{"A"});
}

// Columns A and C are selected and B serves as the control: its values must stay as they were
// through all the edits.
TEST(DataTableWizard, FormatListsChangeTheSelectedColumnsOnly) {
  TWizard w({"A", "B", "C"});
  w.SelectRows({0, 2});
  for (int i = 0; i < 3; ++i)
    w.Grid.GetTitle(i)->VertPos = tlTop;
  w.F.pcTitle->setCurrentIndex(1);
  w.F.cboDataVAlign->setFocus();
  QTest::keyClick(w.F.cboDataVAlign, Qt::Key_Down);
  QTest::keyClick(w.F.cboDataVAlign, Qt::Key_Down);
  // A title's own alignment and that of its contents are separate values. The list for contents
  // changes ValueInfo, and the tlTop set on the titles above must survive.
  EXPECT_EQ(w.Grid.GetTitle(0)->ValueInfo.VertPos, tlBottom);
  EXPECT_EQ(w.Grid.GetTitle(1)->ValueInfo.VertPos, tlCenter);
  EXPECT_EQ(w.Grid.GetTitle(2)->ValueInfo.VertPos, tlBottom);
  EXPECT_EQ(w.Grid.GetTitle(0)->VertPos, tlTop);
  // "오른쪽" shows the title sample right-aligned.
  w.F.pcTitle->setCurrentIndex(0);
  w.F.cboTitleHAlign->setFocus();
  QTest::keyClick(w.F.cboTitleHAlign, Qt::Key_Down);
  EXPECT_EQ(w.Grid.GetTitle(2)->HorzPos, tpqRightJustify);
  EXPECT_TRUE(w.F.labTitleSample->alignment() & Qt::AlignRight);
  // Typing into the content box writes every selected column's format.
  QTest::keyClicks(w.F.edtDataFmt, QStringLiteral("#,##0"));
  EXPECT_EQ(w.Grid.GetTitle(0)->ValueInfo.FormatStr, QStringLiteral("#,##0"));
  EXPECT_EQ(w.Grid.GetTitle(1)->ValueInfo.FormatStr, QString());
  // The title box takes text only while one title is selected.
  EXPECT_FALSE(w.F.edtTitleValue->isEnabled());
}

// Next is refused without titles. With them, the first click opens the size page and the second
// finishes.
TEST(DataTableWizard, SizePageWritesWidthsAndHeightsWhenFinished) {
  TAnswers a;
  TWizard empty({});
  QTest::mouseClick(empty.F.bwWizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(a.Said, QStringList{QString::fromUtf8("열제목이 하나도 입력되지 않았습니다.")});
  EXPECT_EQ(empty.F.pcWizard->currentIndex(), 0);

  TWizard w({"A", "B"});
  // Set after the form has loaded, so the size page must take its figures from the grid when it is
  // opened.
  w.Grid.TitleHeight = 150;
  w.Grid.GetTitle(1)->Width = 40;
  QTest::mouseClick(w.F.bwWizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(w.F.pcWizard->currentIndex(), 1);
  QTableWidget* g = w.F.grdSizeSet;
  // Two titles give three table columns, so title i stands in column i + 1 and the 40 of title 1
  // is found in column 2.
  EXPECT_EQ(g->columnCount(), 3);
  EXPECT_EQ(g->columnWidth(2), 40);
  // The stored 150 appears as 100 in the box, and 100 is also what ends up in the grid after
  // WriteBack.
  EXPECT_EQ(w.F.speTitleHeight->value(), 100);
  // Column 2's right border dragged 25 pixels to the right.
  const int x = g->columnViewportPosition(2) + g->columnWidth(2);
  const int y = g->rowViewportPosition(1) + 5;
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, QPoint(x, y));
  // Built by hand because a drag needs the left button among the buttons held down, while the move
  // itself changes no button.
  QMouseEvent move(QEvent::MouseMove, QPointF(x + 25, y), g->viewport()->mapToGlobal(QPointF(x + 25, y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(g->viewport(), &move);
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, QPoint(x + 25, y));
  // The width follows the pointer: 40 plus the 25 pixels dragged.
  EXPECT_EQ(g->columnWidth(2), 65);
  QTest::mouseClick(w.F.bwWizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(w.F.result(), int(mrOk));
  // Closing with mrOk and storing the sizes are separate steps, so the test calls WriteBack itself
  // before it looks at the grid.
  w.F.WriteBack();
  EXPECT_EQ(w.Grid.GetTitle(1)->Width, 65);
  EXPECT_EQ(w.Grid.TitleHeight, 100);
}

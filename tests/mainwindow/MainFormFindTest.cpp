// The find and replace commands open the design find window with the selection's text; its
// buttons search the document's pages through the main window.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "tables/DesignFindReplace.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// page 0: "apple", "banana", a table ["banana split" | "x"]; page 1: "Banana"; page 2: "사과"
struct TFindWindow : ::testing::Test {
  // Members are destroyed in reverse order, so the form goes first, while the folder and the
  // scripted boxes still exist.
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TDrawGrid* Table = nullptr;

  TFindWindow() {
    // Written before the form is constructed, so that anything it reads while starting up already
    // finds this value.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    // The form already has a page at index 0; these two become indexes 1 and 2.
    Surface->Document().GetPages()->Add(QStringLiteral("2"));
    Surface->Document().GetPages()->Add(QStringLiteral("3"));
    Form->UpdatePageTabs();
    // Building the pages must leave nothing to undo. The replace test undoes until CanUndo() is
    // false and then still expects the original texts, so recorded setup steps would take the
    // boxes away as well.
    Surface->Document().Store->StopStore = true;
    Box(0, QStringLiteral("apple"));
    Box(0, QStringLiteral("banana"));
    // One row of two cells. It is added after the two boxes, so its index on page 0 is 2.
    Table = TDrawGrid::CreateDrawGrid(Page(0), 300, 10, 100, 40, 1, 2, tpqCenter, tlCenter);
    Table->GetCell(0, 0)->Text = QStringLiteral("banana split");
    Table->GetCell(0, 1)->Text = QStringLiteral("x");
    Box(1, QStringLiteral("Banana"));
    Box(2, QStringLiteral("사과"));
    Surface->Document().Store->StopStore = false;
  }
  ~TFindWindow() override {
    // Runs before the members are destroyed, so the window goes while the form is still alive. A
    // window left over would also break the test that expects none.
    if (TfrmDrawReportDesignFindReplace* w = DesignFindReplaceWindow()) delete w;
  }
  TPqPage* Page(int I) const { return Surface->Document().GetPages()->GetPage(I); }
  void Box(int P, const QString& Text) {
    auto* f = new TdCustomFrame(Page(P));
    Page(P)->AddObject(f);
    f->SetDiagram(Page(P));
    // The box is already on the page, so Count() - 1 is its own index: the first starts at x = 10,
    // the second at 70, leaving gaps of 10.
    f->SetBounds(10 + 60 * (Page(P)->Count() - 1), 10, 50, 20);
    f->FirstTextCell()->SetText(Text);
  }
  QString TextOf(int P, int I) const { return Page(P)->GetObj(I)->FirstTextCell()->GetText(); }
  // Gives "page:object" by index, such as "0:2" for the table, or "-" unless exactly one object is
  // selected.
  QString Selection() const {
    TPqPage* page = Surface->Document().GetSelectedPage();
    if (page->SelectedCount() != 1) return QStringLiteral("-");
    return QStringLiteral("%1:%2")
        .arg(Surface->Document().GetPageIndex())
        .arg(page->IndexOf(page->GetSelectedObject(0)));
  }
  TfrmDrawReportDesignFindReplace* Open(const char* Command) {
    Form->CommandNamed(QString::fromLatin1(Command))->trigger();
    TfrmDrawReportDesignFindReplace* w = DesignFindReplaceWindow();
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Hangul arrives from the input method as committed text.
  static void Type(QComboBox* Box, const QString& Text) {
    // A commit string is inserted at the cursor, so text left in the field would mix with the new
    // text.
    Box->lineEdit()->clear();
    QInputMethodEvent commit;
    commit.setCommitString(Text);
    QApplication::sendEvent(Box->lineEdit(), &commit);
  }
};

} // namespace

// A rich text box offers the words it shows, not its source.
TEST_F(TFindWindow, ARichTextIsOfferedByItsWords) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("포도 grape"));
  // The box holds RTF source, so the offered text can equal the plain words only if it was
  // converted back.
  Box(0, DocumentToRtf(doc));
  Page(0)->GetObj(Page(0)->Count() - 1)->SetSelected(true);
  TfrmDrawReportDesignFindReplace* w = Open("ActEdit_Find");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cboFindText->currentText(), QStringLiteral("포도 grape"));
}

TEST_F(TFindWindow, FindStartsFromTheSelectedTextAndSteps) {
  Page(0)->GetObj(1)->SetSelected(true);
  TfrmDrawReportDesignFindReplace* w = Open("ActEdit_Find");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cboFindText->currentText(), QStringLiteral("banana"));
  // The order is the selected object's index on its page.
  EXPECT_EQ(w->Param().SelCompoOrder, 1);
  EXPECT_FALSE(w->cboReplaceText->isVisible());
  QTest::mouseClick(w->rdoAllPage, Qt::LeftButton);
  QTest::mouseClick(w->chkWholeWordsOnly, Qt::LeftButton);
  // One click leaves the box unchecked, so it must have started checked.
  ASSERT_FALSE(w->chkWholeWordsOnly->isChecked());
  QTest::mouseClick(w->btnOk, Qt::LeftButton);
  // From the selected box on: the table's cell, then the next page, then round to the start.
  EXPECT_EQ(Selection(), QStringLiteral("0:2"));
  // A match inside a table selects the table on the page and also marks the cell that holds the
  // text.
  EXPECT_TRUE(Table->GetCell(0, 0)->GetSelected());
  EXPECT_FALSE(w->btnOk->isEnabled());
  ASSERT_TRUE(w->btnFindNext->isEnabled());
  QTest::mouseClick(w->btnFindNext, Qt::LeftButton);
  EXPECT_EQ(Selection(), QStringLiteral("1:0"));
  EXPECT_EQ(Form->tabPages->currentIndex(), 1);
  // From 1:0 with case respected, page 2 has no match, so the search wraps round to "banana" at
  // 0:1 and passes over "Banana".
  QTest::mouseClick(w->chkCaseSensitive, Qt::LeftButton);
  QTest::mouseClick(w->btnFindNext, Qt::LeftButton);
  EXPECT_EQ(Selection(), QStringLiteral("0:1"));
  EXPECT_TRUE(Boxes.Calls.empty());

  Type(w->cboFindText, QStringLiteral("사과"));
  // A successful search disabled this button; changing the text makes it available for a new
  // search.
  EXPECT_TRUE(w->btnOk->isEnabled());
  QTest::mouseClick(w->btnOk, Qt::LeftButton);
  EXPECT_EQ(Selection(), QStringLiteral("2:0"));

  Type(w->cboFindText, QStringLiteral("cherry"));
  QTest::mouseClick(w->btnOk, Qt::LeftButton);
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Text, QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다"));
  // A failed search stays on the page of the last match.
  EXPECT_EQ(Surface->Document().GetPageIndex(), 2);
}

TEST_F(TFindWindow, ReplacingTimeAfterTimeReplacesEveryMatchAndUndoesStepByStep) {
  Page(0)->GetObj(0)->SetSelected(true);
  TfrmDrawReportDesignFindReplace* w = Open("ActEdit_Replace");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->cboReplaceText->isVisible());
  EXPECT_EQ(w->cboReplaceText->currentText(), QStringLiteral("apple"));
  Type(w->cboFindText, QStringLiteral("banana"));
  Type(w->cboReplaceText, QStringLiteral("cherry"));
  QTest::mouseClick(w->rdoAllPage, Qt::LeftButton);
  QTest::mouseClick(w->chkWholeWordsOnly, Qt::LeftButton);
  int clicks = 0;
  // The message box marks the end of the matches; the limit of 20 stops the loop if it never
  // comes.
  while (Boxes.Calls.empty() && clicks < 20) {
    ASSERT_TRUE(w->btnOk->isEnabled());
    QTest::mouseClick(w->btnOk, Qt::LeftButton);
    ++clicks;
  }
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(TextOf(0, 0), QStringLiteral("apple"));
  EXPECT_EQ(TextOf(0, 1), QStringLiteral("cherry"));
  // Only the matched part of the text is replaced.
  EXPECT_EQ(Table->GetCell(0, 0)->Text, QStringLiteral("cherry split"));
  // Case is ignored here, so "Banana" matches too, and the replacement goes in exactly as typed.
  EXPECT_EQ(TextOf(1, 0), QStringLiteral("cherry"));
  EXPECT_EQ(TextOf(2, 0), QStringLiteral("사과"));
  Form->ActListUpdate();
  // A disabled QAction ignores trigger(), and CanUndo() would then stay true and the loop would
  // never end.
  while (Surface->Document().Store->CanUndo())
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(TextOf(0, 1), QStringLiteral("banana"));
  EXPECT_EQ(Table->GetCell(0, 0)->Text, QStringLiteral("banana split"));
  EXPECT_EQ(TextOf(1, 0), QStringLiteral("Banana"));
}

TEST_F(TFindWindow, AnEmptyPageOpensNoWindowAndAnEmptyCellSelectionGivesNoText) {
  Surface->SetPageIndex(1);
  Surface->Document().GetPages()->Add(QStringLiteral("4"));
  // The page just added is at index 3 and has no objects.
  Surface->SetPageIndex(3);
  Form->Action(TCommand::ActEdit_Find)->trigger();
  EXPECT_EQ(DesignFindReplaceWindow(), nullptr);
  Surface->SetPageIndex(0);
  Table->SetSelected(true);
  Table->GetCell(0, 1)->Text.clear();
  Table->GetCell(0, 1)->SetSelected(true);
  TfrmDrawReportDesignFindReplace* w = Open("ActEdit_Find");
  ASSERT_NE(w, nullptr);
  // The selected cell decides the text, even when it is empty; "banana split" in the cell beside
  // it is not used instead.
  EXPECT_TRUE(w->cboFindText->currentText().isEmpty());
  // For a cell the order is still that of its table, index 2 on the page.
  EXPECT_EQ(w->Param().SelCompoOrder, 2);
}

// The character map command puts the picked characters into the open in-place editor, in place
// of its selection, and a cancelled map changes nothing.
#include "TestSupport.h"
#include "datawindow/CharBox.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// Types "ab" into a frame's in-place editor, then triggers ActInsWord twice. A modal hook drives
// the dialog from inside, picking the same cell on both passes and ending the first with OK, the
// second with Cancel.
TEST(CharMapCommand, PickedCharactersReachTheOpenEditor) {
  TTempProgramFolder folder;
  TMainForm form;
  form.show();
  QApplication::processEvents();
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  TPqPage* page = surface->Document().GetSelectedPage();
  surface->Document().Store->StopStore = true;
  auto* f = new TdCustomFrame(page);
  page->AddObject(f);
  f->SetDiagram(page);
  f->SetName(QStringLiteral("Frame1"));
  f->SetBounds(60, 80, 240, 60);
  surface->Document().Store->StopStore = false;
  f->EditText();
  auto* memo = surface->InplaceMemoEditor();
  ASSERT_TRUE(memo);
  QTest::keyClicks(memo, QStringLiteral("ab"));

  // Captured by reference, so setting it later turns the same hook from OK to Cancel.
  bool cancel = false;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto& map = dynamic_cast<TCharBoxForm&>(D);
    map.tabWord->setCurrentIndex(2);
    // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to the
    // table.
    const QRect cell = map.sgWord->visualRect(map.sgWord->model()->index(0, 0));
    QTest::mouseClick(map.sgWord->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(map.sgWord->viewport(), Qt::LeftButton, {}, cell.center());
    // Holds on both passes: the click and double click together add one character, and Cancel has
    // a real pick to drop.
    EXPECT_EQ(map.txtInput->text(), DecodeCp949Pair(0xA6, 0xA1));
    QTest::mouseClick(cancel ? map.btnCancel : map.btnOk, Qt::LeftButton);
  }));
  auto* command = form.findChild<QAction*>(QStringLiteral("ActInsWord"));
  ASSERT_TRUE(memo->isVisible());
  // Painting the box under the editor asks which editor is open; that leaves the command alone.
  surface->repaint();
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  EXPECT_TRUE(memo->isVisible());
  // Nothing is selected and the caret stands after "ab", so the character is appended.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab") + DecodeCp949Pair(0xA6, 0xA1));
  cancel = true;
  surface->repaint();
  command->trigger();
  // A cancelled pick that still went in would show the character twice.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab") + DecodeCp949Pair(0xA6, 0xA1));
  SetModalHook(previous);
  surface->CloseEditor(true);
}

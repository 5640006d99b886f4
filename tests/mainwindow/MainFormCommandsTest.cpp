// The side panel's order buttons and the object menu's commands, run on the window.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// The drawing-order buttons of the side panel follow their commands once these are set up.
TEST(MainFormCommands, SidePanelOrderButtonsReorder) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  TdCustomFrame* b = w.Frame(20, 20);
  w.Select(a);
  auto* front = w.Form->findChild<QToolButton*>(QStringLiteral("btnFront"));
  auto* back = w.Form->findChild<QToolButton*>(QStringLiteral("btnBack"));
  ASSERT_TRUE(front && back);
  ASSERT_TRUE(front->isEnabled());
  QTest::mouseClick(front, Qt::LeftButton);
  EXPECT_EQ(w.Page()->GetObj(1), a);
  w.Select(a);
  ASSERT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(w.Page()->GetObj(0), a);
  EXPECT_EQ(w.Page()->GetObj(1), b);
}

// Vertical writing from the object menu: every selected box turns, tables stay, one undo step
// per box puts it back.
TEST(MainFormCommands, VerticalWritingFromTheObjectMenu) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  TdCustomFrame* b = w.Frame(200, 10);
  w.Surface->UnselectAll();
  a->SetSelected(true);
  b->SetSelected(true);
  w.Surface->UpdatePopupMenu(1);
  auto* menu = w.Form->findChild<QMenu*>(QStringLiteral("pmReport"));
  ASSERT_NE(menu, nullptr);
  QAction* lay = nullptr;
  for (QAction* m : menu->actions())
    if (m->objectName() == QStringLiteral("ActEdit_LayText")) lay = m;
  ASSERT_NE(lay, nullptr);
  ASSERT_TRUE(lay->isEnabled());
  ASSERT_FALSE(lay->isChecked());
  lay->trigger();
  EXPECT_TRUE(a->GetLayText());
  EXPECT_TRUE(b->GetLayText());
  EXPECT_TRUE(w.Form->isWindowModified());

  w.Select(a);
  EXPECT_TRUE(lay->isChecked());
  lay->trigger();
  EXPECT_FALSE(a->GetLayText());
  EXPECT_TRUE(b->GetLayText());

  w.Form->ActListUpdate();
  QAction* undo = w.Form->Action(TCommand::ActEdit_Undo);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_TRUE(a->GetLayText());
}

// Clear is enabled for a selected text box and empties it; paste-at follows paste.
TEST(MainFormCommands, ClearAndPasteAtFollowTheSelection) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  QAction* clear = w.Form->Action(TCommand::ActEdit_Clear);
  QAction* paste = w.Form->Action(TCommand::ActEdit_Paste);
  QAction* pasteAt = w.Form->Action(TCommand::ActEdit_PasteAt);
  w.Select(a);
  ASSERT_TRUE(clear->isEnabled());
  EXPECT_EQ(pasteAt->isEnabled(), paste->isEnabled());
  w.Form->Action(TCommand::ActEdit_Copy)->trigger();
  w.Select(a);
  ASSERT_TRUE(paste->isEnabled());
  EXPECT_TRUE(pasteAt->isEnabled());
  const int before = w.Page()->Count();
  pasteAt->trigger();
  EXPECT_EQ(w.Page()->Count(), before + 1);

  w.Select(a);
  clear->trigger();
  EXPECT_TRUE(a->FirstTextCell()->GetText().isEmpty());
}

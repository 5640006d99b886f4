// The dock site beside a panel's content: docking sizes the site to the window, floating the only
// window hides the drag bar and docking it again shows it, the drag bar resizes the site; the
// tool-bar panel's alignment; the explanation window as a holder of its text.
#include "datawindow/DockSite.h"
#include "datawindow/FloatForm.h"
#include "platform/Application.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

struct DockSite : ::testing::Test {
  QWidget Panel;
  QHBoxLayout* Row = new QHBoxLayout(&Panel);
  QWidget* Content = new QWidget;
  TfrxDockSite* Site = nullptr;
  QDockWidget* Window = new QDockWidget;

  void SetUp() override {
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    Row->addWidget(Content, 1);
    Site = new TfrxDockSite(&Panel);
    Site->SetAlign(alRight);
    Site->SetParent(&Panel, Row);
    Window->setObjectName(QStringLiteral("DockedWindow"));
    Window->setWidget(new QLabel(QStringLiteral("data")));
    Window->resize(300, 400);
    Panel.resize(1000, 600);
    Panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel));
  }
  void TearDown() override {
    // A window that was docked belongs to the site, floating or not.
    if (!Window->parent()) delete Window;
  }
  void Settle() {
    QApplication::processEvents();
    Panel.layout()->activate();
    QApplication::processEvents();
  }
  QAbstractButton* FloatButton() const {
    return Window->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
  }
};

} // namespace

TEST_F(DockSite, AnEmptySiteIsAThinStripAtTheRightWithItsBarHidden) {
  Settle();
  EXPECT_EQ(Site->width(), 10);
  EXPECT_EQ(Site->geometry().right(), Panel.width() - 1);
  EXPECT_TRUE(Site->FSplitter->isHidden());
  EXPECT_EQ(Site->FSplitter->parentWidget(), &Panel);
}

TEST_F(DockSite, DockingSizesTheSiteToTheWindowWithTheBarOnItsInnerSide) {
  Site->ManualDock(Window);
  Settle();
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Site->width(), 300);
  EXPECT_EQ(Window->width(), 300);
  EXPECT_FALSE(Site->FSplitter->isHidden());
  EXPECT_EQ(Site->FSplitter->geometry().right() + 1, Site->x());
  EXPECT_EQ(Content->width(), 1000 - 300 - 3);
  // A width asked of the docked window carries the site along.
  Window->resize(450, Window->height());
  Settle();
  EXPECT_EQ(Site->width(), 450);
  EXPECT_EQ(Window->width(), 450);
  // Hidden, it leaves only the strip; shown again, it comes back at its width.
  Window->hide();
  Settle();
  EXPECT_EQ(Site->width(), 10);
  Window->show();
  Settle();
  EXPECT_EQ(Site->width(), 450);
  // A width asked while hidden is the width it comes back at.
  Window->hide();
  SetDockedWidth(Window, 380);
  Settle();
  EXPECT_EQ(Site->width(), 10);
  Window->show();
  Settle();
  EXPECT_EQ(Site->width(), 380);
  EXPECT_EQ(Window->width(), 380);
}

TEST_F(DockSite, FloatingTheOnlyWindowHidesTheBarAndDockingItAgainShowsIt) {
  Site->ManualDock(Window);
  Settle();
  ASSERT_NE(FloatButton(), nullptr);
  QTest::mouseClick(FloatButton(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(Window->isFloating());
  EXPECT_EQ(Site->DockClientCount(), 0);
  EXPECT_TRUE(Site->FSplitter->isHidden());
  EXPECT_EQ(Site->width(), 10);

  // While it floats it is made wider; the narrow site takes it at that width.
  Window->resize(520, Window->height());
  Settle();
  EXPECT_EQ(Site->FPanelWidth, 520);
  QTest::mouseClick(FloatButton(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Window->isFloating());
  EXPECT_FALSE(Site->FSplitter->isHidden());
  EXPECT_EQ(Site->width(), 520);
  EXPECT_EQ(Window->width(), 520);
}

TEST_F(DockSite, ARightSiteShrinksWhenItsBarIsDraggedRightAndGrowsWhenDraggedLeft) {
  Site->ManualDock(Window);
  Settle();
  QWidget* bar = Site->FSplitter;
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 100));
  QTest::mouseMove(bar, QPoint(41, 100));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(1, 100));
  Settle();
  EXPECT_EQ(Site->width(), 260);
  EXPECT_EQ(Window->width(), 260);
  EXPECT_FALSE(Site->FDown);
  EXPECT_TRUE(Site->AutoSize);

  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 100));
  QTest::mouseMove(bar, QPoint(-99, 100));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-99, 100));
  Settle();
  EXPECT_EQ(Site->width(), 360);
  // Moves without a press change nothing.
  QTest::mouseMove(bar, QPoint(2, 100));
  Settle();
  EXPECT_EQ(Site->width(), 360);
  // The site never grows past its panel, nor below nothing.
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 100));
  QTest::mouseMove(bar, QPoint(-5000, 100));
  QTest::mouseRelease(bar, Qt::LeftButton);
  Settle();
  EXPECT_LE(Site->width(), Panel.width() - 3);
  EXPECT_GE(Content->width(), 0);
}

TEST_F(DockSite, ALeftSiteGrowsToTheRightAndTheDockedControlIsFoundByName) {
  Site->SetAlign(alLeft);
  Site->ManualDock(Window);
  Settle();
  EXPECT_EQ(Site->x(), 0);
  EXPECT_EQ(Site->FSplitter->x(), Site->width());
  QTest::mousePress(Site->FSplitter, Qt::LeftButton, {}, QPoint(1, 50));
  QTest::mouseMove(Site->FSplitter, QPoint(21, 50));
  QTest::mouseRelease(Site->FSplitter, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Site->width(), 320);
  EXPECT_EQ(TfrxDockSite::ReloadDockedControl(QStringLiteral("DockedWindow")), Window);
  EXPECT_EQ(TfrxDockSite::ReloadDockedControl(QStringLiteral("NoSuchWindow")), nullptr);
}

TEST(ToolBarPanel, LinesUpAlongItsParentPanelAndStacksInsideASidePanel) {
  QMainWindow main;
  auto* top = new QToolBar(&main);
  main.addToolBar(Qt::TopToolBarArea, top);
  auto* side = new QToolBar(&main);
  main.addToolBar(Qt::LeftToolBarArea, side);

  auto* panel = new TfrxTBPanel(top);
  EXPECT_EQ(panel->GetAlign(), alLeft);
  EXPECT_EQ(panel->size(), QSize(8, 8));
  // A tool bar is no panel: the alignment stays.
  panel->SetParent(side);
  EXPECT_EQ(panel->GetAlign(), alLeft);
  auto* inSide = new QWidget(side);
  panel->SetParent(inSide);
  EXPECT_EQ(panel->GetAlign(), alTop);
  auto* inTop = new QWidget(top);
  panel->SetParent(inTop);
  EXPECT_EQ(panel->GetAlign(), alLeft);
}

TEST(ExplanationWindow, HoldsItsTextHiddenAtTheMainWindowsSizeAndPlace) {
  TTempProgramFolder folder;
  QWidget mainWindow;
  mainWindow.setGeometry(40, 60, 900, 700);
  TFloatForm explain(&mainWindow);
  EXPECT_TRUE(explain.isHidden());
  EXPECT_EQ(explain.size(), QSize(900, 700));
  EXPECT_EQ(explain.pos(), mainWindow.geometry().topLeft() + QPoint(100, 100));
  explain.ExplainList.SetText(QStringLiteral("첫 줄\r\n둘째 줄"));
  EXPECT_EQ(explain.ExplainList.Count(), 2);
  explain.ShowDisp();
  EXPECT_TRUE(explain.isHidden());
  EXPECT_TRUE(explain.lbText->text().isEmpty());
  EXPECT_EQ(explain.lbTitle->text(), QStringLiteral("설명창"));
  Application.Tag = 1;
  TFloatForm english(&mainWindow);
  Application.Tag = 0;
  EXPECT_EQ(english.windowTitle(), QStringLiteral("Explanation"));
  EXPECT_EQ(english.lbTitle->text(), QStringLiteral("Explanation"));
  EXPECT_EQ(english.btnClose->toolTip(), QStringLiteral("Close the explanation"));
}

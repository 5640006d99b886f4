// The shadow and 3D switches and their panels, driven as a person would: the switches toggle and
// undo, and a whole track-bar drag leaves one undo step that gives back the value before it.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct TEffectWindow {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TdCustomFrame* Frame = nullptr;

  TEffectWindow() {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    TPqPage* page = Surface->Document().GetSelectedPage();
    Surface->Document().Store->StopStore = true;
    Frame = new TdCustomFrame(page);
    page->AddObject(Frame);
    Frame->SetDiagram(page);
    Frame->SetBounds(100, 100, 120, 60);
    Surface->Document().Store->StopStore = false;
    Frame->SetSelected(true);
    // The commands follow the selection as after a click on the box.
    Surface->UpdatePopupMenu(1);
  }
  QToolButton* Button(const char* Name) { return Form->findChild<QToolButton*>(QString::fromLatin1(Name)); }
  QSlider* Bar(const char* Name) { return Form->findChild<QSlider*>(QString::fromLatin1(Name)); }
  void Undo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  // Presses the handle, drags it by the keyboard and lets go, as a drag does.
  void Drag(QSlider* Bar, int To) {
    Bar->setSliderDown(true);
    for (int v = Bar->value(); v != To; v += To > v ? 1 : -1)
      Bar->setSliderPosition(v + (To > v ? 1 : -1));
    Bar->setSliderDown(false);
  }
};

} // namespace

TEST(MainFormEffects, TheShadowSwitchTogglesTheBlockShadowAndUndoTakesItAway) {
  TEffectWindow w;
  QToolButton* shadow = w.Button("btnInsShadow");
  ASSERT_NE(shadow, nullptr);
  QTest::mouseClick(shadow, Qt::LeftButton, Qt::NoModifier, QPoint(6, shadow->height() / 2));
  EXPECT_TRUE(w.Frame->Shadow->GetVisible());
  w.Undo();
  EXPECT_FALSE(w.Frame->Shadow->GetVisible());
  // The store goes on recording afterwards.
  QTest::mouseClick(shadow, Qt::LeftButton, Qt::NoModifier, QPoint(6, shadow->height() / 2));
  EXPECT_TRUE(w.Frame->Shadow->GetVisible());
  w.Undo();
  EXPECT_FALSE(w.Frame->Shadow->GetVisible());
}

TEST(MainFormEffects, ADragOnTheTextShadowPanelIsOneUndoStep) {
  TEffectWindow w;
  QTest::mouseClick(w.Button("btnShapeText"), Qt::LeftButton);
  ASSERT_TRUE(w.Form->TextMode());
  w.Button("btnInsShadow")->menu()->actions().first()->trigger();
  auto* panel = w.Form->findChild<QWidget*>(QStringLiteral("pnShadow"));
  ASSERT_TRUE(panel && panel->isVisible());
  QSlider* x = w.Bar("tbOffsetX");
  ASSERT_EQ(x->value(), w.Frame->Art->Effect().FontEffect().Shadow().GetOffsetX());
  const int before = x->value();
  const int entries = w.Surface->Document().Store->EntryCount();
  w.Drag(x, 10);
  EXPECT_EQ(w.Frame->Art->Effect().FontEffect().Shadow().GetOffsetX(), 10);
  EXPECT_EQ(w.Surface->Document().Store->EntryCount(), entries + 1);
  w.Undo();
  EXPECT_EQ(w.Frame->Art->Effect().FontEffect().Shadow().GetOffsetX(), before);
  auto* close = w.Form->findChild<QPushButton*>(QStringLiteral("sBitBtn1"));
  ASSERT_NE(close, nullptr);
  QTest::keyClick(close, Qt::Key_Space);
  EXPECT_FALSE(panel->isVisible());
}

TEST(MainFormEffects, The3DSwitchWorksInTextModeOnlyAndTurnsBack) {
  TEffectWindow w;
  QToolButton* b3d = w.Button("btn3D");
  ASSERT_NE(b3d, nullptr);
  EXPECT_FALSE(b3d->isEnabled());
  QTest::mouseClick(w.Button("btnShapeText"), Qt::LeftButton);
  EXPECT_TRUE(b3d->isEnabled());
  QTest::mouseClick(b3d, Qt::LeftButton, Qt::NoModifier, QPoint(6, b3d->height() / 2));
  EXPECT_TRUE(w.Frame->TextCells->GetTVisible());
  EXPECT_EQ(w.Frame->TextCells->GetAngle2(), 45);
  QTest::mouseClick(b3d, Qt::LeftButton, Qt::NoModifier, QPoint(6, b3d->height() / 2));
  EXPECT_FALSE(w.Frame->TextCells->GetTVisible());
  w.Undo();
  EXPECT_TRUE(w.Frame->TextCells->GetTVisible());

  w.Button("btn3D")->menu()->actions().first()->trigger();
  QSlider* angle = w.Bar("tbAngle2");
  EXPECT_EQ(angle->maximum(), 365);
  w.Drag(angle, 90);
  EXPECT_EQ(w.Frame->TextCells->GetAngle2(), 90);
  w.Undo();
  EXPECT_EQ(w.Frame->TextCells->GetAngle2(), 45);
}

TEST(MainFormEffects, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  for (bool english : {false, true}) {
    TEffectWindow w;
    if (english) w.Form->mnuEnglishClick();
    w.Form->resize(1400, 700);
    QApplication::processEvents();
    QTest::mouseClick(w.Button("btnShapeText"), Qt::LeftButton);
    w.Button("btnInsShadow")->menu()->actions().first()->trigger();
    w.Button("btn3D")->menu()->actions().first()->trigger();
    auto* pn3D = w.Form->findChild<QWidget*>(QStringLiteral("pn3D"));
    pn3D->move(pn3D->x() + 200, pn3D->y());
    QTest::mouseClick(w.Button("btnAlign"), Qt::LeftButton);
    QTest::qWait(100);
    w.Form->grab().save(dir + QStringLiteral("/format-panels-%1.png").arg(english ? "en" : "ko"));
  }
}

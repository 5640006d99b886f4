// The shadow and 3D switches and their panels, driven as a person would: the switches toggle and
// undo, and a whole track-bar drag leaves one undo step that gives back the value before it.
#include "CommandWindow.h"
#include "LabelSheetWindow.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Holds a running main form with one selected box on its page, ready for a test to click on.
// Folder is declared before Form, so it is set up first and torn down last, and the form never
// outlives it. Surface is looked up inside Form, so the pointer is good only while Form lives.
struct TEffectWindow {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TdCustomFrame* Frame = nullptr;

  TEffectWindow() {
    // The setting goes in before the form is built, so it is already there for anything the form
    // reads while starting.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    TPqPage* page = Surface->Document().GetSelectedPage();
    // StopStore is set only around placing the box. It must be false again before a test acts,
    // because the tests expect their own steps to be recorded and undone.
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
  // Refreshes the action states first, because triggering a disabled QAction does nothing and the
  // enabled check would see a stale state. A failed ASSERT returns from this helper only; the
  // calling test runs on.
  void Undo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  // Presses the handle, drags it by the keyboard and lets go, as a drag does.
  void Drag(QSlider* Bar, int To) {
    Bar->setSliderDown(true);
    // Moves one unit at a time towards To, up or down, so the form sees many small changes as in a
    // real drag: from 3 to 10 the handle takes seven positions. If the bar already stands at To,
    // it is only pressed and released.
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
  // The button also carries a menu, so the click lands 6 pixels from its left edge, where it works
  // the switch rather than opening the menu.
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
  // Text mode has to be on before the panel opens: the same offset slider then drives the shadow
  // of the words in Art, not Frame->Shadow.
  QTest::mouseClick(w.Button("btnShapeText"), Qt::LeftButton);
  ASSERT_TRUE(w.Form->TextMode());
  w.Button("btnInsShadow")->menu()->actions().first()->trigger();
  auto* panel = w.Form->findChild<QWidget*>(QStringLiteral("pnShadow"));
  ASSERT_TRUE(panel && panel->isVisible());
  QSlider* x = w.Bar("tbOffsetX");
  ASSERT_EQ(x->value(), w.Frame->Art->Effect().FontEffect().Shadow().GetOffsetX());
  const int before = x->value();
  // Counted after the panel is open, so that only the drag can account for the one extra entry.
  // The drag must also really move the bar, so the starting offset may not be 10.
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

// A box repeated over labels 1 to 4 by the apply command: its copies on the sheet and the one on
// the label template, the first copy selected.
struct TLinkedEffectWindow : TLabelSheetWindow {
  std::vector<TdCustomFrame*> Copies;

  // Builds the box 20 units inside the first label, repeats it over the labels and gathers the
  // results. The position is checked with EXPECT because the ASSERT macros return from the
  // function, which a constructor does not allow.
  TLinkedEffectWindow() {
    RegisterWindowObjectKinds();
    double x = 0, y = 0;
    EXPECT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
    TdCustomFrame* box = AddTextBox(*Surface, int(x) + 20, int(y) + 20, 120, 50);
    box->IndexLeft = box->Left;
    box->IndexTop = box->Top;
    Surface->UnselectAll();
    box->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    ApplyOverLabels(1, 4);
    // The sheet page is walked before the template page, so Copies.front() is a box on the sheet
    // and the template's box comes last.
    for (TPqPage* p : {Page, Form->VirtualReport()->GetSelectedPage()})
      for (int i = 0; i < p->Count(); ++i)
        if (auto* f = dynamic_cast<TdCustomFrame*>(p->GetObj(i))) Copies.push_back(f);
    Surface->UnselectAll();
    if (!Copies.empty()) Copies.front()->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
  // Refreshes and checks the action as TEffectWindow::Undo does, for whichever command is passed.
  // Here too a failed check leaves this helper only, not the test.
  void Command(TCommand C) {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(C)->isEnabled()) << NameOf(C);
    Form->Action(C)->trigger();
  }
};

// A whole drag of a shadow slider over a box with linked copies is one undo step, whether it moves
// the box's shadow or its words': undo puts the box and every copy back, redo gives the new shadow.
TEST_F(TLinkedEffectWindow, AShadowSliderDragOverLinkedCopiesIsOneStepForEveryCopy) {
  ASSERT_EQ(Copies.size(), 5u) << "four on the sheet, one on the template";
  // Offset reads back the value that the slider should have changed, so one loop body can check
  // both kinds of shadow. The lambdas capture nothing and therefore fit a plain function pointer.
  struct TCase {
    const char* Name;
    bool OnText;
    int (*Offset)(TdCustomFrame&);
  };
  const TCase cases[] = {
      {"the box's shadow", false, [](TdCustomFrame& F) { return F.Shadow->GetHOffset(); }},
      {"the words' shadow", true,
       [](TdCustomFrame& F) { return F.Art->Effect().FontEffect().Shadow().GetOffsetX(); }},
  };
  auto* shadow = Form->findChild<QToolButton*>(QStringLiteral("btnInsShadow"));
  auto* panel = Form->findChild<QWidget*>(QStringLiteral("pnShadow"));
  auto* bar = Form->findChild<QSlider*>(QStringLiteral("tbOffsetX"));
  ASSERT_TRUE(shadow && panel && bar);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Sets the mode directly instead of clicking: 225 for the case on the words, 161 for the case
    // on the box. It comes before the menu action so that the panel opens on the right shadow.
    Form->SetCommandImage(TCommand::btnShapeText, c.OnText ? 225 : 161);
    shadow->menu()->actions().first()->trigger();
    ASSERT_TRUE(panel->isVisible());
    // Read once the panel shows the current shadow. With an old value of 3 the bar passes 4, 5, 6,
    // 7 and 8, five changes that must add up to one step. After undo every copy is compared with
    // this same value, so all copies must start out equal.
    const int old = bar->value();
    const int now = old + 5;
    const QByteArray before = Everything();
    const int steps = StepsDone();
    bar->setSliderDown(true);
    for (int v = old + 1; v <= now; ++v)
      bar->setSliderPosition(v);
    bar->setSliderDown(false);
    for (TdCustomFrame* f : Copies)
      EXPECT_EQ(c.Offset(*f), now);
    EXPECT_EQ(StepsDone(), steps + 1);
    const QByteArray after = Everything();

    Command(TCommand::ActEdit_Undo);
    for (TdCustomFrame* f : Copies)
      EXPECT_EQ(c.Offset(*f), old);
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both snapshots.
    EXPECT_TRUE(Everything() == before) << "undo gives the sheet and the template back";
    Command(TCommand::ActEdit_Redo);
    for (TdCustomFrame* f : Copies)
      EXPECT_EQ(c.Offset(*f), now);
    EXPECT_TRUE(Everything() == after) << "redo replays the drag";
    // Hidden so that the visibility check of the next case proves a fresh opening.
    panel->hide();
  }
  Form->SetCommandImage(TCommand::btnShapeText, 161);
}

// The 3D sliders show the words' sides while they move. Over a box whose sides are hidden, a drag
// or a key on a slider is one undo step that hides them again on the box and on every copy.
TEST_F(TLinkedEffectWindow, A3DSliderOverHiddenSidesIsOneStepThatUndoHidesOnEveryCopy) {
  ASSERT_EQ(Copies.size(), 5u);
  Form->SetCommandImage(TCommand::btnShapeText, 225);
  auto* sides = Form->findChild<QToolButton*>(QStringLiteral("btn3D"));
  auto* panel = Form->findChild<QWidget*>(QStringLiteral("pn3D"));
  auto* bar = Form->findChild<QSlider*>(QStringLiteral("tbAngle2"));
  ASSERT_TRUE(sides && panel && bar);
  // Both ways must raise the bar by exactly 10. The drag goes to To, while the key ignores it and
  // relies on the bar's page step being 10, so from 45 each ends at 55. A different page step
  // would need a different sum for now.
  const std::pair<const char*, std::function<void(int)>> ways[] = {
      {"dragged",
       [bar](int To) {
         bar->setSliderDown(true);
         for (int v = bar->value() + 1; v <= To; ++v)
           bar->setSliderPosition(v);
         bar->setSliderDown(false);
       }},
      {"a key", [bar](int) { QTest::keyClick(bar, Qt::Key_PageUp); }},
  };
  for (const auto& [name, move] : ways) {
    SCOPED_TRACE(name);
    sides->menu()->actions().first()->trigger();
    ASSERT_TRUE(panel->isVisible());
    for (TdCustomFrame* f : Copies)
      ASSERT_FALSE(f->TextCells->GetTVisible());
    const int now = bar->value() + 10;
    const QByteArray before = Everything();
    const int steps = StepsDone();
    move(now);
    // Showing the sides and changing the angle must share this one step, or a single undo would
    // leave the sides visible.
    EXPECT_EQ(StepsDone(), steps + 1);
    for (TdCustomFrame* f : Copies) {
      EXPECT_TRUE(f->TextCells->GetTVisible());
      EXPECT_EQ(f->TextCells->GetAngle2(), now);
    }
    const QByteArray after = Everything();

    Command(TCommand::ActEdit_Undo);
    for (TdCustomFrame* f : Copies)
      EXPECT_FALSE(f->TextCells->GetTVisible());
    EXPECT_TRUE(Everything() == before) << "undo hides the sides on the sheet and the template";
    Command(TCommand::ActEdit_Redo);
    EXPECT_TRUE(Everything() == after) << "redo shows them again";
    // Undone once more so that the next way starts with hidden sides, as the check at the top of
    // the loop demands.
    Command(TCommand::ActEdit_Undo);
    panel->hide();
  }
  Form->SetCommandImage(TCommand::btnShapeText, 161);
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
  // Takes back only the switching off, so the sides are visible again for the drag below.
  w.Undo();
  EXPECT_TRUE(w.Frame->TextCells->GetTVisible());

  w.Button("btn3D")->menu()->actions().first()->trigger();
  QSlider* angle = w.Bar("tbAngle2");
  EXPECT_EQ(angle->maximum(), 365);
  // The bar climbs from 45 to 90 in 45 small moves, yet the single undo that follows must return
  // the angle to 45.
  w.Drag(angle, 90);
  EXPECT_EQ(w.Frame->TextCells->GetAngle2(), 90);
  w.Undo();
  EXPECT_EQ(w.Frame->TextCells->GetAngle2(), 45);
}

// Compares nothing: it saves one picture per language for a person to look at, and is skipped
// unless the environment variable names a folder.
TEST(MainFormEffects, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  for (bool english : {false, true}) {
    // A new window for each pass keeps the language and the open panels of one picture out of the
    // next.
    TEffectWindow w;
    if (english) w.Form->mnuEnglishClick();
    w.Form->resize(1400, 700);
    QApplication::processEvents();
    QTest::mouseClick(w.Button("btnShapeText"), Qt::LeftButton);
    w.Button("btnInsShadow")->menu()->actions().first()->trigger();
    w.Button("btn3D")->menu()->actions().first()->trigger();
    auto* pn3D = w.Form->findChild<QWidget*>(QStringLiteral("pn3D"));
    // Shifted 200 pixels to the right so that it does not cover the shadow panel opened just
    // before.
    pn3D->move(pn3D->x() + 200, pn3D->y());
    QTest::mouseClick(w.Button("btnAlign"), Qt::LeftButton);
    // Lets the event loop run for a moment, so pending layout and painting are done before the
    // window is grabbed.
    QTest::qWait(100);
    w.Form->grab().save(dir + QStringLiteral("/format-panels-%1.png").arg(english ? "en" : "ko"));
  }
}

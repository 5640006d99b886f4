// The alignment panel: built once from Label.ini, toggled by its button, and its kinds placing
// the selected objects, each one undo step.
#include "SheetStocks.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct TArrangeWindow {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;

  TArrangeWindow() {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  TdCustomFrame* Add(int X, int Y, int W, int H) {
    TPqPage* page = Surface->Document().GetSelectedPage();
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(page);
    page->AddObject(f);
    f->SetDiagram(page);
    f->SetBounds(X, Y, W, H);
    Surface->Document().Store->StopStore = false;
    f->SetSelected(true);
    // The commands follow the selection as after a click on the box.
    Surface->UpdatePopupMenu(1);
    return f;
  }
  void Kind(int Tag) {
    auto* align = Form->findChild<QToolButton*>(QStringLiteral("btnAlign"));
    ASSERT_NE(align, nullptr);
    QTest::mouseClick(align, Qt::LeftButton);
    auto* b = Form->findChild<QToolButton*>(QStringLiteral("btnAlignKind%1").arg(Tag));
    ASSERT_NE(b, nullptr) << Tag;
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
  }
  TRect Bounds(TdCustomFrame* F) const {
    return TRect(F->Left, F->Top, F->Left + F->Width, F->Top + F->Height);
  }
};

} // namespace

TEST(MainFormArrange, ThePanelIsBuiltOnceFromLabelIniAndToggles) {
  TArrangeWindow w;
  auto* align = w.Form->findChild<QToolButton*>(QStringLiteral("btnAlign"));
  ASSERT_NE(align, nullptr);
  EXPECT_FALSE(align->isEnabled()) << "nothing to align is selected";
  w.Add(40, 40, 80, 40);
  ASSERT_TRUE(align->isEnabled());
  QTest::mouseClick(align, Qt::LeftButton);
  auto* panel = w.Form->findChild<QFrame*>(QStringLiteral("pnlAlign"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  const int buttons = int(panel->findChildren<QToolButton*>().size());
  EXPECT_EQ(buttons, 3 + 4 + 3 + 4 + 2 + 4);
  EXPECT_NE(w.Form->findChild<QToolButton*>(QStringLiteral("btnAlignKind53")), nullptr);
  EXPECT_FALSE(w.Form->findChild<QToolButton*>(QStringLiteral("btnAlignKind0"))->icon().isNull());
  QTest::mouseClick(align, Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  QTest::mouseClick(align, Qt::LeftButton);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(int(panel->findChildren<QToolButton*>().size()), buttons);
}

TEST(MainFormArrange, EdgesMoveOnlyAlongTheirAxisAndUndoBringsThemBack) {
  TArrangeWindow w;
  TdCustomFrame* a = w.Add(100, 50, 40, 20);
  TdCustomFrame* b = w.Add(160, 120, 60, 30);
  const struct {
    int Kind;
    TRect A, B;
  } cases[] = {
      {10, TRect(100, 50, 140, 70), TRect(100, 120, 160, 150)},   // left edges on the smallest left
      {11, TRect(100, 50, 140, 70), TRect(80, 120, 140, 150)},    // right edges on the leftmost's right
      {12, TRect(160, 50, 200, 70), TRect(160, 120, 220, 150)},   // left edges on the largest left
      {13, TRect(180, 50, 220, 70), TRect(160, 120, 220, 150)},   // right edges on the rightmost's right
      {30, TRect(100, 50, 140, 70), TRect(160, 50, 220, 80)},     // top edges on the smallest top
      {33, TRect(100, 130, 140, 150), TRect(160, 120, 220, 150)}, // bottoms on the lowest's bottom
      {50, TRect(100, 50, 140, 70), TRect(160, 120, 200, 150)},   // smallest width
      {53, TRect(100, 50, 140, 80), TRect(160, 120, 220, 150)},   // largest height
  };
  for (const auto& c : cases) {
    w.Kind(c.Kind);
    EXPECT_EQ(w.Bounds(a), c.A) << c.Kind;
    EXPECT_EQ(w.Bounds(b), c.B) << c.Kind;
    w.Form->ActListUpdate();
    while (w.Surface->Document().Store->CanUndo())
      w.Form->Action(TCommand::ActEdit_Undo)->trigger();
    EXPECT_EQ(w.Bounds(a), TRect(100, 50, 140, 70)) << c.Kind;
    EXPECT_EQ(w.Bounds(b), TRect(160, 120, 220, 150)) << c.Kind;
  }
}

TEST(MainFormArrange, SpreadingGoesByPositionAndMovesEveryMiddleObject) {
  TArrangeWindow w;
  // Selected out of their left-to-right order.
  TdCustomFrame* far = w.Add(300, 10, 20, 20);
  TdCustomFrame* nearest = w.Add(0, 40, 20, 20);
  TdCustomFrame* second = w.Add(250, 70, 20, 20);
  TdCustomFrame* third = w.Add(20, 100, 20, 20);
  w.Kind(40);
  EXPECT_EQ(nearest->Left, 0);
  EXPECT_EQ(third->Left, 100);
  EXPECT_EQ(second->Left, 200);
  EXPECT_EQ(far->Left, 300);
  EXPECT_EQ(second->Top, 70);
}

// Placing inside the label goes by the document's own resolution: at 120 pixels per inch a label
// of 2.5 x 1.4 inches at 2.9 x 0.6 inches is 300 x 168 pixels at (348, 72).
TEST(MainFormArrange, PlacingInTheLabelFollowsTheDocumentsResolution) {
  TArrangeWindow w;
  auto stock = DesignStock3x7(QStringLiteral("TW-3107 (3 x 7)"));
  w.Form->ApplyLabelStock(stock);
  w.Form->drReport()->ScreenDPI = 120;
  TdCustomFrame* box = w.Add(400, 100, 40, 20);
  const struct {
    int Kind;
    TRect Expected;
  } cases[] = {
      {0, TRect(348, 100, 388, 120)},             // left edge of the label
      {2, TRect(348 + 300 - 41, 100, 647, 120)},  // right edge
      {1, TRect(348 + 130, 100, 348 + 170, 120)}, // centred across
      {22, TRect(400, 72 + 168 - 21, 440, 239)},  // bottom edge
  };
  for (const auto& c : cases) {
    w.Kind(c.Kind);
    EXPECT_EQ(w.Bounds(box), c.Expected) << c.Kind;
    w.Form->ActListUpdate();
    while (w.Surface->Document().Store->CanUndo())
      w.Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
}

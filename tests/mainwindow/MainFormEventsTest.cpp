// The main window's handling of keys, wheel, mouse and clicks on the design surface, and fitting a
// box to its label, driven with Qt Test events on the window.
#include "SheetStocks.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include "datawindow/DataWindow.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Sends keys, wheel turns and mouse events to the design surface of a real, shown TMainForm and
// checks the resulting bounds, selection, undo entries and status texts. The fixture builds the
// window, then keeps raw pointers to its surface and selected page. Tests place boxes through
// Add(), which records no undo, so that what the store holds afterwards comes from the input under
// test, and UndoAll() then takes it back. Expected positions are pixels at 96 per inch unless a
// test changes the zoom or the resolution, while the status bar reports millimetres. One test
// works on a report without a window.
struct TEventsWindow : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  // Declared after Folder and Boxes, so it is destroyed before them: the window still has its
  // folder and its message box answers while it closes.
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;

  TEventsWindow() {
    // Written before the window is constructed, so that start-up already finds undo switched on;
    // the undo checks below depend on it.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    // Found by object name, so renaming the widget leaves this null and the next line crashes.
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
  }
  // Page is fetched again after the stock is applied, so that boxes added later go onto the page
  // that is selected then and not through an older pointer.
  void UseStock(const QString& Code) {
    auto stock = DesignStock3x7(Code);
    Form->ApplyLabelStock(stock);
    Page = Surface->Document().GetSelectedPage();
  }
  // Places a box without leaving an undo entry: StopStore is set while the box is built and
  // cleared before it is selected. Without that, the tests that expect exactly one entry after one
  // key would count the set-up too. Selecting adds to the selection and does not clear it, so two
  // calls leave two boxes selected.
  TdCustomFrame* Add(int X, int Y, int W, int H, bool Select = true) {
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetBounds(X, Y, W, H);
    Surface->Document().Store->StopStore = false;
    if (Select) {
      f->SetSelected(true);
      // The commands follow the selection as after a click on the box.
      Surface->UpdatePopupMenu(1);
    }
    return f;
  }
  // Right and bottom are left plus width and top plus height, so a 40 x 20 box at (100, 100) gives
  // (100, 100, 140, 120).
  static TRect Bounds(const TdCustomFrame* F) {
    return TRect(F->Left, F->Top, F->Left + F->Width, F->Top + F->Height);
  }
  QString Status(int Panel) const { return Form->GetStatusText(Panel); }
  // The commands are refreshed first because a disabled QAction ignores trigger(); the loop would
  // then never end, as CanUndo() would stay true.
  void UndoAll() {
    Form->ActListUpdate();
    while (Surface->Document().Store->CanUndo())
      Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  // Button is the one that changed and Held the ones down after the event. A drag therefore moves
  // with NoButton and LeftButton, and a release passes LeftButton and NoButton. sendEvent()
  // delivers at once, so results can be checked right after the call.
  void Mouse(QEvent::Type Type, const QPoint& P, Qt::MouseButton Button, Qt::MouseButtons Held) {
    QMouseEvent e(Type, QPointF(P), Surface->mapToGlobal(QPointF(P)), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Surface, &e);
  }
};

} // namespace

TEST_F(TEventsWindow, ArrowKeysMoveAndSizeABoxOneUndoStepEach) {
  TdCustomFrame* f = Add(100, 100, 40, 20);
  // A plain arrow moves by 1 pixel and Ctrl makes the step 5, so Ctrl+Left takes 100 to 95. Shift
  // sizes the right or bottom edge instead: Ctrl+Shift+Up takes the bottom from 120 to 115.
  // Alt+Shift moves by 1 again and must be recorded as a move, not as a change of bounds.
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    TRect Expected;
    TChange Change;
  } cases[] = {
      {Qt::Key_Right, Qt::NoModifier, TRect(101, 100, 141, 120), TChange::Move},
      {Qt::Key_Left, Qt::ControlModifier, TRect(95, 100, 135, 120), TChange::Move},
      {Qt::Key_Down, Qt::ShiftModifier, TRect(100, 100, 140, 121), TChange::Bounds},
      {Qt::Key_Left, Qt::ShiftModifier, TRect(100, 100, 139, 120), TChange::Bounds},
      {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, TRect(100, 100, 140, 115), TChange::Bounds},
      {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, TRect(100, 99, 140, 119), TChange::Move},
  };
  for (const auto& c : cases) {
    QTest::keyClick(Surface, c.Key, c.Mods);
    EXPECT_EQ(Bounds(f), c.Expected) << c.Key << " " << int(c.Mods);
    ASSERT_EQ(Surface->Document().Store->EntryCount(), 1) << c.Key << " " << int(c.Mods);
    EXPECT_EQ(Surface->Document().Store->GetEntry(0)->UndoData->Number, int(c.Change))
        << c.Key << " " << int(c.Mods);
    UndoAll();
    EXPECT_EQ(Bounds(f), TRect(100, 100, 140, 120)) << c.Key << " " << int(c.Mods);
    // Each case starts from an empty store, since the count of 1 and entry 0 are checked anew for
    // every key.
    Surface->Document().Store->ClearEntries();
  }
  QTest::keyClick(Surface, Qt::Key_Right);
  // Pixels times 25.4 / 96, to three significant digits: 101 gives 26.7, 100 gives 26.5, 40 gives
  // 10.6 and 20 gives 5.29.
  EXPECT_EQ(Status(2), QStringLiteral("개체 위치:(26.7, 26.5); 개체 크기:(10.6 x 5.29)"));
  // Shift with a key that is no arrow changes nothing, but still reports and hands the size on.
  Surface->Document().Store->ClearEntries();
  QTest::keyClick(Surface, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(Bounds(f), TRect(101, 100, 141, 120));
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 0);
  // Enter without linked data says nothing about the data panel.
  QTest::keyClick(Surface, Qt::Key_Return);
  EXPECT_TRUE(Boxes.Calls.empty());
}

TEST_F(TEventsWindow, CtrlArrowsMoveATableAndPlainArrowsLeaveItToItsCells) {
  Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 200, 200, 100, 60, 2, 2, tpqCenter, tlCenter);
  Surface->Document().Store->StopStore = false;
  g->SetSelected(true);
  // Both the table and one of its cells are selected; the arrow then has a cell to start from as
  // well as a table it could move.
  g->GetCell(0, 0)->SetSelected(true);
  // With a cell to go to, the table itself stays and its selected cell moves.
  QTest::keyClick(Surface, Qt::Key_Right);
  EXPECT_EQ(g->GetLeft(), 200);
  EXPECT_TRUE(g->GetCell(0, 1)->GetSelected());
  QTest::keyClick(Surface, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(g->GetLeft(), 200);
  EXPECT_EQ(g->GetTop(), 201);
  TPqStore& store = *Surface->Document().Store;
  // Read at the store's pointer, so the check does not depend on how many entries came before the
  // move.
  EXPECT_EQ(store.GetEntry(store.GetPointer())->UndoData->Number, int(TChange::Move));
  EXPECT_TRUE(Status(2).startsWith(QStringLiteral("개체 위치:(52.9, 53.2)"))) << Status(2).toStdString();
  UndoAll();
  EXPECT_EQ(g->GetTop(), 200);
  // From the last cell there is nowhere to go: Ctrl+Down moves the table one step, not two.
  g->ClearSelection(nullptr);
  g->GetCell(1, 1)->SetSelected(true);
  g->IndexLeft = g->GetLeft();
  g->IndexTop = g->GetTop();
  Surface->Document().Store->ClearEntries();
  QTest::keyClick(Surface, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(g->GetTop(), 201);
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 1);
  UndoAll();
  EXPECT_EQ(g->GetTop(), 200);
}

TEST_F(TEventsWindow, DeleteRunsTheDeleteCommandOnlyWithoutModifiers) {
  Add(100, 100, 40, 20);
  QAction* del = Form->Action(TCommand::ActEdit_Delete);
  // Enabled by hand, so that a count of 0 can only mean that the key was not passed on, not that
  // the command was disabled.
  del->setEnabled(true);
  int runs = 0;
  QObject::connect(del, &QAction::triggered, [&runs] { ++runs; });
  QTest::keyClick(Surface, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(Surface, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(runs, 0);
  QTest::keyClick(Surface, Qt::Key_Delete);
  EXPECT_EQ(runs, 1);
}

TEST_F(TEventsWindow, AltArrowsStepToTheNearestObjectAlongTheArrow) {
  TdCustomFrame* a = Add(100, 100, 20, 20, false);
  TdCustomFrame* b = Add(200, 50, 20, 20, false);
  TdCustomFrame* c = Add(200, 300, 20, 20, false);
  TdCustomFrame* d = Add(50, 400, 20, 20, false);
  // Only objects on the arrow's side count, and the nearest one wins. From c at top 300, Up finds
  // a at 100 before b at 50; from b at left 200, Left finds a at 100 before d at 50.
  const struct {
    TdCustomFrame* From;
    Qt::Key Key;
    TdCustomFrame* To;
  } cases[] = {
      {a, Qt::Key_Right, b}, // b and c tie: the earlier in drawing order
      {b, Qt::Key_Left, a},  {b, Qt::Key_Down, a},
      {c, Qt::Key_Up, a},    {d, Qt::Key_Left, d}, // nothing to the left: the selection stays
      {d, Qt::Key_Down, d},
  };
  for (const auto& k : cases) {
    Surface->UnselectAll();
    k.From->SetSelected(true);
    QTest::keyClick(Surface, k.Key, Qt::AltModifier);
    ASSERT_EQ(Page->SelectedCount(), 1) << k.Key;
    EXPECT_EQ(Page->GetSelectedObject(0), k.To) << k.Key;
    EXPECT_EQ(Bounds(k.From).Left, k.From->Left) << k.Key;
  }
  // Alt with an arrow changes the selection only, so the box the steps started from and came back
  // to has not moved.
  EXPECT_EQ(Bounds(a), TRect(100, 100, 120, 120));
}

TEST_F(TEventsWindow, TheWheelScrollsByStepsOfSixteen) {
  auto* scroll = Form->findChild<QScrollArea*>(QStringLiteral("scrollReport"));
  Form->resize(900, 500);
  QApplication::processEvents();
  QScrollBar* bar = scroll->verticalScrollBar();
  // The bar clamps its value to its range, so without room beyond 100 the values below could not
  // be reached.
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  auto wheel = [&](int Delta) {
    // The turn is given as an angle of 120, one notch of a common wheel, with no pixel distance.
    // Turning down adds 16, from 100 to 116, and two notches up then take off 32, to 84.
    QWheelEvent e(QPointF(50, 50), Surface->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, Delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface, &e);
  };
  wheel(-120);
  EXPECT_EQ(bar->value(), 116);
  wheel(120);
  wheel(120);
  EXPECT_EQ(bar->value(), 84);
}

TEST_F(TEventsWindow, TheStatusBarShowsTheMouseAndTheDragAtOneHundredPercent) {
  auto* zoom = Form->findChild<QComboBox*>(QStringLiteral("cboReportSize"));
  zoom->setCurrentIndex(zoom->findData(200));
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so it is
  // emitted here to make the window apply the zoom.
  emit zoom->activated(zoom->currentIndex());
  ASSERT_EQ(Surface->Document().GetViewScale(), 200);
  Mouse(QEvent::MouseMove, QPoint(100, 60), Qt::NoButton, Qt::NoButton);
  // At 200 percent the 100 surface pixels are 50 document pixels, or 13.2 mm, and 60 are 30, or
  // 7.94 mm.
  EXPECT_EQ(Status(1), QStringLiteral("마우스 위치:(13.2, 7.94)"));
  Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(200, 100), Qt::NoButton, Qt::LeftButton);
  // Start, end and their difference: 100 and 200 surface pixels are 13.2 and 26.5 mm, and the 50
  // document pixels between them are 13.2 mm.
  EXPECT_EQ(Status(1), QStringLiteral("마우스 위치:(13.2, 13.2) -> (26.5, 13.2) = (13.2, 0)"));
  Mouse(QEvent::MouseButtonRelease, QPoint(200, 100), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(Form->FMouseDown);
}

TEST_F(TEventsWindow, AClickClosesTheAlignPanelAndCapturesAPoint) {
  TdCustomFrame* f = Add(100, 100, 40, 20);
  auto* align = Form->findChild<QToolButton*>(QStringLiteral("btnAlign"));
  QTest::mouseClick(align, Qt::LeftButton);
  auto* panel = Form->findChild<QFrame*>(QStringLiteral("pnlAlign"));
  ASSERT_TRUE(panel && panel->isVisible());
  Form->Pointing = true;
  // The click on the box keeps it the one selected frame.
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(110, 110));
  EXPECT_FALSE(panel->isVisible());
  ASSERT_EQ(Page->SelectedCount(), 1);
  EXPECT_EQ(Page->GetSelectedObject(0), f);
  auto* list = Form->findChild<QListWidget*>(QStringLiteral("ListBox1"));
  auto* counter = Form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("P[0]:= PP(110, 110);"));
  EXPECT_EQ(counter->text(), QStringLiteral("1"));
  // With the counter blank the next point is still listed as P[1], and the counter is left blank
  // instead of being set to 2.
  counter->setText(QStringLiteral("  "));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(111, 112));
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("P[1]:= PP(111, 112);"));
  EXPECT_EQ(counter->text(), QStringLiteral("  "));
}

TEST_F(TEventsWindow, FitToLabelTakesTheLabelOfTheTopLeftCornerAndOneUndoStep) {
  UseStock(QStringLiteral("TW-3107 (3 x 7)"));
  // Across labels 1 and 2 of the first row; the second box lies beyond every label.
  TdCustomFrame* f = Add(250, 100, 60, 20);
  TdCustomFrame* outside = Add(5000, 5000, 10, 10);
  auto* fit = Form->findChild<QToolButton*>(QStringLiteral("btnFitLabel"));
  ASSERT_TRUE(fit->isEnabled());
  QTest::mouseClick(fit, Qt::LeftButton);
  // Label 1 spans 29 to 269 across and label 2 starts at 278. The box runs from 250 to 310 and
  // touches both, but its corner (250, 100) lies in label 1, so it takes that label's place and
  // size.
  EXPECT_EQ(Bounds(f), TRect(29, 58, 29 + 240, 58 + 134));
  EXPECT_TRUE(f->WordWrap);
  EXPECT_EQ(f->AlHorzPos, tpqCenter);
  EXPECT_EQ(f->AlVertPos, tlCenter);
  EXPECT_EQ(Bounds(outside), TRect(5000, 5000, 5010, 5010));
  UndoAll();
  EXPECT_EQ(Bounds(f), TRect(250, 100, 310, 120));
}

TEST_F(TEventsWindow, FitToLabelOnPictureLabelStockAddsTheBleed) {
  // The list names the stock numbers treated as picture labels; 3107 is its second entry, which
  // also shows that entries after the comma are matched.
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("ImageLabel"),
                QStringLiteral("1234,3107"));
  UseStock(QStringLiteral("TW-3107 (3 x 7)"));
  ASSERT_EQ(Surface->Document().GetPages()->GetPage(0)->LabelCodeNumber, QStringLiteral("3107"));
  TdCustomFrame* f = Add(300, 100, 60, 20);
  Form->Action(TCommand::ActEdit_FullLabel)->trigger();
  // 1.6 mm at 96 pixels per inch is 6 pixels on every side of label 2.
  EXPECT_EQ(Bounds(f), TRect(278 - 6, 58 - 6, 278 + 240 + 6, 58 + 134 + 6));
}

TEST_F(TEventsWindow, AButtonCellClickAsksForTheButton) {
  Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 200, 200, 100, 60, 1, 2, tpqCenter, tlCenter);
  Surface->Document().Store->StopStore = false;
  g->GetCell(0, 0)->CellType = pgctButton;
  // Cell (0, 1) kept its ordinary type, so a click on it must bring up no message; only the cell
  // set to pgctButton does.
  g->DoButtonClick(g->GetCell(0, 1));
  EXPECT_TRUE(Boxes.Calls.empty());
  g->DoButtonClick(g->GetCell(0, 0));
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Text, QStringLiteral("확인 버튼을 누르세요!"));
}

TEST(MainFormEvents, RaisingSelectedCellsKeepsEveryIndexWithinTheTable) {
  TPqCustomReportPmm document;
  // Made after the document it refers to, so it is destroyed first.
  TPqReportPmm report(document);
  report.Document().GetPages()->Add(QStringLiteral("1"));
  report.SetPageIndex(0);
  TDrawGrid* g =
      TDrawGrid::CreateDrawGrid(report.Document().GetSelectedPage(), 0, 0, 90, 60, 2, 3, tpqCenter, tlCenter);
  const int n = TMainForm::GridCellCount(g);
  ASSERT_EQ(n, 6);
  auto indexes = [&] {
    std::vector<int> v;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        v.push_back(g->GetCell(r, c)->CellIndex);
    return v;
  };
  // Numbered row by row, so that position i in indexes() starts out with index i and any change
  // shows directly.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      g->GetCell(r, c)->CellIndex = r * 3 + c;
  // With nothing selected the call must still leave every index from 0 to n - 1.
  TMainForm::RaiseSelectedCells(g, n);
  for (int i : indexes())
    EXPECT_TRUE(i >= 0 && i < n) << i;
  g->GetCell(0, 1)->SetSelected(true);
  TMainForm::RaiseSelectedCells(g, n);
  const std::vector<int> v = indexes();
  EXPECT_EQ(v[1], n - 1);
  // The selected cell goes from 1 to the top index 5, the cells that were above it (2 to 5) each
  // drop by one to close the gap, and cell 0 below it stays.
  EXPECT_EQ(v, (std::vector<int>{0, 5, 1, 2, 3, 4}));
}

TEST_F(TEventsWindow, TheClipboardBandShowsAndHidesTheDataWindow) {
  ASSERT_NE(Form->FInspector, nullptr);
  QAction* data = Form->Action(TCommand::ActView_Data);
  // setChecked() does not emit triggered(), so this sets the mark of the data command without
  // running what a click on it would.
  data->setChecked(true);
  QAction* clip = Form->Action(TCommand::ActView_Clip);
  clip->trigger();
  EXPECT_TRUE(clip->isChecked());
  EXPECT_TRUE(Form->FInspector->isVisible());
  // A widget can count as visible and still have no width, so both are checked.
  EXPECT_GT(Form->FInspector->width(), 0);
  clip->trigger();
  EXPECT_FALSE(clip->isChecked());
  EXPECT_FALSE(Form->FInspector->isVisible());
}

// A document designed at 120 pixels per inch: its labels, bleed and millimetres are its own, so
// fitting and the read-outs come out as at 96 in millimetres.
TEST_F(TEventsWindow, FitToLabelAndReadOutsFollowTheDocumentsResolution) {
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("ImageLabel"),
                QStringLiteral("1234,3107"));
  UseStock(QStringLiteral("TW-3107 (3 x 7)"));
  // Set after the stock is applied and before the box is added, so the box's coordinates are meant
  // at 120 pixels per inch.
  Form->drReport()->ScreenDPI = 120;
  TdCustomFrame* f = Add(375, 125, 75, 25);
  // The two keys cancel out and leave the box at 375, but they make the window write its position
  // to the status bar.
  QTest::keyClick(Surface, Qt::Key_Right);
  QTest::keyClick(Surface, Qt::Key_Left);
  // Pixels times 25.4 / 120: 375 gives 79.4, 125 gives 26.5, 75 gives 15.9 and 25 gives 5.29.
  EXPECT_EQ(Status(2), QStringLiteral("개체 위치:(79.4, 26.5); 개체 크기:(15.9 x 5.29)"));
  Form->Action(TCommand::ActEdit_FullLabel)->trigger();
  // Label 2 lies at 2.9 x 0.6 inches and is 2.5 x 1.4 inches; the bleed is 1.6 mm (8 pixels).
  EXPECT_EQ(Bounds(f), TRect(348 - 8, 72 - 8, 348 + 300 + 8, 72 + 168 + 8));
  Mouse(QEvent::MouseMove, QPoint(120, 60), Qt::NoButton, Qt::NoButton);
  // At 120 pixels per inch, 120 pixels are one inch, 25.4 mm, and 60 are 12.7 mm.
  EXPECT_EQ(Status(1), QStringLiteral("마우스 위치:(25.4, 12.7)"));
}

// The design surface inside the main window: a frame dragged with the mouse moves, and the undo
// command of the window brings it back.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/BarcodeSetup.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// The frame is built directly on the page, then everything after that goes through real mouse
// events and the window's own undo action, so the test covers the path from the surface to the
// command list.
TEST(MainFormSurface, AFrameDraggedOnTheSurfaceMovesAndTheUndoCommandPutsItBack) {
  TTempProgramFolder folder;
  // Written before the form is constructed, so the setting is already in place whenever the form
  // or its surface reads it.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  TMainForm form;
  form.show();
  QApplication::processEvents();
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  ASSERT_NE(surface, nullptr);
  TPqPage* page = surface->Document().GetSelectedPage();
  ASSERT_NE(page, nullptr);
  // Recording is held off while the frame is set up, so the undo at the end has the drag to take
  // back and not the frame's creation or placing.
  surface->Document().Store->StopStore = true;
  auto* frame = new TdCustomFrame(page);
  page->AddObject(frame);
  frame->SetDiagram(page);
  frame->SetName(QStringLiteral("Frame1"));
  frame->SetBounds(100, 100, 120, 60);
  surface->Document().Store->StopStore = false;

  // Turns the coordinates used for object bounds into the widget positions that mouse events need.
  auto at = [&](int X, int Y) {
    const TPoint p = surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  };
  // (160, 130) is the middle of the frame, 100 + 120/2 and 100 + 60/2, so the press takes hold of
  // its body and not an edge.
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, at(160, 130));
  for (int step = 1; step <= 3; ++step) {
    // A move event has no button of its own, but it must list the left one as held; without that
    // it would be a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at(160 + 10 * step, 130 + 5 * step)),
                     surface->mapToGlobal(QPointF(at(160 + 10 * step, 130 + 5 * step))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
  }
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, at(190, 145));
  // Three steps of (10, 5) add up to (30, 15): the left goes from 100 to 130, the top from 100 to
  // 115, and the size stays 120 by 60.
  EXPECT_EQ(frame->GetBoundsRect(), TRect(130, 115, 250, 175));
  EXPECT_EQ(form.GetStatusText(1), QStringLiteral("마우스: 놓임"));

  // Brings the enabled states up to date first, because triggering a disabled QAction does
  // nothing.
  form.ActListUpdate();
  QAction* undo = form.Action(TCommand::ActEdit_Undo);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(frame->GetBoundsRect(), TRect(100, 100, 220, 160));
}

namespace {

struct TInsertWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  TInsertWindow() {
    // The fixture is constructed anew for each test, while the static initializer runs the
    // registrations once per process.
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
    // A box drawn with the barcode tool stays only when its barcode dialog is applied; for its own
    // label only, so that it is not repeated over the sheet.
    SetModalHook(AnswerInside([](QDialog& D) {
      if (auto* b = dynamic_cast<TfrmBarcodeSetup*>(&D)) {
        b->SheetCaption->setChecked(true);
        b->btnOkClick();
      }
    }));
  }
  ~TInsertWindow() override {
    // Runs before the form member is destroyed, so a dialog opened from then on is cancelled and
    // no longer answered by this fixture's hook.
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  // Takes widget positions, so callers convert with At first. A single move straight to the end
  // point is sent between press and release.
  void Drag(QPoint From, QPoint To) {
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, From);
    QMouseEvent move(QEvent::MouseMove, QPointF(To), Surface->mapToGlobal(QPointF(To)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, To);
  }
};

} // namespace

TEST_F(TInsertWindow, EachInsertCommandThenADragMakesItsObject) {
  struct {
    const char* Button;
    const char* Class;
    int Entries;
  } const cases[] = {
      {"btnRTF", "TSquare", 1}, {"btnBarcode", "TSquare", 1}, {"btnSelectShape", "TBezier", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    // Both are emptied for each case, so the count of 1 and entry 0 below can only come from this
    // case's drag.
    Page->Clear();
    Surface->Document().Store->ClearEntries();
    // Through the button on the left panel, as a person does.
    auto* button = Form->findChild<QToolButton*>(QString::fromLatin1(c.Button));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(Surface->InsertDControl(), nullptr);
    Drag(At(100, 120), At(220, 180));
    Surface->CloseRTFEditor(false);
    ASSERT_EQ(Page->Count(), 1);
    EXPECT_EQ(Page->GetObj(0)->ClassName(), QLatin1String(c.Class));
    // Only the corner where the drag began is compared, and only for objects that are frames.
    if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(0))) {
      EXPECT_EQ(f->GetBoundsRect().TopLeft(), TPoint(100, 120));
    }
    // A box is recorded as made, a barcode's with its barcode (a text's editor may record more
    // steps after that).
    EXPECT_EQ(Surface->Document().Store->EntryCount() > 0, c.Entries > 0);
    if (c.Entries > 0) {
      EXPECT_TRUE(
          Surface->Document().Store->GetEntry(0)->RedoData->Script.startsWith(QStringLiteral("Create.")));
    }
    // After one insertion the tool falls back to selection, and the button panel has to show the
    // same.
    EXPECT_EQ(Surface->Tool, dtSelect);
    EXPECT_TRUE(Form->findChild<QToolButton*>(QStringLiteral("btnNone"))->isChecked());
  }
}

TEST_F(TInsertWindow, RepeatInsertionKeepsTheToolAndTogglingItReturnsToSelection) {
  auto* repeat = Form->findChild<QToolButton*>(QStringLiteral("btnOn"));
  ASSERT_NE(repeat, nullptr);
  QTest::mouseClick(repeat, Qt::LeftButton);
  EXPECT_TRUE(repeat->isChecked());
  // Switching repeat on does not pick a tool by itself; the barcode command below does.
  EXPECT_EQ(Surface->Tool, dtSelect);
  Form->Action(TCommand::ActInsert_Barcode)->trigger();
  // The boxes span 100 to 150, 180 to 230 and 260 to 310 downwards, so no press lands on a box
  // drawn before.
  for (int i = 0; i < 3; ++i)
    Drag(At(100, 100 + 80 * i), At(200, 150 + 80 * i));
  EXPECT_EQ(Page->Count(), 3);
  EXPECT_NE(Surface->InsertDControl(), nullptr);
  QTest::mouseClick(repeat, Qt::LeftButton);
  EXPECT_FALSE(repeat->isChecked());
  EXPECT_EQ(Surface->InsertDControl(), nullptr);
  EXPECT_EQ(Surface->Tool, dtSelect);
}

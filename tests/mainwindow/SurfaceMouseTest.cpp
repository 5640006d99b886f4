// The design surface inside the main window: a frame dragged with the mouse moves, and the undo
// command of the window brings it back.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainFormSurface, AFrameDraggedOnTheSurfaceMovesAndTheUndoCommandPutsItBack) {
  TTempProgramFolder folder;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  TMainForm form;
  form.show();
  QApplication::processEvents();
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  ASSERT_NE(surface, nullptr);
  TPqPage* page = surface->GetSelectedPage();
  ASSERT_NE(page, nullptr);
  surface->Store->StopStore = true;
  auto* frame = new TdCustomFrame(page);
  page->AddObject(frame);
  frame->SetDiagram(page);
  frame->SetName(QStringLiteral("Frame1"));
  frame->SetBounds(100, 100, 120, 60);
  surface->Store->StopStore = false;

  auto at = [&](int X, int Y) {
    const TPoint p = surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  };
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, at(160, 130));
  for (int step = 1; step <= 3; ++step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at(160 + 10 * step, 130 + 5 * step)),
                     surface->mapToGlobal(QPointF(at(160 + 10 * step, 130 + 5 * step))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
  }
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, at(190, 145));
  EXPECT_EQ(frame->GetBoundsRect(), TRect(130, 115, 250, 175));
  EXPECT_EQ(form.GetStatusText(1), QStringLiteral("마우스: 놓임"));

  form.ActListUpdate();
  QAction* undo = form.Action(QStringLiteral("ActEdit_Undo"));
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(frame->GetBoundsRect(), TRect(100, 100, 220, 160));
}

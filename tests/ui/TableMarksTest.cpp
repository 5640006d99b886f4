// A table taken by its marks with the mouse, on a real X server: the pointer over the table shows
// the position mark at its top-left corner and the size mark at its bottom-right corner; dragging
// the first moves the whole table, dragging the second makes it larger, each one undo step that
// the undo button takes back.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include <QToolButton>

using namespace xinput;

namespace {

QString Cells(TDrawGrid* G) {
  QString s;
  for (int r = 0; r < G->Count(); ++r)
    for (int c = 0; c < G->GetRow(r)->GetCount(); ++c) {
      const TDrawGridCell* cell = G->GetCell(r, c);
      s += QStringLiteral("%1,%2,%3,%4;").arg(cell->Left).arg(cell->Top).arg(cell->Right).arg(cell->Bottom);
    }
  return s;
}

} // namespace

TEST(TableMarks, DraggingTheMarksMovesAndResizesTheTableInOneUndoStepEach) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TCommandWindow w;
  ASSERT_TRUE(WindowActive(w.Form.get()));
  w.Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(w.Page(), 200, 200, 160, 80, 2, 2, tpqCenter, tlCenter);
  w.Surface->Document().Store->StopStore = false;
  auto* undo = w.Form->findChild<QToolButton*>(QStringLiteral("btnUndo"));
  ASSERT_TRUE(undo && undo->isVisible()) << "no shown undo button";
  auto canvas = [&](int X, int Y) {
    const TPoint p = w.Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  };
  struct TCase {
    const char* Mark;
    bool Moves;
  };
  for (const TCase& c : {TCase{"position", true}, TCase{"size", false}}) {
    SCOPED_TRACE(c.Mark);
    const TRect before = g->GetBoundsRect();
    const QString cells = Cells(g);
    const bool couldUndo = w.Surface->Document().Store->CanUndo();
    // The pointer over the table shows its marks.
    MoveTo(w.Surface, canvas(before.Left + 30, before.Top + 30));
    ASSERT_TRUE(WaitFor([&] { return g->IsDragPaneShown(); })) << "the pointer over the table shows no marks";
    const TRect mark = c.Moves ? g->GetPositionMarkRect() : g->GetSizeMarkRect();
    const QPoint grab((mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2);
    ASSERT_TRUE(DragOn(w.Surface, grab, grab + QPoint(40, 30)));
    const int scale = w.Surface->Document().GetViewScale();
    const TRect after = g->GetBoundsRect();
    ASSERT_NE(after, before) << "the drag did not reach the table";
    if (c.Moves) {
      EXPECT_EQ(after.Width(), before.Width());
      EXPECT_EQ(after.Height(), before.Height());
      EXPECT_NEAR(after.Left - before.Left, 40 * 100 / scale, 1);
      EXPECT_NEAR(after.Top - before.Top, 30 * 100 / scale, 1);
    } else {
      EXPECT_EQ(after.TopLeft(), before.TopLeft());
      EXPECT_NEAR(after.Width() - before.Width(), 40 * 100 / scale, 1);
      EXPECT_NEAR(after.Height() - before.Height(), 30 * 100 / scale, 1);
    }
    EXPECT_EQ(w.Page()->Count(), 1) << "the drag made or lost a box";
    ASSERT_TRUE(undo->isEnabled());
    ASSERT_TRUE(ClickAt(undo, undo->rect().center()));
    EXPECT_EQ(g->GetBoundsRect(), before) << "one undo does not bring the table back";
    EXPECT_EQ(Cells(g), cells);
    EXPECT_EQ(w.Surface->Document().Store->CanUndo(), couldUndo) << "the drag made more than one undo step";
    // Out of the way again, so that the next mark is found by a fresh hover.
    MoveTo(w.Surface, canvas(before.Left + 400, before.Top + 200));
  }
}

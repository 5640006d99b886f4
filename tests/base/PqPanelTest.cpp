// The drawing panel's grid and paint hook, and the cell-border preview: lines toggled by clicks at
// their areas, side line styles, background and corner marks.
#include "base/PqPanel.h"
#include "PixelTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs of non-white pixels down one column between two rows.
int DarkRuns(const QImage& i, int x, int y0, int y1) {
  // Only the step from white to dark adds to the count, so a line of any thickness is one run, and
  // a run already covering y0 still counts. Row y1 itself is not read.
  int Runs = 0;
  bool In = false;
  for (int y = y0; y < y1; ++y) {
    const bool Dark = At(i, x, y) != QColor(Qt::white);
    if (Dark && !In) ++Runs;
    In = Dark;
  }
  return Runs;
}

// Shows a 200 by 100 panel. mouseClick() wants widget coordinates, so Click() adds the border
// width; without it each point would land a border's width up and left of its target.
struct TFramePanel {
  TPqDrawFramePanel P;
  TFramePanel() {
    P.resize(200, 100);
    P.show();
  }
  // Clicks at a point given in client coordinates.
  void Click(int x, int y) {
    QTest::mouseClick(&P, Qt::LeftButton, {}, QPoint(x + P.BorderWidth(), y + P.BorderWidth()));
  }
};

} // namespace

// The handler reads the getter during the click, so true and then false show that the line is
// switched before OnMouseDown runs. Each case gets a new panel, and each diagonal is tried from
// both ends.
TEST(PqDrawFramePanel, ClicksToggleEachLine) {
  struct Case {
    const char* Name;
    QPoint At;
    bool (TPqDrawFramePanel::*Get)() const;
  } Cases[] = {
      {"left", {5, 50}, &TPqDrawFramePanel::GetLeftFrame},
      {"right", {190, 50}, &TPqDrawFramePanel::GetRightFrame},
      {"vertical centre", {98, 30}, &TPqDrawFramePanel::GetVCenter},
      {"top", {50, 5}, &TPqDrawFramePanel::GetTopFrame},
      {"bottom", {50, 90}, &TPqDrawFramePanel::GetBottomFrame},
      {"horizontal centre", {50, 48}, &TPqDrawFramePanel::GetHCenter},
      {"left diagonal", {5, 5}, &TPqDrawFramePanel::GetLeftDiagonal},
      {"left diagonal, other corner", {190, 93}, &TPqDrawFramePanel::GetLeftDiagonal},
      {"right diagonal", {190, 5}, &TPqDrawFramePanel::GetRightDiagonal},
      {"right diagonal, other corner", {5, 93}, &TPqDrawFramePanel::GetRightDiagonal},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFramePanel f;
    std::vector<bool> Seen;
    f.P.OnMouseDown = [&](TObject*) { Seen.push_back((f.P.*c.Get)()); };
    f.Click(c.At.x(), c.At.y());
    // The second click switches the line off again, so the check below can demand that all eight
    // lines are off, the clicked one included.
    f.Click(c.At.x(), c.At.y());
    EXPECT_EQ(Seen, (std::vector<bool>{true, false}));
    // no other line moved
    EXPECT_FALSE(f.P.GetTopFrame() || f.P.GetLeftFrame() || f.P.GetBottomFrame() || f.P.GetRightFrame() ||
                 f.P.GetHCenter() || f.P.GetVCenter() || f.P.GetLeftDiagonal() || f.P.GetRightDiagonal());
  }
}

// The first four points are ones that switch these lines on in the toggle test, so only the
// permissions can keep them off here.
TEST(PqDrawFramePanel, PermissionsGateTheCentresAndDiagonals) {
  TFramePanel f;
  f.P.SetCanHCenter(false);
  f.P.SetCanVCenter(false);
  f.P.SetCanDiagonal(false);
  f.Click(98, 30); // the vertical strip does nothing
  f.Click(50, 48);
  f.Click(5, 5);
  f.Click(190, 5);
  EXPECT_FALSE(f.P.GetVCenter() || f.P.GetHCenter() || f.P.GetLeftDiagonal() || f.P.GetRightDiagonal());
  f.Click(98, 5); // falls through to the top strip
  EXPECT_TRUE(f.P.GetTopFrame());
  EXPECT_FALSE(f.P.GetVCenter());
}

TEST(PqDrawFramePanel, SideLineStyles) {
  // Runs is the number of separate strokes across the top line. Styles 6 to 8 give two at width 12
  // and style 9 gives three at width 6, but thin pens fall back to one, such as width 3 with style
  // 9.
  struct Case {
    int Width;
    Byte Style;
    int Runs;
  } Cases[] = {{1, 0, 1}, {6, 9, 3}, {3, 9, 1}, {12, 6, 2}, {12, 7, 2}, {12, 8, 2}, {1, 6, 1}, {2, 7, 1}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "/" + std::to_string(c.Style));
    TFramePanel f;
    TPen Pen;
    Pen.Width = c.Width;
    Pen.Color = clRed;
    f.P.SetTopPen(Pen);
    f.P.SetTopS(c.Style);
    f.P.SetTopFrame(true);
    const QImage i = f.P.ClientImage();
    EXPECT_EQ(DarkRuns(i, 60, 0, 24), c.Runs);
    for (int y = 0; y < 24; ++y) {
      // Gaps must be pure white and strokes pure red; a blended edge pixel would fail.
      if (At(i, 60, y) != QColor(Qt::white)) {
        EXPECT_EQ(At(i, 60, y), QColor(Qt::red)) << y;
      }
    }
  }
}

TEST(PqDrawFramePanel, LinePositionsAndClearAll) {
  TFramePanel f;
  f.P.SetLeftFrame(true);
  f.P.SetRightFrame(true);
  f.P.SetBottomFrame(true);
  f.P.SetHCenter(true);
  f.P.SetVCenter(true);
  QImage i = f.P.ClientImage();
  // R is 197 and B is 97, which puts the right line at x = 181, the bottom line at y = 86 and the
  // centres at 98 and 48, integer division dropping the half.
  const int R = 200 - 3, B = 100 - 3;
  EXPECT_EQ(At(i, 16, 50), QColor(Qt::black));
  EXPECT_EQ(At(i, R - 16, 50), QColor(Qt::black));
  EXPECT_EQ(At(i, 50, B - 11), QColor(Qt::black));
  EXPECT_EQ(At(i, 50, B / 2), QColor(Qt::black));
  EXPECT_EQ(At(i, R / 2, 30), QColor(Qt::black));
  TPen Red;
  Red.Color = clRed;
  f.P.SetLeftPen(Red);
  f.P.ClearAll();
  EXPECT_FALSE(f.P.GetLeftFrame() || f.P.GetRightFrame() || f.P.GetBottomFrame() || f.P.GetHCenter() ||
               f.P.GetVCenter());
  EXPECT_EQ(f.P.GetLeftPen().Color, clRed);
  // The earlier image is a snapshot, so a new one is needed to see the effect of ClearAll().
  i = f.P.ClientImage();
  EXPECT_EQ(At(i, 16, 50), QColor(Qt::white));
  EXPECT_EQ(At(i, 50, B - 11), QColor(Qt::white));
  // the corner marks stay
  EXPECT_EQ(At(i, 12, 10), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(At(i, 15, 7), QColor(0xC0, 0xC0, 0xC0));
}

TEST(PqDrawFramePanel, Background) {
  TFramePanel f;
  f.P.SetBkColor(clYellow);
  f.P.SetBkEColor(clBlue);
  QImage i = f.P.ClientImage();
  // The second colour is already blue, yet both points are yellow: it does not show until
  // SetGradiIs(true).
  EXPECT_EQ(At(i, 30, 30), QColor(Qt::yellow));
  EXPECT_EQ(At(i, 150, 70), QColor(Qt::yellow));
  f.P.SetGradiIs(true);
  f.P.SetGDirection(24);
  i = f.P.ClientImage();
  EXPECT_NE(At(i, 30, 30), At(i, 150, 70));
  // outside the inner area the preview stays white
  EXPECT_EQ(At(i, 5, 50), QColor(Qt::white));
}

TEST(PqDrawPanel, GridAndPaintHook) {
  TPqDrawPanel p;
  p.resize(200, 150);
  p.SetBevelOuter(bvNone);
  int Paints = 0;
  p.OnPaint = [&](TObject*) {
    ++Paints;
    // A failing ASSERT_NE leaves only this lambda, not the test, so Paints is raised first and the
    // call still counts.
    ASSERT_NE(p.Canvas(), nullptr);
    p.Canvas()->Brush.Color = clRed;
    p.Canvas()->FillRect(TRect(0, 0, 4, 4));
  };
  p.SetShowGridding(true);
  QImage i = p.ClientImage();
  EXPECT_EQ(Paints, 1);
  // Once painting is over Canvas() is null again, so a handler must not keep the pointer.
  EXPECT_EQ(p.Canvas(), nullptr);
  EXPECT_EQ(At(i, 1, 1), QColor(Qt::red));
  // grid lines every 20 pixels, dotted, in the grid colour
  int OnLine = 0, OffLine = 0;
  // Row 19 is a grid line: more than 40 grey pixels show it is there, fewer than all 198 show its
  // gaps. Row 25 meets only the vertical lines, about 9 in 198 columns, hence the limit of 12.
  for (int x = 1; x < 199; ++x) {
    OnLine += At(i, x, 19) == QColor(0xC0, 0xC0, 0xC0);
    OffLine += At(i, x, 25) == QColor(0xC0, 0xC0, 0xC0);
  }
  EXPECT_GT(OnLine, 40);
  EXPECT_LT(OnLine, 198);
  EXPECT_LT(OffLine, 12);
  p.SetGriddingSize(0); // no grid rather than a division by zero
  i = p.ClientImage();
  EXPECT_EQ(Paints, 2);
}

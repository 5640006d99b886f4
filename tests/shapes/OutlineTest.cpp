// The outline notation: points and arcs of the design rectangle, mapped, joined and turned.
#include "shapes/Outline.h"

#include <gtest/gtest.h>

using namespace Outline;

TEST(Outline, PointsMapRoundAndTurnAboutTheRectangleCentre) {
  TBlockDrawer d;
  d.SetCurRect(TRect(10, 20, 210, 120));
  const TSteps box = {P(0, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0)};
  EXPECT_EQ(Evaluate(d, box), (TPointArray{{10, 20}, {210, 20}, {210, 120}, {10, 120}, {10, 20}}));
  // Halves go to the even neighbour; design points outside the rectangle map the same way.
  d.SetCurRect(TRect(0, 0, 3, 3));
  EXPECT_EQ(Map(d, {P(50, 50), P(-100, 200)}), (TPointArray{{2, 2}, {-3, 6}}));
  // A device offset is added after mapping and rounded again.
  d.SetCurRect(TRect(10, 20, 210, 120));
  EXPECT_EQ(Map(d, {PD(50, 50, 0.5, -1.5), PD(0, 0, -4.2426, 2.5)}), (TPointArray{{110, 68}, {6, 22}}));

  d.SetAngle(90);
  EXPECT_EQ(Evaluate(d, box), (TPointArray{{160, -30}, {160, 170}, {60, 170}, {60, -30}, {160, -30}}));
  d.SetAngle(30);
  EXPECT_EQ(Evaluate(d, box), (TPointArray{{48, -23}, {222, 77}, {172, 163}, {-2, 63}, {48, -23}}));
}

TEST(Outline, ArcsFollowTheDeviceSizeAndJoinInOrder) {
  TBlockDrawer d;
  d.SetCurRect(TRect(0, 0, 40, 20));
  // The ellipse inscribed in the mapped box: half-axes 20.5 and 10.5, 129 steps round, the first
  // point twice and the last back on the first.
  const TPointArray ring = Evaluate(d, {Arc(0, 0, 100, 100, 0, 360)});
  ASSERT_EQ(ring.size(), 131u);
  EXPECT_EQ(ring[0], TPoint(40, 10));
  EXPECT_EQ(ring[1], TPoint(40, 10));
  EXPECT_EQ(ring[1 + 32], TPoint(20, 20)); // a quarter round: the lowest point
  EXPECT_EQ(ring[1 + 96], TPoint(19, 0));
  EXPECT_EQ(ring.back(), TPoint(40, 10));

  // Backward walks from the end angle to the start; pieces join in the order written.
  const TPointArray open = Map(d, {P(50, 50), Arc(0, 0, 100, 100, 0, 90, false), P(0, 0)});
  ASSERT_EQ(open.size(), 1u + 34u + 1u); // u = 0, v = Round(32.2) = 32: v - u + 2 arc points
  EXPECT_EQ(open.front(), TPoint(20, 10));
  EXPECT_EQ(open[1], TPoint(20, 20));
  EXPECT_EQ(open[2], TPoint(20, 20));
  EXPECT_EQ(open[open.size() - 2], TPoint(40, 10));
  EXPECT_EQ(open.back(), TPoint(0, 0));

  // Corner offsets grow the box in device pixels.
  const TPointArray grown = Map(d, {ArcD(0, 0, 100, 100, -2, -1, 2, 1, 0, 360)});
  EXPECT_EQ(grown.front(), TPoint(42, 10));

  // A box without height collapses to its two corners instead of failing.
  d.SetCurRect(TRect(5, 5, 45, 5));
  EXPECT_EQ(Map(d, {Arc(0, 0, 100, 100, 0, 360)}).size(), 131u) << "half a pixel high";
  d.SetCurRect(TRect(5, 5, 45, 4));
  EXPECT_EQ(Map(d, {Arc(0, 0, 100, 100, 0, 360)}), (TPointArray{{5, 5}, {45, 4}}));
}

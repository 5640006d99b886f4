/*
 * Checks point, rectangle, line and curve calculations for diagrams against worked numbers, and at
 * the end the drawing of a stretched bitmap. The tests share no state. The curve functions write
 * into an array passed by the caller, so some tests reuse a filled array to see whether it is
 * replaced, emptied or left alone. Y grows downwards, so smaller values lie higher on screen.
 */
#include "base/DiagramUtils.h"

#include <gtest/gtest.h>

TEST(Geometry, PointAndRectangleArithmetic) {
  // Halving drops the fraction towards zero: -1.5 becomes -1.
  EXPECT_EQ(MidPoint({-3, 0}, {0, 0}), TPoint(-1, 0));
  EXPECT_EQ(PointXToPoint({2.5, 3.5}), TPoint(2, 4));
  EXPECT_EQ(PointXToPoint({-2.5, -0.5}), TPoint(-2, 0));
  EXPECT_EQ(ScalePoint({5, 3}, 0.5), TPoint(2, 2)); // 2.5 -> 2, 1.5 -> 2
  // The rectangle turns about its centre (5, 2): the half sizes 5 and 2 swap, giving 3 to 7 across
  // and -3 to 7 down.
  EXPECT_EQ(RotateRect90({0, 0, 10, 4}), TRect(3, -3, 7, 7));
  EXPECT_EQ(RectFromCoords(10, 2, 3, 8), TRect(3, 2, 10, 8));
  EXPECT_TRUE(IsNullPoint(NullPoint));
  EXPECT_DOUBLE_EQ(PtDistance(TPoint(0, 0), TPoint(3, 4)), 5.0);
}

TEST(Geometry, LineDistanceSignAndRange) {
  EXPECT_DOUBLE_EQ(PtLineDistance({10, 0}, {0, 0}, {5, 5}), 5.0); // below on screen: right of A->B
  EXPECT_DOUBLE_EQ(PtLineDistance({10, 0}, {0, 0}, {5, -5}), -5.0);
  // Two equal line points give no direction, so the result is 0 although the third point is
  // elsewhere.
  EXPECT_EQ(PtLineDistance({3, 3}, {3, 3}, {9, 9}), 0.0);
  // Far-apart coordinates overflow 32-bit products.
  EXPECT_DOUBLE_EQ(PtLineDistance({100000, 0}, {-100000, 0}, {0, 90000}), 90000.0);
}

TEST(Geometry, HitTests) {
  struct Case {
    TPoint P;
    int Tol;
    TPoint A, B;
    bool Hit;
  } cases[] = {
      {{5, 5}, 1, {0, 0}, {10, 10}, true},    {{5, 7}, 1, {0, 0}, {10, 10}, false},
      {{11, 11}, 3, {0, 0}, {10, 10}, false}, // beyond the end along a flat/steep axis
      {{5, 2}, 0, {0, 0}, {10, 5}, true},     // y = 2.5 rounds to the even 2
      {{5, 3}, 0, {0, 0}, {10, 5}, false},    {{7, 4}, 0, {0, 0}, {10, 5}, true}, // y = 3.5 rounds to 4
      {{7, 0}, 0, {7, 0}, {7, 0}, false},                                         // no length
      {{2, 6}, 0, {0, 0}, {4, 12}, true},                                         // steep
  };
  for (const Case& k : cases)
    EXPECT_EQ(PtOnSegment(k.P, k.Tol, k.A.X, k.A.Y, k.B.X, k.B.Y), k.Hit) << k.P.X << "," << k.P.Y;
  // The tolerance holds for each axis by itself: (7, 3) is 2 away on both and hits, though the
  // straight distance is about 2.83.
  EXPECT_TRUE(PtNearPt({5, 5}, {7, 3}, 2));
  EXPECT_FALSE(PtNearPt({5, 5}, {8, 5}, 2));
  EXPECT_TRUE(PtInRectTol({0, 0, 10, 10}, {-2, 11}, 2));
  EXPECT_FALSE(PtInRectTol({0, 0, 10, 10}, {12, 5}, 2)); // right edge exclusive
  // The ends 10 and 0 come in falling order, and the tolerance also lengthens the segment: 11
  // still hits, 12 does not.
  EXPECT_TRUE(PtOnVertSegment({6, 11}, 1, 5, 10, 0));
  EXPECT_FALSE(PtOnVertSegment({6, 12}, 1, 5, 10, 0));
  EXPECT_FALSE(PtOnHorzSegment({12, 6}, 1, 5, 0, 10));
}

TEST(Geometry, ArcPoints) {
  TPointArray p;
  GetArcPoints(0, 0, 99, 99, 0, 90, true, p);
  ASSERT_EQ(p.size(), 81u);
  EXPECT_EQ(p[0], TPoint(100, 50));
  EXPECT_EQ(p[1], TPoint(100, 50));
  EXPECT_EQ(p[2], TPoint(99, 51));
  EXPECT_EQ(p[79], TPoint(50, 99));
  EXPECT_EQ(p[80], TPoint(49, 99));

  TPointArray d;
  GetArcPoints(0, 0, 99, 99, 0, 90, false, d);
  ASSERT_EQ(d.size(), 81u);
  EXPECT_EQ(d[0], TPoint(49, 99));
  EXPECT_EQ(d[80], TPoint(100, 50));

  // p still holds the 81 points from above, so this also checks that they are replaced by the two
  // corners.
  GetArcPoints(5, 5, 4, 20, 0, 90, true, p);
  EXPECT_EQ(p, (TPointArray{{5, 5}, {4, 20}}));

  TPointArray rr;
  GetRoundRectPoints(0, 0, 100, 50, 20, 20, rr);
  ASSERT_GT(rr.size(), 8u);
  EXPECT_EQ(rr.front(), rr.back());
  for (const TPoint& q : rr) {
    EXPECT_GE(q.X, -1);
    EXPECT_LE(q.X, 101);
  }
}

TEST(Geometry, CircleArcThroughThreePoints) {
  TPointXArray p;
  // The circle has its centre at (5, 0) and radius 5, so the arc is half of it, about 15.7 long.
  GetCircleArcPoints(p, 0, 0, 10, 0, 5, 5);
  ASSERT_EQ(p.size(), 16u);
  EXPECT_NEAR(p.front().X, 0, 1e-9);
  EXPECT_NEAR(p.front().Y, 0, 1e-9);
  EXPECT_NEAR(p.back().X, 10, 1e-9);
  EXPECT_NEAR(p.back().Y, 0, 1e-9);
  for (const TPointX& q : p)
    EXPECT_GE(q.Y, -1e-9); // the lower half on screen
  double closest = 1e9;
  for (const TPointX& q : p)
    closest = std::min(closest, std::hypot(q.X - 5, q.Y - 5));
  // Spread evenly, 16 points lie about 1.05 apart, so the nearest one can miss (5, 5) by about
  // 0.52.
  EXPECT_LT(closest, 0.6);

  // The other way round passes the upper half.
  GetCircleArcPoints(p, 10, 0, 0, 0, 5, -5);
  ASSERT_EQ(p.size(), 16u);
  for (const TPointX& q : p)
    EXPECT_LE(q.Y, 1e-9);

  GetCircleArcPoints(p, 0, 0, 5, 5, 10, 10);
  EXPECT_TRUE(p.empty()); // collinear
}

TEST(Geometry, ParabolaCurveAndTransfer) {
  TPointXArray p;
  GetParabolaPoints(p, 0, 0, 100, 0, 50, -40);
  ASSERT_EQ(p.size(), 100u);
  EXPECT_NEAR(p.front().X, 0, 1e-6);
  EXPECT_NEAR(p.back().X, 100, 1e-6);
  EXPECT_NEAR(p.back().Y, 0, 1e-6);
  double top = 0;
  for (const TPointX& q : p)
    top = std::min(top, q.Y);
  EXPECT_NEAR(top, -40, 0.5);

  TPointXArray keep = {{1, 1}};
  GetParabolaPoints(keep, 0, 0, 1, 1, 2, 2);
  EXPECT_EQ(keep.size(), 1u); // collinear: left as it was

  GetCurvePoints(p, 0, 0, 0, 100, 100, 100, 100, 0, 3);
  ASSERT_EQ(p.size(), 34u); // (100 + 141.4 + 100) rounds to 341, div 10
  EXPECT_NEAR(p.front().X, 0, 1e-9);
  EXPECT_NEAR(p.back().X, 100, 1e-6);
  EXPECT_NEAR(p.back().Y, 0, 1e-6);
  GetCurvePoints(p, 0, 0, 1, 1, 2, 2, 3, 3, 3);
  EXPECT_TRUE(p.empty());

  // (5, 0) lies halfway along the first segment, so the result lies halfway along the second, at
  // (0, 10).
  const TPointX t = TransferPoint({5, 0}, {0, 0}, {10, 0}, {0, 0}, {0, 20});
  EXPECT_NEAR(t.X, 0, 1e-9);
  EXPECT_NEAR(t.Y, 10, 1e-9);
  const TPointX same = TransferPoint({5, 7}, {1, 1}, {1, 1}, {0, 0}, {0, 20});
  EXPECT_EQ(same, TPointX(5, 7));
}

TEST(Geometry, StretchBitmapRop) {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(qRgb(0xF0, 0xF0, 0xF0));
  TCanvas c(&img);
  TBitmap bmp(2, 2);
  bmp.MutableImage().fill(qRgb(0x0F, 0xFF, 0x00));
  StretchBitmapRop(c, TRect(0, 0, 4, 2), bmp, 3);
  StretchBitmapRop(c, TRect(0, 2, 4, 4), bmp, 9);
  c.ReleaseHandle();
  // Each channel is combined by exclusive or: F0 with 0F gives FF, with FF gives 0F, with 00 gives
  // F0. The mask drops the alpha byte.
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFF0FF0u);
  EXPECT_EQ(img.pixel(1, 3) & 0xFFFFFF, 0u);
}

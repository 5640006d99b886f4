/*
 * Checks how TBlockDrawer maps a design rectangle onto a device rectangle, turns points and
 * rectangles about a centre, and paints turned figures. The first two tests compare exact
 * coordinates without a canvas. The third draws on a white 40 by 40 image and measures the dark
 * area. Settings build up within a test, so moving a setter changes what the later checks mean.
 */
#include "base/BlockDrawer.h"

#include "tests/common/PixelTestSupport.h"

#include <gtest/gtest.h>

TEST(BlockDrawer, MapsDesignOntoDevice) {
  TBlockDrawer d;
  EXPECT_EQ(d.CurRect(), TRect(0, 0, 100, 100));
  EXPECT_EQ(d.Angle(), 0);
  // The target is 200 wide and 100 high, so design (50, 50) lands at 10 + 100 and 20 + 50.
  d.SetCurRect({10, 20, 210, 120});
  EXPECT_EQ(d.PP(50, 50), TPoint(110, 70));
  EXPECT_EQ(d.PP(25, 25), TPoint(60, 45));
  EXPECT_EQ(d.UnPP(110, 70), TPoint(50, 50));
  EXPECT_EQ(d.PPD(50, 50, 0.5, 1.5), TPoint(110, 72)); // 110.5 -> 110, 71.5 -> 72

  d.SetCurRect({0, 0, 2, 2});
  EXPECT_EQ(d.PX(25), 0); // 0.5 to the even neighbour
  EXPECT_EQ(d.PX(75), 2); // 1.5 likewise

  // With no width on one side there is no scale to divide by; the result is that side's left edge,
  // 7 going out and 5 coming back.
  d.SetOriginalRect({5, 0, 5, 100});
  d.SetCurRect({7, 0, 50, 50});
  EXPECT_EQ(d.PX(123), 7);
  d.SetCurRect({7, 0, 7, 50});
  EXPECT_EQ(d.UnPx(40), 5);
}

TEST(BlockDrawer, TurnsAboutTheCentre) {
  TBlockDrawer d;
  EXPECT_EQ(d.Rot(TPoint(37, -4)), TPoint(37, -4));
  d.SetRotationType(rtRotationCenter);
  d.SetRotationCenter({1000, 1000});
  EXPECT_EQ(d.Rot(TPoint(37, -4)), TPoint(37, -4)); // angle 0 returns the point exactly
  d.SetRotationType(rtCurRectCenter);
  d.SetAngle(90);
  EXPECT_EQ(d.Rot(TPoint(100, 50)), TPoint(50, 100)); // clockwise on screen
  EXPECT_EQ(d.Unrot(TPoint(50, 100)), TPoint(100, 50));
  EXPECT_EQ(d.Angle(), 90);
  EXPECT_EQ(d.RotPoly({{100, 50}, {50, 0}}), (TPointArray{{50, 100}, {100, 50}}));
  d.SetRotationType(rtRotationCenter);
  d.SetRotationCenter({0, 0});
  EXPECT_EQ(d.Rot(10.0, 0.0), TPoint(0, 10));
  d.SetAngle(0);
  EXPECT_EQ(d.RotByCenter({1, 2, 30, 40}), TRect(1, 2, 30, 40));
  // Half a turn about (0, 0) negates both corners, and the result is put back in left-to-right,
  // top-to-bottom order.
  d.SetAngle(180);
  EXPECT_EQ(d.RotByCenter({10, 10, 20, 30}), TRect(-20, -30, -10, -10));
}

TEST(BlockDrawer, DrawsTurnedFigures) {
  QImage img = White(40, 40);
  TCanvas c(&img);
  c.Brush.Color = clBlack;
  TBlockDrawer d;
  d.DrawRotRect(0, 0, 9, 9); // no canvas: nothing
  d.SetCanvas(&c);
  d.DrawRotRect(0, 0, 9, 9);
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(0, 0, 10, 10));

  // A full turn is no turn; -90 is 270: a tall ellipse stays tall after a quarter turn of a wide one.
  img.fill(Qt::white);
  d.DrawRotEllipse(0, 10, 39, 29, 360);
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(0, 10, 40, 20));
  img.fill(Qt::white);
  d.DrawRotEllipse(0, 10, 39, 29, -90);
  c.ReleaseHandle();
  const QRect box = InkBox(img);
  EXPECT_NEAR(box.width(), 20, 2);
  EXPECT_NEAR(box.height(), 40, 2);
  EXPECT_TRUE((img.pixel(20, 20) & 0xFFFFFF) == 0); // filled

  img.fill(Qt::white);
  c.Brush.Style = bsClear;
  d.DrawRotEllipse(0, 10, 39, 29, 45);
  c.ReleaseHandle();
  EXPECT_FALSE((img.pixel(20, 20) & 0xFFFFFF) == 0); // clear brush: only the outline

  img.fill(Qt::white);
  c.Brush.Style = bsSolid;
  d.SetCurRect({0, 0, 40, 40});
  d.SetAngle(90);
  // The figure is 20 wide and 40 high before the quarter turn, so the sides swap.
  d.DrawRotRect(10, 0, 29, 39);
  c.ReleaseHandle();
  const QRect turned = InkBox(img);
  EXPECT_NEAR(turned.width(), 40, 1);
  EXPECT_NEAR(turned.height(), 20, 1);
}

#include "base/PqGraphicFun_Lib.h"

#include <gtest/gtest.h>

namespace {
QImage Filled(int W, int H, QRgb C) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(C);
  return img;
}
int Grey(const QImage& img, int X, int Y) {
  return qRed(img.pixel(X, Y));
}
} // namespace

TEST(Gradient, LeftRightSweepsOneLevelPerColumn) {
  QImage img = Filled(256, 10, qRgb(9, 9, 9));
  TCanvas c(&img);
  TPqPaintFun::Draw_Gradi(true, c, {0, 0, 255, 10}, grLeftRight, clBlack, clWhite);
  c.ReleaseHandle();
  // Two-pixel lines: each column shows its own step or the next one drawn over it.
  for (int x = 0; x < 255; ++x) {
    EXPECT_GE(Grey(img, x, 5), x) << x;
    EXPECT_LE(Grey(img, x, 5), x + 1) << x;
  }
  EXPECT_EQ(c.Pen.Width, 2);
  EXPECT_EQ(c.Pen.Color, clWhite); // the last line's colour stays

  img = Filled(256, 10, qRgb(9, 9, 9));
  TCanvas d(&img);
  TPqPaintFun::Draw_Gradi(true, d, {0, 0, 255, 10}, grRightLeft, clBlack, clWhite);
  d.ReleaseHandle();
  EXPECT_GE(Grey(img, 0, 5), 254);
  EXPECT_LE(Grey(img, 254, 5), 1);
}

TEST(Gradient, VertInOutPairsAroundTheCentre) {
  // Record the lines through a path: the centre column pair of a 5-pixel rectangle.
  QImage img = Filled(20, 10, qRgb(255, 255, 255));
  TCanvas c(&img);
  c.Pen.Mode = pmXor; // each line inverts what it covers, so a count of covers shows in the parity
  TPqPaintFun::Draw_Gradi(true, c, {5, 0, 10, 10}, grVertInOut, clWhite, clWhite);
  c.ReleaseHandle();
  // Lines at 6, 7, 8 (first of each pair) and 7, 6, 5 (second), each two pixels wide.
  QImage expect = Filled(20, 10, qRgb(255, 255, 255));
  TCanvas e(&expect);
  e.Pen.Mode = pmXor;
  e.Pen.Width = 2;
  e.Pen.Color = clWhite;
  for (int x : {6, 7, 7, 6, 8, 5}) {
    e.MoveTo(x, 0);
    e.LineTo(x, 10);
  }
  e.ReleaseHandle();
  EXPECT_EQ(img, expect);
}

TEST(Gradient, EveryKindStaysInsideItsRectangle) {
  for (int kind = 1; kind <= 24; ++kind) {
    QImage img = Filled(80, 60, qRgb(0, 0, 255));
    TCanvas c(&img);
    TPqPaintFun::Draw_Gradi(true, c, {10, 10, 70, 50}, TGDirection(kind), clRed, clYellow);
    c.ReleaseHandle();
    int painted = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        if (img.pixel(x, y) == qRgb(0, 0, 255)) continue;
        ++painted;
        if (x < 8 || x > 72 || y < 8 || y > 52) ++outside;
        EXPECT_EQ(qBlue(img.pixel(x, y)), 0) << kind; // only red..yellow colours
      }
    EXPECT_GT(painted, 60 * 40 / 2) << "kind " << kind;
    EXPECT_EQ(outside, 0) << "kind " << kind;
  }
}

TEST(Gradient, NothingOrPlainFill) {
  const QImage before = Filled(30, 30, qRgb(1, 2, 3));
  QImage img = before;
  TCanvas c(&img);
  TPqPaintFun::Draw_Gradi(true, c, {0, 0, 30, 30}, grNone, clRed, clBlue);
  TPqPaintFun::Draw_Gradi(true, c, {0, 0, 30, 30}, TGDirection(25), clRed, clBlue);
  for (int kind = 1; kind <= 24; ++kind) {
    TPqPaintFun::Draw_Gradi(true, c, {0, 0, 1, 30}, TGDirection(kind), clRed, clBlue);
    TPqPaintFun::Draw_Gradi(true, c, {0, 0, 30, 1}, TGDirection(kind), clRed, clBlue);
  }
  c.Brush.Style = bsClear;
  TPqPaintFun::Draw_Gradi(false, c, {0, 0, 30, 30}, grNone, clRed, clBlue);
  c.ReleaseHandle();
  EXPECT_EQ(img, before);

  c.Brush.Style = bsSolid;
  TPqPaintFun::Draw_Gradi(false, c, {0, 0, 10, 10}, grNone, clRed, clBlue);
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(10, 10), before.pixel(10, 10));

  // A system colour is resolved before interpolating.
  img = before;
  TPqPaintFun::Draw_Gradi(true, c, {0, 0, 20, 20}, grTopBottom, clWindow, clWindow);
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, ToQColor(clWindow).rgb() & 0xFFFFFF);
}

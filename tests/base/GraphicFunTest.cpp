/*
 * Exercises the geometry, drawing and text helpers group by group, comparing exact integers,
 * segment lists and pixels. The painting tests draw through a TCanvas onto a white QImage, call
 * ReleaseHandle and only then read the pixels back or refill the image. The canvas is reused
 * afterwards, so pen settings left by one drawing carry over into the next.
 */
#include "base/PqGraphicFun_Lib.h"

#include "tests/common/PixelTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The fixed coordinate comes last here but first in V: H(0, 10, 5) runs from (0,5) to (10,5),
// while V(3, 0, 4) runs from (3,0) to (3,4).
TPqLine H(int X1, int X2, int Y) {
  return {{X1, Y}, {X2, Y}};
}
TPqLine V(int X, int Y1, int Y2) {
  return {{X, Y1}, {X, Y2}};
}
} // namespace

TEST(GraphicFun, ZoomArithmetic) {
  // Halves are cut toward zero: -7 at 50 percent is -3.5 and gives -3; 3 taken back from 200
  // percent is 1.5 and gives 1.
  EXPECT_EQ(ZoomByPercent(-7, 50), -3);
  EXPECT_EQ(UnzoomByPercent(3, 200), 1);
  // Zero percent hands the value back unchanged instead of dividing by it.
  EXPECT_EQ(UnzoomByPercent(3, 0), 3);
  EXPECT_EQ(ZoomRectByPercent({-7, 7, 9, 11}, 50), TRect(-3, 3, 4, 5));
  // Here 0.5 becomes 0 but 1.5 becomes 2, where the truncation of ZoomRectByPercent would give 1,
  // so the two are not interchangeable.
  EXPECT_EQ(TPqRectFun::Zoom({1, 1, 3, 3}, 50), TRect(0, 0, 2, 2));
  // Sharing only the edge x = 10 counts as meeting for IntersectRect but not for IntersectRectEx.
  EXPECT_TRUE(TPqRectFun::IntersectRect({0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_FALSE(TPqRectFun::IntersectRectEx({0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_TRUE(TPqRectFun::IntersectRectEx({0, 0, 10, 10}, {9, 9, 20, 10}));
  EXPECT_TRUE(TPqRectFun::InRectInner({0, 0, 10, 10}, {0, 2, 10, 5}));
  EXPECT_FALSE(TPqRectFun::InRectInner({0, 0, 10, 10}, {0, 2, 11, 5}));
  EXPECT_EQ(TPqRectFun::ZoomRect({5, 5, 10, 10}, -1), TRect(6, 6, 9, 9));
  // The centre is rounded first, 2.5 to 2 and 3.5 to 4, and then widened by 1 on each side.
  EXPECT_EQ(TPqPointFun::PtToRect(TPointX(2.5, 3.5), 1), TRect(1, 3, 3, 5));
  TFont f;
  SetDefaultFont(f);
  EXPECT_EQ(f.Name, QStringLiteral("굴림체"));
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_EQ(f.Charset, DEFAULT_CHARSET);
}

TEST(GraphicFun, LineInRect) {
  const TRect r(10, 10, 20, 20);
  // Looking at the end points alone is not enough: (0,5)-(30,35) has both outside, yet enters at
  // (10,15) and leaves at (15,20).
  struct Case {
    TPoint A, B;
    bool In;
  } cases[] = {
      {{0, 15}, {30, 15}, true},  // across, both ends outside on opposite sides
      {{0, 0}, {5, 30}, false},   // both ends left of it
      {{15, 15}, {50, 50}, true}, // one end inside
      {{0, 5}, {30, 35}, true},   // crosses a corner region diagonally
      {{0, 25}, {12, 40}, false}, // passes below-left
      {{20, 20}, {30, 30}, true}, // touches the inclusive corner
  };
  for (const Case& k : cases)
    EXPECT_EQ(TPqLineFun::LineInRect(k.A, k.B, r), k.In) << k.A.X << "," << k.A.Y;
}

TEST(GraphicFun, UnionAndSubtractSegments) {
  // Overlapping (0..10 with 8..20) and merely touching (0..4 with 4..9) segments both merge; the
  // gap from 20 to 30 keeps the third one apart. List order is compared too, so a merged segment
  // must stand where its first part stood.
  TPqLineArr l = {H(0, 10, 5), H(8, 20, 5), H(30, 40, 5), V(3, 0, 4), V(3, 4, 9), {{0, 0}, {5, 5}}};
  TPqLineFun::UnionLines(l);
  EXPECT_EQ(l, (TPqLineArr{H(0, 20, 5), H(30, 40, 5), V(3, 0, 9), {{0, 0}, {5, 5}}}));

  // The shared stretch leaves both lists: 0..10 and 5..15 share 5..10, so A keeps 0..5 and B keeps
  // 10..15. Where ends coincide, no zero-length remainder may stay behind.
  struct Case {
    TPqLineArr A, B, WantA, WantB;
  } cases[] = {
      {{H(0, 10, 0)}, {H(3, 6, 0)}, {H(0, 3, 0), H(6, 10, 0)}, {}}, // inside
      {{H(0, 10, 0)}, {H(0, 10, 0)}, {}, {}},                       // equal
      {{H(0, 10, 0)}, {H(5, 15, 0)}, {H(0, 5, 0)}, {H(10, 15, 0)}}, // overlapping the end
      {{H(0, 10, 0)}, {H(5, 10, 0)}, {H(0, 5, 0)}, {}},
      {{H(0, 10, 0)}, {H(0, 4, 0)}, {H(4, 10, 0)}, {}},
      {{H(0, 10, 0)}, {H(0, 14, 0)}, {}, {H(10, 14, 0)}},
      {{V(2, 5, 10)}, {V(2, 0, 7)}, {V(2, 7, 10)}, {V(2, 0, 5)}},
      {{V(2, 5, 10)}, {V(2, 0, 10)}, {}, {V(2, 0, 5)}},
      {{H(0, 10, 0)}, {H(0, 10, 1), V(0, 0, 10)}, {H(0, 10, 0)}, {H(0, 10, 1), V(0, 0, 10)}},
      {{{{0, 0}, {3, 3}}}, {{{0, 0}, {3, 3}}}, {}, {}},
  };
  for (Case& k : cases) {
    TPqLineFun::DeleteSameLines(k.A, k.B);
    EXPECT_EQ(k.A, k.WantA);
    EXPECT_EQ(k.B, k.WantB);
  }
}

TEST(GraphicFun, WideAxisLinesAreParallelPixelLines) {
  QImage img = White(20, 20);
  TCanvas c(&img);
  TPqPaintFun::Draw_LineEx(c, {10, 2}, {10, 12}, 4);
  c.ReleaseHandle();
  // Width 4 about x = 10 starts at 10 - 4/2 = 8 and covers 8 to 11; width 3 about y = 10 below
  // starts at 9 and covers 9 to 11.
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(Ink(img, x, 5), x >= 8 && x <= 11) << x;
  EXPECT_EQ(c.Pen.Width, 1);
  img.fill(Qt::white);
  TPqPaintFun::Draw_LineEx(c, {2, 10}, {12, 10}, 3);
  c.ReleaseHandle();
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(Ink(img, 5, y), y >= 9 && y <= 11) << y;
  TPqPaintFun::Draw_LineEx(c, {0, 0}, {5, 9}, 3);
  EXPECT_EQ(c.Pen.Width, 3); // a diagonal keeps the width it was drawn with

  img.fill(Qt::white);
  // The diagonal above left 3 in the pen, which would thicken the frame and ink (7,6).
  c.Pen.Width = 1;
  TPqPaintFun::Draw_LineFrame(c, {2, 2, 6, 6});
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 6, 6) && Ink(img, 2, 6) && Ink(img, 6, 2));
  EXPECT_FALSE(Ink(img, 7, 6) || Ink(img, 6, 7) || Ink(img, 4, 4));
}

TEST(GraphicFun, GriddingAndHandles) {
  QImage img = White(110, 60);
  TCanvas c(&img);
  TPqPaintFun::Draw_Gridding(c, {0, 0, 100, 50}, 10, 100);
  c.ReleaseHandle();
  // Column 3 lies on no vertical grid line, so only the horizontal ones show in it: rows 9, 19,
  // 29, 39 and 49, and none at 59 beyond the rectangle.
  for (int y = 0; y < 60; ++y)
    EXPECT_EQ(Ink(img, 3, y), y % 10 == 9 && y <= 49) << y;
  for (int x = 0; x < 110; ++x)
    EXPECT_EQ(Ink(img, x, 3), x % 10 == 9 && x <= 99) << x;

  img.fill(Qt::white);
  TPqPaintFun::Draw_DragGridSize(c, {3, 3});
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 3, 3) && Ink(img, 9, 9));
  EXPECT_FALSE(Ink(img, 10, 10) || Ink(img, 5, 5));
  img.fill(Qt::white);
  c.Pen.Color = clRed;
  TPqPaintFun::Draw_DragGridPosition(c, {0, 0});
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 0, 0) && Ink(img, 12, 12));
  EXPECT_EQ(img.pixel(6, 6) & 0xFFFFFF, 0xFF0000u); // the cross of the move handle
}

TEST(GraphicFun, PenSetUp) {
  TCanvas c;
  TPen p;
  p.Color = clRed;
  // The canvas's own pen is the source here, so the call has to work when source and target are
  // the same object.
  TPqPaintFun::MakeCanPenBrush(c, c.Pen, pmNotXor, 1, 0, clBlue);
  EXPECT_EQ(c.Pen.Mode, pmNotXor);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Pen.Color, clBlue);
  EXPECT_EQ(c.Pen.Style, psDash);
  EXPECT_EQ(c.Pen.EndCap, pecFlat);
  EXPECT_EQ(c.Pen.JoinStyle, pjsBevel);
  TPqPaintFun::MakeCanPenBrush(c, p, pmCopy, 6, 4, clBlue);
  EXPECT_EQ(c.Pen.JoinStyle, pjsRound);
  TPqPaintFun::MakeCanPenBrush(c, p, pmCopy, 8, 4, clBlue);
  EXPECT_EQ(c.Pen.EndCap, pecRound);
  EXPECT_TRUE(c.Pen.Geometric);
}

TEST(GraphicFun, TextBlockPlacement) {
  TCanvas c;
  c.Font.Name = QStringLiteral("Liberation Sans");
  c.Font.Height = -12;
  const int lh = c.TextHeight(QStringLiteral("골fg"));

  // Comma and space both separate, while quotes hold "be ta" together: three names, hence three
  // lines high and as wide as the widest.
  TRect names = TPqPaintFun::GetTextRect(c, QStringLiteral("alpha, \"be ta\" gamma"));
  EXPECT_EQ(names.Bottom, c.TextHeight(QStringLiteral("골g")) * 3);
  EXPECT_EQ(names.Right, WideTextWidth(c, QStringLiteral("be ta")) > WideTextWidth(c, QStringLiteral("alpha"))
                             ? WideTextWidth(c, QStringLiteral("be ta"))
                             : std::max(WideTextWidth(c, QStringLiteral("alpha")),
                                        WideTextWidth(c, QStringLiteral("gamma"))));
  EXPECT_EQ(TPqPaintFun::GetTextRect(c, QString()), TRect());

  QString text = QStringLiteral("one\r\ntwo");
  const TRect box(0, 100, 200, 200);
  EXPECT_EQ(TPqPaintFun::GetTextRect(c, box, text, tlTop, true, 0), box);
  EXPECT_EQ(TPqPaintFun::GetTextRect(c, box, text, tlCenter, false, 0).Top, 100 + (100 - 2 * lh) / 2);
  EXPECT_EQ(TPqPaintFun::GetTextRect(c, box, text, tlBottom, false, 0).Top, 200 - 2 * lh);
  const TRect small(0, 0, 200, lh);
  EXPECT_EQ(TPqPaintFun::GetTextRect(c, small, text, tlBottom, false, 0), small); // cut to the box

  // Word wrap breaks into pieces that fit, joined by CR LF.
  QString longText = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  const int w = WideTextWidth(c, QStringLiteral("abcdefgh"));
  // The text argument is rewritten in place with the breaks, so the pieces are read from longText
  // and not from the returned rectangle.
  TPqPaintFun::GetTextRect(c, TRect(0, 0, w, 500), longText, tlCenter, true, 0);
  const QStringList pieces = longText.split(QStringLiteral("\r\n"));
  EXPECT_GT(pieces.size(), 2);
  EXPECT_EQ(pieces.join(QString()), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  for (const QString& p : pieces)
    EXPECT_LE(WideTextWidth(c, p), w) << p.toStdString();

  // A character wider than the box takes a line of its own and the rest goes on; no box width
  // means no breaking.
  EXPECT_EQ(TPqPaintFun::BreakLine(c, QStringLiteral("WiW"), 3), (QStringList{"W", "i", "W"}));
  EXPECT_EQ(TPqPaintFun::BreakLine(c, QStringLiteral("abc def"), 0), QStringList{"abc def"});
  // Surrogate pairs stay whole.
  const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                          "b\xF0\x9F\x98\x80");
  // A piece ending in a high surrogate would mean that a break fell inside a pair.
  for (const QString& p : TPqPaintFun::BreakLine(c, emoji, 2))
    EXPECT_FALSE(p.back().isHighSurrogate());
}

TEST(GraphicFun, RectArraysToRegion) {
  TRegion r;
  TPqPaintFun::GetRectArrToRgn({{0, 0, 5, 5}, {10, 0, 15, 5}}, r);
  EXPECT_TRUE(r.PtInRegion(2, 2));
  EXPECT_TRUE(r.PtInRegion(12, 2));
  // The gap between the rectangles stays outside: the region is their union, not their bounding
  // box.
  EXPECT_FALSE(r.PtInRegion(7, 2));
  EXPECT_FALSE(TPqPaintFun::InvalidateRect(nullptr, {0, 0, 1, 1}, true));
}

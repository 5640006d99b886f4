/*
 * Checks text held as a mask of one coverage byte per pixel, the effects that rework such a mask,
 * and the steps that turn it into a coloured layer. The quality is set first, DrawMask then sizes
 * and fills the mask, and effects change it in place. Exact arithmetic is tested on small masks
 * filled by hand, drawn text by its ink bounds or by comparing copies. The fill functions produce
 * pictures on their own; the blend functions combine a mask with either one colour or a picture of
 * equal size. Random sources are passed in by the caller, which makes results repeatable.
 */
#include "document/text/AAMask.h"
#include "ArtTestSupport.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

// A mask filled from rows of values, for the effects that work on given coverage.
TAAMask MaskOf(const std::vector<std::vector<int>>& Rows) {
  // The width comes from the first row, so Rows must not be empty and its rows must be equally
  // long. Values are narrowed to a byte and should lie in 0 to 255.
  TAAMask m;
  m.SetSize(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      m.ScanLine(y)[x] = static_cast<uint8_t>(Rows[y][x]);
  return m;
}

// The starting bounds are inverted, so the first ink pixel sets all four. For a mask without ink,
// Right stays below Left and Count is 0.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Count = 0;
};
TInk InkOf(const TAAMask& m) {
  TInk r;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      if (m.ScanLine(y)[x]) {
        // Any coverage above 0 counts as ink, even the faintest edge pixel, so smooth text
        // measures wider than its solid part.
        r.Left = std::min(r.Left, x), r.Right = std::max(r.Right, x);
        r.Top = std::min(r.Top, y), r.Bottom = std::max(r.Bottom, y);
        ++r.Count;
      }
  return r;
}

} // namespace

TEST(AAMask, ScanLineOutsideTheMaskRaises) {
  TAAMask m;
  m.SetSize(5, 3);
  // A row of five pixels occupies eight bytes. Rows therefore have to be reached through ScanLine
  // and not by stepping Width() bytes.
  EXPECT_EQ(m.BytesLineMask, 8);
  EXPECT_NO_THROW(m.ScanLine(2));
  // These are the nearest lines on either side of the valid range 0 to 2.
  for (int line : {-1, 3}) {
    try {
      m.ScanLine(line);
      ADD_FAILURE() << line;
    } catch (const EInvalidLine& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("잘못된 라인!"));
    }
  }
}

TEST(AAMask, QualitySetsTheSupersamplingFactor) {
  TAAMask m;
  const std::pair<TAAEQuality, int> cases[] = {{aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}};
  for (auto [q, s] : cases) {
    m.SetQuality(q);
    EXPECT_EQ(m.Scale, s);
  }
}

TEST(AAMask, NoneIsHardEdgedAndOthersAreSmooth) {
  for (TAAEQuality q : {aqNone, aqLow, aqNormal, aqHigh}) {
    TAAMask m;
    m.SetQuality(q);
    m.DrawMask(TestFont(24), 0, QStringLiteral("Wag"));
    // Guards the pixel checks below, which would say nothing about an almost empty mask.
    ASSERT_GT(m.Width(), 20);
    bool partial = false, full = false;
    for (int y = 0; y < m.Height(); ++y)
      for (int x = 0; x < m.Width(); ++x) {
        const int v = m.ScanLine(y)[x];
        // The normal reduction halves two of its nine samples, so its solid ink is 254.
        partial |= v > 0 && v < 254;
        full |= v >= 254;
      }
    EXPECT_TRUE(full) << q;
    // The comparison works both ways: aqNone must have no intermediate value at all, and the other
    // qualities must have at least one.
    EXPECT_EQ(partial, q != aqNone) << q;
  }
}

TEST(AAMask, ExtentAddsItalicLeanAndTurnsWithEscapement) {
  TAAMask m;
  m.SetQuality(aqNone);
  const QString text = QStringLiteral("ABCDEFGHIJ");
  const TSize plain = m.TextExtent(TestFont(20), 0, text);
  const TSize italic = m.TextExtent(TestFont(20, true), 0, text);
  // The lean is 0.3 of an average character on top of the italic face's own advance.
  const int italicAdvance = QFontMetrics([] {
                              QFont f = TestFont(20, true);
                              return f;
                            }())
                                .horizontalAdvance(text);
  // The text has ten letters, so a tenth of the advance is the average character. An advance of
  // 130 gives 13 * 0.3 = 3.9, rounded to 4; the lean is added once for the whole text, not per
  // letter.
  EXPECT_EQ(italic.cx, italicAdvance + Round(italicAdvance / 10.0 * 0.3));
  EXPECT_GT(plain.cx, 0);
  // A quarter turn swaps the sides; half a turn keeps them.
  const TSize quarter = m.TextExtent(TestFont(20), 900, text);
  // Angles are in tenths of a degree, so 900 is a quarter turn. One pixel of difference is allowed
  // for rounding in the rotation.
  EXPECT_NEAR(quarter.cx, plain.cy, 1);
  EXPECT_NEAR(quarter.cy, plain.cx, 1);
  const TSize half = m.TextExtent(TestFont(20), 1800, text);
  EXPECT_NEAR(half.cx, plain.cx, 1);
  EXPECT_NEAR(half.cy, plain.cy, 1);
}

TEST(AAMask, TurnedTextPutsItsOriginInsideTheMask) {
  TAAMask m;
  m.SetQuality(aqNone);
  // Counter-clockwise by 90 degrees: the text runs upward from the lower left corner.
  m.DrawMask(TestFont(20), 900, QStringLiteral("ABCDEF"));
  EXPECT_NEAR(m.TextDPoint.X, 0, 1);
  EXPECT_NEAR(m.TextDPoint.Y, m.Height(), 1);
  const TInk ink = InkOf(m);
  EXPECT_GT(ink.Bottom - ink.Top, ink.Right - ink.Left);
}

TEST(AAMask, MirrorsReverseLinesAndRows) {
  TAAMask m;
  m.SetQuality(aqLow);
  m.DrawMask(TestFont(22), 0, QStringLiteral("Fg"));
  // The copies must own their pixels, since each mirror works in place and is then compared with
  // the untouched one. In a mask 10 wide, column 0 of the mirrored copy holds the old column 9.
  const TAAMask plain = m;
  TAAMask h = m;
  h.EaHMirror();
  TAAMask v = m;
  v.EaVMirror();
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) {
      ASSERT_EQ(h.ScanLine(y)[x], plain.ScanLine(y)[m.Width() - 1 - x]);
      ASSERT_EQ(v.ScanLine(y)[x], plain.ScanLine(m.Height() - 1 - y)[x]);
    }
}

TEST(AAMask, OutlineIsTheEdgeStrengthAndKeepsTheBorder) {
  TAAMask m = MaskOf({
      {9, 9, 9, 9, 9},
      {9, 0, 0, 0, 9},
      {9, 0, 255, 0, 9},
      {9, 0, 0, 0, 9},
      {9, 9, 9, 9, 9},
  });
  // The differences must come from the values before the call. (1,1) turns from 0 into 66; if
  // (2,1) then read that new value as its left neighbour, its right-left term would be 66 instead
  // of 0.
  m.EOutline();
  // The centre: every difference is across the centre pixel itself, so 0.
  EXPECT_EQ(m.ScanLine(2)[2], 0);
  // (1,1): below-right minus above-left = 255 - 9, the other three terms are 9, 9 and 0.
  EXPECT_EQ(m.ScanLine(1)[1], (246 + 9 + 9 + 0) / 4);
  // (2,1): below minus above = 255 - 9, right-left 0, diagonals 0 - 9 and 0 - 9.
  EXPECT_EQ(m.ScanLine(1)[2], (246 + 0 + 9 + 9) / 4);
  // Border pixels lack a full ring of neighbours, so they keep their values.
  EXPECT_EQ(m.ScanLine(0)[0], 9);
  EXPECT_EQ(m.ScanLine(4)[3], 9);
}

TEST(AAMask, OutlineWidensTheInkByOnePixel) {
  TAAMask m;
  m.SetQuality(aqNone);
  // The spaces leave empty columns beside the letter. The outline does not enlarge the mask, so
  // ink touching a side would have no room to widen.
  m.DrawMask(TestFont(30), 0, QStringLiteral("  H  "));
  const TInk plain = InkOf(m);
  m.EOutline();
  const TInk outline = InkOf(m);
  EXPECT_EQ(outline.Left, plain.Left - 1);
  EXPECT_EQ(outline.Right, plain.Right + 1);
  EXPECT_EQ(outline.Top, plain.Top - 1);
  EXPECT_EQ(outline.Bottom, plain.Bottom + 1);
}

TEST(AAMask, BlurIsTheClampedBoxAverageMixedByAmount) {
  const std::vector<std::vector<int>> rows = {
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {0, 0, 250, 0, 0, 0},
      {0, 0, 0, 0, 0, 200},
  };
  TAAMask full = MaskOf(rows);
  full.Blur(100);
  // Each pixel whose 5x5 window (clamped) holds the 250 once: 250 / 25 = 10.
  EXPECT_EQ(full.ScanLine(0)[0], 10);
  EXPECT_EQ(full.ScanLine(2)[2], 10);
  // (5,3) sees the 200 nine times through the clamped corner (3 columns x 3 rows), the 250 not at all.
  EXPECT_EQ(full.ScanLine(3)[5], Round(1800 / 25.0));
  TAAMask half = MaskOf(rows);
  // At half strength the centre gets (-240 * 128) >> 8 = -120 and falls from 250 to 130, while the
  // empty corner rises to 1280 >> 8 = 5.
  half.Blur(50); // k = 128
  EXPECT_EQ(half.ScanLine(2)[2], 250 + (((10 - 250) * 128) >> 8));
  EXPECT_EQ(half.ScanLine(0)[0], (10 * 128) >> 8);
  TAAMask none = MaskOf(rows);
  none.Blur(0);
  EXPECT_EQ(none.ScanLine(2)[2], 250);
}

TEST(AAMask, SprayIsRepeatableAndOnlyMovesValues) {
  TAAMask m;
  m.SetQuality(aqNone);
  m.DrawMask(TestFont(24), 0, QStringLiteral("Spray"));
  TAAMask a = m, b = m;
  // Two fresh generators start in the same state, so equal masks sprayed with equal settings must
  // come out identical.
  TAARandom ra, rb;
  a.ESpray(6, ra);
  b.ESpray(6, rb);
  EXPECT_EQ(a.ToImage(), b.ToImage());
  // Without this check a spray that did nothing would pass the comparison above.
  EXPECT_NE(a.ToImage(), m.ToImage());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      ASSERT_TRUE(a.ScanLine(y)[x] == 0 || a.ScanLine(y)[x] == 255);
  TAAMask zero = m;
  TAARandom rz;
  zero.ESpray(0, rz);
  EXPECT_EQ(zero.ToImage(), m.ToImage());
}

TEST(AAFill, GradientRampsByStyle) {
  const TColor b = RGB(0, 100, 200), e = RGB(200, 0, 100);
  {
    QImage img = AAGradientPicture(4, 2, gsLeftToRight, b, e);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 100, 200));
    EXPECT_EQ(img.pixel(1, 1), qRgb(50, 75, 175)); // a + 1 * (b - a) div 4
    // The ramp divides by the width, not the width less one, so the last column stops a step short
    // of the end colour: 0 + 3 * 200 / 4 = 150.
    EXPECT_EQ(img.pixel(3, 0), qRgb(150, 25, 125));
  }
  {
    QImage img = AAGradientPicture(2, 4, gsBottomToTop, b, e); // end colour first, down the height
    EXPECT_EQ(img.pixel(1, 0), qRgb(200, 0, 100));
    EXPECT_EQ(img.pixel(0, 3), qRgb(200 - 3 * 200 / 4, 75, 175));
  }
  {
    // Centre style over 5 columns: 3 entries mirrored, end colour at the edges, begin in the middle.
    QImage img = AAGradientPicture(5, 1, gsCenterToLR, clBlack, RGB(90, 90, 90));
    EXPECT_EQ(img.pixel(0, 0), qRgb(90, 90, 90));
    EXPECT_EQ(img.pixel(4, 0), qRgb(90, 90, 90));
    EXPECT_EQ(img.pixel(1, 0), qRgb(60, 60, 60));
    EXPECT_EQ(img.pixel(3, 0), qRgb(60, 60, 60));
    // The three entries run from the end colour in steps of 30, giving 90, 60 and 30, so the
    // middle does not quite reach black.
    EXPECT_EQ(img.pixel(2, 0), qRgb(30, 30, 30));
  }
}

TEST(AAFill, TexturePlacesThePictureByMode) {
  TBitmap pic(2, 2);
  pic.MutableImage().fill(Qt::red);
  const QRgb font = qRgb(0, 0, 255);
  QImage tiled = AATexturePicture(5, 5, &pic, tmTiled, clBlue);
  EXPECT_EQ(tiled.pixel(4, 4), qRgb(255, 0, 0));
  // The picture starts at (6 - 2) / 2 = 2 and covers 2 and 3 in both directions; the font colour
  // fills the rest.
  QImage centred = AATexturePicture(6, 6, &pic, tmCenter, clBlue);
  EXPECT_EQ(centred.pixel(1, 1), font);
  EXPECT_EQ(centred.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(centred.pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(centred.pixel(4, 4), font);
  QImage normal = AATexturePicture(6, 6, &pic, tmNormal, clBlue);
  EXPECT_EQ(normal.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(normal.pixel(2, 2), font);
  QImage stretched = AATexturePicture(6, 6, &pic, tmStretched, clBlue);
  EXPECT_EQ(stretched.pixel(5, 5), qRgb(255, 0, 0));
  // With no picture the result is a plain area of the font colour.
  EXPECT_EQ(AATexturePicture(3, 3, nullptr, tmTiled, clBlue).pixel(1, 1), font);
}

TEST(AAFill, NoiseStaysInRangeAroundTheColour) {
  TAARandom r;
  QImage img = AANoisePicture(40, 40, RGB(100, 250, 3), 20, r);
  bool varied = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const QRgb p = img.pixel(x, y);
      // Red at 100 is far from both limits, so it reveals the unclamped offset. The same offset
      // applies to green and blue: 9 would take green to 259, held at 255, and -10 would take blue
      // to -7, held at 0.
      const int d = qRed(p) - 100;
      ASSERT_GE(d, -10);
      ASSERT_LE(d, 9);
      ASSERT_EQ(qGreen(p), std::min(250 + d, 255));
      ASSERT_EQ(qBlue(p), std::max(3 + d, 0));
      varied |= d != 0;
    }
  EXPECT_TRUE(varied);
}

TEST(AABlend, WeightFollowsCoverageAndAlpha) {
  TAAMask m = MaskOf({{255, 128, 0}});
  QImage full = AABlendLayer(m, 100, clWhite);
  EXPECT_EQ(full.pixel(0, 0), qRgba(255, 255, 255, 255)); // full coverage reaches the colour exactly
  EXPECT_EQ(qAlpha(full.pixel(1, 0)), 128);
  EXPECT_EQ(qAlpha(full.pixel(2, 0)), 0);
  QImage none = AABlendLayer(m, 0, clRed);
  for (int x = 0; x < 3; ++x)
    EXPECT_EQ(qAlpha(none.pixel(x, 0)), 0);
  QImage half = AABlendLayer(m, 50, clRed); // f = 128
  // 255 * 128 / 256 is 127.5, cut to 127.
  EXPECT_EQ(qAlpha(half.pixel(0, 0)), 127);
}

TEST(AABlend, PictureFormNeedsAPictureOfTheMaskSize) {
  TAAMask m = MaskOf({{255, 255}});
  QImage fore(2, 1, QImage::Format_RGB32);
  fore.setPixel(0, 0, qRgb(1, 2, 3));
  fore.setPixel(1, 0, qRgb(4, 5, 6));
  QImage layer = AABlendLayerEx(m, 100, fore);
  EXPECT_EQ(layer.pixel(1, 0), qRgb(4, 5, 6));
  // One column wider than the mask is enough for the picture to be refused.
  QImage wrong(3, 1, QImage::Format_RGB32);
  try {
    AABlendLayerEx(m, 100, wrong);
    ADD_FAILURE();
  } catch (const EInvalidForeBmp& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("전경그림이 잘못되었습니다!"));
  }
}

TEST(AAMask, HugeTextFallsBackInsteadOfExhaustingMemory) {
  TAAMask m;
  m.SetQuality(aqHigh);
  // 1500-pixel glyphs at four times their size would need far more than the work-picture limit.
  m.DrawMask(TestFont(1500), 0, QStringLiteral("WWWWWWWW"));
  // Falling back may cost smoothness but not size: the mask still has the full width of the text.
  EXPECT_GT(m.Width(), 8000);
  EXPECT_EQ(m.GetQuality(), aqHigh); // the setting itself is kept
  for (int px : {60000, 200000}) {   // damaged sizes: bounded work, no crash
    m.DrawMask(TestFont(px), 0, QStringLiteral("WWWWWWWWWWWWWWWW"));
    // The product is formed in 64 bits because it could overflow an int before being compared with
    // the limit of 134,217,728 pixels.
    EXPECT_LE(int64_t(m.Width()) * m.Height(), int64_t(128) * 1024 * 1024);
  }
}

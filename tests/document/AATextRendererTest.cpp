/*
 * Renders effect text into real pictures and judges it by the pixels read back. Draw fills a
 * background, opens a painter on it and passes a fixed font, colour, position and scale to a
 * TAAFontEx. Settings made through Effect() stay with that object, so they are made before drawing
 * and have to be undone before it is used for another case. Results are compared as whole pictures
 * or by the rectangle of pixels that differ from the background.
 */
#include "document/text/AATextRenderer.h"
#include "ArtTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Page(QColor Fill, int W = 200, int H = 80) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Fill);
  return img;
}

QImage Draw(TAAFontEx& Font, QColor Background, TColor Colour, const QString& Text = QStringLiteral("Hello"),
            int X = 20, int Y = 20, TPointX Scale = {1, 1}) {
  QImage img = Page(Background);
  QPainter p(&img);
  Font.Render(p, TestFont(32), 0, Colour, X, Y, Scale, Text);
  return img;
}

} // namespace

TEST(AATextRenderer, WhiteTextShowsOnADarkFrame) {
  TAAFontEx f(nullptr, nullptr);
  const QImage img = Draw(f, QColor(20, 20, 60), clWhite);
  // The background is far darker than the limit, so the pixels counted can come only from the
  // text. White treated as transparent would leave the count at 0.
  int white = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      white += qGray(img.pixel(x, y)) > 245;
  EXPECT_GT(white, 50);
}

TEST(AATextRenderer, WhiteGradientPartsShowToo) {
  TAAFontEx f(nullptr, nullptr);
  f.Effect().Gradual().SetAEnabled(true); // white to black, left to right
  const QImage img = Draw(f, QColor(0, 0, 128), clRed, QStringLiteral("MMMMMM"));
  const QRect ink = InkOf(img, qRgb(0, 0, 128));
  ASSERT_TRUE(ink.isValid());
  bool whitish = false;
  // The ramp starts at the left, so the ten leftmost columns of ink should be nearly white.
  // Neither the red passed in nor the dark blue page has both red and blue above 200.
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x < ink.left() + 10; ++x)
      whitish |= qRed(img.pixel(x, y)) > 200 && qBlue(img.pixel(x, y)) > 200;
  EXPECT_TRUE(whitish);
}

TEST(AATextRenderer, MirroredTextIsTheMirrorImage) {
  TAAFontEx plain(nullptr, nullptr), mirrored(nullptr, nullptr);
  mirrored.Effect().SetEaHMirror(true);
  // Drawn at the origin of a picture of the mask's size, the two are exact mirror images.
  TSize size = plain.TextExtent(TestFont(32), 0, QStringLiteral("Fig"));
  auto render = [&](TAAFontEx& f) {
    QImage img = Page(Qt::white, size.cx, size.cy);
    QPainter p(&img);
    f.Render(p, TestFont(32), 0, clBlack, 0, 0, {1, 1}, QStringLiteral("Fig"));
    return img;
  };
  const QImage a = render(plain), b = render(mirrored);
  EXPECT_EQ(b, a.mirrored(true, false));
  // The letters must not be symmetrical, or the mirror test would also pass with no mirroring at
  // all.
  EXPECT_NE(a, b);
  // The first mirror is switched off again, since both together would give a half turn.
  mirrored.Effect().SetEaHMirror(false);
  mirrored.Effect().SetEaVMirror(true);
  EXPECT_EQ(render(mirrored), a.mirrored(false, true));
}

TEST(AATextRenderer, ShadowOffsetsPlaceTextAndShadow) {
  // With offsets (-2, 3): the text moves 2 right of x, the shadow 3 below y; the ink widens by both.
  TAAFontEx plain(nullptr, nullptr), shaded(nullptr, nullptr);
  // Hard edges and an unblurred shadow leave pure black and pure red, which the exact colour
  // comparisons below rely on.
  plain.SetQuality(aqNone);
  shaded.SetQuality(aqNone);
  shaded.Effect().Shadow().SetAEnabled(true);
  shaded.Effect().Shadow().SetBlur(0);
  shaded.Effect().Shadow().SetOffsetX(-2);
  shaded.Effect().Shadow().SetOffsetY(3);
  shaded.Effect().Shadow().SetColor(clRed);
  const QImage a = Draw(plain, Qt::white, clBlack);
  const QImage b = Draw(shaded, Qt::white, clBlack);
  const QRect inkA = InkOf(a, qRgb(255, 255, 255)), inkB = InkOf(b, qRgb(255, 255, 255));
  // Text and shadow together keep their upper left corner at the given point. The negative x
  // offset therefore puts the shadow at 20 and the text at 22; the positive y offset puts the text
  // at 20 and the shadow at 23.
  EXPECT_EQ(inkB.left(), inkA.left());
  EXPECT_EQ(inkB.top(), inkA.top());
  EXPECT_EQ(inkB.right(), inkA.right() + 2);
  EXPECT_EQ(inkB.bottom(), inkA.bottom() + 3);
  // The text itself (black) starts 2 right; the shadow (red) starts 3 down.
  QRect black, red;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      if (b.pixel(x, y) == qRgb(0, 0, 0)) black |= QRect(x, y, 1, 1);
      if (b.pixel(x, y) == qRgb(255, 0, 0)) red |= QRect(x, y, 1, 1);
    }
  QRect blackA;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) == qRgb(0, 0, 0)) blackA |= QRect(x, y, 1, 1);
  EXPECT_EQ(black.topLeft(), blackA.topLeft() + QPoint(2, 0));
  EXPECT_EQ(red.left(), blackA.left());
  // The top is a lower bound because the black text is drawn over the shadow and may hide its
  // first rows.
  EXPECT_GE(red.top(), blackA.top() + 3);
  // The printed scale multiplies the offsets.
  const QImage c = Draw(shaded, Qt::white, clBlack, QStringLiteral("Hello"), 20, 20, {2, 2});
  const QRect inkC = InkOf(c, qRgb(255, 255, 255));
  // With a scale of 2 the offsets become 4 and 6. The font is unchanged, so the ink grows by just
  // these amounts over the plain text.
  EXPECT_EQ(inkC.right(), inkA.right() + 4);
  EXPECT_EQ(inkC.bottom(), inkA.bottom() + 6);
  EXPECT_EQ(shaded.TextExtent(TestFont(32), 0, QStringLiteral("Hello")).cx,
            plain.TextExtent(TestFont(32), 0, QStringLiteral("Hello")).cx + 2);
}

TEST(AATextRenderer, AlphaZeroDrawsNothingAndNoiseIsRepeatable) {
  TAAFontEx f(nullptr, nullptr);
  f.Effect().SetAlpha(0);
  EXPECT_EQ(Draw(f, Qt::white, clBlack), Page(Qt::white));
  f.Effect().SetAlpha(100);
  f.Effect().SetENoise(60);
  f.Effect().SetESpray(4);
  // The random effects must start afresh at each rendering; a generator that ran on between calls
  // would make the second picture differ.
  const QImage a = Draw(f, Qt::white, clBlue);
  EXPECT_EQ(Draw(f, Qt::white, clBlue), a); // a label prints as it was previewed
  EXPECT_NE(Draw(f, Qt::white, clBlack), Page(Qt::white));
}

TEST(AATextRenderer, TurnedTextStaysAtItsAnchor) {
  // Turned a quarter counter-clockwise (effect angle -90), the text runs upward from its anchor.
  TAAFontEx f(nullptr, nullptr);
  f.Effect().SetAngle(-90);
  QImage img = Page(Qt::white, 120, 200);
  {
    // The inner block ends the painter before the picture is read.
    QPainter p(&img);
    f.Render(p, TestFont(24), 0, clBlack, 40, 160, {1, 1}, QStringLiteral("Upward"));
  }
  const QRect ink = InkOf(img, qRgb(255, 255, 255));
  ASSERT_TRUE(ink.isValid());
  EXPECT_GT(ink.height(), ink.width());
  // The anchor is (40, 160), and one pixel is allowed for rounding. The upper limit on the right
  // leaves about one line height for the 24-pixel font.
  EXPECT_LE(ink.bottom(), 161);
  EXPECT_GE(ink.left(), 39);
  EXPECT_LE(ink.right(), 40 + 30);
}

TEST(AATextRenderer, TextOutOnACanvasUsesItsFontAndColour) {
  QImage viaCanvas = Page(Qt::white), direct = Page(Qt::white);
  TAAFontEx f(nullptr, nullptr);
  {
    TCanvas canvas(&viaCanvas);
    canvas.Font.Name = QStringLiteral("Liberation Sans");
    // A negative height means the character size without extra leading, which matches TestFont(32)
    // in the direct drawing.
    canvas.Font.Height = -32;
    canvas.Font.Color = clRed;
    canvas.Brush.Style = bsClear;
    f.TextOut(20, 20, {1, 1}, &canvas, QStringLiteral("Hello"));
    // After TextOut the short TextExtent measures with the font of the canvas just used, so it is
    // called while that canvas still exists.
    EXPECT_EQ(f.TextExtent(QStringLiteral("Hello")),
              f.TextExtent(canvas.RealizedFont(), 0, QStringLiteral("Hello")));
    EXPECT_EQ(canvas.Brush.Style, bsClear);
  }
  {
    QPainter p(&direct);
    f.Render(p, TestFont(32), 0, clRed, 20, 20, {1, 1}, QStringLiteral("Hello"));
  }
  EXPECT_EQ(viaCanvas, direct);
  TAAFontEx none(nullptr, nullptr);
  none.TextOut(0, 0, {1, 1}, nullptr, QStringLiteral("x")); // no canvas: nothing
  // An object that has never been given a canvas has no font to measure with and returns an empty
  // size.
  EXPECT_EQ(none.TextExtent(QStringLiteral("x")), TSize{});
}

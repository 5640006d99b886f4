/*
 * Checks art text in two ways: its settings as a byte record, and its drawing as pixels. The
 * record tests fill a TArt through SetEverything, turn it into bytes with RecordOf and load them
 * into another TArt with ReadInto, so comparing two records compares the stored settings. The
 * drawing tests call DrawArt on a canvas over a QImage and then examine the image, either against
 * the same lines drawn directly or by the place and brightness of the ink.
 */
#include "document/frames/ArtText.h"
#include "ArtTestSupport.h"
#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QByteArray RecordOf(const TArt& Art) {
  TMemoryStream ms;
  TPqWriterStream w(ms);
  Art.WriteData(w);
  return ms.Bytes();
}

// Consumed is set only after ReadData returns, so it keeps its old value when a damaged record
// throws. It shows whether the reader stopped exactly at the record's end.
void ReadInto(TArt& Art, const QByteArray& Bytes, int64_t* Consumed = nullptr) {
  TMemoryStream ms(Bytes);
  TPqReaderStream r(ms);
  Art.ReadData(r);
  if (Consumed) *Consumed = ms.GetPosition();
}

// The numbers differ from one another, so two swapped fields would change the record. The angle
// and the texture picture are left alone; tests that need them set them separately.
void SetEverything(TArt& a) {
  TAAEffect& e = a.Effect().FontEffect();
  a.SetVisible(true);
  e.SetAlpha(77);
  e.SetBlur(12);
  e.Gradual().SetAEnabled(true);
  e.Gradual().SetStyle(gsCenterToTB);
  e.Gradual().SetBeginColor(0x112233);
  e.Gradual().SetEndColor(0x445566);
  e.Shadow().SetAEnabled(true);
  e.Shadow().SetBlur(33);
  e.Shadow().SetAlpha(44);
  e.Shadow().SetColor(0x778899);
  e.Shadow().SetOffsetX(-20);
  e.Shadow().SetOffsetY(7);
  e.Texture().SetAEnabled(true);
  e.Texture().SetMode(tmNormal);
  e.SetEOutline(true);
  e.SetENoise(55);
  e.SetESpray(66);
  e.SetEaHMirror(true);
  e.SetEaVMirror(true);
  a.Effect().SetEQuality(aqLow);
}

} // namespace

TEST(ArtText, RecordLayoutWithoutTexture) {
  TArt a(nullptr);
  SetEverything(a);
  const QByteArray bytes = RecordOf(a);
  // Colours take four bytes, low byte first: 0x112233 becomes 33 22 11 00. The signed shadow
  // offset -20 becomes EC. The last three bytes, at offsets 28 to 30, are the quality, the visible
  // flag and the picture flag.
  EXPECT_EQ(
      bytes,
      Hex("4D 0C 01 05 33 22 11 00 66 55 44 00 01 21 2C 99 88 77 00 EC 07 01 03 01 37 42 01 01 02 01 00"));
  TArt b(nullptr);
  int64_t consumed = 0;
  ReadInto(b, bytes, &consumed);
  EXPECT_EQ(consumed, 31);
  EXPECT_EQ(RecordOf(b), bytes);
  EXPECT_EQ(b.AAFont().GetQuality(), aqLow); // the holder's quality reaches the renderer
  EXPECT_TRUE(b.GetVisible());
}

TEST(ArtText, RecordRoundTripsWithATexturePicture) {
  TArt a(nullptr);
  SetEverything(a);
  TImage img;
  img.Picture.LoadFromFile(TestDataPath(QStringLiteral("art-texture.png")));
  ASSERT_FALSE(img.Picture.Empty());
  a.Effect().FontEffect().Texture().SetImage(img);
  const QByteArray bytes = RecordOf(a);
  // Offset 30 says whether a picture follows; here the record runs on past its 31 fixed bytes.
  EXPECT_EQ(bytes[30], '\x01');
  TArt b(nullptr);
  int64_t consumed = 0;
  ReadInto(b, bytes, &consumed);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(RecordOf(b), bytes);
  EXPECT_EQ(b.Effect().FontEffect().Texture().GetPicture()->Width(), img.Picture.Width());
  // A record without a picture takes an earlier picture away (undo of adding one).
  TArt plain(nullptr);
  // b still holds the picture from the read above, so this read has to clear it, not merely skip
  // it.
  ReadInto(b, RecordOf(plain));
  EXPECT_FALSE(b.Effect().FontEffect().Texture().HasPicture());
}

TEST(ArtText, DamagedRecordsFailCleanly) {
  TArt a(nullptr);
  SetEverything(a);
  QByteArray bytes = RecordOf(a);
  TArt b(nullptr);
  // 29 of the 31 bytes leave out the visible flag at offset 29 and the picture flag at offset 30,
  // so the reader runs out of data.
  EXPECT_THROW(ReadInto(b, bytes.left(29)), EReadError);
  EXPECT_FALSE(b.GetVisible()); // nothing applied from a short record
  bytes[3] = 9;                 // gradient style
  bytes[22] = 4;                // texture mode
  bytes[28] = 7;                // quality
  // Unknown enum values do not make the read fail: each setting falls back to the value expected
  // below.
  ReadInto(b, bytes);
  EXPECT_EQ(b.Effect().FontEffect().Gradual().GetStyle(), gsLeftToRight);
  EXPECT_EQ(b.Effect().FontEffect().Texture().GetMode(), tmTiled);
  EXPECT_EQ(b.Effect().GetEQuality(), aqHigh);
  QByteArray longPicture = RecordOf(TArt(nullptr));
  longPicture[30] = 1;
  // The first four bytes, low byte first, give a length of 0x7FFFFFFF, with only four bytes after
  // it.
  longPicture.append(Hex("FF FF FF 7F 00 00 00 00")); // a picture block longer than the data
  EXPECT_THROW(ReadInto(b, longPicture), EReadError);
}

TEST(ArtText, AssignCopiesSettingsButNotPictureOrAngle) {
  TArt a(nullptr), b(nullptr);
  SetEverything(a);
  a.Effect().FontEffect().SetAngle(30);
  TPicture pic;
  pic.SetGraphic(std::make_unique<TBitmap>(4, 4));
  a.Effect().FontEffect().Texture().SetPicture(pic);
  b.Assign(&a);
  EXPECT_EQ(b.Effect().FontEffect().GetAngle(), 0.0);
  EXPECT_FALSE(b.Effect().FontEffect().Texture().HasPicture());
  QByteArray ra = RecordOf(a), rb = RecordOf(b);
  // The first 30 bytes hold the settings up to the visible flag. The picture flag at offset 30 is
  // left out because only a has a picture.
  EXPECT_EQ(rb.left(30), ra.left(30));
}

TEST(ArtText, NewArtRendersAtItsStoredQuality) {
  TArt a(nullptr);
  EXPECT_EQ(a.Effect().GetEQuality(), aqHigh);
  EXPECT_EQ(a.AAFont().GetQuality(), aqHigh);
}

namespace {

TFont ArtFont(TColor Colour = clBlack) {
  TFont f;
  f.Name = QStringLiteral("Liberation Sans");
  f.Height = -20;
  f.Color = Colour;
  return f;
}

TStringList LinesOf(std::initializer_list<const char*> Lines) {
  TStringList l;
  for (const char* s : Lines)
    l.Add(QString::fromUtf8(s));
  return l;
}

} // namespace

TEST(ArtText, LinesAreLaidOutByAlignmentAndGap) {
  // Three lines with a 1.0 mm gap at 96 pixels per inch: each gap is Round(3.78) = 4 pixels, the
  // whole block Round(7.56) = 8 plus three line heights.
  const TRect box(20, 10, 220, 150);
  const TStringList lines = LinesOf({"Ab", "Cde", "F"});
  struct Case {
    int VAlign, HAlign;
  };
  // The three pairs use each vertical and each horizontal alignment once: 0, 1, 2 are top, middle,
  // bottom down the box, and 0, 1, 2 are left, right, centre across it.
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}}) {
    QImage viaArt(240, 170, QImage::Format_RGB32), direct(240, 170, QImage::Format_RGB32);
    viaArt.fill(Qt::white);
    direct.fill(Qt::white);
    TArt art(nullptr);
    {
      TCanvas canvas(&viaArt);
      art.DrawArt(canvas, box, c.VAlign, c.HAlign, 1.0f, lines, {1, 1}, ArtFont(), 0);
    }
    TCanvas canvas(&direct);
    canvas.Font = ArtFont();
    // One line's height serves for all three, so the step from line to line does not depend on the
    // letters in it.
    const int lh = canvas.TextHeight(QStringLiteral("Ab"));
    const int total = 8 + 3 * lh;
    int y = c.VAlign == 0   ? box.Top + 1
            : c.VAlign == 1 ? box.Top + (box.Height() - total) / 2 + 1
                            : box.Bottom - total + 1;
    // The comparison renderer needs the quality a new TArt draws with, or the smoothed edges would
    // differ.
    TAAFontEx plain(nullptr, nullptr);
    plain.SetQuality(aqHigh);
    for (int i = 0; i < lines.Count(); ++i, y += 4 + lh) {
      const int w = canvas.TextWidth(lines[i]);
      const int x = c.HAlign == 0   ? box.Left + 1
                    : c.HAlign == 2 ? box.Left + (box.Width() - w) / 2
                                    : box.Right - w - 1;
      plain.TextOut(x, y, {1, 1}, &canvas, lines[i]);
    }
    // This canvas is still alive here, unlike the one for viaArt, so its handle is released before
    // the images are compared.
    canvas.ReleaseHandle();
    EXPECT_EQ(viaArt, direct) << c.VAlign << "/" << c.HAlign;
  }
}

TEST(ArtText, WhiteArtTextShowsOnADarkFrame) {
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(QColor(10, 30, 10));
  TArt art(nullptr);
  {
    TCanvas canvas(&img);
    canvas.Brush.Color = clBlue;
    art.DrawArt(canvas, TRect(0, 0, 200, 60), 1, 2, 0, LinesOf({"White"}), {1, 1}, ArtFont(clWhite), 0);
    EXPECT_EQ(canvas.Brush.Color, clBlue); // the canvas gets its objects back
    EXPECT_EQ(canvas.Brush.Style, bsSolid);
  }
  // The background has a grey value of about 20, so pixels above 240 can come only from the white
  // text.
  int bright = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      bright += qGray(img.pixel(x, y)) > 240;
  EXPECT_GT(bright, 40);
}

TEST(ArtText, EmptyTextDrawsNothingAndNoColourIsBlack) {
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  TArt art(nullptr);
  {
    TCanvas canvas(&img);
    // Two empty lines and a list without lines are separate cases; neither may leave a mark.
    art.DrawArt(canvas, TRect(0, 0, 200, 60), 0, 0, 0, LinesOf({"", ""}), {1, 1}, ArtFont(), 0);
    art.DrawArt(canvas, TRect(0, 0, 200, 60), 0, 0, 0, TStringList(), {1, 1}, ArtFont(), 0);
  }
  EXPECT_FALSE(InkOf(img, qRgb(255, 255, 255)).isValid());
  {
    TCanvas canvas(&img);
    art.DrawArt(canvas, TRect(0, 0, 200, 60), 0, 0, 0, LinesOf({"Ink"}), {1, 1}, ArtFont(clNone), 0);
  }
  bool black = false;
  // With clNone as the font colour the text must still appear, and a grey value below 5 means
  // solid black, not just a smoothed edge.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      black |= qGray(img.pixel(x, y)) < 5;
  EXPECT_TRUE(black);
}

TEST(ArtText, TurnedFrameTurnsAnchorsAndGlyphs) {
  // A frame turned 90 degrees clockwise: the first line's anchor (101, 101) turns about the centre
  // (200, 130) to (229, 31), and the text runs downward from there with its top facing right.
  QImage img(320, 320, QImage::Format_RGB32);
  img.fill(Qt::white);
  TArt art(nullptr);
  {
    TCanvas canvas(&img);
    art.DrawArt(canvas, TRect(100, 100, 300, 160), 0, 0, 0, LinesOf({"Downward"}), {1, 1}, ArtFont(), 90);
  }
  const QRect ink = InkOf(img, qRgb(255, 255, 255));
  ASSERT_TRUE(ink.isValid());
  // Upright, the word would be wider than high; turned, its length runs down the image.
  EXPECT_GT(ink.height(), 2 * ink.width());
  // With their tops facing right, the glyphs extend left from the anchor at x = 229. One pixel is
  // allowed beyond it, and 25 to its left for the height of one line.
  EXPECT_LE(ink.right(), 230);
  EXPECT_GE(ink.left(), 229 - 25);
  // The text starts at the anchor's y = 31 and runs down, so no ink may lie above it; the first
  // letter must begin within nine pixels.
  EXPECT_GE(ink.top(), 31);
  EXPECT_LE(ink.top(), 40);
}

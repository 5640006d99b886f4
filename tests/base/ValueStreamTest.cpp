/*
 * Pins the byte layout and the error behaviour of the value streams. Most tests write values
 * through a TPqWriterStream, compare the result with a hex literal or feed it to a TPqReaderStream
 * over a memory stream, and check what comes back. The values carry no type tags, so a reader has
 * to ask for the same types in the same order as they were written. Several tests therefore put a
 * known value behind the one under test: reading it correctly shows that exactly the right number
 * of bytes was consumed.
 */
#include "TestSupport.h"
#include "base/PqClasses.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Written(const std::function<void(TPqWriterStream&)>& Write) {
  TMemoryStream ms;
  TPqWriterStream w(ms);
  Write(w);
  // The writer gathers values in a block of its own, so the bytes may be taken from the memory
  // stream only after this.
  w.Flush();
  return ms.Bytes();
}

// Passes only for an EReadError with exactly this text. Another exception type is not caught here
// and fails the test by escaping from it.
void ExpectReadError(const std::function<void()>& Read) {
  try {
    Read();
    ADD_FAILURE() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

// Draws squares of 4 by 4 pixels, blue where x/4 + y/4 is even and red where it is odd. A 16 by 8
// image has four squares across and two down; a 3 by 3 one is blue throughout.
QImage Checker(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(200, 30, 30) : qRgb(20, 20, 220));
  return img;
}

} // namespace

TEST(ValueStream, NumbersAreLittleEndianAndReadBackInOrder) {
  const QByteArray bytes = Written([](TPqWriterStream& w) {
    w.WriteBoolean(true);
    w.WriteByte(0xAB);
    w.WriteWord(0x1234);
    w.WriteInteger(-2);
    w.WriteInt64(0x0102030405060708LL);
    w.WriteFloat(1.5);
  });
  // In order: 01, AB, the word 34 12, -2 as FE FF FF FF, eight bytes of the 64-bit integer, and
  // 1.5 as an eight-byte double (3FF8000000000000 reversed). That makes 24 bytes with no padding
  // between them.
  EXPECT_EQ(bytes, Hex("01 AB 34 12 FE FF FF FF 08 07 06 05 04 03 02 01 00 00 00 00 00 00 F8 3F"));
  TMemoryStream ms(bytes);
  TPqReaderStream r(ms);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadWord(), 0x1234);
  EXPECT_EQ(r.ReadInteger(), -2);
  EXPECT_EQ(r.ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(r.ReadFloat(), 1.5);
  EXPECT_EQ(ms.Remaining(), 0);
}

TEST(ValueStream, AnyNonZeroByteReadsAsTrue) {
  TMemoryStream ms(Hex("02 FF 00"));
  TPqReaderStream r(ms);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
}

TEST(ValueStream, TextIsByteCountAndUtf16) {
  // The leading count is in bytes, not characters: three UTF-16 units give 6. No terminator
  // follows the text.
  EXPECT_EQ(Written([](TPqWriterStream& w) { w.WriteString(QStringLiteral("abc")); }),
            Hex("06 00 00 00 61 00 62 00 63 00"));
  EXPECT_EQ(Written([](TPqWriterStream& w) { w.WriteStringW(QStringLiteral("abc")); }),
            Hex("06 00 00 00 61 00 62 00 63 00"));
  EXPECT_EQ(Written([](TPqWriterStream& w) { w.WriteString(QString()); }), Hex("00 00 00 00"));

  // Korean text, a surrogate pair and a lone surrogate survive as code units.
  QString odd = QStringLiteral("한글 \U0001F600");
  // A lone surrogate has no valid UTF-8 form, so a detour through UTF-8 on either side would
  // change the text and fail the comparison.
  odd.append(QChar(0xD800));
  TMemoryStream ms(Written([&](TPqWriterStream& w) {
    w.WriteString(odd);
    w.WriteString(QString());
  }));
  TPqReaderStream r(ms);
  EXPECT_EQ(r.ReadStringW(), odd);
  // QString treats null and empty as equal, so either result passes.
  EXPECT_EQ(r.ReadString(), QString());
}

TEST(ValueStream, WriterKeepsTheOrderAcrossItsBlocksAndWithTheStream) {
  // Small values around texts longer than the writer's own block, so that values fall on both
  // sides of every block boundary; the stream is asked for in between.
  const QString longText(40000, QChar(0xD55C));
  TMemoryStream ms;
  {
    // Flush is not called in this scope. The word written last has to reach ms by the time the
    // writer is gone, because ms is read straight after.
    TPqWriterStream w(ms, true);
    for (int i = 0; i < 5000; ++i)
      w.WriteInteger(i);
    w.WriteString(longText);
    w.WriteByte(7);
    // Asking for the stream must first hand over what the writer still holds, or the size would
    // fall short of 20000 + 4 + 80000 + 1 = 100005 bytes.
    EXPECT_EQ(w.Stream().GetSize(), 5000 * 4 + 4 + 80000 + 1);
    // 8190 characters take 16380 bytes, which with the four-byte count makes 16384, so the word
    // after it starts right behind a round 16 KiB.
    w.WriteString(longText.left(8190));
    w.WriteWord(0xBEEF);
  }
  ms.SetPosition(0);
  TPqReaderStream r(ms);
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(r.ReadInteger(), i);
  EXPECT_EQ(r.ReadStringW(), longText);
  EXPECT_EQ(r.ReadByte(), 7);
  EXPECT_EQ(r.ReadStringW(), longText.left(8190));
  EXPECT_EQ(r.ReadWord(), 0xBEEF);
  EXPECT_EQ(ms.Remaining(), 0);
}

TEST(ValueStream, OddTextCountConsumesTheLastByte) {
  // A count of 7 yields three whole characters from six bytes; the seventh byte, 7A, is skipped so
  // that the next value starts at 01.
  TMemoryStream ms(Hex("07 00 00 00 61 00 62 00 63 00 7A 01"));
  TPqReaderStream r(ms);
  EXPECT_EQ(r.ReadStringW(), QStringLiteral("abc"));
  EXPECT_EQ(r.ReadByte(), 0x01);
}

TEST(ValueStream, TruncatedOrDamagedValuesRaiseReadError) {
  TStringList list;
  TJPEGImage jpeg;
  // In order: an integer one byte short, a text one byte short, a text count of 2147483647, a text
  // count of -2, a list with a huge line count, a list of two lines holding only the first, and an
  // image whose 64-bit size is the largest possible. Each has to end in the same error, whichever
  // check stops it.
  struct {
    const char* bytes;
    std::function<void(TPqReaderStream&)> read;
  } cases[] = {
      {"01 02 03", [](TPqReaderStream& r) { r.ReadInteger(); }},
      {"06 00 00 00 61 00 62", [](TPqReaderStream& r) { r.ReadStringW(); }},
      {"FF FF FF 7F 61 00", [](TPqReaderStream& r) { r.ReadStringW(); }}, // nothing allocated
      {"FE FF FF FF", [](TPqReaderStream& r) { r.ReadStringW(); }},
      {"FF FF FF 7F", [&](TPqReaderStream& r) { r.ReadStrList(list); }},
      {"02 00 00 00 02 00 00 00 61 00", [&](TPqReaderStream& r) { r.ReadStrList(list); }},
      {"FF FF FF FF FF FF FF 7F 00", [&](TPqReaderStream& r) { r.ReadImage(jpeg); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TMemoryStream ms(Hex(c.bytes));
    TPqReaderStream r(ms);
    ExpectReadError([&] { c.read(r); });
  }
}

TEST(ValueStream, ListOfLinesIsClearedAndFilled) {
  TStringList src;
  src.Add(QStringLiteral("one"));
  // An empty line between two others has to keep its place.
  src.Add(QString());
  src.Add(QStringLiteral("셋"));
  TMemoryStream ms(Written([&](TPqWriterStream& w) {
    w.WriteStrList(src);
    w.WriteStrList(TStringList());
  }));
  TPqReaderStream r(ms);
  TStringList dst;
  dst.Add(QStringLiteral("old"));
  r.ReadStrList(dst);
  EXPECT_EQ(dst.ToQStringList(), src.ToQStringList());
  // The second list is empty, so the three lines from the first read must go.
  r.ReadStrList(dst);
  EXPECT_EQ(dst.Count(), 0);
}

TEST(ValueStream, FontRecord) {
  TFont f;
  f.Name = QStringLiteral("Ab");
  f.SetSize(12);
  f.Charset = HANGEUL_CHARSET;
  f.Color = clRed;
  f.Style = fsBold | fsUnderline;
  // The record is the name as counted text, then size, charset and colour in four bytes each, and
  // one style byte, where bold with underline gives 05.
  EXPECT_EQ(Written([&](TPqWriterStream& w) { w.WriteFont(f); }),
            Hex("04 00 00 00 41 00 62 00 0C 00 00 00 81 00 00 00 FF 00 00 00 05"));

  // High style bits and a charset beyond a byte are masked.
  TMemoryStream ms(Hex("00 00 00 00 09 00 00 00 01 02 00 00 00 FF 00 00 FF"));
  // The charset 0x0201 keeps only its low byte, 1, and the style FF comes down to the four known
  // flags.
  TPqReaderStream r(ms);
  TFont g;
  r.ReadFont(g);
  EXPECT_EQ(g.Name, QString());
  EXPECT_EQ(g.GetSize(), 9);
  EXPECT_EQ(g.Charset, 1);
  EXPECT_EQ(g.Color, clLime);
  EXPECT_EQ(g.Style, fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

TEST(ValueStream, BrushWithoutPatternIsSixBytes) {
  TBrush plain;
  plain.Color = clBlue;
  plain.Style = bsCross;
  // Four colour bytes with blue in the third, a pattern flag of 00, then the style byte.
  EXPECT_EQ(Written([&](TPqWriterStream& w) { w.WriteBrush(plain); }), Hex("00 00 FF 00 00 06"));
  plain.EnsureBitmap(); // an empty bitmap counts as none
  EXPECT_EQ(Written([&](TPqWriterStream& w) { w.WriteBrush(plain); }), Hex("00 00 FF 00 00 06"));
}

TEST(ValueStream, BrushPatternTravelsAsJpegEvenIntoABrushWithoutBitmap) {
  TBrush b;
  b.Color = clGreen;
  b.Style = bsDiagCross;
  b.EnsureBitmap().SetImage(Checker(16, 8));
  TMemoryStream ms(Written([&](TPqWriterStream& w) {
    w.WriteBrush(b);
    w.WriteInteger(77);
  }));
  const QByteArray& bytes = ms.Bytes();
  // With a pattern the flag is 01. Bytes 5 to 12 hold the JPEG size as a 64-bit integer, so the
  // JPEG itself starts at offset 13 with its FF D8 marker.
  EXPECT_EQ(bytes.mid(0, 5), Hex("00 80 00 00 01"));
  EXPECT_EQ(bytes.mid(13, 2), Hex("FF D8"));
  TPqReaderStream r(ms);
  TBrush back;
  ASSERT_EQ(back.GetBitmap(), nullptr);
  r.ReadBrush(back);
  EXPECT_EQ(back.Color, clGreen);
  EXPECT_EQ(back.Style, bsDiagCross);
  ASSERT_NE(back.GetBitmap(), nullptr);
  // Only the size is compared, since JPEG compression does not keep pixel values exactly.
  EXPECT_EQ(back.GetBitmap()->Width(), 16);
  EXPECT_EQ(back.GetBitmap()->Height(), 8);
  EXPECT_EQ(r.ReadInteger(), 77);
}

TEST(ValueStream, JpegBlockKeepsTheJpegBytes) {
  TBitmap bmp;
  bmp.SetImage(Checker(20, 10));
  TMemoryStream ms(Written([&](TPqWriterStream& w) { w.WriteImage(bmp); }));
  TPqReaderStream r(ms);
  TJPEGImage jpeg;
  r.ReadImage(jpeg);
  EXPECT_EQ(jpeg.Width(), 20);
  // Copying and writing again gives the very same bytes (no second compression).
  TJPEGImage copy;
  copy.Assign(jpeg);
  EXPECT_EQ(Written([&](TPqWriterStream& w) { w.WriteImage(copy); }), ms.Bytes());

  // A block that is no JPEG raises the decoder's error after its bytes were consumed.
  TMemoryStream bad(Hex("03 00 00 00 00 00 00 00 01 02 03 2A"));
  TPqReaderStream rb(bad);
  EXPECT_THROW(rb.ReadImage(jpeg), EInvalidGraphic);
  EXPECT_EQ(rb.ReadByte(), 0x2A);
}

TEST(ValueStream, PictureBlockKeepsItsFormat) {
  QByteArray png;
  {
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    Checker(5, 7).save(&buf, "PNG");
  }
  TMemoryStream ms(Written([&](TPqWriterStream& w) {
    // Builds the block by hand as a 64-bit size and the file's bytes. The block names no format,
    // so the reader has to recognise PNG from the content.
    w.WriteInt64(png.size());
    w.WriteBuffer(png.constData(), png.size());
  }));
  TPqReaderStream r(ms);
  TImage img;
  r.ReadImage(img);
  ASSERT_NE(dynamic_cast<TPngImage*>(img.Picture.Graphic()), nullptr);
  EXPECT_EQ(img.Picture.Width(), 5);
  EXPECT_EQ(Written([&](TPqWriterStream& w) { w.WriteImage(img); }), ms.Bytes());
}

TEST(ValueStream, PictureBlockThatCannotLoadLeavesTheImage) {
  TImage img;
  img.Picture.Bitmap().SetImage(Checker(3, 3));
  const char* cases[] = {
      "00 00 00 00 00 00 00 00",                   // empty block
      "04 00 00 00 00 00 00 00 42 4D 00 00",       // "BM" but damaged
      "06 00 00 00 00 00 00 00 47 49 46 38 39 61", // "GIF89a" alone
      "03 00 00 00 00 00 00 00 01 02 03",          // nothing known
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    QByteArray data = Hex(c);
    data.append('\x2A');
    TMemoryStream ms(data);
    TPqReaderStream r(ms);
    // Unlike the read into a TJPEGImage, this one must not throw on bad content: it consumes the
    // block and keeps the 3 by 3 bitmap, which all the cases share.
    r.ReadImage(img);
    EXPECT_EQ(r.ReadByte(), 0x2A);
    ASSERT_NE(dynamic_cast<TBitmap*>(img.Picture.Graphic()), nullptr);
    EXPECT_EQ(img.Picture.Width(), 3);
  }
}

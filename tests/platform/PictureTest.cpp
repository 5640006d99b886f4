#include "AllocationWatch.h"
#include "TestSupport.h"
#include "platform/Pictures.h"

#include "CpuClock.h"
#include "LanguageScope.h"
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

namespace {

QImage Gradient(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, qRgb(x * 255 / W, y * 255 / H, 128));
  return img;
}

QByteArray Encode(const QImage& Img, const char* Format) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Img.save(&buf, Format));
  return out;
}

// A 1 x 1 GIF89a.
const char* TinyGif =
    "47 49 46 38 39 61 01 00 01 00 80 00 00 00 00 00 FF FF FF 21 F9 04 01 00 00 00 00 2C 00 00 00 00"
    " 01 00 01 00 00 02 02 44 01 00 3B";

// The header record of an enhanced metafile with the given frame (0.01 mm), plus the end record.
QByteArray Emf(int FrameRight, int FrameBottom) {
  QByteArray b(88 + 20, '\0');
  auto put = [&](int at, int32_t v) { qToLittleEndian(v, b.data() + at); };
  put(0, 1);
  put(4, 88);
  put(8, 0), put(12, 0), put(16, 99), put(20, 49); // bounds in pixels
  put(24, 0), put(28, 0), put(32, FrameRight), put(36, FrameBottom);
  std::memcpy(b.data() + 40, " EMF", 4);
  put(44, 0x10000);
  put(48, b.size());
  put(52, 2);
  put(72, 1920), put(76, 1080), put(80, 508), put(84, 286);
  put(88, 14); // EMR_EOF
  put(92, 20);
  return b;
}

// A 24-bit bitmap file that declares W x H pixels but holds only Data bytes of them.
QByteArray DeclaredBmp(int32_t W, int32_t H, int Data) {
  QByteArray b(54 + Data, '\0');
  auto put32 = [&](int at, int32_t v) { qToLittleEndian(v, b.data() + at); };
  b[0] = 'B', b[1] = 'M';
  put32(2, int32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, W);
  put32(22, H);
  qToLittleEndian(uint16_t(1), b.data() + 26);
  qToLittleEndian(uint16_t(24), b.data() + 28);
  return b;
}

} // namespace

TEST(Picture, KindComesFromTheFirstBytes) {
  struct {
    const char* bytes;
    TPictureKind kind;
  } cases[] = {
      {"42 4D 00", TPictureKind::Bitmap},
      {"89 50 4E 47 0D", TPictureKind::Png},
      {"00 50 4E 47", TPictureKind::Png},
      {"FF D8 FF", TPictureKind::Jpeg},
      {"00 00 01 00 01", TPictureKind::Icon},
      {"01 00 00 00 6C", TPictureKind::Metafile},
      {"47 49 46 38 37 61", TPictureKind::Gif},
      {"42", TPictureKind::None},
      {"FF", TPictureKind::None},
      {"00 00 01", TPictureKind::None},
      {"", TPictureKind::None},
      {"49 49 2A 00", TPictureKind::None},
  };
  for (auto& c : cases)
    EXPECT_EQ(SniffPictureKind(Hex(c.bytes)), c.kind) << c.bytes;
}

TEST(Picture, EveryKindKeepsItsFileBytes) {
  const QImage img = Gradient(24, 16);
  struct {
    const char* name;
    QByteArray bytes;
    int width;
  } cases[] = {
      {"bmp", Encode(img, "BMP"), 24}, {"png", Encode(img, "PNG"), 24}, {"jpg", Encode(img, "JPG"), 24},
      {"ico", Encode(img, "ICO"), 24}, {"gif", Hex(TinyGif), 1},        {"emf", Emf(2540, 1270), 96},
  };
  QTemporaryDir dir;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TGraphic> g = LoadGraphic(c.bytes);
    EXPECT_EQ(g->DefaultExtension().left(2), QString::fromLatin1(c.name).left(2));
    EXPECT_EQ(g->Width(), c.width);
    TMemoryStream out;
    g->Clone()->SaveToStream(out);
    EXPECT_TRUE(out.Bytes() == c.bytes);

    // Through a file, the kind comes from the bytes even under a wrong name.
    const QString path = dir.filePath(QStringLiteral("pic.dat"));
    TMemoryStream(c.bytes).SaveToFile(path);
    TPicture pic;
    pic.LoadFromFile(path);
    TPicture copy = pic;
    copy.SaveToFile(dir.filePath(QStringLiteral("copy.dat")));
    TMemoryStream again;
    again.LoadFromFile(dir.filePath(QStringLiteral("copy.dat")));
    EXPECT_TRUE(again.Bytes() == c.bytes);
  }
}

TEST(Picture, MetafileHeaderGivesSizeAndBounds) {
  TMetafile m;
  m.LoadFromBytes(Emf(5080, 2540)); // 2 x 1 inches
  EXPECT_EQ(m.Width(), 192);
  EXPECT_EQ(m.Height(), 96);
  EXPECT_EQ(m.Bounds(), TRect(0, 0, 99, 49));
  QByteArray bad = Emf(100, 100);
  bad[41] = 'X';
  EXPECT_THROW(m.LoadFromBytes(bad), EInvalidGraphic);
  EXPECT_THROW(m.LoadFromBytes(Hex("01 00 00 00 6C 00")), EInvalidGraphic);
  EXPECT_EQ(m.Width(), 192); // a failed load keeps the picture
}

TEST(Picture, DamagedDataRaisesInvalidGraphic) {
  const char* cases[] = {"42 4D 00 00 00",    "89 50 4E 47 0D 0A 1A 0A 00", "FF D8 FF E0 00 10 4A 46",
                         "00 00 01 00 05 00", "47 49 46 38 39 61 FF FF",    "12 34 56"};
  for (const char* c : cases)
    EXPECT_THROW(LoadGraphic(Hex(c)), EInvalidGraphic) << c;
}

// An uncompressed 24-bit Truevision picture of W x H, its rows from the top, in the format's
// second version (with its closing signature).
QByteArray Tga(int W, int H) {
  QByteArray b(18, '\0');
  b[2] = 2;
  b[12] = char(W & 0xFF), b[13] = char(W >> 8);
  b[14] = char(H & 0xFF), b[15] = char(H >> 8);
  b[16] = 24;
  b[17] = 0x20;
  for (int i = 0; i < W * H; ++i)
    b += QByteArray("\x10\x80\xF0", 3);
  return b + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
}

TEST(Picture, OtherFormatsQtReadsAreShownAsBitmapsAndKeepTheirFileBytes) {
  // Shown as pixels, but written back as the file they came from: the pixels may be a reduced
  // decode, and a drawing has none of its own.
  const struct {
    const char* Name;
    QByteArray Bytes;
    int Width;
  } cases[] = {
      {"tiff", Encode(Gradient(7, 5), "TIFF"), 7},
      {"tiff shown reduced", Encode(Gradient(20000, 3), "TIFF"), 16384},
      {"svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\"><rect width=\"9\" "
       "height=\"9\"/></svg>",
       30},
      {"tga", Tga(3, 2), 3},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGraphic> g;
    ASSERT_NO_THROW(g = LoadGraphic(c.Bytes));
    ASSERT_NE(dynamic_cast<TBitmap*>(g.get()), nullptr);
    EXPECT_EQ(g->Width(), c.Width);
    TMemoryStream out;
    g->Clone()->SaveToStream(out);
    EXPECT_TRUE(out.Bytes() == c.Bytes);
    // Through a file under a name that tells nothing, and back.
    TMemoryStream(c.Bytes).SaveToFile(dir.filePath(QStringLiteral("pic.dat")));
    TPicture pic;
    pic.LoadFromFile(dir.filePath(QStringLiteral("pic.dat")));
    pic.SaveToFile(dir.filePath(QStringLiteral("copy.dat")));
    TMemoryStream again;
    again.LoadFromFile(dir.filePath(QStringLiteral("copy.dat")));
    EXPECT_TRUE(again.Bytes() == c.Bytes);
  }
  // Pixels drawn on such a bitmap are a new picture, written as a bitmap.
  std::unique_ptr<TGraphic> g = LoadGraphic(Encode(Gradient(7, 5), "TIFF"));
  auto& bmp = static_cast<TBitmap&>(*g);
  bmp.MutableImage().setPixel(0, 0, qRgb(1, 2, 3));
  TMemoryStream out;
  bmp.SaveToStream(out);
  EXPECT_TRUE(out.Bytes().startsWith("BM"));
}

TEST(Jpeg, PixelsAreCompressedAtQuality100AndCopiesKeepBytes) {
  TBitmap bmp;
  bmp.SetImage(Gradient(40, 30));
  TJPEGImage j;
  j.Assign(bmp);
  const QByteArray bytes = j.Bytes();
  ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
  // At quality 100 the pixels come back nearly unchanged.
  const QImage back = DecodeJpeg(bytes);
  int worst = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      QRgb a = back.pixel(x, y), b = bmp.Image().pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 8);
  // A lower quality gives a smaller file; a copy of a loaded JPEG keeps the bytes it was loaded from.
  TJPEGImage low;
  low.CompressionQuality = 30;
  low.Assign(bmp);
  EXPECT_LT(low.Bytes().size(), bytes.size());
  TJPEGImage loaded;
  loaded.LoadFromBytes(low.Bytes());
  TJPEGImage copy;
  copy.Assign(loaded);
  EXPECT_TRUE(copy.Bytes() == low.Bytes());
}

TEST(Jpeg, ReadsGreyAndCmykFiles) {
  QImage grey = Gradient(9, 9).convertToFormat(QImage::Format_Grayscale8);
  TJPEGImage j;
  j.LoadFromBytes(Encode(grey, "JPG"));
  EXPECT_EQ(j.Width(), 9);
  EXPECT_THROW(j.LoadFromBytes(QByteArray()), EInvalidGraphic);
  EXPECT_EQ(j.Width(), 9);
  if (HaveProgram("python3")) {
    // Pillow is optional; without it the CMYK case is left out.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.jpg"));
    const int rc = system(QStringLiteral("python3 -c \"from PIL import Image; "
                                         "Image.new('CMYK',(5,4),(0,255,255,0)).save('%1')\" 2>/dev/null")
                              .arg(path)
                              .toUtf8()
                              .constData());
    if (rc == 0) {
      TPicture pic;
      pic.LoadFromFile(path);
      ASSERT_NE(pic.Jpeg(), nullptr);
      const QRgb p = pic.Jpeg()->ToImage().pixel(2, 2);
      EXPECT_GT(qRed(p), 200);
      EXPECT_LT(qGreen(p), 60);
    }
  }
}

TEST(Picture, BitmapReplacesAnotherKind) {
  TPicture pic;
  pic.SetGraphic(LoadGraphic(Hex(TinyGif)));
  EXPECT_EQ(pic.Width(), 1);
  TBitmap& b = pic.Bitmap();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(pic.Graphic(), &b);
}

namespace {
// The offset of the frame header's height in a baseline JPEG.
qsizetype SofOffset(const QByteArray& Jpeg) {
  const qsizetype sof = Jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(sof, 0);
  return sof + 5;
}
} // namespace

TEST(Jpeg, DataThatEndsEarlyIsRefusedBeforeItsPromisedSizeIsHeld) {
  const QByteArray small = EncodeJpeg(Gradient(16, 16), 90, true);
  // The header promises 16384 x 16384 pixels; the data holds sixteen by sixteen.
  QByteArray bomb = small;
  const qsizetype at = SofOffset(bomb);
  qToBigEndian<uint16_t>(16384, bomb.data() + at);
  qToBigEndian<uint16_t>(16384, bomb.data() + at + 2);
  // A file cut in the middle of its picture data.
  const QByteArray photo = EncodeJpeg(Gradient(300, 200), 90, true);
  const QByteArray cut = photo.left(photo.size() / 2);

  for (const QByteArray& bytes : {bomb, cut}) {
    TAllocationWatch watch;
    TCpuClock timer;
    timer.start();
    EXPECT_THROW(DecodeJpeg(bytes), EInvalidGraphic);
    EXPECT_THROW(LoadGraphic(bytes), EInvalidGraphic);
    EXPECT_LT(timer.elapsed(), 2000);
    if (TAllocationWatch::Available()) {
      EXPECT_LT(watch.LargestBlock(), size_t(8) << 20);
    }
  }
  EXPECT_EQ(DecodeJpeg(photo).size(), QSize(300, 200));
  // The refusal is in the person's language, not in the decoder's English.
  for (int language : {0, 1}) {
    TLanguage lang(language);
    try {
      DecodeJpeg(cut);
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(
          e.Message().contains(language ? QStringLiteral("JPEG picture is damaged") : QStringLiteral("손상")))
          << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(QLatin1String("error"))) << e.Message().toStdString();
    }
  }
}

TEST(Jpeg, ProgressiveFilesThatRepeatTheirScansAreRefusedQuickly) {
  // Four million pixels whose one scan of a few bytes comes 3,000 times: each visits every block.
  QFile crafted(TestDataPath(QStringLiteral("pictures/scans-3000.jpg")));
  ASSERT_TRUE(crafted.open(QIODevice::ReadOnly));
  const QByteArray bytes = crafted.readAll();
  TCpuClock timer;
  timer.start();
  EXPECT_THROW(DecodeJpeg(bytes), EInvalidGraphic);
  EXPECT_THROW(LoadGraphic(bytes), EInvalidGraphic);
  EXPECT_LT(timer.elapsed(), 2000);

  // A progressive file as encoders write them, of a picture of some size, still decodes.
  QByteArray progressive;
  {
    QBuffer buf(&progressive);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(Gradient(2000, 1500)));
  }
  EXPECT_EQ(DecodeJpeg(progressive).size(), QSize(2000, 1500));
}

TEST(Jpeg, PicturesBeyondAnyLabelAreDecodedScaledDown) {
  // 4608 x 4096 is more than MaxDecodedPixels; half of it is within.
  QImage big(4608, 4096, QImage::Format_RGB32);
  big.fill(QColor(40, 90, 160));
  const QByteArray bytes = EncodeJpeg(big, 50, false);
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes);
  EXPECT_EQ(jpeg.Width(), 2304);
  EXPECT_EQ(jpeg.Height(), 2048);
  // The file is kept as it was.
  EXPECT_EQ(jpeg.Bytes(), bytes);
  EXPECT_NEAR(QColor(jpeg.ToImage().pixel(100, 100)).blue(), 160, 4);
}

TEST(Picture, ABudgetBoundsThePixelsOfAllPicturesTogether) {
  const QByteArray png = Encode(Gradient(40, 30), "PNG");
  const QByteArray jpg = EncodeJpeg(Gradient(40, 30), 90, true);
  const QByteArray bmp = Encode(Gradient(40, 30), "BMP");
  {
    TPixelBudget budget(3 * 1200 - 1);
    EXPECT_NO_THROW(LoadGraphic(png));
    EXPECT_NO_THROW(LoadGraphic(jpg));
    // The third does not fit any more, whatever its kind.
    EXPECT_THROW(LoadGraphic(bmp), EInvalidGraphic);
    EXPECT_THROW(LoadGraphic(png), EInvalidGraphic);
    {
      TPixelBudget inner(1200);
      EXPECT_NO_THROW(LoadGraphic(bmp));
    }
  }
  // Without a budget every picture fits.
  EXPECT_NO_THROW(LoadGraphic(bmp));

  // A metafile frame kilometres wide gives a picture of bounded size in its proportions.
  TMetafile mf;
  mf.LoadFromBytes(Emf(0x7FFFFF0, 0x3FFFFF8));
  const QImage img = mf.ToImage();
  EXPECT_LE(uint64_t(img.width()) * img.height(), MaxDecodedPixels);
  EXPECT_NEAR(double(img.width()) / img.height(), 2.0, 0.01);
}

TEST(Picture, DegenerateShapesLoadBoundedOrAreRefused) {
  // Rows millions of pixels long broke the scaling of Qt's decoder; a picture far too large to
  // decode whole is refused before its pixels are held.
  struct Case {
    int32_t W, H;
    int Data;
    bool Loads;
  } cases[] = {
      {16777217, 1, 48, true},  {8388609, 2, 48, true},  {5963781, 3, 49, true},
      {1, 16777217, 48, true},  {6000, 6000, 48, false}, {0x7FFFFFFF, 0x7FFFFFFF, 48, false},
      {200000, 200, 48, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    const QByteArray bmp = DeclaredBmp(c.W, c.H, c.Data);
    TAllocationWatch watch;
    if (c.Loads) {
      std::unique_ptr<TGraphic> g;
      ASSERT_NO_THROW(g = LoadGraphic(bmp));
      // No side longer than any label shows.
      EXPECT_LE(g->Width(), 16384);
      EXPECT_LE(g->Height(), 16384);
      // The picture draws as any other.
      QImage target(64, 8, QImage::Format_ARGB32_Premultiplied);
      QPainter p(&target);
      g->Draw(p, QRectF(0, 0, 64, 8));
    } else {
      EXPECT_THROW(LoadGraphic(bmp), EInvalidGraphic);
      if (TAllocationWatch::Available()) {
        EXPECT_LT(watch.LargestBlock(), size_t(1) << 20);
      }
    }
  }
  const std::unique_ptr<TGraphic> wide = LoadGraphic(DeclaredBmp(16777217, 1, 48));
  EXPECT_EQ(QSize(wide->Width(), wide->Height()), QSize(16384, 1));
}

TEST(Picture, LargePicturesAreScaledDownInTheirProportions) {
  // 4200 x 4200 is beyond MaxDecodedPixels: shown at 4096 x 4096 with its colours where they were.
  QImage big(4200, 4200, QImage::Format_RGB32);
  big.fill(Qt::white);
  QPainter(&big).fillRect(0, 0, 2100, 4200, Qt::red);
  const QByteArray png = Encode(big, "PNG");
  const std::unique_ptr<TGraphic> g = LoadGraphic(png);
  EXPECT_EQ(QSize(g->Width(), g->Height()), QSize(4096, 4096));
  const QImage img = g->ToImage();
  EXPECT_EQ(QColor(img.pixel(100, 2000)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(4000, 2000)), QColor(Qt::white));
}

namespace {

// zlib data of Count zero bytes, made a megabyte at a time so that the test never holds them.
QByteArray DeflateZeros(qint64 Count) {
  z_stream z{};
  deflateInit(&z, 9);
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> out(1 << 20);
  QByteArray result;
  for (qint64 left = Count;;) {
    const qint64 n = std::min<qint64>(left, qint64(zeros.size()));
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = uInt(n);
    left -= n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      rc = deflate(&z, flush);
      result.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return result;
}

void PutBig32(QByteArray& B, quint32 V) {
  char b[4];
  qToBigEndian(V, b);
  B.append(b, 4);
}

QByteArray PngChunk(const char* Kind, const QByteArray& Payload) {
  QByteArray c;
  PutBig32(c, quint32(Payload.size()));
  const QByteArray body = QByteArray(Kind, 4) + Payload;
  c += body;
  PutBig32(c, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
  return c;
}

// A transparent RGBA picture of W x H whose rows are all zeros: a few hundred kilobytes.
QByteArray PngBomb(int W, int H) {
  QByteArray header;
  PutBig32(header, quint32(W));
  PutBig32(header, quint32(H));
  header += QByteArray("\x08\x06\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", DeflateZeros((1 + qint64(W) * 4) * H)) + PngChunk("IEND", {});
}

// A picture beyond the pixels a decode may take is refused from its header, and the refusal names
// the file, its size and the bound in the person's language.
TEST(Picture, ARefusalForSizeSaysTheSizeAndTheBound) {
  QByteArray header;
  PutBig32(header, 30000);
  PutBig32(header, 30000);
  header += QByteArray("\x08\x06\x00\x00\x00", 5);
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                         PngChunk("IDAT", DeflateZeros(1024)) + PngChunk("IEND", {});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("huge.png"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(png);
  f.close();
  for (int language : {1, 0}) {
    TLanguage lang(language);
    try {
      TPicture pic;
      pic.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      const QString m = e.Message();
      EXPECT_TRUE(m.contains(path)) << m.toStdString();
      EXPECT_TRUE(m.contains(
          language ? QStringLiteral("30,000 x 30,000 pixels, more than the 33,554,432 pixels")
                   : QStringLiteral("30,000 x 30,000 점으로, 이 프로그램이 읽는 33,554,432 점보다")))
          << m.toStdString();
    }
  }
}

// A black RGB TIFF of W x H in one deflated strip.
QByteArray TiffBomb(int W, int H) {
  const QByteArray data = DeflateZeros(qint64(W) * H * 3);
  struct Entry {
    quint16 Tag, Type;
    quint32 Count, Value;
  };
  const quint32 ifd = 8 + quint32(data.size());
  const Entry entries[] = {
      {256, 4, 1, quint32(W)}, {257, 4, 1, quint32(H)}, {258, 3, 3, ifd + 2 + 10 * 12 + 4},
      {259, 3, 1, 8},          {262, 3, 1, 2},          {273, 4, 1, 8},
      {277, 3, 1, 3},          {278, 4, 1, quint32(H)}, {279, 4, 1, quint32(data.size())},
      {284, 3, 1, 1},
  };
  QByteArray b("II*\0", 4);
  auto put = [&](auto V) {
    char raw[sizeof V];
    qToLittleEndian(V, raw);
    b.append(raw, sizeof V);
  };
  put(ifd);
  b += data;
  put(quint16(10));
  for (const Entry& e : entries) {
    put(e.Tag);
    put(e.Type);
    put(e.Count);
    if (e.Type == 3 && e.Count == 1) {
      put(quint16(e.Value));
      put(quint16(0));
    } else {
      put(e.Value);
    }
  }
  put(quint32(0));
  for (int i = 0; i < 3; ++i)
    put(quint16(8));
  return b;
}

// A grey baseline JPEG of W x H whose every block is flat: with the usual Huffman tables each
// block is "00" (no DC change) and "1010" (end of block), four blocks in three bytes.
QByteArray FlatJpeg(int W, int H) {
  auto segment = [](uchar Marker, const QByteArray& Payload) {
    QByteArray s("\xFF", 1);
    s += char(Marker);
    s += char((Payload.size() + 2) >> 8);
    s += char((Payload.size() + 2) & 0xFF);
    return s + Payload;
  };
  QByteArray out("\xFF\xD8", 2);
  out += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
  QByteArray sof;
  sof += char(8);
  sof += char(H >> 8);
  sof += char(H & 0xFF);
  sof += char(W >> 8);
  sof += char(W & 0xFF);
  sof += QByteArray("\x01\x01\x11\x00", 4);
  out += segment(0xC0, sof);
  out += segment(0xC4, QByteArray::fromHex("0000010501010101010100000000000000000102030405060708090a0b"));
  out +=
      segment(0xC4, QByteArray::fromHex(
                        "100002010303020403050504040000017d01020300041105122131410613516107227114328191a1"
                        "082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a"
                        "535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2"
                        "a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7"
                        "e8e9eaf1f2f3f4f5f6f7f8f9fa"));
  out += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
  const qint64 blocks = qint64((W + 7) / 8) * ((H + 7) / 8);
  out += QByteArray("\x28\xA2\x8A", 3).repeated(qsizetype(blocks / 4));
  return out + QByteArray("\xFF\xD9", 2);
}

} // namespace

TEST(Picture, PictureBombsAreDecodedAtTheSizeTheyAreShown) {
  // Small files that declare tens of millions of pixels: each is held at no more than a label
  // shows, without ever holding its whole picture, and in little time.
  struct Case {
    const char* Name;
    QByteArray Bytes;
    QSize Shown;
    QRgb Middle, Corner;
  } cases[] = {
      {"png", PngBomb(5600, 5600), {4096, 4096}, qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
      {"tiff", TiffBomb(5792, 5792), {4096, 4096}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
      {"svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5792\" height=\"5792\"><rect width=\"9\" "
       "height=\"9\"/></svg>",
       {4096, 4096},
       qRgb(255, 255, 255),
       qRgb(0, 0, 0)},
      {"jpeg", FlatJpeg(11584, 11584), {2896, 2896}, qRgb(128, 128, 128), qRgb(128, 128, 128)},
      // A bitmap that ends after its first pixels: the rows it lacks are black.
      {"bmp cut short", DeclaredBmp(6000, 5488, 48), {4282, 3917}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAllocationWatch watch;
    TCpuClock timer;
    std::unique_ptr<TGraphic> g;
    ASSERT_NO_THROW(g = LoadGraphic(c.Bytes));
    // Generous for the sanitizers; a whole decode takes more.
    EXPECT_LT(timer.elapsed(), 4000);
    if (TAllocationWatch::Available()) {
      // The shown picture (64 MB at most) and nothing of the size of the whole one.
      EXPECT_LE(watch.LargestBlock(), size_t(c.Shown.width()) * c.Shown.height() * 4 + (1 << 20));
    }
    ASSERT_EQ(QSize(g->Width(), g->Height()), c.Shown);
    const QImage img = g->ToImage();
    EXPECT_NEAR(qAlpha(img.pixel(2000, 2000)), qAlpha(c.Middle), 1);
    EXPECT_NEAR(qGray(img.pixel(2000, 2000)), qGray(c.Middle), 2);
    EXPECT_NEAR(qAlpha(img.pixel(2, 2)), qAlpha(c.Corner), 1);
    EXPECT_NEAR(qGray(img.pixel(2, 2)), qGray(c.Corner), 2);
  }
}

namespace {

// An icon file whose one image is the given PNG file; its directory tells 256 x 256, as any does.
QByteArray IconOf(const QByteArray& Png) {
  QByteArray entry(16, 0);
  entry[4] = 1;
  entry[6] = 32;
  qToLittleEndian<quint32>(quint32(Png.size()), entry.data() + 8);
  qToLittleEndian<quint32>(22, entry.data() + 12);
  return QByteArray("\0\0\1\0\1\0", 6) + entry + Png;
}

// A GIF of W x H in two colours whose data only clears; Restores marks its frame as one to be
// undone before the next.
QByteArray BlankGif(int W, int H, bool Restores) {
  QByteArray b("GIF89a");
  const auto u16 = [&b](int V) {
    b += char(V & 255);
    b += char(V >> 8);
  };
  u16(W);
  u16(H);
  b += QByteArray("\x80\0\0\0\0\0\xff\xff\xff", 9);
  if (Restores) b += QByteArray("\x21\xF9\x04\x0C\0\0\0\0", 8);
  b += ',';
  u16(0);
  u16(0);
  u16(W);
  u16(H);
  // No local colours; codes of three bits: clear, then end.
  b += QByteArray("\0\x02\x01\x2C\0;", 6);
  return b;
}

} // namespace

TEST(Picture, IconsAndGifsStayWithinWhatOnePictureMayTake) {
  // Readers that take a picture whole: an icon whose image is a PNG file is held at the size it is
  // shown, as that file is; a GIF reader keeps a frame to be undone twice, and such a GIF is
  // refused where both would not fit what one picture may take.
  QImage small(20, 10, QImage::Format_ARGB32);
  small.fill(qRgba(10, 200, 30, 128));
  const QByteArray smallIcon = IconOf(Encode(small, "PNG"));
  const struct {
    const char* Name;
    QByteArray Bytes;
    QSize Shown; // empty: refused
    bool Streamed;
  } cases[] = {
      {"icon of a large png", IconOf(PngBomb(5600, 5600)), {4096, 4096}, true},
      {"icon of a small png", smallIcon, {20, 10}, true},
      {"gif", BlankGif(4500, 4500, false), {4096, 4096}, false},
      {"gif undoing a small frame", BlankGif(2000, 1000, true), {2000, 1000}, false},
      {"gif undoing a large frame", BlankGif(4500, 4500, true), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAllocationWatch watch;
    if (c.Shown.isEmpty()) {
      try {
        LoadGraphic(c.Bytes);
        ADD_FAILURE() << "loaded";
      } catch (const EInvalidGraphic& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("200 MB"))) << e.Message().toStdString();
      }
      if (TAllocationWatch::Available()) {
        EXPECT_LT(watch.LargestBlock(), size_t(1) << 20);
      }
      continue;
    }
    std::unique_ptr<TGraphic> g;
    ASSERT_NO_THROW(g = LoadGraphic(c.Bytes));
    EXPECT_EQ(QSize(g->Width(), g->Height()), c.Shown);
    if (c.Streamed && TAllocationWatch::Available()) {
      EXPECT_LE(watch.LargestBlock(), size_t(c.Shown.width()) * c.Shown.height() * 4 + (1 << 20));
    }
  }
  // The icon's picture is the one Qt's icon reader gives.
  const QImage want = QImage::fromData(smallIcon, "ICO").convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(LoadGraphic(smallIcon)->ToImage().convertToFormat(QImage::Format_ARGB32), want);
  // A one-pixel frame far to the right of a screen of no width and 10,000 rows: Qt's reader tells
  // the frame's extent, one row high, but decodes the whole screen grown to the frame (1913 x
  // 10000 pixels). What is decoded is what the budget weighs, before a pixel of it is held.
  const QByteArray farFrame = Hex("47 49 46 38 39 61 00 00 10 27 00 00 00 2c 78 07 00 00 01 00 01 00 00 "
                                  "02 02 44 01 00 3b");
  const TPixelBudget budget(1 << 20);
  TAllocationWatch watch;
  EXPECT_THROW(LoadGraphic(farFrame), EInvalidGraphic);
  if (TAllocationWatch::Available()) {
    EXPECT_LT(watch.LargestBlock(), size_t(1) << 20);
  }
}

TEST(Picture, PicturesReadRowByRowMatchTheWholePictureShrunk) {
  // Rows longer than any label shows take the row-by-row readers; every kind of row they take
  // gives the pixels Qt's reader of the whole picture gives, picked the same way.
  QImage colours(20000, 24, QImage::Format_ARGB32);
  for (int y = 0; y < colours.height(); ++y)
    for (int x = 0; x < colours.width(); ++x)
      colours.setPixel(x, y, qRgba(x * 7 % 256, y * 10, (x / 80) % 256, x % 3 == 0 ? 255 : (x + y) % 256));
  QImage palette = colours.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  const struct Variant {
    const char* Name;
    QImage Image;
    const char* Format;
  } variants[] = {
      {"png rgb", colours.convertToFormat(QImage::Format_RGB32), "PNG"},
      {"png rgba", colours, "PNG"},
      {"png grey", colours.convertToFormat(QImage::Format_Grayscale8), "PNG"},
      {"png palette", palette, "PNG"},
      {"png 16 bits", colours.convertToFormat(QImage::Format_RGBA64), "PNG"},
      {"png 1 bit", colours.convertToFormat(QImage::Format_Mono), "PNG"},
      {"tiff rgb", colours.convertToFormat(QImage::Format_RGB32), "TIFF"},
      {"tiff rgba", colours, "TIFF"},
      {"tiff premultiplied", colours.convertToFormat(QImage::Format_ARGB32_Premultiplied), "TIFF"},
      {"tiff grey", colours.convertToFormat(QImage::Format_Grayscale8), "TIFF"},
      {"tiff palette", palette, "TIFF"},
      {"tiff 1 bit", colours.convertToFormat(QImage::Format_Mono), "TIFF"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.Name);
    const QByteArray bytes = Encode(v.Image, v.Format);
    // Compared as premultiplied: Qt's TIFF reader premultiplies, which loses the colour of
    // nearly clear pixels.
    const QImage whole = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(whole.size(), colours.size());
    const QImage shown = DecodeBounded(bytes, nullptr).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(16384, 19));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        // Each shown pixel is the source pixel under its middle.
        const QRgb want = whole.pixel((x * 20000 + 10000) / 16384, (y * 24 + 12) / 19);
        const QRgb got = shown.pixel(x, y);
        if ((std::abs(qRed(want) - qRed(got)) > 1 || std::abs(qGreen(want) - qGreen(got)) > 1 ||
             std::abs(qBlue(want) - qBlue(got)) > 1 || std::abs(qAlpha(want) - qAlpha(got)) > 1))
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

namespace {

using TPixelAt = std::function<QRgb(int X, int Y)>;

void OnPngWrite(png_structp Png, png_bytep Data, size_t Count) {
  static_cast<QByteArray*>(png_get_io_ptr(Png))
      ->append(reinterpret_cast<const char*>(Data), qsizetype(Count));
}

// An interlaced RGBA PNG of W x H whose pixels Pixel gives, made a row at a time.
QByteArray InterlacedPng(int W, int H, const TPixelAt& Pixel) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, OnPngWrite, nullptr);
  png_set_IHDR(png, info, png_uint_32(W), png_uint_32(H), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  std::vector<unsigned char> row(size_t(W) * 4);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const QRgb p = Pixel(x, y);
        unsigned char* to = row.data() + size_t(x) * 4;
        to[0] = uchar(qRed(p)), to[1] = uchar(qGreen(p)), to[2] = uchar(qBlue(p)), to[3] = uchar(qAlpha(p));
      }
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A tiled, deflated RGBA TIFF of W x H in tiles of Tile x Tile, made a tile at a time.
QByteArray TiledTiff(int W, int H, int Tile, const TPixelAt& Pixel) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("tiled.tif")));
  TIFF* tif = TIFFOpen(path.constData(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(W));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(H));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(Tile));
  TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(Tile));
  std::vector<unsigned char> tile(size_t(Tile) * Tile * 4);
  for (int ty = 0; ty < H; ty += Tile)
    for (int tx = 0; tx < W; tx += Tile) {
      for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x) {
          const QRgb p = tx + x < W && ty + y < H ? Pixel(tx + x, ty + y) : 0;
          unsigned char* to = tile.data() + (size_t(y) * Tile + x) * 4;
          to[0] = uchar(qRed(p)), to[1] = uchar(qGreen(p)), to[2] = uchar(qBlue(p)), to[3] = uchar(qAlpha(p));
        }
      TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
    }
  TIFFClose(tif);
  QFile f(QFile::decodeName(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

} // namespace

TEST(Picture, InterlacedPngTiledTiffAndBitmapsAreReadRowByRow) {
  // The kinds that were decoded whole before they were shrunk: each gives the pixels of the whole
  // picture picked as any other shrunk picture's.
  const TPixelAt colours = [](int X, int Y) { return qRgba(X * 7 % 256, Y * 10 % 256, (X / 80) % 256, 255); };
  QImage whole(20000, 24, QImage::Format_RGB32);
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      whole.setPixel(x, y, colours(x, y));
  const QImage palette = whole.convertToFormat(QImage::Format_Indexed8);
  const struct {
    const char* Name;
    QByteArray Bytes;
    QImage Expected;
  } variants[] = {
      {"interlaced png", InterlacedPng(20000, 24, colours), whole},
      {"tiled tiff", TiledTiff(20000, 24, 64, colours), whole},
      {"bmp", Encode(whole, "BMP"), whole},
      {"bmp palette", Encode(palette, "BMP"), palette.convertToFormat(QImage::Format_RGB32)},
      {"bmp 1 bit", Encode(whole.convertToFormat(QImage::Format_Mono), "BMP"),
       whole.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB32)},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.Name);
    const QImage shown = DecodeBounded(v.Bytes, nullptr).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(16384, 19));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != v.Expected.pixel((x * 20000 + 10000) / 16384, (y * 24 + 12) / 19))
          ++differing;
    EXPECT_EQ(differing, 0);
  }
  // Declaring tens of millions of pixels, each is held at the shown size only.
  const TPixelAt blank = [](int, int) { return qRgba(0, 0, 0, 0); };
  QByteArray bmp = DeclaredBmp(5600, 5600, 5600 * 3 * 5600);
  const struct {
    const char* Name;
    QByteArray Bytes;
  } bombs[] = {
      {"interlaced png", InterlacedPng(5600, 5600, blank)},
      {"tiled tiff", TiledTiff(5600, 5600, 256, blank)},
      {"bmp", bmp},
  };
  for (const auto& b : bombs) {
    SCOPED_TRACE(b.Name);
    TAllocationWatch watch;
    std::unique_ptr<TGraphic> g;
    ASSERT_NO_THROW(g = LoadGraphic(b.Bytes));
    EXPECT_EQ(QSize(g->Width(), g->Height()), QSize(4096, 4096));
    if (TAllocationWatch::Available()) {
      EXPECT_LE(watch.LargestBlock(), size_t(4096) * 4096 * 4 + (1 << 20));
    }
  }
}

#include "AllocationWatch.h"
#include "TestSupport.h"
#include "platform/Pictures.h"

#include "CpuClock.h"
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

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

TEST(Picture, OtherFormatsQtReadsBecomeBitmaps) {
  std::unique_ptr<TGraphic> g = LoadGraphic(Encode(Gradient(7, 5), "TIFF"));
  ASSERT_NE(dynamic_cast<TBitmap*>(g.get()), nullptr);
  EXPECT_EQ(g->Width(), 7);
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

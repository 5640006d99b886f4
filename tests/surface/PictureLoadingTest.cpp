// Picture files into pictures: kept as they are, or turned into JPEG at a size taken from the
// options and the label; damaged files and absurd factors end in an error, never a crash.
#include "surface/PictureLoading.h"
#include "LanguageScope.h"
#include "PsdWriter.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "platform/Emf.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

QString WriteImage(const TTempProgramFolder& F, const QString& Name, int W, int H, const char* Format) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString path = F.Path(Name);
  EXPECT_TRUE(img.save(path, Format));
  return path;
}

QString WriteBytes(const TTempProgramFolder& F, const QString& Name, const QByteArray& Bytes) {
  QFile f(F.Path(Name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
  return f.fileName();
}

TPictureOptions Jpeg(bool FitSize, const QString& Times, bool OriSize = false) {
  TPictureOptions o;
  o.ImageJPG = true;
  o.FitSize = FitSize;
  o.OriSize = OriSize;
  o.ImageTimes = Times;
  return o;
}

} // namespace

TEST(PictureLoading, WithoutJpegThePictureKeepsItsKind) {
  TTempProgramFolder f(false);
  TPicture pic;
  EXPECT_TRUE(LoadImage(WriteImage(f, "a.png", 20, 10, "PNG"), pic, TPictureOptions{}));
  ASSERT_NE(dynamic_cast<TPngImage*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 20);
  // The options come from User.ini; none written means none on.
  TPicture again;
  EXPECT_TRUE(LoadImage(WriteImage(f, "b.bmp", 7, 3, "BMP"), again));
  EXPECT_NE(dynamic_cast<TBitmap*>(again.Graphic()), nullptr);
}

TEST(PictureLoading, SurfaceLoaderEnlargesByTheFactor) {
  TTempProgramFolder f(false);
  const QString bmp = WriteImage(f, "p.bmp", 200, 100, "BMP");
  struct {
    TPictureOptions Options;
    QSize Size;
  } cases[] = {
      {Jpeg(true, "1.5"), {300, 150}}, {Jpeg(true, "1,5"), {300, 150}}, // the other decimal separator
      {Jpeg(true, ""), {400, 200}},    {Jpeg(true, "abc"), {400, 200}}, {Jpeg(false, "3"), {200, 100}},
  };
  for (const auto& c : cases) {
    TPicture pic;
    ASSERT_TRUE(LoadImage(bmp, pic, c.Options));
    ASSERT_NE(pic.Jpeg(), nullptr) << c.Options.ImageTimes.toStdString();
    EXPECT_EQ(QSize(pic.Width(), pic.Height()), c.Size) << c.Options.ImageTimes.toStdString();
  }
  // An icon keeps its own size whatever FitSize says.
  TPicture ico;
  ASSERT_TRUE(LoadImage(WriteImage(f, "i.ico", 32, 32, "ICO"), ico, Jpeg(true, "3")));
  EXPECT_NE(ico.Jpeg(), nullptr);
  EXPECT_EQ(ico.Width(), 32);
}

TEST(PictureLoading, MainLoaderSizesAgainstTheLabel) {
  TTempProgramFolder f(false);
  const QString big = WriteImage(f, "big.png", 1000, 500, "PNG");
  // The label holds 100 x 100: the picture fits as 100 x 50.
  struct {
    TPictureOptions Options;
    QSize Size;
  } cases[] = {
      {Jpeg(true, "3"), {300, 150}},
      {Jpeg(true, ""), {200, 100}},
      {Jpeg(true, "3", true), {1000, 500}},
      {Jpeg(false, ""), {500, 250}}, // five times the fitted size
  };
  for (const auto& c : cases) {
    TPicture pic;
    ASSERT_TRUE(LoadImg(big, pic, c.Options, 100, 100));
    ASSERT_NE(pic.Jpeg(), nullptr);
    EXPECT_EQ(QSize(pic.Width(), pic.Height()), c.Size);
  }
  // A picture smaller than the label is converted at its own size.
  TPicture small;
  ASSERT_TRUE(LoadImg(WriteImage(f, "s.png", 40, 20, "PNG"), small, Jpeg(true, "3"), 100, 100));
  EXPECT_EQ(QSize(small.Width(), small.Height()), QSize(40, 20));
}

TEST(PictureLoading, BadFilesFailAndKeepThePicture) {
  TTempProgramFolder f(false);
  const QString damaged = WriteBytes(f, "d.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(40, '\x07'));
  const QString text = WriteBytes(f, "t.jpg", "not a picture at all");
  const QString empty = WriteBytes(f, "e.bmp", QByteArray());
  const QString good = WriteImage(f, "g.png", 50, 40, "PNG");
  for (const QString& path : {damaged, text, empty, f.Path("missing.png")}) {
    TPicture pic;
    ASSERT_TRUE(LoadImage(good, pic, TPictureOptions{}));
    EXPECT_FALSE(LoadImg(path, pic, TPictureOptions{}, 100, 100)) << path.toStdString();
    EXPECT_FALSE(LoadImg(path, pic, Jpeg(true, "2"), 100, 100)) << path.toStdString();
    EXPECT_THROW(LoadImage(path, pic, TPictureOptions{}), Exception) << path.toStdString();
    EXPECT_EQ(pic.Width(), 50);
  }
  // A factor that would ask for gigabytes of bitmap is refused.
  TPicture pic;
  EXPECT_FALSE(LoadImg(good, pic, Jpeg(true, "1e9"), 10, 10));
  EXPECT_THROW(LoadImage(good, pic, Jpeg(true, "100000")), Exception);
  EXPECT_TRUE(pic.Empty());
}

TEST(PictureLoading, FilterListsWhatTheDialogOffers) {
  const QStringList parts = ImgExt().split('|');
  ASSERT_GE(parts.size(), 14);
  EXPECT_EQ(parts[0], QStringLiteral("모두"));
  {
    // The English dialog names its first entry in English.
    TLanguage english(1);
    EXPECT_EQ(ImgExt().split('|')[0], QStringLiteral("All pictures"));
    EXPECT_EQ(ImgNameFilters()[0].left(13), QStringLiteral("All pictures "));
  }
  EXPECT_TRUE(parts[1].contains("*.png"));
  EXPECT_TRUE(parts[1].contains("*.wmf"));
  EXPECT_EQ(parts[3], "*.gif");
  EXPECT_EQ(parts[5], "*.jpg;*.jpeg;*.jpe");
  EXPECT_EQ(ImgNameFilters().size(), parts.size() / 2);
  EXPECT_EQ(ImgNameFilters()[3], "Photoshop images (*.psd *.pdd)");
  EXPECT_EQ(ImgNameFilters()[4], "Standard Windows bitmap images (*.bmp *.dib)");
  // Formats no reader of this machine opens are not offered, nor palettes, which hold no picture.
  for (const char* gone : {"*.psp", "*.cel", "*.scr", "*.pal"})
    EXPECT_FALSE(ImgExt().contains(QLatin1String(gone))) << gone;
  // An English window's dialog offers every picture in English.
  const TLanguage english(1);
  EXPECT_EQ(ImgNameFilters().value(0).section(QLatin1Char('('), 0, 0), QStringLiteral("All pictures "));
}

namespace {
// A 1 x 1 red picture in the GIF format: Qt writes none.
QByteArray RedGif() {
  return QByteArray::fromHex("47494638396101000100800000" // GIF89a, 1 x 1, a table of two colours
                             "ff0000ffffff"               // red, white
                             "2c0000000001000100"
                             "00"         // the picture's place, no table of its own
                             "0202440100" // pixel 0 (red)
                             "3b");
}
// A 4 x 3 red picture in the Truevision format, uncompressed, top row first, with the closing
// signature of the format's second version. Its first bytes read like a cursor's.
QByteArray RedTga() {
  QByteArray b = QByteArray::fromHex("000002"
                                     "0000000000"
                                     "00000000"
                                     "0400"
                                     "0300"
                                     "18"
                                     "20");
  for (int i = 0; i < 12; ++i)
    b.append(QByteArray::fromHex("0000ff"));
  b.append(QByteArray(8, '\0'));
  b.append("TRUEVISION-XFILE.", 17);
  b.append('\0');
  return b;
}
QByteArray RedEmf() {
  TEmfPaintDevice dev(40, 30);
  {
    QPainter p(&dev);
    p.fillRect(QRect(0, 0, 40, 30), Qt::red);
  }
  return dev.Bytes();
}
} // namespace

// Every file kind the open dialog offers opens and draws: one file of each offered name ending.
TEST(PictureLoading, EveryOfferedFormatOpensAndDraws) {
  TTempProgramFolder f;
  QFile wmf(TestDataPath("wmf/shapes-libreoffice.wmf"));
  ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
  const QByteArray wmfBytes = wmf.readAll();
  auto written = [&](const char* Format) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, Format)) << Format;
    return out;
  };
  auto older = [](const char* Name) {
    // Red 6 x 4 pictures (the fax: a black band across its page): ZSoft, SGI and fax written by
    // GraphicsMagick's gm tool, Dr. Halo (grey) and Wavefront by hand, since it writes neither.
    QFile file(TestDataPath(QStringLiteral("pictures/older/") + Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return file.readAll();
  };
  TPsdOptions packed;
  packed.Packed = true;
  const QByteArray psd = WritePsd(QImage::fromData(written("PNG")), packed);
  std::map<QString, QByteArray> samples = {
      {"gif", RedGif()},
      {"jpg", written("JPG")},
      {"jpeg", written("JPG")},
      {"jpe", written("JPG")},
      {"bmp", written("BMP")},
      {"dib", written("BMP")},
      {"ico", written("ICO")},
      {"emf", RedEmf()},
      {"wmf", wmfBytes},
      {"tga", RedTga()},
      {"ppm", written("PPM")},
      {"pgm", written("PGM")},
      {"pbm", written("PBM")},
      {"png", written("PNG")},
      {"vst", RedTga()},
      {"icb", RedTga()},
      {"vda", RedTga()},
      {"win", RedTga()},
      {"pcx", older("red.pcx")},
      {"pcc", older("red.pcx")},
      {"sgi", older("red.sgi")},
      {"bw", older("red.sgi")},
      {"rgb", older("red.sgi")},
      {"rgba", older("red.sgi")},
      {"fax", older("red.fax")},
      {"cut", older("red.cut")},
      {"rla", older("red.rla")},
      {"rpf", older("red.rla")},
      {"psd", psd},
      {"pdd", psd},
  };
  // A Photo-CD file is most of a megabyte whatever it shows: one is made here when the tool is.
  if (HaveProgram("gm")) {
    QProcess gm;
    gm.start("gm", {"convert", "-size", "6x4", "xc:red", "PCD:" + f.Path("made.pcd")});
    gm.waitForFinished(60000);
    QFile made(f.Path("made.pcd"));
    if (made.open(QIODevice::ReadOnly)) samples["pcd"] = made.readAll();
  }
  const QStringList offered = ImgExt().split('|')[1].split(';');
  ASSERT_FALSE(offered.isEmpty());
  for (const QString& pattern : offered) {
    const QString ext = pattern.mid(2);
    const auto sample = samples.find(ext);
    if (ext == "pcd" && sample == samples.end()) {
      std::cerr << "*.pcd not tried: GraphicsMagick's gm tool, which makes its sample, is missing "
                   "(scripts/setup installs it)\n";
      continue;
    }
    ASSERT_NE(sample, samples.end()) << "no sample file for the offered " << pattern.toStdString();
    const QString path = WriteBytes(f, QStringLiteral("sample.") + ext, sample->second);
    TPicture pic;
    ASSERT_TRUE(LoadImg(path, pic, TPictureOptions{}, 1000, 1000)) << pattern.toStdString();
    ASSERT_GT(pic.Width(), 0) << pattern.toStdString();
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      pic.Graphic()->Draw(p, QRectF(0, 0, 40, 40));
    }
    bool ink = false;
    for (int y = 0; y < 40 && !ink; ++y)
      for (int x = 0; x < 40 && !ink; ++x)
        ink = canvas.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink) << pattern.toStdString() << " drew nothing";
  }
}

// Picture files into pictures: kept as they are, or turned into JPEG at a size taken from the
// options and the label; damaged files and absurd factors end in an error, never a crash.
#include "surface/PictureLoading.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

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
  ASSERT_EQ(parts.size(), 36);
  EXPECT_EQ(parts[0], QStringLiteral("모두"));
  EXPECT_TRUE(parts[1].contains("*.png"));
  EXPECT_EQ(parts[5], "*.jpg;*.jpeg;*.jpe");
  EXPECT_EQ(ImgNameFilters().size(), 18);
  EXPECT_EQ(ImgNameFilters()[4], "Standard Windows bitmap images (*.bmp *.dib)");
}

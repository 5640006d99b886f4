// Pictures in a document keep the bytes of the file they came from through a save and an open,
// whatever their format and however small they are shown.
#include "DocumentFileFixtures.h"
#include "PsdWriter.h"
#include "document/DocumentFile.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

QByteArray Encoded(const QImage& Img, const char* Format) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, Format);
  // LZW, where the format has it: a large TIFF of few colours stays small.
  writer.setCompression(1);
  EXPECT_TRUE(writer.write(Img)) << Format;
  return out;
}

QImage Stripes(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)), W,
                y / 100 % 2 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
  return img;
}

QImage Colours(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, qRgb(x * 255 / W, y * 255 / H, (x + y) % 256));
  return img;
}

class PictureBytesTest : public ::testing::Test {
protected:
  TDocumentSetup Doc;
  QTemporaryDir Dir;
  void SetUp() override {
    RegisterDocumentKinds();
    RegisterClass(ClassOf<TdCustomFrame>());
  }
  QString Write(const QString& Name, const QByteArray& Bytes) {
    const QString path = Dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
  }
};

QByteArray Saved(const TPicture& Picture) {
  TMemoryStream ms;
  if (Picture.Graphic()) Picture.Graphic()->SaveToStream(ms);
  return ms.Bytes();
}

} // namespace

TEST_F(PictureBytesTest, EveryPictureIsWrittenBackWithTheBytesOfItsFile) {
  // A TIFF of more pixels than are shown, a drawing, a Photoshop picture, and the formats that
  // always kept theirs.
  const struct {
    const char* Name;
    QByteArray Bytes;
  } files[] = {
      {"big.tif", Encoded(Stripes(5000, 4000), "TIFF")},
      {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                      "<rect x=\"5\" y=\"5\" width=\"20\" height=\"10\" fill=\"red\"/></svg>"},
      {"photo.png", Encoded(Colours(60, 40), "PNG")},
      {"photo.jpg", Encoded(Colours(60, 40), "JPEG")},
      {"photo.psd", WritePsd(Colours(60, 40), TPsdOptions{TPsdMode::Cmyk, 8, true, 1, {}, {}})},
  };
  Doc.Report.Store->StopStore = true;
  TPqPage* page = Doc.AddPage(QStringLiteral("Page1"));
  Doc.Report.SetPageIndex(0);
  int i = 0;
  for (const auto& file : files) {
    auto* f = new TdCustomFrame(page);
    f->SetDiagram(page);
    f->SetBounds(10 + 100 * i, 10, 90, 90);
    f->SetOnlyName(QStringLiteral("5000%1").arg(i++));
    f->Image->Picture.LoadFromFile(Write(QString::fromLatin1(file.Name), file.Bytes));
    ASSERT_FALSE(f->Image->Picture.Empty()) << file.Name;
  }
  const QByteArray saved = Doc.Save();

  TDocumentSetup again;
  TMemoryStream s(saved);
  LoadDocumentFromStream(again.Report, s);
  TPqPage* read = again.Report.GetPages()->GetPage(0);
  ASSERT_EQ(read->Count(), int(std::size(files)));
  for (int k = 0; k < int(std::size(files)); ++k) {
    SCOPED_TRACE(files[k].Name);
    auto* f = dynamic_cast<TdCustomFrame*>(read->GetObj(k));
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->Image->Picture.Empty());
    const QByteArray bytes = Saved(f->Image->Picture);
    EXPECT_EQ(bytes.size(), files[k].Bytes.size());
    EXPECT_TRUE(bytes == files[k].Bytes);
  }
  // The TIFF is shown reduced, and that reduction is all that is shown of it.
  const TPicture& tiff = dynamic_cast<TdCustomFrame*>(read->GetObj(0))->Image->Picture;
  EXPECT_LE(uint64_t(tiff.Width()) * uint64_t(tiff.Height()), MaxDecodedPixels);
}

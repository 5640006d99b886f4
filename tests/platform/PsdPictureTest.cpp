// Photoshop pictures: the flattened picture opens in every colour mode, depth and packing a file
// holds it in, within the bounds of every other picture, and a damaged file ends in a message.
#include "PsdWriter.h"
#include "TestSupport.h"
#include "platform/PictureBounds.h"
#include "platform/Pictures.h"
#include "platform/PsdPictures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Colours that vary across and down, with a bright block in the top-left quarter, so that a
// picture read mirrored, turned or with its channels swapped does not match.
QImage Pattern(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, qRgb(20 + x * 200 / W, 60 + y * 150 / H, (x * 7 + y * 3) % 256));
  for (int y = 1; y < H / 2; ++y)
    for (int x = 2; x < W / 2; ++x)
      img.setPixel(x, y, qRgb(250, 240, 30));
  return img;
}

// What a mode shows of Source, as the writer stores it.
QImage Expected(const QImage& Source, TPsdMode Mode) {
  QImage out = Source.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = Source.pixel(x, y);
      const int g = qGray(p), i = qRed(p);
      switch (Mode) {
      case TPsdMode::Bitmap:
        out.setPixel(x, y, g < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        break;
      case TPsdMode::Grey:
      case TPsdMode::Duotone:
        out.setPixel(x, y, qRgb(g, g, g));
        break;
      case TPsdMode::Indexed:
        out.setPixel(x, y, qRgb(i, 255 - i, 128));
        break;
      default:
        break;
      }
    }
  return out;
}

QString LoadError(const QByteArray& Bytes) {
  try {
    LoadGraphic(Bytes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

QByteArray Saved(const TGraphic& G) {
  TMemoryStream ms;
  G.SaveToStream(ms);
  return ms.Bytes();
}

} // namespace

TEST(PsdPicture, EveryModeDepthAndPackingShowsThePicture) {
  const QImage source = Pattern(37, 21);
  const struct {
    TPsdMode Mode;
    int Depth;
  } kinds[] = {{TPsdMode::Rgb, 8},   {TPsdMode::Rgb, 16},    {TPsdMode::Grey, 8},
               {TPsdMode::Grey, 16}, {TPsdMode::Duotone, 8}, {TPsdMode::Cmyk, 8},
               {TPsdMode::Cmyk, 16}, {TPsdMode::Indexed, 8}, {TPsdMode::Bitmap, 1}};
  for (const auto& k : kinds)
    for (const bool packed : {false, true}) {
      TPsdOptions o;
      o.Mode = k.Mode;
      o.Depth = k.Depth;
      o.Packed = packed;
      // A mask channel after the colours, and resources and layers to be skipped by their length.
      o.ExtraChannels = 1;
      o.Resources = QByteArray("8BIM\x03\xED", 6) + QByteArray(30, '\x11');
      o.Layers = QByteArray(57, '\xFF');
      const QByteArray file = WritePsd(source, o);
      SCOPED_TRACE(testing::Message()
                   << "mode " << int(k.Mode) << ", " << k.Depth << " bits, packed " << packed);
      std::unique_ptr<TGraphic> g;
      ASSERT_NO_THROW(g = LoadGraphic(file));
      EXPECT_EQ(g->ToImage().convertToFormat(QImage::Format_RGB32), Expected(source, k.Mode));
      // Written back as the file it came from.
      EXPECT_TRUE(Saved(*g) == file);
    }
}

TEST(PsdPicture, ImageMagicksPicturesOpen) {
  if (!HaveProgram("convert-im6.q16"))
    GTEST_SKIP() << "ImageMagick's convert-im6.q16 is missing (scripts/setup installs it)";
  QTemporaryDir dir;
  const QImage colours = Pattern(45, 30), grey = Expected(colours, TPsdMode::Grey);
  // Run-length packed RGB, plain RGB, and grey (ImageMagick writes a grey picture in grey).
  const struct {
    QImage Source;
    QStringList Args;
    TPsdMode Mode;
  } cases[] = {{colours, {}, TPsdMode::Rgb},
               {colours, {"-compress", "none"}, TPsdMode::Rgb},
               {grey, {}, TPsdMode::Grey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const QImage& source = c.Source;
    ASSERT_TRUE(source.save(dir.filePath("source.png")));
    QProcess p;
    p.start("convert-im6.q16", QStringList{dir.filePath("source.png")} + c.Args +
                                   QStringList{"PSD:" + dir.filePath("made.psd")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile made(dir.filePath("made.psd"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    std::unique_ptr<TGraphic> g;
    ASSERT_NO_THROW(g = LoadGraphic(made.readAll()));
    const QImage got = g->ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage want = Expected(source, c.Mode);
    ASSERT_EQ(got.size(), want.size());
    // ImageMagick keeps 16-bit samples of its own: within a step or two.
    int worst = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) {
        const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 3);
  }
}

TEST(PsdPicture, LargePicturesAreShrunkOrRefusedByTheirHeader) {
  // 30,000 x 1,000 in packed rows of one colour: a small file shown at most 16,384 wide.
  QImage one(1, 1, QImage::Format_RGB32);
  TPsdOptions packed;
  packed.Packed = true;
  QByteArray file = WritePsd(one, packed).left(26 + 12 + 2);
  const auto setSize = [](QByteArray& B, uint32_t W, uint32_t H) {
    for (int i = 0; i < 4; ++i) {
      B[14 + i] = char(H >> (24 - 8 * i));
      B[18 + i] = char(W >> (24 - 8 * i));
    }
  };
  setSize(file, 30000, 1000);
  const QByteArray red = psdwrite::Pack(QByteArray(30000, char(200))),
                   dark = psdwrite::Pack(QByteArray(30000, char(10)));
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 1000; ++y)
      psdwrite::Put(file, uint64_t((c == 0 ? red : dark).size()), 2);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 1000; ++y)
      file += c == 0 ? red : dark;
  std::unique_ptr<TGraphic> g;
  ASSERT_NO_THROW(g = LoadGraphic(file));
  EXPECT_EQ(QSize(g->Width(), g->Height()), ShownSize(QSize(30000, 1000)));
  EXPECT_EQ(g->ToImage().pixel(g->Width() - 1, g->Height() - 1) & 0xFFFFFF, qRgb(200, 10, 10) & 0xFFFFFF);
  EXPECT_TRUE(Saved(*g) == file);

  // Beyond what a decode may take, and beyond the open budget, refused before any pixel.
  QByteArray huge = WritePsd(Pattern(4, 4));
  setSize(huge, 30000, 30000);
  EXPECT_EQ(LoadError(huge), TooManyPixels(30000, 30000, MaxWholeDecodePixels).Message());
  TPixelBudget budget(100);
  EXPECT_EQ(LoadError(WritePsd(Pattern(20, 10))), "The pictures together are too large");
}

TEST(PsdPicture, DamagedAndUnreadFilesEndInAMessage) {
  const QImage source = Pattern(12, 8);
  TPsdOptions rle;
  rle.Packed = true;
  const QByteArray plain = WritePsd(source), packed = WritePsd(source, rle);
  TPsdOptions lab;
  lab.Mode = TPsdMode::Lab;
  TPsdOptions bits32;
  bits32.Depth = 32;
  QByteArray version2 = plain, zip = plain, fewChannels = plain, longResources = plain, badRow = packed,
             longCount = packed, zeroWidth = plain;
  version2[5] = 2;
  zip[26 + 12 + 1] = 2;
  fewChannels[13] = 2;
  longResources[26 + 4 + 1] = char(0x7F);
  // A run that repeats past the end of its row.
  badRow[26 + 12 + 2 + 3 * 8 * 2] = char(-100);
  // A row count that reaches past the file's end.
  longCount[26 + 12 + 2] = char(0x7F);
  zeroWidth[21] = 0;
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
  } cases[] = {
      {"signature only", "8BPS", "PSD image is not valid"},
      {"cut in the header", plain.left(20), "PSD image is not valid"},
      {"cut in the rows", plain.left(plain.size() - 1), "PSD image is not valid"},
      {"packed, cut in the rows", packed.left(packed.size() - 1), "PSD image is not valid"},
      {"packed, cut in the counts", packed.left(26 + 12 + 2 + 10), "PSD image is not valid"},
      {"sections longer than the file", longResources, "PSD image is not valid"},
      {"a run past its row", badRow, "PSD image is not valid"},
      {"a count past the end", longCount, "PSD image is not valid"},
      {"fewer channels than colours", fewChannels, "PSD image is not valid"},
      {"no width", zeroWidth, "PSD image is not valid"},
      {"large-document version", version2, "This kind of PSD image is not read"},
      {"zip-compressed", zip, "This kind of PSD image is not read"},
      {"Lab colours", WritePsd(source, lab), "This kind of PSD image is not read"},
      {"32-bit samples", WritePsd(source, bits32), "This kind of PSD image is not read"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadError(c.Bytes), QString::fromLatin1(c.Message)) << c.Name;
}

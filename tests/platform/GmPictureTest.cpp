// The older picture formats read through GraphicsMagick: each opens as the picture it was made
// from, within the bounds of every other picture, from the bytes handed over alone.
#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/GmPictures.h"
#include "platform/PictureBounds.h"
#include "platform/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A smooth picture with a bright block in its top-left quarter, so that a picture read upside
// down or mirrored does not match.
QImage Pattern(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, qRgb(40 + x * 150 / W, 60 + y * 120 / H, 90));
  for (int y = 2; y < H / 2; ++y)
    for (int x = 3; x < W / 2; ++x)
      img.setPixel(x, y, qRgb(250, 240, 30));
  return img;
}

// Black and white, for the fax.
QImage Bilevel(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, ((x / 4 + y / 3) % 2 || (x < 10 && y < 6)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  return img;
}

QImage Grey(const QImage& Img) {
  QImage out = Img;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      out.setPixel(x, y, qRgb(qGray(Img.pixel(x, y)), qGray(Img.pixel(x, y)), qGray(Img.pixel(x, y))));
  return out;
}

// The file GraphicsMagick's own tool writes in Magick's format from Source saved as a PNG.
QByteArray GmConvert(const QImage& Source, const char* Magick) {
  QTemporaryDir dir;
  const QString png = dir.filePath("source.png"), out = dir.filePath("made");
  EXPECT_TRUE(Source.save(png));
  QProcess p;
  p.start("gm", {"convert", png, QString::fromLatin1(Magick) + ":" + out});
  p.waitForFinished(60000);
  QFile f(out);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Magick << ": " << p.readAllStandardError().toStdString();
  return f.readAll();
}

// The picture GraphicsMagick's own tool reads from a file of Magick's format.
QImage GmRead(const QByteArray& Bytes, const char* Magick) {
  QTemporaryDir dir;
  const QString in = dir.filePath("made"), png = dir.filePath("read.png");
  QFile f(in);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
  f.close();
  QProcess p;
  p.start("gm", {"convert", QString::fromLatin1(Magick) + ":" + in, png});
  p.waitForFinished(60000);
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// A Photo-CD written by the library holds one flat grey (its writer drops the picture), so the
// luminance of its base picture is drawn in: dark at the left growing downwards, bright at the
// right. Rows come in pairs: two rows of luminance, then half a row of each chroma.
QByteArray PhotoCd() {
  QByteArray b = GmConvert(Pattern(36, 24), "PCD");
  constexpr int base = 0x30000, w = 768, h = 512;
  if (b.size() < base + w * h * 3 / 2) return {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b[base + (y / 2) * (3 * w) + (y % 2) * w + x] = char(x < w / 2 ? 40 + y / 4 : 220);
  return b;
}

// Dr. Halo: width, height, a zero word, then each row as its byte count and runs of literal bytes
// (count below 128) ended by a zero. Without a palette the bytes are shades of grey.
QByteArray Cut(const QImage& Img) {
  QByteArray b;
  auto word = [&](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  word(Img.width()), word(Img.height()), word(0);
  for (int y = 0; y < Img.height(); ++y) {
    QByteArray runs;
    for (int x = 0; x < Img.width(); x += 100) {
      const int n = std::min(100, Img.width() - x);
      runs.append(char(n));
      for (int i = 0; i < n; ++i)
        runs.append(char(qGray(Img.pixel(x + i, y))));
    }
    runs.append('\0');
    word(int(runs.size()));
    b.append(runs);
  }
  return b;
}

// Wavefront: a 740-byte header of big-endian fields, a table of row offsets, then each row
// (bottom row first) as red, green and blue channels, each a length and runs of literal bytes.
QByteArray Rla(const QImage& Img, int DeclaredW = 0, int DeclaredH = 0) {
  const int w = DeclaredW ? DeclaredW : Img.width(), h = DeclaredH ? DeclaredH : Img.height();
  QByteArray b(740, '\0');
  auto put16 = [&](int at, int v) { qToBigEndian(uint16_t(v), b.data() + at); };
  for (int at : {0, 8}) // window and active window: left, right, bottom, top
    put16(at, 0), put16(at + 2, w - 1), put16(at + 4, 0), put16(at + 6, h - 1);
  put16(20, 3);      // colour channels
  put16(26, 0xFFFE); // revision
  std::memcpy(b.data() + 580, "rgb", 3);
  const int table = int(b.size());
  b.append(QByteArray(4 * Img.height(), '\0'));
  for (int row = 0; row < Img.height(); ++row) {
    qToBigEndian(uint32_t(b.size()), b.data() + table + 4 * row);
    const int y = Img.height() - 1 - row;
    for (int channel = 0; channel < 3; ++channel) {
      QByteArray runs;
      for (int x = 0; x < Img.width(); x += 100) {
        const int n = std::min(100, Img.width() - x);
        runs.append(char(256 - n));
        for (int i = 0; i < n; ++i) {
          const QRgb p = Img.pixel(x + i, y);
          runs.append(char(channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p)));
        }
      }
      b.append(char(runs.size() >> 8)).append(char(runs.size() & 0xFF));
      b.append(runs);
    }
  }
  return b;
}

// The largest difference of any channel between the picture and Expected, Expected's size taken
// from the picture's top-left corner (a fax is a page wide) or, for a picture of another size,
// from the pixel that covers each of Expected's pixels.
int LargestDifference(const QImage& Got, const QImage& Expected, bool Corner) {
  int worst = 0;
  for (int y = 0; y < Expected.height(); ++y)
    for (int x = 0; x < Expected.width(); ++x) {
      const int gx = Corner ? x : (2 * x + 1) * Got.width() / (2 * Expected.width());
      const int gy = Corner ? y : (2 * y + 1) * Got.height() / (2 * Expected.height());
      const QRgb a = Got.pixel(gx, gy), e = Expected.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                        std::abs(qBlue(a) - qBlue(e))});
    }
  return worst;
}

QString Write(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes) {
  const QString path = Dir.filePath(Name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
  return path;
}

// The window's language for the reasons a test reads, Korean again afterwards.
struct TInEnglish {
  TInEnglish() { Application.SetLanguage(1); }
  ~TInEnglish() { Application.SetLanguage(0); }
};

// The refusal of the picture file at Path, empty when it loads.
std::string LoadError(const QString& Path) {
  try {
    TPicture pic;
    pic.LoadFromFile(Path);
  } catch (const Exception& e) {
    return e.Message().toStdString();
  }
  return {};
}

} // namespace

TEST(GmPicture, EachFormatOpensAsThePictureItWasMadeFrom) {
  if (!HaveProgram("gm"))
    GTEST_SKIP() << "GraphicsMagick's gm tool is not installed (scripts/setup installs it)";
  const QImage colour = Pattern(36, 24), bilevel = Bilevel(40, 24);
  struct TCase {
    const char* Name;
    std::function<QByteArray()> Make;
    QImage Expected;
    bool Corner;
    int Tolerance;
  };
  const std::vector<TCase> cases = {
      {"made.pcx", [&] { return GmConvert(colour, "PCX"); }, colour, false, 2},
      {"made.pcc", [&] { return GmConvert(colour, "PCX"); }, colour, false, 2},
      {"made.sgi", [&] { return GmConvert(colour, "SGI"); }, colour, false, 2},
      {"made.rgb", [&] { return GmConvert(colour, "SGI"); }, colour, false, 2},
      {"made.pcd", [&] { return PhotoCd(); }, GmRead(PhotoCd(), "PCD"), false, 2},
      {"made.fax", [&] { return GmConvert(bilevel, "FAX"); }, bilevel, true, 0},
      // The first version of the format, with no closing signature.
      {"made.tga", [&] { return GmConvert(colour, "TGA"); }, colour, false, 2},
      {"made.vst", [&] { return GmConvert(colour, "TGA"); }, colour, false, 2},
      // The library writes neither of these.
      {"made.cut", [&] { return Cut(colour); }, Grey(colour), false, 2},
      {"made.rla", [&] { return Rla(colour); }, colour, false, 2},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    const QByteArray bytes = c.Make();
    ASSERT_FALSE(bytes.isEmpty()) << c.Name;
    ASSERT_FALSE(c.Expected.isNull()) << c.Name;
    if (QByteArray(c.Name).endsWith("tga")) {
      ASSERT_FALSE(bytes.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18)));
    }
    TPicture pic;
    ASSERT_NO_THROW(pic.LoadFromFile(Write(dir, c.Name, bytes)))
        << c.Name << ": " << LoadError(dir.filePath(c.Name));
    const QImage got = pic.Graphic()->ToImage();
    if (!c.Corner) {
      EXPECT_EQ(got.width() * c.Expected.height(), got.height() * c.Expected.width()) << c.Name;
    }
    EXPECT_LE(LargestDifference(got, c.Expected, c.Corner), c.Tolerance) << c.Name;
  }
}

// Headers that declare thousands of millions of pixels in a few bytes are refused by their size
// before a pixel is held, with the same words as any other picture.
TEST(GmPicture, OversizedHeadersAreRefusedBeforeDecoding) {
  auto le16 = [](QByteArray& b, int At, int V) { qToLittleEndian(uint16_t(V), b.data() + At); };
  auto be16 = [](QByteArray& b, int At, int V) { qToBigEndian(uint16_t(V), b.data() + At); };
  QByteArray pcx(128 + 64, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  le16(pcx, 8, 59999), le16(pcx, 10, 59999), le16(pcx, 66, 60000);
  // The library checks that a header's rows are all there, so these hold 6,000 x 6,000 pixels
  // (more than a whole decode may take) in a few runs: every SGI row is the same run-length row,
  // and the Truevision rows are runs of 128 repeats.
  constexpr int big = 6000;
  QByteArray sgi(512, '\0');
  be16(sgi, 0, 474), sgi[2] = 1, sgi[3] = 1, be16(sgi, 4, 2), be16(sgi, 6, big), be16(sgi, 8, big),
                     be16(sgi, 10, 1);
  {
    QByteArray row;
    for (int left = big; left > 0; left -= 127)
      row.append(char(std::min(left, 127))).append('\x40');
    row.append('\0');
    QByteArray starts(4 * big, '\0'), lengths(4 * big, '\0');
    for (int y = 0; y < big; ++y) {
      qToBigEndian(uint32_t(512 + 8 * big), starts.data() + 4 * y);
      qToBigEndian(uint32_t(row.size()), lengths.data() + 4 * y);
    }
    sgi.append(starts).append(lengths).append(row);
  }
  QByteArray tga(18, '\0');
  tga[2] = 10, le16(tga, 12, big), le16(tga, 14, big), tga[16] = 24, tga[17] = 0x20;
  for (int y = 0; y < big; ++y)
    for (int left = big; left > 0; left -= 128)
      tga.append(char(0x80 | (std::min(left, 128) - 1))).append("\0\0\xff", 3);
  // Rows of 60,000 grey pixels in runs of 127 repeats.
  QByteArray cut;
  {
    QByteArray runs;
    for (int left = 60000; left > 0; left -= 127)
      runs.append(char(0x80 | std::min(left, 127))).append('\x40');
    runs.append('\0');
    cut = QByteArray(6, '\0');
    le16(cut, 0, 60000), le16(cut, 2, 60000);
    cut.append(char(runs.size() & 0xFF)).append(char(runs.size() >> 8)).append(runs);
  }
  const QByteArray rla = Rla(QImage(1, 1, QImage::Format_RGB32), 30000, 30000);
  // Within the pixels a decode may take, but not within its memory: a run-length Truevision
  // picture of 5,000 x 4,000 and a Dr. Halo picture of 8,000 x 4,000, every row there.
  QByteArray wideTga(18, '\0');
  wideTga[2] = 10, le16(wideTga, 12, 5000), le16(wideTga, 14, 4000), wideTga[16] = 24, wideTga[17] = 0x20;
  for (int y = 0; y < 4000; ++y)
    for (int left = 5000; left > 0; left -= 128)
      wideTga.append(char(0x80 | (std::min(left, 128) - 1))).append("\0\0\xff", 3);
  QByteArray wideCut(6, '\0');
  le16(wideCut, 0, 8000), le16(wideCut, 2, 4000);
  {
    QByteArray runs;
    for (int left = 8000; left > 0; left -= 127)
      runs.append(char(0x80 | std::min(left, 127))).append('\x40');
    runs.append('\0');
    for (int y = 0; y < 4000; ++y)
      wideCut.append(char(runs.size() & 0xFF)).append(char(runs.size() >> 8)).append(runs);
  }
  const struct {
    const char* Name;
    QByteArray Bytes;
    // Which bound the refusal names, in each language: the library's own bounds stop some
    // headers while they are read, before their size is known.
    const char* English;
    const char* Korean;
  } cases[] = {
      {"huge.pcx", pcx, "more than the 200 MB one picture may take", "그림 하나에 쓸 수 있는 200 MB"},
      {"huge.sgi", sgi, "more than the 200 MB one picture may take", "그림 하나에 쓸 수 있는 200 MB"},
      {"huge.tga", tga, "more than the 200 MB one picture may take", "그림 하나에 쓸 수 있는 200 MB"},
      {"huge.cut", cut, "pixels, more than the 33,554,432 pixels", "이 프로그램이 읽는 33,554,432 점보다"},
      {"huge.rla", rla, "30,000 x 30,000 pixels, more than the 33,554,432 pixels", "30,000 x 30,000 점으로"},
      {"wide.tga", wideTga, "MB, more than the 200 MB one picture may take",
       "그림 하나에 쓸 수 있는 200 MB를 넘습니다"},
      {"wide.cut", wideCut, "MB, more than the 200 MB one picture may take",
       "그림 하나에 쓸 수 있는 200 MB를 넘습니다"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases)
    for (int language : {1, 0}) {
      Application.SetLanguage(language);
      const QString path = Write(dir, c.Name, c.Bytes);
      const QString message = QString::fromStdString(LoadError(path));
      EXPECT_TRUE(message.contains(u'"' + path + u'"')) << message.toStdString();
      EXPECT_TRUE(message.contains(QString::fromUtf8(language ? c.English : c.Korean)))
          << message.toStdString();
    }
  Application.SetLanguage(0);
  // Within an open budget a picture that fits alone is refused once the budget is spent.
  const TPixelBudget budget(100);
  EXPECT_EQ(LoadError(Write(dir, "small.rla", Rla(Pattern(20, 10)))), "The pictures together are too large");
}

// The format is the one the file's name gives: bytes of another format are not guessed at.
TEST(GmPicture, TheNameChoosesTheReaderAndWrongFilesAreRefused) {
  QTemporaryDir dir;
  const TInEnglish english;
  // A ZSoft picture under a Dr. Halo name, and a Dr. Halo picture under a Wavefront name.
  QByteArray pcx(128 + 64, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  // Each refusal names the file and says why.
  for (const auto& [name, bytes, why] : std::vector<std::tuple<QString, QByteArray, const char*>>{
           {"zsoft.cut", pcx, "the file is not a valid CUT picture."},
           {"halo.rla", Cut(Pattern(20, 10)), "the picture is cut short"},
           // A Wavefront picture taller than wide, whose rows the library's reader mixes up.
           {"tall.rla", Rla(Pattern(10, 20)), "the file is not a valid RLA picture."}}) {
    const QString path = Write(dir, name, bytes);
    EXPECT_EQ(QString::fromStdString(LoadError(path)).section(u':', 0, 1),
              QStringLiteral("The file \"%1\" cannot be opened: %2").arg(path, why).section(u':', 0, 1));
  }
  EXPECT_EQ(LoadError(Write(dir, "square.rla", Rla(Pattern(20, 20)))), "");
  // Truncated files end in the reader's refusal, never in a crash.
  const QByteArray rla = Rla(Pattern(20, 10));
  EXPECT_FALSE(LoadError(Write(dir, "cut-short.rla", rla.left(800))).empty());
}

// A Dr. Halo picture may have a palette file beside it; the reader is never told where the picture
// lies, so a palette there (even a pipe no one writes to) is not opened.
TEST(GmPicture, NoFileBesideThePictureIsOpened) {
  QTemporaryDir dir;
  const QImage grey = Grey(Pattern(20, 10));
  const QString path = Write(dir, "halo.cut", Cut(grey));
  for (const char* pal : {"halo.pal", "halo.PAL", "halo"})
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(pal)).constData(), 0600), 0) << pal;
  TPicture pic;
  ASSERT_NO_THROW(pic.LoadFromFile(path));
  EXPECT_EQ(LargestDifference(pic.Graphic()->ToImage(), grey, false), 0);
}

// A picture whose format has a signature keeps its own bytes; one whose format is known by its
// name alone is kept as a bitmap, since its bytes, read back from a document, would name nothing.
TEST(GmPicture, PicturesReadBackFromTheirSavedBytes) {
  if (!HaveProgram("gm"))
    GTEST_SKIP() << "GraphicsMagick's gm tool is not installed (scripts/setup installs it)";
  const QImage colour = Pattern(36, 24);
  QTemporaryDir dir;
  for (const auto& [name, bytes, kept] :
       std::vector<std::tuple<const char*, QByteArray, bool>>{{"x.pcx", GmConvert(colour, "PCX"), true},
                                                              {"x.sgi", GmConvert(colour, "SGI"), true},
                                                              {"x.tga", GmConvert(colour, "TGA"), false},
                                                              {"x.rla", Rla(colour), false}}) {
    TPicture pic;
    ASSERT_NO_THROW(pic.LoadFromFile(Write(dir, name, bytes))) << name;
    TMemoryStream saved;
    pic.Graphic()->SaveToStream(saved);
    EXPECT_EQ(saved.Bytes() == bytes, kept) << name;
    std::unique_ptr<TGraphic> back;
    ASSERT_NO_THROW(back = LoadGraphic(saved.Bytes())) << name;
    EXPECT_LE(LargestDifference(back->ToImage(), colour, false), 2) << name;
  }
}

// A line of pixels longer than any shown side is shrunk in its proportions, as any other picture.
TEST(GmPicture, LongPicturesAreShrunkToTheShownSize) {
  QTemporaryDir dir;
  QImage wide(20000, 10, QImage::Format_RGB32);
  for (int y = 0; y < wide.height(); ++y)
    for (int x = 0; x < wide.width(); ++x)
      wide.setPixel(x, y, qRgb(x * 250 / 20000, 100, 20 * y));
  TPicture pic;
  ASSERT_NO_THROW(pic.LoadFromFile(Write(dir, "wide.rla", Rla(wide))));
  const QImage got = pic.Graphic()->ToImage();
  ASSERT_EQ(got.size(), QSize(16384, 8));
  EXPECT_LE(LargestDifference(got, wide.scaled(1000, 8), false), 20);
}

// A header that declares more pixels than its bytes can hold is refused before a row is decoded,
// and a decode that runs past its time is stopped: either way the message names the file and
// says why, where the reader used to decode millions of rows that were not there.
TEST(GmPicture, PicturesTheirBytesCannotFillOrThatDecodeTooLongAreRefusedSayingWhy) {
  auto le16 = [](QByteArray& b, int At, int V) { qToLittleEndian(uint16_t(V), b.data() + At); };
  // 3,000 x 3,000 pixels declared, ten rows of runs there.
  QByteArray cut(6, '\0');
  le16(cut, 0, 3000), le16(cut, 2, 3000);
  {
    QByteArray runs;
    for (int left = 3000; left > 0; left -= 127)
      runs.append(char(0x80 | std::min(left, 127))).append('\x40');
    runs.append('\0');
    for (int y = 0; y < 10; ++y)
      cut.append(char(runs.size() & 0xFF)).append(char(runs.size() >> 8)).append(runs);
  }
  // A Wavefront header of 4,000 x 4,000 without its table of rows.
  const QByteArray rla = Rla(QImage(1, 1, QImage::Format_RGB32), 4000, 4000).left(760);
  // A fax has no header to check: its reader decodes until its bytes run out. The first rows of a
  // page written by GraphicsMagick, then nothing.
  const QByteArray fax = Hex("00 14 d9 a8 00 a6 cd 40 05 36 6a 00 29 b3 50 01");
  QTemporaryDir dir;
  const TInEnglish english;
  // Time enough for each refusal to be the one its bytes call for, however slow the machine.
  SetGmDecodeBounds(MaxWholeDecodePixels, MaxDecodeBytes, 60000);
  for (const auto& [name, bytes, why] : std::vector<std::tuple<QString, QByteArray, const char*>>{
           {"short.cut", cut, "header declares 3,000 x 3,000 pixels"},
           {"short.rla", rla, "header declares 4,000 x 4,000 pixels"},
           {"short.fax", fax, ": the picture is cut short"},
           {"empty.fax", {}, ": the file is empty."},
           {"empty.cut", {}, ": the file is empty."}}) {
    const QString path = Write(dir, name, bytes);
    const QString message = QString::fromStdString(LoadError(path));
    EXPECT_TRUE(message.contains(u'"' + path + u'"') && message.contains(QLatin1String(why)))
        << message.toStdString();
  }
  // A whole picture of every format, held to no time at all, is stopped where its reader reports
  // its first rows.
  const QImage colour = Pattern(300, 200);
  std::vector<std::pair<QString, QByteArray>> whole = {{"whole.cut", Cut(Grey(colour))},
                                                       {"whole.rla", Rla(colour)}};
  if (HaveProgram("gm"))
    for (const char* f : {"PCX", "SGI", "FAX"})
      whole.emplace_back(QStringLiteral("whole.") + QString::fromLatin1(f).toLower(), GmConvert(colour, f));
  SetGmDecodeBounds(MaxWholeDecodePixels, MaxDecodeBytes, 0);
  for (const auto& [name, bytes] : whole) {
    const QString path = Write(dir, name, bytes);
    const QString message = QString::fromStdString(LoadError(path));
    EXPECT_TRUE(message.contains(u'"' + path + u'"') && message.contains(QLatin1String(" 0")))
        << message.toStdString();
  }
  SetGmDecodeBounds(MaxWholeDecodePixels, MaxDecodeBytes, 1000);
  for (const auto& [name, bytes] : whole)
    EXPECT_EQ(LoadError(Write(dir, name, bytes)), "") << name.toStdString();
}

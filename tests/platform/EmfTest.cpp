// The metafile recorder and player: what the canvas draws into a metafile must play back as the
// canvas draws it on pixels, the records must follow the file format, and damaged files must
// never crash the player.
#include "platform/Emf.h"
#include "CpuClock.h"
#include "TestSupport.h"
#include "platform/EmfCanvas.h"
#include "platform/EmfRecords.h"
#include "platform/Pictures.h"
#include "tests/common/PixelTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

namespace {

// Every drawing call the label drawing makes, once.
void DrawSample(TCanvas& C) {
  C.Brush.Color = clYellow;
  C.Pen.Color = clBlack;
  C.Rectangle(10, 10, 110, 70);
  C.Brush.Color = clBlue;
  C.Pen.Width = 3;
  C.Ellipse(130, 10, 230, 90);
  C.Pen.Width = 1;
  C.Brush.Color = clRed;
  const std::vector<TPoint> star = {{260, 80}, {290, 10}, {320, 80}, {250, 35}, {330, 35}};
  C.Polygon(star); // odd-even: the middle stays unfilled
  C.Pen.Color = clGreen;
  C.Pen.Width = 4;
  C.PolyBezier(std::vector<TPoint>{{10, 150}, {60, 90}, {110, 210}, {200, 130}});
  C.Pen.Width = 1;
  C.Pen.Color = clNavy;
  C.MoveTo(10, 220);
  C.LineTo(330, 220);
  C.Brush.Style = bsClear;
  C.Font.Name = QStringLiteral("Arial");
  C.Font.Height = -20;
  C.Font.Color = clMaroon;
  C.TextOut(220, 110, QStringLiteral("Label 42"));
  C.Font.Orientation = 900;
  C.TextOut(340, 200, QStringLiteral("Turned"));
  C.Font.Orientation = 0;
  C.Brush.Style = bsSolid;
  TBitmap bmp(20, 10);
  bmp.MutableImage().fill(QColor(0, 128, 0));
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      bmp.MutableImage().setPixelColor(x, y, QColor(255, 0, 255));
  C.StretchDraw(TRect(260, 140, 320, 170), bmp);
  // Clipped: only the left half of this box shows.
  TRegion clip(TRect(10, 240, 60, 290));
  C.SelectClipRgn(&clip);
  C.Brush.Color = clPurple;
  C.Pen.Style = psClear;
  C.Rectangle(10, 240, 110, 290);
  C.SelectClipRgn(nullptr);
  C.Pen.Style = psSolid;
}

constexpr int kW = 380, kH = 300;

// Where each figure of the sample lies.
const struct {
  const char* What;
  QRect Area;
} kAreas[] = {
    {"rectangle", {8, 8, 106, 66}},      {"ellipse", {128, 8, 106, 86}}, {"star", {248, 8, 86, 76}},
    {"bezier", {8, 88, 196, 124}},       {"line", {8, 216, 326, 8}},     {"text", {218, 105, 110, 30}},
    {"turned text", {338, 110, 30, 95}}, {"bitmap", {258, 138, 64, 34}}, {"clip", {8, 238, 104, 54}},
};

QImage Direct() {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  TCanvas c(&img);
  DrawSample(c);
  c.ReleaseHandle();
  return img;
}

TMetafile Recorded() {
  TMetafile m;
  m.SetSize(kW, kH);
  {
    TMetafileCanvas c(m);
    DrawSample(c);
  }
  return m;
}

QImage Played(const TMetafile& M, int W = kW, int H = kH) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  TCanvas c(&img);
  c.StretchDraw(TRect(0, 0, W, H), M);
  c.ReleaseHandle();
  return img;
}

// Share of pixels in R whose colour is not found in B within Slack pixels of the same place
// (a channel may differ by Tolerance).
double Difference(const QImage& A, const QImage& B, const QRect& R, int Tolerance = 60, int Slack = 0) {
  auto near = [&](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= Tolerance && std::abs(a.green() - b.green()) <= Tolerance &&
           std::abs(a.blue() - b.blue()) <= Tolerance;
  };
  int diff = 0, all = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x) {
      const QColor a = A.pixelColor(x, y);
      bool found = false;
      for (int dy = -Slack; dy <= Slack && !found; ++dy)
        for (int dx = -Slack; dx <= Slack && !found; ++dx)
          found = B.valid(x + dx, y + dy) && near(a, B.pixelColor(x + dx, y + dy));
      ++all;
      if (!found) ++diff;
    }
  return all ? double(diff) / all : 0;
}

// The records of a metafile by type, walked from the header's size fields.
std::map<uint32_t, int> RecordTypes(const QByteArray& D, int* Count = nullptr) {
  std::map<uint32_t, int> types;
  int n = 0;
  for (int pos = 0; pos + 8 <= D.size();) {
    uint32_t t, s;
    std::memcpy(&t, D.constData() + pos, 4);
    std::memcpy(&s, D.constData() + pos + 4, 4);
    if (s < 8) break;
    ++types[t];
    ++n;
    pos += s;
  }
  if (Count) *Count = n;
  return types;
}

uint32_t U32At(const QByteArray& D, int O) {
  uint32_t v;
  std::memcpy(&v, D.constData() + O, 4);
  return v;
}

} // namespace

TEST(Emf, RecordedPagePlaysBackLikeTheCanvas) {
  const QImage direct = Direct();
  const QImage played = Played(Recorded());
  // Figure by figure, so a fault shows where it is.
  for (const auto& a : kAreas)
    EXPECT_LT(Difference(direct, played, a.Area), 0.05) << a.What;
  // Spot checks that do not depend on anti-aliasing.
  EXPECT_EQ(played.pixelColor(60, 40), QColor(255, 255, 0));
  EXPECT_EQ(played.pixelColor(180, 50), QColor(0, 0, 255));
  EXPECT_EQ(played.pixelColor(290, 38), QColor(255, 255, 255)) << "odd-even fill leaves the star's middle";
  EXPECT_EQ(played.pixelColor(265, 155), QColor(255, 0, 255));
  EXPECT_EQ(played.pixelColor(310, 155), QColor(0, 128, 0));
  EXPECT_EQ(played.pixelColor(30, 265), QColor(128, 0, 128));
  EXPECT_EQ(played.pixelColor(90, 265), QColor(255, 255, 255)) << "outside the clip";
}

TEST(Emf, PlayingStretchesTheFrameOverTheTarget) {
  const TMetafile m = Recorded();
  EXPECT_EQ(m.Width(), kW);
  EXPECT_EQ(m.Height(), kH);
  const QImage big = Played(m, 2 * kW, 2 * kH);
  EXPECT_EQ(big.pixelColor(120, 80), QColor(255, 255, 0));
  EXPECT_EQ(big.pixelColor(360, 100), QColor(0, 0, 255));
  EXPECT_EQ(big.pixelColor(60, 530), QColor(128, 0, 128));
  EXPECT_EQ(big.pixelColor(180, 530), QColor(255, 255, 255));
}

TEST(Emf, RecordsFollowTheFileFormat) {
  const QByteArray d = Recorded().Bytes();
  TEmfHeader h;
  ASSERT_TRUE(ReadEmfHeader(d, h));
  EXPECT_EQ(U32At(d, 48), uint32_t(d.size())) << "file size in the header";
  int count = 0;
  const auto types = RecordTypes(d, &count);
  EXPECT_EQ(h.Records, uint32_t(count));
  EXPECT_EQ(h.Device.cx, kW);
  // The frame: the picture's size in hundredths of a millimetre at 96 pixels per inch.
  EXPECT_NEAR(h.Frame.Right, kW * 2540 / 96, 2);
  EXPECT_NEAR(h.Frame.Bottom, kH * 2540 / 96, 2);
  EXPECT_EQ(U32At(d, d.size() - 20), emf::EMR_EOF);
  for (uint32_t t :
       {emf::EMR_EXTTEXTOUTW, emf::EMR_EXTCREATEFONTINDIRECTW, emf::EMR_POLYBEZIERTO, emf::EMR_STRETCHDIBITS,
        emf::EMR_SELECTCLIPPATH, emf::EMR_STROKEANDFILLPATH, emf::EMR_EXTCREATEPEN})
    EXPECT_GT(types.count(t), 0u) << "record " << t;
  // Texts are kept as UTF-16 text with their face name, so other programs can edit them.
  EXPECT_GE(d.indexOf(QByteArray(reinterpret_cast<const char*>(u"Label 42"), 16)), 0);
  EXPECT_GE(d.indexOf(QByteArray(reinterpret_cast<const char*>(u"Arial"), 10)), 0);
  // Every record is a whole number of 32-bit words.
  for (int pos = 0; pos < d.size();) {
    const uint32_t s = U32At(d, pos + 4);
    ASSERT_EQ(s % 4, 0u) << "at " << pos;
    pos += s;
  }
}

TEST(Emf, MetafileSurvivesSavingAndLoading) {
  const TMetafile m = Recorded();
  QTemporaryDir dir;
  const QString name = dir.filePath("page.emf");
  m.SaveToFile(name);
  TPicture p;
  p.LoadFromFile(name);
  ASSERT_NE(p.Metafile(), nullptr);
  EXPECT_EQ(p.Metafile()->Bytes(), m.Bytes());
  EXPECT_LT(Difference(Played(*p.Metafile()), Played(m), QRect(0, 0, kW, kH), 1), 0.0001);
}

// Damaged metafiles: cut short, with lying sizes and counts, or random bytes after a good
// header. Nothing may crash; a good prefix still draws.
TEST(Emf, DamagedMetafilesDoNotCrash) {
  const QByteArray good = Recorded().Bytes();
  QImage img(100, 100, QImage::Format_RGB32);
  QPainter p(&img);
  for (qsizetype cut : {qsizetype(88), qsizetype(120), qsizetype(300), good.size() / 2, good.size() - 21})
    PlayEmf(p, good.left(cut), QRectF(0, 0, 100, 100));
  QRandomGenerator rng(13);
  for (int round = 0; round < 300; ++round) {
    QByteArray bad = good;
    const int hits = 1 + rng.bounded(6);
    for (int i = 0; i < hits; ++i) {
      const int at = 132 + rng.bounded(bad.size() - 132);
      const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000000u, rng.generate(), 8, 12};
      const uint32_t v = values[rng.bounded(8)];
      if (at + 4 <= bad.size()) std::memcpy(bad.data() + (at & ~3), &v, 4);
    }
    PlayEmf(p, bad, QRectF(0, 0, 100, 100));
  }
  // A header alone, or no metafile at all.
  PlayEmf(p, good.left(132), QRectF(0, 0, 100, 100));
  PlayEmf(p, QByteArray(200, 'x'), QRectF(0, 0, 100, 100));
  p.end();
  TMetafile m;
  EXPECT_THROW(m.LoadFromBytes(QByteArray(50, '\1')), EInvalidGraphic);
}

// A metafile made by LibreOffice from a drawing (red box, blue circle, green curve, once): the
// player draws the figures where the drawing has them.
TEST(Emf, ForeignMetafilePlays) {
  TPicture p;
  p.LoadFromFile(TestDataPath("emf/shapes-libreoffice.emf"));
  ASSERT_NE(p.Metafile(), nullptr);
  const QImage img = Played(*p.Metafile(), 400, 200);
  // The drawing is 200 x 100 units; shown at twice its size.
  EXPECT_EQ(img.pixelColor(80, 60), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(240, 70), QColor(0, 0, 255));
  EXPECT_EQ(img.pixelColor(180, 60), QColor(255, 255, 255));
}

// LibreOffice opens what the recorder writes and shows it as our own drawing does.
TEST(Emf, LibreOfficeShowsRecordedMetafile) {
  if (!HaveProgram("soffice")) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString emfName = dir.filePath("page.emf");
  Recorded().SaveToFile(emfName);
  QProcess lo;
  lo.start("soffice", {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"),
                       "--convert-to", "png", "--outdir", dir.path(), emfName});
  ASSERT_TRUE(lo.waitForFinished(180000));
  QImage png(dir.filePath("page.png"));
  if (png.isNull())
    GTEST_SKIP() << "this LibreOffice cannot convert metafiles (no Draw): "
                 << lo.readAllStandardError().toStdString();
  // LibreOffice puts the picture on a page of its own at 96 pixels per inch; our drawing sits
  // where its ink is.
  png = png.convertToFormat(QImage::Format_RGB32);
  const QImage direct = Direct();
  const QPoint shift = InkBox(png).topLeft() - InkBox(direct).topLeft();
  const QImage placed = png.copy(QRect(shift, QSize(kW, kH)));
  EXPECT_EQ(placed.pixelColor(60, 40), QColor(255, 255, 0));
  EXPECT_EQ(placed.pixelColor(180, 50), QColor(0, 0, 255));
  EXPECT_EQ(placed.pixelColor(265, 155), QColor(255, 0, 255));
  EXPECT_EQ(placed.pixelColor(90, 265), QColor(255, 255, 255)) << "outside the clip";
  // Its own rasteriser and fonts: a pixel here and there, but every figure in its place.
  for (const auto& a : kAreas)
    EXPECT_LT(Difference(direct, placed, a.Area, 80, 1), 0.05) << a.What;
}

// A monochrome brush of a foreign metafile paints in the text and background colours set when it
// paints, not in the colours its bitmap carries.
TEST(Emf, MonochromeBrushesTakeTheColoursOfTheMoment) {
  using namespace emf;
  TEmfPaintDevice device(8, 8);
  {
    QPainter p(&device); // an empty picture: header, mapping (16 units a pixel) and end
  }
  QByteArray emf = device.Bytes();
  QByteArray records;
  auto put = [&](std::initializer_list<uint32_t> Values) {
    for (uint32_t v : Values)
      records.append(reinterpret_cast<const char*>(&v), 4);
  };
  put({EMR_SETTEXTCOLOR, 12, 0x0000FF}); // red
  put({EMR_SETBKCOLOR, 12, 0xFF0000});   // blue
  // A 2 x 2 bitmap whose only 0 bit is the top-left pixel, coloured yellow and cyan in its table.
  put({EMR_CREATEMONOBRUSH, 88, 1, 0, 32, 48, 80, 8});
  put({40, 2, 2, 0x00010001, 0, 8, 0, 0, 2, 0, 0x00FFFF00, 0x0000FFFF});
  put({0xC0, 0x40});
  put({EMR_SELECTOBJECT, 12, 1, EMR_SELECTOBJECT, 12, 0x80000008u}); // and the null pen
  put({EMR_RECTANGLE, 24, 0, 0, 64, 128});
  put({EMR_SETTEXTCOLOR, 12, 0x00FF00}); // green for the right half
  put({EMR_RECTANGLE, 24, 64, 0, 128, 128});
  emf.insert(emf.size() - 20, records); // before the end record
  uint32_t size = emf.size(), count = 0;
  std::memcpy(&count, emf.constData() + 52, 4);
  count += 10;
  std::memcpy(emf.data() + 48, &size, 4);
  std::memcpy(emf.data() + 52, &count, 4);

  QImage img = White(8, 8);
  QPainter p(&img);
  PlayEmf(p, emf, QRectF(0, 0, 8, 8));
  p.end();
  EXPECT_EQ(img.pixel(2, 2), qRgb(255, 0, 0)); // a 0 bit in the text colour
  EXPECT_EQ(img.pixel(3, 2), qRgb(0, 0, 255)); // a 1 bit in the background colour
  EXPECT_EQ(img.pixel(2, 3), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(6, 2), qRgb(0, 255, 0));
}

// A metafile of nothing but save records (eight bytes each) asked for a copy of the drawing state
// at every one: a million took half a gigabyte at each paint, and the file limit allowed sixteen
// times as many. Saves past the bound are counted, not kept: the drawing and its restores still
// come out as without them, in a bounded time and memory.
TEST(Emf, SavedStatesAreBoundedInDepth) {
  const QByteArray good = Recorded().Bytes();
  const uint32_t headerSize = U32At(good, 4);
  const int saves = 1000000;
  QByteArray many = good.left(int(headerSize));
  const auto record = [&many](uint32_t Type, std::initializer_list<int32_t> Values) {
    const uint32_t size = 8 + 4 * uint32_t(Values.size());
    many.append(reinterpret_cast<const char*>(&Type), 4).append(reinterpret_cast<const char*>(&size), 4);
    for (const int32_t v : Values)
      many.append(reinterpret_cast<const char*>(&v), 4);
  };
  for (int i = 0; i < saves; ++i)
    record(emf::EMR_SAVEDC, {});
  // Back to the state of before the first save, whatever the bound.
  record(emf::EMR_RESTOREDC, {-saves});
  many.append(good.mid(int(headerSize)));
  const uint32_t bytes = uint32_t(many.size()), records = U32At(good, 52) + saves + 1;
  std::memcpy(many.data() + 48, &bytes, 4);
  std::memcpy(many.data() + 52, &records, 4);
  TMetafile plain, saved;
  plain.LoadFromBytes(good);
  saved.LoadFromBytes(many);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  // Processor time, which a loaded machine does not stretch.
  TCpuClock clock;
  const QImage shown = Played(saved);
  const qint64 took = clock.elapsed();
  getrusage(RUSAGE_SELF, &after);
  const long grewMb = (after.ru_maxrss - before.ru_maxrss) / 1024;
  std::printf("a million saves played in %lld ms of the processor, the peak grew by %ld MB\n", took, grewMb);
  EXPECT_EQ(shown, Played(plain));
  EXPECT_LT(took, 2000);
  // MaxEmfSavedStates states of some hundred bytes each.
  EXPECT_LT(grewMb, 100);
}

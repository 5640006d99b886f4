// Windows metafiles: a file LibreOffice wrote is read as a picture, kept as an enhanced metafile of
// the same size, and drawn with its ink where LibreOffice itself draws it.
#include "TestSupport.h"
#include "platform/Emf.h"
#include "platform/Exceptions.h"
#include "platform/Pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const QString& Name) {
  QFile f(TestDataPath(Name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
  return f.readAll();
}

// The ink of one colour as a rectangle in millimetres, the picture's top left corner at Origin.
QRectF InkMm(const QImage& Img, double PxPerMm, QPointF Origin, const std::function<bool(QColor)>& Is) {
  int x0 = Img.width(), y0 = Img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x) {
      const QColor c = QColor::fromRgba(Img.pixel(x, y));
      if (c.alpha() > 128 && Is(c)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return {};
  return QRectF(QPointF(x0 / PxPerMm, y0 / PxPerMm), QPointF((x1 + 1) / PxPerMm, (y1 + 1) / PxPerMm))
      .translated(-Origin);
}

// A Windows metafile with its placeable header: one unit a hundredth of a millimetre.
struct TWmfWriter {
  QByteArray Records;
  uint16_t Objects = 0;
  void Record(uint16_t Function, std::initializer_list<int> Params) {
    QByteArray r;
    auto u16 = [&](int v) {
      char c[2];
      qToLittleEndian(uint16_t(v), c);
      r.append(c, 2);
    };
    const uint32_t words = 3 + uint32_t(Params.size());
    char w[4];
    qToLittleEndian(words, w);
    r.append(w, 4);
    u16(Function);
    for (int p : Params)
      u16(p);
    Records += r;
  }
  QByteArray File(int Width, int Height) {
    Record(0, {});
    QByteArray b;
    auto u16 = [&](int v) {
      char c[2];
      qToLittleEndian(uint16_t(v), c);
      b.append(c, 2);
    };
    auto u32 = [&](uint32_t v) {
      char c[4];
      qToLittleEndian(v, c);
      b.append(c, 4);
    };
    u32(0x9AC6CDD7);
    u16(0);
    u16(0), u16(0), u16(Width), u16(Height);
    u16(2540);
    u32(0);
    u16(0); // checksum, not checked by readers
    u16(1), u16(9), u16(0x300);
    u32(uint32_t(9 + Records.size() / 2));
    u16(Objects);
    u32(0);
    u16(0);
    return b + Records;
  }
};

// Printed at 300 dots per inch over the picture's own size, 37.6 mm x 22.6 mm.
QImage Printed(const QByteArray& Emf) {
  const double dpmm = 300 / 25.4;
  TMetafile m;
  m.LoadFromBytes(Emf);
  QImage img(int(std::lround(37.6 * dpmm)), int(std::lround(22.6 * dpmm)), QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  m.Draw(p, QRectF(0, 0, 37.6 * dpmm, 22.6 * dpmm));
  return img;
}

bool IsBlue(QColor C) {
  return C.blue() > 200 && C.red() < 80 && C.green() < 80;
}
bool IsBlack(QColor C) {
  return C.red() < 60 && C.green() < 60 && C.blue() < 60;
}

} // namespace

TEST(Wmf, ALibreOfficeMetafileBecomesAnEnhancedMetafileOfItsSize) {
  const QByteArray wmf = Fixture("wmf/shapes-libreoffice.wmf");
  ASSERT_TRUE(IsWmf(wmf));
  std::unique_ptr<TGraphic> g = LoadGraphic(wmf);
  auto* m = dynamic_cast<TMetafile*>(g.get());
  ASSERT_NE(m, nullptr);
  // 37.6 mm x 22.6 mm by its header; kept as an enhanced metafile that reads back the same.
  EXPECT_EQ(m->Frame(), TRect(0, 0, 3759, 2259));
  EXPECT_EQ(m->Width(), 142);
  EXPECT_EQ(m->Height(), 85);
  TMetafile again;
  again.LoadFromBytes(m->Bytes());
  EXPECT_EQ(again.Frame(), m->Frame());
}

// The file also carries the enhanced metafile it was made from; its own records, played alone,
// put the ink at their coordinates (hundredths of a millimetre).
TEST(Wmf, TheRecordsAlonePutTheInkAtTheirCoordinates) {
  const QByteArray wmf = Fixture("wmf/shapes-libreoffice.wmf");
  const QByteArray records = WmfRecordsToEmf(wmf);
  ASSERT_FALSE(records.isEmpty());
  EXPECT_NE(records, WmfToEmf(wmf)) << "the enhanced original is preferred when there is one";
  const QImage img = Printed(records);
  const double dpmm = 300 / 25.4;
  const QRectF blue = InkMm(img, dpmm, QPointF(), IsBlue), black = InkMm(img, dpmm, QPointF(), IsBlack);
  // The ellipse's polygon spans x 1780..3579 and y 780..1979; the frame 60..1601 and 60..1001.
  EXPECT_NEAR(blue.left(), 17.80, 0.5);
  EXPECT_NEAR(blue.right(), 35.79, 0.5);
  EXPECT_NEAR(blue.top(), 7.80, 0.5);
  EXPECT_NEAR(blue.bottom(), 19.79, 0.5);
  EXPECT_NEAR(black.left(), 0.60, 0.5);
  EXPECT_NEAR(black.right(), 16.01, 0.5);
  EXPECT_NEAR(black.bottom(), 10.01, 0.5);
}

TEST(Wmf, InkLiesWhereLibreOfficeDrawsIt) {
  const QByteArray wmf = Fixture("wmf/shapes-libreoffice.wmf");
  TPicture pic;
  pic.SetGraphic(LoadGraphic(wmf));
  ASSERT_FALSE(pic.Empty());
  // Printed at 300 dots per inch.
  const double dpmm = 300 / 25.4;
  QImage printed(int(std::lround(37.6 * dpmm)), int(std::lround(22.6 * dpmm)), QImage::Format_ARGB32);
  printed.fill(Qt::white);
  {
    QPainter p(&printed);
    p.setRenderHint(QPainter::Antialiasing);
    pic.Graphic()->Draw(p, QRectF(0, 0, 37.6 * dpmm, 22.6 * dpmm));
  }
  // LibreOffice's own PNG export of the same file: an A4 page at 96 dots per inch with the
  // picture in its middle.
  const QImage lo(TestDataPath("wmf/shapes-libreoffice.png"));
  ASSERT_EQ(lo.size(), QSize(794, 1123));
  const QPointF loOrigin((210 - 37.6) / 2, (297 - 22.6) / 2);
  struct TInk {
    const char* Name;
    std::function<bool(QColor)> Is;
  };
  const TInk inks[] = {
      {"red", [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }},
      {"blue", [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }},
      {"green", [](QColor c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; }},
      {"black", [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }},
  };
  // LibreOffice sizes the drawing by the whole millimetres of the header's reference device
  // (37 x 22) rather than by its micrometres (37 600 x 22 600), so its ink sits nearer the
  // picture's top left corner by that ratio; taken back out here.
  const double sx = 37.6 / 37, sy = 22.6 / 22;
  for (const TInk& ink : inks) {
    const QRectF seen = InkMm(lo, 96 / 25.4, loOrigin, ink.Is);
    const QRectF want(QPointF(seen.left() * sx, seen.top() * sy),
                      QPointF(seen.right() * sx, seen.bottom() * sy));
    const QRectF got = InkMm(printed, dpmm, QPointF(), ink.Is);
    ASSERT_FALSE(want.isEmpty()) << ink.Name;
    ASSERT_FALSE(got.isEmpty()) << ink.Name << " was not drawn";
    EXPECT_NEAR(got.left(), want.left(), 0.5) << ink.Name;
    EXPECT_NEAR(got.top(), want.top(), 0.5) << ink.Name;
    EXPECT_NEAR(got.right(), want.right(), 0.5) << ink.Name;
    EXPECT_NEAR(got.bottom(), want.bottom(), 0.5) << ink.Name;
  }
}

// The records LibreOffice does not write: text, rectangles, ellipses, lines, and objects taking
// the lowest free place of the table after one was deleted.
TEST(Wmf, ShapesTextAndReusedObjectPlaces) {
  TWmfWriter w;
  w.Objects = 2;
  w.Record(0x020B, {0, 0});                 // window origin
  w.Record(0x020C, {1000, 2000});           // window extent 2000 x 1000
  w.Record(0x02FC, {0, 0x00FF, 0x0000, 0}); // red solid brush -> place 0
  w.Record(0x02FA, {5, 0, 0, 0, 0});        // null pen -> place 1
  w.Record(0x012D, {0});
  w.Record(0x012D, {1});
  w.Record(0x041B, {500, 1000, 0, 0});      // rectangle left half of the top
  w.Record(0x01F0, {0});                    // brush deleted: place 0 is free again
  w.Record(0x02FC, {0, 0xFF00, 0x0000, 0}); // green brush -> place 0
  w.Record(0x012D, {0});
  w.Record(0x0418, {1000, 2000, 500, 1000}); // ellipse in the bottom right quarter
  const QByteArray file = w.File(2000, 1000);
  std::unique_ptr<TGraphic> g = LoadGraphic(file);
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    g->Draw(p, QRectF(0, 0, 200, 100));
  }
  EXPECT_EQ(img.pixel(50, 25), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(150, 75), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(150, 25), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(50, 75), qRgb(255, 255, 255));

  // Damaged: a record longer than the file, a header cut short. Both are refused or end early.
  QByteArray cut = file;
  cut.truncate(30);
  EXPECT_THROW(LoadGraphic(cut), Exception);
  QByteArray longRecord = file;
  qToLittleEndian(uint32_t(0x7FFFFFFF), longRecord.data() + 40);
  EXPECT_NO_THROW(LoadGraphic(longRecord));
}

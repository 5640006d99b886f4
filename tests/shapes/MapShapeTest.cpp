// The map shape: each region picked out in its own colour lies inside that region's outline, the
// regions come from Do.map in the program folder, and a missing or damaged file draws nothing
// and raises nothing.
#include "shapes/MapShape.h"
#include "ShapeKindFixtures.h"
#include "document/Render.h"

#include <QDir>
#include <QFile>
#include <QPolygonF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Pure red, since TColor keeps red in its low byte; the pixel loops below therefore search for
// 0xFF0000.
constexpr TColor Picked = 0x0000FF;

// The bitmap is 10 pixels larger than the 670 by 670 map on the right and at the bottom, so paint
// that spills a little over those edges is still seen.
QImage RenderMap(TShapePage& F) {
  TBitmap bmp;
  bmp.SetSize(680, 680);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 680, 680));
  F.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

QPolygonF Poly(const TPointArray& Pts) {
  QPolygonF p;
  for (const TPoint& q : Pts)
    p << QPointF(q.X, q.Y);
  return p;
}

// BackColor is assigned directly rather than through its setter; SettingsReopenAndUndo relies on
// the value already being there when it calls SetBackColor with the same colour.
TMap* AddMap(TShapePage& F) {
  auto* m = dynamic_cast<TMap*>(AddKind(F, QStringLiteral("TMap"), TRect(0, 0, 670, 670)));
  m->BackColor = Picked;
  return m;
}
} // namespace

// Each region is selected on a fresh page, painted, and every pixel in the picked colour is tested
// against the outlines that region may fill. The map lies at the origin, so outline points and
// pixels share one coordinate system.
TEST(MapShape, EachRegionIsPickedOutInsideItsOutline) {
  for (int region = 0; region < DoCount; ++region) {
    SCOPED_TRACE(DoSection(region).toStdString());
    TShapePage f;
    TMap* map = AddMap(f);
    map->SDo = Byte(region);
    std::vector<QPolygonF> allowed = {Poly(map->RegionPolygon(AimAtBounds(*map), DoSection(region)))};
    // Some selections colour more than their own outline: ICsi and KNdo each bring one island
    // polygon, and Nonedo brings both islands and two further regions.
    if (region == ICsi || region == Nonedo)
      allowed.push_back(Poly(map->IslandPolygon(AimAtBounds(*map), true)));
    if (region == KNdo || region == Nonedo)
      allowed.push_back(Poly(map->IslandPolygon(AimAtBounds(*map), false)));
    if (region == Nonedo) {
      allowed.push_back(Poly(map->RegionPolygon(AimAtBounds(*map), DoSection(ICsi))));
      allowed.push_back(Poly(map->RegionPolygon(AimAtBounds(*map), DoSection(JJdo))));
    }
    // Fewer than three points enclose nothing, so an outline that failed to load stops the test
    // here.
    ASSERT_GE(allowed[0].size(), 3);
    const QImage img = RenderMap(f);
    int picked = 0, stray = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFF0000u) continue; // the picked colour as the image stores it
        ++picked;
        bool inside = false;
        // A pixel passes if its own centre or that of one of its four direct neighbours is inside,
        // which allows one pixel for rounding along the edge. Pixel (100, 40) is tried at (100.5,
        // 40.5), then at x 99.5 and 101.5, then at y 39.5 and 41.5.
        for (const QPolygonF& p : allowed)
          for (const QPointF d : {QPointF(0.5, 0.5), QPointF(-0.5, 0.5), QPointF(1.5, 0.5),
                                  QPointF(0.5, -0.5), QPointF(0.5, 1.5)})
            inside = inside || p.containsPoint(QPointF(x, y) + d, Qt::OddEvenFill);
        stray += !inside;
      }
    // Without this a map that painted nothing would pass, having no stray pixels.
    EXPECT_GT(picked, 50);
    EXPECT_EQ(stray, 0);
  }
}

TEST(MapShape, MissingOrDamagedPointFileDrawsNothing) {
  // The empty entry stands for the missing file, which is removed and not written again. The other
  // has a count that is no number, and a section promising three points but holding one incomplete
  // one.
  for (const QByteArray& content :
       {QByteArray(), QByteArray("[Nonedo]\ncount=x;\n0=1;\n[KGdo]\ncount=3;\n0=5\n")}) {
    TShapePage f;
    const QString path = f.Folder.Path(QStringLiteral("Do.map"));
    QFile::remove(path);
    if (!content.isEmpty()) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    TMap* map = AddMap(f);
    map->Whole = true;
    // KGdo is the section with the short point list, so the selected region itself is damaged.
    map->SDo = KGdo;
    TPointArray outline;
    EXPECT_NO_THROW(map->BuildOutline(AimAtBounds(*map), outline));
    EXPECT_TRUE(outline.empty());
    QImage img;
    EXPECT_NO_THROW(img = RenderMap(f));
    int picked = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        picked += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_EQ(picked, 0);
  }
}

TEST(MapShape, SettingsReopenAndUndo) {
  TShapePage f;
  TMap* map = AddMap(f);
  const int entries = f.Report.Store->EntryCount();
  map->SetBackColor(Picked);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries) << "the current value records nothing";
  map->SetSDo(SUsi);
  map->SetWhole(true);
  // Two changed values make two separate undo steps.
  EXPECT_EQ(f.Report.Store->EntryCount(), entries + 2);
  const QByteArray rec = RecordOf(*map);
  // SDo, Up, Whole, BackColor after the frame record.
  EXPECT_EQ(rec.right(10), QByteArray::fromHex("0b0000000001ff000000"));
}

TEST(MapShape, PictureOfTheRegionsForReview) {
  TShapePage f;
  TMap* map = AddMap(f);
  map->Whole = true;
  map->SDo = KWdo;
  map->BackColor = 0x80C0FF;
  const QImage img = RenderMap(f);
  // Kept for a person to look at only when TW_REVIEW_SHOTS names a folder; a test writes nowhere else.
  QTemporaryDir tmp;
  // Without the variable the picture goes to the temporary folder, which is deleted with tmp at
  // the end of the test. A folder named by the variable must already exist, as saving does not
  // create it.
  const QDir dir(qEnvironmentVariable("TW_REVIEW_SHOTS", tmp.path()));
  ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("map-regions.png"))));
}

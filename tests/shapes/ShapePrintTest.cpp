// Box shapes on real paper: a document printed through the print job to the CUPS PDF queue and
// rasterised with poppler. Every shape's ink stays inside its turned bounds (plus what its border
// may reach outside), and a walk from the centre through a border crosses as many lines as the
// border style has.
#include "ShapeFixtures.h"
#include "TestQueue.h"
#include "base/PqPrnDevice.h"
#include "merge/PrintJob.h"
#include "tests/document/LabelStockFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Dpi = 300;
constexpr double S = Dpi / 96.0; // raster pixels per design pixel
constexpr int Border = 20;       // design pixels
const double Angles[] = {0, 30, 90};

// How far outside its bounds a border of each style may put ink, in border widths: the outermost
// line's offset (at most a x sqrt 2 on the rectangle and the rhombus) plus half its pen.
double Reach(TfrxFrameStyle Style) {
  switch (Style) {
  case ffsDouble:
    return 3.0 / 8 * M_SQRT2 + 1.0 / 8;
  case ffsDouble2:
    return 5.0 / 12 * M_SQRT2 + 1.0 / 12;
  case ffsDouble3:
    return 1.0 / 6 * M_SQRT2 + 1.0 / 3;
  case ffsTriple:
    return 5.0 / 14 * M_SQRT2 + 1.0 / 14;
  default:
    return 0.5;
  }
}

int Lines(TfrxFrameStyle Style) {
  return Style == ffsTriple ? 3 : Style >= ffsDouble ? 2 : 1;
}

QPointF Centre(int Row, int Col) {
  return QPointF((155 + Col * 250) * S, (155 + Row * 250) * S);
}

} // namespace

TEST(ShapePrint, PrintedBoxesKeepTheirBoundsAndLines) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  // One page per border style: rows at 0, 30 and 90 degrees; columns rectangle, rhombus, ellipse.
  TShapePage f;
  TScriptedBoxes boxes;
  f.Report.Store->StopStore = true;
  auto stock = TestStock();
  for (int style = ffsSolid; style <= ffsTriple; ++style) {
    TPqPage* page =
        style == ffsSolid ? f.Page : f.Report.GetPages()->Add(QStringLiteral("Page%1").arg(style + 1));
    page->SetLabelSize(stock);
    f.Page = page;
    for (int row = 0; row < 3; ++row) {
      const TRect b(80, 80 + row * 250, 230, 230 + row * 250);
      const auto st = static_cast<TfrxFrameStyle>(style);
      f.Add<TSquare>(b, Angles[row], st, Border);
      f.Add<TRhomb>(OffsetRectByPoint(b, TPoint(250, 0)), Angles[row], st, Border);
      f.Add<TOval>(OffsetRectByPoint(b, TPoint(500, 0)), Angles[row], st, Border);
    }
  }
  f.Report.Store->StopStore = false;

  QTemporaryDir dir;
  const QString pdf = dir.filePath("shapes.pdf");
  PrintWholeSheetsInto(d, pdf, false);
  f.Report.FPrintSetup.Pages = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  f.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(f.Report, d).Print(false);
  d.FileName.clear();
  ASSERT_TRUE(boxes.Calls.empty()) << boxes.Calls[0].Text.toStdString();

  QProcess p;
  p.start("pdftoppm", {"-r", QString::number(Dpi), "-gray", pdf, dir.filePath("page")});
  ASSERT_TRUE(p.waitForFinished(180000));
  for (int style = ffsSolid; style <= ffsTriple; ++style) {
    const auto st = static_cast<TfrxFrameStyle>(style);
    SCOPED_TRACE(testing::Message() << "border style " << style);
    QImage img(dir.filePath(QStringLiteral("page-%1.pgm").arg(style + 1, 2, 10, QLatin1Char('0'))));
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_Grayscale8);

    // Every dark pixel belongs to the nearest shape and lies inside its turned bounds, grown by
    // the reach of the border (and a little for rounding and anti-aliasing).
    const double half = 75 * S, allow = Reach(st) * Border * S + 3;
    int ink[3][3] = {};
    int outside = 0;
    for (int y = 0; y < img.height(); ++y) {
      const uchar* line = img.constScanLine(y);
      for (int x = 0; x < img.width(); ++x) {
        if (line[x] >= 128) continue;
        int row = 0, col = 0;
        double best = 1e18;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) {
            const QPointF m = Centre(r, c);
            const double dd = std::hypot(x - m.x(), y - m.y());
            if (dd < best) best = dd, row = r, col = c;
          }
        const QPointF m = Centre(row, col);
        const double a = Angles[row] * M_PI / 180, dx = x + 0.5 - m.x(), dy = y + 0.5 - m.y();
        const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
        ++ink[row][col];
        if (std::abs(u) > half + allow || std::abs(v) > half + allow) ++outside;
      }
    }
    EXPECT_EQ(outside, 0);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(testing::Message() << "angle " << Angles[row] << " column " << col);
        if (st == ffsClear)
          EXPECT_EQ(ink[row][col], 0) << "a clear border leaves no dark ink";
        else
          EXPECT_GT(ink[row][col], 1000) << "the shape was printed";
        if (st == ffsSolid || st >= ffsDouble) {
          // From the centre out through the middle of an edge (the rhombus's edge lies at 45
          // degrees in its own axes), past the outermost line.
          const double a = Angles[row] * M_PI / 180 + (col == 1 ? M_PI / 4 : 0);
          const double reach = (col == 1 ? half / M_SQRT2 : half) + allow + 5;
          const QPointF m = Centre(row, col);
          EXPECT_EQ(InkRuns(img, m, m + QPointF(std::cos(a), std::sin(a)) * reach), Lines(st));
        }
      }
  }
}

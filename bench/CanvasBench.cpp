// A4 at 300 dpi filled with 65 label outlines, 195 text runs and 65 gradient rectangles, drawn
// through TCanvas and against a floor making the same pixels by its own plain means (bare QPainter
// calls; the gradients written straight into the picture's rows), in one run.
#include "base/PqGraphicFun_Lib.h"

#include "BenchSupport.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

constexpr int kPageW = 2480, kPageH = 3508;
constexpr int kCols = 5, kRows = 13;

struct TLabel {
  TRect Box;
  TRect Band;
};

std::vector<TLabel> Layout() {
  std::vector<TLabel> labels;
  const int w = 460, h = 250, gapX = 20, gapY = 14, left = 60, top = 60;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const int x = left + c * (w + gapX), y = top + r * (h + gapY);
      labels.push_back({TRect(x, y, x + w, y + h), TRect(x + 10, y + 10, x + w - 10, y + 60)});
    }
  return labels;
}

const QString kLines[3] = {QStringLiteral("서울특별시 종로구 세종대로 209"), QStringLiteral("홍길동 귀하"),
                           QStringLiteral("03154")};

QImage& Page() {
  static QImage page(kPageW, kPageH, QImage::Format_RGB32);
  return page;
}

void PaintCanvas(const std::vector<TLabel>& labels, QImage& page) {
  page.fill(Qt::white);
  TCanvas c(&page);
  c.SetPixelsPerInch(300);
  c.Font.Name = QStringLiteral("굴림");
  c.Font.SetSize(11);
  c.Font.Color = clBlack;
  for (const TLabel& l : labels) {
    c.Pen.Width = 1;
    c.Pen.Color = clGray;
    c.Brush.Style = bsClear;
    c.RoundRect(l.Box.Left, l.Box.Top, l.Box.Right, l.Box.Bottom, 40, 40);
    TPqPaintFun::Draw_Gradi(true, c, l.Band, grLeftRight, clSkyBlue, clWhite);
    for (int i = 0; i < 3; ++i)
      c.TextOut(l.Box.Left + 20, l.Box.Top + 80 + i * 50, kLines[i]);
  }
  c.ReleaseHandle();
}

// The outline the canvas draws for a rounded box on a picture: elliptic corners through the pixel
// centres of L..R x T..B, about a point per pixel of each quarter, so that the floor paints the
// canvas's pixels rather than Qt's own rounded rectangle, which leaves the corners elsewhere.
QPolygon RoundedOutline(int L, int T, int R, int B, double RX, double RY) {
  QPolygon p;
  auto add = [&](int x, int y) {
    if (p.isEmpty() || p.last() != QPoint(x, y)) p << QPoint(x, y);
  };
  const int m = std::max(2, int(std::ceil(std::numbers::pi * (RX + RY) / 4)) + 1);
  std::vector<QPoint> q(m + 1);
  for (int k = 0; k <= m; ++k) {
    const double a = std::numbers::pi / 2 * k / m;
    q[k] = QPoint(int(std::lround(RX - RX * std::cos(a))), int(std::lround(RY - RY * std::sin(a))));
  }
  for (int k = 0; k <= m; ++k)
    add(R - q[k].x(), B - q[k].y());
  for (int k = m; k >= 0; --k)
    add(L + q[k].x(), B - q[k].y());
  for (int k = 0; k <= m; ++k)
    add(L + q[k].x(), T + q[k].y());
  for (int k = m; k >= 0; --k)
    add(R - q[k].x(), T + q[k].y());
  return p;
}

// A left-to-right blend written straight into the picture's rows: one row of colours made per
// band, channel by channel from sky blue to white, and copied into every row the band covers (the
// canvas's two-pixel strokes reach a pixel past the band at the top, the bottom and the right).
void FillBand(QImage& Page, const TRect& Band) {
  const QColor from = ToQColor(clSkyBlue), to = Qt::white;
  const int w = Band.Width();
  std::vector<QRgb> row(size_t(w) + 2);
  for (int c = 0; c <= w + 1; ++c) {
    const int i = std::min(c, w);
    row[size_t(c)] =
        qRgb(from.red() + i * (to.red() - from.red()) / w, from.green() + i * (to.green() - from.green()) / w,
             from.blue() + i * (to.blue() - from.blue()) / w);
  }
  for (int y = Band.Top - 1; y <= Band.Bottom; ++y)
    std::copy(row.begin(), row.end(), reinterpret_cast<QRgb*>(Page.scanLine(y)) + Band.Left - 1);
}

void PaintBare(const std::vector<TLabel>& labels, QImage& page) {
  page.fill(Qt::white);
  // The bands lie clear of the outlines and the texts: they go in before the painter starts.
  for (const TLabel& l : labels)
    FillBand(page, l.Band);
  QPainter p(&page);
  QFont f(QStringLiteral("굴림"));
  f.setPixelSize(46); // 11 pt at 300 dpi
  f.setKerning(false);
  p.setFont(f);
  const int ascent = QFontMetrics(f).ascent();
  for (const TLabel& l : labels) {
    p.setPen(QPen(QColor(128, 128, 128), 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(RoundedOutline(l.Box.Left, l.Box.Top, l.Box.Right - 1, l.Box.Bottom - 1, 19.5, 19.5));
    p.setPen(Qt::black);
    for (int i = 0; i < 3; ++i)
      p.drawText(QPointF(l.Box.Left + 20, l.Box.Top + 80 + i * 50 + ascent), kLines[i]);
  }
  p.end();
}

// Pixels where the bare calls' page differs from the canvas's (-1: not compared yet).
long DifferingPixels = -1;

// The bare calls count as the floor only while they paint the canvas's page; compared once a run.
bool FloorHolds(benchmark::State& State, const std::vector<TLabel>& Labels) {
  if (DifferingPixels < 0) {
    QImage canvas(kPageW, kPageH, QImage::Format_RGB32), bare(kPageW, kPageH, QImage::Format_RGB32);
    PaintCanvas(Labels, canvas);
    PaintBare(Labels, bare);
    DifferingPixels = PixelsDiffering(canvas, bare);
    std::printf("bare QPainter page: %ld pixels differ from the canvas's\n", DifferingPixels);
    if (DifferingPixels != 0)
      for (int y = 0, shown = 0; y < kPageH && shown < 8; ++y)
        for (int x = 0; x < kPageW && shown < 8; ++x)
          if ((canvas.pixel(x, y) & 0xFFFFFF) != (bare.pixel(x, y) & 0xFFFFFF))
            std::printf("  at %d,%d: canvas %06x, bare %06x\n", x, y, canvas.pixel(x, y) & 0xFFFFFF,
                        bare.pixel(x, y) & 0xFFFFFF),
                ++shown;
    if (DifferingPixels == 0)
      NoRatioReason().clear();
    else
      NoRatioReason() = "the bare calls do not paint the canvas's pixels";
  }
  State.counters["differing_px"] = double(DifferingPixels);
  if (DifferingPixels == 0) return true;
  State.SkipWithError("the bare calls do not paint the canvas's pixels");
  return false;
}

void BM_TCanvas(benchmark::State& state) {
  const std::vector<TLabel> labels = Layout();
  QImage& page = Page();
  for (auto _ : state) {
    PaintCanvas(labels, page);
    benchmark::DoNotOptimize(page.constBits());
  }
}

void BM_BareQPainter(benchmark::State& state) {
  const std::vector<TLabel> labels = Layout();
  if (!FloorHolds(state, labels)) return;
  QImage& page = Page();
  for (auto _ : state) {
    PaintBare(labels, page);
    benchmark::DoNotOptimize(page.constBits());
  }
}

double TurnsRatio = 0;

// Both sides in one loop, taking turns at going first; the medians are set against each other.
void BM_TCanvasAgainstBare(benchmark::State& state) {
  const std::vector<TLabel> labels = Layout();
  if (!FloorHolds(state, labels)) return;
  QImage& page = Page();
  TTurns turns;
  auto timed = [&](auto&& Paint) {
    const auto t0 = Clock::now();
    Paint(labels, page);
    benchmark::DoNotOptimize(page.constBits());
    return Seconds(t0, Clock::now());
  };
  for (auto _ : state)
    turns.Round([&] { return timed(PaintCanvas); }, [&] { return timed(PaintBare); });
  state.counters["canvas_ms"] = turns.ProgramMedian() * 1000;
  state.counters["bare_ms"] = turns.FloorMedian() * 1000;
  state.counters["ratio"] = TurnsRatio = turns.Ratio();
}

BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TCanvas)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TCanvasAgainstBare)->Unit(benchmark::kMillisecond)->MinTime(4.0);

} // namespace

int main(int argc, char** argv) {
  return RunWithTurnsRatio(argc, argv, "TCanvas / bare QPainter", TurnsRatio);
}

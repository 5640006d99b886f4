// A4 at 300 dpi filled with 65 label outlines, 195 text runs and 65 gradient rectangles, drawn
// through TCanvas and with the same figures as bare QPainter calls, in one run.
#include "base/PqGraphicFun_Lib.h"

#include "BenchSupport.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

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

void BM_TCanvas(benchmark::State& state) {
  const std::vector<TLabel> labels = Layout();
  QImage& page = Page();
  for (auto _ : state) {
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
    benchmark::DoNotOptimize(page.constBits());
  }
}

void BM_BareQPainter(benchmark::State& state) {
  const std::vector<TLabel> labels = Layout();
  QImage& page = Page();
  for (auto _ : state) {
    page.fill(Qt::white);
    QPainter p(&page);
    QFont f(QStringLiteral("굴림"));
    f.setPixelSize(46); // 11 pt at 300 dpi
    f.setKerning(false);
    p.setFont(f);
    for (const TLabel& l : labels) {
      p.setPen(QPen(QColor(128, 128, 128), 0));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(l.Box.Left, l.Box.Top, l.Box.Width() - 1, l.Box.Height() - 1), 19.5, 19.5);
      const QColor from = ToQColor(clSkyBlue), to = Qt::white;
      const int w = l.Band.Width();
      for (int i = 0; i <= w; ++i) {
        const QColor col(from.red() + i * (to.red() - from.red()) / w,
                         from.green() + i * (to.green() - from.green()) / w,
                         from.blue() + i * (to.blue() - from.blue()) / w);
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(l.Band.Left + i, l.Band.Top, l.Band.Left + i, l.Band.Bottom);
      }
      p.setPen(Qt::black);
      const int ascent = QFontMetrics(f).ascent();
      for (int i = 0; i < 3; ++i)
        p.drawText(QPointF(l.Box.Left + 20, l.Box.Top + 80 + i * 50 + ascent), kLines[i]);
    }
    p.end();
    benchmark::DoNotOptimize(page.constBits());
  }
}

BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TCanvas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  return RunWithRatio(argc, argv, "BM_TCanvas", "BM_BareQPainter", "TCanvas / bare QPainter");
}

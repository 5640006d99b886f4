// Data merge printed to a PDF file: N records of the merge fixture (name, address, zip code,
// Code 39 number, QR text) merged onto 3 x 7 stock and printed through the program's print job to
// the CUPS PDF queue's file output, for N = 5,000 and 50,000; against the floor, the same texts
// and barcodes drawn with bare QPainter calls (the QR code as one path of its modules) on a QPdfWriter at the
// printer's resolution. Reports wall time, time per record and resident memory: the data sheet's (data_MB),
// the peak while merging and printing (peak_MB) and what the work added to the data (work_MB).
#include "BenchSupport.h"
#include "MergePrintSupport.h"

#include "document/barcode/BarcodeEncoders.h"
#include "tests/merge/MergeRecords.h"

#include <QFile>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <zint.h>

#include <chrono>

namespace {

void BM_MergePrint(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!SelectQueue()) {
    state.SkipWithError("CUPS queue Tagweller_PDF is not reachable (scripts/cups-queue adds it)");
    return;
  }
  QTemporaryDir dir;
  int sheets = 0;
  double base = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<TMergeSheetMemory>();
    FillMergeFixture(*sheet, n);
    base = RssMB();
    TPeakSampler sampler;
    state.ResumeTiming();
    sheets = MergeAndPrint(*sheet, MergeFixtureOnto, dir.filePath(QStringLiteral("merge.pdf")));
    // TW_MERGE_PDF_DIR keeps each job's PDF there (and the floor's), for comparing printouts of two builds.
    if (const QString keep = qEnvironmentVariable("TW_MERGE_PDF_DIR"); !keep.isEmpty())
      QFile::copy(dir.filePath(QStringLiteral("merge.pdf")), keep + QStringLiteral("/merge%1.pdf").arg(n));
    state.PauseTiming();
    peak = sampler.Stop();
    sheet.reset();
    state.ResumeTiming();
  }
  state.counters["sheets"] = sheets;
  state.counters["data_MB"] = base;
  state.counters["peak_MB"] = peak;
  state.counters["work_MB"] = peak - base;
}

// Code 39 bars through the program's own encoder (encoding is not drawing, but both sides do it).
class TCode39 : public TBarcodeEncoder {
public:
  explicit TCode39(const QString& Text) {
    FText = Text;
    FBarCodeType = bcCode39;
    SetModules();
  }
  using TBarcodeEncoder::ElementWidth;
};

bool ModuleSet(const zint_symbol* S, int X, int Y) {
  return (S->encoded_data[Y][X >> 3] >> (X & 7)) & 1;
}

void BM_BarePdf(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!SelectQueue()) {
    state.SkipWithError("CUPS queue Tagweller_PDF is not reachable (scripts/cups-queue adds it)");
    return;
  }
  const int dpi = PrintDevice().PixelsPerInchX();
  QTemporaryDir dir;
  auto ls = Stock3x7();
  const double px = dpi / 96.0;
  double base = 0, peak = 0;
  for (auto _ : state) {
    base = RssMB();
    TPeakSampler sampler;
    QPdfWriter pdf(dir.filePath(QStringLiteral("bare.pdf")));
    pdf.setResolution(dpi);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    p.setFont(font);
    for (int r = 1; r <= n; ++r) {
      const int k = (r - 1) % 21;
      if (k == 0 && r > 1) pdf.newPage();
      const double x0 = dpi * ls->CellLeft(k % 3), y0 = dpi * ls->CellTop(k / 3);
      const QStringList rec = MergeRecord(r);
      p.drawText(QRectF(x0 + 10 * px, y0 + 6 * px, 140 * px, 18 * px), rec[0]);
      p.drawText(QRectF(x0 + 10 * px, y0 + 28 * px, 160 * px, 18 * px), rec[1]);
      p.drawText(QRectF(x0 + 10 * px, y0 + 50 * px, 110 * px, 20 * px), rec[2]);
      TCode39 bars(rec[3]);
      const QString pattern = bars.MakePattern();
      double x = x0 + 8 * px;
      for (QChar ch : pattern) {
        TBarKind kind;
        const int w = bars.ElementWidth(ch, kind);
        if (kind != bkSpace) p.fillRect(QRectF(x, y0 + 80 * px, w * px, 56 * px), Qt::black);
        x += w * px;
      }
      zint_symbol* sym = ZBarcode_Create();
      sym->symbology = BARCODE_QRCODE;
      const QByteArray data = rec[4].toUtf8();
      ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
      // One path of the dark modules, a rectangle per horizontal run, as a bare program would.
      QPainterPath modules;
      modules.setFillRule(Qt::WindingFill);
      for (int y = 0; y < sym->rows; ++y)
        for (int x = 0; x < sym->width;) {
          if (!ModuleSet(sym, x, y)) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < sym->width && ModuleSet(sym, x, y))
            ++x;
          modules.addRect(start, y, x - start, 1);
        }
      const double m = 68 * px / std::max(sym->width, 1);
      p.save();
      p.translate(x0 + 168 * px, y0 + 64 * px);
      p.scale(m, m);
      p.fillRect(QRectF(0, 0, sym->width, sym->rows), Qt::white);
      p.fillPath(modules, Qt::black);
      p.restore();
      ZBarcode_Delete(sym);
    }
    p.end();
    peak = sampler.Stop();
    if (const QString keep = qEnvironmentVariable("TW_MERGE_PDF_DIR"); !keep.isEmpty())
      QFile::copy(dir.filePath(QStringLiteral("bare.pdf")), keep + QStringLiteral("/bare%1.pdf").arg(n));
  }
  state.counters["peak_MB"] = peak;
  state.counters["work_MB"] = peak - base;
}

BENCHMARK(BM_MergePrint)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BarePdf)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class TNamedReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& r : Runs)
      if (!r.error_occurred) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RegisterShapeClasses();
  benchmark::Initialize(&argc, argv);
  TNamedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) { return reporter.Times[name]; };
  for (const char* n : {"5000", "50000"}) {
    const double merged = t((std::string("BM_MergePrint/") + n + "/iterations:1/real_time").c_str());
    const double bare = t((std::string("BM_BarePdf/") + n + "/iterations:1/real_time").c_str());
    if (merged > 0 && bare > 0)
      std::printf("merge print / bare QPainter, %s records: %.3f\n", n, merged / bare);
  }
  const double small = t("BM_MergePrint/5000/iterations:1/real_time"),
               large = t("BM_MergePrint/50000/iterations:1/real_time");
  if (small > 0 && large > 0)
    std::printf("time per record at 50,000 / at 5,000: %.3f\n", (large / 50000) / (small / 5000));
  benchmark::Shutdown();
  return 0;
}

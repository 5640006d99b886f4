// Data merge printed to a PDF file: N records of the merge fixture (name, address, zip code,
// Code 39 number, QR text) merged onto 3 x 7 stock and printed through the program's print job to
// the CUPS PDF queue's file output, for N = 5,000 and 50,000; against the floor, the same marks
// made with bare QPainter calls on a QPdfWriter at the printer's resolution: the two texts, the
// five zip digits in five stroked boxes, the Code 39 ground and one fill per bar, the QR ground and
// its merged module rectangles in one drawRects, all in device units.
//
// The floor is checked first: one sheet of each side is rendered at 300 dpi (pdftoppm) and
// compared label by label as bench/compare-merge-pdfs does. Each timed run is a process of its
// own (the heap a run leaves behind changes the next one's time), the two sides alternating,
// seven rounds (the rounds range widely on a busy machine); the figures are the medians. Every
// page of the first round's two PDFs is compared label by label before a figure is printed.
// Both sides have their records before the clock starts (the program's in its data window, the
// floor's in a list): neither is timed making them. Reports wall time, the PDF's size and resident
// memory: the data sheet's (data_MB), the peak while merging and printing (peak_MB) and what the
// work added to the data (work_MB).
//
//   tw_bench_MergeBench                          check, then 7 alternating rounds at 5,000 and 50,000
//   tw_bench_MergeBench --rounds=5
//   tw_bench_MergeBench --check                  the floor check alone
//   tw_bench_MergeBench --benchmark_filter=...    one process, Google Benchmark as usual
#include "BenchSupport.h"
#include "MergePrintSupport.h"

#include "document/barcode/Barcode.h"
#include "document/barcode/BarcodeEncoders.h"
#include "tests/merge/MergeRecords.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

// What the print job does to the heap for its run (see merge/PrintJob.cpp), done for the floor too
// so that both sides pay the same for Qt's page buffers.
void PrintHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

QString KeepDir() {
  return qEnvironmentVariable("TW_MERGE_PDF_DIR");
}

// The data window holding the records, filled before the job starts: the sheet a person merges is
// open before they print, and the floor too has its records before it starts.
std::unique_ptr<TDataWindowLink> FilledData(int N) {
  auto data = std::make_unique<TPlainDataWindow>();
  FillMergeFixture(data->Source(), N);
  return data;
}

std::vector<QStringList> Records(int N) {
  std::vector<QStringList> out;
  out.reserve(size_t(N));
  for (int r = 1; r <= N; ++r)
    out.push_back(MergeRecord(r));
  return out;
}

int ProgramSide(TDataWindowLink& Data, const QString& Pdf, double& Peak) {
  TPeakSampler sampler;
  const int sheets = MergeAndPrint(Data, MergeFixtureOnto, Pdf);
  Peak = sampler.Stop();
  return sheets;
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

// The dark modules as rectangles: a run of a row continues the rectangle of the same run in the row
// above, which is what the program's QR code puts down too.
void QrRects(const zint_symbol* S, double X0, double Y0, double M, std::vector<QRectF>& Out) {
  struct TOpen {
    int X, Len, Top;
  };
  std::vector<TOpen> open, next;
  Out.clear();
  // Corners on a sixteenth of a device unit, as the program writes them: abutting rectangles then
  // share their edges exactly.
  auto snap = [](double V) { return std::round(V * 16) / 16; };
  auto close = [&](const TOpen& O, int Y) {
    Out.emplace_back(QPointF(snap(X0 + O.X * M), snap(Y0 + O.Top * M)),
                     QPointF(snap(X0 + (O.X + O.Len) * M), snap(Y0 + Y * M)));
  };
  for (int y = 0; y <= S->rows; ++y) {
    next.clear();
    size_t k = 0;
    for (int x = 0; y < S->rows && x < S->width;) {
      if (!ModuleSet(S, x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < S->width && ModuleSet(S, x, y))
        ++x;
      while (k < open.size() && open[k].X < start)
        close(open[k++], y);
      if (k < open.size() && open[k].X == start && open[k].Len == x - start) {
        next.push_back(open[k++]);
      } else {
        if (k < open.size() && open[k].X == start) close(open[k++], y);
        next.push_back({start, x - start, y});
      }
    }
    for (; k < open.size(); ++k)
      close(open[k], y);
    open.swap(next);
  }
}

// The floor: the program's marks for each record with bare QPainter calls, in device units. The
// places are the template's (MergeFixtureOnto) at the printer's resolution; the sizes inside the
// zip boxes follow the program's zip layout (box width 14/9 of a "Q", height two "Q"s).
int BareSide(const std::vector<QStringList>& Records, const QString& Pdf) {
  const int N = int(Records.size());
  const int dpi = PrintDevice().PixelsPerInchX();
  auto ls = Stock3x7();
  const double px = dpi / 96.0;
  QPdfWriter pdf(Pdf);
  pdf.setResolution(dpi);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  // The printable area starts where the printer's does: the page's origin, and with it where a
  // PDF reader's pixel edges fall, is the program's.
  const double offX = PrintDevice().PhysOffsetX(), offY = PrintDevice().PhysOffsetY();
  pdf.setPageMargins(QMarginsF(offX * 72 / dpi, offY * 72 / dpi, 0, 0), QPageLayout::Point);
  QPainter p(&pdf);
  // The texts: 9 pt Arial laid out at the screen's 96 dpi and scaled onto the paper.
  QFont text(QStringLiteral("Arial"));
  text.setPixelSize(12);
  const double textAscent = QFontMetricsF(text).ascent();
  // The zip digits at the printer's resolution, each digit measured once.
  QFont digits(QStringLiteral("Arial"));
  digits.setPixelSize(qRound(9.0 * dpi / 72));
  const QFontMetrics dm(digits);
  const int q = dm.horizontalAdvance(QLatin1Char('Q'));
  const int boxW = qRound(q * 14 / 9.0), boxH = q * 2;
  const double boxStep = boxW / 6.3 + boxW;
  int digitWidth[10];
  for (int d = 0; d < 10; ++d)
    digitWidth[d] = dm.horizontalAdvance(QChar(u'0' + d));
  const int digitTop = qRound((boxH - dm.height()) / 2.0), digitAscent = dm.ascent();
  const QPen boxPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Design pixels of the page to the printable area, rounded half to even (the platform's Round).
  auto atX = [&](double V) { return std::nearbyint(V * px - offX); };
  auto atY = [&](double V) { return std::nearbyint(V * px - offY); };
  std::vector<QRectF> modules;
  QRectF boxes[5];
  zint_symbol* sym = ZBarcode_Create();
  int sheets = 0;
  for (int r = 1; r <= N; ++r) {
    const int k = (r - 1) % 21;
    if (k == 0) {
      if (r > 1) pdf.newPage();
      ++sheets;
    }
    // Labels sit on whole design pixels, as the program places them.
    const double cx = qRound(96 * ls->CellLeft(k % 3)), cy = qRound(96 * ls->CellTop(k / 3));
    const QStringList& rec = Records[size_t(r - 1)];
    p.setPen(Qt::black);
    p.setFont(text);
    p.setTransform(QTransform(px, 0, 0, (atY(cy + 24) - atY(cy + 6)) / 18.0, atX(cx + 10), atY(cy + 6)));
    p.drawText(QPointF(0, textAscent), rec[0]);
    p.setTransform(QTransform(px, 0, 0, (atY(cy + 46) - atY(cy + 28)) / 18.0, atX(cx + 10), atY(cy + 28)));
    p.drawText(QPointF(0, textAscent), rec[1]);
    p.resetTransform();
    // Zip code: five digits, each centred in its box.
    p.setFont(digits);
    const int zx = int(atX(cx + 10)) + 1, zy = int(atY(cy + 50)) + 1;
    for (int i = 0; i < 5; ++i) {
      const int left = zx + qRound(boxStep * i);
      const int d = rec[2][i].unicode() - u'0';
      p.drawText(QPointF(left + qRound((boxW - digitWidth[d]) / 2.0), zy + digitTop + digitAscent),
                 rec[2].mid(i, 1));
      boxes[i] = QRectF(left, zy, boxW, boxH);
    }
    p.setPen(boxPen);
    p.setBrush(Qt::NoBrush);
    p.drawRects(boxes, 5);
    p.setPen(Qt::NoPen);
    // Code 39: the ground, then one fill per bar with the brush set once.
    TCode39 bars(rec[3]);
    const QString pattern = bars.MakePattern();
    int total = 0;
    for (QChar ch : pattern) {
      TBarKind kind;
      total += bars.ElementWidth(ch, kind);
    }
    const double bx = atX(cx + 8), by = atY(cy + 80);
    const double unit = (atX(cx + 150) - bx) / double(total + 16), bh = atY(cy + 136) - by;
    p.fillRect(QRectF(bx + 8 * unit, by, total * unit, bh), Qt::white);
    p.setBrush(Qt::black);
    double x = bx + 8 * unit;
    for (QChar ch : pattern) {
      TBarKind kind;
      const int w = bars.ElementWidth(ch, kind);
      if (kind != bkSpace) p.drawRect(QRectF(x, by, w * unit, bh));
      x += w * unit;
    }
    // QR: the ground and the merged modules in one call.
    ZBarcode_Clear(sym);
    sym->symbology = BARCODE_QRCODE;
    sym->option_1 = int(qelMedium) + 1;
    const QByteArray data = rec[4].toUtf8();
    ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    const double qx = atX(cx + 168), qy = atY(cy + 64), qs = atX(cx + 236) - qx;
    // The ground in module units under the placing transform, as the program's ground is written.
    p.setTransform(QTransform::fromScale(qs / sym->width, qs / sym->rows) *
                   QTransform::fromTranslate(qx, qy));
    p.fillRect(QRectF(0, 0, sym->width, sym->rows), Qt::white);
    p.resetTransform();
    QrRects(sym, qx, qy, qs / std::max(sym->width, 1), modules);
    p.drawRects(modules.data(), int(modules.size()));
  }
  ZBarcode_Delete(sym);
  p.end();
  return sheets;
}

double FileMB(const QString& Path) {
  return QFileInfo(Path).size() / 1048576.0;
}

void BM_MergePrint(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!SelectQueue()) {
    state.SkipWithError("CUPS queue Tagweller_PDF is not reachable (scripts/cups-queue adds it)");
    return;
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("merge.pdf"));
  int sheets = 0;
  double peak = 0;
  const auto data = FilledData(n);
  const double base = RssMB();
  for (auto _ : state)
    sheets = ProgramSide(*data, pdf, peak);
  // TW_MERGE_PDF_DIR keeps each job's PDF there (and the floor's), for comparing printouts of two builds.
  if (const QString keep = KeepDir(); !keep.isEmpty())
    QFile::copy(pdf, keep + QStringLiteral("/merge%1.pdf").arg(n));
  state.counters["sheets"] = sheets;
  state.counters["pdf_MB"] = FileMB(pdf);
  state.counters["data_MB"] = base;
  state.counters["peak_MB"] = peak;
  state.counters["work_MB"] = peak - base;
}

void BM_BarePdf(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!SelectQueue()) {
    state.SkipWithError("CUPS queue Tagweller_PDF is not reachable (scripts/cups-queue adds it)");
    return;
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("bare.pdf"));
  PrintHeap();
  double base = 0, peak = 0;
  int sheets = 0;
  const std::vector<QStringList> records = Records(n);
  for (auto _ : state) {
    base = RssMB();
    TPeakSampler sampler;
    sheets = BareSide(records, pdf);
    peak = sampler.Stop();
  }
  if (const QString keep = KeepDir(); !keep.isEmpty())
    QFile::copy(pdf, keep + QStringLiteral("/bare%1.pdf").arg(n));
  state.counters["sheets"] = sheets;
  state.counters["pdf_MB"] = FileMB(pdf);
  state.counters["peak_MB"] = peak;
  state.counters["work_MB"] = peak - base;
}

BENCHMARK(BM_MergePrint)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BarePdf)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time and PDF size of each benchmark that ran, for the parent to read.
class TChildReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& r : Runs) {
      if (r.error_occurred) continue;
      const auto size = r.counters.find("pdf_MB");
      std::printf("tw-result %s %.6f %.3f\n", r.benchmark_name().c_str(), r.GetAdjustedRealTime() / 1000,
                  size == r.counters.end() ? 0.0 : double(size->second));
    }
    std::fflush(stdout);
  }
};

// The labels (3 x 7) of one page where more than Limit pixels differ by more than 64 grey levels:
// the measure of bench/compare-merge-pdfs. -1 when the pages are not of one size.
int ChangedOnPage(const QImage& A, const QImage& B, int Limit, int& Worst) {
  if (A.isNull() || A.size() != B.size()) return -1;
  const int w = A.width(), h = A.height();
  int changed = 0;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 3; ++c) {
      int count = 0;
      for (int y = r * h / 7; y < (r + 1) * h / 7; ++y) {
        const uchar* a = A.constScanLine(y);
        const uchar* b = B.constScanLine(y);
        for (int x = c * w / 3; x < (c + 1) * w / 3; ++x)
          count += std::abs(int(a[x]) - int(b[x])) > 64;
      }
      Worst = std::max(Worst, count);
      changed += count > Limit;
    }
  return changed;
}

// Renders page 1 of both PDFs at 300 dpi and counts the labels that differ. -1 when pdftoppm is
// missing or fails.
int ChangedLabels(const QString& A, const QString& B, const QString& Dir) {
  QImage img[2];
  const QString pdfs[2] = {A, B};
  for (int i = 0; i < 2; ++i) {
    const QString out = Dir + QStringLiteral("/page%1").arg(i);
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdfs[i], out}) != 0)
      return -1;
    img[i] = QImage(out + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
  }
  int worst = 0;
  const int changed = ChangedOnPage(img[0], img[1], 40, worst);
  if (changed < 0) return -1;
  std::printf(
      "floor check: %d of 21 labels differ from the program's (most changed pixels in one label: %d)\n",
      changed, worst);
  return changed;
}

int PageCount(const QString& Pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {Pdf});
  info.waitForFinished(-1);
  for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// Every page of the two sides' PDFs of one timed job, compared label by label at 150 dpi, a run of
// pages at a time (the pages of 50,000 records would not fit on the disk at once). The limit is the
// 300 dpi check's 40 pixels scaled to the fewer pixels of a label.
bool SamePages(const QString& Program, const QString& Bare, int Records) {
  const int pages = PageCount(Program);
  if (pages <= 0 || pages != PageCount(Bare)) {
    std::printf("%d records: the timed job's PDFs have %d and %d pages\n", Records, pages, PageCount(Bare));
    return false;
  }
  int changed = 0, worst = 0;
  constexpr int Run = 20;
  for (int first = 1; first <= pages; first += Run) {
    const int last = std::min(pages, first + Run - 1);
    QTemporaryDir dir;
    const QString pdfs[2] = {Program, Bare};
    QStringList files[2];
    for (int i = 0; i < 2; ++i) {
      if (QProcess::execute(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                             QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                             QString::number(last), pdfs[i],
                             dir.filePath(QStringLiteral("side%1").arg(i))}) != 0)
        return false;
      for (const QString& f :
           QDir(dir.path()).entryList({QStringLiteral("side%1-*.pgm").arg(i)}, QDir::Files, QDir::Name))
        files[i] << dir.filePath(f);
    }
    if (files[0].size() != last - first + 1 || files[1].size() != files[0].size()) return false;
    for (int k = 0; k < files[0].size(); ++k) {
      const int c = ChangedOnPage(QImage(files[0][k]).convertToFormat(QImage::Format_Grayscale8),
                                  QImage(files[1][k]).convertToFormat(QImage::Format_Grayscale8), 10, worst);
      if (c < 0) return false;
      changed += c;
    }
  }
  std::printf("%d records: every page of the timed job compared (%d pages): %d labels differ (most changed "
              "pixels in one label at 150 dpi: %d)\n",
              Records, pages, changed, worst);
  return changed == 0;
}

// One sheet of each side, compared; both PDFs are kept in TW_MERGE_PDF_DIR when it is set.
bool CheckFloor() {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program.pdf")),
                bare = dir.filePath(QStringLiteral("bare.pdf"));
  double peak = 0;
  ProgramSide(*FilledData(21), program, peak);
  BareSide(Records(21), bare);
  if (const QString keep = KeepDir(); !keep.isEmpty()) {
    QFile::copy(program, keep + QStringLiteral("/check-merge.pdf"));
    QFile::copy(bare, keep + QStringLiteral("/check-bare.pdf"));
  }
  const int changed = ChangedLabels(program, bare, dir.path());
  if (changed < 0) std::printf("floor check: pdftoppm (poppler-utils) could not render the pages\n");
  return changed == 0;
}

struct TRun {
  double Seconds = 0, PdfMB = 0;
};

TRun RunChild(const char* Side, int N, const QString& Keep = QString()) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (!Keep.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TW_MERGE_PDF_DIR"), Keep);
    child.setProcessEnvironment(env);
  }
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--benchmark_filter=^%1/%2/").arg(QLatin1String(Side)).arg(N),
               QStringLiteral("--benchmark_color=false")});
  child.waitForFinished(-1);
  TRun run;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const qsizetype at = line.indexOf("tw-result ");
    if (at < 0) continue;
    const QList<QByteArray> f = line.mid(at).trimmed().split(' ');
    if (f.size() == 4 && f[0] == "tw-result") run = {f[2].toDouble(), f[3].toDouble()};
  }
  return run;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

int Alternating(int Rounds, const std::vector<int>& Records) {
  if (!SelectQueue()) {
    std::printf("CUPS queue %s is not reachable (scripts/cups-queue adds it)\n", qPrintable(PdfQueueName()));
    return 1;
  }
  if (!CheckFloor()) {
    std::printf("the floor does not make the program's marks: no ratio\n");
    return 1;
  }
  for (int n : Records) {
    std::vector<double> program, bare, ratio;
    TRun p, b;
    for (int i = 0; i < Rounds; ++i) {
      // The first round's PDFs are kept and compared page by page before any figure counts.
      QTemporaryDir keep;
      p = RunChild("BM_MergePrint", n, i == 0 ? keep.path() : QString());
      b = RunChild("BM_BarePdf", n, i == 0 ? keep.path() : QString());
      if (p.Seconds <= 0 || b.Seconds <= 0) {
        std::printf("%d records: a run failed\n", n);
        return 1;
      }
      if (i == 0 && !SamePages(keep.filePath(QStringLiteral("merge%1.pdf").arg(n)),
                               keep.filePath(QStringLiteral("bare%1.pdf").arg(n)), n)) {
        std::printf("%d records: the floor's pages are not the program's: no ratio\n", n);
        return 1;
      }
      program.push_back(p.Seconds);
      bare.push_back(b.Seconds);
      ratio.push_back(p.Seconds / b.Seconds);
      std::printf("%d records, round %d: program %.3f s, floor %.3f s, ratio %.3f\n", n, i + 1, p.Seconds,
                  b.Seconds, p.Seconds / b.Seconds);
      std::fflush(stdout);
    }
    std::printf(
        "merge print / honest floor, %d records: %.3f (median of %d alternating rounds; program %.3f s, "
        "floor %.3f s; PDF %.2f MB against %.2f MB)\n",
        n, Median(ratio), Rounds, Median(program), Median(bare), p.PdfMB, b.PdfMB);
    std::fflush(stdout);
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RegisterShapeClasses();
  bool googleBenchmark = false;
  int rounds = 7;
  const std::vector<int> records{5000, 50000};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark", 11) == 0) googleBenchmark = true;
    if (std::strcmp(argv[i], "--check") == 0) return SelectQueue() && CheckFloor() ? 0 : 1;
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  }
  if (!googleBenchmark) return Alternating(rounds, records);
  benchmark::Initialize(&argc, argv);
  TChildReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

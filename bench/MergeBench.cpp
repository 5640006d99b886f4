// Data merge printed to a PDF file: N records of the merge fixture (name, address, zip code,
// Code 39 number, QR text) merged onto 3 x 7 stock and printed through the program's print job to
// the CUPS PDF queue's file output, for N = 5,000 and 50,000; against the floor, the same marks
// made with bare QPainter calls on a QPdfWriter at the printer's resolution: the two texts, the
// five zip digits in five stroked boxes, the Code 39 ground and one fill per bar, the QR ground and
// its merged module rectangles in one drawRects, all in device units.
//
// The floor is checked first: one sheet of each side is rendered at 150 dpi (pdftoppm) and
// compared label by label, with a tolerance calibrated on that sheet (see CheckFloor), and every QR
// code of both is read module by module against the encoder's matrix. Each timed run is a process
// of its own (the heap a run leaves behind changes the next one's time), the side that goes first
// changing every round, seven rounds (the rounds range widely on a busy machine); the figures are
// the medians. Every page of the first round's two PDFs is compared before a figure is printed.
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
#include <limits>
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

// The record whose QR code the floor draws with one module (column 10, row 10) turned, for the
// check that a wrong module is seen; 0: none.
int FlippedModuleRecord = 0;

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
    if (r == FlippedModuleRecord) sym->encoded_data[10][1] ^= 1 << 2;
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

// Renders the pages of a PDF from First to Last at 150 dpi in grey; empty when pdftoppm is missing
// or fails.
std::vector<QImage> RenderPages(const QString& Pdf, int First, int Last) {
  QTemporaryDir dir;
  if (QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                         QStringLiteral("-f"), QString::number(First), QStringLiteral("-l"),
                         QString::number(Last), Pdf, dir.filePath(QStringLiteral("page"))}) != 0)
    return {};
  std::vector<QImage> pages;
  for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files, QDir::Name))
    pages.push_back(QImage(dir.filePath(f)).convertToFormat(QImage::Format_Grayscale8));
  return pages;
}

// Labels of a page rendered at 150 dpi whose QR code is not the encoder's, module for module: each
// module's centre is read where the floor places the code (the program's place, checked by the
// pixel comparison), dark or light, against zint's matrix of the record. A wrong module changes
// too few pixels for the label tolerance to see. FirstRecord is the page's first record (from 1).
int QrLabelsWrong(const QImage& Page, int FirstRecord, int Records) {
  const int dpi = PrintDevice().PixelsPerInchX();
  const double px = dpi / 96.0, toPage = 150.0 / dpi;
  const double offX = PrintDevice().PhysOffsetX(), offY = PrintDevice().PhysOffsetY();
  auto atX = [&](double V) { return std::nearbyint(V * px - offX); };
  auto atY = [&](double V) { return std::nearbyint(V * px - offY); };
  const auto ls = Stock3x7();
  int wrong = 0;
  zint_symbol* sym = ZBarcode_Create();
  for (int k = 0; k < 21 && FirstRecord + k <= Records; ++k) {
    const double cx = qRound(96 * ls->CellLeft(k % 3)), cy = qRound(96 * ls->CellTop(k / 3));
    ZBarcode_Clear(sym);
    sym->symbology = BARCODE_QRCODE;
    sym->option_1 = int(qelMedium) + 1;
    const QByteArray data = MergeRecord(FirstRecord + k)[4].toUtf8();
    ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    const double qx = atX(cx + 168), qy = atY(cy + 64), qs = atX(cx + 236) - qx;
    const double m = qs / std::max(sym->width, 1);
    bool same = sym->width > 0;
    for (int y = 0; same && y < sym->rows; ++y)
      for (int x = 0; same && x < sym->width; ++x) {
        const int ix = int((offX + qx + (x + 0.5) * m) * toPage),
                  iy = int((offY + qy + (y + 0.5) * m) * toPage);
        same = ix >= 0 && iy >= 0 && ix < Page.width() && iy < Page.height() &&
               (qGray(Page.pixel(ix, iy)) < 128) == ModuleSet(sym, x, y);
      }
    wrong += !same;
  }
  ZBarcode_Delete(sym);
  return wrong;
}

// The most changed pixels in one label of a page; -1 when the pages are not of one size.
int WorstLabel(const QImage& A, const QImage& B) {
  int worst = 0;
  return ChangedOnPage(A, B, std::numeric_limits<int>::max(), worst) < 0 ? -1 : worst;
}

// Changed pixels a label may hold and still count as the same label, at 150 dpi; set by Calibrate.
int LabelTolerance = -1;

// Sets LabelTolerance from one sheet of 21 records, and checks the floor's sheet with it. The
// program printing the same job twice must not change one pixel: the comparison sees only what the
// drawing does. The floor draws the same marks by other calls, and anti-aliasing at the shapes'
// edges changes some pixels of a label; a wrong record number (one digit of a name, drawn by the
// floor itself) changes more. The tolerance lies halfway between the two, so that edges pass and
// the least wrong text does not; a floor whose sheet differs from the program's by as much as a
// wrong digit leaves no tolerance, and no ratio is given.
bool CheckFloor() {
  QTemporaryDir dir;
  const QString once = dir.filePath(QStringLiteral("once.pdf")),
                twice = dir.filePath(QStringLiteral("twice.pdf")),
                bare = dir.filePath(QStringLiteral("bare.pdf")),
                wrong = dir.filePath(QStringLiteral("wrong.pdf"));
  double peak = 0;
  ProgramSide(*FilledData(21), once, peak);
  ProgramSide(*FilledData(21), twice, peak);
  std::vector<QStringList> records = Records(21);
  BareSide(records, bare);
  if (const QString keep = KeepDir(); !keep.isEmpty()) {
    QFile::copy(once, keep + QStringLiteral("/check-merge.pdf"));
    QFile::copy(bare, keep + QStringLiteral("/check-bare.pdf"));
  }
  // Record 11 named as record 17: the glyphs "1" and "7" differ in a few strokes only.
  records[10][0].replace(QStringLiteral("000011"), QStringLiteral("000017"));
  BareSide(records, wrong);
  const std::vector<QImage> a = RenderPages(once, 1, 1), b = RenderPages(twice, 1, 1),
                            c = RenderPages(bare, 1, 1), d = RenderPages(wrong, 1, 1);
  if (a.size() != 1 || b.size() != 1 || c.size() != 1 || d.size() != 1) {
    std::printf("floor check: pdftoppm (poppler-utils) could not render the pages\n");
    return false;
  }
  const int qrProgram = QrLabelsWrong(a[0], 1, 21), qrFloor = QrLabelsWrong(c[0], 1, 21);
  std::printf("floor check: QR codes not the encoder's module for module: the program's %d, the floor's %d\n",
              qrProgram, qrFloor);
  if (qrProgram != 0 || qrFloor != 0) return false;
  // The module check must see one module of one code turned, which the label tolerance lets pass.
  {
    FlippedModuleRecord = 6;
    const QString other = dir.filePath(QStringLiteral("flipped.pdf"));
    BareSide(Records(21), other);
    FlippedModuleRecord = 0;
    const std::vector<QImage> e = RenderPages(other, 1, 1);
    const int seen = e.size() == 1 ? QrLabelsWrong(e[0], 1, 21) : -1;
    std::printf("floor check: one QR module turned: %d codes seen wrong, %d changed pixels in its label\n",
                seen, e.size() == 1 ? WorstLabel(c[0], e[0]) : -1);
    if (seen != 1) return false;
  }
  const int rerun = WorstLabel(a[0], b[0]), edges = WorstLabel(a[0], c[0]), fault = WorstLabel(c[0], d[0]);
  std::printf("floor check at 150 dpi, most changed pixels in one label: the program's job printed twice %d, "
              "the floor's sheet against the program's %d, one wrong digit %d\n",
              rerun, edges, fault);
  if (rerun != 0 || edges < 0 || fault <= edges + 1) {
    std::printf("floor check: the floor's sheet is not the program's, or no tolerance tells its edges from a "
                "wrong digit\n");
    return false;
  }
  LabelTolerance = (edges + fault) / 2;
  std::printf("floor check: tolerance %d changed pixels in one label; the floor's sheet is within it\n",
              LabelTolerance);
  return true;
}

int PageCount(const QString& Pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {Pdf});
  info.waitForFinished(-1);
  for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// Every page of the two sides' PDFs of one timed job, compared label by label with the calibrated
// tolerance, a run of pages at a time (the pages of 50,000 records would not fit on the disk at once).
bool SamePages(const QString& Program, const QString& Bare, int Records) {
  const int pages = PageCount(Program);
  if (pages <= 0 || pages != PageCount(Bare)) {
    std::printf("%d records: the timed job's PDFs have %d and %d pages\n", Records, pages, PageCount(Bare));
    return false;
  }
  int changed = 0, worst = 0, qrWrong = 0;
  constexpr int Run = 20;
  for (int first = 1; first <= pages; first += Run) {
    const int last = std::min(pages, first + Run - 1);
    const std::vector<QImage> a = RenderPages(Program, first, last), b = RenderPages(Bare, first, last);
    if (int(a.size()) != last - first + 1 || b.size() != a.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
      const int c = ChangedOnPage(a[k], b[k], LabelTolerance, worst);
      if (c < 0) return false;
      changed += c;
      const int record = (first - 1 + int(k)) * 21 + 1;
      qrWrong += QrLabelsWrong(a[k], record, Records) + QrLabelsWrong(b[k], record, Records);
    }
  }
  std::printf("%d records: every page of the timed job compared (%d pages): %d labels differ (most changed "
              "pixels in one label at 150 dpi: %d, tolerance %d); %d QR codes not the encoder's\n",
              Records, pages, changed, worst, LabelTolerance, qrWrong);
  return changed == 0 && qrWrong == 0;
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
    std::vector<double> ratio;
    TTurns turns;
    TRun p, b;
    for (int i = 0; i < Rounds; ++i) {
      // The first round's PDFs are kept and compared page by page before any figure counts.
      QTemporaryDir keep;
      turns.Round(
          [&] { return (p = RunChild("BM_MergePrint", n, i == 0 ? keep.path() : QString())).Seconds; },
          [&] { return (b = RunChild("BM_BarePdf", n, i == 0 ? keep.path() : QString())).Seconds; });
      if (p.Seconds <= 0 || b.Seconds <= 0) {
        std::printf("%d records: a run failed\n", n);
        return 1;
      }
      if (i == 0 && !SamePages(keep.filePath(QStringLiteral("merge%1.pdf").arg(n)),
                               keep.filePath(QStringLiteral("bare%1.pdf").arg(n)), n)) {
        std::printf("%d records: the floor's pages are not the program's: no ratio\n", n);
        return 1;
      }
      ratio.push_back(p.Seconds / b.Seconds);
      std::printf("%d records, round %d (%s first): program %.3f s, floor %.3f s, ratio %.3f\n", n, i + 1,
                  i % 2 == 0 ? "program" : "floor", p.Seconds, b.Seconds, p.Seconds / b.Seconds);
      std::fflush(stdout);
    }
    std::printf(
        "merge print / honest floor, %d records: %.3f (medians of %d rounds taking turns at going first: "
        "program %.3f s, floor %.3f s; median of the rounds' ratios %.3f; PDF %.2f MB against %.2f MB); goal "
        "<= 1.2: %s\n",
        n, turns.Ratio(), Rounds, turns.ProgramMedian(), turns.FloorMedian(), MedianOf(ratio), p.PdfMB,
        b.PdfMB, turns.Ratio() <= 1.2 ? "met" : "NOT MET");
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
  // --records=a[,b] measures only those counts (5,000 and 50,000 when not given).
  std::vector<int> records{5000, 50000};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) {
      records.clear();
      for (const QByteArray& n : QByteArray(argv[i] + 10).split(','))
        if (n.toInt() > 0) records.push_back(n.toInt());
    }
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

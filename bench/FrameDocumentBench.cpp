// A document of 1,000 pages of 65 frames (two text cells and a Code 128 barcode each): saving and
// opening it against bare zlib on the same plain bytes (and, for opening, the bare construction of
// the same objects), the peak memory of opening against the plain size, and painting one page at
// 100 % through the page routine against bare QPainter calls making the same pixels (checked), a
// sheet painted again and sheets painted the first time.
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "platform/Canvas.h"

#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>

namespace {

constexpr int PageCount = 1000;
constexpr int FramesPerPage = 65;

void ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

TRect FrameBounds(int I) {
  return Bounds(20 + (I % 5) * 150, 20 + (I / 5) * 80, 140, 70);
}

void FillPage(TPqPage& Page, int PageIndex) {
  for (int i = 0; i < FramesPerPage; ++i) {
    auto* f = new TdCustomFrame(&Page);
    f->SetDiagram(&Page);
    const TRect b = FrameBounds(i);
    f->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    f->Right = f->GetRight();
    f->Bottom = f->GetBottom();
    f->IndexLeft = f->Left;
    f->IndexTop = f->Top;
    f->Frame->SetVisible(false);
    TTextCell* first = f->FirstTextCell();
    first->SetBounds(0, 0, 100, 40);
    first->SetText(QStringLiteral("홍길동 귀하 %1").arg(PageIndex * FramesPerPage + i));
    f->TextCells->Add()->SetBounds(0, 40, 100, 30);
    f->TextCells->Items(1)->SetText(QStringLiteral("서울특별시 종로구 세종대로 %1").arg(i));
    f->Barcode->SetVisible(true);
    f->Barcode->SetBarCodeType(bcCode128B);
    f->Barcode->SetHumanReadable(poNone);
    f->Barcode->SetText(QStringLiteral("TW%1").arg(100000 + PageIndex * FramesPerPage + i));
  }
}

struct TFixture {
  TMainFormLink Main;
  std::unique_ptr<TPqCustomReportPmm> Report = std::make_unique<TPqCustomReportPmm>();
  QByteArray Container;
  QByteArray Plain;
  TFixture() {
    RegisterClass(ClassOf<TdCustomFrame>());
    // Every page carries the stock: a page without one is refused on saving.
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 13;
    stock->fColumns = 5;
    stock->GetInfoLines(Main.lstLabelInfo());
    Report->SetFormLink(&Main);
    Report->Store->StopStore = true;
    Report->GetPages()->Add(QStringLiteral("Template"))->SetLabelSize(stock);
    for (int p = 0; p < PageCount; ++p) {
      TPqPage* page = Report->GetPages()->Add(QStringLiteral("Page%1").arg(p + 1));
      page->SetLabelSize(stock);
      FillPage(*page, p);
    }
    Report->Store->StopStore = false;
    TMemoryStream s;
    SaveDocumentToStream(*Report, s);
    Container = s.Bytes();
    TMemoryStream c(Container);
    TPqZlibStream::Decompression(c);
    Plain = c.Bytes();
  }
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

QByteArray BareCompress(const QByteArray& Plain) {
  uLongf n = compressBound(uLong(Plain.size()));
  QByteArray out(qsizetype(n), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(Plain.constData()),
            uLong(Plain.size()), TPqZlibStream::ZlibLevel(pclDefault));
  out.resize(qsizetype(n));
  return out;
}

void BM_SaveAgainstZlib(benchmark::State& state) {
  TFixture& fx = Fixture();
  double save = 0, bare = 0, records = 0;
  for (auto _ : state) {
    // The page records alone, uncompressed: what the objects' writers cost.
    const auto r0 = Clock::now();
    {
      TMemoryStream m;
      TPqWriterStream w(m, true);
      fx.Report->GetPages()->WriteData(w);
      benchmark::DoNotOptimize(m.Memory());
    }
    records += Seconds(r0, Clock::now());
    const auto t0 = Clock::now();
    TMemoryStream s;
    SaveDocumentToStream(*fx.Report, s);
    const auto t1 = Clock::now();
    const QByteArray packed = BareCompress(fx.Plain);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(s.Memory());
    benchmark::DoNotOptimize(packed.constData());
    save += Seconds(t0, t1);
    bare += Seconds(t1, t2);
  }
  state.counters["plain_MB"] = fx.Plain.size() / 1048576.0;
  state.counters["save_s"] = save / state.iterations();
  state.counters["zlib_s"] = bare / state.iterations();
  state.counters["records_s"] = records / state.iterations();
  state.counters["save_ratio"] = save / bare;
}

void BM_OpenAgainstInflateAndConstruction(benchmark::State& state) {
  TFixture& fx = Fixture();
  const QByteArray packed = BareCompress(fx.Plain);
  double open = 0, inflate = 0, construct = 0;
  long peakGrowth = 0;
  for (auto _ : state) {
    TPqCustomReportPmm target;
    ResetPeak();
    const long before = StatusKB("VmRSS:");
    const auto t0 = Clock::now();
    {
      TMemoryStream in(fx.Container);
      LoadDocumentFromStream(target, in);
    }
    const auto t1 = Clock::now();
    peakGrowth = std::max(peakGrowth, StatusKB("VmHWM:") - before);
    QByteArray out(fx.Plain.size(), Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()));
    benchmark::DoNotOptimize(out.data());
    const auto t2 = Clock::now();
    {
      TPqCustomReportPmm bare;
      bare.Store->StopStore = true;
      for (int p = 0; p < PageCount; ++p) {
        TPqPage* page = bare.GetPages()->Add(QStringLiteral("Page%1").arg(p + 1));
        for (int i = 0; i < FramesPerPage; ++i) {
          auto* f = new TdCustomFrame(page);
          f->SetDiagram(page);
          f->TextCells->Add();
        }
      }
      const auto t3 = Clock::now();
      construct += Seconds(t2, t3);
    }
    open += Seconds(t0, t1);
    inflate += Seconds(t1, t2);
  }
  const double n = state.iterations();
  state.counters["open_s"] = open / n;
  state.counters["inflate_s"] = inflate / n;
  state.counters["construct_s"] = construct / n;
  state.counters["open_ratio"] = open / (inflate + construct);
  state.counters["open_over_inflate"] = open / inflate;
  state.counters["peak_over_plain"] = peakGrowth * 1024.0 / fx.Plain.size();
}

// The glyphs and bars of one page, drawn with bare QPainter calls: the marks the page routine
// makes and no more. Each frame shows its first text cell (its other cell lies under the barcode
// and is not drawn), the ground of its barcode in the space colour (white on white here, but a
// mark all the same: on coloured stock it shows) and its bars as filled rectangles, all of a
// symbol in one call with the brush set once, as the page routine fills them. The texts are laid
// out once, as the page routine keeps its laid-out texts between paints.
struct TBareItem {
  // What the text's layout is made from.
  QString Str;
  int PixelSize = 0;
  QRect Box;
  std::unique_ptr<QTextLayout> Text;
  QPointF At;
  QRect Ground;
  std::vector<QRect> Bars;
};

// Pixels inside the floor's barcode grounds that the barcodes themselves leave unpainted.
long GroundMismatch = 0;

// Lays out an item's text as drawText would place it: centred in the cell's box.
void LayOutText(TBareItem& It, QFont& Font) {
  Font.setPixelSize(It.PixelSize);
  const QRectF placed =
      QFontMetricsF(Font).boundingRect(QRectF(It.Box), Qt::AlignCenter | Qt::TextWordWrap, It.Str);
  It.Text = std::make_unique<QTextLayout>(It.Str, Font);
  // Without the cache a layout drops its shaped glyphs at endLayout and shapes again at every
  // draw, work the page routine does not do again for a text it has laid out.
  It.Text->setCacheEnabled(true);
  It.Text->beginLayout();
  It.Text->createLine().setLineWidth(It.Box.width());
  It.Text->endLayout();
  It.At = QPointF(placed.left(), placed.top());
}

// The floor's marks of a page; the texts are laid out only with LayOut (a first paint lays them
// out as it paints).
std::vector<TBareItem> BareItems(TPqPage& Page, QFont& Font, bool LayOut = true) {
  std::vector<TBareItem> items;
  Font = QFont(QStringLiteral("굴림"));
  for (int i = 0; i < Page.Count(); ++i) {
    auto* f = static_cast<TdCustomFrame*>(Page.GetObj(i));
    TBareItem it;
    it.PixelSize = std::abs(f->Font->Height);
    it.Str = f->TextCells->Items(0)->GetText();
    const TRect b = f->GetBoundsRect();
    it.Box = QRect(b.Left, b.Top, b.Width(), b.Height() * 4 / 10);
    if (LayOut) LayOutText(it, Font);
    // Bars: the Code 128 pattern scaled into the frame, as the barcode draws it, onto a ground
    // that is neither of its colours, so that its own ground shows.
    constexpr QRgb Unpainted = 0xFF00FF;
    QImage probe(b.Width(), b.Height(), QImage::Format_RGB32);
    probe.fill(Unpainted);
    TCanvas c(&probe);
    f->Barcode->DrawBarcode(c, TRect(0, 0, b.Width(), b.Height()), 0, false, false, false, 0);
    c.ReleaseHandle();
    QRect ground;
    long painted = 0;
    for (int y = 0; y < probe.height(); ++y)
      for (int x = 0; x < probe.width(); ++x)
        if ((probe.pixel(x, y) & 0xFFFFFF) != Unpainted) {
          ground |= QRect(x, y, 1, 1);
          ++painted;
        }
    // The ground is one rectangle, or the floor would paint pixels the barcode leaves alone.
    GroundMismatch += qint64(ground.width()) * ground.height() - painted;
    it.Ground = ground.translated(b.Left, b.Top);
    for (int x = 0; x < probe.width(); ++x)
      if ((probe.pixel(x, probe.height() / 2) & 0xFFFFFF) == 0) {
        int w = 1;
        while (x + w < probe.width() && (probe.pixel(x + w, probe.height() / 2) & 0xFFFFFF) == 0)
          ++w;
        it.Bars.push_back(QRect(b.Left + x, b.Top, w, b.Height()));
        x += w;
      }
    items.push_back(std::move(it));
  }
  return items;
}

QImage& PageImage() {
  static QImage img(800, 1100, QImage::Format_RGB32);
  return img;
}

void PaintPage(TFixture& Fx, QImage& Img, int PageIndex = 1) {
  TPqPage* page = Fx.Report->GetPages()->GetPage(PageIndex);
  // A picture of the page without cut lines: the page routine draws the objects and nothing else,
  // as the bare calls below do.
  const TRenderContext context =
      TRenderContext::Picture(rtExport, 100, Fx.Report->DesignPixelsPerInch(), false, false);
  Img.fill(Qt::white);
  TCanvas canvas(&Img);
  page->Render(canvas, context);
  canvas.ReleaseHandle();
}

void PaintBare(const std::vector<TBareItem>& Items, const QFont& Font, QImage& Img) {
  Img.fill(Qt::white);
  QPainter p(&Img);
  p.setFont(Font);
  p.setBrush(Qt::black);
  for (const TBareItem& it : Items) {
    p.fillRect(it.Ground, Qt::white);
    // The pen would outline every bar; the text takes its colour from it.
    p.setPen(Qt::NoPen);
    p.drawRects(it.Bars.data(), int(it.Bars.size()));
    p.setPen(Qt::black);
    it.Text->draw(&p, it.At);
  }
}

// The number of pixels where the floor's page differs from the page routine's.
long FloorDifference(TFixture& Fx, const std::vector<TBareItem>& Items, const QFont& Font) {
  QImage program(PageImage().size(), QImage::Format_RGB32), bare(PageImage().size(), QImage::Format_RGB32);
  PaintPage(Fx, program);
  PaintBare(Items, Font, bare);
  static bool sizesShown = false;
  if (!std::exchange(sizesShown, true))
    std::printf("page routine's picture %dx%d (%lld bytes), floor's picture %dx%d (%lld bytes)\n",
                program.width(), program.height(), static_cast<long long>(program.sizeInBytes()),
                bare.width(), bare.height(), static_cast<long long>(bare.sizeInBytes()));
  long differ = GroundMismatch;
  for (int y = 0; y < program.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(program.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
    for (int x = 0; x < program.width(); ++x)
      differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
  }
  return differ;
}

void BM_PaintPageFrames(benchmark::State& state) {
  TFixture& fx = Fixture();
  QImage& img = PageImage();
  for (auto _ : state) {
    PaintPage(fx, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_PaintPageBareQPainter(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  const std::vector<TBareItem> items = BareItems(*fx.Report->GetPages()->GetPage(1), font);
  // The floor counts only when it makes the page routine's pixels.
  const long differ = FloorDifference(fx, items, font);
  state.counters["differing_px"] = double(differ);
  if (differ != 0) {
    std::printf("page paint floor: %ld pixels differ from the page routine's\n", differ);
    state.SkipWithError("the floor does not make the page routine's pixels");
    return;
  }
  QImage& img = PageImage();
  for (auto _ : state) {
    PaintBare(items, font, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

double AlternatingPaintRatio = 0, AlternatingPaintCpuRatio = 0;

// The page routine and the floor alternating in one loop, so that both meet the same load; the
// ratio is of their summed times.
void BM_PaintPageAlternating(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  const std::vector<TBareItem> items = BareItems(*fx.Report->GetPages()->GetPage(1), font);
  if (FloorDifference(fx, items, font) != 0) {
    state.SkipWithError("the floor does not make the page routine's pixels");
    return;
  }
  QImage& img = PageImage();
  // Processor time as well: on a shared machine the wall clock also counts the waits for a core.
  auto cpu = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
  };
  double program = 0, bare = 0, programCpu = 0, bareCpu = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = cpu();
    PaintPage(fx, img);
    benchmark::DoNotOptimize(img.constBits());
    const auto t1 = Clock::now();
    const double c1 = cpu();
    PaintBare(items, font, img);
    benchmark::DoNotOptimize(img.constBits());
    const auto t2 = Clock::now();
    const double c2 = cpu();
    program += Seconds(t0, t1);
    bare += Seconds(t1, t2);
    programCpu += c1 - c0;
    bareCpu += c2 - c1;
  }
  AlternatingPaintRatio = program / bare;
  AlternatingPaintCpuRatio = programCpu / bareCpu;
  state.counters["ratio"] = AlternatingPaintRatio;
  state.counters["cpu_ratio"] = AlternatingPaintCpuRatio;
}

long PixelsDiffering(const QImage& A, const QImage& B) {
  long differ = 0;
  for (int y = 0; y < A.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(B.constScanLine(y));
    for (int x = 0; x < A.width(); ++x)
      differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
  }
  return differ;
}

// Sheets painted the first time, the page routine and the floor alternating, each painting a
// sheet it has not painted before (pages from the third on; the repeat paints the second): the
// page routine has no laid-out texts and no placed bars of the sheet, and the floor lays out its
// texts as it paints. The floor's bars are read from the barcodes before the timing (it does not
// encode), so the floor is if anything low. Every sheet both sides painted is compared, pixel
// for pixel, before a ratio is given.
constexpr int FirstPaintSheets = 300;
double FirstPaintRatio = 0, FirstPaintCpuRatio = 0;

void BM_PaintFirstAlternating(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  GroundMismatch = 0;
  std::vector<std::vector<TBareItem>> items;
  for (int p = 0; p < FirstPaintSheets; ++p)
    items.push_back(BareItems(*fx.Report->GetPages()->GetPage(2 + p), font, false));
  auto cpu = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
  };
  QImage program(PageImage().size(), QImage::Format_RGB32), bare(PageImage().size(), QImage::Format_RGB32);
  double programWall = 0, bareWall = 0, programCpu = 0, bareCpu = 0;
  long differ = GroundMismatch;
  int sheet = 0;
  for (auto _ : state) {
    std::vector<TBareItem>& mine = items[size_t(sheet)];
    const auto t0 = Clock::now();
    const double c0 = cpu();
    PaintPage(fx, program, 2 + sheet);
    benchmark::DoNotOptimize(program.constBits());
    const auto t1 = Clock::now();
    const double c1 = cpu();
    for (TBareItem& it : mine)
      LayOutText(it, font);
    PaintBare(mine, font, bare);
    benchmark::DoNotOptimize(bare.constBits());
    const auto t2 = Clock::now();
    const double c2 = cpu();
    programWall += Seconds(t0, t1);
    bareWall += Seconds(t1, t2);
    programCpu += c1 - c0;
    bareCpu += c2 - c1;
    state.PauseTiming();
    differ += PixelsDiffering(program, bare);
    state.ResumeTiming();
    ++sheet;
  }
  state.counters["differing_px"] = double(differ);
  if (differ != 0) {
    std::printf("first sheet paint floor: %ld pixels differ from the page routine's\n", differ);
    state.SkipWithError("the floor does not make the page routine's pixels");
    return;
  }
  FirstPaintRatio = programWall / bareWall;
  FirstPaintCpuRatio = programCpu / bareCpu;
  state.counters["program_ms"] = programWall * 1000 / sheet;
  state.counters["floor_ms"] = bareWall * 1000 / sheet;
  state.counters["ratio"] = FirstPaintRatio;
  state.counters["cpu_ratio"] = FirstPaintCpuRatio;
}

// The heap bytes one frame holds: a plain text frame and a frame with a Code 128 barcode, each
// averaged over many frames on one page.
void BM_FrameMemory(benchmark::State& state) {
  constexpr int N = 300;
  double plain = 0, barcode = 0;
  for (auto _ : state) {
    for (int withBarcode = 0; withBarcode < 2; ++withBarcode) {
      TPqCustomReportPmm report;
      report.Store->StopStore = true;
      TPqPage* page = report.GetPages()->Add(QStringLiteral("Page"));
      const size_t before = mallinfo2().uordblks;
      for (int i = 0; i < N; ++i) {
        auto* f = new TdCustomFrame(page);
        f->SetDiagram(page);
        f->FirstTextCell()->SetText(QStringLiteral("홍길동 귀하 %1").arg(i));
        if (withBarcode) {
          f->Barcode->SetVisible(true);
          f->Barcode->SetBarCodeType(bcCode128B);
          f->Barcode->SetText(QStringLiteral("TW%1").arg(100000 + i));
        }
      }
      const double perFrame = double(mallinfo2().uordblks - before) / N;
      (withBarcode ? barcode : plain) = perFrame;
    }
  }
  state.counters["plain_frame_B"] = plain;
  state.counters["barcode_frame_B"] = barcode;
}

BENCHMARK(BM_FrameMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveAgainstZlib)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_OpenAgainstInflateAndConstruction)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_PaintPageBareQPainter)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPageFrames)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPageAlternating)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaintFirstAlternating)->Unit(benchmark::kMillisecond)->Iterations(FirstPaintSheets);

} // namespace

int main(int argc, char** argv) {
  const int result = RunWithRatio(argc, argv, "BM_PaintPageFrames", "BM_PaintPageBareQPainter",
                                  "page of frames / bare QPainter, separate runs");
  if (AlternatingPaintRatio > 0)
    std::printf("page of frames / bare QPainter, alternating in one loop: wall %.3f, cpu %.3f\n",
                AlternatingPaintRatio, AlternatingPaintCpuRatio);
  if (FirstPaintRatio > 0)
    std::printf("sheets painted the first time / bare QPainter, alternating: wall %.3f, cpu %.3f\n",
                FirstPaintRatio, FirstPaintCpuRatio);
  return result;
}

// Repainting the design surface on a real X server (its own Xvfb; without one, offscreen, and it
// says so): one sheet of 65 frames (two Korean text cells and a Code 128 barcode each) on white
// stock, at 100 % on the window, shown and waited for by the server, against drawing the same page
// with bare QPainter calls into a picture (texts laid out by Qt, bars encoded by zint: nothing of
// the program's own drawing), the two alternating in one loop (separate runs swing with the
// machine's load); and the repaint after one object moved, against the full repaint. The window's
// pixels, read back from the server, must be the bare picture's, or no ratio against it is given.
// On the X server the repaint is also set against the bare calls shown: painted into a bare
// window's backing store and flushed to the server, which every repaint on screen must do, the two
// windows read back and compared first.
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "platform/Canvas.h"
#include "surface/PqReportPmm.h"

#include "BareLabels.h"
#include "BenchSupport.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int FramesPerPage = 65;

// The bench's own X server, large enough for the whole sheet to show twice side by side (a window
// part off the screen or under another window is never painted by the server).
pid_t ServerPid = 0;

// Starts Xvfb and returns the display it took ("" when there is none).
std::string StartXServer() {
  int fds[2];
  if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return {};
  ServerPid = fork();
  if (ServerPid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1800x1400x24", "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ':' + number;
}

// Waits until the X server has done everything asked of it so far: the copy of a repaint to the
// window counts in the repaint's time. Nothing to wait for offscreen.
void ServerRoundTrip() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
}

// Repaints the whole surface and waits for it to show.
void RepaintShown(TPqReportPmm& Report) {
  Report.Invalidate();
  Report.repaint();
  ServerRoundTrip();
}

struct TFixture {
  TPlainFormLink Main;
  TPqCustomReportPmm Document;
  TPqReportPmm Report{Document};
  TPqPage* Page = nullptr;
  TFixture() {
    RegisterClass(ClassOf<TdCustomFrame>());
    Report.Document().SetFormLink(&Main);
    Report.Document().Store->StopStore = true;
    Page = Report.Document().GetPages()->Add(QStringLiteral("Page1"));
    Report.Document().SetPageIndexField(0);
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 13;
    stock->fColumns = 5;
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->SetWidth(1.5f);
    stock->SetHeight(0.8f);
    stock->fLeftMargin = 0.3f;
    stock->fTopMargin = 0.3f;
    // White paper, as most stock of the catalogue: paper of another colour is filled in pictures
    // but not on the surface, and the two would not compare. The labels have no outlines (a
    // stock of straight lines): the objects' marks alone are measured.
    stock->fColor = clWhite;
    Page->SetLabelSize(stock);
    for (int i = 0; i < FramesPerPage; ++i) {
      auto* f = new TdCustomFrame(Page);
      f->SetDiagram(Page);
      f->SetBounds(32 + (i % 5) * 144, 32 + (i / 5) * 77, 140, 70);
      f->Frame->SetVisible(false);
      TTextCell* first = f->FirstTextCell();
      first->SetBounds(0, 0, 100, 40);
      first->SetText(QStringLiteral("홍길동 귀하 %1").arg(i));
      f->TextCells->Add()->SetBounds(0, 40, 100, 30);
      f->TextCells->Items(1)->SetText(QStringLiteral("서울특별시 종로구 세종대로 %1").arg(i));
      f->Barcode->SetVisible(true);
      f->Barcode->SetBarCodeType(bcCode128B);
      f->Barcode->SetHumanReadable(poNone);
      f->Barcode->SetText(QStringLiteral("TW%1").arg(100000 + i));
    }
    Report.Document().Store->StopStore = false;
    Report.resize(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
    Report.move(0, 0);
    Report.show();
    // Until the server has exposed the window, a repaint paints nothing and costs nothing.
    while (!Report.windowHandle() || !Report.windowHandle()->isExposed())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    ServerRoundTrip();
  }
};

// The widget must go before the application object does.
std::unique_ptr<TFixture> TheFixture;
TFixture& Fixture() {
  if (!TheFixture) TheFixture = std::make_unique<TFixture>();
  return *TheFixture;
}

void BM_SurfaceRepaint(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state)
    RepaintShown(fx.Report);
  state.counters["pixels"] = double(fx.Report.LastPaintedArea());
}

// Showing the back buffer alone, with nothing to render again: the copy to the window while
// feedback keeps the buffer in use.
void BM_SurfaceShow(benchmark::State& state) {
  TFixture& fx = Fixture();
  fx.Report.BufferCanvas().ReleaseHandle();
  fx.Report.repaint();
  for (auto _ : state) {
    fx.Report.repaint();
    ServerRoundTrip();
  }
}

// The page rendered into the widget's back buffer alone, without showing it.
void BM_SurfaceBackBuffer(benchmark::State& state) {
  TFixture& fx = Fixture();
  const QRegion all(fx.Report.rect());
  for (auto _ : state)
    fx.Report.RenderBuffer(all);
}

// The floor of one page: the labels' marks made from their records with bare QPainter calls onto
// a white picture of the sheet, the marks the surface shows for a page with nothing selected. The
// picture is made and the texts laid out and bars placed once, as the surface keeps its back
// buffer and its laid-out texts: each round fills and paints, no more.
struct TBarePicture {
  QFont Font;
  std::vector<TBareItem> Items;
  QImage Image;
  explicit TBarePicture(TFixture& Fx)
      : Image(Fx.Page->GetPanelPixelsH(), Fx.Page->GetPanelPixelsV(), QImage::Format_RGB32) {
    Font = QFont(QStringLiteral("굴림"));
    for (int i = 0; i < Fx.Page->Count(); ++i) {
      auto* f = static_cast<TdCustomFrame*>(Fx.Page->GetObj(i));
      const TRect b = f->GetBoundsRect();
      Items.push_back(LabelItem(f->TextCells->Items(0)->GetText(), std::abs(f->Font->Height),
                                QRect(b.Left, b.Top, b.Width(), b.Height()), f->Barcode->GetText(), Font));
    }
  }
  void Run(TFixture&) {
    PaintBare(Items, Font, Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
};

double AlternatingWall = 0, AlternatingCpu = 0;
// Pixels where the bare picture differs from the surface's (-1: not compared yet).
long DifferingPixels = -1;

// Renders both sides once and counts the pixels (colour only) where they differ; pictures of
// different sizes differ everywhere.
long CompareSides(TFixture& Fx, TBarePicture& Bare) {
  RepaintShown(Fx.Report);
  Bare.Run(Fx);
  QImage a;
  if (qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    // What the server shows in the window, read back from it.
    a = Fx.Report.screen()->grabWindow(Fx.Report.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  } else {
    // Offscreen the window is its backing store.
    QPaintDevice* shownOn = Fx.Report.backingStore() ? Fx.Report.backingStore()->paintDevice() : nullptr;
    if (!shownOn || shownOn->devType() != QInternal::Image) {
      std::printf("the window's backing store is not a picture: nothing to compare\n");
      return 1;
    }
    a = static_cast<QImage*>(shownOn)
            ->copy(QRect(Fx.Report.mapTo(Fx.Report.window(), QPoint(0, 0)), Fx.Report.size()))
            .convertToFormat(QImage::Format_RGB32);
  }
  const QImage b = Bare.Image.convertToFormat(QImage::Format_RGB32);
  std::printf("surface on the window %dx%d (%lld bytes), bare picture %dx%d (%lld bytes)\n", a.width(),
              a.height(), static_cast<long long>(a.sizeInBytes()), b.width(), b.height(),
              static_cast<long long>(Bare.Image.sizeInBytes()));
  if (a.size() != b.size()) return std::max<long>(1, long(a.width()) * a.height());
  long differ = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      differ += (pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF);
  }
  return differ;
}

// The bare calls count as the floor only while it makes the surface's pixels; compared once a run.
bool FloorHolds(benchmark::State& State, TFixture& Fx, TBarePicture& Bare) {
  if (DifferingPixels < 0) DifferingPixels = CompareSides(Fx, Bare);
  State.counters["differing_px"] = double(DifferingPixels);
  if (DifferingPixels == 0) return true;
  std::printf("bare picture: %ld pixels differ from the surface's\n", DifferingPixels);
  State.SkipWithError("the bare calls do not make the surface's pixels");
  return false;
}

void BM_BarePicture(benchmark::State& state) {
  TFixture& fx = Fixture();
  TBarePicture bare(fx);
  if (!FloorHolds(state, fx, bare)) return;
  for (auto _ : state)
    bare.Run(fx);
}

// The surface repaint and the bare calls, alternating in one loop so that both meet the same machine
// load; the ratio is of their summed times (wall and processor).
// The surface's repaint and its floor in turns (the side that goes first changing every round),
// in wall and processor time; medians of the rounds are set against each other.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}
template <class S, class F>
void TakeTurns(benchmark::State& State, S&& Surface, F&& Floor, TTurns& Wall, TTurns& Cpu) {
  for (auto _ : State) {
    double surfaceCpu = 0, floorCpu = 0;
    auto timed = [](auto&& Side, double& Processor) {
      const auto t0 = Clock::now();
      const double c0 = CpuSeconds();
      Side();
      Processor = CpuSeconds() - c0;
      return Seconds(t0, Clock::now());
    };
    Wall.Round([&] { return timed(Surface, surfaceCpu); }, [&] { return timed(Floor, floorCpu); });
    Cpu.Program.push_back(surfaceCpu);
    Cpu.Floor.push_back(floorCpu);
  }
}

void BM_SurfaceAgainstBare(benchmark::State& state) {
  TFixture& fx = Fixture();
  TBarePicture bare(fx);
  if (!FloorHolds(state, fx, bare)) return;
  TTurns wall, cpu;
  TakeTurns(
      state, [&] { RepaintShown(fx.Report); }, [&] { bare.Run(fx); }, wall, cpu);
  state.counters["surface_ms"] = wall.ProgramMedian() * 1000;
  state.counters["bare_ms"] = wall.FloorMedian() * 1000;
  state.counters["wall_ratio"] = AlternatingWall = wall.Ratio();
  state.counters["cpu_ratio"] = AlternatingCpu = cpu.Ratio();
}

// What any program must do at least to show a repainted page on this server: the labels' marks
// painted with bare QPainter calls straight into a bare window's backing store (no back buffer of
// its own), flushed to the server and waited for. It stands beside the surface, not over it, so
// that both are painted on screen.
struct TShownBare {
  QWindow Window;
  QBackingStore Store{&Window};
  TBarePicture Marks;
  QRect Area;
  explicit TShownBare(TFixture& Fx)
      : Marks(Fx), Area(0, 0, Fx.Page->GetPanelPixelsH(), Fx.Page->GetPanelPixelsV()) {
    Window.setSurfaceType(QSurface::RasterSurface);
    Window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(QRect(QPoint(Fx.Report.width() + 40, 0), Area.size()));
    Window.show();
    while (!Window.isExposed())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Store.resize(Area.size());
    ServerRoundTrip();
  }
  // False where the backing store is no picture to paint into.
  bool Run(TFixture&) {
    Store.beginPaint(QRegion(Area));
    QPaintDevice* device = Store.paintDevice();
    if (!device || device->devType() != QInternal::Image) {
      Store.endPaint();
      return false;
    }
    PaintBare(Marks.Items, Marks.Font, *static_cast<QImage*>(device));
    Store.endPaint();
    Store.flush(QRegion(Area), &Window);
    ServerRoundTrip();
    return true;
  }
};

double ShownWall = 0, ShownCpu = 0;
// Pixels where the shown bare calls differs from the surface on screen (-1: not compared).
long ShownDiffering = -1;

// The surface's repaint against the shown bare calls, alternating, once both windows are read back
// from the server and found to hold the same pixels. Only on an X server: offscreen nothing is
// shown.
void BM_SurfaceAgainstShownBare(benchmark::State& state) {
  TFixture& fx = Fixture();
  if (!qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    state.SkipWithError("no X server: nothing is shown");
    return;
  }
  TShownBare shown(fx);
  RepaintShown(fx.Report);
  if (!shown.Run(fx)) {
    state.SkipWithError("the bare window's backing store is not a picture");
    return;
  }
  QScreen* screen = fx.Report.screen();
  const QImage a = screen->grabWindow(fx.Report.winId()).toImage();
  const QImage b = screen->grabWindow(shown.Window.winId()).toImage();
  ShownDiffering = PixelsDiffering(a, b);
  state.counters["differing_px"] = double(ShownDiffering);
  if (ShownDiffering != 0) {
    std::printf("shown bare calls: %ld pixels differ from the surface's on screen\n", ShownDiffering);
    state.SkipWithError("the shown bare calls does not show the surface's pixels");
    return;
  }
  TTurns wall, cpu;
  TakeTurns(
      state, [&] { RepaintShown(fx.Report); }, [&] { shown.Run(fx); }, wall, cpu);
  state.counters["surface_ms"] = wall.ProgramMedian() * 1000;
  state.counters["shown_bare_ms"] = wall.FloorMedian() * 1000;
  state.counters["wall_ratio"] = ShownWall = wall.Ratio();
  state.counters["cpu_ratio"] = ShownCpu = cpu.Ratio();
}

void BM_SurfaceMoveRepaint(benchmark::State& state) {
  TFixture& fx = Fixture();
  auto* f = static_cast<TdCustomFrame*>(fx.Page->GetObj(32));
  fx.Report.Invalidate();
  QApplication::processEvents();
  int step = 0;
  for (auto _ : state) {
    const int dx = (step++ % 2) ? -12 : 12;
    const TRect before = fx.Report.ClientToCanvas(f->GetBoundsRect());
    f->SetBounds(f->Left + dx, f->Top, f->Width, f->Height);
    const TRect after = fx.Report.ClientToCanvas(f->GetBoundsRect());
    fx.Report.InvalidateRect(TRect(before.Left - 2, before.Top - 2, before.Right + 2, before.Bottom + 2),
                             false);
    fx.Report.InvalidateRect(TRect(after.Left - 2, after.Top - 2, after.Right + 2, after.Bottom + 2), false);
    QApplication::processEvents();
    ServerRoundTrip();
  }
  state.counters["pixels"] = double(fx.Report.LastPaintedArea());
}

BENCHMARK(BM_SurfaceRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceBackBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceAgainstBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SurfaceAgainstShownBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SurfaceMoveRepaint)->Unit(benchmark::kMillisecond);

// CPU time as well: these machines are shared, and the wall clock waits for other work.
class TCpuRatioReporter : public TRatioReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    TRatioReporter::ReportRuns(Runs);
    for (const Run& r : Runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        CpuTimes[r.run_name.function_name] = r.GetAdjustedCPUTime();
  }
  std::map<std::string, double> CpuTimes;
};

void PrintRatios(const char* Clock, std::map<std::string, double>& Times) {
  const double full = Times["BM_SurfaceRepaint"], moved = Times["BM_SurfaceMoveRepaint"],
               buffer = Times["BM_SurfaceBackBuffer"];
  // Against the bare calls only where it was shown to make the same pixels.
  const double barePicture = DifferingPixels == 0 ? Times["BM_BarePicture"] : 0;
  if (buffer > 0 && barePicture > 0)
    std::printf("%s: surface back buffer / bare picture: %.3f\n", Clock, buffer / barePicture);
  if (const double shown = Times["BM_SurfaceShow"]; shown > 0 && barePicture > 0)
    std::printf("%s: showing the back buffer alone / bare picture: %.3f\n", Clock, shown / barePicture);
  if (full > 0 && barePicture > 0)
    std::printf("%s: surface repaint on screen / bare picture, separate runs: %.3f\n", Clock,
                full / barePicture);
  if (full > 0 && moved > 0)
    std::printf("%s: repaint after a move / full repaint: %.3f\n", Clock, moved / full);
}

} // namespace

int main(int argc, char** argv) {
  const std::string display = StartXServer();
  if (display.empty()) {
    std::printf("no Xvfb: measured offscreen, where showing costs nothing\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    std::printf("on the bench's own X server %s\n", display.c_str());
    qputenv("DISPLAY", display.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  std::fflush(stdout);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TCpuRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios("wall", reporter.Times);
  PrintRatios("cpu", reporter.CpuTimes);
  if (DifferingPixels != 0)
    std::printf("no ratio against the bare picture: it was not shown to make the surface's pixels\n");
  else if (AlternatingWall > 0)
    std::printf("surface repaint / bare picture, alternating in one loop: wall %.3f, cpu %.3f\n",
                AlternatingWall, AlternatingCpu);
  if (ShownDiffering == 0)
    std::printf(
        "surface repaint / bare calls shown in a bare window, alternating in one loop: wall %.3f, cpu %.3f\n",
        ShownWall, ShownCpu);
  else if (ShownDiffering > 0)
    std::printf("no ratio against the shown bare calls: it did not show the surface's pixels\n");
  std::fflush(stdout);
  TheFixture.reset();
  benchmark::Shutdown();
  if (ServerPid > 0) kill(ServerPid, SIGTERM);
  return 0;
}

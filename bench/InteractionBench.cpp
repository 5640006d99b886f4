// Dragging a large selection on the design surface: 2,000 framed texts on a page, 500 of them
// selected. Measured: one mouse move during the drag (the outlines wiped and drawn again on the
// back buffer and shown), and the drop (every moved object recorded for undo, the page shown
// again). Baseline: the same 500 inverting outlines drawn twice with bare QPainter calls.
#include "BenchSupport.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "surface/PqReportPmm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int ObjectCount = 2000;
constexpr int SelectedCount = 500;

struct TFixture {
  QTemporaryDir Folder;
  TPlainFormLink Main;
  TPqReportPmm Report;
  TPqPage* Page = nullptr;
  TFixture() {
    Report.Document().SetFormLink(&Main);
    // A program folder of our own whose User.ini switches undo recording on.
    Application.SetProgramFolder(Folder.path());
    QFile ini(Folder.filePath(QStringLiteral("User.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Environ]\nUndoRedo=True\n");
    ini.close();
    RegisterClass(ClassOf<TdCustomFrame>());
    Report.Document().Store->StopStore = true;
    Page = Report.Document().GetPages()->Add(QStringLiteral("Page1"));
    Report.Document().SetPageIndexField(0);
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 1;
    stock->fColumns = 1;
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->SetWidth(8.0f);
    stock->SetHeight(11.0f);
    Page->SetLabelSize(stock);
    for (int i = 0; i < ObjectCount; ++i) {
      auto* f = new TdCustomFrame(Page);
      Page->AddObject(f);
      f->SetDiagram(Page);
      f->SetName(QStringLiteral("Frame%1").arg(i));
      f->SetOnlyName(QString::number(100000 + i));
      f->SetBounds(20 + (i % 40) * 19, 20 + (i / 40) * 21, 16, 18);
      f->FirstTextCell()->SetText(QStringLiteral("홍%1").arg(i));
    }
    Report.Document().Store->StopStore = false;
    Report.resize(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
    Report.show();
    QApplication::processEvents();
    // Every fourth object is selected.
    for (int i = 0; i < ObjectCount; i += ObjectCount / SelectedCount)
      Page->GetObj(i)->SetSelected(true);
  }
  // A press on the first selected object, where a drag starts.
  TPoint Grip() const {
    const TRect r = static_cast<TdCustomFrame*>(Page->GetObj(0))->GetBoundsRect();
    return Report.ClientToCanvas(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
};

std::unique_ptr<TFixture> TheFixture;
TFixture& Fixture() {
  if (!TheFixture) TheFixture = std::make_unique<TFixture>();
  return *TheFixture;
}

void BM_MoveStep(benchmark::State& state) {
  TFixture& fx = Fixture();
  const TPoint g = fx.Grip();
  fx.Report.MouseDown(mbLeft, ssLeft, g.X, g.Y);
  int step = 0;
  for (auto _ : state) {
    const int d = 10 + (step++ % 20);
    fx.Report.MouseMove(ssLeft, g.X + d, g.Y + d / 2);
    fx.Report.repaint();
  }
  // Back where it started: nothing moves.
  fx.Report.MouseUp(mbLeft, 0, g.X, g.Y);
  state.counters["selected"] = fx.Page->SelectedCount();
}

void BM_Drop(benchmark::State& state) {
  TFixture& fx = Fixture();
  size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Everything back where it was, so that every drop moves the same 500 objects.
    while (fx.Report.Document().Store->CanUndo())
      fx.Report.Document().Store->Undo();
    fx.Report.Document().Store->ClearEntries();
    const TPoint g = fx.Grip();
    const int d = 12;
    fx.Report.MouseDown(mbLeft, ssLeft, g.X, g.Y);
    fx.Report.MouseMove(ssLeft, g.X + d, g.Y + d);
    state.ResumeTiming();
    fx.Report.MouseUp(mbLeft, 0, g.X + d, g.Y + d);
    fx.Report.repaint();
    state.PauseTiming();
    entries = fx.Report.Document().Store->EntryCount();
    state.ResumeTiming();
  }
  state.counters["undo entries"] = double(entries);
}

// What the drop costs beyond showing the page again: the whole page rendered and shown.
void BM_FullRepaint(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state) {
    fx.Report.Invalidate();
    fx.Report.repaint();
  }
}

// The outlines alone: 500 dotted inverting rectangles drawn twice (wiped and drawn) onto an
// image of the same size, and shown by the same copy.
void BM_BareOutlines(benchmark::State& state) {
  TFixture& fx = Fixture();
  QImage image(fx.Report.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  std::vector<QRect> boxes;
  for (int i = 0; i < ObjectCount; i += ObjectCount / SelectedCount)
    boxes.push_back(
        fx.Report.ClientToCanvas(static_cast<TdCustomFrame*>(fx.Page->GetObj(i))->GetBoundsRect()).toQRect());
  int step = 0;
  for (auto _ : state) {
    const int d = 10 + (step++ % 20);
    QPainter p(&image);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (int pass = 0; pass < 2; ++pass)
      for (const QRect& r : boxes)
        p.drawRect(r.translated(d - pass, d / 2));
    p.end();
    fx.Report.update();
    fx.Report.repaint();
  }
}

BENCHMARK(BM_MoveStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOutlines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Neither baseline makes what the program makes: the bare outlines go to a picture of their own,
  // never the surface's, and the full repaint shows the objects unmoved. Their times stand beside
  // the program's for scale only.
  std::printf("mouse move during a drag %.3f ms, drop with undo %.3f ms, bare outlines %.3f ms, full repaint "
              "%.3f ms\n",
              reporter.Times["BM_MoveStep"], reporter.Times["BM_Drop"], reporter.Times["BM_BareOutlines"],
              reporter.Times["BM_FullRepaint"]);
  std::printf(
      "no ratio: the bare outlines are drawn on a picture of their own, not compared with the surface's "
      "pixels, and the full repaint does not move the objects the drop moves\n");
  std::fflush(stdout);
  TheFixture.reset();
  benchmark::Shutdown();
  return 0;
}

// The main window with a document of 1,000 and 5,000 sheets: opening it in the window (sheets,
// page tabs, page box) against reading the same file into a document that no window holds, and one
// resize of the window with 5,000 sheets open. The window's open counts from the call until the
// opened sheet has been shown; medians of alternating opens are set against each other.
#include "BenchSupport.h"

#include "base/PqIni.h"
#include "document/LabelSize.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct TFixture {
  QTemporaryDir Folder;
  std::unique_ptr<TMainForm> Form;
  TFixture() {
    CopyTree(QStringLiteral(TW_RESOURCES), Folder.path());
    Application.SetProgramFolder(Folder.path() + u'/');
    // The new-job dialog the window opens on first showing would wait for a person for ever.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ShowForm"),
                  QStringLiteral("False"));
    Form = std::make_unique<TMainForm>();
    Form->resize(1200, 800);
    Form->show();
    QApplication::processEvents();
  }
  ~TFixture() { Application.SetProgramFolder(QString()); }
  // A document of Sheets pages on the shown stock, written once.
  QString Document(int Sheets) {
    const QString path = Folder.filePath(QStringLiteral("sheets%1.tgw").arg(Sheets));
    if (QFile::exists(path)) return path;
    Form->ActFile_CloseFileExecute();
    TPqPages* pages = Form->drReport()->GetPages();
    TPqPage* first = pages->GetPage(0);
    if (!first->GetLabelSize()) {
      // A4 with 3 x 7 labels, as a new job would have picked.
      auto stock = std::make_shared<TIndexLabelSize>();
      stock->fRows = 7;
      stock->fColumns = 3;
      stock->SetPageWidth(8.27f);
      stock->SetPageHeight(11.69f);
      stock->SetWidth(2.5f);
      stock->SetHeight(1.5f);
      stock->fLeftMargin = 0.26f;
      stock->fTopMargin = 0.59f;
      first->SetLabelSize(stock);
    }
    for (int i = 1; i < Sheets; ++i) {
      TPqPage* p = pages->Add(QStringLiteral("Sheet %1").arg(i + 1));
      if (first->GetSharedLabelSize())
        p->SetLabelSize(first->GetSharedLabelSize());
      else
        p->SetLabelSizeDirect(first->GetLabelSize());
    }
    Form->drReport()->SaveToFile(path);
    Form->ActFile_CloseFileExecute();
    return path;
  }
};

std::unique_ptr<TFixture> TheFixture;
TFixture& Fixture() {
  if (!TheFixture) TheFixture = std::make_unique<TFixture>();
  return *TheFixture;
}

// What an open made of the file: every sheet's name, object count and stock.
QString Opened(TPqCustomReportPmm& Report) {
  QString out;
  TPqPages* pages = Report.GetPages();
  for (int i = 0; i < pages->Count(); ++i) {
    TPqPage* p = pages->GetPage(i);
    const auto* stock = p->GetLabelSize();
    out += QStringLiteral("%1/%2/%3x%4\n")
               .arg(p->GetName())
               .arg(p->Count())
               .arg(stock ? stock->fRows : -1)
               .arg(stock ? stock->fColumns : -1);
  }
  return out;
}

// Processor time of this thread: on a loaded machine the wall clock also counts the waits for a core.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

// Both ways of opening, alternating in one loop so that the machine's load falls on both alike.
// The lone document lives through the loop as the window's does, and is emptied between opens as
// closing empties the window's, so that neither side starts on a heap the other has not had.
void BM_OpenInWindowAgainstDocument(benchmark::State& state) {
  TFixture& fx = Fixture();
  const QString path = fx.Document(int(state.range(0)));
  std::vector<double> alone, window, unpainted, aloneCpu, windowCpu, unpaintedCpu;
  // The two opens are set against each other only while they make the same document.
  QString aloneMade, windowMade;
  TPqCustomReportPmm lone;
  lone.Store->StopStore = true;
  int round = 0;
  for (auto _ : state) {
    auto openAlone = [&] {
      state.PauseTiming();
      TPqPages* pages = lone.GetPages();
      while (pages->Count() > 0)
        pages->Delete(pages->Count() - 1);
      state.ResumeTiming();
      const auto t0 = Clock::now();
      const double c0 = ThreadSeconds();
      lone.LoadFromFile(path);
      aloneCpu.push_back(ThreadSeconds() - c0);
      alone.push_back(Seconds(t0, Clock::now()));
      state.PauseTiming();
      aloneMade = Opened(lone);
      state.ResumeTiming();
    };
    auto openInWindow = [&] {
      state.PauseTiming();
      fx.Form->ActFile_CloseFileExecute();
      QApplication::processEvents();
      state.ResumeTiming();
      const auto t2 = Clock::now();
      const double c2 = ThreadSeconds();
      fx.Form->OpenDocument(path);
      const auto t2b = Clock::now();
      const double c2b = ThreadSeconds();
      QApplication::processEvents();
      const auto t3 = Clock::now();
      windowCpu.push_back(ThreadSeconds() - c2);
      unpaintedCpu.push_back(c2b - c2);
      window.push_back(Seconds(t2, t3));
      unpainted.push_back(Seconds(t2, t2b));
      state.PauseTiming();
      windowMade = Opened(*fx.Form->drReport());
      state.ResumeTiming();
    };
    if (round++ % 2 == 0) {
      openAlone();
      openInWindow();
    } else {
      openInWindow();
      openAlone();
    }
    if (windowMade != aloneMade || aloneMade.isEmpty()) {
      std::printf("no ratio: the window's open and the lone document's made different sheets (%lld against "
                  "%lld lines)\n",
                  static_cast<long long>(windowMade.count(u'\n')),
                  static_cast<long long>(aloneMade.count(u'\n')));
      state.SkipWithError("the two opens made different documents");
      break;
    }
  }
  state.counters["tabs"] = fx.Form->tabPages->count();
  if (state.error_occurred()) return;
  std::printf("%d sheets: both opens made the same sheets (names, objects, stock)\n", int(state.range(0)));
  state.counters["document_s"] = Median(alone);
  state.counters["window_s"] = Median(window);
  state.counters["window_ratio"] = Median(window) / Median(alone);
  // Without the repaint that shows the opened sheet:
  state.counters["unpainted_ratio"] = Median(unpainted) / Median(alone);
  // The same in processor time, which the machine's load does not stretch.
  state.counters["window_cpu_ratio"] = Median(windowCpu) / Median(aloneCpu);
  state.counters["unpainted_cpu_ratio"] = Median(unpaintedCpu) / Median(aloneCpu);
  std::printf("%d sheets: window's open / document's, medians of alternating opens: wall %.3f, processor "
              "%.3f (without the paint: %.3f, %.3f); goal <= 1.2: %s\n",
              int(state.range(0)), Median(window) / Median(alone), Median(windowCpu) / Median(aloneCpu),
              Median(unpainted) / Median(alone), Median(unpaintedCpu) / Median(aloneCpu),
              Median(windowCpu) / Median(aloneCpu) <= 1.2 ? "met" : "NOT MET");
}

void BM_ResizeWith5000Sheets(benchmark::State& state) {
  TFixture& fx = Fixture();
  fx.Form->OpenDocument(fx.Document(5000));
  QApplication::processEvents();
  int step = 0;
  for (auto _ : state) {
    fx.Form->resize(1200 - (step++ % 2) * 40, 800);
    QApplication::processEvents();
  }
  state.counters["tabs"] = fx.Form->tabPages->count();
}

BENCHMARK(BM_OpenInWindowAgainstDocument)->Arg(1000)->Arg(5000)->Iterations(21)->Unit(benchmark::kSecond);
BENCHMARK(BM_ResizeWith5000Sheets)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  TheFixture.reset();
  benchmark::Shutdown();
  return 0;
}

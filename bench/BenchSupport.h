#pragma once
// Shared by the benchmark programs: every program sets a figure against its bare baseline.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point A, Clock::time_point B) {
  return std::chrono::duration<double>(B - A).count();
}

// A field of /proc/self/status in kB ("VmHWM:" the peak resident memory, "VmRSS:" the present).
inline long StatusKB(const char* Field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(Field, 0) == 0) return std::stol(line.substr(std::char_traits<char>::length(Field)));
  return 0;
}

// Resident memory in MB now.
inline double RssMB() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// The highest resident memory while it lives, sampled every 2 ms.
class TPeakSampler {
public:
  TPeakSampler()
      : FPeak(RssMB()), FThread([this] {
          while (!FStop) {
            const double now = RssMB();
            if (now > FPeak) FPeak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~TPeakSampler() { Stop(); }
  double Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return FPeak;
  }

private:
  std::atomic<bool> FStop{false};
  std::atomic<double> FPeak;
  std::thread FThread;
};

// Copies a folder with its sub-folders, e.g. the program's resources into a scratch program folder.
inline void CopyTree(const QString& From, const QString& To) {
  QDirIterator it(From, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString dst = To + u'/' + QDir(From).relativeFilePath(src);
    QDir().mkpath(QFileInfo(dst).path());
    QFile::copy(src, dst);
  }
}

inline double MedianOf(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

// Two sides timed in turns: each round runs both, the side that goes first changing every round,
// so that a machine's load and the heap one side leaves fall on both alike. Each side returns its
// time in seconds; the figures are the medians of the rounds.
struct TTurns {
  std::vector<double> Program, Floor;
  template <class P, class F> void Round(P&& ProgramSide, F&& FloorSide) {
    if (Program.size() % 2 == 0) {
      Program.push_back(ProgramSide());
      Floor.push_back(FloorSide());
    } else {
      Floor.push_back(FloorSide());
      Program.push_back(ProgramSide());
    }
  }
  double ProgramMedian() const { return MedianOf(Program); }
  double FloorMedian() const { return MedianOf(Floor); }
  double Ratio() const { return FloorMedian() > 0 ? ProgramMedian() / FloorMedian() : 0; }
};

// Keeps each benchmark's time (the median when repeated: one slow round on a shared machine must
// not move it) after the usual table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& r : Runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        Times[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> Times;
};

// Pixels (colour only) where two pictures differ; pictures of different sizes differ everywhere.
inline long PixelsDiffering(const QImage& A, const QImage& B) {
  if (A.size() != B.size())
    return std::max<long>(1, long(std::max(A.width(), B.width())) * std::max(A.height(), B.height()));
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  long differ = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      differ += (pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF);
  }
  return differ;
}

// Why the measured side may not be set against its baseline; a program clears it once it has
// shown that both sides make the same output, so a ratio over unlike work is never printed.
inline std::string& NoRatioReason() {
  static std::string why = "the two sides' outputs were not compared";
  return why;
}

// Runs the benchmarks headless and prints Label: Measured / Baseline, or both times and why no
// ratio is given.
inline int RunWithRatio(int argc, char** argv, const char* Measured, const char* Baseline,
                        const char* Label) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double base = reporter.Times[Baseline], measured = reporter.Times[Measured];
  if (!NoRatioReason().empty())
    std::printf("%s: no ratio: %s (%s %.3f, %s %.3f)\n", Label, NoRatioReason().c_str(), Measured, measured,
                Baseline, base);
  else if (base > 0 && measured > 0)
    std::printf("%s: %.3f\n", Label, measured / base);
  benchmark::Shutdown();
  return 0;
}

// Runs the benchmarks headless and prints Label: Ratio, the ratio a benchmark that takes turns set
// (medians against each other), or why no ratio is given.
inline int RunWithTurnsRatio(int argc, char** argv, const char* Label, const double& Ratio) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!NoRatioReason().empty())
    std::printf("%s: no ratio: %s\n", Label, NoRatioReason().c_str());
  else if (Ratio > 0)
    std::printf("%s: %.3f (medians of rounds taking turns at going first)\n", Label, Ratio);
  benchmark::Shutdown();
  return 0;
}

#pragma once
// Shared by the benchmark programs: every program sets a figure against its bare baseline.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// Keeps each benchmark's time (the mean when repeated) after the usual table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& r : Runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        Times[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> Times;
};

// Runs the benchmarks headless and prints Label: Measured / Baseline.
inline int RunWithRatio(int argc, char** argv, const char* Measured, const char* Baseline,
                        const char* Label) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double base = reporter.Times[Baseline], measured = reporter.Times[Measured];
  if (base > 0 && measured > 0) std::printf("%s: %.3f\n", Label, measured / base);
  benchmark::Shutdown();
  return 0;
}

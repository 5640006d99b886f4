// Linking a data file of N rows in the main window as a person does (the data tab's open, Yes to
// linking every row and column) and printing every sheet of the merge to the CUPS PDF queue's
// file. One N per run, so that the peak memory is that run's own:
//   tw_bench_LinkPrintBench 5000
// Prints rows, sheets, link seconds, print seconds, seconds per 1,000 rows (wall clock, and the
// processor time the program took, which a loaded machine does not stretch) and the peak
// resident memory in MB.
#include "LinkBenchSupport.h"

#include "base/PqPrnDevice.h"
#include "datawindow/DataWindow.h"
#include "merge/MergeEngine.h"
#include "merge/PrintJob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir folder;
  PrepareLinkProgram(folder);

  // Tab-separated name, address and zip code, with a title row.
  const QString data = folder.filePath(QStringLiteral("rows.txt"));
  {
    QFile f(data);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    QByteArray text = "Name\tAddress\tZip\n";
    for (int r = 1; r <= rows; ++r) {
      const QStringList rec = MergeRecord(r);
      text += (rec[0] + u'\t' + rec[1] + u'\t' + rec[2] + u'\n').toUtf8();
    }
    f.write(text);
  }

  TPqPrintDevice& device = PrintDevice();
  device.Refresh();
  const int queue = device.FindPrintDevice(qEnvironmentVariable("TW_CUPS_QUEUE", "Tagweller_PDF"), QString());
  if (queue < 0) {
    std::fprintf(stderr, "CUPS queue Tagweller_PDF is not reachable (scripts/cups-queue adds it)\n");
    return 1;
  }
  device.SetPrinterIndex(queue);
  device.SelectPaper(DMPAPER_A4);

  TMainForm form;
  ShowDataTab(form);
  if (!form.FInspector) return 1;

  const Clock::time_point linkStart = Clock::now();
  const std::clock_t cpuStart = std::clock();
  form.FInspector->LoadAndLinkFile(data);
  QApplication::processEvents();
  const Clock::time_point linked = Clock::now();
  const int sheets = form.drReport()->GetPages()->Count();

  TPqCustomReportPmm& report = *form.drReport();
  report.FPrintSetup.Pages.clear();
  for (int p = 1; p <= sheets; ++p)
    report.FPrintSetup.Pages.push_back(p);
  report.FPrintSetup.Copies = 1;
  device.FileName = folder.filePath(QStringLiteral("merge.pdf"));
  {
    TPqReportPrintJob job(report, device);
    TPqMergeEngine merge(report, *form.VirtualReport());
    merge.Print(job, false);
  }
  device.FileName.clear();
  const Clock::time_point printed = Clock::now();
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double link = Seconds(linkStart, linked), print = Seconds(linked, printed);
  std::printf(
      "rows %d  sheets %d  link %.2f s  print %.2f s  per 1,000 rows %.3f s (processor %.3f s)  pdf %.1f MB  "
      "peak %.0f MB\n",
      rows, sheets, link, print, (link + print) * 1000.0 / rows, cpu * 1000.0 / rows,
      QFileInfo(folder.filePath(QStringLiteral("merge.pdf"))).size() / 1048576.0,
      StatusKB("VmHWM:") / 1024.0);
  Application.SetProgramFolder(QString());
  return 0;
}

// The print job of a document: settings dialog, printer job and failure message around the page
// renderer.
#include "merge/PrintJob.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PrinterSetupDialog.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QFileInfo>

#include <malloc.h>

namespace {

// Qt's PDF and print engines take two page-sized buffers for every sheet and let them go again.
// With the allocator's default thresholds those are mapped, unmapped and faulted in anew on
// every sheet, and the heap is trimmed after each: a thousand-sheet job spent a third of its time
// there. For the job the big blocks stay in the heap; afterwards the defaults come back and the
// heap gives its free top back.
class TPrintHeap {
public:
  TPrintHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  }
  ~TPrintHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    malloc_trim(0);
  }
  TPrintHeap(const TPrintHeap&) = delete;
  TPrintHeap& operator=(const TPrintHeap&) = delete;
};

} // namespace

QString ProgramCaption() {
  const QString version =
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Version"));
  return version.isEmpty() ? QStringLiteral("TAGWELLer") : QStringLiteral("TAGWELLer (%1)").arg(version);
}

TPqReportPrintJob::TPqReportPrintJob(TPqCustomReportPmm& Report) : TPqReportPrintJob(Report, PrintDevice()) {}

TPqReportPrintJob::TPqReportPrintJob(TPqCustomReportPmm& Report, TPqPrintDevice& Device)
    : FReport(Report), FDevice(Device) {}

bool TPqReportPrintJob::Setup() {
  FReport.PreparePrintSetup();
  return ShowPrinterSetup(FReport.FPrintSetup, FDevice);
}

void TPqReportPrintJob::Print(bool FromPreview, TMergedLabels* Records) {
  TPqCustomReportPmm& r = FReport;
  TPqPrintDevice& device = FDevice;
  // What is being typed is printed too.
  r.CommitEditors();
  // The design view is drawn afresh however the print ends.
  struct TRepaint {
    TPqCustomReportPmm& R;
    ~TRepaint() { R.Invalidate(); }
  } repaint{r};

  std::vector<int> pages;
  std::vector<int> labels;
  bool testPrint = false;
  if (device.IsPrintTest) {
    testPrint = true;
    pages = {1};
  } else {
    auto takeLists = [&]() {
      pages.assign(r.FPrintSetup.Pages.begin(), r.FPrintSetup.Pages.end());
      labels.assign(r.FPrintSetup.Labels.begin(), r.FPrintSetup.Labels.end());
    };
    if (!FromPreview) takeLists();
    if (FromPreview || (pages.empty() && labels.empty())) {
      if (!Setup()) return;
      takeLists();
      if (pages.empty() && labels.empty()) return;
    }
    testPrint = device.IsPrintTest;
  }
  TPqPage* first = r.GetPages()->GetPage(0);
  TIndexLabelSize* stock = first ? first->GetLabelSize() : nullptr;
  if (pages.empty() && !labels.empty()) {
    TPqPage* sel = r.GetSelectedPage();
    TIndexLabelSize* ls = sel ? sel->GetLabelSize() : nullptr;
    pages = PagesOfLabels(labels, ls ? ls->fRows * ls->fColumns : 0);
  }

  const bool landscape = stock && stock->GetOrientation() == pLandscape;
  device.SetOrientation(landscape ? ppoLandscape : ppoPortrait);
  // The queue lists the job under the document's file name; a document never saved is listed as
  // its window shows it.
  const QString file = FReport.FormLink().SaveFileName;
  device.Title = file.isEmpty() ? ProgramCaption() : QFileInfo(file).fileName();

  // A stop asked for in an earlier job does not stop this one.
  r.AbortPrinting = false;
  const TPrintHeap heap;
  const int started = device.BeginDoc();
  if (started <= 0) {
    // A cause on this machine (a spool folder that refuses the file) is no printer's fault.
    if (!device.StartProblem().isEmpty()) {
      QApplication::beep();
      MessageBoxW(0, device.StartProblem(), Application.Title, MB_ICONERROR);
    } else if (started != -2 && started != -3 &&
               device.CurrentPort().compare(QLatin1String("FILE:"), Qt::CaseInsensitive) != 0) {
      QApplication::beep();
      MessageBoxW(0,
                  Application.IsEnglish() ? QStringLiteral("An error occurred in the printer!")
                                          : QStringLiteral("프린터에 에러가 발생하였습니다!"),
                  Application.Title, MB_ICONERROR);
    }
    return;
  }
  // From here on the job holds a spool file: whatever goes wrong gives the job up, which removes it.
  try {
    TPqPrinterMetrics printer;
    printer.PixelsPerInchX = device.PixelsPerInchX();
    printer.PixelsPerInchY = device.PixelsPerInchY();
    printer.PhysOffsetX = device.PhysOffsetX();
    printer.PhysOffsetY = device.PhysOffsetY();
    printer.AlignCenter = device.IsAlignCenter;
    printer.LeftMm = device.LeftMargine;
    printer.TopMm = device.TopMargine;
    printer.PrintZoom = Round(double(device.PrintZoom));
    printer.PrintLines = device.IsPrintLine;
    printer.TestPrint = testPrint;
    TRenderContext context = PrintRenderContext(printer, stock, r.DesignPixelsPerInch(), labels);
    context.Window = TRenderContext::TWindow::Of(r);
    bool firstSheet = true;
    const int copies = testPrint ? 1 : r.FPrintSetup.Copies;
    const std::vector<int> order = SheetOrder(pages, copies, r.FPrintSetup.Collate);
    int done = 0;
    for (int p : order) {
      TPqPage* page = r.GetPages()->GetPage(p - 1);
      if (Progress && !Progress(done++, int(order.size()))) r.AbortPrinting = true;
      if (!page) continue;
      if (r.AbortPrinting) break;
      if (!firstSheet) device.NewPage();
      firstSheet = false;
      // The device may hand out a new canvas with a new page.
      TCanvas& canvas = device.Canvas();
      canvas.Font.PixelsPerInch = printer.PixelsPerInchY;
      page->Render(canvas, context, Records);
      QCoreApplication::processEvents();
    }
  } catch (...) {
    if (device.Printing()) device.Abort();
    throw;
  }
  if (device.Printing()) {
    if (r.AbortPrinting)
      device.Abort();
    else
      device.EndDoc();
  }
}

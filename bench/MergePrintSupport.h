#pragma once
// Merging records onto 3 x 7 stock and printing every sheet to a PDF through the program's print
// job and the CUPS PDF queue, as the merge benchmarks run it.
#include "base/PqPrnDevice.h"
#include "document/DataWindowLink.h"
#include "document/MainFormLink.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "merge/PrintJob.h"
#include "tests/merge/MergeRecords.h"

#include <QString>
#include <functional>

inline const QString& PdfQueueName() {
  static const QString name = qEnvironmentVariable("TW_CUPS_QUEUE", "Tagweller_PDF");
  return name;
}

// The PDF queue on A4 without margins, offsets or zoom; false when the queue cannot be reached.
inline bool SelectQueue() {
  TPqPrintDevice& d = PrintDevice();
  d.Refresh();
  const int index = d.FindPrintDevice(PdfQueueName(), QString());
  if (index < 0) return false;
  d.SetPrinterIndex(index);
  d.SelectPaper(DMPAPER_A4);
  d.LeftMargine = d.TopMargine = 0;
  d.IsAlignCenter = false;
  d.PrintZoom = 100;
  d.IsPrintLine = false;
  d.IsPrintTest = false;
  return true;
}

// SendData links the sheet of Data to the labels and lays the template out; every sheet it makes is
// printed to Pdf. Returns the number of sheets. Data's workbook is lent to the job, whose documents
// read their merge data from it alone, and comes back with the ticks the run left.
inline int MergeAndPrint(TDataWindowLink& Data, const std::function<void(TPqMergeEngine&)>& SendData,
                         const QString& Pdf) {
  TPlainFormLink window;
  TPqCustomReportPmm report, templ;
  TLabelJob job;
  job.SetDocuments(&report, &templ);
  report.SetFormLink(&window);
  templ.SetFormLink(&window);
  job.Source().ExchangeBook(Data.Source().ExchangeBook(nullptr));
  struct TGiveBack {
    TMergeSource &From, &To;
    ~TGiveBack() { To.ExchangeBook(From.ExchangeBook(nullptr)); }
  } giveBack{job.Source(), Data.Source()};
  int sheets = 0;
  {
    TPqMergeEngine engine(report, templ);
    TPqPage* page = report.GetPages()->Add(QStringLiteral("1번"));
    page->SetLabelSize(Stock3x7());
    report.SetPageIndexField(0);
    SendData(engine);
    sheets = report.GetPages()->Count();
    for (int p = 1; p <= sheets; ++p)
      report.FPrintSetup.Pages.push_back(p);
    report.FPrintSetup.Copies = 1;
    PrintDevice().FileName = Pdf;
    TPqReportPrintJob job(report, PrintDevice());
    engine.Print(job, false);
    PrintDevice().FileName.clear();
    report.GetPages()->Clear();
    templ.GetPages()->Clear();
  }
  return sheets;
}

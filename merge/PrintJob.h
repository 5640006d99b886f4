#pragma once
// Printing a document: the part that deals with the user and the printer. It asks for the
// printer settings, starts the job, reports a printer that fails, keeps the window alive between
// sheets, and has every sheet drawn by the page renderer (TPqPage::Render). The design surface
// and the main window print through it; the document model itself asks nobody anything.
#include "document/Output.h"

#include <functional>

class TPqCustomReportPmm;
class TPqPrintDevice;

// The program's name as its window shows it when no document file is open, "TAGWELLer (18.12.01)":
// the title bar and the print queue name an unsaved document alike.
QString ProgramCaption();

class TPqReportPrintJob {
public:
  explicit TPqReportPrintJob(TPqCustomReportPmm& Report);
  TPqReportPrintJob(TPqCustomReportPmm& Report, TPqPrintDevice& Device);

  // Fills the print settings from the document and shows the printer setup dialog; true on OK.
  bool Setup();
  // Prints the chosen pages (or the pages of the chosen labels); FromPreview asks for the
  // settings first, as does a print with nothing chosen. Records: the records a merged
  // document's sheets carry (only the shown sheet holds boxes for them); nullptr prints the
  // sheets as they are.
  void Print(bool FromPreview, TMergedLabels* Records = nullptr);
  // Called with the sheets done and the sheets in the job before each sheet; false stops the job,
  // which is then given up at the printer.
  std::function<bool(int Done, int Total)> Progress;

private:
  TPqCustomReportPmm& FReport;
  TPqPrintDevice& FDevice;
};

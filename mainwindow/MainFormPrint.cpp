// Printing from the main window: the printer setup, the print with the data-linked copies built
// sheet by sheet, the position adjustment after a test print, and the picture export.
#include "mainwindow/MainForm.h"
#include "mainwindow/PrinterSpaceForm.h"
#include "merge/MergeEngine.h"
#include "merge/PrintJob.h"
#include "surface/PqReportPmm.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PrinterOffsets.h"
#include "document/Document.h"
#include "platform/Application.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTabBar>

namespace {

// Pictures of the sheets (preview, export) carry their records as the printout does.
class TMergedPictures {
public:
  TMergedPictures(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template) : FRecords(Report, Template) {}
  TMergedLabels* Records() { return &FRecords; }
  TMergedPictures(const TMergedPictures&) = delete;
  TMergedPictures& operator=(const TMergedPictures&) = delete;

private:
  TMergedLabels FRecords;
};

} // namespace

void TMainForm::ActFile_PrintExecute() {
  ShowExplain(-1, false);
  TPqReportPrintJob job(*drReport);
  if (job.Setup()) {
    std::unique_ptr<QProgressDialog> progress;
    job.Progress = [this, &progress](int Done, int Total) {
      if (!progress)
        progress = LongWorkProgress("dlgPrintProgress", QStringLiteral("인쇄하고 있습니다..."),
                                    QStringLiteral("Printing..."), Total);
      progress->setValue(Done);
      return !progress->wasCanceled();
    };
    try {
      TPqMergeEngine merge(*drReport, *VirtualReport);
      merge.Print(job, false);
    } catch (const Exception& e) {
      progress.reset();
      MessageBox(e.Message(), Application.Title, MB_OK | MB_ICONERROR);
    }
    progress.reset();
    AdjustAfterTestPrint();
  }
  drReport->Invalidate();
  FSurface.Widget->setFocus();
}

void TMainForm::AdjustAfterTestPrint() {
  const QString testing =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("Testing"));
  if (testing.isEmpty()) return;
  QString model, flag;
  if (ParsePrinterTesting(testing, model, flag)) {
    drReport->Invalidate();
    TPrinterSpaceForm form(this);
    form.setFont(font());
    GetResources().LocalizeForm(&form);
    const QPixmap example(ProgramPath(Application.IsEnglish() ? QStringLiteral("ico\\spaceE.bmp")
                                                              : QStringLiteral("ico\\space.bmp")));
    if (!example.isNull()) form.Image1->setPixmap(example);
    if (ShowModal(form) == mrOk)
      StorePrinterOffset(PrintDevice().CurrentDevice(), model, form.spnLeft->value(), form.spnTop->value(),
                         flag == QLatin1String("True"));
  }
  // The test is over whatever was answered.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("Testing"), QString());
}

void TMainForm::ActFile_PrintSetupExecute() {
  ShowExplain(-1, false);
  drReport->IsPrintSetup = true;
  TPqReportPrintJob(*drReport).Setup();
  drReport->IsPrintSetup = false;
}

void TMainForm::ActFile_PreviewExecute() {
  ShowExplain(-1, false);
  const int page = drReport->GetPageIndex();
  {
    TMergedPictures merged(*drReport, *VirtualReport);
    drReport->Preview(false, false, merged.Records());
  }
  drReport->SetPageIndex(page);
  tabPages->setCurrentIndex(page);
}

void TMainForm::ExportPictures() {
  TWaitCursor wait;
  const int page = drReport->GetPageIndex();
  const bool cut = MessageBox(Tr("라벨 절단선도 표시할까요?", "Show the labels' cut lines too?"),
                              Tr("절단선 표시", "Cut lines"), MB_YESNO | MB_ICONQUESTION) == IDYES;
  try {
    TMergedPictures merged(*drReport, *VirtualReport);
    drReport->Preview(true, cut, merged.Records());
  } catch (const Exception& e) {
    MessageBox(e.Message(), Application.Title, MB_OK | MB_ICONERROR);
  }
  drReport->SetPageIndexField(-1);
  drReport->SetPageIndex(page);
  tabPages->setCurrentIndex(page);
}

std::unique_ptr<QProgressDialog> TMainForm::LongWorkProgress(const char* Name, const QString& Korean,
                                                             const QString& English, int Total) {
  const bool english = Application.IsEnglish();
  auto dialog = std::make_unique<QProgressDialog>(english ? English : Korean,
                                                  english ? QStringLiteral("Cancel") : QStringLiteral("취소"),
                                                  0, Total, this);
  dialog->setObjectName(QLatin1String(Name));
  // A window of its own takes neither the dialog font the person chose nor the program's title.
  dialog->setFont(font());
  dialog->setWindowTitle(Application.Title);
  // Window-modal, its Cancel button can be pressed while the work goes on.
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(2000);
  return dialog;
}

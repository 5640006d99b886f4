/*
 * Runs printing, printer setup, preview and picture export for the window's shown report, with
 * records merged in from its template. Print goes through a print job and the merge engine, then
 * handles the follow-up of a test print; preview and export hand merged records to the report's
 * Preview. The last two remember the page index first and put it back in both the report and the
 * page tabs.
 */
#include "mainwindow/PrintDesk.h"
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
  // Points into this object, so the object must outlive the Preview call that uses it.
  TMergedLabels* Records() { return &FRecords; }
  TMergedPictures(const TMergedPictures&) = delete;
  TMergedPictures& operator=(const TMergedPictures&) = delete;

private:
  TMergedLabels FRecords;
};

} // namespace

// A Setup that returns false prints nothing, though the report is still redrawn. A failed print is
// reported and still goes on to the test print's follow-up.
void TPrintDesk::Print() {
  F.ShowExplain(-1, false);
  TPqReportPrintJob job(*F.drReport());
  if (job.Setup()) {
    std::unique_ptr<QProgressDialog> progress;
    job.Progress = [this, &progress](int Done, int Total) {
      // The progress window is made at the first report, when the total is known. Returning false
      // after Cancel is the job's signal to stop.
      if (!progress)
        progress = F.LongWorkProgress("dlgPrintProgress", QStringLiteral("인쇄하고 있습니다..."),
                                      QStringLiteral("Printing..."), Total);
      progress->setValue(Done);
      return !progress->wasCanceled();
    };
    try {
      TPqMergeEngine merge(*F.drReport(), *F.VirtualReport());
      merge.Print(job, false);
    } catch (const Exception& e) {
      // Closed before the message, so that the progress window does not stand beside the error.
      progress.reset();
      F.MessageBox(e.Message(), Application.Title, MB_OK | MB_ICONERROR);
    }
    progress.reset();
    AdjustAfterTestPrint();
  }
  F.drReport()->Invalidate();
}

void TPrintDesk::AdjustAfterTestPrint() {
  const QString testing =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("Testing"));
  // An empty entry means no test print is waiting. An entry that cannot be parsed shows no form
  // but is still cleared at the end, so it does not come up again.
  if (testing.isEmpty()) return;
  QString model, flag;
  if (ParsePrinterTesting(testing, model, flag)) {
    F.drReport()->Invalidate();
    TPrinterSpaceForm form(&F);
    form.setFont(F.font());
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

void TPrintDesk::PrintSetup() {
  F.ShowExplain(-1, false);
  // The flag is set around Setup so that code running inside can tell this call from the one in
  // Print. The result is ignored, as nothing is printed here.
  F.drReport()->IsPrintSetup = true;
  TPqReportPrintJob(*F.drReport()).Setup();
  F.drReport()->IsPrintSetup = false;
}

void TPrintDesk::Preview() {
  F.ShowExplain(-1, false);
  const int page = F.drReport()->GetPageIndex();
  {
    // The inner block ends the merged records' life before the page is put back.
    TMergedPictures merged(*F.drReport(), *F.VirtualReport());
    F.drReport()->Preview(false, false, merged.Records());
  }
  F.drReport()->SetPageIndex(page);
  F.tabPages->setCurrentIndex(page);
}

void TPrintDesk::ExportPictures() {
  TWaitCursor wait;
  const int page = F.drReport()->GetPageIndex();
  const bool cut = F.MessageBox(Tr("라벨 절단선도 표시할까요?", "Show the labels' cut lines too?"),
                                Tr("절단선 표시", "Cut lines"), MB_YESNO | MB_ICONQUESTION) == IDYES;
  try {
    TMergedPictures merged(*F.drReport(), *F.VirtualReport());
    F.drReport()->Preview(true, cut, merged.Records());
  } catch (const Exception& e) {
    F.MessageBox(e.Message(), Application.Title, MB_OK | MB_ICONERROR);
  }
  // The field goes to -1 first, so SetPageIndex starts from an index that belongs to no page. This
  // comes after the catch, so a failed export restores the page too.
  F.drReport()->SetPageIndexField(-1);
  F.drReport()->SetPageIndex(page);
  F.tabPages->setCurrentIndex(page);
}

// The print commands hand their work to the print desk; the window keeps only where the keyboard
// goes afterwards, and the progress dialog that other long work of the window shares.
#include "mainwindow/MainForm.h"
#include "mainwindow/PrintDesk.h"
#include "platform/Application.h"

#include <QProgressDialog>

void TMainForm::ActFile_PrintExecute() {
  FPrintDesk->Print();
  FSurface.Widget->setFocus();
}

void TMainForm::AdjustAfterTestPrint() {
  FPrintDesk->AdjustAfterTestPrint();
}

void TMainForm::ActFile_PrintSetupExecute() {
  FPrintDesk->PrintSetup();
}

void TMainForm::ActFile_PreviewExecute() {
  FPrintDesk->Preview();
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

// The main window's document file: the question before a modified document is replaced, closing,
// and opening a document by name. A document is never lost on the way: the previous version of a
// file is kept beside it, and a file that cannot be read leaves the open document as it was.
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/PqIni.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "platform/Application.h"
#include "surface/MsgTexts.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// The previous version of a file, kept under the same name with ".~tgw". It is copied, not moved:
// until the new file is complete the document keeps its own name.
void KeepPreviousVersion(const QString& FileName) {
  if (!QFileInfo::exists(FileName) || FileName.endsWith(QLatin1String(".~tgw"), Qt::CaseInsensitive)) return;
  const QString backup =
      QFileInfo(FileName).path() + u'/' + QFileInfo(FileName).completeBaseName() + QStringLiteral(".~tgw");
  const QString part = backup + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(FileName, part) || (QFile::exists(backup) && !QFile::remove(backup)) ||
      !QFile::rename(part, backup)) {
    QFile::remove(part);
    throw Exception(Application.IsEnglish() ? QStringLiteral("Fail to backup")
                                            : QStringLiteral("백업 파일을 만들 수 없습니다"));
  }
}

QString SaveQuestion() {
  QString text =
      Application.IsEnglish()
          ? ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), QStringLiteral("FileSaveE"))
          : QString();
  if (text.isEmpty())
    text = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), QStringLiteral("FileSave"));
  return text;
}

} // namespace

bool TMainForm::ConfirmSave() {
  // Whether there is work to lose is the document's modified state: with undo switched off there
  // are no steps to count.
  if (!drReport->Store->GetModified()) return true;
  const int answer =
      MessageBox(SaveQuestion(), QStringLiteral("TAGWELLer "), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  QString name = SaveFileName;
  if (name.isEmpty()) {
    for (;;) {
      QFileDialog dialog(this);
      dialog.setObjectName(QStringLiteral("SaveDialog"));
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setNameFilter(SaveDialogFilter.section(QStringLiteral(";;"), 0, 0));
      if (ShowModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return false;
      name = dialog.selectedFiles().constFirst();
      if (!name.endsWith(QLatin1String(".tgw"), Qt::CaseInsensitive)) name += QStringLiteral(".tgw");
      if (!QFileInfo::exists(name)) break;
      QString question;
      MsgText(QStringLiteral("BeFileName"), question);
      if (MessageBox(question, QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) == IDYES) break;
    }
  }
  const bool running = tmrSave->isActive();
  tmrSave->stop();
  try {
    KeepPreviousVersion(name);
    drReport->Store->IsLoadSave = true;
    drReport->SaveToFile(name);
    drReport->Store->IsLoadSave = false;
  } catch (const Exception& e) {
    drReport->Store->IsLoadSave = false;
    if (running) tmrSave->start();
    MessageBox(e.Message(), QStringLiteral("TAGWELLer "), MB_OK | MB_ICONERROR);
    return false;
  }
  drReport->Store->ClearEntries();
  drReport->Store->SetModified(false);
  if (SaveFileName != name) {
    SaveFileName = name;
    UpdateCaption();
  }
  if (running) tmrSave->start();
  return true;
}

void TMainForm::ActFile_CloseFileExecute() {
  drReport->HideEditor();
  const bool stopped = drReport->Store->StopStore;
  drReport->Store->StopStore = true;
  TPqPages* pages = drReport->GetPages();
  while (pages->Count() > 0)
    pages->Delete(pages->Count() - 1);
  pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  drReport->SetPageIndexField(-1);
  drReport->SetPageIndex(0);
  drReport->Store->StopStore = stopped;
  drReport->Store->ClearEntries();
  drReport->Store->SetModified(false);
  SaveFileName.clear();
  UpdatePageTabs();
  UpdatePageControls();
  UpdateCaption();
}

bool TMainForm::OpenDocument(const QString& Path) {
  const QString name = Path;
  TWaitCursor wait;
  const bool running = tmrSave->isActive();
  tmrSave->stop();
  PaperResize = false;
  drReport->HideEditor();
  drReport->Store->IsLoadSave = true;
  try {
    drReport->LoadFromFile(name);
  } catch (const Exception& e) {
    drReport->Store->IsLoadSave = false;
    if (running) tmrSave->start();
    MessageBox(e.Message(), QStringLiteral("TAGWELLer "), MB_OK | MB_ICONERROR);
    return false;
  }
  drReport->Store->IsLoadSave = false;
  drReport->Version = PVersion;
  drReport->Store->ClearEntries();
  drReport->Store->SetModified(false);
  SaveFileName = name;
  if (drReport->GetPages()->Count() == 0)
    drReport->GetPages()->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  if (drReport->GetPageIndex() < 0) drReport->SetPageIndex(0);
  TPqPage* first = drReport->GetPages()->GetPage(0);
  if (first->GetSharedLabelSize()) ApplyLabelStock(first->GetSharedLabelSize());
  UpdatePageTabs();
  UpdatePageControls();
  // The zoom box shows the document's zoom, as the custom entry when it is none of the steps.
  {
    const QSignalBlocker quiet(cboReportSize);
    const int zoom = drReport->GetViewScale();
    int item = cboReportSize->count() - 1;
    for (int i = 0; i + 1 < cboReportSize->count(); ++i)
      if (cboReportSize->itemData(i).toInt() == zoom) {
        item = i;
        break;
      }
    if (item == cboReportSize->count() - 1) cboReportSize->setItemData(item, zoom);
    cboReportSize->setCurrentIndex(item);
  }
  UpdateCaption();
  Application.Title = windowTitle().remove(QStringLiteral("[*]"));
  if (running) tmrSave->start();
  return true;
}

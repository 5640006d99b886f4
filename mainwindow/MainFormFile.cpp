// The main window's document file: the question before a modified document is replaced, closing,
// and opening a document by name. A document is never lost on the way: the previous version of a
// file is kept beside it, and a file that cannot be read leaves the open document as it was.
#include "document/EditScope.h"
#include "mainwindow/AutoSaveRuns.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "mainwindow/PrintDesk.h"
#include "surface/PqReportPmm.h"

#include "base/FileFolders.h"
#include "base/LostPictures.h"
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "datawindow/DataWindowHost.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Icons.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies From into a new file To with From's permissions; 0, or the errno of what failed.
int CopyFileKeepingReason(const QString& From, const QString& To) {
  const int in = ::open(QFile::encodeName(From).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st {};
  const mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 07777) : 0644;
  const int out = ::open(QFile::encodeName(To).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return e;
  }
  int error = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && error == 0;) {
      const ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        error = errno;
      else
        done += w;
    }
    if (error != 0) break;
  }
  ::close(in);
  // A disk that filled up may say so only now.
  if (::fsync(out) != 0 && error == 0 && errno != EINVAL) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

// The previous version of a file, kept under the same name with ".~tgw". It is copied, not moved:
// until the new file is complete the document keeps its own name.
void KeepPreviousVersion(const QString& FileName) {
  // Only a file has a previous version; a folder under the name is left for the save to refuse.
  if (!QFileInfo(FileName).isFile() || FileName.endsWith(QLatin1String(".~tgw"), Qt::CaseInsensitive)) return;
  const QString backup =
      QFileInfo(FileName).path() + u'/' + QFileInfo(FileName).completeBaseName() + QStringLiteral(".~tgw");
  const QString part = backup + QStringLiteral(".part");
  QFile::remove(part);
  // Copied here rather than by QFile, whose reasons are English words of its own: a full disk or a
  // read-only folder is told as the system tells it, in the person's language.
  int error = CopyFileKeepingReason(FileName, part);
  if (error == 0 && QFile::exists(backup) && ::unlink(QFile::encodeName(backup).constData()) != 0)
    error = errno;
  if (error == 0 && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(backup).constData()) != 0)
    error = errno;
  if (error != 0) {
    QFile::remove(part);
    throw Exception(
        Application.IsEnglish()
            ? QStringLiteral("The backup file \"%1\" cannot be made: %2. The document was not saved.")
                  .arg(backup, SystemErrorText(error))
            : QStringLiteral("백업 파일 \"%1\"을(를) 만들 수 없습니다: %2. 문서를 저장하지 않았습니다.")
                  .arg(backup, SystemErrorText(error)));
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

// The folder the person set for saved documents in the options, when they asked for one.
QString DefaultSaveFolder() {
  if (ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DefaultSave"))
          .compare(QLatin1String("True"), Qt::CaseInsensitive) != 0)
    return QString();
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DefaultSaveDir"));
}

} // namespace

bool TMainForm::ConfirmSave() {
  // Whether there is work to lose is the document's modified state: with undo switched off there
  // are no steps to count.
  if (!drReport()->Store->GetModified()) return true;
  const int answer =
      MessageBox(SaveQuestion(), QStringLiteral("TAGWELLer"), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  QString name = SaveFileName;
  if (name.isEmpty()) {
    for (;;) {
      QFileDialog dialog(this);
      dialog.setObjectName(QStringLiteral("SaveDialog"));
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      FitFileDialog(dialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // Replacing a file is asked below, in the program's own words: once.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      dialog.setNameFilter(SaveDialogFilter.section(QStringLiteral(";;"), 0, 0));
      StartInFileFolder(dialog, DefaultSaveFolder());
      if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return false;
      name = dialog.selectedFiles().constFirst();
      if (!name.endsWith(QLatin1String(".tgw"), Qt::CaseInsensitive)) name += QStringLiteral(".tgw");
      if (!QFileInfo::exists(name)) break;
      QString question;
      MsgText(QStringLiteral("BeFileName"), question);
      if (MessageBox(question, QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) == IDYES) break;
    }
  }
  if (!WriteDocument(name, true)) return false;
  if (SaveFileName != name) {
    SaveFileName = name;
    ReadRecentFile(name);
    UpdateCaption();
  }
  return true;
}

TMainForm::TFileStamp TMainForm::TFileStamp::Of(const QString& Path) {
  TFileStamp stamp;
  stamp.Path = QFileInfo(Path).absoluteFilePath();
  struct stat st {};
  if (::stat(QFile::encodeName(Path).constData(), &st) == 0) {
    // A save replaces the file by renaming a new one into place: the inode tells a save apart even
    // within the file system's time resolution.
    stamp.Inode = qint64(st.st_ino);
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return stamp;
}

bool TMainForm::MayWriteOver(const QString& Name) {
  const TFileStamp now = TFileStamp::Of(Name);
  if (now.Path != FFileStamp.Path || now.Inode < 0 || now == FFileStamp) return true;
  const bool english = Application.IsEnglish();
  const QString text =
      english
          ? QStringLiteral("The document \"%1\" was changed by another window or program after this "
                           "window opened or saved it.\nReplace those changes with this document?\n"
                           "(No leaves the file as it is and does not save.)")
                .arg(Name)
          : QStringLiteral("문서 \"%1\" 은(는) 이 창에서 열거나 저장한 뒤에 다른 창이나 프로그램이 "
                           "바꾸었습니다.\n그 내용을 이 문서로 덮어쓰시겠습니까?\n(아니요를 누르면 파일을 "
                           "그대로 두고 저장하지 않습니다.)")
                .arg(Name);
  return MessageBox(text, QStringLiteral("TAGWELLer"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool TMainForm::WriteDocument(const QString& Name, bool KeepPrevious) {
  if (!MayWriteOver(Name)) return false;
  // An autosave must not run into a save in progress.
  const bool running = tmrSave->isActive();
  tmrSave->stop();
  try {
    if (KeepPrevious) KeepPreviousVersion(Name);
    drReport()->IsSaveBackup = false;
    TEditScope saving(*drReport(), TEditMode::Load);
    drReport()->SaveToFile(Name);
  } catch (const Exception& e) {
    EndLoading(*drReport()->Store);
    if (running) tmrSave->start();
    MessageBox(e.Message(), QStringLiteral("TAGWELLer"), MB_OK | MB_ICONERROR);
    return false;
  }
  EndLoading(*drReport()->Store);
  drReport()->Store->ClearEntries();
  drReport()->Store->SetModified(false);
  FFileStamp = TFileStamp::Of(Name);
  if (running) tmrSave->start();
  return true;
}

void TMainForm::ActFile_CloseFileExecute() {
  CloseOpenEditors();
  drReport()->HideEditor();
  {
    TEditScope quiet(*drReport(), TEditMode::Quiet);
    // The steps go with the document; emptied first, the store has nothing to look through for
    // each sheet deleted.
    drReport()->Store->ClearEntries();
    TPqPages* pages = drReport()->GetPages();
    while (pages->Count() > 0)
      pages->Delete(pages->Count() - 1);
    pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
    drReport()->SetPageIndexField(-1);
    drReport()->SetPageIndex(0);
    // The repeated objects and the label background belong to the closed document: left on the
    // template they would come back on every label at the next change of paper.
    if (VirtualReport() && VirtualReport()->GetPages()->Count() > 0) {
      TEditScope quietTemplate(*VirtualReport(), TEditMode::Quiet);
      VirtualReport()->GetPages()->GetPage(0)->Clear();
    }
    imgLabel().Picture.Clear();
    ShowWindowCommands({TCommand::ActPage_BackImage, TCommand::pmDelBackImage});
  }
  drReport()->Store->ClearEntries();
  drReport()->Store->SetModified(false);
  SaveFileName.clear();
  FFileStamp = TFileStamp();
  UpdatePageTabsAndControls();
  // The selection went with the document: its commands would act on nothing.
  ShowStartUpCommands();
  UpdateCaption();
}

namespace {

// Names the objects that came without their pictures, each with the reason its picture was refused
// (damage, or a size beyond what a picture may take); a document of thousands of such pictures
// still gives a message that fits the screen.
QString PicturesLostText(const QString& FileName, const QStringList& Objects, const QStringList& Reasons) {
  const bool english = Application.IsEnglish();
  constexpr int Shown = 15;
  QStringList lines;
  for (int i = 0; i < std::min<int>(Shown, int(Objects.size())); ++i) {
    QString line = Objects[i].isEmpty()
                       ? (english ? QStringLiteral("(no name)") : QStringLiteral("(이름 없음)"))
                       : Objects[i];
    const QString why = i < Reasons.size() ? Reasons[i].trimmed() : QString();
    if (!why.isEmpty()) line += QStringLiteral(": ") + why;
    lines << line;
  }
  if (Objects.size() > Shown)
    lines << (english ? QStringLiteral("... and %1 more").arg(Objects.size() - Shown)
                      : QStringLiteral("... 외 %1개").arg(Objects.size() - Shown));
  return english
             ? QStringLiteral("The pictures of these objects in the document \"%1\" could not be read and "
                              "were left out:\n%2\nSave the document under a new name to keep the "
                              "original file.")
                   .arg(FileName, lines.join(u'\n'))
             : QStringLiteral("문서 \"%1\" 에서 다음 개체의 그림을 읽지 못해 뺐습니다:\n%2\n원래 "
                              "파일을 지키려면 새 이름으로 저장하십시오.")
                   .arg(FileName, lines.join(u'\n'));
}

// The reader's reason, where it gave one, says whether the sheet is damaged or only beyond what
// this program reads; without one the sheet can only be called damaged.
QString DataSheetLostText(const QString& FileName, const QString& Reason) {
  const bool english = Application.IsEnglish();
  const QString why = Reason.trimmed();
  if (why.isEmpty())
    return english ? QStringLiteral("The data sheet stored in the document \"%1\" is damaged and could not "
                                    "be read.\nThe labels were opened. Save them under a new name to keep "
                                    "the original file.")
                         .arg(FileName)
                   : QStringLiteral("문서 \"%1\" 에 저장된 자료(데이터 창의 시트)가 손상되어 읽지 "
                                    "못했습니다.\n라벨은 열렸습니다. 원래 파일을 지키려면 새 이름으로 "
                                    "저장하십시오.")
                         .arg(FileName);
  return english
             ? QStringLiteral("The data sheet stored in the document \"%1\" could not be read:\n%2\nThe "
                              "labels were opened. Save them under a new name to keep the original file.")
                   .arg(FileName, why)
             : QStringLiteral("문서 \"%1\" 에 저장된 자료(데이터 창의 시트)를 읽지 못했습니다:\n%2\n라벨은 "
                              "열렸습니다. 원래 파일을 지키려면 새 이름으로 저장하십시오.")
                   .arg(FileName, why);
}

} // namespace

bool TMainForm::OpenDocument(const QString& Path) {
  const QString name = Path;
  TWaitCursor wait;
  const bool running = tmrSave->isActive();
  tmrSave->stop();
  CloseOpenEditors();
  drReport()->HideEditor();
  try {
    TEditScope loading(*drReport(), TEditMode::Load);
    drReport()->LoadFromFile(name);
  } catch (const EAbort&) {
    // Refused with its own message: the open document stays as it was.
    EndLoading(*drReport()->Store);
    if (running) tmrSave->start();
    return false;
  } catch (const Exception& e) {
    EndLoading(*drReport()->Store);
    if (running) tmrSave->start();
    MessageBox(e.Message(), QStringLiteral("TAGWELLer"), MB_OK | MB_ICONERROR);
    return false;
  }
  EndLoading(*drReport()->Store);
  drReport()->Version = PVersion;
  drReport()->Store->ClearEntries();
  drReport()->Store->SetModified(false);
  // Without its data sheet the document is no longer what the file holds: a save asks for a name,
  // so that the file and what is left of its data are never written over unasked.
  const bool dataLost = drReport()->DataSheetLost;
  const QStringList picturesLost = TLostPictures::LastDocument();
  SaveFileName = dataLost || !picturesLost.isEmpty() ? QString() : name;
  FFileStamp = TFileStamp::Of(name);
  // The opened document brings its own merge; nothing of the previous one's stays on screen.
  if (drReport()->SelCol.empty()) ResetMergeState(false);
  if (drReport()->GetPages()->Count() == 0)
    drReport()->GetPages()->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1")
                                                        : QStringLiteral("1번"));
  if (drReport()->GetPageIndex() < 0) drReport()->SetPageIndex(0);
  TPqPage* first = drReport()->GetPages()->GetPage(0);
  // Each sheet comes back on the stock it was stored with; the window shows the first sheet's.
  if (first->GetSharedLabelSize()) ShowLabelStock(first->GetSharedLabelSize());
  UpdatePageTabsAndControls();
  // Nothing of the opened document is selected; what was selected before is gone.
  ShowStartUpCommands();
  RefreshShownState();
  // The zoom box shows the document's zoom, as the custom entry when it is none of the steps.
  {
    const QSignalBlocker quiet(cboReportSize);
    const int zoom = drReport()->GetViewScale();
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
  if (dataLost)
    MessageBox(DataSheetLostText(name, LastDataSheetLostReason()), QStringLiteral("TAGWELLer"),
               MB_OK | MB_ICONWARNING);
  if (!picturesLost.isEmpty())
    MessageBox(PicturesLostText(name, picturesLost, TLostPictures::LastDocumentReasons()),
               QStringLiteral("TAGWELLer"), MB_OK | MB_ICONWARNING);
  return true;
}

// ---- commands ---------------------------------------------------------------------------------

QString TMainForm::RunFileDialog(bool Save, const QString& Proposal, int& FilterIndex) {
  QFileDialog dialog(this);
  dialog.setObjectName(Save ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FitFileDialog(dialog);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Replacing a file is asked by the save itself, in the program's own words: once.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, Save);
  const QStringList filters = (Save ? SaveDialogFilter : OpenDialogFilter).split(QStringLiteral(";;"));
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  StartInFileFolder(dialog, Save ? DefaultSaveFolder() : QString());
  if (Save) dialog.selectFile(Proposal);
  if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return QString();
  FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().constFirst();
}

void TMainForm::ActFile_OpenExecute() {
  if (QAction* none = Action(TCommand::ActTool_None)) none->trigger();
  FSurface.Widget->setFocus();
  int index = 2;
  const QString name = RunFileDialog(false, QString(), index);
  if (name.isEmpty()) return;
  // Whatever ends the open, the window is left ready for work: not loading, the selection tool on.
  struct TEnd {
    TMainForm& F;
    ~TEnd() {
      F.IsLoading = false;
      if (QAction* none = F.Action(TCommand::ActTool_None)) none->trigger();
    }
  } end{*this};
  const QString ext = QFileInfo(name).suffix().toUpper();
  if (ext == QLatin1String("XLS") || ext == QLatin1String("XLSX") || ext == QLatin1String("TXT")) {
    OpenDataFile(name);
    return;
  }
  if (!ConfirmSave()) return;
  IsLoading = true;
  if (OpenDocument(name)) ReadRecentFile(name);
}

void TMainForm::OpenDataFile(const QString& FileName) {
  if (!FInspector) return;
  const bool linked = DataWindowHost().TemplateLinked();
  QString question;
  MsgText(QStringLiteral("LinkOpenDB"), question);
  if (linked &&
      TPqDlgUtils().MsgYesNo(nullptr, question, QStringLiteral("용지와 자료가 연결됨"),
                             QStringLiteral("Already connected"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // With labels already linked the sheet only comes into the data window; otherwise it is linked
  // to the labels as the data window's own open does.
  FInspector->IsOpenDB = true;
  try {
    if (linked)
      FInspector->LoadFile(FileName);
    else
      FInspector->LoadAndLinkFile(FileName);
  } catch (const Exception& e) {
    // A file the sheet readers cannot read changes nothing and says why.
    FInspector->IsOpenDB = false;
    TPqDlgUtils().MsgErr(nullptr, e.Message());
    return;
  }
  FInspector->IsOpenDB = false;
}

QString TMainForm::ProposedFileName(bool SaveAs) const {
  QString text;
  TPqPages* pages = drReport()->GetPages();
  TPqPage* selected = drReport()->GetSelectedPage();
  if (selected && selected->Count() > 0)
    for (int p = 0; p < pages->Count() && text.isEmpty(); ++p) {
      TPqPage* page = pages->GetPage(p);
      for (int i = 0; i < page->Count() && text.isEmpty(); ++i) {
        TPqControl* o = page->GetDControls(i);
        QString t;
        if (auto* grid = dynamic_cast<TDrawGrid*>(o)) {
          // A table is named by its first cell that holds something, row by row.
          ForEachCell(*grid, [&t](TDrawGridCell* C) {
            if (t.isEmpty()) t = (C->Text.isEmpty() ? C->InnerText : C->Text).trimmed();
          });
        } else if (dynamic_cast<TdCustomFrame*>(o) && o->HasTextCells()) {
          t = o->FirstTextCell()->GetText();
        } else {
          continue;
        }
        if (t.contains(QLatin1String("{\\rtf1\\ansi"))) {
          TRichEdit re;
          re.SetRtf(t);
          t = re.PlainText();
        }
        t = t.trimmed();
        text = t.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
      }
    }
  text = text.left(30);
  for (QChar c : QStringLiteral("\",~[]{}()&#*?|+><.\\/:;"))
    text.remove(c);
  if (text.isEmpty())
    text = Application.IsEnglish() ? QStringLiteral("Untitled")
                                   : (SaveAs ? QStringLiteral("이름없음") : QStringLiteral("제목없음"));
  return text;
}

void TMainForm::ActFile_SaveExecute() {
  if (SaveFilterIndex < 2 && !SaveFileName.isEmpty()) {
    if (SaveFileName.endsWith(QLatin1String(".tgw"), Qt::CaseInsensitive))
      SaveFileName = SaveFileName.chopped(4) + QStringLiteral(".tgw");
    WriteDocument(SaveFileName, false);
    return;
  }
  SaveThroughDialog(false);
}

void TMainForm::ActFile_SaveAsExecute() {
  ShowExplain(-1, false);
  SaveThroughDialog(true);
}

void TMainForm::SaveThroughDialog(bool SaveAs) {
  for (;;) {
    // A save that last exported pictures proposes no name: the pages' text named the pictures.
    const QString proposal =
        SaveAs ? ProposedFileName(true) : (SaveFilterIndex >= 2 ? QString() : ProposedFileName(false));
    int index = SaveFilterIndex;
    QString name = RunFileDialog(true, proposal, index);
    if (name.isEmpty()) return;
    SaveFilterIndex = index;
    if (index >= 2) {
      if (index == 2 && !name.endsWith(QLatin1String(".emf"))) name += QStringLiteral(".emf");
      if (index == 3 && !name.endsWith(QLatin1String(".jpg"))) name += QStringLiteral(".jpg");
      drReport()->SaveImageName = name;
      FPrintDesk->ExportPictures();
      return;
    }
    if (!name.endsWith(QLatin1String(".tgw"))) name += QStringLiteral(".tgw");
    if (QFileInfo::exists(name)) {
      QString question;
      MsgText(QStringLiteral("BeFileName"), question);
      if (MessageBox(question, QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
    }
    // Save names the document before writing it (the workbook copy taken during the write is named
    // after it); Save As keeps the replaced file's previous version and takes the name once written.
    if (SaveAs) {
      if (!WriteDocument(name, true)) return;
      SaveFileName = name;
    } else {
      const QString previous = SaveFileName;
      SaveFileName = name;
      if (!WriteDocument(name, false)) {
        SaveFileName = previous;
        return;
      }
    }
    ReadRecentFile(name);
    UpdateCaption();
    Application.Title = windowTitle().remove(QStringLiteral("[*]"));
    return;
  }
}

void TMainForm::ActFile_CloseCommand() {
  if (!ConfirmSave()) return;
  // The links belong to the closed job: kept, the next paper change would make sheets for its rows.
  ResetMergeState(true);
  ActFile_CloseFileExecute();
  TPqPage* first = drReport()->GetPages()->GetPage(0);
  if (!first->GetLabelSize() && NewJobForm) ApplyLabelStock(NewJobForm->fLabelSize);
}

QString TMainForm::AutoSaveFileName(const QDateTime& At) const {
  QString folder =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DefaultSaveDir"));
  if (folder.isEmpty()) folder = ProgramPath(QStringLiteral("temp"));
  const QString base =
      SaveFileName.isEmpty() ? QStringLiteral("AutoSave") : QFileInfo(SaveFileName).fileName().chopped(4);
  return JoinPath(folder, base + QLatin1Char('(') + At.toString(QStringLiteral("yy.MM.dd")) +
                              QLatin1Char('.') + At.toString(QStringLiteral("HH.mm")) +
                              QStringLiteral(").bkg"));
}

void TMainForm::tmrSaveTimer() {
  if (ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AutoSave")) !=
      QLatin1String("True")) {
    tmrSave->stop();
    return;
  }
  // Never in the middle of a drag or an edit: the document is between two states then.
  if (drReport()->EditorVisible() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const QDateTime now = QDateTime::currentDateTime();
  QString name = AutoSaveFileName(now);
  if (const TAutoSaveRuns* runs = AutoSaveRunsOf(this)) name = runs->OwnName(name);
  const QString folder = QFileInfo(name).absolutePath();
  if (FirstTime &&
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AutoSaveOpt"))
              .toInt() == 0) {
    const QString today = QLatin1Char('(') + now.toString(QStringLiteral("yy.MM.dd")) + QLatin1Char('.');
    // Autosaves of a run that was killed or crashed may be the only copy of its work.
    const TAutoSaveRuns* runs = AutoSaveRunsOf(this);
    const QSet<QString> held = runs ? runs->Held() : QSet<QString>();
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
      if (f.suffix().compare(QLatin1String("bkg"), Qt::CaseInsensitive) == 0 &&
          !f.fileName().contains(today) && !f.fileName().contains(QLatin1String("EndSave(")) &&
          !held.contains(f.absoluteFilePath()))
        QFile::remove(f.absoluteFilePath());
  }
  FirstTime = false;
  QDir().mkpath(folder);
  if (TAutoSaveRuns* runs = AutoSaveRunsOf(this)) runs->Writing(name, SaveFileName);
  try {
    TEditScope saving(*drReport(), TEditMode::Load);
    drReport()->IsSaveBackup = true;
    drReport()->SaveToFile(name);
  } catch (const Exception&) {
    // A backup that cannot be written must not interrupt the work; the next tick tries again.
  }
  drReport()->IsSaveBackup = false;
  EndLoading(*drReport()->Store);
}

// ---- recent files -----------------------------------------------------------------------------

void TMainForm::LoadRecentList() {
  RecentList.Clear();
  bool ok = false;
  const int count =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentFiles"), QStringLiteral("count")).toInt(&ok);
  // A damaged count must not hold the start; no list of recent files reaches a thousand.
  for (int i = 0; ok && i < std::min(count, 1000); ++i) {
    const QString path =
        ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentFiles"), QString::number(i));
    if (!path.isEmpty()) RecentList.Add(path);
  }
}

void TMainForm::SaveRecentList() {
  if (RecentList.Count() == 0) return;
  for (int i = 0; i < RecentList.Count(); ++i)
    WriteIniValue(QStringLiteral("User"), QStringLiteral("RecentFiles"), QString::number(i), RecentList[i]);
  WriteIniValue(QStringLiteral("User"), QStringLiteral("RecentFiles"), QStringLiteral("count"),
                QString::number(RecentList.Count()));
}

void TMainForm::ReadRecentFile(const QString& Path) {
  if (!Path.isEmpty()) {
    for (int i = RecentList.Count() - 1; i >= 0; --i)
      if (RecentList[i].compare(Path, Qt::CaseInsensitive) == 0) {
        RecentList.Delete(i);
        break;
      }
    RecentList.Insert(0, Path);
  }
  const int shown =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("RecentNum")).toInt();
  for (QMenu* menu : {mnuRecent, pmResentFiles})
    menu->clear();
  const bool english = Application.IsEnglish();
  for (int i = 0; i < std::min(shown, RecentList.Count()); ++i) {
    const QString path = RecentList[i];
    if (path.isEmpty()) break;
    const bool exists = QFileInfo::exists(path);
    // The path rides in the item's data: "&" in a caption would be taken as a mnemonic.
    QString caption =
        exists ? path : path + (english ? QStringLiteral(" (No file)") : QStringLiteral(" (파일이 없음)"));
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (QMenu* menu : {mnuRecent, pmResentFiles}) {
      QAction* item = menu->addAction(MainImage(exists ? 148 : 149), caption);
      item->setData(exists ? path : QString());
      connect(item, &QAction::triggered, this, [this, item] { RecentFileClick(item); });
    }
  }
  // An empty list still opens, and says it is empty, rather than open nothing.
  if (pmResentFiles->isEmpty())
    for (QMenu* menu : {mnuRecent, pmResentFiles})
      menu->addAction(english ? QStringLiteral("(None)") : QStringLiteral("(없음)"))->setEnabled(false);
}

void TMainForm::RecentFileClick(QAction* Item) {
  FSurface.Widget->setFocus();
  const QString path = Item->data().toString();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  if (!ConfirmSave()) return;
  IsLoading = true;
  if (OpenDocument(path)) ReadRecentFile(path);
  IsLoading = false;
}

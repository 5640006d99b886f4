// The main window's life: what its creation reads and builds, the start-up work of its first
// resize (the new-job dialog, the stock of the first page, the start-up document), what later
// resizes, shows and paints do, and how closing tidies up.
#include "datawindow/DataWindow.h"
#include "document/EditScope.h"
#include "mainwindow/AutoSaveRuns.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Commands.h"
#include "mainwindow/FontBoxText.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "mainwindow/OptionsDesk.h"
#include "mainwindow/ProgramFolder.h"
#include "mainwindow/SettingsMerge.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceUtils.h"

#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PqSysUtils.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Application.h"
#include "platform/IniFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString UserIni = QStringLiteral("User");
const QString LabelIni = QStringLiteral("Label");
const QString Environ = QStringLiteral("Environ");

QString UserValue(const QString& Section, const QString& Key) {
  return ReadIniValue(UserIni, Section, Key);
}

// A whole number from the settings; missing or damaged values never stop the start.
int UserNumber(const QString& Section, const QString& Key, int Default) {
  bool ok = false;
  const int n = UserValue(Section, Key).toInt(&ok);
  return ok ? n : Default;
}

// "desc|patterns|desc|patterns" as the file dialogs take it: "desc (patterns);;...".
QString DialogFilter(const QString& Pairs) {
  return QtNameFilters(Pairs).join(QStringLiteral(";;"));
}

// 3 to 26, 28 to 50 by two, then the large sizes.
QStringList FontSizes() {
  QStringList sizes;
  for (int s = 3; s <= 26; ++s)
    sizes << QString::number(s);
  for (int s = 28; s <= 50; s += 2)
    sizes << QString::number(s);
  for (int s : {54, 58, 62, 70, 80, 90, 100})
    sizes << QString::number(s);
  return sizes;
}

} // namespace

int TMainForm::GetScreenPPI() {
  // Design coordinates are at 96 pixels per inch on every screen.
  return 96;
}

QString TMainForm::GetExePath() {
  return Application.ProgramFolder();
}

// The how-to topics of the help menu and the commands whose texts the code holds, in the
// interface language (MainFormHelp.cpp).
void LocalizeCodeTexts(TMainForm& Form);

void TMainForm::FormCreate() {
  PVersion = 181201;
  if (QScreen* screen = this->screen()) MainDPI = int(std::nearbyint(screen->logicalDotsPerInchX()));
  {
    QString name = UserValue(Environ, QStringLiteral("SystemFN"));
    if (name.isEmpty()) name = QStringLiteral("맑은 고딕");
    QFont f = font();
    f.setFamily(name);
    f.setPointSize(UserNumber(Environ, QStringLiteral("SystemFS"), 9));
    FOptionsDesk->ApplyDialogFont(f);
  }
  IsSample = false;
  First = true;
  Pointing = false;
  IsClosing = false;

  // Fragments an update left behind are folded in before anything else reads the settings.
  MergeLabelFragment();
  MergeUserFragment();
  MergeSizeFragment();
  LoadRecentList();
  ReadRecentFile(QString());

  Localize();

  // The size box and the default text font.
  if (cmbFS) {
    cmbFS->clear();
    cmbFS->addItems(FontSizes());
  }
  {
    TFont& f = drReport()->HonorFont;
    const QString name = UserValue(QStringLiteral("Font"), QStringLiteral("Name"));
    if (!name.isEmpty()) f.Name = name;
    f.SetSize(UserNumber(QStringLiteral("Font"), QStringLiteral("Size"), 10));
    f.Color = TColor(UserNumber(QStringLiteral("Font"), QStringLiteral("Color"), 0));
    f.Style = 0;
    if (UserValue(QStringLiteral("Font"), QStringLiteral("Bold")) == QLatin1String("1")) f.Style |= fsBold;
    if (UserValue(QStringLiteral("Font"), QStringLiteral("Italic")) == QLatin1String("1"))
      f.Style |= fsItalic;
    if (UserValue(QStringLiteral("Font"), QStringLiteral("Underline")) == QLatin1String("1"))
      f.Style |= fsUnderline;
    if (cmbFS) ShowFontBoxText(*cmbFS, QString::number(f.GetSize()));
    // A vertical face is listed under its plain name.
    if (cboFN)
      ShowFontBoxText(*cboFN, FontNameInLanguage(f.Name.startsWith(QLatin1Char('@')) ? f.Name.mid(1) : f.Name,
                                                 Application.IsEnglish()));
    // The colour last chosen is the next text's too, as the face, the size and the styles are.
    if (FontColor) FontColor->SetColor(f.Color);
  }
  PropertyModify = false;
  SeriesLabNum = 0;
  DirectAdd = false;
  oldZoomIdx = 6;

  // An updater copy delivered into ico/ replaces the installed one; nothing else there is touched.
  for (const QString& name : {QStringLiteral("LabelUpdater"), QStringLiteral("LabelUpdater.exe")}) {
    const QString delivered = ProgramPath(QStringLiteral("ico/") + name);
    if (!QFileInfo::exists(delivered)) continue;
    if (!QFile::rename(delivered, ProgramPath(name))) QFile::remove(delivered);
  }

  // The document named on the command line, handed over by the splash.
  const QString handed =
      ReadIniValue(LabelIni, QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption"));
  if (handed.contains(QLatin1Char('/'))) {
    ParamName = handed;
    WriteIniValue(LabelIni, QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption"), QString());
  }

  // Language: only exactly "Korean" is Korean.
  if (GetPrivateProfileString(Environ, QStringLiteral("Language"), QString(), IniFilePath(UserIni)).isEmpty())
    WriteIniValue(UserIni, Environ, QStringLiteral("Language"), QStringLiteral("Korean"));
  const bool korean = UserValue(Environ, QStringLiteral("Language")).trimmed() == QLatin1String("Korean");
  Application.SetLanguage(korean ? 0 : 1);
  // The how-to topics and some commands were named before the language was known.
  LocalizeCodeTexts(*this);
  mnuKorean->setChecked(korean);
  mnuEnglish->setChecked(!korean);
  if (!korean) ApplyLanguageImages(true);
  Localize();

  const QString showMessage = UserValue(Environ, QStringLiteral("ShowMessage"));
  mnuShowMsg->setChecked(showMessage.isEmpty() || showMessage == QLatin1String("True"));
  if (auto* surface = ShownSurface()) surface->CheckShowMsg = mnuShowMsg->isChecked();
  SetImeHangul(this, true);

  LocalizeFileFilters();
  setAcceptDrops(true);
  ReadHelpEntries();
}

void TMainForm::LocalizeFileFilters() {
  // The file types read in the window's language: kept from the start, an English window offered
  // Korean file types after a switch.
  const bool korean = !Application.IsEnglish();
  OpenDialogFilter = DialogFilter(
      korean ? QStringLiteral(
                   "모든 파일(*.tgw,*.xls,*.xlsx,*.txt)|*.tgw;*.xls;*.xlsx;*.txt|TAGWELLer 파일(*.tgw)|*.tgw")
             : QStringLiteral("All documents and data(*.tgw,*.xls,*.xlsx,*.txt)|*.tgw;*.xls;*.xlsx;*.txt|"
                              "TAGWELLer documents(*.tgw)|*.tgw"));
  SaveDialogFilter = DialogFilter(
      korean ? QStringLiteral(
                   "TAGWELLer 파일(*.tgw)|*.tgw|고화질 메타 파일(*.emf)|*.emf|jpeg, bmp 파일(*.jpeg;*.bmp)|*."
                   "jpeg;*.bmp")
             : QStringLiteral("TAGWELLer(*.tgw)|*.tgw|Metafile(*.emf)|*.emf|Bitmap(*.bmp)|*.bmp"));
}

void TMainForm::ReadHelpEntries() {
  const QString server = QStringLiteral("temp\\Update.inf");
  bool ok = false;
  int count = ReadIniValue(server, QStringLiteral("Help"), QStringLiteral("Count")).toInt(&ok);
  if (!ok || count <= 0) return;
  // The file comes from the update server; a damaged count must not hold the start for hours of
  // settings writes. A help menu of a hundred entries is more than any server has offered.
  count = std::min(count, 100);
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnHelp)) b->setVisible(true);
  for (int i = 1; i <= count; ++i)
    WriteIniValue(LabelIni, QStringLiteral("Help"), QString::number(i),
                  ReadIniValue(server, QStringLiteral("Help"), QString::number(i)));
  WriteIniValue(LabelIni, QStringLiteral("Help"), QStringLiteral("Count"), QString::number(count));
  for (int i = 1; i <= count; ++i) {
    const QString caption = ReadIniValue(LabelIni, QStringLiteral("Help"), QString::number(i));
    if (caption.isEmpty() || caption == QLatin1String("Null")) continue;
    QAction* item = pmHelp->addAction(caption);
    item->setObjectName(QStringLiteral("mnuHelp%1").arg(i));
    item->setData(i);
    connect(item, &QAction::triggered, this, &TMainForm::ActHelp_HelpExecute);
  }
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  if (FInspector) FInspector->KeepLabelsUsable();
  FormResize();
}

void TMainForm::FormResize() {
  Localize();
  if (First && !FStarting) {
    FStarting = true;
    StartupWork();
    FStarting = false;
  }
}

namespace {

// How an autosave is named to the person: its document, or that it had none.
QString AutoSaveWhat(const TAutoSaveRuns::TLeft& Left, bool English) {
  return Left.Document.isEmpty()
             ? (English ? QStringLiteral("an unsaved document") : QStringLiteral("저장하지 않은 문서"))
             : QLatin1Char('"') + Left.Document + QLatin1Char('"');
}

QString AutoSaveTime(const TAutoSaveRuns::TLeft& Left) {
  return Left.Saved.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Several killed runs each left their work: the person sees them all, newest first, and picks
// the one to open now; the index of the choice, or -1 for none.
int ChooseAutoSave(QWidget* Owner, const std::vector<TAutoSaveRuns::TLeft>& Left) {
  const bool english = Application.IsEnglish();
  QDialog dialog(Owner);
  dialog.setObjectName(QStringLiteral("AutoSaveChoice"));
  dialog.setWindowTitle(QStringLiteral("TAGWELLer"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text =
      new QLabel(english ? QStringLiteral("The program did not end normally %1 times. These autosaves "
                                          "were left, newest first. Open one of them now? The files "
                                          "stay where they are either way.")
                               .arg(Left.size())
                         : QStringLiteral("프로그램이 %1번 정상적으로 끝나지 않았습니다. 다음 자동 저장 "
                                          "파일이 남아 있습니다(최근 것부터). 그중 하나를 지금 "
                                          "여시겠습니까? 파일은 어느 경우에도 그대로 남습니다.")
                               .arg(Left.size()),
                 &dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstAutoSaves"));
  for (const TAutoSaveRuns::TLeft& left : Left) {
    const QString line = english
                             ? QStringLiteral("%1 from %2").arg(AutoSaveWhat(left, true), AutoSaveTime(left))
                             : QStringLiteral("%1 (%2)").arg(AutoSaveWhat(left, false), AutoSaveTime(left));
    auto* item = new QListWidgetItem(line + QLatin1Char('\n') + left.Backup, list);
    item->setToolTip(left.Backup);
  }
  list->setCurrentRow(0);
  // The list is as wide as its longest line, so that no autosave's path is cut off, within the
  // screen; a path wider than that loses its middle, never its file name.
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    for (const QString& line : list->item(i)->text().split(QLatin1Char('\n')))
      widest = std::max(widest, list->fontMetrics().horizontalAdvance(line));
  const QScreen* screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().width() * 9 / 10 : widest + 64;
  list->setTextElideMode(Qt::ElideMiddle);
  list->setMinimumWidth(std::min(room, widest + 2 * list->frameWidth() +
                                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* open = buttons->addButton(english ? QStringLiteral("Open") : QStringLiteral("열기"),
                                         QDialogButtonBox::AcceptRole);
  open->setObjectName(NameOf(TCommand::btnOpen));
  buttons
      ->addButton(english ? QStringLiteral("Do not open") : QStringLiteral("열지 않음"),
                  QDialogButtonBox::RejectRole)
      ->setObjectName(NameOf(TCommand::btnCancel));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (ShowModal(dialog) != QDialog::Accepted) return -1;
  return list->currentRow();
}

// Offers the autosaves that killed or crashed runs left behind; true when one was opened.
bool OfferAutoSave(TMainForm& Form, TAutoSaveRuns& Runs) {
  const std::vector<TAutoSaveRuns::TLeft> left = Runs.LeftBehind();
  if (left.empty()) {
    Runs.Offered();
    return false;
  }
  int chosen = -1;
  if (left.size() == 1) {
    const bool english = Application.IsEnglish();
    const TAutoSaveRuns::TLeft& only = left.front();
    const QString at = AutoSaveTime(only), what = AutoSaveWhat(only, english);
    const QString text =
        english
            ? QStringLiteral("The program did not end normally last time. An autosave of %1 from %2 "
                             "was left:\n%3\n\nOpen it now? The file stays where it is either way.")
                  .arg(what, at, only.Backup)
            : QStringLiteral("프로그램이 지난번에 정상적으로 끝나지 않았습니다. %1 의 자동 저장 파일(%2)이 "
                             "남아 있습니다:\n%3\n\n지금 여시겠습니까? 파일은 어느 경우에도 그대로 남습니다.")
                  .arg(what, at, only.Backup);
    if (Form.MessageBox(text, QStringLiteral("TAGWELLer"), MB_YESNO | MB_ICONQUESTION) == IDYES) chosen = 0;
  } else {
    chosen = ChooseAutoSave(&Form, left);
  }
  Runs.Offered();
  if (chosen < 0 || chosen >= int(left.size())) return false;
  Form.IsLoading = true;
  const bool opened = Form.OpenDocument(left[size_t(chosen)].Backup);
  Form.IsLoading = false;
  if (!opened) return false;
  // The autosave is a copy: a save asks where, rather than write over the original or into the
  // temporary folder unasked, and closing asks first.
  Form.SaveFileName.clear();
  Form.drReport()->Store->SetModified(true);
  Form.UpdateCaption();
  return true;
}

// Names the settings files that could not be used: too large, or a pipe, a device, a folder or
// a socket.
void ReportUnusableSettings(TMainForm& Form) {
  QStringList files;
  const QStringList unusable = UnusableIniFiles();
  for (const char* name : {"User", "Label", "Size", "Msg"})
    if (unusable.contains(IniFilePath(QString::fromLatin1(name))))
      files << IniFilePath(QString::fromLatin1(name));
  if (files.isEmpty()) return;
  const QString list = files.join(u'\n');
  Form.MessageBox(
      Application.IsEnglish()
          ? QStringLiteral("These settings files are too large or not ordinary files (a pipe, a "
                           "device, a folder, a socket) and were not read; the program runs with "
                           "its own settings and leaves the files as they are:\n%1")
                .arg(list)
          : QStringLiteral("다음 설정 파일이 너무 크거나 일반 파일이 아니어서(파이프, 장치, 폴더, "
                           "소켓) 읽지 않았습니다. 기본 설정으로 실행하며 파일은 그대로 둡니다:\n%1")
                .arg(list),
      QStringLiteral("TAGWELLer"), MB_OK | MB_ICONWARNING);
}

// Said once at the start: every later save of a setting, copy and print would fail on its own.
void ReportUnwritableSettings(TMainForm& Form) {
  const QString folder = Application.ProgramFolder();
  const QString why = ProgramFolderWriteProblem(folder);
  if (why.isEmpty()) return;
  Form.MessageBox(
      Application.IsEnglish()
          ? QStringLiteral("The settings folder %1 cannot be written: %2.\nSettings changed in this run "
                           "are not kept, and copying objects and printing, which keep their working "
                           "files there, cannot be done.")
                .arg(folder, why)
          : QStringLiteral("설정 폴더 %1에 쓸 수 없습니다: %2.\n이번 실행에서 바꾼 설정은 저장되지 "
                           "않으며, 그곳에 작업 파일을 두는 개체 복사와 인쇄도 할 수 없습니다.")
                .arg(folder, why),
      QStringLiteral("TAGWELLer"), MB_OK | MB_ICONWARNING);
}

} // namespace

void TMainForm::StartupWork() {
  CreateExplainWindow();
  // Without a window manager maximising does nothing; the screen's work area is the same size.
  if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
  showMaximized();
  // Left behind by the database layer of older versions.
  const QDir folder(GetExePath());
  for (const QString& name : folder.entryList({QStringLiteral("_QSQL*")}, QDir::Files))
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) QFile::remove(folder.filePath(name));
  // Pages of a print a killed run was spooling; a job of another run still going is held and kept.
  ClearLeftSpoolFiles();

  if (!NewJobForm) NewJobForm = new TNewJobForm(this);
  NewJobForm->CancelBtn->setEnabled(false);
  const bool showForm = PqSys.Str().StrToBool(UserValue(Environ, QStringLiteral("ShowForm")));
  const bool portrait = !Action(TCommand::ActPage_Landscape)->isChecked();
  const int result = RunNewJobForm(*NewJobForm, font(), portrait, showForm && ParamName.isEmpty());
  if (result != mrOk) {
    ActFile_CloseFileExecute();
    // Closed without a choice: the preset stock stands.
    NewJobForm->ApplyLabelSize();
  }
  ActFile_CloseFileExecute();
  SaveFileName.clear();
  FSurface.Widget->setVisible(true);
  scrollReport->horizontalScrollBar()->setValue(0);
  scrollReport->verticalScrollBar()->setValue(0);
  // The new document records what is done to it from here on.
  StartRecording(*drReport()->Store);

  FillZoomBox();
  ApplyLabelStock(NewJobForm->fLabelSize);
  drReport()->Gridding->SetSpaceSize(InstalledVersionNumber());
  FSurface.Widget->setFocus();
  CreateDataWindow();

  UpdateCaption();
  // Autosave from the options.
  if (UserValue(Environ, QStringLiteral("AutoSave")) == QLatin1String("True")) {
    if (const int ms = AutoSaveMilliseconds(UserNumber(Environ, QStringLiteral("AutoSaveTime"), 0))) {
      tmrSave->setInterval(ms);
      tmrSave->start();
    }
  }
  drReport()->Version = PVersion;
  ReportUnusableSettings(*this);
  ReportUnwritableSettings(*this);
  // Before the first autosave tick, which deletes older autosaves.
  const bool recovered = OfferAutoSave(*this, *new TAutoSaveRuns(ProgramPath(QStringLiteral("temp")), this));
  if (!ParamName.isEmpty() && !recovered) {
    IsLoading = true;
    OpenDocument(ParamName);
    IsLoading = false;
    FSurface.Widget->setFocus();
  }
  if (tabPages->count() > 0) tabPages->setCurrentIndex(0);
  First = false;
  UpdatePageControls();
  UpdateRulers();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (!Event->spontaneous()) FormShow();
}

void TMainForm::FormShow() {
  // A copy buffer of an earlier run would paste objects of another session.
  QFile::remove(ProgramPath(QStringLiteral("CopyObj.acp")));
  if (auto* surface = ShownSurface()) surface->ClipNum = -1;
  if (cboFN && cboFN->currentText().isEmpty())
    ShowFontBoxText(*cboFN, FontNameInLanguage(QStringLiteral("굴림체"), Application.IsEnglish()));
}

void TMainForm::paintEvent(QPaintEvent* Event) {
  QMainWindow::paintEvent(Event);
  FormPaint();
}

void TMainForm::FormPaint() {
  // The window wishes for Hangul from its making on, and the wish is asked of the input method each
  // time the window becomes the active one; asked again at every paint, it cost a call to the input
  // method (and a look for its bus) on each repaint of the window.
  if (!IsImeHangul(this)) SetImeHangul(this, true);
  if (FSurface.Widget && FSurface.Widget->isVisible() && !drReport()->EditorVisible() && isActiveWindow() &&
      !QApplication::activePopupWidget())
    FocusReportUnlessTaken();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  if (!FormCloseQuery()) {
    Event->ignore();
    return;
  }
  Event->accept();
  FormDestroy();
}

bool TMainForm::FormCloseQuery() {
  if (!ConfirmSave()) return false;
  IsClosing = true;
  SaveRecentList();
  return true;
}

void TMainForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  IsClosing = true;
  tmrSave->stop();
  // The run ends normally: its autosaves are no longer the only copy of anything.
  delete AutoSaveRunsOf(this);
  WriteIniValue(LabelIni, QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption"), QString());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  // Files are taken; what is done with them is the drop's own business.
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TMainForm::RotateLabelStock() {
  TPqPage* templ =
      VirtualReport()->GetPages()->Count() > 0 ? VirtualReport()->GetPages()->GetPage(0) : nullptr;
  if (templ && templ->Count() > 0) {
    MessageBox(
        Tr("자료에 연결되거나 반복적용된 개체가 있으면\n용지 변경을 할 수 없습니다",
           "The paper cannot be changed while objects are linked to data\nor applied to other labels."),
        Tr("용지방향 변경", "Paper orientation"), MB_ICONERROR);
    return;
  }
  TPqPage* page = drReport()->GetSelectedPage();
  if (!page || !page->GetLabelSize()) return;
  TIndexLabelSize& s = *page->GetLabelSize();
  const float pw = s.GetPageWidth(), ph = s.GetPageHeight(), w = s.GetWidth(), h = s.GetHeight();
  s.SetPageWidth(ph);
  s.SetPageHeight(pw);
  std::swap(s.fColumns, s.fRows);
  std::swap(s.fTopMargin, s.fLeftMargin);
  s.SetWidth(h);
  s.SetHeight(w);
  std::swap(s.fHorizSpace, s.fVertSpace);
  const bool landscape = s.GetPageWidth() > s.GetPageHeight();
  OrientationShown(!landscape);
  s.SetOrientation(landscape ? pLandscape : pPortrait);
  if (templ) templ->SetLabelSize(page->GetSharedLabelSize());
  ApplyLabelStock(page->GetSharedLabelSize());
}

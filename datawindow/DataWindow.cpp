// The data window: creation, layout, localisation, opening, loading with the keep questions,
// new data, saving and the recent data files.
#include "datawindow/DataWindow.h"
#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataControls.h"
#include "datawindow/DockSite.h"
#include "document/ReportServices.h"
#include "job/LabelFill.h"
#include "job/LabelJob.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "sheet/WorkbookFiles.h"
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const char* const LinkedCaption = "용지와 자료가 연결됨";
const char* const LinkedCaptionE = "Data and paper connection";

int IniNumber(const QString& Section, const QString& Key) {
  return ReadIniValue(QStringLiteral("User"), Section, Key).toInt();
}

// The window's title while no data file is open.
QString EmptyTitle(bool English) {
  return English ? QStringLiteral("Data window") : QStringLiteral("자료 창");
}

} // namespace

TfrxObjectInspector::TfrxObjectInspector(TDataWindowHost& Host, QWidget* Parent)
    : QDockWidget(Parent), TDataWindowLink(Host.Job() ? &Host.Job()->Source() : nullptr), FHost(Host),
      FJob(Host.Job()) {
  setObjectName(QStringLiteral("TfrxObjectInspector"));
  setWindowTitle(EmptyTitle(Application.IsEnglish()));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* strip = new QHBoxLayout();
  Tab = new QTabBar(body);
  Tab->setObjectName(QStringLiteral("Tab"));
  Tab->setDrawBase(false);
  // Its one tab always shows whole: scroll buttons would only claim room.
  Tab->setUsesScrollButtons(false);
  btnResize = new QToolButton(body);
  btnResize->setObjectName(NameOf(TDataControl::btnResize));
  btnResize->setText(QStringLiteral("↔"));
  btnResize->setAutoRaise(true);
  strip->addWidget(Tab);
  strip->addStretch();
  strip->addWidget(btnResize);
  layout->addLayout(strip);

  auto* tools = new QHBoxLayout();
  actDownCtrl = new QAction(this);
  actDownCtrl->setObjectName(NameOf(TDataControl::actDownCtrl));
  actDownCtrl->setCheckable(true);
  actDownCtrl->setChecked(true);
  actDownShift = new QAction(this);
  actDownShift->setObjectName(NameOf(TDataControl::actDownShift));
  actDownShift->setCheckable(true);
  btnCtrl = new QToolButton(body);
  btnCtrl->setObjectName(NameOf(TDataControl::btnCtrl));
  btnCtrl->setCheckable(true);
  btnCtrl->setChecked(true);
  btnShift = new QToolButton(body);
  btnShift->setObjectName(NameOf(TDataControl::btnShift));
  btnShift->setCheckable(true);
  tools->addWidget(btnCtrl);
  tools->addWidget(btnShift);
  tools->addStretch();
  layout->addLayout(tools);

  cxSpreadBook = new TSpreadSheet(Source(), body);
  cxSpreadBook->setObjectName(QStringLiteral("cxSpreadBook"));
  cxSpreadBook->CtrlDown = [this] { return btnCtrl->isChecked(); };
  cxSpreadBook->ShiftDown = [this] { return btnShift->isChecked(); };
  cxSpreadBook->OnApplySheetSelection = [this](int Kind) { FHost.ApplySheetSelection(Kind); };
  cxSpreadBook->OnRepaintSelectedPage = [this] { FHost.RepaintSelectedPage(); };
  cxSpreadBook->OnEdited = [this] { FHost.SheetEdited(); };
  cxSpreadBook->AllowSheetChange = [this](int From, int To) { return MayTurnLinkedSheet(From, To); };
  cxSpreadBook->OnSheetTaken = [this] { FHost.ApplySheetSelection(2); };
  // A click that changes the ticks of linked data changes the labels: one undo takes both back,
  // the ticks included, and a click that changed nothing leaves no step.
  cxSpreadBook->OnTickGesture = [this](bool Begins) {
    FTickStep.reset();
    if (!Begins || !LinkPaperNDB()) return;
    if (TLabelJob* job = FHost.Job()) FTickStep = std::make_unique<TLinkStep>(*job);
  };
  layout->addWidget(cxSpreadBook, 1);

  sbHint = new QStatusBar(body);
  sbHint->setObjectName(QStringLiteral("sbHint"));
  sbHint->setSizeGripEnabled(false);
  pbar = new QProgressBar(sbHint);
  pbar->setObjectName(QStringLiteral("pbar"));
  pbar->setVisible(false);
  FStatusText = new QLabel(sbHint);
  sbHint->addWidget(pbar, 2);
  sbHint->addWidget(FStatusText, 1);
  layout->addWidget(sbHint);
  setWidget(body);

  mnuRecent = new QMenu(this);
  mnuRecent->setObjectName(NameOf(TDataControl::mnuRecent));
  pmResentDBFiles = new QMenu(this);
  pmResentDBFiles->setObjectName(NameOf(TDataControl::pmResentDBFiles));

  connect(btnResize, &QToolButton::clicked, this, [this] { btnResizeClick(); });
  connect(btnCtrl, &QToolButton::clicked, this, [this] { actDownCtrlExecute(); });
  connect(btnShift, &QToolButton::clicked, this, [this] { btnShiftClick(); });
  connect(Tab, &QTabBar::currentChanged, this, [this] { TabChange(); });
  // Queued: a dock site settles its own width for the dropped window first, then the window
  // takes its normal width.
  connect(
      this, &QDockWidget::topLevelChanged, this,
      [this](bool Floating) {
        IsSepForm = Floating;
        if (!Floating) SetDockedWidth(this, 400);
      },
      Qt::QueuedConnection);

  CreateLinkActions();
  CreateSheetCommands(layout);
  resize(400, 600);
  LoadRecentFile();
  ReadRecentFile(QString());
  UpdateProperties();
}

TfrxObjectInspector::~TfrxObjectInspector() {
  FIsEnding = true;
  FTickStep.reset();
  // The sheet's views outlive the font boxes while the children go.
  cxSpreadBook->OnCurrentCellChanged = nullptr;
  SaveRecentFile();
  // The sheet's views show the source, which goes before the window's children do.
  delete cxSpreadBook;
  cxSpreadBook = nullptr;
}

void TfrxObjectInspector::UpdateProperties() {
  GetResources().LocalizeForm(this);
  LocalizeSheetCommands();
  const bool en = Application.IsEnglish();
  if (windowTitle() == EmptyTitle(!en)) setWindowTitle(EmptyTitle(en));
  const QString tab = GetResources().Get(en ? QStringLiteral("1oiEvent") : QStringLiteral("oiEvent"));
  const QString tabText = tab == (en ? QStringLiteral("1oiEvent") : QStringLiteral("oiEvent"))
                              ? (en ? QStringLiteral("Data") : QStringLiteral("자료"))
                              : tab;
  const QSignalBlocker block(Tab);
  while (Tab->count() > 0)
    Tab->removeTab(0);
  Tab->addTab(tabText);
  Tab->setMinimumHeight(Tab->sizeHint().height());
  btnCtrl->setText(QStringLiteral("컨트롤"));
  btnShift->setText(QStringLiteral("시프트"));
  actDownCtrl->setText(QStringLiteral("Ctrl 키 누름"));
  actDownShift->setText(QStringLiteral("Shift 키 누름"));
  if (en) {
    btnCtrl->setText(QStringLiteral("Ctrl"));
    btnShift->setText(QStringLiteral("Shift"));
    actDownCtrl->setText(QStringLiteral("Ctrl key down"));
    actDownShift->setText(QStringLiteral("Shift key down"));
  }
  btnResize->setToolTip(
      FLarge ? Tr("이 창의 너비를 원래 크기로 돌립니다", "Return this window to its usual width")
             : Tr("이 창의 너비를 최대로 키웁니다", "Widen this window as far as it goes"));
}

void TfrxObjectInspector::SetWidth(int Value) {
  SetDockedWidth(this, Value);
}

void TfrxObjectInspector::resizeEvent(QResizeEvent* Event) {
  QDockWidget::resizeEvent(Event);
  if (FIsEnding) return;
  if (!FLarge) oldWidth = width();
}

void TfrxObjectInspector::TabChange() {
  cxSpreadBook->show();
  sbHint->show();
  btnResize->show();
  SetItemIndex(-1);
}

void TfrxObjectInspector::actDownCtrlExecute() {
  // The two toggles exclude each other; the action mirrors the button.
  actDownCtrl->setChecked(!actDownCtrl->isChecked());
  btnCtrl->setChecked(actDownCtrl->isChecked());
  if (btnCtrl->isChecked() && btnShift->isChecked()) btnShift->setChecked(false);
  actDownShift->setChecked(btnShift->isChecked());
}

void TfrxObjectInspector::btnShiftClick() {
  actDownShift->setChecked(!actDownShift->isChecked());
  btnShift->setChecked(actDownShift->isChecked());
  if (btnShift->isChecked() && btnCtrl->isChecked()) btnCtrl->setChecked(false);
  actDownCtrl->setChecked(btnCtrl->isChecked());
}

namespace {
// Below these widths the sheet shows barely two columns and the labels barely one.
constexpr int UsableSheet = 360;
constexpr int UsableDesign = 320;
// What stands between the data window and the labels' view: the drag bar, the left ruler.
constexpr int DesignFrame = 24;
} // namespace

int DockedDataMost(bool Wide, int ClientWidth, int LeftPanelWidth) {
  const int room = ClientWidth - LeftPanelWidth;
  const int widest = std::max(std::min(UsableSheet, room), room - UsableDesign);
  if (Wide) return std::max(100, widest);
  // Beside the labels a person designs while reading the data: the labels keep half the window.
  return std::max(100, std::min(widest, room - (ClientWidth + 1) / 2 - DesignFrame));
}

int DockedDataWidth(bool Wide, int ClientWidth, int SurfaceWidth, int LeftPanelWidth) {
  const int room = ClientWidth - LeftPanelWidth;
  const int most = DockedDataMost(Wide, ClientWidth, LeftPanelWidth);
  if (Wide) return most;
  // Beside the labels the sheet takes what the whole sheet of labels leaves over.
  return std::max(100, std::clamp(room - SurfaceWidth - 45, std::min(UsableSheet, most), most));
}

void TfrxObjectInspector::KeepLabelsUsable() {
  if (isFloating() || !isVisible()) return;
  const int most = DockedDataMost(FLarge, FHost.MainWindowClientWidth(), FHost.LeftPanelWidth());
  if (width() > most) SetDockedWidth(this, most);
}

void TfrxObjectInspector::btnResizeClick() {
  FLarge = !FLarge;
  if (!Tab) return;
  if (FLarge) {
    btnResize->setToolTip(Tr("이 창의 너비를 원래 크기로 돌립니다", "Return this window to its usual width"));
    const QString glyph = ProgramPath(QStringLiteral("ico\\Normal.bmp"));
    if (QFileInfo::exists(glyph)) btnResize->setIcon(QIcon(glyph));
    // The link panel gives way first: measured beside it, the first widening stopped short of
    // every later one, and the columns moved between visits of the data tab.
    FHost.CloseDataLinkPanel();
    SetDockedWidth(this, DockedDataWidth(true, FHost.MainWindowClientWidth(), FHost.SurfaceWidth(),
                                         FHost.LeftPanelWidth()));
  } else {
    btnResize->setToolTip(Tr("이 창의 너비를 최대로 키웁니다", "Widen this window as far as it goes"));
    const QString glyph = ProgramPath(QStringLiteral("ico\\Wide.bmp"));
    if (QFileInfo::exists(glyph)) btnResize->setIcon(QIcon(glyph));
    SetDockedWidth(this, DockedDataWidth(false, FHost.MainWindowClientWidth(), FHost.SurfaceWidth(),
                                         FHost.LeftPanelWidth()));
  }
}

bool TfrxObjectInspector::actOpenSpreadSheetExecute(QAction* Sender) {
  const bool linked = FHost.TemplateLinked();
  if (linked && !FHost.Wizarding()) {
    if (TPqDlgUtils().MsgYesNo(nullptr, MsgText(QStringLiteral("LinkOpenDB")),
                               QString::fromUtf8(LinkedCaption), QString::fromUtf8(LinkedCaptionE),
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
  }
  QString path;
  if (Sender) {
    path = Sender->data().toString();
    if (!QFileInfo::exists(path)) return false;
  } else {
    // Only what the readers read is offered, in both languages.
    path = FHost.OpenFileName(
        Application.IsEnglish() ? QStringLiteral("All(*.xls;*.xlsx;*.txt)|*.xls;*.xlsx;*.txt|Excel(*.xls;*."
                                                 "xlsx)|*.xls;*.xlsx|Text(*.txt)|*.txt")
                                : QStringLiteral("모든 파일(*.xls;*.xlsx;*.txt)|*.xls;*.xlsx;*.txt|엑셀 "
                                                 "파일(*.xls;*.xlsx)|*.xls;*.xlsx|텍스트 파일(*.txt)|*.txt"));
    if (path.isEmpty()) return false;
  }
  IsOpenDB = true;
  FHost.ResetNewFieldTop();
  FHost.ShowExplain(-1, false);
  bool loaded = true;
  try {
    if (FHost.Wizarding() || linked)
      loaded = LoadFile(path);
    else
      LoadAndLinkFile(path);
  } catch (const Exception& e) {
    // A file the readers cannot read ends here with its own message; nothing else is changed.
    IsOpenDB = false;
    FHost.ActTool_NoneExecute();
    TPqDlgUtils().MsgErr(nullptr, e.Message());
    return false;
  }
  IsOpenDB = false;
  FHost.ActTool_NoneExecute();
  return loaded;
}

bool TfrxObjectInspector::LoadFile(const QString& AName) {
  // Re-reading the ticks marks the document; a cancelled load must leave it as it was.
  const bool wasModified = FHost.DocumentModified();
  FHost.ApplySheetSelection(1);
  // Ticks of data that was never linked are nothing to keep: the new data asks no question.
  if (!LinkPaperNDB()) FHost.ClearMergeLists();
  // Read first: a file that cannot be read leaves the shown data as it was.
  std::unique_ptr<TWorkbook> book;
  if (QFileInfo(AName).suffix().compare(u"txt", Qt::CaseInsensitive) != 0) {
    book = LoadWorkbookFile(AName);
  } else {
    // The text replaces the data like a workbook does, from the first cell of a new sheet, and
    // within the same budgets; the clipboard is the user's.
    int beyond = 0;
    book = LoadTextWorkbookFile(AName, beyond);
    if (beyond > 0)
      MessageBoxW(
          nullptr,
          Application.IsEnglish()
              ? QStringLiteral("The file \"%1\" has more columns or rows than a sheet holds (%2 columns, "
                               "%3 rows); %4 cells beyond them were not read.")
                    .arg(AName)
                    .arg(MaxSheetCols)
                    .arg(MaxSheetRows)
                    .arg(beyond)
              : QStringLiteral("\"%1\" 파일의 열이나 행이 시트에 담을 수 있는 수(열 %2개, 행 %3개)보다 "
                               "많아 그 밖의 칸 %4개는 읽지 않았습니다.")
                    .arg(AName)
                    .arg(MaxSheetCols)
                    .arg(MaxSheetRows)
                    .arg(beyond),
          QStringLiteral("TAGWELLer"), MB_OK | MB_ICONWARNING);
  }
  // Asked while the previous data is still shown: the labels behind the questions go on showing
  // what they showed, not the new cells under the old columns.
  TKeepAnswers answers;
  if (!AskKeepTicks(answers)) {
    // Cancelled: the data, its ticks, the labels and the document's mark stay as they were.
    if (!wasModified) FHost.SetDocumentModified(false);
    FHost.RepaintSelectedPage();
    return false;
  }
  cxSpreadBook->ExchangeBook(std::move(book));
  setWindowTitle(AName);
  KeepTicks(answers);
  // New data under linked labels is a link of its own: steps undone before it were taken on the
  // records that stood then, and replayed they would number or add sheets over others.
  if (FHost.TemplateLinked())
    if (TPqMergeEngine* engine = FHost.MergeEngine()) engine->EndRedoList();
  FHost.PagesChange(0);
  ReadRecentFile(AName);
  FHost.FocusSurface();
  return true;
}

bool TfrxObjectInspector::AskKeepTicks(TKeepAnswers& Answers) {
  // Cancel on either question leaves the previous data in place: unticking everything would strip
  // the labels of some of their fields and keep others.
  if (!FHost.SelRow().isEmpty()) {
    Answers.Rows = MessageBoxW(
        nullptr,
        Tr("새자료에서 기존의 선택된 행을 유지할까요?\r\n\r\n[예: 선택된 행을 유지합니다\r\n "
           "아니오: 자료가 있는 행을 "
           "다시 선택합니다\r\n          (빈 페이지는 삭제합니다)\r\n 취소: 새 자료를 불러오지 않습니다]",
           "Keep the selected rows for the new data?\r\n\r\n[Yes: the selected rows are kept\r\n "
           "No: the rows that hold data are selected again\r\n          (empty pages are deleted)\r\n "
           "Cancel: the new data is not loaded]"),
        Tr("행 선택", "Row selection"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (Answers.Rows != IDYES && Answers.Rows != IDNO) return false;
  }
  if (!FHost.SelCol().isEmpty()) {
    Answers.Cols = MessageBoxW(nullptr,
                               Tr("새자료에서 기존의 선택된 열을 유지할까요?\r\n\r\n[예: 선택된 "
                                  "열을 유지합니다\r\n 아니오: 자료가 있는 열을 "
                                  "다시 선택합니다\r\n 취소: 새 자료를 불러오지 않습니다]",
                                  "Keep the selected columns for the new data?\r\n\r\n[Yes: the selected "
                                  "columns are kept\r\n No: the columns that hold data are selected "
                                  "again\r\n Cancel: the new data is not loaded]"),
                               Tr("열 선택", "Column selection"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (Answers.Cols != IDYES && Answers.Cols != IDNO) return false;
  }
  return true;
}

void TfrxObjectInspector::KeepTicks(const TKeepAnswers& Answers) {
  TSheetTableView* v = cxSpreadBook->ActiveView();
  TSheet& s = v->Sheet();
  const TWorkbook& b = cxSpreadBook->Book();
  bool repicked = false;
  if (Answers.Rows == IDYES) {
    for (const QString& r : FHost.SelRow()) {
      bool ok = false;
      const int n = r.toInt(&ok);
      if (ok && n >= 0) s.FSelRowList.Append(n);
    }
  } else if (Answers.Rows == IDNO) {
    // A heading the labels did not show stays off them: ticked again it would become a label.
    const int first = FHost.SelRow().contains(QStringLiteral("0")) ? 0 : 1;
    for (int r = first; r <= s.LastRow(); ++r)
      if (const auto* cells = s.RowCells(r); cells && !s.IsRowHidden(r))
        for (const auto& [c, cell] : *cells)
          if (!b.DisplayText(cell).isEmpty()) {
            s.FSelRowList.Append(r);
            break;
          }
    repicked = true;
  }
  if (Answers.Cols == IDYES) {
    std::vector<int> cols;
    for (const QString& c : FHost.SelCol()) {
      bool ok = false;
      const int n = c.toInt(&ok);
      if (ok && n >= 0) cols.push_back(n);
    }
    s.FSelColList.Assign(cols);
  } else if (Answers.Cols == IDNO) {
    std::vector<char> used(static_cast<size_t>(std::max(0, s.LastCol() + 1)));
    for (int r = 0; r <= s.LastRow(); ++r)
      if (const auto* cells = s.RowCells(r))
        for (const auto& [c, cell] : *cells)
          if (!used[static_cast<size_t>(c)] && !s.IsColumnHidden(c) && !b.DisplayText(cell).isEmpty())
            used[static_cast<size_t>(c)] = 1;
    s.FSelColList.Clear();
    for (size_t c = 0; c < used.size(); ++c)
      if (used[c]) s.FSelColList.Insert(static_cast<int>(c));
    FHost.ApplySheetSelection(2);
  }
  v->RepaintSheet();
  if (repicked) {
    FHost.ApplySheetSelection(1);
    DropUnreachedPages();
  }
}

void TfrxObjectInspector::DropUnreachedPages() {
  const int perPage = std::max(1, FHost.LabelsPerPage());
  const int from = std::max(1, FHost.FromLabel());
  const int rows = cxSpreadBook->ActiveSheet()->FSelRowList.Count();
  const int first = static_cast<int>(std::ceil(static_cast<double>(from) / perPage)) - 1;
  const int last = static_cast<int>(std::ceil(static_cast<double>(rows + from - 1) / perPage)) - 1;
  for (int p = FHost.PageCount() - 1; p >= 0 && FHost.PageCount() > 1; --p) {
    if (p >= first && p <= last) continue;
    if (FHost.PageObjectCount(p) > 0) FHost.PagesChange(p);
    if (FHost.PageObjectCount(p) == 0) FHost.DeletePage(p);
  }
}

void TfrxObjectInspector::DropEmptyPages() {
  for (int p = FHost.PageCount() - 1; p >= 0 && FHost.PageCount() > 1; --p) {
    if (FHost.PageObjectCount(p) > 0) FHost.PagesChange(p);
    if (FHost.PageObjectCount(p) == 0) FHost.DeletePage(p);
  }
}

void TfrxObjectInspector::tbsNewClick() {
  if (FHost.TemplateLinked() && !FHost.Wizarding()) {
    if (TPqDlgUtils().MsgYesNo(nullptr, MsgText(QStringLiteral("LinkNewDB")),
                               QString::fromUtf8(LinkedCaption), QString::fromUtf8(LinkedCaptionE),
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  FHost.RemoveDataLinkedObjects();
  FHost.DisableDataLink();
  actNewExecute();
  FHost.ClearMergeLists();
  DropEmptyPages();
}

namespace {
// Nothing in Book tells it from the book a new command makes: one empty sheet of the first name,
// no ticks, sizes or styles of its own.
bool IsUntouchedNewBook(const TWorkbook& Book, const TMergeSource& Source) {
  static const TWorkbook fresh;
  static const TSheet plain;
  if (Book.Sheets.size() != 1 || Book.ActiveSheet != 0 || Book.Date1904 != fresh.Date1904 ||
      Book.Styles != fresh.Styles || Source.RowCount() != 0)
    return false;
  const TSheet& s = *Book.Sheets.front();
  return s.Name == QLatin1String("Sheet1") && !s.Hidden && s.CellCount() == 0 && s.ColumnWidths.empty() &&
         s.RowHeights.empty() && s.HiddenCols.empty() && s.HiddenRows.empty() && s.Merged.empty() &&
         s.DefaultColumnWidth == plain.DefaultColumnWidth && s.DefaultRowHeight == plain.DefaultRowHeight &&
         s.FSelColList.Count() == 0 && s.FSelRowList.Count() == 0;
}
} // namespace

void TfrxObjectInspector::actNewExecute() {
  // Every open of a document without data asks for a new book: one that is new already stays,
  // as building its sheet's view again cost as much as reading a document of a thousand sheets.
  if (Source().Book() && IsUntouchedNewBook(cxSpreadBook->Book(), Source()))
    cxSpreadBook->Book().Created = QDateTime::currentSecsSinceEpoch();
  else
    cxSpreadBook->NewBook();
  setWindowTitle(EmptyTitle(Application.IsEnglish()));
}

void TfrxObjectInspector::actSaveSpeadSheetExecute() {
  int filter = 1;
  QString name = FHost.SaveFileName(
      Application.IsEnglish()
          ? QStringLiteral("Excel(*.xlsx)|*.xlsx|Text(*.txt)|*.txt|Selected cells as text(*.txt)|*.txt")
          : QStringLiteral("엑셀 문서(*.xlsx)|*.xlsx|텍스트 문서(*.txt)|*.txt"),
      filter);
  if (!name.isEmpty()) {
    const QFileInfo fi(name);
    const QString base = fi.path() + u'/' + fi.completeBaseName();
    try {
      TSheetTableView* v = cxSpreadBook->ActiveView();
      if (filter == 1) {
        name = base + QStringLiteral(".xlsx");
        SaveFileBytes(name, WriteXlsx(cxSpreadBook->Book()));
      } else {
        name = base + QStringLiteral(".txt");
        // The selection entry writes the selected cells; the other the whole sheet.
        const TCellRange sel = v->SelectedRange();
        const QString text = SheetText(cxSpreadBook->Book(), v->Sheet(), filter == 3 ? &sel : nullptr);
        SaveFileBytes(name, EncodeText(text));
      }
    } catch (const Exception& e) {
      TPqDlgUtils().MsgErr(nullptr, e.Message());
      name.clear();
    }
  }
  ReadRecentFile(name);
}

void TfrxObjectInspector::LoadRecentFile() {
  RecentList.clear();
  // A damaged count must not hold the start; no list of recent data files reaches a thousand.
  const int n = std::min(IniNumber(QStringLiteral("RecentDB"), QStringLiteral("count")), 1000);
  for (int i = 0; i < n; ++i) {
    const QString v = ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentDB"), QString::number(i));
    if (!v.isEmpty()) RecentList << v;
  }
}

void TfrxObjectInspector::ReadRecentFile(const QString& AFileName) {
  if (!AFileName.isEmpty()) {
    for (int i = static_cast<int>(RecentList.size()) - 1; i >= 0; --i)
      if (RecentList[i].compare(AFileName, Qt::CaseInsensitive) == 0) {
        RecentList.removeAt(i);
        break;
      }
    RecentList.prepend(AFileName);
  }
  const int m = std::min(IniNumber(QStringLiteral("Environ"), QStringLiteral("RecentDBNum")),
                         static_cast<int>(RecentList.size()));
  mnuRecent->clear();
  pmResentDBFiles->clear();
  for (int i = 0; i < m && !RecentList[i].isEmpty(); ++i) {
    const QString& path = RecentList[i];
    const bool exists = QFileInfo::exists(path);
    const QString caption = exists ? path
                                   : path + (Application.IsEnglish() ? QStringLiteral(" (No file)")
                                                                     : QStringLiteral(" (파일이 없음)"));
    for (QMenu* menu : {mnuRecent, pmResentDBFiles}) {
      QAction* a = menu->addAction(caption);
      a->setData(path);
      a->setProperty("ImageIndex", exists ? 146 : 147);
      connect(a, &QAction::triggered, this, [this, a] { actOpenSpreadSheetExecute(a); });
    }
  }
  // An empty list still opens, and says it is empty, rather than open nothing.
  if (pmResentDBFiles->isEmpty())
    for (QMenu* menu : {mnuRecent, pmResentDBFiles})
      menu->addAction(Application.IsEnglish() ? QStringLiteral("(None)") : QStringLiteral("(없음)"))
          ->setEnabled(false);
}

void TfrxObjectInspector::SaveRecentFile() {
  if (RecentList.isEmpty()) return;
  for (int i = 0; i < RecentList.size(); ++i)
    WriteIniValue(QStringLiteral("User"), QStringLiteral("RecentDB"), QString::number(i), RecentList[i]);
  WriteIniValue(QStringLiteral("User"), QStringLiteral("RecentDB"), QStringLiteral("count"),
                QString::number(RecentList.size()));
}

int TfrxObjectInspector::GetActiveSheetIndex() const {
  return cxSpreadBook->ActiveIndex();
}
void TfrxObjectInspector::SetActiveSheetIndex(int Index) {
  if (Index >= 0 && Index < cxSpreadBook->count()) cxSpreadBook->setCurrentIndex(Index);
}
QByteArray TfrxObjectInspector::SaveWorkbook() const {
  cxSpreadBook->Book().ActiveSheet = cxSpreadBook->ActiveIndex();
  return WriteXlsx(cxSpreadBook->Book());
}

void TfrxObjectInspector::LoadWorkbook(const QByteArray& Bytes) {
  cxSpreadBook->SetBook(ReadXlsx(Bytes));
}

void TfrxObjectInspector::SaveToFile(const QString& FileName) const {
  SaveFileBytes(FileName, SaveWorkbook());
}

void TfrxObjectInspector::SetCellText(int Row, int Column, const QString& Text) {
  TSheetTableView* v = cxSpreadBook->ActiveView();
  if (!v || Row < 0 || Column < 0 || Row >= MaxSheetRows || Column >= MaxSheetCols) return;
  v->Sheet().SetText(Row, Column, Text);
  v->Model()->CellChanged(Row, Column);
}

#include "mainwindow/MainForm.h"
#include "datawindow/DataWindow.h"
#include "mainwindow/Commands.h"
#include "mainwindow/DropDesk.h"
#include "mainwindow/OptionsDesk.h"
#include "mainwindow/PrintDesk.h"
#include "mainwindow/SelectionCommands.h"
#include "surface/PqReportPmm.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "mainwindow/Icons.h"
#include "mainwindow/SidePanels.h"
#include "mainwindow/StatusLabel.h"
#include "mainwindow/SurfaceWiring.h"
#include "merge/MergeEngine.h"
#include "merge/PrintJob.h"
#include "platform/Application.h"
#include "tables/DesignFindReplace.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>
#include <tuple>

TMainForm* MainForm = nullptr;

namespace {

// The width a big tool button has with its caption, kept while the row shows pictures only; and
// whether the button's tip is its caption, put there while the caption is not shown.
const char* const CaptionedWidth = "CaptionedWidth";
const char* const TipIsCaption = "TipIsCaption";

// Commands that work in this window; the others wait for their own code and stay disabled.
const TCommand WorkingActions[] = {TCommand::ActEdit_Undo, TCommand::ActEdit_Redo, TCommand::ActFile_Exit};

// An editable combo box hands a Return its edit did not accept back to the edit, which then
// reports the same text a second time; a font box would apply it twice and leave two undo steps
// for one change. The edit handles the key here, the key ends with it, and should the edit report
// the text more than once for it, only the first report passes.
class TOneActivationPerReturn : public QObject {
public:
  explicit TOneActivationPerReturn(QComboBox* Box) : QObject(Box) {
    if (Box->lineEdit()) Box->lineEdit()->installEventFilter(this);
  }
  bool Pass() {
    if (!FInReturn) return true;
    if (FPassed) return false;
    FPassed = true;
    return true;
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress || FInReturn) return false;
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    FInReturn = true;
    FPassed = false;
    Watched->event(Event);
    FInReturn = false;
    Event->accept();
    return true;
  }

private:
  bool FInReturn = false;
  bool FPassed = false;
};

void ConnectFontBox(QComboBox* Box, std::function<void()> Change) {
  auto* once = new TOneActivationPerReturn(Box);
  QObject::connect(Box, &QComboBox::textActivated, Box, [once, Change = std::move(Change)] {
    if (once->Pass()) Change();
  });
}

} // namespace

TSurfaceParts CreateDesignSurface(QWidget* Parent, TPqCustomReportPmm& Document, TSurfaceMainLink* Link,
                                  TMainFormLink* FormLink) {
  auto* s = new TPqReportPmm(Document, Parent);
  s->SetMainLink(Link);
  s->Document().SetFormLink(FormLink);
  s->setObjectName(QStringLiteral("drReport"));
  // An A4 sheet at the design resolution until a document gives the surface its stock.
  s->resize(794, 1123);
  return {s, &s->Document(), s};
}

const std::vector<TMainAction>& MainActions() {
  static const std::vector<TMainAction> actions = {
#include "mainwindow/MainActions.inc"
  };
  return actions;
}

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("MainForm"));
  MainForm = this;
  // The surfaces are made with the layout and report to this window from the start.
  FSurfaceLink = MakeMainSurfaceLink(*this);
  FPrintDesk = std::make_unique<TPrintDesk>(*this);
  FOptionsDesk = std::make_unique<TOptionsDesk>(*this);
  FDropDesk = std::make_unique<TDropDesk>(*this);
  CreateActions();
  CreateLayout();
  CreateFontPanel();
  SetUpInsertion();
  SetUpPictures();
  SetUpSerialCommands();
  CreateFormatCommands();
  CreateTableCommands();
  CreateTextLayoutCommands();
  CreateObjectEditCommands();
  CreateMenus();
  ConnectViewAndPages();
  ConnectCopies();
  ConnectGrid();
  ConnectCharMap();
  SetUpEditCommands();
  SetUpOptionsCommands();
  SetUpHelpCommands();
  Job.SetDocuments(FSurface.Report, &Job.MakeTemplate(this));
  ConnectSurfaceEvents();
  ConnectFind();
  CreateSurfaceMenus();
  CreateCommandPaths();
  CreatePagePopup();
  GroupTools();
  // An empty document: one page, nothing to save.
  drReport()->GetPages()->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  drReport()->SetPageIndex(0);
  // The toggles of the property bar show their pictures from the start: with only their
  // captions they were wider, and the first selection shifted the bar under the pointer.
  if (auto* surface = ShownSurface()) surface->UnselectAll();
  UpdatePageTabs();
  CreateDataSide();
  drReport()->Store->SetModified(false);
  drReport()->Store->OnModifiedChange = [this](bool) { UpdateCaption(); };
  // Undo and Redo follow the store the moment it changes; the idle update is left for the
  // option that switches recording on and off, which tells nobody.
  drReport()->Store->OnUndoStateChange = [this] { ActListUpdate(); };
  FIdle = new QTimer(this);
  FIdle->setInterval(200);
  connect(FIdle, &QTimer::timeout, this, &TMainForm::ActListUpdate);
  FIdle->start();
  resize(1394, 820);
  Localize();
  ActListUpdate();
  UpdateCaption();
  FormCreate();
  ShowStartUpCommands();
}

TMainForm::~TMainForm() {
  // The application's signals (a focus change while the children go) must not reach a window
  // that is already half taken apart.
  disconnect(qApp, nullptr, this, nullptr);
  // A font box that loses the focus applies what it holds; when the window goes without being
  // closed first, that has to happen while the window is still whole.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  FormDestroy();
  DestroyDockParts();
  if (drReport()) {
    drReport()->Store->OnModifiedChange = nullptr;
    drReport()->Store->OnUndoStateChange = nullptr;
  }
  DestroyDataSide();
  // Whatever the surface and its document still report while they close reaches nobody.
  if (FSurface.Surface) {
    FSurface.Surface->SetMainLink(nullptr);
    FSurface.Surface->Document().SetFormLink(nullptr);
  }
  if (VirtualReport()) VirtualReport()->SetFormLink(nullptr);
  if (MainForm == this) MainForm = nullptr;
  FOptionsDesk->GiveFontBack();
  // The model must not reach the surface once it is gone.
  Job.SetDocuments(nullptr, nullptr);
  // The surface is a child widget, which would go after this window's members; the job among them
  // holds the document it shows, so the surface goes first.
  delete FSurface.Widget;
  FSurface = {};
}

QAction* TMainForm::Action(const QString& Name) const {
  auto it = FActions.find(Name);
  return it == FActions.end() ? nullptr : it->second;
}

QAction* TMainForm::Action(TCommand Command) const {
  return Action(QString::fromLatin1(NameOf(Command)));
}

void TMainForm::CreateActions() {
  for (const TMainAction& a : MainActions()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(a.Name));
    action->setProperty("Category", QString::fromUtf8(a.Category));
    if (*a.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(a.Shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    addAction(action);
    FActions[action->objectName()] = action;
  }
  // Ctrl+F belongs to Find: with two commands on one key Qt fires neither.
  Action(TCommand::ActIns_File)->setShortcut(QKeySequence());
  for (TCommand name : WorkingActions)
    Action(name)->setEnabled(true);
  for (int i = 0; i < CommandCount; ++i)
    if (QAction* action = Action(static_cast<TCommand>(i)))
      if (const int index = ActionImageIndex(static_cast<TCommand>(i)); index >= 0)
        action->setIcon(MainImage(index));
  connect(Action(TCommand::ActEdit_Undo), &QAction::triggered, this, &TMainForm::ActEdit_UndoExecute);
  connect(Action(TCommand::ActEdit_Redo), &QAction::triggered, this, &TMainForm::ActEdit_RedoExecute);
  connect(Action(TCommand::ActFile_Exit), &QAction::triggered, this, &TMainForm::ActFile_ExitExecute);
  connect(Action(TCommand::ActEdit_Text), &QAction::triggered, this, &TMainForm::ActEdit_TextExecute);
}

void TMainForm::BindButton(QAbstractButton* Button, QAction* Command) {
  // Named on the button, so that a walk over the window can tell which command a click reaches.
  Button->setProperty("Command", Command->objectName());
  connect(Button, &QAbstractButton::clicked, Command, &QAction::trigger);
  // A button is as usable as its command.
  Button->setEnabled(Command->isEnabled());
  connect(Command, &QAction::changed, Button,
          [Button, Command] { Button->setEnabled(Command->isEnabled()); });
}

QWidget* TMainForm::BigButton(QWidget* Parent, const char* Name, const char* ActionName) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setAutoRaise(true);
  b->setIconSize(QSize(32, 32));
  b->setMinimumWidth(56);
  if (ActionName) {
    QAction* a = Action(QString::fromLatin1(ActionName));
    // The button keeps its own caption; it only follows the command's state and picture.
    BindButton(b, a);
    auto follow = [b, a] {
      b->setEnabled(a->isEnabled());
      // Most changes are the enabled state: the same picture set again would lay the tool row out
      // and repaint the whole tool tab.
      if (!a->icon().isNull() && a->icon().cacheKey() != b->icon().cacheKey()) b->setIcon(a->icon());
    };
    connect(a, &QAction::changed, b, follow);
    follow();
  } else {
    b->setEnabled(false);
  }
  if (b->icon().isNull()) b->setIcon(ButtonImage(b->objectName()));
  return b;
}

void TMainForm::CreateLayout() {
  CreateToolTabs();
  CreateToolBars();
  CreateReportArea();
  CreateStatusBar();
}

// The file, data and page tabs, each a row of big buttons over the commands.
void TMainForm::CreateToolTabs() {
  pgSelect = new QTabWidget;
  pgSelect->setObjectName(QStringLiteral("pgSelect"));
  struct TTab {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Buttons;
  };
  const TTab tabs[] = {
      {"sTabSheet1",
       {{"brnNew", NameOf(TCommand::ActFile_New)},
        {NameOf(TCommand::btnOpen), NameOf(TCommand::ActFile_Open)},
        {NameOf(TCommand::btnResize), NameOf(TCommand::ActFile_Resize)},
        {NameOf(TCommand::btnSave), NameOf(TCommand::ActFile_Save)},
        {NameOf(TCommand::btnSaveAs), NameOf(TCommand::ActFile_SaveAs)},
        {NameOf(TCommand::btnPreview), NameOf(TCommand::ActFile_Preview)},
        {NameOf(TCommand::btnPrint), NameOf(TCommand::ActFile_Print)},
        {NameOf(TCommand::btnCut), NameOf(TCommand::ActEdit_Cut)},
        {NameOf(TCommand::btnCopy), NameOf(TCommand::ActEdit_Copy)},
        {NameOf(TCommand::btnPaste), NameOf(TCommand::ActEdit_Paste)},
        {NameOf(TCommand::btnDel), NameOf(TCommand::ActEdit_Delete)},
        {NameOf(TCommand::btnApply), NameOf(TCommand::ActEdit_Apply)},
        {NameOf(TCommand::btnFitLabel), NameOf(TCommand::ActEdit_FullLabel)},
        {NameOf(TCommand::btnUndo), NameOf(TCommand::ActEdit_Undo)},
        {NameOf(TCommand::btnRedo), NameOf(TCommand::ActEdit_Redo)},
        {NameOf(TCommand::btnExit), NameOf(TCommand::ActFile_Exit)}}},
      {"sTabSheet2",
       {{NameOf(TCommand::btnOpenDB), NameOf(TCommand::ActOpenDB)},
        {NameOf(TCommand::btnCraeteDB), nullptr},
        {NameOf(TCommand::btnSaveDB), NameOf(TCommand::ActSaveDB)},
        {NameOf(TCommand::btnSelectOpt), nullptr},
        {NameOf(TCommand::btnSelectAllDB), nullptr},
        {NameOf(TCommand::btnNonSelectlDB), nullptr},
        {NameOf(TCommand::btnSortAsc), nullptr},
        {NameOf(TCommand::btnSortDesc), nullptr},
        {NameOf(TCommand::btnLinkPaper), NameOf(TCommand::ActDB_Send)}}},
      {"sTabSheet3",
       {{NameOf(TCommand::btnPage), NameOf(TCommand::ActPage_PagePopup)},
        {NameOf(TCommand::btnBPage), NameOf(TCommand::ActView_BPage)},
        {NameOf(TCommand::btnNPage), NameOf(TCommand::ActView_NPage)},
        {NameOf(TCommand::btnPortrait), NameOf(TCommand::ActPage_Portrait)},
        {NameOf(TCommand::btnLandscape), NameOf(TCommand::ActPage_Landscape)},
        {NameOf(TCommand::btnZoomIn), NameOf(TCommand::ActView_ZoomIn)},
        {NameOf(TCommand::btnZoomOut), NameOf(TCommand::ActView_ZoomOut)},
        {NameOf(TCommand::btnReal), nullptr}}},
  };
  for (const TTab& t : tabs) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(t.Name));
    auto* tools = new QWidget;
    tools->setObjectName(QString::fromLatin1(t.Name) + QStringLiteral("Tools"));
    // One row of buttons with their captions under their pictures; a narrow window puts them in two
    // rows with the captions beside (FitToolRow).
    auto* row = new QGridLayout(tools);
    row->setContentsMargins(4, 2, 4, 2);
    row->setHorizontalSpacing(2);
    row->setVerticalSpacing(0);
    int column = 0;
    for (const auto& [name, action] : t.Buttons)
      row->addWidget(BigButton(tools, name, action), 0, column++);
    row->setColumnStretch(column, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new TScrollStrip(Qt::Horizontal, tools, page);
    strip->OnResize = [this, strip] { FitToolRow(strip); };
    pageLayout->addWidget(strip);
    pgSelect->addTab(page, QString());
  }
  pgSelect->setFixedHeight(std::max(90, pgSelect->sizeHint().height()));
}

void TMainForm::CreateToolBars() {
  auto makeBar = [this](const char* Name) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(Name));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
  };
  auto* tabBar = makeBar("CoolBar2");
  tabBar->addWidget(pgSelect);
  addToolBarBreak();
  tbGridTool = makeBar("tbGridTool");
  for (TCommand a : {TCommand::ActTool_None, TCommand::ActTool_DrawLine, TCommand::ActTool_Erasure,
                     TCommand::ActGrid_MergeCell, TCommand::ActGrid_UnmergeCell})
    tbGridTool->addAction(Action(a));
  tbSetupTool = makeBar("tbSetupTool");
  cboFN = new QComboBox;
  cboFN->setObjectName(NameOf(TCommand::cboFN));
  cboFN->setMinimumWidth(150);
  cboFN->setEditable(true);
  ConnectFontBox(cboFN, [this] { FontNameChange(); });
  tbSetupTool->addWidget(cboFN);
  cmbFS = new QComboBox;
  cmbFS->setObjectName(NameOf(TCommand::cmbFS));
  cmbFS->setMinimumWidth(50);
  cmbFS->setEditable(true);
  ConnectFontBox(cmbFS, [this] { FontSizeChange(); });
  tbSetupTool->addWidget(cmbFS);
  for (TCommand a : {TCommand::ActFormat_AlignL, TCommand::ActFormat_AlignC, TCommand::ActFormat_AlignR,
                     TCommand::ActFormat_AlignT, TCommand::ActFormat_AlignM, TCommand::ActFormat_AlignB})
    tbSetupTool->addAction(Action(a));
  // Three bars are too wide for one row: the text bar keeps the first row, the table and the
  // property bars share the second.
  addToolBarBreak();
  addToolBar(Qt::TopToolBarArea, tbGridTool);
  tbProperty = makeBar("tbProperty");
  for (TCommand a :
       {TCommand::ActFormat_BackColor, TCommand::ActInsert_insShadow, TCommand::ActInsert_insGradient})
    tbProperty->addAction(Action(a));
}

// The left tool panel, the side panels, the scroll box with the surface and the page bar.
void TMainForm::CreateReportArea() {
  pnlReportMain = new QWidget;
  pnlReportMain->setObjectName(QStringLiteral("pnlReportMain"));
  auto* main = new QVBoxLayout(pnlReportMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  auto* middle = new QHBoxLayout;
  main->addLayout(middle, 1);
  middle->addWidget(CreateLeftPanel());
  pnlSidePanels = new TSidePanels;
  middle->addWidget(pnlSidePanels);

  scrollReport = new QScrollArea;
  scrollReport->setObjectName(QStringLiteral("scrollReport"));
  scrollReport->setBackgroundRole(QPalette::Dark);
  FSurface = CreateDesignSurface(nullptr, Job.MakeShown(), FSurfaceLink.get(), this);
  scrollReport->setWidget(FSurface.Widget);
  middle->addWidget(CreateRulerFrame(scrollReport), 1);
  main->addWidget(CreatePageBar());
  setCentralWidget(pnlReportMain);
}

// The insert, arrange and lock tools under their headers, in a strip that scrolls when the
// window is too low for them.
QWidget* TMainForm::CreateLeftPanel() {
  pnlLeft = new QWidget;
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  auto* left = new QVBoxLayout(pnlLeft);
  // Close rows: at the largest dialog font every tool still shows on a 768-pixel screen.
  left->setContentsMargins(2, 2, 2, 2);
  left->setSpacing(0);
  auto header = [&](const char* Name) {
    auto* l = new QLabel(pnlLeft);
    l->setObjectName(QString::fromLatin1(Name));
    // Only the weight is its own: face and size follow the dialog font when the options change it.
    QFont f;
    f.setBold(true);
    l->setFont(f);
    left->addWidget(l);
  };
  auto tool = [&](const char* Name, const char* ActionName) {
    auto* b = new QToolButton(pnlLeft);
    b->setObjectName(QString::fromLatin1(Name));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QAction* a = ActionName ? Action(QString::fromLatin1(ActionName)) : nullptr;
    b->setEnabled(a && a->isEnabled());
    // Commands are enabled after the panel is built; the button keeps following its command.
    if (a) connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    b->setIcon(ButtonImage(b->objectName()));
    b->setIconSize(QSize(16, 16));
    if (a) BindButton(b, a);
    left->addWidget(b);
  };
  header("lbInput");
  for (auto [n, a] : {std::pair{NameOf(TCommand::btnRTF), NameOf(TCommand::ActInsert_RTF)},
                      {NameOf(TCommand::btnSerial), NameOf(TCommand::ActInsert_Serial)},
                      {NameOf(TCommand::btnImage), NameOf(TCommand::ActInsert_Image)},
                      {NameOf(TCommand::btnBarcode), NameOf(TCommand::ActInsert_Barcode)},
                      {NameOf(TCommand::btnZipcode), NameOf(TCommand::ActInsert_Zipcode)},
                      {NameOf(TCommand::btnGrid), NameOf(TCommand::ActInsert_Grid)},
                      {NameOf(TCommand::btnLabel), NameOf(TCommand::ActInsert_Label)},
                      {NameOf(TCommand::btnSelectShape), NameOf(TCommand::ActInsert_Line)}})
    tool(n, a);
  left->addSpacing(5);
  header("lbAlign");
  for (auto [n, a] : {std::pair{NameOf(TCommand::btnFront), NameOf(TCommand::ActEdit_BringToFront)},
                      {NameOf(TCommand::btnStepFront), nullptr},
                      {NameOf(TCommand::btnStepBack), nullptr},
                      {NameOf(TCommand::btnBack), NameOf(TCommand::ActEdit_SendToBack)},
                      {NameOf(TCommand::btnAlign), nullptr}})
    tool(n, a);
  left->addSpacing(5);
  header("lbAdd");
  tool(NameOf(TCommand::btnTrans), nullptr);
  tool(NameOf(TCommand::btnLock), nullptr);
  left->addStretch();
  tool(NameOf(TCommand::btnDBProp), NameOf(TCommand::ActView_DBProp));
  scrLeft = new TScrollStrip(Qt::Vertical, pnlLeft, pnlReportMain);
  scrLeft->setObjectName(QStringLiteral("scrLeft"));
  return scrLeft;
}

// The page tabs, the zoom box and the page box under the surface.
QWidget* TMainForm::CreatePageBar() {
  pnlBottom = new QWidget;
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(30);
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(2, 0, 2, 0);
  tabPages = new TPageTabBar;
  tabPages->setObjectName(QStringLiteral("tabPages"));
  tabPages->setCaptionSource([this](int Index) { return PageTabCaption(Index); });
  bottom->addWidget(tabPages, 1);
  cboReportSize = new QComboBox;
  cboReportSize->setObjectName(QStringLiteral("cboReportSize"));
  cboReportSize->setMinimumWidth(110);
  bottom->addWidget(cboReportSize);
  cbMovePage = new QComboBox;
  cbMovePage->setObjectName(QStringLiteral("cbMovePage"));
  // Plain captions, one list: a document of thousands of sheets fills the box at once.
  cbMovePage->setModel(
      new TPageCaptionModel([this](int Index) { return PageTabCaption(Index); }, cbMovePage));
  cbMovePage->setMinimumWidth(80);
  bottom->addWidget(cbMovePage);
  return pnlBottom;
}

void TMainForm::CreateStatusBar() {
  sbStatus = new QStatusBar;
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  for (int i = 0; i < 3; ++i) {
    auto* l = new TStatusLabel;
    l->setMinimumWidth(i == 0 ? 420 : 160);
    sbStatus->addWidget(l, i == 0 ? 1 : 0);
    FStatus[i] = l;
  }
  setStatusBar(sbStatus);
}

void TMainForm::Localize() {
  GetResources().LocalizeForm(this);
  // The recent lists' own lines (an empty list's, a missing file's) are in the window's language.
  if (mnuRecent && pmResentFiles) ReadRecentFile(QString());
  if (FInspector) FInspector->ReadRecentFile(QString());
  // A key is worth knowing only where the person can read it: tool bar buttons show it in their tip.
  for (const auto& [name, action] : FActions) {
    if (action->shortcut().isEmpty()) continue;
    QString tip = action->text().remove(QLatin1Char('&'));
    if (tip.endsWith(QLatin1String("..."))) tip.chop(3);
    action->setToolTip(tip +
                       QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText)));
  }
  if (pnlSidePanels) pnlSidePanels->Localize();
  LocalizePagePopup();
  FitToolsToFont();
  // The page tabs of the tool tab control are its pages' captions.
  for (int i = 0; i < pgSelect->count(); ++i)
    if (pgSelect->tabText(i).isEmpty()) pgSelect->setTabText(i, pgSelect->widget(i)->objectName());
  if (drReport()) UpdatePageTabs();
  // The data window has a recent-files item of the same name, which the text table reaches first.
  if (mnuRecent)
    mnuRecent->setTitle(Application.IsEnglish() ? QStringLiteral("Recent files")
                                                : QStringLiteral("최근파일"));
  UpdateCaption();
}

void TMainForm::FitToolsToFont() {
  if (!pnlLeft || !pgSelect) return;
  const QFontMetrics metrics(font());
  // Every button of the left panel is as wide as the widest caption needs, so none is cut.
  const QList<QToolButton*> left = pnlLeft->findChildren<QToolButton*>();
  int width = 0;
  for (QToolButton* b : left) {
    // A caption of two lines ("자료연결" over "설정") is as wide as its longer line.
    int caption = 0;
    for (const QString& line : b->text().remove(QLatin1Char('&')).split(QLatin1Char('\n')))
      caption = std::max(caption, metrics.horizontalAdvance(line));
    width = std::max({width, b->sizeHint().width(), caption + b->iconSize().width() + 4 + 4 + 2});
  }
  // Each row as tall as its caption's lines or its picture, and no taller.
  for (QToolButton* b : left) {
    b->setFixedWidth(width);
    const int lines = int(b->text().count(QLatin1Char('\n'))) + 1;
    b->setFixedHeight(std::max(b->iconSize().height(), lines * metrics.lineSpacing()) + 2);
  }
  for (QLabel* l : pnlLeft->findChildren<QLabel*>())
    l->setFixedHeight(l->fontMetrics().height());
  const QMargins m = pnlLeft->layout()->contentsMargins();
  pnlLeft->setFixedWidth(width + m.left() + m.right() + 1);
  // The big buttons of the tool tabs grow with the caption of the save-as button; those with a
  // menu arrow get a fifth more; none gets narrower than its own caption.
  if (auto* saveAs = FindControl<QToolButton>(pgSelect, TCommand::btnSaveAs)) {
    const double w = metrics.horizontalAdvance(saveAs->text().remove(QLatin1Char('&')));
    for (QToolButton* b : pgSelect->findChildren<QToolButton*>()) {
      if (b->property(CaptionedWidth).isNull() && b->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
        continue;
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      b->setIconSize(QSize(32, 32));
      b->setMinimumHeight(0);
      b->setMaximumHeight(QWIDGETSIZE_MAX);
      const int captioned =
          std::max(b->sizeHint().width(), int(std::lround(b->menu() ? w * 1.1 * 1.2 : w * 1.1)));
      b->setProperty(CaptionedWidth, captioned);
      b->setFixedWidth(captioned);
    }
    // As tall as the tab bar and the captioned buttons under it, and no taller: every pixel of a
    // 768-pixel screen counts at the largest font. The strip's scroll bar is not kept room for:
    // when the buttons are too many for the width, they take two rows or show only pictures, which
    // leaves it room.
    for (TScrollStrip* strip : pgSelect->findChildren<TScrollStrip*>())
      if (strip->widget() && strip->widget()->layout()) strip->widget()->layout()->activate();
    int tall = 0;
    for (QToolButton* b : pgSelect->findChildren<QToolButton*>())
      if (!b->property(CaptionedWidth).isNull()) tall = std::max(tall, b->sizeHint().height());
    const int bar = pgSelect->findChild<TScrollStrip*>()
                        ? pgSelect->findChild<TScrollStrip*>()->horizontalScrollBar()->sizeHint().height()
                        : 0;
    pgSelect->setFixedHeight(std::max(
        {90, pgSelect->sizeHint().height() - bar, pgSelect->tabBar()->sizeHint().height() + tall + 10}));
    for (TScrollStrip* strip : pgSelect->findChildren<TScrollStrip*>())
      FitToolRow(strip);
  }
  if (pnlBottom)
    pnlBottom->setFixedHeight(
        std::max({30, cboReportSize->sizeHint().height() + 4, tabPages->sizeHint().height()}));
}

void TMainForm::FitToolRow(TScrollStrip* Strip) {
  QWidget* tools = Strip->widget();
  auto* grid = tools ? qobject_cast<QGridLayout*>(tools->layout()) : nullptr;
  if (!grid) return;
  QList<QToolButton*> buttons;
  for (QToolButton* b : tools->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (!b->isHidden() && !b->property(CaptionedWidth).isNull()) buttons << b;
  if (buttons.isEmpty()) return;
  const int count = int(buttons.size());
  // Whether the captions fit is measured on the captioned rows whatever the row shows now, so the
  // row does not flip back and forth at one width.
  const QMargins m = grid->contentsMargins();
  const int spacing = grid->horizontalSpacing();
  int need = m.left() + m.right() + spacing * (count - 1);
  for (QToolButton* b : buttons)
    need += b->property(CaptionedWidth).toInt();
  // Too many for one row: two rows, each caption beside a small picture, while they fit the room
  // in height and width; only then pictures alone.
  const QFontMetrics metrics(tools->font());
  const int small = 16;
  auto besideWidth = [&](QToolButton* b) {
    return metrics.horizontalAdvance(b->text().remove(QLatin1Char('&'))) + small + 4 + 12 +
           (b->menu() ? style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b) : 0);
  };
  const int perRow = (count + 1) / 2;
  int twoRows = 0;
  for (int r = 0; r < 2; ++r) {
    int w = m.left() + m.right();
    for (int i = r * perRow; i < std::min(count, (r + 1) * perRow); ++i)
      w += besideWidth(buttons[i]) + spacing;
    twoRows = std::max(twoRows, w);
  }
  const int rowTall = std::max(small, metrics.height()) + 6;
  const bool captions = need <= Strip->width();
  const bool paired = !captions && twoRows <= Strip->width() &&
                      2 * rowTall + m.top() + m.bottom() <= Strip->viewport()->height();
  for (int i = 0; i < count; ++i) {
    QToolButton* b = buttons[i];
    grid->removeWidget(b);
    if (paired)
      grid->addWidget(b, i / perRow, i % perRow);
    else
      grid->addWidget(b, 0, i);
    // Without its caption a button tells what it does in its tip.
    const QString caption = b->text().remove(QLatin1Char('&'));
    const bool tipIsCaption = b->property(TipIsCaption).toBool();
    if (captions || paired) {
      b->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
      b->setIconSize(captions ? QSize(32, 32) : QSize(small, small));
      if (captions) {
        b->setMinimumHeight(0);
        b->setMaximumHeight(QWIDGETSIZE_MAX);
        b->setFixedWidth(b->property(CaptionedWidth).toInt());
      } else {
        b->setMinimumSize(0, 0);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        b->setFixedSize(besideWidth(b), rowTall);
      }
      if (tipIsCaption) {
        b->setToolTip(QString());
        b->setProperty(TipIsCaption, false);
      }
    } else {
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
      b->setIconSize(QSize(32, 32));
      b->setMinimumSize(0, 0);
      b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      b->setFixedWidth(b->sizeHint().width());
      if (tipIsCaption || b->toolTip().isEmpty()) {
        b->setToolTip(caption);
        b->setProperty(TipIsCaption, true);
      }
    }
  }
  for (int c = 0; c <= count; ++c)
    grid->setColumnStretch(c, 0);
  grid->setColumnStretch(paired ? perRow : count, 1);
}

void TMainForm::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  if (Event->type() == QEvent::LanguageChange) Localize();
  if (Event->type() == QEvent::FontChange && cbMovePage) FitPageBox();
}

void TMainForm::ActListUpdate() {
  if (!drReport()) return;
  ShowWindowCommands({TCommand::ActEdit_Undo, TCommand::ActEdit_Redo});
}

void TMainForm::UpdateCaption() {
  QString caption = ProgramCaption();
  if (!SaveFileName.isEmpty()) {
    const QFileInfo file(SaveFileName);
    caption =
        file.fileName() + QStringLiteral(" [") + file.absolutePath() + QStringLiteral("/] - ") + caption;
  }
  // Qt shows "*" in place of the mark while the document has unsaved changes.
  setWindowTitle(QStringLiteral("[*]") + caption);
  setWindowModified(drReport() && drReport()->Store->GetModified());
  // The sheets' tabs name the file too (PageTabCaption): they follow a new name or none.
  if (SaveFileName != FTabsNamedAfter && tabPages && cbMovePage && drReport()) {
    FTabsNamedAfter = SaveFileName;
    UpdatePageTabsAndControls();
  }
}

void TMainForm::StepUndoList(bool IsUndo) {
  // A step may take away or make anew the box being typed in. What was typed is a step of its own
  // first, so an undo takes the typing back; an editor where nothing was typed adds no step.
  CloseOpenEditors(true);
  TPqPage* before = drReport()->GetSelectedPage();
  // A link taken back or made again: the data window and its panel follow the labels.
  const auto linkOf = [this] {
    return std::make_tuple(DataWindowHost().TemplateLinked(), drReport()->SelCol, drReport()->SelRow);
  };
  const auto linkBefore = linkOf();
  try {
    if (IsUndo)
      drReport()->Store->Undo();
    else
      drReport()->Store->Redo();
  } catch (const Exception& e) {
    MessageBox(e.Message(), QStringLiteral("Error"), MB_OK | MB_ICONERROR);
  }
  // A step of another sheet shows that sheet: the sheet left drops its data-linked labels and the
  // one shown builds its own, as a click on its tab does; without them it stood empty until then.
  if (drReport()->GetSelectedPage() && drReport()->GetSelectedPage() != before) {
    const int shown = drReport()->GetPageIndex();
    if (const int left = drReport()->GetPages()->IndexOf(before); left >= 0) {
      TPqMergeEngine merge(*drReport(), *VirtualReport());
      merge.RemovePageDBCompo(*drReport()->GetPages()->GetPage(left));
    }
    PagesChange(shown);
  }
  if (linkOf() != linkBefore) {
    // The sheet shown carries the copies of the link as it now stands.
    PagesChange(drReport()->GetPageIndex());
    ShowLinkOnWindow();
    UpdatePageTabs();
  } else if (DBPanel && !drReport()->SelRow.empty() && !drReport()->SelCol.empty()) {
    // A panel choice taken back or made again (the start label, a column) is shown as it now
    // stands: the panel's next step starts from there, not from the choice undone.
    UpdateDBPanel();
  }
  drReport()->Invalidate();
  ActListUpdate();
  ActTool_NoneExecute();
  // The step brings back or takes away objects, and with them what the commands can act on.
  RefreshCommandsForSelection();
  RefreshShownState();
}

void TMainForm::ActEdit_UndoExecute() {
  StepUndoList(true);
}

void TMainForm::ActEdit_RedoExecute() {
  StepUndoList(false);
}

void TMainForm::ActFile_ExitExecute() {
  close();
}

namespace {
const char* ControlName(TMainControl Control) {
  switch (Control) {
  case TMainControl::mnuPortrait:
    return NameOf(TCommand::ActPage_Portrait);
  case TMainControl::mnuLandscape:
    return NameOf(TCommand::ActPage_Landscape);
  case TMainControl::btnPortrait:
    return NameOf(TCommand::btnPortrait);
  case TMainControl::btnLandscape:
    return NameOf(TCommand::btnLandscape);
  case TMainControl::mnuGrid:
    return NameOf(TCommand::ActView_LabelGrid);
  case TMainControl::G2:
    return NameOf(TCommand::ActView_GridLine);
  case TMainControl::mnuCharBox:
    return NameOf(TCommand::ActInsWord);
  case TMainControl::mnuData:
    return NameOf(TCommand::ActView_Data);
  case TMainControl::mnuProperty:
    return NameOf(TCommand::ActView_Property);
  case TMainControl::mnuClip:
    return NameOf(TCommand::ActView_Clip);
  case TMainControl::btnClip:
    return NameOf(TCommand::btnClip);
  case TMainControl::mnuSample:
    return NameOf(TCommand::ActView_Sample);
  case TMainControl::btnSample:
    return NameOf(TCommand::btnSample);
  case TMainControl::DBPanel:
    return "DBPanel";
  case TMainControl::btnDBProp:
    return NameOf(TCommand::btnDBProp);
  case TMainControl::mnuDBProp:
    return NameOf(TCommand::ActView_DBProp);
  case TMainControl::ActDB_Link:
    return NameOf(TCommand::ActDB_Link);
  case TMainControl::pmBackImage:
    return NameOf(TCommand::ActPage_BackImage);
  case TMainControl::pmDelBackImage:
    return NameOf(TCommand::pmDelBackImage);
  }
  return "";
}
} // namespace

template <class W> W* TMainForm::NamedWidget(const QString& Name) {
  QPointer<QWidget>& known = FNamedWidgets[{Name, &W::staticMetaObject}];
  // A widget gone or renamed since is looked for again; one not found yet may come later.
  if (!known || known->objectName() != Name) known = findChild<W*>(Name);
  return static_cast<W*>(known.data());
}

// The model's view of a control follows onto the window's command or button of that name.
void TMainForm::SetChecked(TMainControl Control, bool Value) {
  TMainWindowLink::SetChecked(Control, Value);
  const QString name = QString::fromLatin1(ControlName(Control));
  if (QAction* a = Action(name)) {
    a->setCheckable(true);
    a->setChecked(Value);
  } else if (auto* b = NamedWidget<QToolButton>(name)) {
    b->setCheckable(true);
    b->setChecked(Value);
  }
}

void TMainForm::SetEnabled(TMainControl Control, bool Value) {
  // The link settings and the background picture's commands are the command table's, whoever
  // reports them: each deciding on its own, they were left usable with nothing to act on, or off
  // with something.
  std::optional<TCommand> decided;
  if (Control == TMainControl::btnDBProp || Control == TMainControl::mnuDBProp)
    decided = TCommand::ActView_DBProp;
  else if (Control == TMainControl::pmBackImage)
    decided = TCommand::ActPage_BackImage;
  else if (Control == TMainControl::pmDelBackImage)
    decided = TCommand::pmDelBackImage;
  if (decided)
    for (const TCommandState& c : WindowCommandStates(WindowState()))
      if (c.Component == *decided) Value = c.Switch == TCommandSwitch::On;
  TMainWindowLink::SetEnabled(Control, Value);
  const QString name = QString::fromLatin1(ControlName(Control));
  QWidget* w = Action(name) ? nullptr : NamedWidget<QWidget>(name);
  // A button that runs a command goes with its command.
  const QString command = w ? w->property("Command").toString() : QString();
  if (QAction* a = Action(command.isEmpty() ? name : command))
    a->setEnabled(Value);
  else if (w)
    w->setEnabled(Value);
}

void TMainForm::SetVisible(TMainControl Control, bool Value) {
  TMainWindowLink::SetVisible(Control, Value);
  const QString name = QString::fromLatin1(ControlName(Control));
  if (QAction* a = Action(name))
    a->setVisible(Value);
  else if (QWidget* w = NamedWidget<QWidget>(name))
    w->setVisible(Value);
}

void TMainForm::SetStatusText(int Panel, const QString& Text) {
  TMainWindowLink::SetStatusText(Panel, Text);
  if (auto it = FStatus.find(Panel); it != FStatus.end()) it->second->setText(Text);
}

QString TMainForm::GetStatusText(int Panel) const {
  return TMainWindowLink::GetStatusText(Panel);
}

TPqReportPmm* Surface(const TMainForm& F) {
  return F.ShownSurface();
}

TPqReportPmm* TMainForm::ShownSurface() const {
  return drReport() ? FSurface.Surface : nullptr;
}

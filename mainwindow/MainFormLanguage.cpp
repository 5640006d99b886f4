// Korean and English: the language menu, and the switch that re-applies every text of the window,
// its status text, page names and page tabs in the other language.
#include "datawindow/DataWindow.h"
#include "mainwindow/Commands.h"
#include "mainwindow/FontBoxText.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/PqIni.h"
#include "dialogs/DataLinkPanel.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "mainwindow/Icons.h"
#include "platform/Application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

struct TMenuCaption {
  TCommand Name;
  const char* Korean;
  const char* English;
};
const TMenuCaption MenuCaptions[] = {
    {TCommand::mnuFile, "파일(&F)", "&File"},     {TCommand::mnuEdit, "편집(&E)", "&Edit"},
    {TCommand::mnuInsert, "입력(&I)", "&Insert"}, {TCommand::mnuFormat, "서식(&O)", "F&ormat"},
    {TCommand::mnuPage, "페이지(&P)", "&Page"},   {TCommand::menuData, "자료(&DB)", "&Data"},
    {TCommand::menuGrids, "표(&G)", "Ta&ble"},    {TCommand::mnuView, "보기(&V)", "&View"},
    {TCommand::menuHelp, "도움말(&H)", "&Help"},
};

struct TLayoutImage {
  TCommand Name;
  int Korean;
  int English;
};
const TLayoutImage LayoutImages[] = {
    {TCommand::btnLayText, 172, 214},          {TCommand::btnTextMethod, 193, 215},
    {TCommand::ActEdit_Strait, 193, 215},      {TCommand::ActEdit_TopOut, 194, 216},
    {TCommand::ActEdit_TopInto, 195, 217},     {TCommand::ActEdit_BottonInto, 196, 218},
    {TCommand::ActEdit_BottomOut, 197, 219},   {TCommand::ActEdit_TopDot, 203, 220},
    {TCommand::ActEdit_TopEmptyDot, 204, 221}, {TCommand::ActEdit_FitText, 212, 222},
};

} // namespace

void TMainForm::CreateMenus() {
  // The main menu is kept out of sight: the commands are reached through the tool tabs, tool bars,
  // panels and keys. Only its captions follow the language.
  for (const TMenuCaption& m : MenuCaptions) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.Korean));
    menu->setObjectName(QLatin1String(NameOf(m.Name)));
    menu->menuAction()->setObjectName(QLatin1String(NameOf(m.Name)) + QStringLiteral("Item"));
    if (m.Name == TCommand::mnuFile) mnuFile = menu;
  }
  menuBar()->setVisible(false);
  QMenu* language = mnuFile->addMenu(QStringLiteral("언어설정"));
  language->setObjectName(NameOf(TCommand::mnuLanguageMenu));
  // The texts reach a submenu through its item in the parent menu.
  language->menuAction()->setObjectName(NameOf(TCommand::mnuLanguage));
  mnuKorean = language->addAction(QStringLiteral("Korean"));
  mnuKorean->setObjectName(NameOf(TCommand::mnuKorean));
  mnuEnglish = language->addAction(QStringLiteral("English"));
  mnuEnglish->setObjectName(NameOf(TCommand::mnuEnglish));
  for (QAction* a : {mnuKorean, mnuEnglish})
    a->setCheckable(true);
  connect(mnuKorean, &QAction::triggered, this, &TMainForm::mnuKoreanClick);
  connect(mnuEnglish, &QAction::triggered, this, &TMainForm::mnuEnglishClick);
  mnuRecent = mnuFile->addMenu(QStringLiteral("최근파일"));
  mnuRecent->setObjectName(NameOf(TCommand::mnuRecentMenu));
  mnuRecent->menuAction()->setObjectName(NameOf(TCommand::mnuRecent));
  pmResentFiles = new QMenu(this);
  pmResentFiles->setObjectName(NameOf(TCommand::pmResentFiles));
  if (auto* open = FindControl<QToolButton>(this, TCommand::btnOpen)) {
    open->setMenu(pmResentFiles);
    open->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The options sit beside the language items: the language button is the one way to them.
  language->addSeparator();
  QAction* environ = language->addAction(QStringLiteral("환경설정"));
  environ->setObjectName(NameOf(TCommand::mnuEnviron));
  environ->setProperty("Command", NameOf(TCommand::ActFile_Environ));
  connect(environ, &QAction::triggered, this, &TMainForm::mnuEnvironClick);
  // With the main menu hidden, the language choice sits beside the tool tabs.
  auto* corner = new QToolButton(pgSelect);
  corner->setObjectName(NameOf(TCommand::btnLanguage));
  corner->setText(QStringLiteral("언어설정"));
  corner->setPopupMode(QToolButton::InstantPopup);
  corner->setAutoRaise(true);
  corner->setMenu(language);
  pgSelect->setCornerWidget(corner, Qt::TopRightCorner);

  pmHelp = new QMenu(this);
  pmHelp->setObjectName(NameOf(TCommand::pmHelp));
  mnuShowMsg = Action(TCommand::ActiHelp_ShowMsg);
  mnuShowMsg->setCheckable(true);
  mnuExplain = Action(TCommand::ActView_Explain);
  mnuExplain->setCheckable(true);

  tmrSave = new QTimer(this);
  tmrSave->setObjectName(QStringLiteral("tmrSave"));
  connect(tmrSave, &QTimer::timeout, this, &TMainForm::tmrSaveTimer);
}

void TMainForm::ApplyLanguageImages(bool English) {
  for (const TLayoutImage& l : LayoutImages) {
    const QIcon icon = MainImage(English ? l.English : l.Korean);
    // Commands that draw their own glyph keep it.
    if (icon.isNull()) continue;
    if (QAction* a = Action(l.Name))
      a->setIcon(icon);
    else if (auto* b = FindControl<QToolButton>(this, l.Name))
      b->setIcon(icon);
  }
}

void TMainForm::mnuEnglishClick() {
  // Both items act as one toggle: the chosen one's mark flips and the other takes the opposite.
  mnuKorean->setChecked(!mnuEnglish->isChecked());
  SwitchLanguage();
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language"),
                mnuKorean->isChecked() ? QStringLiteral("Korean") : QStringLiteral("English"));
}

void TMainForm::mnuKoreanClick() {
  mnuEnglish->setChecked(!mnuKorean->isChecked());
  SwitchLanguage();
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language"),
                mnuKorean->isChecked() ? QStringLiteral("Korean") : QStringLiteral("English"));
}

namespace {
// The mouse's panel in the other language: its words change, its numbers stay. A text this table
// does not know is dropped rather than left in the language the person just left.
QString MousePanelInLanguage(const QString& Shown, bool English) {
  static const std::pair<const char*, const char*> heads[] = {{"마우스: 놓임", "Mouse: released"},
                                                              {"마우스 위치:", "Mouse:"}};
  for (const auto& [korean, english] : heads) {
    const QString from = QString::fromUtf8(English ? korean : english);
    if (Shown.startsWith(from)) return QString::fromUtf8(English ? english : korean) + Shown.mid(from.size());
  }
  return QString();
}
} // namespace

QString FontNameInLanguage(const QString& Name, bool English) {
  static const std::pair<const char*, const char*> faces[] = {
      {"굴림", "Gulim"},       {"굴림체", "GulimChe"},        {"돋움", "Dotum"},   {"돋움체", "DotumChe"},
      {"바탕", "Batang"},      {"바탕체", "BatangChe"},       {"궁서", "Gungsuh"}, {"궁서체", "GungsuhChe"},
      {"새굴림", "New Gulim"}, {"맑은 고딕", "Malgun Gothic"}};
  for (const auto& [korean, english] : faces)
    if (Name == QString::fromUtf8(English ? korean : english))
      return QString::fromUtf8(English ? english : korean);
  return Name;
}

void TMainForm::SwitchLanguage() {
  Application.SetLanguage(Application.Tag == 1 ? 0 : 1);
  const bool english = Application.IsEnglish();
  FormResize();
  LocalizeDockParts();
  for (const TMenuCaption& m : MenuCaptions)
    if (auto* menu = FindControl<QMenu>(this, m.Name))
      menu->setTitle(QString::fromUtf8(english ? m.English : m.Korean));
  if (auto* help = FindControl<QMenu>(this, TCommand::menuHelp))
    help->menuAction()->setToolTip(english ? QStringLiteral("Help") : QStringLiteral("도움말"));
  ApplyLanguageImages(english);
  // The link panel's captions and its title list are the language's own.
  if (DBPanel) {
    DBPanel->ReadDBPanel();
    DBPanel->UpdateDBPanel();
    PlaceDBPanel();
  }
  LocalizeFileFilters();
  // The recent lists' own lines (an empty list's, a missing file's) speak it too.
  if (mnuRecent && pmResentFiles) ReadRecentFile(QString());
  if (FInspector) FInspector->ReadRecentFile(QString());
  // Every panel speaks the new language at once: the mouse's keeps its numbers under the new
  // words, the selection's is read again from the selection.
  SetStatusText(1, MousePanelInLanguage(GetStatusText(1), english));
  SetStatusText(2, QString());
  if (cboFN) {
    const QSignalBlocker quiet(cboFN);
    ShowFontBoxText(*cboFN, FontNameInLanguage(cboFN->currentText(), english));
  }
  ShowProperty();
  TPqPages* pages = drReport()->GetPages();
  if (pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return;
  SetStatusText(0, LabelStockText());
  oldState = GetStatusText(0);
  // Only the names the program gave change; the user's own stay. Its default names ("1번",
  // "Untitled 1") follow the language as a whole, and "무제" with a number its English word.
  static const QRegularExpression koreanName(QStringLiteral("^(\\d+)번$"));
  static const QRegularExpression englishName(QStringLiteral("^Untitled (\\d+)$"));
  const QString from = english ? QStringLiteral("무제") : QStringLiteral("Untitled ");
  const QString to = english ? QStringLiteral("Untitled ") : QStringLiteral("무제");
  for (int i = 0; i < pages->Count(); ++i) {
    TPqPage* page = pages->GetPage(i);
    QString name = page->GetName();
    if (const QRegularExpressionMatch m = (english ? koreanName : englishName).match(name); m.hasMatch())
      name = english ? QStringLiteral("Untitled ") + m.captured(1) : m.captured(1) + QStringLiteral("번");
    else
      for (int d = 0; d <= 9; ++d)
        if (name.contains(from + QString::number(d))) {
          name.replace(from, to);
          break;
        }
    if (name != page->GetName()) page->SetNameDirect(name);
  }
  UpdatePageTabs();
  // The page box beside the zoom box shows the same captions as the tabs.
  UpdatePageControls();
}

void TMainForm::mnuEnvironClick() {
  ActFile_EnvironExecute();
}

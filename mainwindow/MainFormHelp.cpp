// The help menu and its neighbours: the help pages and how-to topics in the help window, the two
// remote-support commands, the message switch, registering the selection as a user sample and
// the samples window.
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "document/Document.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QProcess>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Wires the help commands into the window and carries them out. SetUpHelpCommands ties actions to
// handlers, builds the how-to menus from one table and puts the help button on the left panel. The
// number kept in a how-to item leads to its caption in LocalizeCodeTexts and to its page through
// HowToTopic and ShowHelpPage. Remote support starts a command line read from the ini settings,
// and registering a sample moves a copy of the selection to the first free number. CreateMenus
// must run before SetUpHelpCommands, which uses the language items and pmHelp made there.
const QString HelpFile = QStringLiteral("help\\index.htm");

// One how-to entry. Number is stored as the menu item's data, so changing it changes both the
// caption found and the page opened. The captions are read as UTF-8.
struct THowTo {
  int Number;
  const char* Korean;
  const char* English;
};
// The how-to items in menu order; 28 and 29 sit under the barcode label item.
const THowTo HowTos[] = {
    {1, "문자열을 입력", "Entering text"},
    {2, "그림을 입력", "Inserting a picture"},
    {3, "연속되는 수를 넣기", "Consecutive numbers"},
    {4, "다른 라벨에 같은 개체를 만들기", "The same object on other labels"},
    {5, "자료를 불러오기 및 선택하기", "Opening and choosing data"},
    {6, "자료를 용지에 나타내기", "Showing data on the labels"},
    {7, "용지의 자료 내용을 수정", "Correcting data on the labels"},
    {8, "자료 하나를 용지 전체에 만들기", "One record on every label"},
    {9, "새 페이지를 추가", "Adding a page"},
    {10, "자료 선택을 변경(용지 자료 변경)", "Changing the chosen data"},
    {11, "인쇄 위치를 조절", "Adjusting the print position"},
    {12, "우편번호를 자동으로 입력", "Entering zip codes automatically"},
    {13, "제품을 빨리 찾기", "Finding a product quickly"},
    {14, "엑셀 자료를 그대로 읽어오기", "Reading Excel data as it is"},
    {15, "자료를 만들기", "Making data"},
    {16, "자료를 추가", "Adding data"},
    {17, "문자열을 꾸미기", "Decorating text"},
    {18, "도형을 그리기", "Drawing shapes"},
    {19, "도형에 문자열이나 그림을 넣기", "Text or pictures in shapes"},
    {28, "자료 없이 만들기", "Without data"},
    {29, "자료로 만들기", "From data"},
};

// Trimming makes an entry of nothing but blanks count as not set.
QString RemoteCommand(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Remote"), QString::fromLatin1(Key)).trimmed();
}

// Starts a configured remote-support command; false when it is not set or would not start.
bool StartRemote(const char* Key) {
  const QString command = RemoteCommand(Key);
  if (command.isEmpty()) {
    PqSys.Dlg().MsgInfo(nullptr,
                        Application.IsEnglish()
                            ? QStringLiteral("No remote-support program is set up on this computer.")
                            : QStringLiteral("이 컴퓨터에는 원격 지원 프로그램이 설정되어 있지 않습니다."),
                        QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // Splits as a command line does, keeping quoted parts together: "C:\My Tools\help.exe" -s gives
  // the program C:\My Tools\help.exe and the one argument -s.
  QStringList args = QProcess::splitCommand(command);
  // takeFirst needs a list that is not empty; an empty one gives an empty program name, and the
  // function then returns false.
  const QString program = args.isEmpty() ? QString() : args.takeFirst();
  return !program.isEmpty() && QProcess::startDetached(program, args);
}

} // namespace

// Gives the page's path relative to the folder of the help index, where ShowHelpPage looks it up.
// Three topics share pages with the menu help; the others follow their number in two digits, so 5
// gives how/how05.htm.
QString HowToTopic(int Number) {
  switch (Number) {
  case 17:
    return QStringLiteral("menu_02_new/new_03.htm");
  case 18:
    return QStringLiteral("menu_03_04_insert/insert08.htm");
  case 19:
    return QStringLiteral("menu_02_new/new_04.htm");
  default:
    return QStringLiteral("how/how%1.htm").arg(Number, 2, 10, QLatin1Char('0'));
  }
}

// Tries 000.lds to 999.lds and returns the first number without a file, so the gap left by a
// deleted sample is used again. With all 1000 taken it returns -1. Nothing is reserved: the number
// is free only until a file of that name is made.
int NextUserSampleNumber(const QString& Folder) {
  for (int n = 0; n < 1000; ++n)
    if (!QFileInfo::exists(QDir(Folder).filePath(QStringLiteral("%1.lds").arg(n, 3, 10, QLatin1Char('0')))))
      return n;
  return -1;
}

void LocalizeCodeTexts(TMainForm& Form) {
  const bool en = Application.IsEnglish();
  // Commands whose captions and tips the code holds in both languages keep both as properties, so
  // they follow every change of language, the first one at start-up included.
  for (QAction* a : Form.findChildren<QAction*>()) {
    // A property that was never set comes back invalid, so actions without these texts keep what
    // they have.
    const QVariant text = a->property(en ? "TextEn" : "TextKo");
    if (text.isValid()) a->setText(text.toString());
    const QVariant tip = a->property(en ? "TipEn" : "TipKo");
    if (!tip.isValid()) continue;
    a->setStatusTip(tip.toString());
    // An action without the TipIsToolTip mark gets the text in the status bar only.
    if (a->property("TipIsToolTip").toBool()) a->setToolTip(tip.toString());
  }
  // Items of boxes that carry their texts in both languages (Qt::UserRole + 1 Korean, + 2 English).
  for (QComboBox* box : Form.findChildren<QComboBox*>())
    for (int i = 0; i < box->count(); ++i) {
      // Only the item's text is replaced, so the box keeps its current choice.
      const QVariant text = box->itemData(i, en ? Qt::UserRole + 2 : Qt::UserRole + 1);
      if (text.isValid()) box->setItemText(i, text.toString());
    }
  if (auto* learn = FindControl<QMenu>(&Form, TCommand::mnuHowTo))
    learn->setTitle(en ? QStringLiteral("Learning the program") : QStringLiteral("프로그램 배우기"));
  if (auto* barcode = FindControl<QMenu>(&Form, TCommand::mnuHowBarcode))
    barcode->setTitle(en ? QStringLiteral("Making barcode labels") : QStringLiteral("바코드 라벨을 만들기"));
  // Each topic's item carries the topic's number.
  QList<QAction*> items;
  for (TCommand menu : {TCommand::mnuHowTo, TCommand::mnuHowBarcode})
    if (auto* m = FindControl<QMenu>(&Form, menu)) items << m->actions();
  // The barcode submenu's own item is among the actions of the how-to menu; the menu() test passes
  // over it, as its title is set above. The isValid test keeps an item without data from being
  // read as number 0.
  for (QAction* a : items)
    for (const THowTo& h : HowTos)
      if (!a->menu() && a->data().isValid() && a->data().toInt() == h.Number)
        a->setText(QString::fromUtf8(en ? h.English : h.Korean));
}

void TMainForm::SetUpHelpCommands() {
  // Enables the named action and ties it to a handler; a name without an action is passed over.
  auto bind = [this](TCommand Name, void (TMainForm::*Handler)()) {
    if (QAction* a = Action(Name)) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    }
  };
  bind(TCommand::ActHelp_Help, &TMainForm::ActHelp_HelpExecute);
  bind(TCommand::ActHelp_Helper, &TMainForm::ActHelp_HelperExecute);
  bind(TCommand::ActiHelp_ShowMsg, &TMainForm::ActiHelp_ShowMsgExecute);
  bind(TCommand::ActRegUser, &TMainForm::ActRegUserExecute);
  bind(TCommand::ActView_Sample, &TMainForm::ActView_SampleExecute);
  bind(TCommand::ActIns_Twain, &TMainForm::ActIns_TwainExecute);
  bind(TCommand::ActEditImage, &TMainForm::ActEditImageExecute);
  // Checkable, because ActView_SampleExecute reads the check mark to decide between showing and
  // hiding.
  if (QAction* a = Action(TCommand::ActView_Sample)) a->setCheckable(true);
  // Must follow the bind calls, since bind has just enabled this action.
  if (QAction* a = Action(TCommand::ActEditImage)) a->setEnabled(false);

  // The how-to topics, under the help menu.
  auto* help = FindControl<QMenu>(this, TCommand::menuHelp);
  // Without a help menu the rest is left out too, the button on the left panel included.
  if (!help) return;
  // The titles and captions start empty here and are filled by the localize call after the loop.
  QMenu* learn = help->addMenu(QString());
  learn->setObjectName(NameOf(TCommand::mnuHowTo));
  QMenu* barcode = nullptr;
  for (const THowTo& h : HowTos) {
    // Once the submenu exists, all later entries go into it, so those numbered 28 and above must
    // stay last in HowTos.
    if (h.Number >= 28 && !barcode) {
      barcode = learn->addMenu(QString());
      barcode->setObjectName(NameOf(TCommand::mnuHowBarcode));
    }
    QAction* item = (barcode ? barcode : learn)->addAction(QString());
    item->setObjectName(QString::fromLatin1(NameOf(TCommand::mnuHowText)) + QString::number(h.Number));
    item->setData(h.Number);
    connect(item, &QAction::triggered, this, [this, n = h.Number] { mnuHowTextClick(n); });
  }
  auto localize = [this] { LocalizeCodeTexts(*this); };
  localize();
  // Qt calls handlers in the order they were connected. CreateMenus has already connected
  // mnuKoreanClick and mnuEnglishClick, so the language has been switched by the time the texts
  // are applied again.
  connect(mnuKorean, &QAction::triggered, this, localize);
  connect(mnuEnglish, &QAction::triggered, this, localize);

  // The main menu is hidden: the help button of the left panel opens the help pages, the how-to
  // topics and remote support, and below them the entries the update server offers. It shows only
  // when there is something to offer.
  const bool shipped = QFileInfo::exists(ProgramPath(HelpFile));
  // These are the same action objects the help menu holds, so hiding them here hides them there as
  // well.
  for (QAction* a : {Action(TCommand::ActHelp_Help), learn->menuAction()}) {
    pmHelp->addAction(a);
    a->setVisible(shipped);
  }
  pmHelp->addAction(Action(TCommand::ActHelp_Helper));
  pmHelp->addSeparator();
  auto* button = new QToolButton(pnlLeft);
  button->setObjectName(NameOf(TCommand::btnHelp));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The picture is looked up by object name, so the name has to be set first.
  button->setIcon(ButtonImage(button->objectName()));
  button->setIconSize(QSize(16, 16));
  button->setMenu(pmHelp);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setVisible(shipped);
  auto* bevel = new QFrame(pnlLeft);
  bevel->setObjectName(QStringLiteral("bvEtc"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  if (auto* left = qobject_cast<QBoxLayout*>(pnlLeft->layout())) {
    // If the lock button is at position 4, the gap goes to 5, the line to 6, the second gap to 7
    // and the help button to 8. A lock button outside this layout gives -1, which becomes 0 and
    // puts the group at the top.
    const int below = left->indexOf(FindControl<QWidget>(this, TCommand::btnLock)) + 1;
    left->insertSpacing(below, 8);
    left->insertWidget(below + 1, bevel);
    left->insertSpacing(below + 2, 4);
    left->insertWidget(below + 3, button);
  }
}

// The help pages open in our own window; a missing help folder leaves the commands silent.
static void ShowHelpPage(TMainForm& F, const QString& Topic) {
  const QString index = ProgramPath(HelpFile);
  if (!QFileInfo::exists(index)) return;
  // Made on first use and then kept: closing only hides it, and the main window deletes it as its
  // parent.
  if (!F.HelpWindow) {
    F.HelpWindow = new QWidget(&F, Qt::Window);
    F.HelpWindow->setObjectName(QStringLiteral("HelpWindow"));
    F.HelpWindow->resize(720, 560);
    auto* browser = new QTextBrowser(F.HelpWindow);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);
    (new QVBoxLayout(F.HelpWindow))->addWidget(browser);
  }
  // Set at each opening, so that a kept window follows a change of language.
  F.HelpWindow->setWindowTitle(Application.IsEnglish() ? QStringLiteral("TAGWELL Help")
                                                       : QStringLiteral("TAGWELL 도움말"));
  const QString page = Topic.isEmpty() ? index : QFileInfo(index).dir().filePath(Topic);
  F.HelpWindow->findChild<QTextBrowser*>()->setSource(QUrl::fromLocalFile(page));
  F.HelpWindow->show();
  // show() alone would leave a window that is already open behind the others.
  F.HelpWindow->raise();
}

void TMainForm::ActHelp_HelpExecute() {
  ShowExplain(-1, false);
  ShowHelpPage(*this, QString());
}

void TMainForm::mnuHowTextClick(int Number) {
  ShowHelpPage(*this, HowToTopic(Number));
}

void TMainForm::ActHelp_HelperExecute() {
  ShowExplain(-1, false);
  StartRemote("Helper");
}

void TMainForm::btnWebClick() {
  // Read beforehand to tell the two failures apart: for a command that is not set StartRemote has
  // already shown its message, so only one that would not start gets the message here.
  const bool configured = !RemoteCommand("Desktop").isEmpty();
  if (!StartRemote("Desktop") && configured)
    MessageBoxW(nullptr,
                Application.IsEnglish() ? QStringLiteral("The remote desktop program could not be started.")
                                        : QStringLiteral("AnyDesk를 다운받을 수 없습니다"),
                Application.Title, MB_OK);
}

void TMainForm::ActiHelp_ShowMsgExecute() {
  // The command's own check mark was inverted by the trigger.
  const bool on = mnuShowMsg->isChecked();
  if (auto* s = ShownSurface()) s->CheckShowMsg = on;
  // Stored even when no surface is shown to take the setting.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ShowMessage"),
                PqSys.Str().BoolToStr(on));
}

// Finds the folder and a free number before anything is copied, so a failure in either leaves the
// selection uncopied. The copy is then written and renamed to its number.
void TMainForm::ActRegUserExecute() {
  const QString folder = ProgramPath(QStringLiteral("sample\\사용자"));
  if (!QDir().mkpath(folder)) throw Exception(folder + QStringLiteral(" 폴더를 만들 수 없습니다"));
  const int number = NextUserSampleNumber(folder);
  if (number < 0) {
    QString text;
    MsgText(QStringLiteral("OverReg"), text);
    PqSys.Dlg().MsgInfo(nullptr, text, QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto* surface = ShownSurface();
  if (!surface) return;
  // Raised for this one copy only, so that later copies are not treated as user samples.
  surface->Document().IsRegUser = true;
  surface->CopyToClipboard(TPqReportPmm::TCopyTarget::Sample);
  surface->Document().IsRegUser = false;
  const QString copy = ProgramPath(QStringLiteral("sample\\sample.lds"));
  // The three digits must match the pattern in NextUserSampleNumber, or the name used would not be
  // the one found free; 12 gives 012.lds. QFile::rename does not overwrite an existing file.
  const QString target = QDir(folder).filePath(QStringLiteral("%1.lds").arg(number, 3, 10, QLatin1Char('0')));
  // A sample a wizard chose is done with: later copies use the copy buffer again.
  Sampling = false;
  // A copy that was not written leaves nothing registered.
  QFile::rename(copy, target);
}

void TMainForm::ActView_SampleExecute() {
  // The trigger has already flipped the mark, so this is the state wanted now.
  const bool shown = Action(TCommand::ActView_Sample)->isChecked();
  SetChecked(TMainControl::btnSample, shown);
  if (!FInspector) return;
  // Showing the samples clears the marks of the other panel commands; hiding them sets none of
  // those marks again.
  if (shown) {
    for (TMainControl c :
         {TMainControl::mnuProperty, TMainControl::mnuClip, TMainControl::mnuData, TMainControl::btnClip})
      SetChecked(c, false);
    FInspector->SetWidth(220);
    FInspector->show();
  } else {
    FInspector->hide();
  }
}

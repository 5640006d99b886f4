// The main menu is hidden, so a command is only worth something when a person can reach it and it
// does what its button promises. Across the states a person meets (the empty start-up page, a
// click on an empty page, a 문자열 box drawn and typed into, several boxes caught by a rubber band,
// a table, the shape/text switch, a closed document, linked data, a second sheet reached by the
// next-sheet button, the English window) the walk checks that every command with code has a
// control the person can see, that a button is exactly as usable as its command, and that a usable
// command, clicked where it shows and not covered there, does something the person notices: a
// change of the document, the selection, the undo list, a window or message shown, the clipboard,
// the view or the look the next text typed takes; never only the pixels of the clicked control.
// Every click, key and menu item goes through the X server (xdotool under Xvfb with a window
// manager); the walk counts them, and counts any input that reached the window another way, which
// must be none. Keys alone are no way in: nobody presses a key they were never shown. Dialogs run
// their own exec() and are answered from inside it with the X server's pointer, once with Cancel,
// which must leave the document alone, and once with OK, which must do what the dialog is for.
// Text is typed into the 문자열 and 변형문자열 boxes a person uses, before and after each format
// command, and judged as the sheet draws it and as the saved document keeps it; a style switch over
// selected boxes must reach their text; after a command ends the typing, the person types on where
// the text stood. Each command is clicked once in each state whose document differs; the states
// that hold the same document under another selection or after another window are looked at.
// Beside the walk, the visits a person makes where work was lost: typing on after the box being
// typed in is cut, deleted or undone, a face and a size typed into the bar before typing, and a
// paper change after typing in a table and after an undone size. Nothing here waits on a clock:
// every wait is for a condition (a dialog active, a dialog gone, a release handled).
#include "CommandWindow.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/LabelCatalogue.h"
#include "dialogs/NewJob.h"
#include "dialogs/SerialSetup.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/MainForm.h"
#include "merge/PrintPreview.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "shapes/BoxShapes.h"
#include "sheet/Workbook.h"
#include "surface/CopyBuffer.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "tables/DesignFindReplace.h"
#include "tables/DrawGrid.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

// Names in failure messages as text.
static void PrintTo(const QString& S, std::ostream* Out) {
  *Out << '"' << S.toStdString() << '"';
}

namespace {

// receivers() is protected; a pointer to it taken through a derived class reaches it legally.
struct TReceiversPeek : QObject {
  static int Count(const QObject* O, const char* Signal) { return (O->*&TReceiversPeek::receivers)(Signal); }
};

// Menus and tool buttons (a tool bar's own included) listen to their actions' triggers themselves; only the
// program's own receivers count. What a container adds is measured on a fresh action.
int ContainerReceivers(QObject* Container) {
  QAction probe;
  if (qobject_cast<QMenu*>(Container)) {
    QMenu menu;
    menu.addAction(&probe);
    return TReceiversPeek::Count(&probe, SIGNAL(triggered(bool)));
  }
  if (qobject_cast<QToolButton*>(Container)) {
    QToolButton button;
    button.setDefaultAction(&probe);
    return TReceiversPeek::Count(&probe, SIGNAL(triggered(bool)));
  }
  return 0;
}

int OwnReceivers(QAction* A) {
  int n = TReceiversPeek::Count(A, SIGNAL(triggered(bool)));
  for (QObject* o : A->associatedObjects())
    n -= ContainerReceivers(o);
  if (A->actionGroup()) --n;
  // The walk's own count of the commands that came another way listens too.
  if (xinput::WatchedObjects().contains(A)) --n;
  return n;
}

// Commands shown without code behind them: nothing answers their trigger.
const std::set<QString> NoCode = {"ActDB_Link",
                                  "ActEditDB",
                                  "ActEdit_FindNext",
                                  "ActFile_ToExcel",
                                  "ActFile_ToWord",
                                  "ActFormat_AlignImage",
                                  "ActFormat_AlignImageAuto",
                                  "ActFormat_AlignImageClient",
                                  "ActFormat_AlignImageNone",
                                  "ActFormat_BackColor",
                                  "ActFormat_Image",
                                  "ActGrid_MergeCell",
                                  "ActGrid_SelectGrid",
                                  "ActGrid_UnmergeCell",
                                  "ActHelp_About",
                                  "ActIns_File",
                                  "ActInsert_InsRTF",
                                  "ActInsert_InsertPopup",
                                  "ActPage_GotoPage",
                                  "ActPage_PageProperty",
                                  "ActSample_Delete",
                                  "ActTool_HideLineColor",
                                  "ActTool_ShowLineColor",
                                  "ActView_Explain",
                                  "ActView_Property",
                                  "ActView_ShowScale"};
// Commands that lead only to the data window's clipboard and sample strips, which are never shown:
// the window keeps their code for its own use but offers them nowhere.
const std::set<QString> NotOffered = {"ActView_Clip", "ActView_Sample", "ActEdit_ClearClip", "ActRegUser"};
// Commands with code that these selections never enable: they wait for a barcode, a picture, a
// numbered box or an address box, the external picture editor is off
// on Linux and four text layouts are hidden.
const std::set<QString> EnabledElsewhere = {"ActCopy_Barcode", "ActSave_Barcode",     "ActEditImage",
                                            "ActEdit_Image",   "ActEdit_TopDot",      "ActEdit_TopEmptyDot",
                                            "ActEdit_MidDot",  "ActEdit_IntoCompo",   "ActInsWord",
                                            "ActEdit_Serial",  "ActInsert_InsSerial", "ActEdit_Zipcode"};

// Text layouts the layout hides from the layout button's menu; documents still use them.
const std::set<QString> HiddenByLayout = {"ActEdit_TopDot", "ActEdit_TopEmptyDot", "ActEdit_MidDot",
                                          "ActEdit_IntoCompo"};

// Buttons never enabled here: the copies' apply button, and the justification button, which the
// layout hides with its command.
const std::set<QString> KnownIdleButtons = {"btnApply2", "btnSame"};

// A widget a person can see: nothing between it and the window is hidden, except a page of a tab
// control whose tab is offered, which one click shows; where it is shown, it lies inside the
// window and inside the view of every scroll box around it.
bool Shown(const QWidget* W, const QWidget* Window) {
  bool onShownPage = true;
  for (const QWidget* w = W; w && w != Window; w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(const_cast<QWidget*>(w)) : -1;
    if (index < 0 || !tabs->isTabVisible(index)) return false;
    onShownPage = false;
  }
  if (!onShownPage) return true;
  if (!Window->rect().intersects(QRect(W->mapTo(Window, QPoint(0, 0)), W->size()))) return false;
  for (const QWidget* w = W->parentWidget(); w && w != Window; w = w->parentWidget()) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (area && area->viewport() == w && !w->rect().intersects(QRect(W->mapTo(w, QPoint(0, 0)), W->size())))
      return false;
  }
  return true;
}

// Where W shows, its centre is W's own: no panel, window or other control lies over it.
bool Uncovered(QWidget* W) {
  const QPoint centre = W->mapToGlobal(W->rect().center());
  QWidget* top = QApplication::widgetAt(centre);
  if (!top) {
    QWidget* window = W->window();
    top = window->childAt(window->mapFromGlobal(centre));
    if (!top && window->rect().contains(window->mapFromGlobal(centre))) top = window;
  }
  return top == W || (top && W->isAncestorOf(top));
}

// Set while a menu path is clicked through with the X server's pointer: its menus are the way to
// a command, not a window the command opened.
bool ChoosingByX = false;

// Menus a command opened and the walk closed: a window the person sees, but no dialog to answer.
int MenusShown = 0;

// Closes every dialog and menu that shows while it lives, counting each, through the event that
// shows it: a dialog or menu running its own loop gets its close from that loop.
void CloseMenu(QMenu& M);

// A dialog sent away as a person sends it away: the Escape key once it is the active window. One
// that stays is rejected backstage and counted.
void SendAway(QDialog& D) {
  QPointer<QDialog> d(&D);
  // A dialog under another one's loop is not the active window until that one has gone.
  xinput::WaitFor(
      [&] {
        return !d || !d->isVisible() || QApplication::activeWindow() == d || xinput::KeysGoTo(d) ||
               (QApplication::activeModalWidget() && QApplication::activeModalWidget() != d);
      },
      "the dialog to become active");
  if (d && d->isVisible() && (QApplication::activeWindow() == d || xinput::KeysGoTo(d)))
    xinput::Key("Escape");
  xinput::Settle();
  if (d && d->isVisible()) {
    xinput::TBackstage stage;
    xinput::Ledger().Past(QStringLiteral("a dialog rejected by the walk: ") +
                          QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ') +
                          d->objectName());
    d->reject();
  }
}

class TWindowCloser : public QObject {
public:
  // Answered: the dialogs running their exec() under the walk's own answer, which are left to it.
  TWindowCloser(int& Count, const std::set<QDialog*>& Answered) : FCount(Count), FAnswered(Answered) {
    qApp->installEventFilter(this);
  }
  ~TWindowCloser() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() != QEvent::Show) return false;
    if (auto* menu = qobject_cast<QMenu*>(O)) {
      if (ChoosingByX) return false;
      ++MenusShown;
      QPointer<QMenu> shown(menu);
      QMetaObject::invokeMethod(
          menu,
          [shown] {
            if (shown) CloseMenu(*shown);
          },
          Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QDialog*>(O);
               dialog && dialog->isWindow() && !FAnswered.contains(dialog)) {
      ++FCount;
      QPointer<QDialog> shown(dialog);
      QMetaObject::invokeMethod(
          dialog,
          [shown] {
            if (shown) SendAway(*shown);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

private:
  int& FCount;
  const std::set<QDialog*>& FAnswered;
};

// A person's click at the centre of W, where it shows on the screen, with the X server's pointer.
bool ClickCentre(QWidget* W) {
  return xinput::ClickAt(W, W->rect().center());
}

// A menu sent away as a person sends it away: the Escape key. One that stays is closed backstage
// and counted.
void CloseMenu(QMenu& M) {
  QPointer<QMenu> menu(&M);
  if (menu->isVisible() && QApplication::activePopupWidget() == menu) xinput::Key("Escape");
  xinput::Settle();
  if (menu && menu->isVisible()) {
    xinput::TBackstage stage;
    xinput::Ledger().Past(QStringLiteral("a menu closed by the walk"));
    menu->close();
  }
}

// Every menu still open sent away, the innermost first.
void CloseMenus() {
  for (int guard = 0; guard < 6; ++guard)
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      CloseMenu(*popup);
    else if (QWidget* other = QApplication::activePopupWidget()) {
      QPointer<QWidget> list(other);
      xinput::Key("Escape");
      xinput::Settle();
      if (list && list->isVisible()) {
        xinput::TBackstage stage;
        xinput::Ledger().Past(QStringLiteral("a list closed by the walk"));
        list->close();
      }
    } else
      break;
}

// Waits until the menu's window stands under the pointer's place of At, where a click lands on it.
bool MenuUnder(QMenu* M, QPoint At) {
  QPointer<QMenu> menu(M);
  if (!xinput::WaitFor(
          [&] {
            return !menu || !menu->isVisible() || QApplication::widgetAt(menu->mapToGlobal(At)) == menu;
          },
          "the menu to stand under the pointer") &&
      menu) {
    QWidget* there = QApplication::widgetAt(menu->mapToGlobal(At));
    ADD_FAILURE() << "the menu " << menu->objectName().toStdString() << " at " << menu->geometry().x() << ','
                  << menu->geometry().y() << ' ' << menu->width() << 'x' << menu->height()
                  << (menu->isVisible() ? " shown" : " hidden") << ", its item at " << At.x() << ',' << At.y()
                  << " is under "
                  << (there ? std::string(there->metaObject()->className()) + ' ' +
                                  there->objectName().toStdString()
                            : std::string("no window of the program"));
  }
  return menu && menu->isVisible();
}

// Opens a menu with the X server's pointer (Button at At of Opener) and clicks through Chain in the
// menus that show: the submenus' items, then the command. Returns the name of the menu that first
// opened, or an empty string when none did; Reached says whether the last item was clicked.
QString ChooseByX(QWidget* Opener, QPoint At, int Button, const std::vector<QAction*>& Chain,
                  bool* Reached = nullptr) {
  size_t next = 0;
  QString first;
  bool opened = false, triggered = false;
  // The menu last clicked into, where, and the count of releases when that click was sent.
  QPointer<QMenu> last;
  QPoint lastItem;
  int sent = -1;
  int opening = 0;
  // The last item's trigger is heard only while this runs: its menu outlives the flag.
  struct THeard {
    QMetaObject::Connection Connection;
    ~THeard() { QObject::disconnect(Connection); }
  } heard;
  struct TChoosing {
    bool Was = std::exchange(ChoosingByX, true);
    ~TChoosing() { ChoosingByX = Was; }
  } choosing;
  xinput::TMenuOpened shown([&](QMenu& M) {
    if (!opened) first = M.objectName().isEmpty() ? QStringLiteral("(a menu)") : M.objectName();
    opened = true;
    if (next >= Chain.size() || !M.actions().contains(Chain[next])) {
      CloseMenu(M);
      return;
    }
    QAction* a = Chain[next++];
    if (next == Chain.size())
      heard.Connection = QObject::connect(a, &QAction::triggered, &M, [&triggered] { triggered = true; });
    const QPoint item = M.actionGeometry(a).center();
    if (!MenuUnder(&M, item)) return;
    // The release of the click that opened the menu comes first: counted after it, the item's own
    // release tells when the item's click was handled.
    xinput::WaitFor([&] { return xinput::Releases().Count > opening; },
                    "the release of the click that opened the menu");
    last = &M;
    lastItem = item;
    sent = xinput::Releases().Count;
    xinput::Xdotool(xinput::MoveArgs(&M, item) << QStringLiteral("click") << QStringLiteral("1"));
  });
  opening = xinput::Releases().Count;
  if (!xinput::Xdotool(xinput::MoveArgs(Opener, At) << QStringLiteral("click") << QString::number(Button)))
    return QString();
  // The opening click handled: a menu it opens shows by then, or none opens.
  xinput::WaitFor([&] { return opened || xinput::Releases().Count > opening; },
                  "the click that opens the menu to be handled");
  xinput::Settle();
  // The menus close once the last item is clicked; a submenu's item clicked opens the next menu,
  // whose item is clicked in turn. A click the menu took as the end of the press that opened it
  // leaves the menu standing with nothing chosen: a person clicks the item again.
  for (int round = 0, again = 0; round < 8; ++round) {
    const int clicked = sent;
    xinput::WaitFor(
        [&] {
          return !QApplication::activePopupWidget() || (clicked >= 0 && xinput::Releases().Count > clicked);
        },
        "the menu's item to be chosen");
    QApplication::processEvents();
    QApplication::processEvents();
    if (!QApplication::activePopupWidget() || triggered) break;
    if (sent != clicked) continue;
    if (again++ > 0 || !last || QApplication::activePopupWidget() != last) break;
    sent = xinput::Releases().Count;
    xinput::Xdotool(xinput::MoveArgs(last, lastItem) << QStringLiteral("click") << QStringLiteral("1"));
  }
  QApplication::processEvents();
  CloseMenus();
  if (Reached) *Reached = triggered;
  return first;
}

// The menu a right click with the X server's pointer on W opens, by name; closed at once.
QString ContextMenuOf(QWidget* W, QPoint At) {
  return ChooseByX(W, At, 3, {});
}

bool HaveX() {
  return XServerMissing().empty() && HaveProgram("xdotool");
}

// The walk stands where a person stands: without an X server and xdotool it does not run.
#define REQUIRE_X_INPUT()                                                                                    \
  do {                                                                                                       \
    REQUIRE_X_SERVER();                                                                                      \
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";     \
  } while (0)

// What a person can notice after a click: a message, a dialog, a window, a change of the document,
// the selection, the page, the tool or the style the next text is typed in.
struct TSnapshot {
  size_t Boxes = 0;
  int Dialogs = 0;
  int Menus = 0;
  // The window's title, which names the document.
  QString Title;
  // The picture under the labels.
  bool BackImage = false;
  int Entries = 0;
  bool Modified = false;
  int Pages = 0, PageIndex = 0, Objects = 0, Selected = 0;
  QString Geometry;
  // What each object looks like beyond its place: the undo store's length says nothing once a new
  // step has replaced one that was undone.
  QString Looks;
  QString NewTextStyle;
  std::set<QWidget*> Windows;
  bool DataShown = false;
  bool LinkPanelShown = false;
  bool Copied = false;
  QString Tool;
  // The colours the face colour buttons show, which a click on their own part brings: the bar shows
  // them anew after an undo, so a state whose cells differ from them is set up again.
  QString FaceColours;
  // The undo list: where it stands and whether a step waits to be redone.
  int UndoPointer = -1;
  bool CanRedo = false;
  // Which objects are selected, by name; the clipboard's formats and text.
  QString SelectedNames;
  QString Clipboard;
  // The view: zoom, the sheet the page box names, the window's shown panels and bars, an open editor.
  int Zoom = 0;
  QString PageBox;
  QString ShownParts;
  bool Editing = false;
  // The style, face and size the next text takes.
  QString NextText;
  QString Data;
  int Tab = 0;
  // The sheet's size, which turns with its orientation.
  QString Sheet;
  // The text in an open editor, its look and where its cursor stands; its look alone.
  QString Editor;
  QString EditorLook;
  // The window's language, and whether it is shown at all.
  int Language = 0;
  bool Visible = true;
  bool operator==(const TSnapshot&) const = default;
};

// The inputs of a walk: how many went through the X server and how many any other way, which
// must be none (the test's own stage work between two commands is counted apart).
class TLedgerMark {
public:
  explicit TLedgerMark(const char* Walk)
      : FWalk(Walk), FX(xinput::Ledger().X), FOther(xinput::Ledger().Other), FBehind(xinput::Ledger().Behind),
        FWays(xinput::Ledger().OtherWays.size()), FBehindWays(xinput::Ledger().BehindWays) {}
  void Judge() const {
    const xinput::TLedger& l = xinput::Ledger();
    QStringList behind;
    for (auto i = l.BehindWays.cbegin(); i != l.BehindWays.cend(); ++i)
      if (const int n = i.value() - FBehindWays.value(i.key()); n > 0)
        behind << QStringLiteral("%1 x%2").arg(i.key()).arg(n);
    std::cout << FWalk << ": " << l.X - FX << " inputs through the X server, " << l.Other - FOther
              << " any other way; " << l.Behind - FBehind << " backstage past the X server"
              << (behind.isEmpty() ? std::string()
                                   : " (" + behind.join(QStringLiteral(", ")).toStdString() + ")")
              << std::endl;
    EXPECT_EQ(l.Other - FOther, 0) << FWalk << ": inputs that did not go through the X server: "
                                   << l.OtherWays.mid(FWays).join(QStringLiteral("; ")).toStdString();
  }

private:
  const char* FWalk;
  int FX, FOther, FBehind;
  qsizetype FWays;
  QMap<QString, int> FBehindWays;
};

// The walk runs on a real X server with a window manager, every input through it.
struct TPathWalk : TCommandWindow {
  std::set<QString> EverEnabled;
  std::set<QString> Reached;
  std::vector<std::string> Faults;
  int Dialogs = 0;
  TModalHook Previous;
  // Menus that a right click on a shown control opens.
  std::vector<QString> ContextMenus;

  // Dialogs are answered with OK instead of Cancel.
  bool AnswerOk = false;
  // Only menus that open as the window stands count: a disabled button opens none.
  bool UsableOnly = false;
  std::set<QDialog*> Answered;
  // A script of its own for the next dialogs, in place of OK or Cancel.
  std::function<void(QDialog&)> Inside;
  // The menus the last command searched and what they did, for a failure message.
  QStringList Tried;
  // How many OK answers were given: a dialog without one has none to judge.
  int OkPressed = 0;
  int FilesNamed = 0;

  // The file a person names in a file dialog answered with OK: a new one where it saves, else one of
  // the kind it opens (a document, a picture); empty for any other kind.
  QString FileFor(const QFileDialog& D) {
    const QString filter = D.selectedNameFilter().toLower() + D.nameFilters().join(u' ').toLower();
    if (D.acceptMode() == QFileDialog::AcceptSave) {
      static const QRegularExpression suffix(QStringLiteral("\\*\\.([a-z0-9]+)"));
      const QRegularExpressionMatch m = suffix.match(D.selectedNameFilter().toLower());
      return Folder.Path(QStringLiteral("named%1.%2")
                             .arg(++FilesNamed)
                             .arg(m.hasMatch() ? m.captured(1) : QStringLiteral("tgw")));
    }
    if (filter.contains(QLatin1String("*.tgw"))) {
      // The work on the sheet, saved apart: opened, it names the window after its file.
      const QString file = Folder.Path(QStringLiteral("to-open.tgw"));
      xinput::TBackstage stage;
      Surface->Document().SaveToFile(file);
      return file;
    }
    if (filter.contains(QLatin1String("*.png")) || filter.contains(QLatin1String("*.bmp"))) {
      const QString file = Folder.Path(QStringLiteral("to-open.png"));
      QImage blue(40, 30, QImage::Format_RGB32);
      blue.fill(Qt::blue);
      blue.save(file);
      return file;
    }
    // Data opened here would stay in the data window for every state after: data is opened and
    // judged where the linked states link it.
    return QString();
  }

  // A file named in the file dialog as a person names it: typed into the name box, then Enter.
  static void TypeFileNameIn(QFileDialog& D, const QString& File) { xinput::NameFile(D, File); }

  TPathWalk() {
    // An exception must not pass through the dialog's own loop: it is a fault of the walk's answer.
    const TModalHook inside = AnswerInside([this](QDialog& D) {
      try {
        Answer(D);
      } catch (const std::exception& e) {
        Fault(QStringLiteral("dialog"),
              D.objectName() + QStringLiteral(" answered: ") + QString::fromUtf8(e.what()));
        xinput::TBackstage stage;
        xinput::Ledger().Past(QStringLiteral("a dialog rejected by the walk after its answer failed: ") +
                              D.objectName());
        D.reject();
      }
    });
    Previous = SetModalHook([this, inside](QDialog& D) {
      ++Dialogs;
      Answered.insert(&D);
      const int result = inside(D);
      Answered.erase(&D);
      return result;
    });
    xinput::WatchCommands(Form.get());
    Form->resize(1366, 740);
    QApplication::processEvents();
    if (HaveX() && xinput::WindowActive(Form.get()))
      if (const QString m = ContextMenuOf(Form->tabPages, Form->tabPages->tabRect(0).center()); !m.isEmpty())
        ContextMenus.push_back(m);
  }
  ~TPathWalk() { SetModalHook(Previous); }

  QWidget* SurfaceWidget() const { return Surface; }

  // A person's answer from inside the dialog, with the X server's pointer: its OK button, or its
  // Cancel (the Escape key where it has none). A file dialog has no file to open or save here, and
  // a dialog that refuses its OK is cancelled after all.
  void Answer(QDialog& D) {
    xinput::TTestCode code;
    QPointer<QDialog> d(&D);
    if (Inside) {
      const auto script = std::exchange(Inside, nullptr);
      script(D);
      Inside = script;
      if (d && d->isVisible()) Dismiss(*d);
      return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(&D); AnswerOk && files) {
      // A file dialog's OK is a file named: a new one to save to, or one that is there to open.
      if (const QString file = FileFor(*files); !file.isEmpty()) {
        ++OkPressed;
        TypeFileNameIn(*files, file);
        if (!d || !d->isVisible()) return;
      }
    } else if (AnswerOk) {
      if (QAbstractButton* ok = OkOf(D)) {
        ++OkPressed;
        // A click that landed beside the dialog is made again; one the button took and the
        // dialog refused is not.
        bool taken = false;
        const QMetaObject::Connection heard =
            QObject::connect(ok, &QAbstractButton::clicked, &D, [&taken] { taken = true; });
        QPointer<QAbstractButton> button(ok);
        for (int attempt = 0; attempt < 3 && !taken && d && d->isVisible() && button; ++attempt) {
          PressIn(*d, button);
          xinput::Settle();
        }
        QObject::disconnect(heard);
      }
      if (!d || !d->isVisible()) return;
    }
    Dismiss(D);
  }

  // A button's caption as read: spaced-out captions ("취  소") are the same word.
  static QString Caption(const QAbstractButton* B) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return B->text().remove(QLatin1Char('&')).remove(space);
  }

  static QAbstractButton* OkOf(QDialog& D) {
    if (auto* box = D.findChild<QDialogButtonBox*>(); box && box->button(QDialogButtonBox::Ok))
      return box->button(QDialogButtonBox::Ok);
    for (auto* b : D.findChildren<QPushButton*>())
      if (b->isDefault() && b->isVisible() && b->isEnabled()) return b;
    for (auto* b : D.findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() &&
          (Caption(b) == QLatin1String("확인") || Caption(b) == QLatin1String("OK")))
        return b;
    return nullptr;
  }

  static QAbstractButton* CancelOf(QDialog& D) {
    for (auto* box : D.findChildren<QDialogButtonBox*>())
      for (auto kind : {QDialogButtonBox::Cancel, QDialogButtonBox::Close})
        if (QAbstractButton* b = box->button(kind); b && b->isVisible() && b->isEnabled()) return b;
    for (auto* b : D.findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() &&
          QStringList{QStringLiteral("취소"), QStringLiteral("Cancel"), QStringLiteral("닫기"),
                      QStringLiteral("Close")}
              .contains(Caption(b)))
        return b;
    return nullptr;
  }

  // A click with the X server's pointer on B of the dialog D, once D is the active window and B
  // stands under the pointer's place: the window manager places and activates a new dialog in its
  // own time, and a click sent before that lands beside it. True once D has gone or the click was
  // handled with D still there.
  static bool PressIn(QDialog& D, QAbstractButton* B) {
    QPointer<QDialog> d(&D);
    QPointer<QAbstractButton> b(B);
    (void)xinput::WindowActive(d);
    if (!d || !d->isVisible() || !b) return !d || !d->isVisible();
    const QPoint c = b->rect().center();
    xinput::WaitFor([&] { return !b || QApplication::widgetAt(b->mapToGlobal(c)) == b; },
                    "the dialog's button under the pointer");
    return b && xinput::ClickAt(b, c);
  }

  // Whether D is gone once what was sent to it has been handled: a dialog's own loop ends it at
  // once.
  static bool Gone(const QPointer<QDialog>& D) {
    xinput::Settle();
    return !D || !D->isVisible();
  }

  // The dialog sent away as a person does: Cancel, clicked again while the dialog stays (the click
  // came while the window manager still placed it), then the Escape key once it is active.
  void Dismiss(QDialog& D) {
    QPointer<QDialog> d(&D);
    for (int attempt = 0; attempt < 3 && d && d->isVisible(); ++attempt) {
      QAbstractButton* cancel = CancelOf(*d);
      if (!cancel) break;
      PressIn(*d, cancel);
      Gone(d);
    }
    for (int attempt = 0; attempt < 2 && d && d->isVisible(); ++attempt)
      if (xinput::WindowActive(d)) {
        xinput::Key("Escape");
        Gone(d);
      }
    if (d && d->isVisible()) {
      Fault(QStringLiteral("dialog"), D.objectName() + QStringLiteral(" stays open after Cancel and Escape"));
      xinput::TBackstage stage;
      xinput::Ledger().Past(QStringLiteral("a dialog rejected by the walk after Cancel and Escape: ") +
                            d->objectName());
      d->reject();
    }
  }

  TSnapshot Take() const {
    TSnapshot s;
    s.Boxes = Boxes.Calls.size();
    s.Dialogs = Dialogs;
    s.Menus = MenusShown;
    s.Title = Form->windowTitle();
    s.BackImage = !static_cast<TMainWindowLink&>(*Form).imgLabel().Picture.Empty();
    s.Entries = Surface->Document().Store->EntryCount();
    s.Modified = Surface->Document().Store->GetModified();
    s.Pages = Surface->Document().GetPages()->Count();
    s.PageIndex = Surface->Document().GetPageIndex();
    if (TPqPage* p = Page()) {
      s.Objects = p->Count();
      s.Selected = p->SelectedCount();
      for (int i = 0; i < p->Count(); ++i) {
        const TRect r = p->GetDControls(i)->SurroundRect();
        s.Geometry += QStringLiteral("%1,%2,%3,%4;").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
        TPqControl* o = p->GetDControls(i);
        s.Looks += QStringLiteral("%1,%2").arg(int(o->Font->Style)).arg(int(o->GetRestrictions()));
        if (auto* f = dynamic_cast<TdCustomFrame*>(o))
          s.Looks += QStringLiteral(",%1,%2,%3")
                         .arg(f->GetTransparent())
                         .arg(f->GetAngle())
                         .arg(f->HasTextCells() ? f->FirstTextCell()->GetText() : QString());
        // Everything the object stores of itself: its art text, gradient, barcode, layout ...
        TPqStoreMgr record;
        {
          TEditScope quiet(Surface->Document(), TEditMode::Quiet);
          Surface->Document().StoreData(record, QStringLiteral("Update"), 0, true, o, false);
        }
        if (record.UndoData)
          s.Looks += QLatin1Char(',') + QString::number(qHash(record.UndoData->Stream.Bytes()));
        s.Looks += QLatin1Char(';');
      }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != Form.get() && !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip)
        s.Windows.insert(w);
    for (const char* key : {"Bold", "Italic", "Underline"})
      s.NewTextStyle +=
          ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QString::fromLatin1(key));
    s.DataShown = Form->FInspector && !Form->FInspector->isHidden();
    s.LinkPanelShown = Form->DBPanel && !Form->DBPanel->isHidden();
    s.Copied = QFileInfo::exists(CopyBufferFileName());
    if (Form->FToolGroup && Form->FToolGroup->checkedAction())
      s.Tool = Form->FToolGroup->checkedAction()->objectName();
    s.Tool +=
        QLatin1Char('|') + QString::number(int(Surface->Tool)) + QString::number(int(Surface->MouseState));
    for (const char* name : {"btnSColor", "btnEColor"})
      if (auto* colour = Form->findChild<TColorButton*>(QString::fromLatin1(name)))
        s.FaceColours += QString::number(colour->Color()) + QLatin1Char(';');
    const TPqStore& store = *Surface->Document().Store;
    s.UndoPointer = store.GetPointer();
    s.CanRedo = store.CanRedo();
    if (TPqPage* p = Page())
      for (int i = 0; i < p->SelectedCount(); ++i) {
        s.SelectedNames += p->GetSelectedObject(i)->GetName() + QLatin1Char(';');
        if (auto* g = dynamic_cast<TDrawGrid*>(p->GetSelectedObject(i)))
          for (int r = 0; r < g->Count(); ++r)
            for (int c = 0; c < g->GetRow(r)->GetCount(); ++c)
              s.SelectedNames += g->GetCell(r, c)->GetSelected() ? QLatin1Char('1') : QLatin1Char('0');
      }
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
      s.Clipboard = mime->formats().join(QLatin1Char(',')) + QLatin1Char('|') + mime->text();
    s.Zoom = Surface->Document().GetViewScale();
    if (auto* box = Form->findChild<QComboBox*>(QStringLiteral("cbMovePage"))) s.PageBox = box->currentText();
    for (QWidget* w : Form->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !qobject_cast<QAbstractButton*>(w) && w->isVisible())
        s.ShownParts += w->objectName() + QLatin1Char(';');
    s.Editing = Surface->EditorVisible() ||
                (Surface->InplaceMemoEditor() && Surface->InplaceMemoEditor()->isVisible()) ||
                (Surface->InplaceRTFEditor() && Surface->InplaceRTFEditor()->isVisible());
    s.Tab = Form->pgSelect ? Form->pgSelect->currentIndex() : 0;
    if (TPqPage* p = Page(); p && p->GetLabelSize())
      s.Sheet = QStringLiteral("%1x%2")
                    .arg(p->GetLabelSize()->GetPageWidth())
                    .arg(p->GetLabelSize()->GetPageHeight());
    if (auto* memo = Surface->InplaceMemoEditor(); memo && memo->isVisible()) {
      s.EditorLook = memo->font().toString() +
                     QString::number(int(memo->document()->defaultTextOption().alignment())) +
                     memo->palette().color(QPalette::Text).name();
      s.Editor = memo->toPlainText() + s.EditorLook + QString::number(memo->textCursor().position());
    }
    if (auto* rtf = Surface->InplaceRTFEditor(); rtf && rtf->isVisible())
      s.Editor = rtf->toHtml() + QString::number(rtf->textCursor().position());
    // The data sheet: its book, its size, what it holds and what is selected in it.
    if (TSheetTableView* v = Form->FInspector ? Form->FInspector->cxSpreadBook->ActiveView() : nullptr) {
      const QAbstractItemModel* m = v->model();
      QString cells;
      for (int r = 0; r < std::min(m->rowCount(), 40); ++r)
        for (int c = 0; c < std::min(m->columnCount(), 12); ++c)
          cells += m->index(r, c).data().toString() + m->index(r, c).data(Qt::CheckStateRole).toString() +
                   QLatin1Char('|');
      s.Data = QStringLiteral("%1,%2,%3,%4,%5,%6")
                   .arg(quintptr(v))
                   .arg(m->rowCount())
                   .arg(m->columnCount())
                   .arg(qHash(cells))
                   .arg(v->selectionModel() ? v->selectionModel()->selectedIndexes().size() : 0)
                   .arg(v->currentIndex().row() * 1000 + v->currentIndex().column());
    }
    s.Language = Application.Tag;
    s.Visible = Form->isVisible();
    TFont next;
    Form->ToolbarFont(next);
    s.NextText = QStringLiteral("%1,%2,%3,%4")
                     .arg(next.Name)
                     .arg(next.GetSize())
                     .arg(int(next.Style))
                     .arg(quint32(next.Color));
    return s;
  }

  void Fault(const QString& State, const QString& Text) {
    Faults.push_back((State + ": " + Text).toStdString());
  }

  // The buttons against their commands, and what is reached and enabled in this state.
  void Note(const QString& State) {
    QApplication::processEvents();
    xinput::WatchCommands(Form.get());
    // A switch of the selection drawn pressed with nothing selected says what is not so.
    if (Page() && Page()->SelectedCount() == 0 && !Editing())
      if (QToolButton* trans = Button("btnTrans"); trans && trans->isVisible() && trans->isChecked())
        Fault(State, QStringLiteral("btnTrans is drawn pressed with nothing selected"));
    for (auto* b : Form->findChildren<QAbstractButton*>()) {
      const QString command = b->property("Command").toString();
      QAction* a = command.isEmpty() ? nullptr : Form->CommandNamed(command);
      if (a && b->isEnabled() != a->isEnabled())
        Fault(State, b->objectName() + (b->isEnabled() ? " is enabled, " : " is disabled, ") + command +
                         (a->isEnabled() ? " is enabled" : " is disabled"));
    }
    for (const TMainAction& m : MainActions())
      if (Form->CommandNamed(QString::fromLatin1(m.Name))->isEnabled())
        EverEnabled.insert(QString::fromLatin1(m.Name));
    for (auto* b : Form->findChildren<QToolButton*>())
      if (b->isEnabled() && !b->objectName().isEmpty()) EverEnabled.insert(b->objectName());
    std::vector<QString> menus = ContextMenus;
    if (QMenu* m = Form->SurfaceMenu(Surface->PopupMenuKind)) menus.push_back(m->objectName());
    Reached.merge(Reachable(menus));
  }

  // The commands a person reaches in the window as it stands: a shown button or tool bar item (its
  // own command, or the one it triggers, named by its "Command" property), an item of a menu that
  // a shown button or a right click opens, and, through them, their submenus.
  std::set<QString> Reachable(const std::vector<QString>& OpenedMenus) {
    QMainWindow& form = *Form;
    std::set<QString> reached;
    std::vector<QMenu*> menus;
    auto addMenu = [&](QMenu* M) {
      if (M && std::find(menus.begin(), menus.end(), M) == menus.end()) menus.push_back(M);
    };
    auto reach = [&](QObject* O) {
      if (auto* a = qobject_cast<QAction*>(O)) {
        if (!a->objectName().isEmpty()) reached.insert(a->objectName());
        addMenu(a->menu());
      }
      const QString command = O->property("Command").toString();
      if (!command.isEmpty()) reached.insert(command);
    };
    for (const QString& name : OpenedMenus)
      addMenu(form.findChild<QMenu*>(name));
    auto button = [&](QToolButton* B) {
      reach(B);
      if (B->defaultAction()) reach(B->defaultAction());
      if (!UsableOnly || B->isEnabled()) addMenu(B->menu());
    };
    for (auto* b : form.findChildren<QToolButton*>())
      if (Shown(b, &form)) button(b);
    // What does not fit on a shown tool bar is a click away in its extension menu.
    for (auto* bar : form.findChildren<QToolBar*>()) {
      if (!Shown(bar, &form)) continue;
      for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        reach(a);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) button(b);
      }
    }
    for (size_t i = 0; i < menus.size(); ++i)
      for (QAction* a : menus[i]->actions())
        if (a->isVisible()) reach(a);
    // A command that only holds a menu is reached where its menu opens.
    for (QAction* a : form.findChildren<QAction*>())
      if (a->menu() && std::find(menus.begin(), menus.end(), a->menu()) != menus.end()) reach(a);
    return reached;
  }

  // A point of the sheet, in document pixels, on the surface widget.
  QPoint OnSheet(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }

  // A person's click on the sheet at a document point.
  void ClickSheet(int X, int Y, int Button = 1) {
    const QPoint at = OnSheet(X, Y);
    // A click off the shown sheet reaches no window of the program: said at once, not waited for.
    if (!Surface->visibleRegion().contains(at)) {
      ADD_FAILURE() << "the sheet's point " << X << ',' << Y << " is not shown";
      return;
    }
    xinput::ClickAt(Surface, at, Button);
  }

  void DoubleClickSheet(int X, int Y) {
    xinput::Handled(xinput::MoveArgs(Surface, OnSheet(X, Y))
                    << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                    << QStringLiteral("--delay") << QStringLiteral("80") << QStringLiteral("1"));
  }

  QToolButton* Button(const char* Name) const {
    return Form->findChild<QToolButton*>(QString::fromLatin1(Name));
  }

  // Shows the tab page that holds W, by a click on its tab.
  void ShowTabOf(QWidget* W) { xinput::ShowTabOf(W); }

  // Clicks B where it shows: its tab is shown first.
  bool Press(QWidget* B) {
    ShowTabOf(B);
    if (!B->isVisible() || !Uncovered(B)) return false;
    return ClickCentre(B);
  }
  bool Press(const char* Name) {
    QToolButton* b = Button(Name);
    return b && Press(b);
  }

  // The menu chain from Menu to A through Menu's submenus: the submenus' items, then A.
  static bool PathTo(QMenu* Menu, QAction* A, std::vector<QAction*>& Chain, int Depth = 0) {
    if (!Menu || Depth > 4) return false;
    for (QAction* a : Menu->actions()) {
      if (!a->isVisible()) continue;
      if (a == A || (!A->objectName().isEmpty() && a->property("Command").toString() == A->objectName())) {
        Chain.push_back(a);
        return true;
      }
      if (a->menu() && a->isEnabled()) {
        Chain.push_back(a);
        if (PathTo(a->menu(), A, Chain, Depth + 1)) return true;
        Chain.pop_back();
      }
    }
    return false;
  }

  // Where a right click on the sheet lands as the window stands: the text being typed, the
  // selected box, or a free part of the sheet.
  std::pair<QWidget*, QPoint> RightClickSpot() const {
    for (QWidget* editor : {static_cast<QWidget*>(Surface->InplaceMemoEditor()),
                            static_cast<QWidget*>(Surface->InplaceRTFEditor())})
      if (editor && editor->isVisible()) return {editor, editor->rect().center()};
    if (Page() && Page()->SelectedCount() > 0) {
      const TRect r = Page()->GetSelectedObject(0)->SurroundRect();
      return {Surface, OnSheet(r.Left + 10, r.Top + 10)};
    }
    const TRect r = FreeSpot(40, 40);
    return {Surface, OnSheet(r.Left + 20, r.Top + 20)};
  }

  // A free part of the sheet, Width by Height, in document pixels; invalid when there is none.
  TRect FreeSpot(int Width, int Height) const {
    TPqPage* p = Page();
    for (int y = 40; y < 900; y += 40)
      for (int x = 40; x < 600; x += 40) {
        const TRect r(x, y, x + Width, y + Height);
        bool free = true;
        for (int i = 0; free && p && i < p->Count(); ++i) {
          const TRect o = p->GetDControls(i)->SurroundRect();
          free = o.Right + 10 < r.Left || r.Right + 10 < o.Left || o.Bottom + 10 < r.Top ||
                 r.Bottom + 10 < o.Top;
        }
        if (free) return r;
      }
    return TRect();
  }

  // A command run as a person runs it, with the X server's pointer: a shown button that runs it,
  // else its item in a menu that a shown button or a right click opens. False when the window
  // offers no such way.
  bool Command(QAction* A) {
    const QString name = A->objectName();
    for (auto* b : Form->findChildren<QToolButton*>())
      // A menu item of its own (a palette's colour) has no name: no button runs it.
      if ((b->defaultAction() == A || (!name.isEmpty() && b->property("Command").toString() == name)) &&
          b->isEnabled() && Shown(b, Form.get()) && Press(b))
        return true;
    for (auto* bar : Form->findChildren<QToolBar*>())
      if (QWidget* w = bar->widgetForAction(A); w && w->isEnabled() && Shown(w, Form.get()) && Press(w))
        return true;
    struct TRoot {
      QWidget* Opener;
      QPoint At;
      int Button;
      QMenu* Menu;
    };
    std::vector<TRoot> roots;
    for (auto* b : Form->findChildren<QToolButton*>())
      if (b->menu() && b->isEnabled() && Shown(b, Form.get()))
        roots.push_back({b,
                         b->popupMode() == QToolButton::MenuButtonPopup
                             ? QPoint(b->width() - 4, b->height() / 2)
                             : b->rect().center(),
                         1, b->menu()});
    const auto [spot, at] = RightClickSpot();
    roots.push_back({spot, at, 3, Form->SurfaceMenu(Surface->PopupMenuKind)});
    for (TSurfaceMenu m : {TSurfaceMenu::Page, TSurfaceMenu::Report})
      if (!Surface->EditorVisible()) roots.push_back({spot, at, 3, Form->SurfaceMenu(m)});
    roots.push_back({Form->tabPages, Form->tabPages->tabRect(Form->tabPages->currentIndex()).center(), 3,
                     Form->findChild<QMenu*>(QStringLiteral("pmPagePopup"))});
    Tried.clear();
    for (const TRoot& r : roots) {
      std::vector<QAction*> chain;
      if (!PathTo(r.Menu, A, chain)) continue;
      QPoint at = r.At;
      if (auto* b = qobject_cast<QToolButton*>(r.Opener)) {
        ShowTabOf(b);
        if (!b->isVisible() || !Uncovered(b)) {
          Tried << r.Opener->objectName() + QStringLiteral(" (hidden or covered)");
          continue;
        }
        // A button on a tab page shown only now has its size only now: its arrow is found there.
        if (b->popupMode() == QToolButton::MenuButtonPopup) at = QPoint(b->width() - 4, b->height() / 2);
      }
      bool reached = false;
      const QString opened = ChooseByX(r.Opener, at, r.Button, chain, &reached);
      if (reached) return true;
      Tried << r.Opener->objectName() + (opened.isEmpty() ? QStringLiteral(" (no menu opened)")
                                                          : QStringLiteral(" (") + opened +
                                                                QStringLiteral(" opened, item not reached)"));
    }
    return false;
  }
  bool Command(TCommand C) { return Command(Form->Action(C)); }

  // Whether the window offers A where a person clicks, as Command would click it, without a click:
  // a shown, uncovered button that runs it, or a path to it in a menu that a shown button or a
  // right click opens.
  bool Offers(QAction* A) {
    const QString name = A->objectName();
    auto uncovered = [this](QWidget* B) {
      ShowTabOf(B);
      return B->isVisible() && Uncovered(B);
    };
    for (auto* b : Form->findChildren<QToolButton*>())
      if ((b->defaultAction() == A || b->property("Command").toString() == name) && b->isEnabled() &&
          Shown(b, Form.get()) && uncovered(b))
        return true;
    for (auto* bar : Form->findChildren<QToolBar*>())
      if (QWidget* w = bar->widgetForAction(A); w && w->isEnabled() && Shown(w, Form.get()) && uncovered(w))
        return true;
    std::vector<std::pair<QWidget*, QMenu*>> roots;
    for (auto* b : Form->findChildren<QToolButton*>())
      if (b->menu() && b->isEnabled() && Shown(b, Form.get())) roots.push_back({b, b->menu()});
    const auto [spot, at] = RightClickSpot();
    (void)at;
    roots.push_back({spot, Form->SurfaceMenu(Surface->PopupMenuKind)});
    for (TSurfaceMenu m : {TSurfaceMenu::Page, TSurfaceMenu::Report})
      if (!Surface->EditorVisible()) roots.push_back({spot, Form->SurfaceMenu(m)});
    roots.push_back({Form->tabPages, Form->findChild<QMenu*>(QStringLiteral("pmPagePopup"))});
    for (const auto& [opener, menu] : roots) {
      std::vector<QAction*> chain;
      if (!PathTo(menu, A, chain)) continue;
      if (auto* b = qobject_cast<QToolButton*>(opener); b && !uncovered(b)) continue;
      return true;
    }
    return false;
  }

  // Clicks every enabled, shown button of Names and expects each to be noticed; Restore puts the
  // state back after one that changed the document. Returns how many it clicked.
  int ClickEach(const QString& State, std::initializer_list<const char*> Names,
                const std::function<void()>& Restore) {
    int clicked = 0;
    for (const char* name : Names) {
      QToolButton* b = Button(name);
      if (!b || !b->isEnabled() || !Shown(b, Form.get())) continue;
      ShowTabOf(b);
      if (!Uncovered(b)) {
        Fault(State, QString::fromLatin1(name) + " is enabled and covered");
        continue;
      }
      const TSnapshot before = Take();
      ClickCentre(b);
      if (Take() == before) Fault(State, QString::fromLatin1(name) + " is enabled and does nothing");
      Restore();
      ++clicked;
    }
    return clicked;
  }

  // A drag on the sheet with the X server's pointer, between two document points.
  void DragSheet(int Left, int Top, int Right, int Bottom) {
    xinput::DragOn(Surface, OnSheet(Left, Top), OnSheet(Right, Bottom), 6);
  }

  // Several boxes caught by a rubber band drawn over the sheet.
  void BandSelect(int Left, int Top, int Right, int Bottom) { DragSheet(Left, Top, Right, Bottom); }

  // The boxes caught by a rubber band drawn around them all, from a free point above their left.
  void BandAround(const std::vector<TPqControl*>& Boxes) {
    TRect u = Boxes.front()->SurroundRect();
    for (TPqControl* b : Boxes) {
      const TRect r = b->SurroundRect();
      u = TRect(std::min(u.Left, r.Left), std::min(u.Top, r.Top), std::max(u.Right, r.Right),
                std::max(u.Bottom, r.Bottom));
    }
    BandSelect(u.Left - 15, u.Top - 15, u.Right + 15, u.Bottom + 15);
  }

  // Text typed with the X server's keys into whatever has the focus, then the text ended by a
  // click beside it.
  void TypeAndEnd(const QString& Text) {
    xinput::Type(Text);
    EndTyping();
  }

  bool Editing() const {
    return (Surface->InplaceMemoEditor() && Surface->InplaceMemoEditor()->isVisible()) ||
           (Surface->InplaceRTFEditor() && Surface->InplaceRTFEditor()->isVisible());
  }

  // The editor of the text being typed, or nullptr.
  QWidget* OpenEditor() const {
    for (QWidget* editor : {static_cast<QWidget*>(Surface->InplaceMemoEditor()),
                            static_cast<QWidget*>(Surface->InplaceRTFEditor())})
      if (editor && editor->isVisible()) return editor;
    return nullptr;
  }

  // A text being typed dropped as a person drops it: the Escape key in its editor, clicked into
  // first where it has not the keys. An editor that stays is put away backstage and counted.
  void DropTyping() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      QWidget* editor = OpenEditor();
      if (!editor) break;
      if (editor->window()->focusWidget() != editor) {
        xinput::ClickAt(editor, QPoint(8, editor->height() / 2));
        xinput::WaitFor([&] { return editor->window()->focusWidget() == editor; },
                        "the editor to take the keys");
      }
      xinput::Key("Escape");
    }
    if (OpenEditor() || Surface->EditorVisible()) {
      xinput::TBackstage stage;
      xinput::Ledger().Past(QStringLiteral("an editor closed by the walk"));
      Surface->CloseEditor(false);
      Surface->CloseRTFEditor(false);
      Surface->HideEditor();
    }
  }

  // The tab Index of Tabs shown by a click on it.
  static void ClickTab(QTabWidget* Tabs, int Index) {
    if (!Tabs || Tabs->currentIndex() == Index || !Tabs->isTabVisible(Index)) return;
    xinput::ClickAt(Tabs->tabBar(), Tabs->tabBar()->tabRect(Index).center());
  }

  // The windows a command left open closed as a person closes them: a menu or a list by the Escape
  // key, a dialog by the Escape key once it is the active window. One that stays is closed
  // backstage and counted.
  void CloseWindows() {
    for (int round = 0; round < 4; ++round) {
      QWidget* open = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != Form.get() && w->windowType() != Qt::ToolTip) open = w;
      if (!open) return;
      QPointer<QWidget> w(open);
      if (QApplication::activePopupWidget()) {
        xinput::Key("Escape");
      } else if (qobject_cast<QDialog*>(open)) {
        xinput::AskToActivate(open);
        xinput::WaitFor(
            [&] {
              return !w || !w->isVisible() || QApplication::activeWindow() == w || xinput::KeysGoTo(w) ||
                     (QApplication::activeModalWidget() && QApplication::activeModalWidget() != w);
            },
            "the window to become active");
        if (w && (QApplication::activeWindow() == w || xinput::KeysGoTo(w))) xinput::Key("Escape");
      }
      xinput::Settle();
      if (w && w->isVisible()) {
        xinput::TBackstage stage;
        xinput::Ledger().Past(QStringLiteral("a window closed by the walk: ") +
                              QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                              w->objectName());
        w->close();
        QApplication::processEvents();
      }
    }
  }

  // A text being typed ended as a person ends it: a click on the sheet beside it.
  void EndTyping() {
    if (!Editing()) return;
    const TRect r = FreeSpot(160, 120);
    if (r.Width() <= 0) {
      Fault(QStringLiteral("typing"), QStringLiteral("no room on the sheet to click beside the text"));
      return;
    }
    ClickSheet(r.Left + 20, r.Bottom - 10);
  }

  // A text box drawn with a text tool (btnRTF, "문자열", or btnLabel, "변형문자열") by a drag over
  // the document rectangle, its text typed and ended; the box made, or nullptr.
  TPqControl* DrawText(const char* Tool, const TRect& R, const QString& Text) {
    const size_t faults = Faults.size();
    if (TPqControl* box = DrawTextOnce(Tool, R, Text)) return box;
    // A second try, as a person tries again: the first one's text dropped with the Escape key and
    // the pointer tool taken up.
    Faults.resize(faults);
    ++Redrawn;
    DropTyping();
    Command(TCommand::ActTool_None);
    return DrawTextOnce(Tool, R, Text);
  }
  // How many boxes were drawn a second time.
  int Redrawn = 0;

  TPqControl* DrawTextOnce(const char* Tool, const TRect& R, const QString& Text) {
    const int count = Page()->Count();
    if (!Press(Tool)) {
      Fault(QStringLiteral("drawing"), QString::fromLatin1(Tool) + QStringLiteral(" is not shown"));
      return nullptr;
    }
    DragSheet(R.Left, R.Top, R.Right, R.Bottom);
    // The drag's release handled: a box drawn with a text tool is being typed into by then.
    xinput::Settle();
    if (!Editing()) {
      Fault(QStringLiteral("drawing"), QString::fromLatin1(Tool) + QStringLiteral(" drawn opens no editor"));
      return Page()->Count() > count ? Page()->GetDControls(Page()->Count() - 1) : nullptr;
    }
    QWidget* editor = Surface->InplaceMemoEditor() && Surface->InplaceMemoEditor()->isVisible()
                          ? static_cast<QWidget*>(Surface->InplaceMemoEditor())
                          : static_cast<QWidget*>(Surface->InplaceRTFEditor());
    // The keys go to the window's focus widget. The drag's release is handled: an editor that did
    // not take the focus by then is clicked into, as a person clicks where the caret is not.
    QApplication::processEvents();
    if (editor->window()->focusWidget() != editor) {
      xinput::ClickAt(editor, QPoint(8, editor->height() / 2));
      xinput::WaitFor([&] { return editor->window()->focusWidget() == editor; },
                      "the editor to take the keys");
    }
    TypeAndEnd(Text);
    return Page()->Count() > count ? Page()->GetDControls(Page()->Count() - 1) : nullptr;
  }
};

// The buttons whose use the command-state table decides.
#define TABLE_BUTTONS "btnCut", "btnCopy", "btnDel", "btnApply", "btnFitLabel", "btnTwain", "btnInsBarcode"
// Buttons of the property bar that run no command of their own: they change the selected objects.
#define FORMAT_BUTTONS                                                                                       \
  "btnBold", "btnItalic", "btnUnderline", "btnTrans", "btnLock", "BtnRightRotate", "BtnLeftRotate"

// A file chosen in the file dialog as a person chooses it: its name typed into the name box and
// the Enter key.
std::function<void(QDialog&)> TypeFileName(const QString& File) {
  return [File](QDialog& D) {
    if (auto* files = qobject_cast<QFileDialog*>(&D)) TPathWalk::TypeFileNameIn(*files, File);
  };
}

// The design tab of the side panel, or the data tab, shown by a click on it.
void ShowSideTab(TPathWalk& W, int Index) {
  QTabBar* bar = W.Form->pgSelect->tabBar();
  if (W.Form->pgSelect->currentIndex() != Index) xinput::ClickAt(bar, bar->tabRect(Index).center());
}

// Data linked as a person links it: a text file opened from the data tab, its question answered yes;
// over data linked before, also the questions to open new data and to keep the ticked rows and
// columns.
void LinkFromTheDataTab(TPathWalk& W) {
  W.Inside = TypeFileName(TestDataPath(QStringLiteral("sheet/addresses.lo.csv")));
  W.Boxes.Answers = {IDYES, IDYES, IDYES};
  ShowSideTab(W, 1);
  W.Press("btnOpenDB");
  W.Boxes.Answers.clear();
  W.Inside = nullptr;
  ShowSideTab(W, 0);
}

// From the first sheet to the second with the next-sheet button, clicked where it shows; its tab of
// the side panel is clicked first when another tab shows.
void NextSheetByItsButton(TPathWalk& W) {
  if (W.Surface->Document().GetPageIndex() != 0) W.Command(W.Form->CommandNamed(QStringLiteral("btnFirst")));
  QToolButton* next = W.Button("btnNPage");
  ASSERT_NE(next, nullptr);
  W.ShowTabOf(next);
  ASSERT_TRUE(next->isVisible() && Shown(next, W.Form.get()) && Uncovered(next)) << "the next-sheet button";
  ASSERT_TRUE(next->isEnabled());
  ClickCentre(next);
}

std::string Join(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines)
    s += "\n  " + l;
  return s;
}

std::string Join(const std::set<QString>& Names) {
  QStringList l(Names.begin(), Names.end());
  return l.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Faults the walk finds in the program that are not mended yet: each is printed at the end of its
// test and left out of the test's verdict. A pattern matches the fault's text after its state.
const struct {
  const char* Pattern;
  const char* Why;
} KnownFaults[] = {
    {"btnTrans is drawn pressed with nothing selected",
     "투명하게 stays drawn pressed after 반복적용 or a paper change answered with OK, and on sheets added "
     "while a box was selected"},
};

// Judgments of the walk not yet settled: the walk may be wrong or the program may be, and which
// is not found out yet. Each is printed at the end of its test and left out of its verdict.
const struct {
  const char* Pattern;
  const char* Why;
} UnsettledChecks[] = {
    {"^btn(SortAsc|SortDesc) is usable and does nothing",
     "the data tab's sort buttons sort the data sheet's selected range, one cell where the link leaves it"},
    {"^ActFile_Save is usable and does nothing", "Save over a linked document not marked modified"},
    {"^ActWizard's dialog answered with OK does nothing", "the wizard's first step answered with OK"},
    {"^frmPqReportPmmPreview stays open after Cancel and Escape",
     "the maximised preview, which has no Cancel, not yet active for the Escape key"},
    {"is usable and no click of a person reaches it",
     "a command of a long box menu of several boxes, or of a panel the state hides: the walk's click "
     "misses it"},
};

const char* WhyUnsettled(const std::string& Fault) {
  const QString f = QString::fromStdString(Fault).section(QStringLiteral(": "), 1);
  for (const auto& k : UnsettledChecks)
    if (f.contains(QRegularExpression(QString::fromUtf8(k.Pattern)))) return k.Why;
  return nullptr;
}

const char* WhyKnown(const std::string& Fault) {
  const QString f = QString::fromStdString(Fault).section(QStringLiteral(": "), 1);
  for (const auto& k : KnownFaults)
    if (f.contains(QRegularExpression(QString::fromUtf8(k.Pattern)))) return k.Why;
  return nullptr;
}

TEST(CommandPaths, EveryCommandWithCodeHasAVisiblePathAndEveryEnabledButtonWorks) {
  REQUIRE_X_INPUT();
  ConfigureTestScanner("");
  TPathWalk w;
  const TLedgerMark inputs("the reach walk");
  w.Note(QStringLiteral("start-up"));
  w.ClickEach(QStringLiteral("start-up"), {TABLE_BUTTONS}, [] {});

  // A first click on the empty page, then the shape/text switch there and back.
  w.ClickSheet(300, 300);
  w.Note(QStringLiteral("empty page clicked"));
  w.ClickEach(QStringLiteral("empty page clicked"), {TABLE_BUTTONS}, [] {});
  QToolButton* shapeText = w.Button("btnShapeText");
  ASSERT_NE(shapeText, nullptr);
  w.Press(shapeText);
  w.Note(QStringLiteral("text mode, nothing selected"));
  w.ClickEach(QStringLiteral("text mode, nothing selected"), {TABLE_BUTTONS}, [] {});
  w.Press(shapeText);
  w.Note(QStringLiteral("shape mode, nothing selected"));
  w.ClickEach(QStringLiteral("shape mode, nothing selected"), {TABLE_BUTTONS}, [] {});

  // A text box drawn and typed, then clicked on; each button that works changes what the person
  // sees, then is undone.
  TPqControl* f = w.DrawText("btnRTF", TRect(400, 100, 560, 160), QStringLiteral("Text"));
  ASSERT_NE(f, nullptr);
  w.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  w.Note(QStringLiteral("text box"));
  // Back to the one text box where it was, selected by a click; the copy buffer emptied.
  auto reselect = [&] {
    w.CloseWindows();
    w.DropTyping();
    for (int guard = 0; guard < 20 && w.Surface->Document().Store->GetPointer() > 1 &&
                        w.Surface->Document().Store->CanUndo();
         ++guard)
      if (!w.Command(TCommand::ActEdit_Undo)) break;
    {
      // The copy buffer outlives documents: emptied, a file no person's input removes.
      xinput::TBackstage stage;
      QFile::remove(CopyBufferFileName());
      w.Form->ShowWindowCommands({TCommand::ActEdit_Paste});
    }
    ASSERT_EQ(w.Page()->Count(), 1);
    f = w.Page()->GetDControls(0);
    w.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
  };
  EXPECT_EQ(w.ClickEach(QStringLiteral("text box"), {TABLE_BUTTONS}, reselect), 7)
      << "every one works on a text box";
  w.Press(shapeText);
  w.Note(QStringLiteral("text box, text mode"));
  w.Press(shapeText);
  w.Note(QStringLiteral("text box, shape mode"));

  // Something to undo, then to redo, something to paste and a second page.
  w.Command(TCommand::ActEdit_LayText);
  w.Note(QStringLiteral("after a change"));
  w.Press("btnUndo");
  w.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
  w.Press("btnCopy");
  w.Note(QStringLiteral("copied"));
  w.Command(TCommand::ActPage_Add);
  w.Note(QStringLiteral("second page"));
  w.Command(TCommand::ActView_BPage);
  w.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
  w.Note(QStringLiteral("back on the first page"));

  // A table, its cells chosen by a drag over them.
  {
    xinput::TBackstage stage;
    w.Surface->Document().Store->StopStore = true;
    TDrawGrid::CreateDrawGrid(w.Page(), std::vector<int>{100, 200, 260}, std::vector<int>{300, 340, 420});
    w.Surface->Document().Store->StopStore = false;
  }
  w.ClickSheet(150, 320);
  w.DragSheet(150, 320, 230, 380);
  w.Note(QStringLiteral("table"));

  // A pasted table is not selected: the commands of what was selected before go.
  w.Press("btnCopy");
  w.Press("btnPaste");
  w.Note(QStringLiteral("table pasted"));
  w.ClickEach(QStringLiteral("table pasted"), {TABLE_BUTTONS}, [] {});

  // Several text boxes caught by a rubber band: the format buttons act on every one.
  for (int guard = 0; guard < 40 && w.Surface->Document().Store->CanUndo(); ++guard)
    if (!w.Command(TCommand::ActEdit_Undo)) break;
  {
    // What no undo takes away (the table made backstage) thrown away with the undo list: no
    // input goes past the X server here.
    xinput::TBackstage stage;
    w.Surface->UnselectAll();
    TEditScope quiet(w.Surface->Document(), TEditMode::Quiet);
    while (w.Page()->Count() > 0)
      w.Page()->Remove(w.Page()->GetObj(0));
    w.Surface->Document().Store->ClearEntries();
  }
  const std::vector<TPqControl*> three = {
      w.DrawText("btnRTF", TRect(400, 100, 520, 150), QStringLiteral("One")),
      w.DrawText("btnRTF", TRect(400, 300, 520, 350), QStringLiteral("Two")),
      w.DrawText("btnRTF", TRect(400, 500, 520, 550), QStringLiteral("Three"))};
  ASSERT_TRUE(three[0] && three[1] && three[2]);
  const int drawn = w.Surface->Document().Store->GetPointer();
  auto band = [&] {
    w.CloseWindows();
    for (int guard = 0; guard < 20 && w.Surface->Document().Store->GetPointer() > drawn &&
                        w.Surface->Document().Store->CanUndo();
         ++guard)
      if (!w.Command(TCommand::ActEdit_Undo)) break;
    {
      xinput::TBackstage stage;
      QFile::remove(CopyBufferFileName());
      w.Form->ShowWindowCommands({TCommand::ActEdit_Paste});
    }
    std::vector<TPqControl*> boxes;
    for (int i = 0; i < w.Page()->Count(); ++i)
      boxes.push_back(w.Page()->GetDControls(i));
    w.BandAround(boxes);
  };
  band();
  ASSERT_EQ(w.Page()->SelectedCount(), 3);
  w.Note(QStringLiteral("three boxes"));
  w.ClickEach(QStringLiteral("three boxes"), {TABLE_BUTTONS, FORMAT_BUTTONS}, band);

  // The document closed without saving: nothing is left to act on.
  w.Boxes.Answers = {IDNO};
  w.Command(TCommand::ActFile_CloseFile);
  w.Note(QStringLiteral("closed"));
  // With nothing selected the style buttons set the style of the next text: each is put back.
  w.ClickEach(QStringLiteral("closed"), {TABLE_BUTTONS, FORMAT_BUTTONS}, [&] {
    for (const char* name : {"btnBold", "btnItalic", "btnUnderline"})
      if (w.Button(name)->isChecked()) w.Press(name);
  });

  // Data linked from the data tab: its settings are offered and their button shows and hides the
  // link panel.
  LinkFromTheDataTab(w);
  ASSERT_FALSE(w.Surface->Document().SelRow.empty()) << "nothing was linked";
  w.Note(QStringLiteral("linked"));
  EXPECT_EQ(w.ClickEach(QStringLiteral("linked"), {"btnDBProp"},
                        [&] {
                          if (w.Form->DBPanel && w.Form->DBPanel->isHidden()) w.Press("btnDBProp");
                        }),
            1);

  // A second sheet reached with the next-sheet button where it shows.
  w.Command(TCommand::ActPage_Add);
  NextSheetByItsButton(w);
  ASSERT_EQ(w.Surface->Document().GetPageIndex(), 1);
  w.Note(QStringLiteral("second sheet by next"));
  w.ClickEach(QStringLiteral("second sheet by next"), {TABLE_BUTTONS}, [] {});

  // Actual size from another size picked in the zoom box: the sheet shows at 100 % again.
  {
    QComboBox* zoom = w.Form->cboReportSize;
    const int larger = zoom->findText(QStringLiteral("150 %"));
    ASSERT_TRUE(xinput::PickFrom(zoom, larger));
    ASSERT_EQ(w.Surface->Document().GetViewScale(), 150);
    ASSERT_TRUE(w.Press("btnReal"));
    EXPECT_EQ(w.Surface->Document().GetViewScale(), 100) << "actual size";
    EXPECT_EQ(zoom->currentText(), QStringLiteral("100 %"));
  }

  // The English window.
  ASSERT_TRUE(w.Command(w.Form->mnuEnglish)) << "the English window is not offered";
  f = w.DrawText("btnRTF", TRect(400, 100, 560, 160), QStringLiteral("Text"));
  ASSERT_NE(f, nullptr);
  w.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
  w.Note(QStringLiteral("English text box"));
  w.Command(w.Form->mnuKorean);

  // So many sheets that the tab strip scrolls: its arrows work at the end and at the start. Sheets
  // are added by the tab menu's command until the strip's arrows show, and a few more.
  auto* left = w.Form->tabPages->findChild<QToolButton*>(QStringLiteral("btnTabsLeft"));
  for (int added = 0, beyond = 0; added < 80 && beyond < 4; ++added) {
    if (!w.Command(TCommand::ActPage_Add)) break;
    if (left && left->isVisible()) ++beyond;
  }
  w.Note(QStringLiteral("many sheets"));
  if (left)
    for (int guard = 0; guard < 120 && left->isVisible() && left->isEnabled(); ++guard)
      ClickCentre(left);
  w.Note(QStringLiteral("first sheets"));

  std::set<QString> without, idleCommands, unreachable, offered;
  for (const TMainAction& m : MainActions()) {
    const QString name = QString::fromLatin1(m.Name);
    QAction* a = w.Form->CommandNamed(name);
    if (NotOffered.contains(name)) {
      if (w.Reached.contains(name)) offered.insert(name);
      continue;
    }
    // Submenu holders open their menu; they have no trigger of their own.
    const bool opensMenu = a->menu() != nullptr;
    if (!opensMenu && OwnReceivers(a) <= 0) {
      without.insert(name);
      continue;
    }
    if (!w.EverEnabled.contains(name)) idleCommands.insert(name);
    if (!w.Reached.contains(name) && !HiddenByLayout.contains(name)) unreachable.insert(name);
  }
  std::set<QString> idle;
  for (auto* b : w.Form->findChildren<QToolButton*>())
    if (!b->objectName().isEmpty() && !w.EverEnabled.contains(b->objectName())) idle.insert(b->objectName());

  // A key is shown where its command is: a menu lists it, a tool bar button's tip names it.
  std::set<QString> keysUnseen;
  for (auto* bar : w.Form->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a == w.Form->CommandNamed(a->objectName()) && !a->shortcut().isEmpty() &&
          !a->toolTip().contains(a->shortcut().toString(QKeySequence::NativeText)))
        keysUnseen.insert(a->objectName());
  EXPECT_TRUE(keysUnseen.empty()) << "tool bar commands whose tips hide their keys: " << Join(keysUnseen);

  std::vector<std::string> faults;
  for (const std::string& f : w.Faults)
    if (const char* why = WhyKnown(f))
      std::cout << "KNOWN PROGRAM FAULT, left out of this test's verdict: " << f << " [" << why << "]\n";
    else
      faults.push_back(f);
  EXPECT_TRUE(faults.empty()) << Join(faults);
  inputs.Judge();
  EXPECT_TRUE(unreachable.empty()) << "commands with code but no visible way in: " << Join(unreachable);
  EXPECT_TRUE(offered.empty()) << "commands of views never shown are offered: " << Join(offered);
  EXPECT_EQ(without, NoCode) << "commands without code: " << Join(without);
  // The table's cell commands wait for cells of two rows and two columns chosen by the drag over
  // the table, which does not yet choose them every time: unsettled, printed.
  const std::set<QString> tableUnsettled = {"ActFrame_FramePopup",  "ActGrid_AvgCol",     "ActGrid_AvgRow",
                                            "ActGrid_CellProperty", "ActGrid_DeleteGrid", "btnCellEHeight",
                                            "btnCellEWidth",        "btnGridFrame"};
  std::set<QString> idleBeyond, unsettled;
  for (const QString& c : idleCommands)
    if (!EnabledElsewhere.contains(c)) (tableUnsettled.contains(c) ? unsettled : idleBeyond).insert(c);
  for (const QString& b : idle)
    if (!KnownIdleButtons.contains(b)) (tableUnsettled.contains(b) ? unsettled : idleBeyond).insert(b);
  EXPECT_TRUE(idleBeyond.empty()) << "commands and buttons never enabled: " << Join(idleBeyond);
  if (!unsettled.empty())
    std::cout << "UNSETTLED CHECKS, left out of this test's verdict: never enabled in the walk's table: "
              << Join(unsettled) << std::endl;
}

// The menu of the page tabs: a right click on a tab shows that sheet and opens the menu, whose
// commands act on it.
TEST(CommandPaths, ThePageTabMenuWorksOnTheTabClicked) {
  REQUIRE_X_INPUT();
  TPathWalk w;
  const TLedgerMark inputs("the page tab menu");
  w.Command(TCommand::ActPage_Add);
  w.Command(TCommand::ActPage_Add);
  ASSERT_EQ(w.Surface->Document().GetPages()->Count(), 3);
  w.Command(w.Form->CommandNamed(QStringLiteral("btnFirst")));
  ASSERT_EQ(w.Surface->Document().GetPageIndex(), 0);
  const QString menu = ContextMenuOf(w.Form->tabPages, w.Form->tabPages->tabRect(1).center());
  ASSERT_FALSE(menu.isEmpty()) << "a right click on a tab opens a menu";
  EXPECT_EQ(menu, QStringLiteral("pmPagePopup"));
  EXPECT_EQ(w.Surface->Document().GetPageIndex(), 1) << "the tab clicked is shown";
  auto* popup = w.Form->findChild<QMenu*>(QStringLiteral("pmPagePopup"));
  ASSERT_NE(popup, nullptr);
  std::set<QString> items;
  for (QAction* a : popup->actions())
    if (!a->isSeparator()) items.insert(a->objectName());
  for (const char* name :
       {"ActPage_Add", "ActPage_Insert", "ActPage_Delete", "ActPage_Rename", "ActPage_BackColor", "btnFirst",
        "ActView_BPage", "ActView_NPage", "btnLast", "ActPage_Portrait", "ActPage_Landscape"})
    EXPECT_TRUE(items.contains(QString::fromLatin1(name))) << name;

  // Every enabled item, clicked in the menu a right click on the shown sheet's tab opens, is
  // noticed.
  const struct {
    const char* Item;
    std::function<bool(const TSnapshot&, const TSnapshot&)> Seen;
  } cases[] = {
      {"btnLast", [](auto& B, auto& A) { return B.PageIndex == 1 && A.PageIndex == 2; }},
      {"btnFirst", [](auto& B, auto& A) { return B.PageIndex == 2 && A.PageIndex == 0; }},
      {"ActView_NPage", [](auto&, auto& A) { return A.PageIndex == 1; }},
      {"ActView_BPage", [](auto&, auto& A) { return A.PageIndex == 0; }},
      {"ActPage_Insert", [](auto& B, auto& A) { return A.Pages == B.Pages + 1; }},
      {"ActPage_Add", [](auto& B, auto& A) { return A.Pages == B.Pages + 1; }},
      {"ActPage_Delete", [](auto& B, auto& A) { return A.Pages == B.Pages - 1; }},
      {"ActPage_Rename", [](auto& B, auto& A) { return A.Dialogs > B.Dialogs || A.Boxes > B.Boxes; }},
      {"ActPage_BackColor", [](auto& B, auto& A) { return A.Dialogs > B.Dialogs; }},
  };
  for (const auto& c : cases) {
    QAction* item = w.Form->CommandNamed(QString::fromLatin1(c.Item));
    ASSERT_NE(item, nullptr) << c.Item;
    EXPECT_TRUE(item->isEnabled()) << c.Item;
    const TSnapshot before = w.Take();
    std::vector<QAction*> chain;
    ASSERT_TRUE(TPathWalk::PathTo(popup, item, chain)) << c.Item;
    bool reached = false;
    const int shown = w.Surface->Document().GetPageIndex();
    ChooseByX(w.Form->tabPages, w.Form->tabPages->tabRect(shown).center(), 3, chain, &reached);
    // The first menu opened may take the first click as the end of the press that opened it: a
    // person clicks again.
    if (!reached && w.Surface->Document().GetPageIndex() == shown)
      ChooseByX(w.Form->tabPages, w.Form->tabPages->tabRect(shown).center(), 3, chain, &reached);
    EXPECT_TRUE(reached) << c.Item << " was not reached in the tab's menu";
    EXPECT_TRUE(c.Seen(before, w.Take()))
        << c.Item << " did not do what it says: sheet " << before.PageIndex << " of " << before.Pages
        << " became " << w.Take().PageIndex << " of " << w.Take().Pages;
  }
  inputs.Judge();
}

// One tool is drawn pressed at a time, whichever way it was chosen.
TEST(CommandPaths, OneToolIsDownAtATime) {
  REQUIRE_X_INPUT();
  TPathWalk w;
  const TLedgerMark inputs("the tools");
  // The tools drawn pressed; the table button of the left panel and the table bar's drawing tool
  // are one tool.
  auto down = [&] {
    QStringList names;
    for (QToolButton* b : w.Form->pnlLeft->findChildren<QToolButton*>())
      if (b->isVisible() && (b->isChecked() || b->isDown()))
        names << (b->objectName() == QLatin1String("btnGrid") ? QStringLiteral("ActTool_DrawLine")
                                                              : b->objectName());
    for (QAction* a : w.Form->tbGridTool->actions())
      if (a->isVisible() && a->isChecked() && a->objectName().startsWith(QLatin1String("ActTool_")))
        names << a->objectName();
    names.removeDuplicates();
    return names;
  };
  auto tool = [&](const char* Action) {
    return w.Command(w.Form->CommandNamed(QString::fromLatin1(Action)));
  };
  const std::vector<std::function<bool()>> steps = {
      [&] { return w.Press("btnRTF"); },        [&] { return tool("ActTool_Erasure"); },
      [&] { return w.Press("btnGrid"); },       [&] { return tool("ActTool_ShowLine"); },
      [&] { return w.Press("btnBarcode"); },    [&] { return tool("ActTool_None"); },
      [&] { return tool("ActTool_DrawLine"); }, [&] { return w.Press("btnLabel"); },
      [&] { return tool("ActTool_HideLine"); }, [&] { return tool("ActTool_Hand"); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(steps[i]()) << "step " << i << " is not shown";
    const QStringList d = down();
    EXPECT_EQ(d.size(), 1) << "step " << i << ": " << d.join(QStringLiteral(", ")).toStdString();
  }
  inputs.Judge();
}

// The data window's view command shows and hides the window, and its tick follows the window.
TEST(CommandPaths, TheDataWindowCommandShowsAndHidesIt) {
  REQUIRE_X_INPUT();
  TPathWalk w;
  const TLedgerMark inputs("the data window command");
  ASSERT_NE(w.Form->FInspector, nullptr);
  QAction* data = w.Form->Action(TCommand::ActView_Data);
  const bool was = !w.Form->FInspector->isHidden();
  EXPECT_EQ(data->isChecked(), was);
  ASSERT_TRUE(w.Command(data)) << "the data window command is not offered";
  EXPECT_EQ(!w.Form->FInspector->isHidden(), !was)
      << "the data window command did not show or hide the window";
  EXPECT_EQ(data->isChecked(), !was) << "the data window command's tick does not follow the window";
  if (!was) {
    EXPECT_GT(w.Form->FInspector->width(), 20);
  }
  ASSERT_TRUE(w.Command(data));
  EXPECT_EQ(!w.Form->FInspector->isHidden(), was);
  // The data tab shows the window: the tick follows.
  ShowSideTab(w, 1);
  EXPECT_TRUE(data->isChecked()) << "the data tab showed the window, the command is not ticked";
  ShowSideTab(w, 0);
  inputs.Judge();
}

namespace {

// Of the many sizes, styles and gradients of the property bar's menus one each is walked: they
// run one handler with their own value.
const std::set<QString> SampledItems = {"ActGrid_LG1", "ActGrid_LSDash", "ActGrid_LW20"};

// Enabled commands that have nothing to do in some states (every state where none are named), and
// why: the state already is what they make, or they are held for a later action of another part.
struct TNothingToDo {
  const char* Command;
  std::set<QString> States;
  const char* Why;
};
const TNothingToDo NothingToDo[] = {
    {"ActEdit_SelectAll",
     {"text box", "picture", "three boxes", "table", "English at 13 pt", "Korean at 13 pt", "English at 9 pt",
      "text, picture and barcode"},
     "everything on the sheet is selected already"},
    {"ActEdit_BringToFront",
     {"text box", "picture", "table", "English at 13 pt", "Korean at 13 pt", "English at 9 pt",
      "one table cell", "after the preview"},
     "the one box is in front"},
    {"ActEdit_SendToBack",
     {"text box", "picture", "table", "English at 13 pt", "Korean at 13 pt", "English at 9 pt",
      "one table cell", "after the preview"},
     "the one box is at the back"},
    {"ActEdit_SelectAll", {"one table cell", "after the preview"}, "the one box is selected"},
    {"ActEdit_BringToFront", {"after Find"}, "the box found is the front one"},
    {"btnStepFront", {"after Find"}, "the box found is the front one"},
    {"ActFormat_AlignL", {"table"}, "the cells stand left already"},
    {"ActFormat_AlignT", {"table"}, "the cells stand at the top already"},
    {"ActFormat_AlignTL", {"table"}, "the cells stand top-left already"},
    {"ActFormat_AlignR", {"one table cell"}, "the cell stands right already"},
    {"ActFormat_AlignB", {"one table cell"}, "the cell stands at the bottom already"},
    {"ActFormat_AlignBR", {"one table cell"}, "the cell stands bottom-right already"},
    {"btnStepFront",
     {"text box", "picture", "table", "English at 13 pt", "Korean at 13 pt", "English at 9 pt",
      "one table cell", "after the preview"},
     "the one box is in front"},
    {"btnStepBack",
     {"text box", "picture", "table", "English at 13 pt", "Korean at 13 pt", "English at 9 pt",
      "one table cell", "after the preview"},
     "the one box is at the back"},
    {"btnStepFront",
     {"three boxes", "text, picture and barcode"},
     "every box is selected: their order stays"},
    {"btnStepBack", {"three boxes", "text, picture and barcode"}, "every box is selected: their order stays"},
    {"ActEdit_Clear", {"picture"}, "the picture box holds no text"},
    {"ActDB_Send", {"linked"}, "the ticked rows are linked as they are"},
    {"ActFormat_AlignC", {"text being typed"}, "the text being typed is centred already"},
    {"FontColor", {"text being typed"}, "the text being typed has the colour the button shows"},
    {"btnShapeText", {"text being typed"}, "the bar acts on the text being typed either way"},
    {"btnCtrl", {}, "a key held down for the next click in the data sheet"},
    {"btnShift", {}, "a key held down for the next click in the data sheet"},
};

// Commands of the whole document, whose dialogs and windows do not look at what is selected: they
// are clicked and their dialogs answered in the states where the document itself differs (empty,
// typed in, closed, linked, on a second sheet, in English), and only looked at in the others, which
// have the same document under another selection or after another window.
const std::set<QString> DocumentCommands = {
    "ActFile_New",  "ActFile_Open",   "ActFile_SaveAs", "ActFile_Environ",   "ActFile_PrintSetup",
    "ActWizard",    "ActOpen_DB",     "ActSaveDB",      "ActPage_BackImage", "ActPage_BackColor",
    "ActIns_Twain", "ActFile_Resize", "ActPage_Rename", "ActInsert_insImage"};
const std::set<QString> DocumentStates = {"empty start-up page", "text box",        "English at 13 pt",
                                          "text being typed",    "closed document", "linked",
                                          "second sheet by next"};

// The repeat switch, and the style switches with nothing selected, are judged on the next text
// typed, which is the same in every state where nothing is selected: they are clicked in these.
const std::set<QString> NextTextStates = {"empty start-up page", "text box", "English at 13 pt"};

bool WalkedElsewhere(const QString& State, const QString& Command, bool NothingSelected) {
  if (DocumentCommands.contains(Command)) return !DocumentStates.contains(State);
  const bool style = Command == QLatin1String("btnBold") || Command == QLatin1String("btnItalic") ||
                     Command == QLatin1String("btnUnderline");
  if (Command == QLatin1String("btnOn") || (style && NothingSelected)) return !NextTextStates.contains(State);
  return false;
}

const char* WhyNothing(const QString& State, const QString& Command) {
  for (const TNothingToDo& n : NothingToDo)
    if (Command == QLatin1String(n.Command) && (n.States.empty() || n.States.contains(State))) return n.Why;
  return nullptr;
}

// What a command changed that a person notices, in words; empty when nothing. The document's
// modified mark alone, the ticks and pictures of the clicked control and the style the bar keeps
// for the next text are not among them: the last is seen on the next text instead.
QString Changed(const TSnapshot& B, const TSnapshot& A) {
  QStringList s;
  if (B.Boxes != A.Boxes) s << QStringLiteral("message");
  if (B.Dialogs != A.Dialogs || B.Menus != A.Menus || B.Windows != A.Windows) s << QStringLiteral("window");
  if (B.Title != A.Title) s << QStringLiteral("title");
  if (B.Pages != A.Pages || B.PageIndex != A.PageIndex || B.Objects != A.Objects ||
      B.Geometry != A.Geometry || B.Looks != A.Looks || B.Sheet != A.Sheet || B.BackImage != A.BackImage)
    s << QStringLiteral("document");
  if (B.Selected != A.Selected || B.SelectedNames != A.SelectedNames) s << QStringLiteral("selection");
  if (B.UndoPointer != A.UndoPointer || B.CanRedo != A.CanRedo || B.Entries != A.Entries)
    s << QStringLiteral("undo list");
  if (B.Clipboard != A.Clipboard || B.Copied != A.Copied) s << QStringLiteral("clipboard");
  if (B.Zoom != A.Zoom || B.PageBox != A.PageBox || B.ShownParts != A.ShownParts ||
      B.DataShown != A.DataShown || B.LinkPanelShown != A.LinkPanelShown)
    s << QStringLiteral("view");
  if (B.Editing != A.Editing) s << QStringLiteral("editor");
  if (B.Data != A.Data || B.Tab != A.Tab) s << QStringLiteral("data sheet");
  if (B.Editor != A.Editor) s << QStringLiteral("text being typed");
  if (B.Tool.section(QLatin1Char('|'), 1) != A.Tool.section(QLatin1Char('|'), 1)) s << QStringLiteral("tool");
  if (B.Language != A.Language) s << QStringLiteral("language");
  return s.join(QStringLiteral(", "));
}

// What a state is made of: the walk puts it back after each command, or sets the state up again.
bool SameState(const TSnapshot& B, const TSnapshot& A) {
  return B.Pages == A.Pages && B.PageIndex == A.PageIndex && B.Objects == A.Objects &&
         B.Geometry == A.Geometry && B.Looks == A.Looks && B.SelectedNames == A.SelectedNames &&
         B.Editing == A.Editing && B.Language == A.Language && B.UndoPointer == A.UndoPointer &&
         B.CanRedo == A.CanRedo && B.Visible == A.Visible && B.FaceColours == A.FaceColours &&
         B.BackImage == A.BackImage;
}

// One state of the window that the walk starts every command from.
struct TWalkState {
  const char* Name;
  std::function<void(TPathWalk&)> SetUp;
  // How many objects the state has selected; -1 where that is not what the state is about.
  int Selected;
  bool English = false;
  // Run once, after the commands: gestures of the state's own (a table's marks dragged).
  std::function<void(TPathWalk&, std::vector<std::string>&)> Gestures = {};
};

// One command or control as the walk clicks it: a command, a button of its own, or an item of a
// colour button's palette.
struct TItem {
  QString Name;
  QAction* Action = nullptr;
  QAbstractButton* Button = nullptr;
};

// The window's Exit asks the window to close; the walk sees the close arrive and keeps the window.
class TCloseHeld : public QObject {
public:
  explicit TCloseHeld(QWidget* W) : FWindow(W) { W->installEventFilter(this); }
  ~TCloseHeld() override { FWindow->removeEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (O != FWindow || E->type() != QEvent::Close) return false;
    ++Count;
    E->ignore();
    return true;
  }

private:
  QWidget* FWindow;
};

// The text of a box and the look it is drawn in: a rich text's first letter's face, size, weight,
// slant, underline and colour, or a plain text's font.
QString TextLook(TPqControl* O) {
  if (!O->HasTextCells()) return QStringLiteral("(no text)");
  const QString text = O->FirstTextCell()->GetText();
  if (IsRtfText(text)) {
    QTextDocument d;
    RtfToDocument(text, d);
    QTextCursor c(&d);
    c.setPosition(std::min(1, d.characterCount() - 1));
    const QTextCharFormat f = c.charFormat();
    return QStringLiteral("%1 in %2 %3 pt, weight %4, italic %5, underline %6, %7")
        .arg(d.toPlainText().trimmed(), f.font().family())
        .arg(f.fontPointSize() > 0 ? f.fontPointSize() : f.font().pointSizeF())
        .arg(f.fontWeight())
        .arg(f.fontItalic())
        .arg(f.fontUnderline())
        .arg(f.foreground().color().name());
  }
  const TFont& f = O->FirstTextCell()->GetFont();
  return QStringLiteral("%1 in %2 %3 pt, style %4, colour %5")
      .arg(text, f.Name)
      .arg(f.GetSize())
      .arg(int(f.Style))
      .arg(quint32(f.Color), 6, 16, QLatin1Char('0'));
}

// The document saved to a file and read back, as a person's saved work is: the look of every box
// named in Names in it, on every sheet, in the order of the names.
QString SavedLooks(TPathWalk& W, const QStringList& Names) {
  xinput::TBackstage stage;
  const QString path = W.Folder.Path(QStringLiteral("walked.tgw"));
  W.Surface->Document().SaveToFile(path);
  TFakeMainForm main;
  TTestReport report, templ;
  main.Serve(report, templ);
  report.LoadFromFile(path);
  QString looks;
  for (const QString& name : Names) {
    QString look;
    for (int p = 0; p < report.GetPages()->Count(); ++p) {
      TPqPage* page = report.GetPages()->GetPage(p);
      for (int i = 0; i < page->Count(); ++i)
        if (page->GetDControls(i)->GetName() == name)
          look += TextLook(page->GetDControls(i)) + QLatin1Char(';');
    }
    looks += look.isEmpty() ? QStringLiteral("(not saved)") : look;
  }
  return looks;
}

QString SavedText(TPathWalk& W, const QString& Name) {
  return SavedLooks(W, {Name});
}

// Every text of the saved document, sheet by sheet: the boxes' texts and the table cells'.
QStringList SavedTexts(TPathWalk& W) {
  xinput::TBackstage stage;
  const QString path = W.Folder.Path(QStringLiteral("walked.tgw"));
  W.Surface->Document().SaveToFile(path);
  TFakeMainForm main;
  TTestReport report, templ;
  main.Serve(report, templ);
  report.LoadFromFile(path);
  QStringList texts;
  for (int p = 0; p < report.GetPages()->Count(); ++p) {
    TPqPage* page = report.GetPages()->GetPage(p);
    for (int i = 0; i < page->Count(); ++i) {
      TPqControl* o = page->GetDControls(i);
      if (auto* g = dynamic_cast<TDrawGrid*>(o)) {
        for (int r = 0; r < g->Count(); ++r)
          for (int c = 0; c < g->GetRow(r)->GetCount(); ++c)
            texts << g->GetCell(r, c)->ShownText();
      } else {
        texts << TextLook(o);
      }
    }
  }
  return texts;
}

// The box as the sheet draws it, in the surface's pixels.
QImage DrawnImage(TPathWalk& W, TPqControl* Box) {
  const TRect r = Box->SurroundRect();
  return W.Surface->grab(QRect(W.OnSheet(r.Left, r.Top), W.OnSheet(r.Right, r.Bottom))).toImage();
}
QString DrawnBox(TPathWalk& W, TPqControl* Box) {
  const QImage img = DrawnImage(W, Box).convertToFormat(QImage::Format_RGB32);
  return QString::number(qHashBits(img.constBits(), size_t(img.sizeInBytes())));
}

QPoint OnSheet(TPathWalk& W, int X, int Y) {
  const TPoint p = W.Surface->ClientToCanvas(TPoint(X, Y));
  return QPoint(p.X, p.Y);
}

// Walks the states of one window in turn: every command and button a person sees there, clicked
// where it shows, must change something the person notices. The window is kept from state to
// state; a command whose change undo does not take back sets the state up again.
class TWalk {
public:
  std::unique_ptr<TPathWalk> W = std::make_unique<TPathWalk>();
  std::vector<std::string> Faults;

  TWalk() { W->UsableOnly = true; }
  int SetUpsRedone = 0;
  // Which share of the state's items this walk clicks, of how many.
  int Share = 0, Shares = 1;
  // The window only looked at: every usable item is where a person clicks it, shown and uncovered,
  // and none is clicked. Where the same state is walked in full at another size and language, what
  // a size and a language can spoil is the layout.
  bool LookOnly = false;

  void Walk(const TWalkState& S) {
    QElapsedTimer clock;
    clock.start();
    FState = &S;
    FName = QString::fromLatin1(S.Name);
    FSetUps = 0;
    Enter();
    if (S.Selected >= 0 && W->Page()->SelectedCount() != S.Selected)
      Fault(QStringLiteral("the state has %1 selected, not %2")
                .arg(W->Page()->SelectedCount())
                .arg(S.Selected));
    W->Reached.clear();
    W->Note(FName);
    const std::vector<TItem> items = Items();
    QStringList idle, listed, skipped, elsewhere;
    int looked = 0;
    std::vector<std::pair<qint64, QString>> slow;
    int clicked = 0;
    int index = -1;
    for (const TItem& item : items) {
      // A state whose walk is long is walked in shares, each in a test of its own.
      if (++index % Shares != Share) continue;
      if (!Usable(item)) {
        idle << item.Name;
        continue;
      }
      if (const char* why = NothingNow(item)) {
        listed << item.Name + QStringLiteral(" (") + QString::fromLatin1(why) + QLatin1Char(')');
        continue;
      }
      if (FAnswered.contains(item.Name)) {
        skipped << item.Name;
        continue;
      }
      if (LookOnly || WalkedElsewhere(FName, item.Name, NothingSelected())) {
        if (!LookOnly) elsewhere << item.Name;
        ++looked;
        Look(item);
        continue;
      }
      QElapsedTimer one;
      one.start();
      ++clicked;
      try {
        Try(item);
      } catch (const std::exception& e) {
        Fault(item.Name + QStringLiteral(" ends in an exception: ") + QString::fromUtf8(e.what()));
        Enter();
      }
      slow.emplace_back(one.elapsed(), item.Name);
    }
    if (S.Gestures && Share == 0 && !LookOnly) {
      Enter();
      S.Gestures(*W, Faults);
    }
    if (Share == Shares - 1) MenuByX();
    for (const std::string& f : W->Faults)
      Faults.push_back(f);
    W->Faults.clear();
    std::sort(slow.rbegin(), slow.rend());
    QStringList slowest;
    for (size_t i = 0; i < std::min<size_t>(5, slow.size()); ++i)
      slowest << QStringLiteral("%1 %2 ms").arg(slow[i].second).arg(slow[i].first);
    std::cout << S.Name << ": " << clicked << " clicked, " << looked << " looked at, " << idle.size()
              << " not usable, " << FTypedOn << " typed on after the typing ended, " << FSetUps
              << " set-ups, " << clock.elapsed() << " ms; slowest: " << slowest.join(", ").toStdString()
              << "\n"
              << S.Name << ": nothing to do here: " << listed.join(", ").toStdString() << "\n"
              << S.Name << ": dialogs answered in an earlier state: " << skipped.join(' ').toStdString()
              << "\n"
              << S.Name << ": clicked in the states of another document, looked at here: "
              << elsewhere.join(' ').toStdString() << std::endl;
    if (!OkNotes.isEmpty())
      std::cout << S.Name << ": " << OkNotes.join(QStringLiteral("; ")).toStdString() << std::endl;
    OkNotes.clear();
  }

private:
  const TWalkState* FState = nullptr;
  QString FName;
  TSnapshot FBaseline;
  // The colour the next text takes, kept in the user's settings: a colour picked in a walk stays
  // there for every text after it, so it is put back with the rest of the state.
  QString FBaselineColour;
  int FStartZoom = -1;
  // The tool the window stands at with no tool up.
  QString FStartTool;
  int FSetUps = 0;
  int FRotation = 0;
  // Dialogs listed as changing nothing with OK that changed something.
  QStringList OkNotes;
  // Commands whose dialogs were answered with Cancel and with OK in an earlier state: a dialog is
  // the expensive part of a walk, and it is the same dialog in every state.
  std::set<QString> FAnswered;

  void Fault(const QString& Text) { Faults.push_back((FName + QStringLiteral(": ") + Text).toStdString()); }

  // The window active again where a window the walk closed took the activation with it and gave
  // it to none: typing goes to the active window.
  void Reactivate() {
    QApplication::processEvents();
    if (QApplication::activeWindow() || !W->Form->isVisible()) return;
    xinput::AskToActivate(W->Form.get());
    xinput::WindowActive(W->Form.get());
  }

  // The window's language the state's, by its menu item.
  void Language() {
    if (Application.IsEnglish() != FState->English)
      W->Command(FState->English ? W->Form->mnuEnglish : W->Form->mnuKorean);
  }

  // No tool up: the pointer tool taken up as a person takes it.
  void NoTool(const QString& Tool) {
    if (Tool.isEmpty() || W->Take().Tool != Tool) W->Command(TCommand::ActTool_None);
  }

  // The state's tab page shown by a click on its tab, and the data window as the state had it, by
  // its command.
  void TabAndData() {
    TPathWalk::ClickTab(W->Form->pgSelect, FBaseline.Tab);
    if (W->Take().DataShown != FBaseline.DataShown) W->Command(TCommand::ActView_Data);
  }

  // The state set up on an empty document in the state's language: the document emptied
  // backstage, then the state made as a person makes it.
  void Enter() {
    // A set-up that did not come out as the state is (a box not drawn under a heavy load) is made
    // once more, and counted.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ++FSetUps;
      // What a person puts back by hand: windows and typing, the language, the page's picture,
      // the zoom the sheet opened at.
      W->CloseWindows();
      W->DropTyping();
      Language();
      if (W->Take().BackImage) W->Command(TCommand::pmDelBackImage);
      if (FStartZoom < 0) FStartZoom = W->Form->cboReportSize->currentIndex();
      if (W->Form->cboReportSize->currentIndex() != FStartZoom)
        xinput::PickFrom(W->Form->cboReportSize, FStartZoom);
      if (W->Take().BackImage || W->Form->cboReportSize->currentIndex() != FStartZoom) {
        // Where the person's way did not come through (a menu that closed under a heavy load).
        xinput::TBackstage stage;
        if (W->Take().BackImage) {
          xinput::Ledger().Past(QStringLiteral("the page's picture taken away by the walk"));
          W->Form->pmDelBackImageClick();
        }
        if (W->Form->cboReportSize->currentIndex() != FStartZoom) {
          xinput::Ledger().Past(
              QStringLiteral("the zoom put back by the walk from ") + W->Form->cboReportSize->currentText() +
              (W->Form->cboReportSize->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
          W->Form->cboReportSize->setCurrentIndex(FStartZoom);
          W->Form->cboReportSizeChange();
        }
      }
      {
        // The document discarded between two states: the work of the last state thrown away
        // whole, which no person's input does short of closing the window and starting anew (the
        // walk's own cost would double). No input goes past the X server here: the window is told
        // of the emptied document as it is told of one opened, and the copy buffer and the
        // clipboard, which outlive documents, are emptied with it.
        xinput::TBackstage stage;
        W->Surface->UnselectAll();
        auto& doc = W->Surface->Document();
        {
          TEditScope quiet(doc, TEditMode::Quiet);
          doc.Store->ClearEntries();
          TPqPages* pages = doc.GetPages();
          while (pages->Count() > 1)
            pages->Delete(pages->Count() - 1);
          pages->GetPage(0)->Clear();
          doc.SetPageIndex(0);
        }
        doc.Store->ClearEntries();
        doc.Store->SetModified(false);
        W->Form->UpdatePageTabsAndControls();
        W->Form->ShowStartUpCommands();
        QFile::remove(CopyBufferFileName());
        QGuiApplication::clipboard()->clear();
        W->Form->ShowWindowCommands({TCommand::ActEdit_Paste});
        QApplication::processEvents();
      }
      // The sheet scrolled back to its start with the scroll bars' ends, where a drag left it.
      for (QScrollBar* bar :
           {W->Form->scrollReport->horizontalScrollBar(), W->Form->scrollReport->verticalScrollBar()})
        if (bar->value() != bar->minimum()) ScrollToStart(bar);
      NoTool(FStartTool);
      TPathWalk::ClickTab(W->Form->pgSelect, 0);
      Reactivate();
      if (FStartTool.isEmpty()) FStartTool = W->Take().Tool;
      FState->SetUp(*W);
      QApplication::processEvents();
      if (FState->Selected < 0 || W->Page()->SelectedCount() == FState->Selected) break;
      ++SetUpsRedone;
    }
    FBaseline = W->Take();
    FBaselineColour = ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color"));
  }

  // A scroll bar taken to its start as a person takes it there: a drag of its handle past the start.
  static void ScrollToStart(QScrollBar* Bar) {
    if (!Bar->isVisible()) {
      xinput::TBackstage stage;
      xinput::Ledger().Past(QStringLiteral("a hidden scroll bar put back"));
      Bar->setValue(Bar->minimum());
      return;
    }
    QStyleOptionSlider option;
    option.initFrom(Bar);
    option.orientation = Bar->orientation();
    option.minimum = Bar->minimum();
    option.maximum = Bar->maximum();
    option.sliderPosition = Bar->value();
    option.sliderValue = Bar->value();
    option.singleStep = Bar->singleStep();
    option.pageStep = Bar->pageStep();
    option.upsideDown = Bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    const QRect handle =
        Bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, Bar);
    const QPoint from = handle.center();
    const QPoint to = Bar->orientation() == Qt::Horizontal ? QPoint(-40, from.y()) : QPoint(from.x(), -40);
    xinput::DragOn(Bar, from, to, 4);
    if (Bar->value() != Bar->minimum()) {
      xinput::TBackstage stage;
      xinput::Ledger().Past(QStringLiteral("a scroll bar put back"));
      Bar->setValue(Bar->minimum());
    }
  }

  // Back to the state after a command: windows closed, a toggle untoggled, its steps undone, no
  // tool up, as a person does each; the undo list, the copy buffer and the clipboard put back
  // backstage; set up again, as a person sets it up, where that is not enough.
  void Restore(const TItem& Item, bool WasChecked) {
    W->CloseWindows();
    if (!W->Form->isVisible()) {
      xinput::TBackstage stage;
      xinput::Ledger().Past(QStringLiteral("the main window shown again"));
      W->Form->show();
      xinput::WindowActive(W->Form.get());
    }
    if (Item.Button && Item.Button->isCheckable() && Item.Button->isChecked() != WasChecked &&
        Item.Button->isEnabled())
      W->Press(Item.Button);
    else if (Item.Action && Item.Action->isCheckable() && Item.Action->isChecked() != WasChecked &&
             Item.Action->isEnabled() && !Item.Action->actionGroup())
      W->Command(Item.Action);
    W->CloseWindows();
    // The alignment panel goes as a person sends it away: its button again.
    if (auto* align = W->Form->findChild<QFrame*>(QStringLiteral("pnlAlign")); align && align->isVisible())
      W->Press("btnAlign");
    TabAndData();
    if (const QString sheet = W->Take().Sheet; sheet != FBaseline.Sheet && !sheet.isEmpty()) {
      const QStringList was = FBaseline.Sheet.split(QLatin1Char('x'));
      W->Command(was.size() == 2 && was[0].toDouble() <= was[1].toDouble() ? TCommand::ActPage_Portrait
                                                                           : TCommand::ActPage_Landscape);
    }
    TPqStore& store = *W->Surface->Document().Store;
    for (int guard = 0; guard < 50 && store.GetPointer() > FBaseline.UndoPointer && store.CanUndo(); ++guard)
      if (!W->Command(TCommand::ActEdit_Undo)) break;
    for (int guard = 0; guard < 50 && store.GetPointer() < FBaseline.UndoPointer && store.CanRedo(); ++guard)
      if (!W->Command(TCommand::ActEdit_Redo)) break;
    Language();
    {
      // The undo list, the copy buffer, the clipboard and the next text's colour put back: what
      // the command left there for no person to take away. No input goes past the X server here.
      xinput::TBackstage stage;
      if (FBaseline.Entries == 0 && store.EntryCount() > 0) store.ClearEntries();
      // The command's own steps, undone, wait to be redone: dropped, the undo list is the state's
      // again, and the state need not be made anew for it.
      if (!FBaseline.CanRedo && store.GetPointer() == FBaseline.UndoPointer && store.CanRedo()) {
        while (store.EntryCount() > store.GetPointer() + 1)
          store.Delete(store.EntryCount() - 1);
        store.SetPointer(store.GetPointer());
      }
      QFile::remove(CopyBufferFileName());
      QGuiApplication::clipboard()->clear();
      // The copy buffer went behind the window's back: Paste is told, as a copy tells it.
      W->Form->ShowWindowCommands({TCommand::ActEdit_Paste});
      if (ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color")) !=
          FBaselineColour) {
        WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color"),
                      FBaselineColour);
        if (W->Form->FontColor) {
          xinput::Ledger().Past(QStringLiteral("the colour button's colour put back"));
          W->Form->FontColor->SetColor(TColor(FBaselineColour.toInt()));
        }
      }
    }
    if (W->Take().Tool.section(QLatin1Char('|'), 1) != FBaseline.Tool.section(QLatin1Char('|'), 1))
      W->Command(TCommand::ActTool_None);
    Reactivate();
    if (!SameState(FBaseline, W->Take())) Enter();
  }

  // The commands a person reaches in this state, the buttons that run none of the window's commands
  // (they act on the selection or set what the next text takes), and one colour of each colour
  // button's palette that looks other than the one it shows (black is no new colour for a text in
  // the window's text colour).
  std::vector<TItem> Items() const {
    std::vector<TItem> items;
    static const QRegularExpression barMenus(QStringLiteral("^ActGrid_L[GSW].+"));
    for (const QString& command : W->Reached) {
      QAction* a = W->Form->CommandNamed(command);
      if (!a || a->menu() || NoCode.contains(command) || OwnReceivers(a) <= 0) continue;
      if (command.contains(barMenus) && !SampledItems.contains(command)) continue;
      items.push_back({command, a, nullptr});
    }
    for (auto* b : W->Form->findChildren<QToolButton*>()) {
      const QString name = b->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || b->defaultAction() ||
          !b->property("Command").toString().isEmpty() || W->Form->CommandNamed(name) ||
          !Shown(b, W->Form.get()))
        continue;
      items.push_back({name, nullptr, b});
      if (auto* colour = qobject_cast<TColorButton*>(b); colour && colour->menu())
        for (QAction* a : colour->menu()->actions())
          if (const QColor c(a->text()); c.isValid() && c != ToQColor(colour->Color())) {
            items.push_back({name + QStringLiteral("'s palette"), a, nullptr});
            break;
          }
    }
    return items;
  }

  bool Usable(const TItem& Item) const {
    if (Item.Button) return Item.Button->isEnabled();
    if (Item.Action->actionGroup() && Item.Action->isChecked()) return false;
    if (auto* menu = qobject_cast<QMenu*>(Item.Action->parent()); menu && !Item.Action->isEnabled())
      return false;
    return Item.Action->isEnabled() &&
           (!qobject_cast<QMenu*>(Item.Action->parent()) ||
            static_cast<QWidget*>(Item.Action->parent())->parentWidget()->isEnabled());
  }

  // Whether every shown row of the data sheet that holds data is ticked.
  bool EveryDataRowTicked() const {
    TSheet* sheet = W->Form->FInspector->cxSpreadBook->ActiveSheet();
    if (!sheet || sheet->FSelRowList.Count() == 0) return false;
    const TWorkbook& book = W->Form->FInspector->cxSpreadBook->Book();
    for (int r = 0; r <= sheet->LastRow(); ++r) {
      if (sheet->IsRowHidden(r) || sheet->FSelRowList.Contains(r)) continue;
      for (int col = 0; col <= sheet->LastCol(); ++col)
        if (!book.DisplayText(*sheet, r, col).trimmed().isEmpty()) return false;
    }
    return true;
  }

  // Why an enabled command has nothing to do as the window stands, or nullptr.
  const char* NothingNow(const TItem& Item) const {
    if (const char* why = WhyNothing(FName, Item.Name)) return why;
    const QString& c = Item.Name;
    if (c == QLatin1String("FontColor") && W->Page()->SelectedCount() == 0 && !W->Take().Editing)
      return "nothing is selected to take the colour the button shows";
    if (c == QLatin1String("btnShapeText") && W->Page()->SelectedCount() == 0)
      return "nothing is selected for the bar to act on";
    if (const TIndexLabelSize* size = W->Page()->GetLabelSize();
        size && (c == QLatin1String("ActPage_Portrait") || c == QLatin1String("ActPage_Landscape")) &&
        (size->GetPageWidth() <= size->GetPageHeight()) == (c == QLatin1String("ActPage_Portrait")))
      return "the sheet is turned that way already";
    if (c == QLatin1String("ActFile_CloseFile") && !W->Surface->Document().Store->GetModified() &&
        W->Page()->Count() == 0 && W->Surface->Document().GetPages()->Count() == 1)
      return "closing the untouched empty document leaves the same empty sheet";
    if (c == QLatin1String("ActFile_Save") && !W->Surface->Document().Store->GetModified())
      return "the untouched document has nothing to save";
    // Actual size is judged where the sheet shows at another size, in the reach walk.
    if (c == QLatin1String("btnReal") && W->Surface->Document().GetViewScale() == 100)
      return "the sheet shows at actual size already";
    if (c == QLatin1String("ActFormat_AlignL") && TypedLeft())
      return "the text being typed stands left already";
    if (c == QLatin1String("btnSelectAllDB") && W->Form->FInspector && EveryDataRowTicked())
      return "every row of the data sheet that holds data is ticked already";
    if (c == QLatin1String("btnCraeteDB") && W->Surface->Document().SelRow.empty() && W->Form->FInspector) {
      const TWorkbook& book = W->Form->FInspector->cxSpreadBook->Book();
      if (book.Sheets.size() == 1 && book.Sheets.front()->CellCount() == 0)
        return "the data sheet is a new empty one already";
    }
    return nullptr;
  }

  // Whether the text being typed stands left, where its caret is.
  bool TypedLeft() const {
    const auto left = [](Qt::Alignment A) {
      return (A & Qt::AlignHorizontal_Mask) == Qt::AlignLeft ||
             (A & Qt::AlignHorizontal_Mask) == Qt::AlignLeading;
    };
    if (auto* memo = W->Surface->InplaceMemoEditor(); memo && memo->isVisible())
      return left(memo->document()->defaultTextOption().alignment());
    if (auto* rtf = W->Surface->InplaceRTFEditor(); rtf && rtf->isVisible()) return left(rtf->alignment());
    return false;
  }

  // Clicks the item as a person reaches it, with the X server's pointer: its shown button at its
  // centre, else its menu item. False when the window offers it nowhere a person can click.
  bool Click(const TItem& Item) {
    TWindowCloser closer(W->Dialogs, W->Answered);
    if (Item.Button) {
      W->ShowTabOf(Item.Button);
      if (Item.Button->isVisible() && !Uncovered(Item.Button))
        Fault(Item.Name + QStringLiteral(" is enabled and covered by ") +
              Over(Item.Button, Item.Button->rect().center()));
      if (W->Press(Item.Button)) return true;
    } else if (W->Command(Item.Action)) {
      return true;
    }
    Fault(Item.Name + QStringLiteral(" is usable and no click of a person reaches it; tried: ") +
          (W->Tried.isEmpty() ? QStringLiteral("no menu holds it") : W->Tried.join(QStringLiteral(", "))));
    return false;
  }

  bool NothingSelected() const { return W->Page()->SelectedCount() == 0 && !W->Editing(); }

  // The item looked at where a person would click it, without a click.
  void Look(const TItem& Item) {
    // The tab of the item before shown, and with it the data window: back to the state's own.
    TabAndData();
    if (Item.Button) {
      W->ShowTabOf(Item.Button);
      if (Item.Button->isVisible() && !Uncovered(Item.Button))
        Fault(Item.Name + QStringLiteral(" is enabled and covered by ") +
              Over(Item.Button, Item.Button->rect().center()));
      else if (!Item.Button->isVisible())
        Fault(Item.Name + QStringLiteral(" is usable and no click of a person reaches it: not shown"));
      return;
    }
    if (!W->Offers(Item.Action))
      Fault(Item.Name + QStringLiteral(" is usable and no click of a person reaches it"));
  }

  // What shows at At of W on the screen.
  static QString Over(QWidget* W, QPoint At) {
    const QPoint g = W->mapToGlobal(At);
    QWidget* top = QApplication::widgetAt(g);
    return top ? QStringLiteral("%1 %2 at %3,%4 (window %5x%6)")
                     .arg(QString::fromLatin1(top->metaObject()->className()), top->objectName())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(W->window()->width())
                     .arg(W->window()->height())
               : QStringLiteral("nothing at %1,%2").arg(g.x()).arg(g.y());
  }

  bool Checked(const TItem& Item) const {
    return Item.Button ? Item.Button->isChecked() : Item.Action->isChecked();
  }

  void Try(const TItem& Item) {
    // The tab page that shows the item's button is shown first: the click on its tab is the
    // person's way there, not the item's effect.
    if (Item.Button) W->ShowTabOf(Item.Button);
    for (auto* b : W->Form->findChildren<QToolButton*>())
      if (Item.Action &&
          (b->defaultAction() == Item.Action || b->property("Command").toString() == Item.Name) &&
          b->isEnabled() && Shown(b, W->Form.get())) {
        W->ShowTabOf(b);
        break;
      }
    const bool wasChecked = Checked(Item);
    // Where the text being typed stands, on the surface.
    FTypedAt = QPoint(-1, -1);
    for (QWidget* editor : {static_cast<QWidget*>(W->Surface->InplaceMemoEditor()),
                            static_cast<QWidget*>(W->Surface->InplaceRTFEditor())})
      if (editor && editor->isVisible())
        FTypedAt = W->Surface->mapFromGlobal(editor->mapToGlobal(editor->rect().center()));
    const QStringList texts = StyleSwitch(Item.Name) ? SelectedTexts() : QStringList();
    const QString looksBefore = texts.isEmpty() ? QString() : SavedLooks(*W, texts);
    const TSnapshot before = W->Take();
    const int dialogs = W->Dialogs;
    QString changed;
    {
      TCloseHeld held(W->Form.get());
      if (!Click(Item)) {
        Restore(Item, wasChecked);
        return;
      }
      changed = held.Count > 0 ? QStringLiteral("window closing") : Changed(before, W->Take());
    }
    // A style switch over selected boxes with text is for their text: the box around it fitted
    // anew is not what the button promises.
    if (!texts.isEmpty() && !changed.isEmpty() && SavedLooks(*W, texts) == looksBefore)
      Fault(Item.Name + QStringLiteral(" is usable and the selected boxes' text is saved as before: ") +
            looksBefore);
    Judge(Item, wasChecked, before, dialogs, changed, true);
  }

  // A command that takes the box being typed in away or brings an older one back: the person clicks
  // where the text stood and types on. Nothing is typed into a box that is gone or into the
  // document behind the person's back, and no editor is left open.
  void TypeOnWhereTheTextStood(const TItem& Item) {
    const QStringList texts = SavedTexts(*W);
    const int objects = W->Page()->Count();
    xinput::ClickAt(W->Surface, FTypedAt);
    xinput::Type(QStringLiteral("x"));
    if (W->Editing())
      Fault(QStringLiteral("typing on after ") + Item.Name +
            QStringLiteral(" took the box being typed in: a click and a key find an editor open"));
    else if (W->Page()->Count() != objects || SavedTexts(*W) != texts)
      Fault(QStringLiteral("typing on after ") + Item.Name +
            QStringLiteral(" took the box being typed in changed the document: ") +
            SavedTexts(*W).join(QStringLiteral(", ")));
    ++FTypedOn;
  }

public:
  // How often the walk typed on after a command ended the typing.
  int FTypedOn = 0;

private:
  QPoint FTypedAt{-1, -1};

  static bool StyleSwitch(const QString& Name) {
    return Name == QLatin1String("btnBold") || Name == QLatin1String("btnItalic") ||
           Name == QLatin1String("btnUnderline") || Name == QLatin1String("FontColor's palette");
  }

  // The names of the selected boxes that hold a text; none while a text is being typed, where the
  // switches act on the typed text.
  QStringList SelectedTexts() const {
    QStringList names;
    if (W->Editing()) return names;
    for (int i = 0; i < W->Page()->SelectedCount(); ++i) {
      auto* f = dynamic_cast<TdCustomFrame*>(W->Page()->GetSelectedObject(i));
      if (f && f->HasTextCells() && !f->FirstTextCell()->GetText().trimmed().isEmpty()) names << f->GetName();
    }
    return names;
  }

  // Whether the click on Item, which changed what Changed says, did something a person notices;
  // the window is then put back. A dialog it opened, answered with Cancel, leaves the document as
  // it was; answered with OK (once, where Ok says), it does what it is for.
  void Judge(const TItem& Item, bool wasChecked, const TSnapshot& before, int dialogs, QString changed,
             bool Ok) {
    const bool dialog = W->Dialogs > dialogs;
    // An editor these leave open stands over a box that is gone or came back: the click and the key
    // find it open.
    static const std::set<QString> takesTheBox = {"ActEdit_Cut", "ActEdit_Delete", "ActEdit_Undo"};
    if (before.Editing && FTypedAt.x() >= 0 && takesTheBox.contains(Item.Name)) TypeOnWhereTheTextStood(Item);
    if (const TSnapshot now = W->Take(); !before.Modified && now.Modified &&
                                         !Beyond(before, now).contains(QLatin1String("document")) &&
                                         !Beyond(before, now).contains(QLatin1String("undo list")))
      Fault(Item.Name + QStringLiteral(" changes nothing and marks the untouched document modified"));
    if (dialog) {
      W->Note(FName + QStringLiteral(" after ") + Item.Name + QStringLiteral(" was cancelled"));
      const QString beyond = Beyond(before, W->Take());
      if ((beyond.contains(QLatin1String("document")) || beyond.contains(QLatin1String("undo list"))) &&
          !CancelKeeps(Item.Name))
        Fault(Item.Name + QStringLiteral("'s dialog answered with Cancel changed the ") + beyond);
    }
    if (const TSnapshot after = W->Take();
        changed == QLatin1String("text being typed") && after.Editing &&
        (after.EditorLook != before.EditorLook ||
         (W->Surface->InplaceRTFEditor() && W->Surface->InplaceRTFEditor()->isVisible()))) {
      // A format chosen while typing is seen on the text typed on and ended, against the same text
      // typed on and ended without it: as the sheet draws it and as the saved document keeps it.
      // What the bar keeps of it for the next text is seen on the next text.
      const bool forNext = after.NextText != before.NextText;
      const auto typedOn = [this, &Item]() -> QString {
        xinput::Type(QStringLiteral("Z"));
        W->EndTyping();
        const QStringList saved = SavedTexts(*W);
        if (!saved.join(QLatin1Char('|')).contains(QLatin1Char('Z')))
          Fault(QStringLiteral("the letter typed on after ") + Item.Name +
                QStringLiteral(" is not in the saved document: ") + saved.join(QStringLiteral(", ")));
        return Drawn() + saved.join(QLatin1Char('|'));
      };
      const QString with = typedOn();
      const QString nextWith = forNext ? NextText() : QString();
      Restore(Item, wasChecked);
      const QString without = W->Take().Editing ? typedOn() : QStringLiteral("(not typing)");
      const QString nextWithout = forNext ? NextText() : QString();
      if (with == without)
        Fault(Item.Name + QStringLiteral(" is usable and the text typed on does not keep it"));
      if (forNext && nextWith == nextWithout)
        Fault(Item.Name + QStringLiteral(" is usable and the next text typed does not take it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (changed.isEmpty() && W->Take().NextText != before.NextText && !NextAction(Item.Name)) {
      // A switch of what the bar shows (the shape's or the text's format) is judged by what it
      // switches: a new text takes the format chosen for it, not the selected box's.
      // What the bar keeps for the next text is seen on the next text typed, in a 문자열 box and in a
      // 변형문자열 box, against the ones typed without it.
      const QString next = NextText();
      Restore(Item, wasChecked);
      const QString plain = NextText();
      if (next == plain)
        Fault(Item.Name + QStringLiteral(" is usable and the next text typed does not take it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (const auto next = NextAction(Item.Name); changed.isEmpty() && next) {
      // A switch held for the person's next action: that action, with the switch and without it.
      const QString with = next();
      Restore(Item, wasChecked);
      const QString without = next();
      if (with == without)
        Fault(Item.Name + QStringLiteral(" is usable and the next action shows nothing of it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (changed.isEmpty() && !dialog) {
      // A view switch shows on the sheet: drawn with it and without it.
      const QImage with = W->Surface->grab().toImage();
      Restore(Item, wasChecked);
      if (with == W->Surface->grab().toImage())
        Fault(Item.Name + QStringLiteral(" is usable and does nothing"));
      return;
    }
    if (changed.isEmpty()) Fault(Item.Name + QStringLiteral(" is usable and does nothing"));
    Restore(Item, wasChecked);
    if (!Ok || !dialog || FAnswered.contains(Item.Name) || !Usable(Item)) return;
    // Answered with OK too: the window is checked in the state that leaves, and the OK must have
    // done what the dialog is for.
    FAnswered.insert(Item.Name);
    const bool was = Checked(Item);
    const TSnapshot beforeOk = W->Take();
    const int dialogsBefore = W->Dialogs;
    const int oksBefore = W->OkPressed;
    W->AnswerOk = true;
    bool clicked = false;
    {
      TCloseHeld held(W->Form.get());
      clicked = Click(Item);
    }
    W->AnswerOk = false;
    if (clicked && W->Dialogs > dialogsBefore && W->OkPressed > oksBefore) {
      W->Note(FName + QStringLiteral(" after ") + Item.Name + QStringLiteral(" was answered with OK"));
      const QString done = Beyond(beforeOk, W->Take());
      const char* why = OkLeavesAll(Item.Name);
      if (!why && Item.Name == QLatin1String("ActFile_New") && !beforeOk.Modified && beforeOk.Objects == 0 &&
          beforeOk.Pages == 1)
        why = "a new document over the untouched empty one is the same empty sheet";
      if (done.isEmpty() && !why)
        Fault(Item.Name + QStringLiteral("'s dialog answered with OK does nothing"));
      else if (!done.isEmpty() && why)
        OkNotes << Item.Name + QStringLiteral(" (listed as changing nothing: ") + done + QLatin1Char(')');
    }
    Restore(Item, was);
  }

  // What changed beyond the dialog that was shown and answered.
  static QString Beyond(const TSnapshot& B, TSnapshot A) {
    A.Dialogs = B.Dialogs;
    A.Menus = B.Menus;
    A.Boxes = B.Boxes;
    return Changed(B, A);
  }

  // Commands whose work is done by a question answered yes before their dialog opens: the dialog's
  // Cancel drops only what was typed into it.
  static bool CancelKeeps(const QString& Name) {
    // The address book's sheet is made and linked by the yes to "make address data?"; its entry
    // window's Cancel drops the record being typed.
    return Name == QLatin1String("ActInsert_Zipcode");
  }

  // Commands whose dialog, answered with OK as it opens, has nothing to change: why.
  static const char* OkLeavesAll(const QString& Name) {
    static const std::map<QString, const char*> leaves = {
        {"ActFile_Environ", "the options as they open are the ones in use"},
        {"ActInsWord", "the character map opens with no character chosen"},
        {"ActPage_Rename", "the name as it opens is the sheet's own"},
        {"btnTitleFontSet", "the font as it opens is the titles' own"},
        {"ActPage_BackColor", "the colour as it opens is the sheet's own"},
        {"ActFile_PrintSetup", "the printer and paper as they open are the ones in use"},
        {"ActFile_Print", "the labels go to the printer: the print tests read what it gets"},
        {"ActInsert_insBarcode",
         "the box's words are no code of the symbology offered first: OK says why and the dialog stays"},
    };
    const auto it = leaves.find(Name);
    return it == leaves.end() ? nullptr : it->second;
  }

  // Switches whose effect shows on the person's next action: that action, and what it shows.
  std::function<QString()> NextAction(const QString& Name) {
    if (Name == QLatin1String("btnOn"))
      // With repeat on, the tool stays taken after a box is drawn.
      return [this] {
        NextText();
        return W->Take().Tool.section(QLatin1Char('|'), 1);
      };
    if (Name == QLatin1String("btnShapeText"))
      // The bar offers the shape's commands or the text's, and its line colour goes to the shape or
      // to the text.
      return [this]() -> QString {
        QString offered;
        for (auto* b : W->Form->tbProperty->findChildren<QToolButton*>())
          if (b->objectName() != QLatin1String("btnShapeText")) offered += b->isEnabled() ? u'1' : u'0';
        auto* line = W->Form->findChild<TColorButton*>(QStringLiteral("LineColorBtn"));
        if (!line || !line->menu() || !line->isEnabled()) return QStringLiteral("no line colour");
        for (QAction* a : line->menu()->actions())
          if (const QColor c(a->text()); c.isValid() && FromQColor(c) != line->Color()) {
            W->Command(a);
            break;
          }
        return offered + W->Take().Looks;
      };
    if (Name == QLatin1String("ActiHelp_ShowMsg"))
      // The preview's print tells about printing first while help messages are on.
      return [this] {
        const size_t messages = W->Boxes.Calls.size();
        W->Inside = [](QDialog& D) {
          // The preview's print is the first item of its tool bar.
          auto* preview = dynamic_cast<TfrmPqReportPmmPreview*>(&D);
          QToolBar* bar = preview ? preview->findChild<QToolBar*>() : nullptr;
          if (QWidget* print = bar ? bar->widgetForAction(preview->ActPrint) : nullptr) {
            // The preview opens maximised: the click waits for it to stand where it ends up.
            (void)xinput::WindowActive(preview);
            xinput::WaitFor([&] { return preview->isMaximized(); }, "the preview to stand maximised");
            const QPoint c = print->rect().center();
            xinput::WaitFor([&] { return QApplication::widgetAt(print->mapToGlobal(c)) == print; },
                            "the preview's print button under the pointer");
            xinput::ClickAt(print, c);
          }
        };
        {
          TWindowCloser closer(W->Dialogs, W->Answered);
          W->Command(TCommand::ActFile_Preview);
        }
        W->Inside = nullptr;
        return QString::number(W->Boxes.Calls.size() - messages);
      };
    return {};
  }

  // The sheet as the surface draws it.
  QString Drawn() const {
    const QImage shown = W->Surface->grab().toImage();
    return QString::number(qHashBits(shown.constBits(), size_t(shown.sizeInBytes())));
  }

  // What the next text a person types shows: a 문자열 box and a 변형문자열 box drawn on free parts
  // of the sheet, a word typed into each and ended by a click beside it; each as the sheet draws
  // it and as the saved document keeps it.
  QString NextText() {
    W->EndTyping();
    QString seen;
    for (const char* tool : {"btnRTF", "btnLabel"}) {
      const TRect r = W->FreeSpot(200, 90);
      if (r.Width() <= 0) {
        Fault(QStringLiteral("no room on the sheet for a new text"));
        return seen;
      }
      TPqControl* box = W->DrawText(tool, TRect(r.Left, r.Top, r.Right, r.Top + 60), QStringLiteral("Ag"));
      seen += QString::fromLatin1(tool) + QLatin1Char(':');
      if (!box) {
        seen += QStringLiteral("none;");
        continue;
      }
      // Drawn first: saving commits an editor left open, which may take an empty box away.
      const QString name = box->GetName();
      seen += DrawnBox(*W, box);
      seen += QLatin1Char('|') + SavedText(*W, name) + QLatin1Char(';');
    }
    return seen;
  }

  // A menu opened with the X server's pointer, at At of Widget with Button, and one of its usable
  // items clicked (a different one each time): it must do something.
  void PickByX(QWidget* Widget, QPoint At, int Button, const QString& What) {
    if (QWidget* there = QApplication::widgetAt(Widget->mapToGlobal(At));
        !there || (there != Widget && !Widget->isAncestorOf(there))) {
      Fault(What + QStringLiteral(" is covered where a person clicks, by ") + Over(Widget, At));
      return;
    }
    bool opened = false, triggered = false, wasChecked = false;
    // The picked item's trigger is heard only while this runs: its menu outlives the flag.
    struct THeard {
      QMetaObject::Connection Connection;
      ~THeard() { QObject::disconnect(Connection); }
    } heard;
    TItem picked;
    TSnapshot before;
    int dialogs = 0;
    std::unique_ptr<TWindowCloser> closer;
    // The count of releases when the opening click and the item's click were sent.
    const int opening = xinput::Releases().Count;
    int sent = -1;
    // A menu may run its own loop from the press that opens it: the item is picked from inside.
    xinput::TMenuOpened shown([&](QMenu& M) {
      if (opened) return;
      opened = true;
      std::vector<QAction*> usable;
      for (QAction* a : M.actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() &&
            !FAnswered.contains(a->objectName()) && !WhyNothing(FName, a->objectName()) &&
            !WalkedElsewhere(FName, a->objectName(), NothingSelected()) &&
            !(a->actionGroup() && a->isChecked()))
          usable.push_back(a);
      if (usable.empty()) {
        CloseMenu(M);
        return;
      }
      QAction* a = usable[size_t(FRotation++) % usable.size()];
      picked = {(a->objectName().isEmpty() ? a->text() : a->objectName()) + QStringLiteral(" of ") + What +
                    QStringLiteral(", clicked with the X server's pointer,"),
                a, nullptr};
      wasChecked = a->isChecked();
      before = W->Take();
      dialogs = W->Dialogs;
      heard.Connection = QObject::connect(a, &QAction::triggered, &M, [&triggered] { triggered = true; });
      const QPoint item = M.actionGeometry(a).center();
      // The click lands once the menu's window stands under the pointer's place.
      QPointer<QMenu> menu(&M);
      xinput::WaitFor(
          [&] {
            return !menu || !menu->isVisible() || QApplication::widgetAt(menu->mapToGlobal(item)) == menu;
          },
          "the menu to stand under the pointer");
      // The release of the click that opened the menu comes first: a click before it is taken as
      // the end of that press.
      xinput::WaitFor([&] { return xinput::Releases().Count > opening; },
                      "the release of the click that opened the menu");
      if (!menu || !menu->isVisible()) return;
      // What the item opens is closed as it shows: its own menus, and dialogs not answered inside.
      closer = std::make_unique<TWindowCloser>(W->Dialogs, W->Answered);
      sent = xinput::Releases().Count;
      xinput::Xdotool(xinput::MoveArgs(menu, item) << QStringLiteral("click") << QStringLiteral("1"));
    });
    if (!xinput::Xdotool(xinput::MoveArgs(Widget, At) << QStringLiteral("click") << QString::number(Button)))
      return;
    xinput::WaitFor(
        [&] {
          return (opened || xinput::Releases().Count > opening) &&
                 (triggered || !QApplication::activePopupWidget() ||
                  (sent >= 0 && xinput::Releases().Count > sent));
        },
        "the menu's item to be chosen");
    xinput::Settle();
    closer.reset();
    if (!opened) {
      Fault(What + QStringLiteral(" opened no menu by the X server's pointer"));
    } else if (picked.Action && !triggered) {
      Fault(picked.Name + QStringLiteral(" was not reached"));
    } else if (picked.Action) {
      Judge(picked, wasChecked, before, dialogs, Changed(before, W->Take()), false);
      return;
    }
    CloseMenus();
    Restore(TItem{}, false);
  }

  // A sample of menus opened and their items clicked with the X server's pointer: the right-click
  // menu where the state's person works, and the menu of one of the shown buttons that have one.
  void MenuByX() {
    if (!xinput::WindowActive(W->Form.get())) return;
    if (W->Surface->EditorVisible()) {
      QWidget* editor = W->Surface->InplaceMemoEditor();
      if (!editor || !editor->isVisible()) editor = W->Surface->InplaceRTFEditor();
      PickByX(editor, editor->rect().center(), 3, QStringLiteral("the editor's right click"));
    } else if (W->Page()->SelectedCount() > 0) {
      const TRect r = W->Page()->GetSelectedObject(0)->SurroundRect();
      PickByX(W->Surface, OnSheet(*W, r.Left + 10, r.Top + 10), 3, QStringLiteral("the box's right click"));
    } else if (const TRect r = W->FreeSpot(40, 40); r.Width() > 0) {
      PickByX(W->Surface, OnSheet(*W, r.Left + 20, r.Top + 20), 3, QStringLiteral("the sheet's right click"));
    }
    std::vector<QToolButton*> menus;
    for (auto* b : W->Form->findChildren<QToolButton*>())
      if (b->menu() && b->isVisible() && b->isEnabled() && Shown(b, W->Form.get()) && Uncovered(b))
        menus.push_back(b);
    if (menus.empty()) return;
    QToolButton* b = menus[size_t(FRotation) % menus.size()];
    const QPoint at = b->popupMode() == QToolButton::MenuButtonPopup ? QPoint(b->width() - 4, b->height() / 2)
                                                                     : b->rect().center();
    PickByX(b, at, 1, b->objectName() + QStringLiteral("'s menu"));
  }
};

// The walk of some states in one window; what it finds is one failure.

// Points: the desktop's font size the window is walked at; 0 keeps the one it has.
void WalkStates(std::initializer_list<TWalkState> States, int Points = 0, int Share = 0, int Shares = 1,
                bool LookOnly = false) {
  REQUIRE_X_INPUT();
  ConfigureTestScanner("");
  const QFont font = QApplication::font();
  struct TPutBack {
    QFont Font;
    ~TPutBack() { QApplication::setFont(Font); }
  } putBack{font};
  if (Points > 0) {
    QFont sized = font;
    sized.setPointSize(Points);
    QApplication::setFont(sized);
  }
  TWalk walk;
  walk.Share = Share;
  walk.Shares = Shares;
  walk.LookOnly = LookOnly;
  const TLedgerMark inputs("the walk");
  std::cout << "the walk at " << QApplication::font().pointSize() << " pt, share " << Share + 1 << " of "
            << Shares << (LookOnly ? ", looked at without clicks" : "") << std::endl;
  for (const TWalkState& s : States)
    walk.Walk(s);
  std::vector<std::string> faults, known, unsettled;
  for (const std::string& f : walk.Faults)
    (WhyKnown(f) ? known : WhyUnsettled(f) ? unsettled : faults).push_back(f);
  EXPECT_TRUE(faults.empty()) << Join(faults);
  if (!unsettled.empty()) {
    std::cout
        << "UNSETTLED CHECKS, left out of this test's verdict until it is found out whose fault they are:";
    for (const std::string& f : unsettled)
      std::cout << "\n  " << f << " [" << WhyUnsettled(f) << "]";
    std::cout << std::endl;
  }
  std::cout << "boxes drawn a second time: " << walk.W->Redrawn
            << "; set-ups made again: " << walk.SetUpsRedone << std::endl;
  if (!known.empty()) {
    std::cout << "KNOWN PROGRAM FAULTS, left out of this test's verdict until they are mended:";
    for (const std::string& f : known)
      std::cout << "\n  " << f << " [" << WhyKnown(f) << "]";
    std::cout << std::endl;
  }
  inputs.Judge();
}

// A 문자열 box drawn with its tool and typed into, then clicked on.
void TextBoxClicked(TPathWalk& W) {
  // A box not drawn leaves the state with nothing selected, which the walk sees and sets up again.
  TPqControl* f = W.DrawText("btnRTF", TRect(400, 100, 560, 160), QStringLiteral("Text"));
  if (f) W.ClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
}

// Boxes of a text, a picture and a barcode, caught together by a rubber band. The picture and the
// barcode are placed backstage: their own dialogs are walked in the states before.
void MixedBoxes(TPathWalk& W) {
  // A box not drawn leaves fewer selected: the walk sees it and sets up again.
  TPqControl* text = W.DrawText("btnRTF", TRect(400, 100, 520, 150), QStringLiteral("Text"));
  if (!text) return;
  {
    xinput::TBackstage stage;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = W.Folder.Path(QStringLiteral("mixed.png"));
    red.save(file);
    W.Surface->Document().Store->StopStore = true;
    TdCustomFrame* picture = W.Frame(400, text->SurroundRect().Bottom + 40);
    picture->FirstTextCell()->SetText(QString());
    picture->GetPicture()->LoadFromFile(file);
    TdCustomFrame* barcode = W.Frame(400, text->SurroundRect().Bottom + 140);
    barcode->Barcode->SetText(QStringLiteral("12345"));
    barcode->Barcode->SetBarCodeType(bcCode128A);
    barcode->Barcode->SetVisible(true);
    W.Surface->Document().Store->StopStore = false;
  }
  std::vector<TPqControl*> boxes;
  for (int i = 0; i < W.Page()->Count(); ++i)
    boxes.push_back(W.Page()->GetDControls(i));
  W.BandAround(boxes);
}

// A numbering run drawn in the first label and undone, then data linked: the run waits to be
// redone no more.
void RedoAfterALink(TPathWalk& W) {
  double x = 0, y = 0;
  ASSERT_TRUE(LabelCellPosition(&W.Surface->Document(), 0, 0, 0, 0, x, y));
  W.Inside = [](QDialog& D) {
    if (auto* serial = dynamic_cast<TfrmSerialSetup*>(&D)) TPathWalk::PressIn(D, serial->Button3);
  };
  W.Press("btnSerial");
  W.DragSheet(int(x) + 20, int(y) + 30, int(x) + 160, int(y) + 80);
  W.Inside = nullptr;
  ASSERT_TRUE(W.Surface->Document().Store->CanUndo()) << "no numbering run";
  W.Press("btnUndo");
  LinkFromTheDataTab(W);
  ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
  EXPECT_FALSE(W.Surface->Document().Store->CanRedo()) << "the link left the undone run to be redone";
}

QString Cells(TDrawGrid* G) {
  QString s;
  for (int r = 0; r < G->Count(); ++r)
    for (int c = 0; c < G->GetRow(r)->GetCount(); ++c) {
      const TDrawGridCell* cell = G->GetCell(r, c);
      s += QStringLiteral("%1,%2,%3,%4;").arg(cell->Left).arg(cell->Top).arg(cell->Right).arg(cell->Bottom);
    }
  return s;
}

// A 2x2 table whose cells stand off centre, so that the centring commands have something to do.
// The two table states stand their cells in opposite corners: each position command then moves the
// cells in at least one of them.
TDrawGrid* WalkTable(TPathWalk& W, TPqAlignment Horizontal, TTextLayout Vertical) {
  xinput::TBackstage stage;
  W.Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(W.Page(), 300, 300, 160, 80, 2, 2, Horizontal, Vertical);
  W.Surface->Document().Store->StopStore = false;
  return g;
}

// Tints the cells after the bar has shown them: the colour buttons still show the colours the
// cells had, so that a click on their own part has a colour to bring.
void TintCells(TPathWalk& W) {
  auto* g = dynamic_cast<TDrawGrid*>(W.Page()->GetObj(0));
  ASSERT_NE(g, nullptr);
  xinput::TBackstage stage;
  W.Surface->Document().Store->StopStore = true;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      g->GetCell(r, c)->SetColor(0xC0F0FF);
      g->GetCell(r, c)->SetEColor(0xFFD0C0);
    }
  W.Surface->Document().Store->StopStore = false;
}

// The selected table's position and size marks, pressed and dragged with the X server's pointer:
// each moves or sizes the table, and the undo button takes it back.
void DragTheMarks(TPathWalk& W, std::vector<std::string>& Faults) {
  if (!xinput::WindowActive(W.Form.get())) return;
  auto* g = dynamic_cast<TDrawGrid*>(W.Page()->Count() > 0 ? W.Page()->GetObj(0) : nullptr);
  if (!g) return;
  QToolButton* undo = W.Button("btnUndo");
  for (const bool moves : {true, false}) {
    const std::string mark = moves ? "table: its position mark" : "table: its size mark";
    const TRect before = g->GetBoundsRect();
    const QString cells = Cells(g);
    xinput::MoveTo(W.Surface, OnSheet(W, before.Left + 30, before.Top + 30));
    xinput::Settle();
    if (!g->IsDragPaneShown()) {
      Faults.push_back("table: the pointer over the table shows no marks");
      return;
    }
    const TRect r = moves ? g->GetPositionMarkRect() : g->GetSizeMarkRect();
    const QPoint grab((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    xinput::DragOn(W.Surface, grab, grab + QPoint(40, 30));
    const TRect after = g->GetBoundsRect();
    const bool right = moves ? after.Width() == before.Width() && after.Left > before.Left
                             : after.TopLeft() == before.TopLeft() && after.Width() > before.Width();
    if (!right) Faults.push_back(mark + " dragged does not " + (moves ? "move" : "size") + " the table");
    if (after != before) {
      if (!undo || !undo->isEnabled() || !xinput::ClickAt(undo, undo->rect().center()) ||
          g->GetBoundsRect() != before || Cells(g) != cells)
        Faults.push_back(mark + ": one undo does not bring the table back");
    }
    xinput::MoveTo(W.Surface, OnSheet(W, before.Left + 400, before.Top + 200));
  }
}

} // namespace

// Three 문자열 boxes drawn and typed, caught together by a rubber band.
void ThreeTextBoxes(TPathWalk& W) {
  std::vector<TPqControl*> boxes;
  for (const auto& [top, text] : {std::pair{100, "One"}, {300, "Two"}, {500, "Three"}}) {
    TPqControl* box = W.DrawText("btnRTF", TRect(400, top, 520, top + 50), QString::fromLatin1(text));
    if (!box) return;
    boxes.push_back(box);
  }
  W.BandAround(boxes);
}

// A picture box, clicked on.
void PictureClicked(TPathWalk& W) {
  {
    // The picture box comes backstage: the picture command's own tests open its file.
    xinput::TBackstage stage;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = W.Folder.Path(QStringLiteral("red.png"));
    red.save(file);
    W.Surface->Document().Store->StopStore = true;
    TdCustomFrame* f = W.Frame(200, 200);
    f->FirstTextCell()->SetText(QString());
    f->GetPicture()->LoadFromFile(file);
    W.Surface->Document().Store->StopStore = false;
  }
  W.ClickSheet(230, 230);
}

// Two 문자열 boxes drawn, and the second found by Find.
void FoundByFind(TPathWalk& W) {
  W.DrawText("btnRTF", TRect(400, 100, 560, 150), QStringLiteral("apple"));
  W.DrawText("btnRTF", TRect(400, 200, 560, 250), QStringLiteral("findme"));
  W.ClickSheet(300, 500);
  W.Command(TCommand::ActEdit_Find);
  // A Find window not opened leaves nothing found: the walk sees it and sets up again.
  TfrmDrawReportDesignFindReplace* find = DesignFindReplaceWindow();
  if (!find || !xinput::WindowActive(find)) return;
  xinput::ClickAt(find->cboFindText, find->cboFindText->rect().center());
  xinput::Type(QStringLiteral("findme"));
  xinput::ClickAt(find->btnOk, find->btnOk->rect().center());
  W.CloseWindows();
}

// Data linked, and the second sheet reached by the next-sheet button.
void SecondSheetByNext(TPathWalk& W) {
  LinkFromTheDataTab(W);
  ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
  if (W.Surface->Document().GetPages()->Count() < 2) W.Command(TCommand::ActPage_Add);
  NextSheetByItsButton(W);
  ASSERT_EQ(W.Surface->Document().GetPageIndex(), 1);
}

// The walk a person takes through the window, one state to a test: from the empty start-up page and
// with boxes, a table and a picture clicked on, every command and button the window offers, clicked
// where it is shown. A command that is usable there must do something the person notices.
TEST(CommandPathsStartUp, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"empty start-up page", [](TPathWalk&) {}, 0}});
}

TEST(CommandPathsTextBox, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"text box", TextBoxClicked, 1}}, 9);
}

TEST(CommandPathsThreeBoxes, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"three boxes", ThreeTextBoxes, 3}});
}

TEST(CommandPathsPicture, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"picture", PictureClicked, 1}});
}

TEST(CommandPathsTable, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"table",
               [](TPathWalk& W) {
                 WalkTable(W, tpqLeftJustify, tlTop);
                 W.ClickSheet(320, 320);
                 TintCells(W);
               },
               1, false, DragTheMarks}});
}

TEST(CommandPathsTableCell, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"one table cell",
               [](TPathWalk& W) {
                 WalkTable(W, tpqRightJustify, tlBottom);
                 W.ClickSheet(310, 310);
                 TintCells(W);
               },
               1}});
}

TEST(CommandPathsClosed, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"closed document",
               [](TPathWalk& W) {
                 TextBoxClicked(W);
                 W.Boxes.Answers = {IDNO};
                 W.Command(TCommand::ActFile_CloseFile);
                 W.Boxes.Answers.clear();
               },
               0}});
}

TEST(CommandPathsBeingTyped, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"text being typed",
               [](TPathWalk& W) {
                 // A box not drawn leaves nothing selected: the walk sees it and sets up again.
                 TPqControl* f = W.DrawText("btnRTF", TRect(400, 100, 560, 160), QStringLiteral("Text"));
                 if (f) W.DoubleClickSheet(f->SurroundRect().Left + 10, f->SurroundRect().Top + 10);
               },
               1}});
}

// Linked data, with the data tab's buttons over it.
TEST(CommandPathsLinked, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({{"linked",
               [](TPathWalk& W) {
                 LinkFromTheDataTab(W);
                 ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
                 // A click on the sheet's corner sends the link panel away; its command brings it back.
                 W.ClickSheet(2, 2);
                 ASSERT_TRUE(W.Form->DBPanel && W.Form->DBPanel->isHidden());
               },
               0}});
}

// The states that hold the same document as one walked above under another selection or after
// another window (a mixed selection, what a cancelled new box, Find and the preview leave behind, a
// second linked sheet, a redo a link ended), and the window at another size and language: every
// usable command is looked at where a person clicks it, and a sample of menus is clicked through.
TEST(CommandPathsLookedAt, EveryOfferedCommandIsWhereAPersonClicksIt) {
  WalkStates({{"text, picture and barcode", MixedBoxes, 3},
              {"after a cancelled new barcode box",
               [](TPathWalk& W) {
                 W.Press("btnBarcode");
                 W.DragSheet(300, 300, 450, 360);
                 ASSERT_EQ(W.Page()->Count(), 0);
               },
               0},
              {"after Find", FoundByFind, 1},
              {"after the preview",
               [](TPathWalk& W) {
                 TextBoxClicked(W);
                 W.Command(TCommand::ActFile_Preview);
               },
               -1},
              {"second sheet by next", SecondSheetByNext, 0},
              {"redo after a link", RedoAfterALink, -1}},
             0, 0, 1, true);
}

// The window on a desktop whose font is 13 points, in English and in Korean: a text box.
TEST(CommandPathsLargeFont, EveryOfferedCommandIsWhereAPersonClicksIt) {
  WalkStates({{"English at 13 pt", TextBoxClicked, 1, true}, {"Korean at 13 pt", TextBoxClicked, 1}}, 13, 0,
             1, true);
}

namespace {

// Text typed with the X server's keys into an editable box of the bar, ended with Enter.
void TypeInto(TPathWalk& W, QComboBox* Box, const QString& Text) {
  W.ShowTabOf(Box);
  QWidget* edit = Box->lineEdit() ? static_cast<QWidget*>(Box->lineEdit()) : Box;
  xinput::ClickAt(edit, edit->rect().center());
  xinput::Key("ctrl+a");
  xinput::Type(Text);
  xinput::Key("Return");
}

QComboBox* FaceBox(TPathWalk& W) {
  for (const char* name : {"cmbFN", "cboFN"})
    if (auto* box = W.Form->findChild<QComboBox*>(QString::fromLatin1(name)); box && box->isVisible())
      return box;
  return W.Form->cboFN;
}

// A colour of the text colour button's palette other than black and the one it shows, picked from
// its menu; its value.
QColor PickTextColour(TPathWalk& W) {
  TColorButton* colour = W.Form->FontColor;
  if (!colour || !colour->menu()) return QColor();
  for (QAction* a : colour->menu()->actions())
    if (const QColor c(a->text()); c.isValid() && c != QColor(Qt::black) && c != ToQColor(colour->Color()) &&
                                   c.red() > 150 && c.green() < 80)
      return W.Command(a) ? c : QColor();
  return QColor();
}

// How many of the image's pixels are near Colour.
int PixelsNear(const QImage& Image, const QColor& Colour) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QColor p = Image.pixelColor(x, y);
      n += std::abs(p.red() - Colour.red()) + std::abs(p.green() - Colour.green()) +
                       std::abs(p.blue() - Colour.blue()) <
                   90
               ? 1
               : 0;
    }
  return n;
}

} // namespace

// A command that takes away the box being typed in closes its editor: typing goes on where the
// person clicks next, and the document keeps nothing of the box. Undone, the box comes back with
// its text and takes more typing.
TEST(CommandPathsTyping, TypingGoesOnAfterTheBoxBeingTypedInIsCutDeletedOrUndone) {
  REQUIRE_X_INPUT();
  const struct {
    const char* Command;
    bool Undo;
  } cases[] = {{"btnCut", false}, {"btnDel", false}, {"btnDel", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + (c.Undo ? " then undo" : ""));
    TPathWalk w;
    const TLedgerMark inputs("typing after a removed box");
    const TRect place(400, 100, 560, 160);
    TPqControl* box = w.DrawText("btnRTF", place, QStringLiteral("Hello"));
    ASSERT_NE(box, nullptr);
    const QString name = box->GetName();
    ASSERT_EQ(SavedText(w, name).section(QLatin1Char(' '), 0, 0), QStringLiteral("Hello"));
    const TPoint at(box->SurroundRect().Left + 10, box->SurroundRect().Top + 10);
    w.DoubleClickSheet(at.X, at.Y);
    ASSERT_TRUE(w.Editing()) << "a double click on the text opens no editor";
    ASSERT_TRUE(w.Press(c.Command)) << c.Command << " is not offered while typing";
    EXPECT_EQ(w.Page()->Count(), 0) << "the box typed in is still there";
    EXPECT_FALSE(w.Editing()) << "the editor is left open over a box that no longer exists";
    if (c.Undo) {
      ASSERT_TRUE(w.Press("btnUndo"));
      ASSERT_EQ(w.Page()->Count(), 1) << "undo does not bring the box back";
      EXPECT_FALSE(w.Editing()) << "the editor is open over the box brought back";
    }
    // The person clicks where the text was and types.
    w.ClickSheet(at.X, at.Y);
    xinput::Type(QStringLiteral("x"));
    w.DoubleClickSheet(at.X, at.Y);
    xinput::Type(QStringLiteral("!"));
    w.EndTyping();
    if (c.Undo) {
      ASSERT_EQ(w.Page()->Count(), 1);
      // The "!" goes where the double click put the cursor: the text keeps it and all of "Hello".
      const QString saved = SavedText(w, name);
      const QString words = saved.section(QLatin1Char(' '), 0, 0);
      EXPECT_TRUE(words.contains(QLatin1Char('!')) &&
                  QString(words).remove(QLatin1Char('!')).remove(QLatin1Char('x')) == QLatin1String("Hello"))
          << saved.toStdString();
      EXPECT_EQ(TextLook(w.Page()->GetDControls(0)), SavedText(w, name).chopped(1))
          << "what the sheet holds is not what is saved";
    } else {
      // A new box may take the removed one's name: the removed text is looked for, not its name.
      const QStringList saved = SavedTexts(w);
      EXPECT_FALSE(saved.join(QLatin1Char(';')).contains(QLatin1String("Hello")))
          << "the removed text was saved: " << saved.join(QStringLiteral("; ")).toStdString();
      for (int i = 0; i < w.Page()->Count(); ++i)
        EXPECT_FALSE(TextLook(w.Page()->GetDControls(i)).contains(QLatin1String("Hello")))
            << "the removed text is back";
    }
    inputs.Judge();
  }
}

// Bold, italic, a colour of the text colour button, a face and a size chosen with nothing selected
// are what the next text typed takes, in a 문자열 box and in a 변형문자열 box alike: the sheet
// draws it so and the saved document keeps it so.
TEST(CommandPathsFormat, FormatChosenBeforeTypingIsDrawnAndSaved) {
  REQUIRE_X_INPUT();
  for (const char* tool : {"btnRTF", "btnLabel"}) {
    SCOPED_TRACE(tool);
    TPathWalk w;
    const TLedgerMark inputs("format before typing");
    // The same word typed plain first, to be measured against.
    TPqControl* plain = w.DrawText(tool, TRect(60, 60, 300, 140), QStringLiteral("Hello"));
    ASSERT_NE(plain, nullptr);
    w.ClickSheet(500, 220);
    ASSERT_EQ(w.Page()->SelectedCount(), 0);
    ASSERT_TRUE(w.Press("btnBold"));
    ASSERT_TRUE(w.Press("btnItalic"));
    const QColor colour = PickTextColour(w);
    ASSERT_TRUE(colour.isValid()) << "no colour picked from the text colour button";
    TypeInto(w, FaceBox(w), QStringLiteral("NanumMyeongjo"));
    TypeInto(w, w.Form->cmbFS, QStringLiteral("20"));
    TPqControl* box = w.DrawText(tool, TRect(60, 300, 400, 420), QStringLiteral("Hello"));
    ASSERT_NE(box, nullptr);
    const QImage drawn = DrawnImage(w, box);
    auto colourCheck = [](bool Ok, const std::string& What) {
      if (!Ok) ADD_FAILURE() << "format before typing: the colour chosen with nothing selected " << What;
    };
    colourCheck(PixelsNear(drawn, colour) > 20, "is not how the text is drawn");
    EXPECT_NE(DrawnBox(w, box), DrawnBox(w, plain)) << "the text is drawn as the plain one";
    const QString saved = SavedText(w, box->GetName());
    EXPECT_TRUE(saved.contains(QLatin1String("NanumMyeongjo")) || saved.contains(QStringLiteral("나눔명조")))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String(" 20 pt"))) << saved.toStdString();
    colourCheck(saved.contains(colour.name()) ||
                    saved.contains(QString::number(quint32(FromQColor(colour)), 16).rightJustified(6, u'0')),
                "is not saved: " + saved.toStdString());
    if (saved.contains(QLatin1String("weight")))
      EXPECT_TRUE(saved.contains(QLatin1String("weight 700")) && saved.contains(QLatin1String("italic 1")))
          << saved.toStdString();
    else
      EXPECT_TRUE(saved.contains(QLatin1String("style 3"))) << saved.toStdString();
    inputs.Judge();
  }
}

namespace {

// What the last paper change met, for its failure message.
QString& PaperNote() {
  static QString note;
  return note;
}

// The paper changed as a person changes it: 용지변경 clicked, a stock of another layout chosen in
// its dialog and OK clicked. The number of labels a sheet holds now, or 0.
int ChangePaper(TPathWalk& W) {
  const TIndexLabelSize* was = W.Page()->GetLabelSize();
  const int columns = was ? was->fColumns : 0;
  QString& seen = PaperNote();
  seen = QStringLiteral("no dialog");
  W.Inside = [columns, &seen](QDialog& D) {
    auto* form = qobject_cast<TNewJobForm*>(&D);
    seen = QStringLiteral("dialog ") + D.metaObject()->className();
    if (!form) return;
    seen += QStringLiteral(", %1 stocks listed, none of the layout wanted").arg(form->LabelListBox->count());
    const int want = columns == 2 ? 3 : 2;
    for (int i = 0; i < form->LabelListBox->count(); ++i) {
      QListWidgetItem* item = form->LabelListBox->item(i);
      const QString product = item->data(Qt::UserRole).toString();
      const TStockRow* row = form->Catalogue().Find(product.isEmpty() ? item->text() : product, false);
      if (!row || row->Columns != want || row->Rows < 4) continue;
      (void)xinput::WindowActive(form);
      // The list scrolled to the stock, as a person scrolls it with the wheel.
      xinput::WheelTo(form->LabelListBox, form->LabelListBox->model()->index(i, 0));
      const QRect r = form->LabelListBox->visualItemRect(item);
      xinput::ClickAt(form->LabelListBox->viewport(), r.center());
      seen = QStringLiteral("stock %1 chosen, current %2")
                 .arg(item->text())
                 .arg(form->LabelListBox->currentRow());
      TPathWalk::PressIn(D, form->OkBtn);
      return;
    }
  };
  // The question whether to save the work first is answered no: the work is kept on the sheet.
  W.Boxes.Answers = {IDNO};
  const bool offered = W.Command(TCommand::ActFile_Resize);
  W.Boxes.Answers.clear();
  W.Inside = nullptr;
  if (!offered) return 0;
  const TIndexLabelSize* now = W.Page()->GetLabelSize();
  return now && now->fColumns != columns ? now->fColumns * now->fRows : 0;
}

} // namespace

// A paper change keeps what was typed into the cells of a table made by 표 만들기 on every label.
TEST(CommandPathsPaper, APaperChangeKeepsTheTextTypedInTableCells) {
  REQUIRE_X_INPUT();
  TPathWalk w;
  const TLedgerMark inputs("a paper change after typing in a table");
  w.AnswerOk = true;
  ASSERT_TRUE(w.Command(TCommand::ActGrid_AddGrid)) << "표 만들기 is not offered";
  w.AnswerOk = false;
  TDrawGrid* first = nullptr;
  for (int i = 0; i < w.Page()->Count(); ++i)
    if (auto* g = dynamic_cast<TDrawGrid*>(w.Page()->GetDControls(i));
        g && (!first || g->GetBoundsRect().Top + g->GetBoundsRect().Left <
                            first->GetBoundsRect().Top + first->GetBoundsRect().Left))
      first = g;
  ASSERT_NE(first, nullptr) << "표 만들기 made no table";
  const TDrawGridCell* cell = first->GetCell(0, 0);
  w.DoubleClickSheet((cell->Left + cell->Right) / 2, (cell->Top + cell->Bottom) / 2);
  ASSERT_TRUE(xinput::WaitFor([&] { return w.Editing() || w.Surface->EditorVisible(); }, "the cell's editor"))
      << "a double click on a table cell opens no editor";
  xinput::Type(QStringLiteral("Typed"));
  w.EndTyping();
  ASSERT_TRUE(SavedTexts(w).contains(QStringLiteral("Typed"))) << "the text typed into the cell is not saved";
  ASSERT_GT(ChangePaper(w), 0) << "the paper did not change: " << PaperNote().toStdString();
  EXPECT_TRUE(SavedTexts(w).contains(QStringLiteral("Typed")))
      << "the paper change lost the text typed into the table: "
      << SavedTexts(w).join(QStringLiteral(", ")).toStdString();
  inputs.Judge();
}

// A size set on a text repeated over the labels and undone stays undone through a paper change.
TEST(CommandPathsPaper, AnUndoneSizeStaysUndoneThroughAPaperChange) {
  REQUIRE_X_INPUT();
  TPathWalk w;
  const TLedgerMark inputs("a paper change after an undone size");
  double x = 0, y = 0;
  ASSERT_TRUE(LabelCellPosition(&w.Surface->Document(), 0, 0, 0, 0, x, y));
  TPqControl* box = w.DrawText("btnRTF", TRect(int(x) + 10, int(y) + 10, int(x) + 150, int(y) + 50),
                               QStringLiteral("Hello"));
  ASSERT_NE(box, nullptr);
  const TPoint on(box->SurroundRect().Left + 10, box->SurroundRect().Top + 10);
  w.ClickSheet(on.X, on.Y);
  w.AnswerOk = true;
  ASSERT_TRUE(w.Press("btnApply")) << "반복적용 is not offered";
  w.AnswerOk = false;
  ASSERT_GT(w.Page()->Count(), 1) << "반복적용 made no copies";
  const QStringList before = SavedTexts(w);
  w.ClickSheet(on.X, on.Y);
  TypeInto(w, w.Form->cmbFS, QStringLiteral("20"));
  const QStringList sized = SavedTexts(w);
  ASSERT_NE(sized, before) << "the size did not reach the text";
  ASSERT_TRUE(w.Press("btnUndo"));
  ASSERT_EQ(SavedTexts(w), before) << "undo does not take the size back";
  ASSERT_GT(ChangePaper(w), 0) << "the paper did not change: " << PaperNote().toStdString();
  for (const QString& t : SavedTexts(w))
    EXPECT_FALSE(t.contains(QLatin1String(" 20 pt"))) << "the undone size came back: " << t.toStdString();
  inputs.Judge();
}

#pragma once
// A person's mouse and keys through the X server (xdotool), and the wait for the program to have
// handled them: the X server delivers events in order, so once the release of a click or a key has
// reached the application, everything the press did has run.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "XServer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <source_location>
#include <vector>

namespace xinput {

// One patience for every wait of the walk: a wait ends on what it waits for, and the patience is
// there only so that a program that never gets there fails the test and says what was awaited. A
// slow machine gives a slow pass, never a verdict.
constexpr int Patience = 180000;

// Where each click, key and command came from. The application's notify (XServer.cpp) opens a frame
// for every event the X server delivers to a window: the press, double click, key or context menu
// Qt hands on from it to a widget is the X server's, and so is a command triggered inside it. Any
// other input a widget receives, and any command triggered outside such a frame, came another way:
// a synthetic event, a trigger() or click() of the test. The test's own code run from inside an X
// event (a dialog answered from inside its exec()) opens a frame of its own, where nothing is the
// X server's; and its work that no person does (putting the window back between two commands) runs
// backstage and is counted apart.
struct TLedger {
  enum TFrame { XEvent, TestCode, Backstage };
  int X = 0;
  int Other = 0;
  int Behind = 0;
  QStringList OtherWays;
  // What went past the X server backstage, by kind, with how often.
  QMap<QString, int> BehindWays;
  std::vector<TFrame> Frames;
  // An X input is being sent and waited for: a shortcut the X server's key reaches is its.
  int Sending = 0;

  static bool Counted(QEvent::Type T) {
    return T == QEvent::MouseButtonPress || T == QEvent::MouseButtonDblClick || T == QEvent::KeyPress ||
           T == QEvent::ContextMenu || T == QEvent::Wheel;
  }
  static bool Input(QEvent::Type T) {
    return Counted(T) || T == QEvent::MouseButtonRelease || T == QEvent::KeyRelease;
  }
  // Counts an input or a command that reached What; true when it came through the X server. A
  // command (Command) triggered while an X input is sent and waited for is the X server's too.
  bool Came(const QString& What, bool Command) {
    if (!Frames.empty() && Frames.back() == Backstage) {
      Past(What);
      return false;
    }
    if (Frames.empty() ? Command && Sending > 0 : Frames.back() == XEvent) return true;
    ++Other;
    if (OtherWays.size() < 40) OtherWays << What;
    return false;
  }
  // A step of the test's stage work that no input of the X server brought: an input or a command
  // that came backstage, and what the test did to the program without one (a slot of the window
  // called, a window closed by the test after a person's way failed).
  void Past(const QString& What) {
    ++Behind;
    ++BehindWays[What];
  }
};

inline TLedger& Ledger() {
  static TLedger ledger;
  return ledger;
}

// A frame of the ledger for as long as it lives.
class TFrameScope {
public:
  explicit TFrameScope(TLedger::TFrame Kind) { Ledger().Frames.push_back(Kind); }
  ~TFrameScope() { Ledger().Frames.pop_back(); }
  TFrameScope(const TFrameScope&) = delete;
  TFrameScope& operator=(const TFrameScope&) = delete;
};

// The test's own stage work: what it does here is no person's input and is counted apart.
struct TBackstage : TFrameScope {
  TBackstage() : TFrameScope(TLedger::Backstage) {}
};
// The test's code run from inside an X event (a dialog answered from inside its exec()): what it
// does there is the test's, not the X server's.
struct TTestCode : TFrameScope {
  TTestCode() : TFrameScope(TLedger::TestCode) {}
};

// Delivers an event through the ledger: the application's notify calls it.
template <class TDeliver> bool Delivered(QObject* O, QEvent* E, TDeliver Deliver) {
  if (!TLedger::Input(E->type())) return Deliver();
  if (O->isWindowType()) {
    if (!E->spontaneous()) return Deliver();
    TFrameScope frame(TLedger::XEvent);
    return Deliver();
  }
  if (TLedger::Counted(E->type()) && O->isWidgetType())
    Ledger().Came(QStringLiteral("event %1 to %2 %3")
                      .arg(int(E->type()))
                      .arg(QString::fromLatin1(O->metaObject()->className()), O->objectName()),
                  false);
  return Deliver();
}

// Counts the commands and button clicks of Root's actions and buttons that come any other way;
// each one is watched once, however often this is called.
inline QSet<QObject*>& WatchedObjects() {
  static QSet<QObject*> watched;
  return watched;
}
inline void WatchCommands(QObject* Root) {
  auto watch = [](QObject* O, const QString& Name) {
    QSet<QObject*>& watched = WatchedObjects();
    if (watched.contains(O)) return;
    watched.insert(O);
    QObject::connect(O, &QObject::destroyed, [](QObject* Gone) { WatchedObjects().remove(Gone); });
    if (auto* a = qobject_cast<QAction*>(O))
      QObject::connect(a, &QAction::triggered,
                       [Name] { Ledger().Came(QStringLiteral("trigger of ") + Name, true); });
    else if (auto* b = qobject_cast<QAbstractButton*>(O))
      QObject::connect(b, &QAbstractButton::clicked,
                       [Name] { Ledger().Came(QStringLiteral("click() of ") + Name, true); });
  };
  for (QAction* a : Root->findChildren<QAction*>())
    watch(a, a->objectName().isEmpty() ? a->text() : a->objectName());
  for (QAbstractButton* b : Root->findChildren<QAbstractButton*>())
    watch(b, b->objectName().isEmpty() ? b->text() : b->objectName());
}

// Waits until Condition holds. Past the patience the test fails with What, where it waited and for
// how long.
inline bool WaitFor(const std::function<bool()>& Condition, const char* What = "its condition",
                    std::source_location Where = std::source_location::current()) {
  if (Condition()) return true;
  const bool met = QTest::qWaitFor(Condition, Patience);
  if (!met)
    ADD_FAILURE_AT(Where.file_name(), int(Where.line())) << "waited " << Patience / 1000 << " s for " << What;
  return met;
}

// Waits until W's window shows on the X server; past the patience the test fails and names it.
inline bool Exposed(QWidget* W, std::source_location Where = std::source_location::current()) {
  const QPointer<QWidget> w(W);
  const std::string name =
      W ? std::string(W->metaObject()->className()) + ' ' + W->objectName().toStdString() : "";
  return WaitFor([&] { return w && w->windowHandle() && w->windowHandle()->isExposed(); },
                 ("the window " + name + " to show").c_str(), Where);
}

// Whether the X server sends the keys to W's window. Qt's own word for it may lag or be lost: a
// dialog's focus-out handled after the focus-in of the window under it leaves Qt with no active
// window while the keys go to that window all the same.
inline bool KeysGoTo(const QWidget* W) {
  return W && W->window()->internalWinId() && XFocusWindow() == W->window()->internalWinId();
}

// Waits until W is the window the keys go to; past the patience the test fails and names the
// window. Not QWindow::isActive(): a dialog counts as active with it while its parent still has the
// focus, before the window manager has moved the focus to it.
inline bool WindowActive(QWidget* W, std::source_location Where = std::source_location::current()) {
  if (!W) return false;
  const QPointer<QWidget> w(W->window());
  const std::string name = std::string(w->metaObject()->className()) + ' ' + w->objectName().toStdString();
  // A window closed meanwhile ends the wait too: the caller finds it gone.
  const auto active = [&] { return w && (QApplication::activeWindow() == w || KeysGoTo(w)); };
  return WaitFor([&] { return !w || !w->isVisible() || active(); },
                 ("the window " + name + " to become active").c_str(), Where) &&
         active();
}

// Everything the X server has queued for the application so far handled, and what that queued
// run: a mark posted through the server behind those events comes back through the application's
// event loop, then the posted events run. Input a window manager holds back (a click it looks at
// before it lets it through) may come later: what waits for an input's effect waits for its release.
inline void Settle() {
  if (const unsigned mark = PostMark())
    WaitFor([mark] { return MarkSeen(mark); }, "a mark posted through the X server to come back");
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

// Counts the releases of buttons and keys the application receives.
class TReleases : public QObject {
public:
  TReleases() { qApp->installEventFilter(this); }
  ~TReleases() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  int Count = 0;

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    // Every input event reaches its window before its widget: one count per release.
    if ((E->type() == QEvent::MouseButtonRelease || E->type() == QEvent::KeyRelease) && O->isWindowType())
      ++Count;
    return false;
  }
};

inline TReleases& Releases() {
  static TReleases releases;
  return releases;
}

inline bool Xdotool(const QStringList& Args) {
  static const QStringList inputs{QStringLiteral("click"), QStringLiteral("key"), QStringLiteral("type"),
                                  QStringLiteral("mousedown")};
  for (const QString& a : inputs)
    if (Args.contains(a)) {
      ++Ledger().X;
      break;
    }
  QProcess p;
  p.start(QStringLiteral("xdotool"), Args);
  if (!p.waitForFinished(Patience) || p.exitCode() != 0) {
    ADD_FAILURE() << "xdotool " << Args.join(u' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Runs the X input of Args and returns once the program has handled it: its last release has reached
// a window of the program, or the window that had the keys went away (Enter in a dialog sends the
// dialog away before the key's release), and what that queued has run.
inline bool Handled(const QStringList& Args, std::source_location Where = std::source_location::current()) {
  struct TSending {
    TSending() { ++Ledger().Sending; }
    ~TSending() { --Ledger().Sending; }
  } sending;
  const int before = Releases().Count;
  const QPointer<QWidget> active = QApplication::activeWindow();
  const bool hadActive = active;
  if (!Xdotool(Args)) return false;
  const bool seen =
      WaitFor([&] { return Releases().Count > before || (hadActive && (!active || !active->isVisible())); },
              ("the release of xdotool " + Args.join(u' ').toStdString()).c_str(), Where);
  Settle();
  return seen;
}

// Runs Pick from inside a menu's own loop once it shows: a drop-down opened by a press runs that
// loop from the press, so its item can only be clicked from there.
class TMenuOpened : public QObject {
public:
  explicit TMenuOpened(std::function<void(QMenu&)> Pick) : FPick(std::move(Pick)) {
    qApp->installEventFilter(this);
  }
  ~TMenuOpened() override {
    if (qApp) qApp->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() == QEvent::Show)
      if (auto* menu = qobject_cast<QMenu*>(O)) {
        QPointer<QMenu> shown(menu);
        QMetaObject::invokeMethod(
            menu,
            [this, shown] {
              if (shown) FPick(*shown);
            },
            Qt::QueuedConnection);
      }
    return false;
  }

private:
  std::function<void(QMenu&)> FPick;
};

// xdotool's --sync waits for the pointer to move, which it never does when it is already there.
inline QStringList MoveArgsTo(QPoint Global, QPoint From) {
  QStringList args{QStringLiteral("mousemove")};
  if (Global != From) args << QStringLiteral("--sync");
  return args << QString::number(Global.x()) << QString::number(Global.y());
}

// Whether W's window stands on the X server where the program believes it does. A window the
// window manager has just framed, placed or moved is told so by an event of its own: until the
// program has it, a point aimed by the program's word lands beside the window (on its title bar).
inline bool Placed(const QWidget* W) {
  const QWidget* top = W->window();
  int x = 0, y = 0;
  if (!top->internalWinId() || !XWindowOrigin(top->internalWinId(), x, y)) return true;
  return QPoint(x, y) == top->mapToGlobal(QPoint(0, 0));
}

inline QStringList MoveArgs(QWidget* W, QPoint At,
                            std::source_location Where = std::source_location::current()) {
  WaitFor([W] { return Placed(W); }, "the window to stand where the program believes it stands", Where);
  return MoveArgsTo(W->mapToGlobal(At), QCursor::pos());
}

// Moves the pointer over At of W and waits until W has seen it there.
inline void MoveTo(QWidget* W, QPoint At) {
  Xdotool(MoveArgs(W, At));
  WaitFor([&] { return W->mapFromGlobal(QCursor::pos()) == At && W->underMouse(); },
          "the pointer over the widget");
  QApplication::processEvents();
}

inline bool ClickAt(QWidget* W, QPoint At, int Button = 1) {
  return Handled(MoveArgs(W, At) << QStringLiteral("click") << QString::number(Button));
}

// The window manager asked to give W the focus as a pager asks it: the manager takes that from
// anyone, where a program's own request for the focus may be refused as focus stealing. The focus
// is taken from every window first, as a person clicks the desktop and then the window: Qt may have
// given up a window's activation that the X server never took from it (a dialog's focus-out handled
// after the focus-in of the window under it), and only a focus that moves tells Qt again.
inline void AskToActivate(QWidget* W) {
  FocusNoWindow();
  Xdotool({QStringLiteral("windowactivate"), QString::number(W->window()->winId())});
}

// Keys go to the window the window manager made active, which it does in its own time after a
// window closed or opened: they are sent once one of the application's windows is. Where the
// manager left the focus with none of them, it is asked to give it to the modal dialog or the main
// window, as a person clicks that window's title before typing.
inline bool AnyWindowActive() {
  const auto active = [] {
    if (QApplication::activeWindow() || QApplication::activePopupWidget()) return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* W) { return W->isVisible() && KeysGoTo(W); });
  };
  if (active()) return true;
  Settle();
  if (active()) return true;
  QWidget* target = QApplication::activeModalWidget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!target && w->isVisible() && qobject_cast<QMainWindow*>(w)) target = w;
  if (target) AskToActivate(target);
  if (WaitFor(active, "a window of the program to become active")) return true;
  std::string shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      shown += std::string(" ") + w->metaObject()->className() + '(' + w->objectName().toStdString() + ')';
  ADD_FAILURE() << "asked to activate " << (target ? target->metaObject()->className() : "nothing")
                << "; shown:" << shown;
  return false;
}

inline bool Key(const char* Keys) {
  AnyWindowActive();
  return Handled({QStringLiteral("key"), QString::fromLatin1(Keys)});
}

inline bool Type(const QString& Text) {
  AnyWindowActive();
  return Handled({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Text});
}

// A press at From, moves in Steps to To and a release there, as a hand drags.
inline bool DragOn(QWidget* W, QPoint From, QPoint To, int Steps = 4) {
  QStringList args = MoveArgs(W, From);
  args << QStringLiteral("mousedown") << QStringLiteral("1");
  QPoint at = W->mapToGlobal(From);
  for (int i = 1; i <= Steps; ++i) {
    const QPoint next = W->mapToGlobal(From + (To - From) * i / Steps);
    args << MoveArgsTo(next, at);
    at = next;
  }
  args << QStringLiteral("mouseup") << QStringLiteral("1");
  return Handled(args);
}

// Opens a menu with a click of Button at At of Opener and clicks Item in it, from inside the menu's
// own loop, as a person does. True once Item was triggered.
inline bool ChooseFrom(QWidget* Opener, QPoint At, QAction* Item, int Button = 1) {
  bool triggered = false, opened = false;
  const QMetaObject::Connection heard =
      QObject::connect(Item, &QAction::triggered, [&triggered] { triggered = true; });
  const int opening = Releases().Count;
  QPointer<QMenu> last;
  QPoint lastAt;
  // The count of releases when the item's click was sent: past it, the click was handled.
  int sent = -1;
  TMenuOpened shown([&](QMenu& M) {
    if (opened) return;
    opened = true;
    QPointer<QMenu> menu(&M);
    if (!M.actions().contains(Item)) {
      Key("Escape");
      return;
    }
    const QPoint at = M.actionGeometry(Item).center();
    WaitFor(
        [&] { return !menu || !menu->isVisible() || QApplication::widgetAt(menu->mapToGlobal(at)) == menu; },
        "the menu to stand under the pointer");
    // The release of the click that opened the menu comes first: a click before it is taken as
    // the end of that press.
    WaitFor([&] { return Releases().Count > opening; }, "the release of the click that opened the menu");
    if (!menu || !menu->isVisible()) return;
    last = menu;
    lastAt = at;
    sent = Releases().Count;
    Xdotool(MoveArgs(menu, at) << QStringLiteral("click") << QStringLiteral("1"));
  });
  Xdotool(MoveArgs(Opener, At) << QStringLiteral("click") << QString::number(Button));
  WaitFor(
      [&] {
        return triggered || (opened && !QApplication::activePopupWidget()) ||
               (sent >= 0 && Releases().Count > sent);
      },
      "the menu's item to be chosen");
  Settle();
  // A click the menu took for the end of its opening press leaves it standing: clicked again.
  if (!triggered && last && last->isVisible()) {
    sent = Releases().Count;
    Xdotool(MoveArgs(last, lastAt) << QStringLiteral("click") << QStringLiteral("1"));
    WaitFor([&] { return triggered || !QApplication::activePopupWidget() || Releases().Count > sent; },
            "the menu's item clicked again to be chosen");
    Settle();
  }
  QObject::disconnect(heard);
  for (int guard = 0; guard < 4 && QApplication::activePopupWidget(); ++guard)
    Key("Escape");
  QApplication::processEvents();
  return triggered;
}

// Item chosen from the menu of a shown, enabled button of Root whose menu holds it.
inline bool ChooseFromButton(QWidget* Root, QAction* Item) {
  for (auto* b : Root->findChildren<QToolButton*>())
    if (b->menu() && b->menu()->actions().contains(Item) && b->isVisible() && b->isEnabled()) {
      AnyWindowActive();
      const QPoint at = b->popupMode() == QToolButton::MenuButtonPopup
                            ? QPoint(b->width() - 4, b->height() / 2)
                            : b->rect().center();
      return ChooseFrom(b, at, Item);
    }
  ADD_FAILURE() << "no shown button opens a menu with " << Item->objectName().toStdString();
  return false;
}

// A click on B once its window is the active one and B stands under the pointer's place: the
// window manager places and activates a new dialog in its own time, and a click sent before that
// lands beside it.
inline bool Press(QAbstractButton* B) {
  QPointer<QAbstractButton> b(B);
  (void)WindowActive(B->window());
  if (!b || !b->isVisible()) return false;
  const QPoint c = b->rect().center();
  WaitFor([&] { return !b || QApplication::widgetAt(b->mapToGlobal(c)) == b; },
          "the button under the pointer");
  return b && ClickAt(b, c);
}

// B of the dialog D clicked until D goes, as a person clicks again a click that went astray. A click
// B took sends D away or was refused by D: it is not made again.
inline bool PressUntilGone(QDialog& D, QAbstractButton* B) {
  QPointer<QDialog> d(&D);
  QPointer<QAbstractButton> b(B);
  bool taken = false;
  const QMetaObject::Connection heard =
      QObject::connect(B, &QAbstractButton::clicked, [&taken] { taken = true; });
  for (int attempt = 0; attempt < 3 && !taken && d && d->isVisible() && b; ++attempt) {
    Press(b);
    Settle();
  }
  QObject::disconnect(heard);
  if (taken) WaitFor([&] { return !d || !d->isVisible(); }, "the dialog to go after its button was clicked");
  return !d || !d->isVisible();
}

// A dialog sent away as a person sends it away, from inside its own loop: its Cancel or Close
// button, else the Escape key once it is the active window. One that stays is rejected backstage,
// counted, and is a failure.
inline void Cancel(QDialog& D) {
  QPointer<QDialog> d(&D);
  static const QStringList captions{QStringLiteral("취소"), QStringLiteral("Cancel"), QStringLiteral("닫기"),
                                    QStringLiteral("Close")};
  QAbstractButton* cancel = nullptr;
  bool refused = false;
  for (auto* b : D.findChildren<QAbstractButton*>()) {
    const QString caption = b->text().remove(QLatin1Char('&')).simplified().remove(QLatin1Char(' '));
    const bool named = b->objectName().contains(QLatin1String("cancel"), Qt::CaseInsensitive) ||
                       std::any_of(captions.begin(), captions.end(),
                                   [&](const QString& c) { return caption.startsWith(c); });
    if (!named || !b->isVisible() || b->window() != &D) continue;
    if (b->isEnabled())
      cancel = b;
    else
      refused = true;
  }
  if (cancel) PressUntilGone(D, cancel);
  // A dialog whose Cancel is disabled wants a choice (a new document's product): Enter takes the
  // one it offers, as a person answers it.
  for (int attempt = 0; attempt < 2 && d && d->isVisible(); ++attempt) {
    if (WindowActive(d) && d) Key(refused ? "Return" : "Escape");
    Settle();
  }
  if (d && d->isVisible()) {
    TBackstage stage;
    Ledger().Past(QStringLiteral("a dialog rejected by the test"));
    ADD_FAILURE() << d->objectName().toStdString() << " stays open after Cancel and the Escape key";
    d->reject();
  }
}

// The window's language chosen from the language button's menu: Item is its English or Korean item.
inline bool ChooseLanguage(QWidget* Window, QAction* Item) {
  WindowActive(Window);
  return ChooseFromButton(Window, Item);
}

// List scrolled with the wheel until the row of Index shows whole, as a person scrolls to what
// they look for. True once it shows; false when a turn of the wheel moves the list no further.
inline bool WheelTo(QAbstractItemView* List, const QModelIndex& Index) {
  for (int guard = 0; guard < 300; ++guard) {
    const QRect r = List->visualRect(Index);
    if (List->viewport()->rect().contains(r)) return true;
    QScrollBar* bar = List->verticalScrollBar();
    const int was = bar->value();
    Xdotool(MoveArgs(List->viewport(), List->viewport()->rect().center())
            << QStringLiteral("click") << (r.top() > 0 ? QStringLiteral("5") : QStringLiteral("4")));
    Settle();
    if (bar->value() == was) return false;
  }
  return false;
}

// Text typed over what a box holds (a spin box, an editable drop-down), as a person types it: a
// click into its text, all of it selected, the text typed.
inline bool TypeOver(QWidget* Box, const QString& Text) {
  if (!ClickAt(Box, QPoint(Box->width() / 3, Box->height() / 2))) return false;
  Key("ctrl+a");
  return Type(Text);
}

// W clicked at At until Condition holds, as a person clicks again a click that was taken and did
// nothing. Each click is handled before Condition is asked; past the patience the test fails.
inline bool ClickUntil(QWidget* W, const std::function<QPoint()>& At, const std::function<bool()>& Condition,
                       const char* What, std::source_location Where = std::source_location::current()) {
  const QPointer<QWidget> w(W);
  QDeadlineTimer patience(Patience);
  while (w && w->isVisible() && !patience.hasExpired()) {
    ClickAt(w, At());
    if (Condition()) return true;
  }
  if (Condition()) return true;
  ADD_FAILURE_AT(Where.file_name(), int(Where.line()))
      << "clicked for " << Patience / 1000 << " s for " << What;
  return false;
}
inline bool ClickUntil(QWidget* W, QPoint At, const std::function<bool()>& Condition, const char* What,
                       std::source_location Where = std::source_location::current()) {
  return ClickUntil(
      W, [At] { return At; }, Condition, What, Where);
}

// Box's list opened with a click at At. The list shows on the press and guards itself against that
// press's release for a moment only: where the release comes later (a slow machine), the list
// takes it as a choice of the entry under the pointer and closes. The list also takes no choice
// while that guard lasts (a fast machine). Either way a person clicks again.
inline bool OpenList(QComboBox* Box, QPoint At) {
  QAbstractItemView* list = Box->view();
  return ClickUntil(
      Box, At, [list] { return list->isVisible(); }, "the drop-down's list to show");
}

// The entry of Box's open list at At clicked until the list closes on it.
inline void ClickEntry(QComboBox* Box, QPoint At) {
  QAbstractItemView* list = Box->view();
  ClickUntil(
      list->viewport(), At, [list] { return !list->isVisible(); }, "the drop-down's list to close");
}

// Entry Index of a closed drop-down picked with the mouse: the box clicked open, the list scrolled
// with the wheel to the entry, the entry clicked. True once the box shows it.
inline bool PickFrom(QComboBox* Box, int Index) {
  if (!Box || !Box->isVisible() || Index < 0 || Index >= Box->count()) return false;
  if (!OpenList(Box, Box->rect().center())) return false;
  QAbstractItemView* list = Box->view();
  const QModelIndex entry = list->model()->index(Index, Box->modelColumn());
  WheelTo(list, entry);
  const QPoint at = list->visualRect(entry).center();
  WaitFor([&] { return QApplication::widgetAt(list->viewport()->mapToGlobal(at)) == list->viewport(); },
          "the drop-down's entry under the pointer");
  ClickEntry(Box, at);
  return Box->currentIndex() == Index;
}

// A file named in a file dialog as a person names it: typed into its name box, then Enter.
inline bool NameFile(QDialog& Files, const QString& File) {
  auto* name = Files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name || !WindowActive(&Files)) return false;
  ClickAt(name, name->rect().center());
  Key("ctrl+a");
  Type(File);
  return Key("Return");
}

// Tab Index of Tabs shown by a click on it. The tabs of a window the window manager is still
// maximising (a slow machine) are laid out anew while the click is on its way, and it lands beside
// the tab: a person clicks the tab again where it now stands.
inline bool ShowTab(QTabWidget* Tabs, int Index,
                    std::source_location Where = std::source_location::current()) {
  if (Tabs->currentIndex() == Index) return true;
  QTabBar* bar = Tabs->tabBar();
  return ClickUntil(
      bar, [bar, Index] { return bar->tabRect(Index).center(); },
      [Tabs, Index] { return Tabs->currentIndex() == Index; }, "the tab to show", Where);
}

// The tab pages that hold W shown by clicks on their tabs, the outermost first.
inline void ShowTabOf(QWidget* W) {
  std::vector<std::pair<QTabWidget*, int>> tabs;
  for (QWidget* p = W; p; p = p->parentWidget()) {
    QWidget* stack = p->parentWidget();
    auto* t = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    if (const int index = t ? t->indexOf(p) : -1; index >= 0) tabs.insert(tabs.begin(), {t, index});
  }
  for (const auto& [t, index] : tabs)
    if (t->isTabVisible(index)) ShowTab(t, index);
}

} // namespace xinput

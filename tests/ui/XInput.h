#pragma once
// A person's mouse and keys through the X server (xdotool), and the wait for the program to have
// handled them: the X server delivers events in order, so once the release of a click or a key has
// reached the application, everything the press did has run.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <source_location>
#include <vector>

namespace xinput {

constexpr int Patience = 30000;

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
      ++Behind;
      return false;
    }
    if (Frames.empty() ? Command && Sending > 0 : Frames.back() == XEvent) return true;
    ++Other;
    if (OtherWays.size() < 40) OtherWays << What;
    return false;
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

inline bool WaitFor(const std::function<bool()>& Condition, int Timeout = Patience,
                    std::source_location Where = std::source_location::current()) {
  const bool met = QTest::qWaitFor(Condition, Timeout);
  if (!met && qEnvironmentVariableIsSet("TW_WALK_TRACE"))
    fprintf(stderr, "WAIT RAN OUT %d ms at %s:%u\n", Timeout, Where.file_name(), unsigned(Where.line()));
  return met;
}
inline bool WindowActive(QWidget* W, int Timeout = Patience,
                         std::source_location Where = std::source_location::current()) {
  const bool met = QTest::qWaitForWindowActive(W, Timeout);
  if (!met && qEnvironmentVariableIsSet("TW_WALK_TRACE"))
    fprintf(stderr, "ACTIVE RAN OUT %d ms at %s:%u\n", Timeout, Where.file_name(), unsigned(Where.line()));
  return met;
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

// Runs the X input of Args, then waits until its last release has been handled.
inline bool Handled(const QStringList& Args) {
  struct TSending {
    TSending() { ++Ledger().Sending; }
    ~TSending() { --Ledger().Sending; }
  } sending;
  const int before = Releases().Count;
  // A key that sends its window away (Enter in a dialog) has its release go to no window of the
  // application: the window gone says the key was handled.
  const QPointer<QWidget> active = QApplication::activeWindow();
  const bool hadActive = active;
  if (!Xdotool(Args)) return false;
  const bool seen =
      WaitFor([&] { return Releases().Count > before || (hadActive && (!active || !active->isVisible())); });
  // What the release queued runs too.
  QApplication::processEvents();
  QApplication::processEvents();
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

inline QStringList MoveArgs(QWidget* W, QPoint At) {
  return MoveArgsTo(W->mapToGlobal(At), QCursor::pos());
}

// Moves the pointer over At of W and waits until W has seen it there.
inline void MoveTo(QWidget* W, QPoint At) {
  Xdotool(MoveArgs(W, At));
  WaitFor([&] { return W->mapFromGlobal(QCursor::pos()) == At && W->underMouse(); }, 5000);
  QApplication::processEvents();
}

inline bool ClickAt(QWidget* W, QPoint At, int Button = 1) {
  return Handled(MoveArgs(W, At) << QStringLiteral("click") << QString::number(Button));
}

// Keys go to the window the window manager made active, which it does in its own time after a
// window closed or opened: they are sent once one of the application's windows is. Where the
// manager left the focus with none of them, it is asked to give it to the modal dialog or the main
// window, as a person clicks that window's title before typing.
inline bool AnyWindowActive() {
  const auto active = [] { return QApplication::activeWindow() || QApplication::activePopupWidget(); };
  if (WaitFor(active, 5000)) return true;
  QWidget* target = QApplication::activeModalWidget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!target && w->isVisible() && qobject_cast<QMainWindow*>(w)) target = w;
  if (target) target->activateWindow();
  return WaitFor(active);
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

} // namespace xinput

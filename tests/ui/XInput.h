#pragma once
// A person's mouse and keys through the X server (xdotool), and the wait for the program to have
// handled them: the X server delivers events in order, so once the release of a click or a key has
// reached the application, everything the press did has run.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace xinput {

constexpr int Patience = 30000;

inline bool WaitFor(const std::function<bool()>& Condition, int Timeout = Patience) {
  return QTest::qWaitFor(Condition, Timeout);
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
  const int before = Releases().Count;
  if (!Xdotool(Args)) return false;
  const bool seen = WaitFor([&] { return Releases().Count > before; });
  // What the release queued runs too.
  QApplication::processEvents();
  QApplication::processEvents();
  return seen;
}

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

inline bool Key(const char* Keys) {
  return Handled({QStringLiteral("key"), QString::fromLatin1(Keys)});
}

inline bool Type(const QString& Text) {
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

// The Korean input switch under IBus: a window's wish puts IBus's Hangul engine in and the
// person's own layout engine back, on a session bus and an IBus daemon of the test's own. Here
// beside the window tests, whose leak check spares what the D-Bus library keeps of a connection
// its peer has closed.
#include "WaitUntil.h"
#include "platform/InputMethod.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// IBus's daemon with the Hangul engine, on a session bus of the test's own and a display name of
// its own, so that it writes its address file where the switch looks for it.
class IBusSession : public ::testing::Test {
protected:
  QTemporaryDir Home;
  QProcess Bus, IBus;
  QByteArray OldConfig, OldDisplay;
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/share/ibus/component/hangul.xml")))
      GTEST_SKIP() << "ibus-daemon or ibus-hangul is not installed (scripts/setup installs them)";
    Bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!Bus.waitForStarted(WaitPatience)) GTEST_SKIP() << "dbus-daemon is not installed";
    while (!Bus.canReadLine() && Bus.waitForReadyRead(WaitPatience)) {
    }
    const QString address = QString::fromUtf8(Bus.readLine()).trimmed();
    OldConfig = qgetenv("XDG_CONFIG_HOME");
    OldDisplay = qgetenv("DISPLAY");
    qputenv("XDG_CONFIG_HOME", Home.filePath("config").toUtf8());
    qputenv("DISPLAY", ":471");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Home.filePath("cache"));
    env.insert(QStringLiteral("HOME"), Home.path());
    IBus.setProcessEnvironment(env);
    IBus.start(QStringLiteral("ibus-daemon"), {QStringLiteral("--panel=disable")});
    if (!IBus.waitForStarted(WaitPatience)) GTEST_SKIP() << "ibus-daemon did not start";
    const QDir dir(Home.filePath("config/ibus/bus"));
    if (!WaitUntil(
            [&] { return !dir.entryList(QDir::Files).isEmpty() && IBus.state() == QProcess::Running; }))
      GTEST_SKIP() << "ibus-daemon wrote no address: " << IBus.readAllStandardError().toStdString();
  }
  void TearDown() override {
    // The answers to the last calls arrive before the connection goes.
    QDBusConnection ibus = QDBusConnection(QStringLiteral("tw-ibus"));
    if (ibus.isConnected()) {
      QDBusMessage ping = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
          QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
      ibus.call(ping, QDBus::Block, WaitPatience);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDBusConnection::disconnectFromBus(QStringLiteral("tw-ibus"));
    if (IBus.state() != QProcess::NotRunning) {
      IBus.kill();
      IBus.waitForFinished(WaitPatience);
    }
    if (Bus.state() != QProcess::NotRunning) {
      Bus.kill();
      Bus.waitForFinished(WaitPatience);
    }
    qputenv("XDG_CONFIG_HOME", OldConfig);
    qputenv("DISPLAY", OldDisplay);
  }
  // What `ibus engine` tells: the global engine's name, empty when none is set.
  QString Engine() {
    QProcess p;
    QProcessEnvironment env = IBus.processEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath("config"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":471"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("ibus"), {QStringLiteral("engine")});
    p.waitForFinished(WaitPatience);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  void SetEngine(const QString& Name) {
    QProcess p;
    QProcessEnvironment env = IBus.processEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath("config"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":471"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("ibus"), {QStringLiteral("engine"), Name});
    p.waitForFinished(WaitPatience);
  }
};

} // namespace

TEST_F(IBusSession, TheWishSwitchesBetweenHangulAndThePersonsLayout) {
  // The person types with the international US layout; the switch puts Hangul in and that layout back.
  SetEngine(QStringLiteral("xkb:us:intl:eng"));
  ASSERT_EQ(Engine(), QStringLiteral("xkb:us:intl:eng"));
  QWidget w;
  w.show();
  QApplication::setActiveWindow(&w);
  FollowHangulWish(&w, true);
  EXPECT_TRUE(WaitUntil([&] { return Engine() == QStringLiteral("hangul"); })) << Engine().toStdString();
  FollowHangulWish(&w, false);
  EXPECT_TRUE(WaitUntil([&] { return Engine() == QStringLiteral("xkb:us:intl:eng"); }))
      << Engine().toStdString();
  // A Latin wish with Latin typed changes nothing.
  FollowHangulWish(&w, false);
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QApplication::setActiveWindow(&w);
  EXPECT_EQ(Engine(), QStringLiteral("xkb:us:intl:eng"));
}

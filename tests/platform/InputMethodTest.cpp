// The Korean input switch asks fcitx5's controller on a private bus: a window's wish goes out when
// the window is or becomes the active one. Without the controller the hints are all and nothing
// fails.
#include "platform/InputMethod.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtCore/qtestsupport_core.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// fcitx5's controller as far as the switch uses it: records the calls it answers.
class TFcitxStandIn : public QDBusVirtualObject {
public:
  QStringList Calls;
  QString introspect(const QString&) const override {
    return QStringLiteral("<interface name=\"org.fcitx.Fcitx.Controller1\"><method name=\"Activate\"/>"
                          "<method name=\"Deactivate\"/></interface>");
  }
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override {
    if (Message.interface() != FcitxInterface) return false;
    Calls << Message.member();
    Connection.send(Message.createReply());
    return true;
  }
};

// A session bus of the test's own, ended with the test.
class PrivateBus : public ::testing::Test {
protected:
  QProcess Daemon;
  QString Address;
  void SetUp() override {
    Daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    if (!Daemon.waitForStarted(30000)) GTEST_SKIP() << "dbus-daemon is not installed";
    while (!Daemon.canReadLine() && Daemon.waitForReadyRead(30000)) {
    }
    Address = QString::fromUtf8(Daemon.readLine()).trimmed();
    ASSERT_FALSE(Address.isEmpty());
  }
  void TearDown() override {
    SetInputMethodBus(std::nullopt);
    QDBusConnection::disconnectFromBus(QStringLiteral("tw-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tw-fcitx"));
    Daemon.kill();
    Daemon.waitForFinished(30000);
  }
  QDBusConnection Connect(const QString& Name) { return QDBusConnection::connectToBus(Address, Name); }
};

} // namespace

TEST_F(PrivateBus, TheWishGoesToFcitxWhenItsWindowIsActive) {
  QDBusConnection fcitx = Connect(QStringLiteral("tw-fcitx"));
  ASSERT_TRUE(fcitx.isConnected());
  TFcitxStandIn standIn;
  ASSERT_TRUE(fcitx.registerService(FcitxService));
  ASSERT_TRUE(fcitx.registerVirtualObject(FcitxPath, &standIn));
  SetInputMethodBus(Connect(QStringLiteral("tw-client")));

  QWidget first, second;
  first.show();
  second.show();
  QApplication::setActiveWindow(&first);
  ASSERT_TRUE(first.isActiveWindow());
  FollowHangulWish(&first, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.Calls.size() == 1; }, 30000));
  EXPECT_EQ(standIn.Calls, QStringList{QStringLiteral("Activate")});
  EXPECT_TRUE(HangulWished(&first));
  EXPECT_FALSE(first.inputMethodHints() & Qt::ImhPreferLatin);

  // A window in the background only remembers; its wish goes out when it comes to the front.
  FollowHangulWish(&second, false);
  EXPECT_TRUE(second.inputMethodHints() & Qt::ImhPreferLatin);
  QApplication::setActiveWindow(&second);
  EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.Calls.size() == 2; }, 30000));
  QApplication::setActiveWindow(&first);
  EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.Calls.size() == 3; }, 30000));
  EXPECT_EQ(standIn.Calls, (QStringList{QStringLiteral("Activate"), QStringLiteral("Deactivate"),
                                        QStringLiteral("Activate")}));
  fcitx.unregisterObject(FcitxPath);
}

TEST_F(PrivateBus, WithoutFcitxTheHintsStandAlone) {
  QDBusConnection client = Connect(QStringLiteral("tw-client"));
  SetInputMethodBus(client);
  QWidget w;
  w.show();
  QApplication::setActiveWindow(&w);
  FollowHangulWish(&w, false);
  EXPECT_TRUE(w.inputMethodHints() & Qt::ImhPreferLatin);
  FollowHangulWish(&w, true);
  EXPECT_FALSE(w.inputMethodHints() & Qt::ImhPreferLatin);
  EXPECT_TRUE(HangulWished(&w));
  // The bus answers the call with an error that no one waits for; a round trip after it shows that
  // the bus and the program go on.
  QDBusMessage ping = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  EXPECT_EQ(client.call(ping).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(QWidget().inputMethodHints() & Qt::ImhPreferLatin);
}

// IBus's address names a socket that takes connections and never answers: it is asked once, not
// at each activation of a window, since each asking holds the window for the probe's bound.
TEST(SilentIBus, IsAskedOnceForAllActivations) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ibus")));
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(server, 16), 0);
  const QByteArray oldAddress = qgetenv("IBUS_ADDRESS");
  qputenv("IBUS_ADDRESS", "unix:path=" + path);
  // fcitx5's bus is none here.
  SetInputMethodBus(QDBusConnection(QString()));

  QWidget first, second;
  first.show();
  second.show();
  QApplication::setActiveWindow(&first);
  FollowHangulWish(&first, true);
  FollowHangulWish(&second, false);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 2; ++i) {
    QApplication::setActiveWindow(&second);
    QApplication::setActiveWindow(&first);
  }
  std::printf("four activations after a silent IBus was asked: %lld ms\n", qint64(clock.elapsed()));
  // The kernel completed every connection the switch made; each waits to be taken.
  int connections = 0;
  for (int c; (c = accept(server, nullptr, nullptr)) >= 0; ++connections)
    close(c);
  EXPECT_EQ(connections, 1);
  close(server);
  SetInputMethodBus(std::nullopt);
  if (oldAddress.isEmpty())
    qunsetenv("IBUS_ADDRESS");
  else
    qputenv("IBUS_ADDRESS", oldAddress);
}

// IBus's address file is named by the environment and read on the window's thread at each
// activation: a named pipe there held the window for good. Only a regular file is read.
TEST(SilentIBus, ItsAddressFileIsReadOnlyWhenItIsAFile) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ibus")));
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(server, 16), 0);
  const QString pipe = dir.filePath(QStringLiteral("pipe")), file = dir.filePath(QStringLiteral("file"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("# written by ibus-daemon\nIBUS_ADDRESS=unix:path=" + path + "\nIBUS_DAEMON_PID=1\n");
  written.close();
  const QByteArray oldAddress = qgetenv("IBUS_ADDRESS"), oldFile = qgetenv("IBUS_ADDRESS_FILE");
  qunsetenv("IBUS_ADDRESS");
  SetInputMethodBus(QDBusConnection(QString()));
  const struct {
    QString Named;
    int Connections;
  } cases[] = {{pipe, 0}, {file, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named.toStdString());
    qputenv("IBUS_ADDRESS_FILE", QFile::encodeName(c.Named));
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    FollowHangulWish(&window, true);
    int connections = 0;
    for (int s; (s = accept(server, nullptr, nullptr)) >= 0; ++connections)
      close(s);
    EXPECT_EQ(connections, c.Connections);
  }
  close(server);
  SetInputMethodBus(std::nullopt);
  for (const auto& [name, old] :
       {std::pair{"IBUS_ADDRESS", oldAddress}, std::pair{"IBUS_ADDRESS_FILE", oldFile}})
    if (old.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, old);
}

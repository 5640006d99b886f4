// The Korean input switch asks fcitx5's controller on a private bus: a window's wish goes out when
// the window is or becomes the active one. Without the controller the hints are all and nothing
// fails.
#include "platform/InputMethod.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QWidget>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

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

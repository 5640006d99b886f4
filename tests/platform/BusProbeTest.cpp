// Asking whether a bus answers ends within its bound, whatever the server at the address does.
#include "platform/BusProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <arpa/inet.h>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A server at Path that takes one connection and answers it with Answer, and what it is sent next
// with Then, then says nothing more.
class TMuteServer {
public:
  TMuteServer(const QString& Path, QByteArray Answer, bool Accept, QByteArray Then = {})
      : FFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = Path.toLocal8Bit();
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    EXPECT_EQ(bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(FFd, 4), 0);
    if (Accept)
      FThread = std::thread([this, Answer, Then] {
        const int c = accept(FFd, nullptr, nullptr);
        if (c < 0) return;
        char buf[256];
        if (recv(c, buf, sizeof buf, 0) > 0 && !Answer.isEmpty())
          send(c, Answer.constData(), size_t(Answer.size()), 0);
        if (!Then.isEmpty() && recv(c, buf, sizeof buf, 0) > 0)
          send(c, Then.constData(), size_t(Then.size()), 0);
        // Holds the connection open until the test ends.
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
        close(c);
      });
  }
  ~TMuteServer() {
    shutdown(FFd, SHUT_RDWR);
    close(FFd);
    if (FThread.joinable()) FThread.detach();
  }
  TMuteServer(const TMuteServer&) = delete;
  TMuteServer& operator=(const TMuteServer&) = delete;

private:
  int FFd;
  std::thread FThread;
};

} // namespace

TEST(BusProbe, SilentServersAreToldFromAbsentAndOtherAddresses) {
  QTemporaryDir dir;
  // The return of the first call (Hello), little-endian: its reply serial is the only header field.
  const QByteArray HelloReturn("l\x02\x00\x01"
                               "\x00\x00\x00\x00"
                               "\x01\x00\x00\x00"
                               "\x08\x00\x00\x00"
                               "\x05\x01u\x00"
                               "\x01\x00\x00\x00",
                               24);
  const struct {
    const char* Name;
    QByteArray Answer;
    bool Accept;
    TBusAnswer Expected;
    QByteArray Then = {};
  } cases[] = {
      {"never accepts", {}, false, TBusAnswer::Silent},
      {"accepts and says nothing", {}, true, TBusAnswer::Silent},
      {"authenticates, then says nothing", "OK 0123456789abcdef0123456789abcdef\r\n", true,
       TBusAnswer::Silent},
      {"answers nonsense", "HELLO THERE\r\n", true, TBusAnswer::Silent},
      // It speaks the protocol; the client goes on with another way of authenticating.
      {"turns this way of authenticating down", "REJECTED DBUS_COOKIE_SHA1\r\n", true, TBusAnswer::Answers},
      // Qt would wait for its every later question on the window's thread.
      {"greets, then says nothing", "OK 0123456789abcdef0123456789abcdef\r\n", true, TBusAnswer::Silent,
       HelloReturn},
  };
  int i = 0;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::number(i++));
    TMuteServer server(path, c.Answer, c.Accept, c.Then);
    EXPECT_EQ(ProbeBus("unix:path=" + path, 300), c.Expected) << c.Name;
  }
  EXPECT_EQ(ProbeBus("unix:path=" + dir.filePath("nothing"), 300), TBusAnswer::Absent);
  // Escaped bytes of the path are read as the bytes they stand for.
  TMuteServer spaced(dir.filePath("a b"), {}, false);
  EXPECT_EQ(ProbeBus("unix:path=" + dir.filePath("a%20b") + ",guid=00", 300), TBusAnswer::Silent);
  EXPECT_EQ(ProbeBus("", 300), TBusAnswer::Unknown);
}

// The D-Bus library takes the first entry of an address it can open, of any kind it knows; so is
// each asked here.
TEST(BusProbe, EveryEntryTheLibraryWouldOpenIsAsked) {
  QTemporaryDir dir;
  const QString silent = dir.filePath("silent"), missing = dir.filePath("missing");
  TMuteServer server(silent, {}, true);
  // A TCP port of the loopback address that is listened on and never read.
  const int tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(tcp, 4), 0);
  ASSERT_EQ(getsockname(tcp, reinterpret_cast<sockaddr*>(&a), &size), 0);
  const QString port = QString::number(ntohs(a.sin_port));
  QFile nonce(dir.filePath("nonce"));
  ASSERT_TRUE(nonce.open(QIODevice::WriteOnly));
  nonce.write("0123456789abcdef");
  nonce.close();
  // The D-Bus library would wait on a named pipe for ever, and so did the probe.
  const QString pipe = dir.filePath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    QString Address;
    TBusAnswer Expected;
  } cases[] = {
      {"unix:path=" + missing + ";unix:path=" + silent, TBusAnswer::Silent},
      {"unix:path=" + missing + ";disabled:;tcp:host=127.0.0.1,port=" + port, TBusAnswer::Silent},
      {"tcp:host=localhost,port=" + port + ",family=ipv4", TBusAnswer::Silent},
      {"nonce-tcp:host=127.0.0.1,port=" + port + ",noncefile=" + nonce.fileName(), TBusAnswer::Silent},
      // Without its nonce the library cannot open the entry, and takes the next.
      {"nonce-tcp:host=127.0.0.1,port=" + port + ",noncefile=" + missing + ";unix:path=" + missing,
       TBusAnswer::Absent},
      {"nonce-tcp:host=127.0.0.1,port=" + port + ",noncefile=" + pipe + ";unix:path=" + missing,
       TBusAnswer::Silent},
      {"unix:path=" + missing + ";unix:abstract=tw-nothing-" + port, TBusAnswer::Absent},
      {"disabled:", TBusAnswer::Absent},
      // Opened by a program the library starts: not asked.
      {"unix:path=" + missing + ";unixexec:path=/bin/cat", TBusAnswer::Unknown},
      {"autolaunch:", TBusAnswer::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProbeBus(c.Address, 300), c.Expected) << c.Address.toStdString();
  close(tcp);
}

namespace {

// The accessibility service of a desktop, as far as its bus's address goes.
class TAccessibilityStandIn : public QDBusVirtualObject {
public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override {
    if (Message.member() != QLatin1String("GetAddress")) return false;
    Connection.send(Message.createReply(QStringLiteral("unix:path=/run/user/0/at-spi/bus_0")));
    return true;
  }
};

} // namespace

TEST(BusProbe, ARealBusAnswers) {
  QProcess daemon;
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!daemon.waitForStarted(30000)) GTEST_SKIP() << "dbus-daemon is not installed";
  while (!daemon.canReadLine() && daemon.waitForReadyRead(30000)) {
  }
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  // A bus answers at once; the bound is that of a loaded machine.
  EXPECT_EQ(ProbeBus(address, 30000), TBusAnswer::Answers) << address.toStdString();
  daemon.kill();
  daemon.waitForFinished(30000);
}

// Qt's accessibility bridge connects to the bus the session bus's accessibility service hands
// out; the probe asks for it too.
TEST(BusProbe, TheAccessibilityServiceHandsOutItsBus) {
  QProcess daemon;
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!daemon.waitForStarted(30000)) GTEST_SKIP() << "dbus-daemon is not installed";
  while (!daemon.canReadLine() && daemon.waitForReadyRead(30000)) {
  }
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  // Asked while this thread answers as the service.
  const auto ask = [&address] {
    return std::async(std::launch::async, [address] {
      QByteArray bus = "not asked";
      const TBusAnswer answer = ProbeBus(address, 30000, &bus);
      return std::make_pair(answer, bus);
    });
  };
  {
    auto none = ask();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return none.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    const auto [answer, bus] = none.get();
    EXPECT_EQ(answer, TBusAnswer::Answers);
    EXPECT_EQ(bus, QByteArray());
  }
  {
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("tw-a11y"));
    TAccessibilityStandIn standIn;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.a11y.Bus")));
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &standIn));
    auto handed = ask();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    const auto [answer, bus] = handed.get();
    EXPECT_EQ(answer, TBusAnswer::Answers);
    EXPECT_EQ(bus, QByteArray("unix:path=/run/user/0/at-spi/bus_0"));
    service.unregisterObject(QStringLiteral("/org/a11y/bus"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tw-a11y"));
  daemon.kill();
  daemon.waitForFinished(30000);
}

namespace {

// The environment variables a test changes, put back as they were.
class TEnvironmentScope {
public:
  explicit TEnvironmentScope(std::initializer_list<const char*> Names) {
    for (const char* name : Names)
      FSaved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  ~TEnvironmentScope() {
    for (const auto& s : FSaved)
      if (s.Set)
        qputenv(s.Name, s.Value);
      else
        qunsetenv(s.Name);
  }
  TEnvironmentScope(const TEnvironmentScope&) = delete;
  TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
  struct TSaved {
    const char* Name;
    bool Set;
    QByteArray Value;
  };
  std::vector<TSaved> FSaved;
};

// The accessibility service of a desktop whose bus is Address.
class TAccessibilityService : public QDBusVirtualObject {
public:
  explicit TAccessibilityService(const QString& Address) : FAddress(Address) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override {
    if (Message.member() != QLatin1String("GetAddress")) return false;
    Connection.send(Message.createReply(FAddress));
    return true;
  }

private:
  QString FAddress;
};

} // namespace

// The start asks every bus at once: two silent ones cost one bound, not two, and each is set aside
// for the run (Qt then fails at once where it would have waited for ever).
TEST(StartBusProbes, SilentBusesAreAskedAtOnceAndSetAside) {
  TEnvironmentScope scope({"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"});
  QTemporaryDir dir;
  const QString session = dir.filePath("session"), accessibility = dir.filePath("a11y");
  TMuteServer silentSession(session, {}, true), silentAccessibility(accessibility, {}, true);
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + session));
  qputenv("AT_SPI_BUS_ADDRESS", QFile::encodeName("unix:path=" + accessibility));
  // The bound is long against the moment a loaded machine takes to start a thread.
  const int bound = 2000;
  QElapsedTimer clock;
  clock.start();
  TStartBusProbes probes(bound);
  probes.SetAsideSilentBuses();
  const qint64 took = clock.elapsed();
  EXPECT_LT(took, bound * 3 / 2) << "asked one after the other";
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
  EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS"), QByteArray("disabled:"));
}

// A session bus that answers is kept, and so is the accessibility bus its service hands out when
// that answers too; a silent one handed out keeps the accessibility bridge off.
TEST(StartBusProbes, TheBusTheSessionsServiceHandsOutIsAskedToo) {
  QProcess daemon;
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!daemon.waitForStarted(30000)) GTEST_SKIP() << "dbus-daemon is not installed";
  while (!daemon.canReadLine() && daemon.waitForReadyRead(30000)) {
  }
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  QTemporaryDir dir;
  const QString silent = dir.filePath("silent");
  TMuteServer mute(silent, {}, true);
  const struct {
    const char* Name;
    QString HandedOut; // empty: no accessibility service
    QByteArray Accessibility;
    // A bus answers at once; the bound is that of a loaded machine, and a silent bus costs all of it.
    int Bound;
  } cases[] = {
      {"no accessibility service", {}, {}, 30000},
      {"an accessibility bus that answers", address, {}, 30000},
      {"a silent accessibility bus", "unix:path=" + silent, "disabled:", 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEnvironmentScope scope({"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"});
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("tw-a11y-service"));
    TAccessibilityService standIn(c.HandedOut);
    if (!c.HandedOut.isEmpty()) {
      ASSERT_TRUE(service.registerService(QStringLiteral("org.a11y.Bus")));
      ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &standIn));
    }
    // Asked while this thread answers as the service.
    auto asked = std::async(std::launch::async, [Bound = c.Bound] {
      TStartBusProbes probes(Bound);
      probes.SetAsideSilentBuses();
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 120000));
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address.toUtf8());
    EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS"), c.Accessibility);
    if (!c.HandedOut.isEmpty()) service.unregisterObject(QStringLiteral("/org/a11y/bus"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tw-a11y-service"));
  }
  daemon.kill();
  daemon.waitForFinished(30000);
}

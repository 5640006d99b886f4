// The program started as a person starts it, on desktops whose buses take connections and never
// answer: the main window still appears, since nothing waits for such a bus, and the splash is
// not held back for long by finding that out.
#include "WaitUntil.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// A socket that is listened on and never read: the kernel completes every connection to it.
class TSilentSocket {
public:
  explicit TSilentSocket(const QString& Path) : FFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(Path);
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    Listening = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(FFd, 16) == 0;
  }
  // The same on a TCP port of the loopback address, chosen by the kernel.
  TSilentSocket() : FFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    Listening = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                listen(FFd, 16) == 0 && getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    Port = ntohs(a.sin_port);
  }
  ~TSilentSocket() {
    if (FFd >= 0) close(FFd);
  }
  TSilentSocket(const TSilentSocket&) = delete;
  TSilentSocket& operator=(const TSilentSocket&) = delete;
  bool Listening = false;
  int Port = 0;

private:
  int FFd;
};

// A session bus that greets every connection (authentication and Hello) and then says nothing
// more; the connections are held open until the test ends.
class TGreetingThenSilentBus {
public:
  explicit TGreetingThenSilentBus(const QString& Path) : FFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(Path);
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    Listening = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(FFd, 16) == 0;
    if (!Listening) return;
    FThread = std::thread([this] {
      // The return of the first call (Hello), little-endian: its reply serial is its only field.
      static const char helloReturn[] = "l\x02\x00\x01"
                                        "\x00\x00\x00\x00"
                                        "\x01\x00\x00\x00"
                                        "\x08\x00\x00\x00"
                                        "\x05\x01u\x00"
                                        "\x01\x00\x00\x00";
      for (int c; (c = accept(FFd, nullptr, nullptr)) >= 0;) {
        FHeld.push_back(c);
        char buf[4096];
        if (recv(c, buf, sizeof buf, 0) <= 0) continue;
        send(c, "OK 0123456789abcdef0123456789abcdef\r\n", 37, MSG_NOSIGNAL);
        if (recv(c, buf, sizeof buf, 0) <= 0) continue;
        send(c, helloReturn, sizeof helloReturn - 1, MSG_NOSIGNAL);
      }
    });
  }
  ~TGreetingThenSilentBus() {
    if (FFd >= 0) {
      shutdown(FFd, SHUT_RDWR);
      close(FFd);
    }
    if (FThread.joinable()) FThread.join();
    for (const int c : FHeld)
      close(c);
  }
  TGreetingThenSilentBus(const TGreetingThenSilentBus&) = delete;
  TGreetingThenSilentBus& operator=(const TGreetingThenSilentBus&) = delete;
  bool Listening = false;

private:
  int FFd;
  std::thread FThread;
  std::vector<int> FHeld;
};

// A session bus that answers, ended with the test.
class TWorkingBus {
public:
  TWorkingBus() {
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!FDaemon.waitForStarted(WaitPatience)) return;
    while (!FDaemon.canReadLine() && FDaemon.waitForReadyRead(WaitPatience)) {
    }
    Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
  }
  ~TWorkingBus() {
    FDaemon.kill();
    FDaemon.waitForFinished(WaitPatience);
  }
  TWorkingBus(const TWorkingBus&) = delete;
  TWorkingBus& operator=(const TWorkingBus&) = delete;
  QString Address;

private:
  QProcess FDaemon;
};

// The accessibility bus a desktop names on the X server's root window; taken off again with the
// test.
class TRootAccessibilityBus {
public:
  explicit TRootAccessibilityBus(const QByteArray& Address) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    FConnection = x11->connection();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen("AT_SPI_BUS")), "AT_SPI_BUS"),
        nullptr);
    if (!atom) return;
    FAtom = atom->atom;
    std::free(atom);
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FRoot, FAtom, XCB_ATOM_STRING, 8,
                        uint32_t(Address.size()), Address.constData());
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    Set = true;
  }
  ~TRootAccessibilityBus() {
    if (!Set) return;
    xcb_delete_property(FConnection, FRoot, FAtom);
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  }
  TRootAccessibilityBus(const TRootAccessibilityBus&) = delete;
  TRootAccessibilityBus& operator=(const TRootAccessibilityBus&) = delete;
  bool Set = false;

private:
  xcb_connection_t* FConnection = nullptr;
  xcb_atom_t FAtom = 0;
  xcb_window_t FRoot = 0;
};

// What a start printed on its error output, how long after the program was started its splash
// painted (-1 when it never did), and how long it waited for answers from buses before that.
struct TStart {
  QByteArray Err;
  qint64 SplashMs = -1;
  qint64 BusWaitMs = 0;
};

// The times a step of the start printed, in milliseconds since the epoch, in their order.
std::vector<double> StepTimes(const QByteArray& Err, const char* Step) {
  const QByteArray key = QByteArray("tw-startup ") + Step + ' ';
  std::vector<double> times;
  for (qsizetype at = Err.indexOf(key); at >= 0; at = Err.indexOf(key, at + 1))
    times.push_back(Err.mid(at + key.size(), Err.indexOf('\n', at) - at - key.size()).toDouble());
  return times;
}
double StepTime(const QByteArray& Err, const char* Step) {
  const std::vector<double> times = StepTimes(Err, Step);
  return times.empty() ? -1 : times.front();
}

// Starts the program with Environment over the person's settings in Home and reads its error
// output until its window has painted or it ends; a start that hangs on a bus never paints, and the
// patience is that of a loaded machine under the sanitizers.
TStart StartUntilPainted(const QTemporaryDir& Home, const QProcessEnvironment& Extra,
                         const QStringList& Unset = {}) {
  const QString bin = QCoreApplication::applicationDirPath();
  // The person's settings, as shipped, without the new-job dialog that would stand before the
  // window's first paint.
  const QString user = Home.filePath("data/tagweller");
  QDir().mkpath(user);
  QFile shipped(bin + "/User.ini");
  if (!shipped.open(QIODevice::ReadOnly)) return {"no User.ini beside the program"};
  QByteArray ini = shipped.readAll();
  ini.replace("ShowForm=True", "ShowForm=0");
  QFile settings(user + "/User.ini");
  if (!settings.open(QIODevice::WriteOnly)) return {"User.ini cannot be written"};
  settings.write(ini);
  settings.close();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", Home.path());
  env.insert("XDG_DATA_HOME", Home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", Home.filePath("config"));
  env.insert("XDG_RUNTIME_DIR", Home.path());
  env.insert("TW_STARTUP_TRACE", "1");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("TW_PROGRAM_FOLDER");
  env.remove("AT_SPI_BUS_ADDRESS");
  env.remove("QT_ACCESSIBILITY");
  for (const QString& key : Extra.keys())
    env.insert(key, Extra.value(key));
  for (const QString& key : Unset)
    env.remove(key);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.setReadChannel(QProcess::StandardError);
  // The program prints its steps' times on the same clock.
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  program.start(bin + "/tagweller");
  if (!program.waitForStarted(WaitPatience)) return {"the program did not start"};
  TStart out;
  while (!out.Err.contains("tw-startup painted") && program.state() == QProcess::Running &&
         program.waitForReadyRead(WaitPatience))
    out.Err += program.readAllStandardError();
  out.Err += program.readAllStandardError();
  const double splash = StepTime(out.Err, "splash-painted"), painted = StepTime(out.Err, "painted");
  if (splash >= 0) out.SplashMs = qint64(splash) - started;
  // The start says when it waits for the buses' answers and when it has them.
  const std::vector<double> asked = StepTimes(out.Err, "buses-asked"),
                            known = StepTimes(out.Err, "buses-known");
  for (size_t i = 0; i < asked.size(); ++i)
    out.BusWaitMs += i < known.size() ? qint64(known[i] - asked[i]) : 3600000;
  if (asked.empty()) out.BusWaitMs = -1;
  std::printf("splash painted after %lld ms (%lld ms of it waiting for buses), the window after %lld ms\n",
              out.SplashMs, out.BusWaitMs, painted >= 0 ? qint64(painted) - started : -1);
  program.kill();
  program.waitForFinished(WaitPatience);
  return out;
}

} // namespace

TEST(SilentBuses, TheMainWindowAppearsAndTheSplashIsNotHeldBack) {
  REQUIRE_X_SERVER();
  ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/tagweller"));
  TWorkingBus working;
  if (working.Address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  enum TWhere { Nowhere, SessionBus, AccessibilityBusNamed, AccessibilityBusOnRoot };
  const struct {
    const char* Name;
    TWhere Where;
    // The session bus's address, where the silent socket's is %1, the working bus's %2, the
    // silent TCP port %3 and the bus that greets and then falls silent %4.
    const char* Session;
    std::vector<const char*> Said;
  } cases[] = {
      {"a silent session bus", SessionBus, "unix:path=%1", {"The session bus"}},
      {"a silent one after a missing one",
       SessionBus,
       "unix:path=%1-missing;unix:path=%1",
       {"The session bus"}},
      {"a silent one over TCP", SessionBus, "tcp:host=127.0.0.1,port=%3", {"The session bus"}},
      {"a session bus that greets and then falls silent", SessionBus, "unix:path=%4", {"The session bus"}},
      {"a silent accessibility bus named in the environment",
       AccessibilityBusNamed,
       "%2",
       {"The accessibility bus"}},
      {"a silent accessibility bus named on the X server",
       AccessibilityBusOnRoot,
       "%2",
       {"The accessibility bus"}},
      {"a silent session bus over TCP and a silent accessibility bus",
       AccessibilityBusNamed,
       "tcp:host=127.0.0.1,port=%3",
       {"The session bus", "The accessibility bus"}},
  };
  const auto start = [&working](const char* Session, TWhere Where) {
    QTemporaryDir home;
    const QString silentPath = home.filePath("silent");
    TSilentSocket silent(silentPath), silentTcp;
    TGreetingThenSilentBus greeting(home.filePath("greeting"));
    EXPECT_TRUE(silent.Listening && silentTcp.Listening && greeting.Listening);
    QProcessEnvironment extra;
    extra.insert("DBUS_SESSION_BUS_ADDRESS",
                 QString::fromLatin1(Session)
                     .replace(QLatin1String("%1"), silentPath)
                     .replace(QLatin1String("%2"), working.Address)
                     .replace(QLatin1String("%3"), QString::number(silentTcp.Port))
                     .replace(QLatin1String("%4"), home.filePath("greeting")));
    if (Where == AccessibilityBusNamed) extra.insert("AT_SPI_BUS_ADDRESS", "unix:path=" + silentPath);
    std::optional<TRootAccessibilityBus> root;
    if (Where == AccessibilityBusOnRoot) {
      root.emplace(QFile::encodeName("unix:path=" + silentPath));
      EXPECT_TRUE(root->Set);
    }
    return StartUntilPainted(home, extra);
  };
  std::printf("buses that answer: ");
  const TStart plain = start("%2", Nowhere);
  ASSERT_TRUE(plain.Err.contains("tw-startup painted")) << plain.Err.toStdString();
  ASSERT_GE(plain.SplashMs, 0) << plain.Err.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::printf("%s: ", c.Name);
    const TStart silent = start(c.Session, c.Where);
    EXPECT_TRUE(silent.Err.contains("tw-startup painted")) << silent.Err.toStdString();
    for (const char* said : c.Said)
      EXPECT_TRUE(silent.Err.contains(QByteArray(said) + " at ")) << silent.Err.toStdString();
    EXPECT_TRUE(silent.Err.contains("does not answer")) << silent.Err.toStdString();
    // Finding the silent buses out holds the splash back by at most a bound well under two
    // seconds, whichever buses and however many are silent: the start asks them all at once, and
    // while it loads. The wait is the start's own: the time a start takes otherwise varies too
    // much on a loaded machine to be told apart from it.
    ASSERT_GE(silent.SplashMs, 0) << silent.Err.toStdString();
    ASSERT_GE(silent.BusWaitMs, 0) << silent.Err.toStdString();
    EXPECT_LT(silent.BusWaitMs, 2000) << silent.Err.toStdString();
  }
}

// Qt's platform without a display of its own (offscreen, DISPLAY unset) still offers the X11
// interface, with no connection behind it: the start asked the X server through it and crashed.
TEST(SilentBuses, TheProgramStartsWithoutAnXServer) {
  ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/tagweller"));
  QTemporaryDir home;
  QProcessEnvironment extra;
  extra.insert("QT_QPA_PLATFORM", "offscreen");
  const TStart start =
      StartUntilPainted(home, extra, {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
  EXPECT_TRUE(start.Err.contains("tw-startup painted")) << start.Err.toStdString();
}

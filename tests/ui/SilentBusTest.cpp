// The program started as a person starts it, on a desktop whose session bus takes connections and
// never answers: the main window still appears, since nothing waits for that bus.
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
  ~TSilentSocket() {
    if (FFd >= 0) close(FFd);
  }
  TSilentSocket(const TSilentSocket&) = delete;
  TSilentSocket& operator=(const TSilentSocket&) = delete;
  bool Listening = false;

private:
  int FFd;
};

} // namespace

TEST(SilentSessionBus, TheMainWindowAppearsAndPaints) {
  REQUIRE_X_SERVER();
  QTemporaryDir home;
  const QString bin = QCoreApplication::applicationDirPath();
  ASSERT_TRUE(QFile::exists(bin + "/tagweller"));
  TSilentSocket bus(home.filePath("bus"));
  ASSERT_TRUE(bus.Listening);
  // The person's settings, as shipped, without the new-job dialog that would stand before the
  // window's first paint.
  const QString user = home.filePath("data/tagweller");
  ASSERT_TRUE(QDir().mkpath(user));
  QFile shipped(bin + "/User.ini");
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  QByteArray ini = shipped.readAll();
  ini.replace("ShowForm=True", "ShowForm=0");
  QFile settings(user + "/User.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(ini);
  settings.close();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("bus"));
  env.insert("TW_STARTUP_TRACE", "1");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("TW_PROGRAM_FOLDER");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.setReadChannel(QProcess::StandardError);
  program.start(bin + "/tagweller");
  ASSERT_TRUE(program.waitForStarted(30000));
  // Read until the window has painted or the program ends; a start that hangs on the bus never
  // paints, and the patience is that of a loaded machine under the sanitizers.
  QByteArray err;
  while (!err.contains("tw-startup painted") && program.state() == QProcess::Running &&
         program.waitForReadyRead(120000))
    err += program.readAllStandardError();
  err += program.readAllStandardError();
  program.kill();
  program.waitForFinished(30000);
  EXPECT_TRUE(err.contains("tw-startup painted")) << err.toStdString();
  EXPECT_TRUE(err.contains("does not answer")) << err.toStdString();
}

// Asking whether a bus answers ends within its bound, whatever the server at the address does.
#include "platform/BusProbe.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A server at Path that takes one connection and answers it with Answer, then says nothing more.
class TMuteServer {
public:
  TMuteServer(const QString& Path, QByteArray Answer, bool Accept) : FFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = Path.toLocal8Bit();
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    EXPECT_EQ(bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(FFd, 4), 0);
    if (Accept)
      FThread = std::thread([this, Answer] {
        const int c = accept(FFd, nullptr, nullptr);
        if (c < 0) return;
        char buf[256];
        if (recv(c, buf, sizeof buf, 0) > 0 && !Answer.isEmpty())
          send(c, Answer.constData(), size_t(Answer.size()), 0);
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
  const struct {
    const char* Name;
    QByteArray Answer;
    bool Accept;
    TBusAnswer Expected;
  } cases[] = {
      {"never accepts", {}, false, TBusAnswer::Silent},
      {"accepts and says nothing", {}, true, TBusAnswer::Silent},
      {"authenticates, then says nothing", "OK 0123456789abcdef0123456789abcdef\r\n", true,
       TBusAnswer::Silent},
      {"answers nonsense", "HELLO THERE\r\n", true, TBusAnswer::Silent},
  };
  int i = 0;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::number(i++));
    TMuteServer server(path, c.Answer, c.Accept);
    EXPECT_EQ(ProbeBus("unix:path=" + path, 300), c.Expected) << c.Name;
  }
  EXPECT_EQ(ProbeBus("unix:path=" + dir.filePath("nothing"), 300), TBusAnswer::Absent);
  // Escaped bytes of the path are read as the bytes they stand for.
  TMuteServer spaced(dir.filePath("a b"), {}, false);
  EXPECT_EQ(ProbeBus("unix:path=" + dir.filePath("a%20b") + ",guid=00", 300), TBusAnswer::Silent);
  EXPECT_EQ(ProbeBus("tcp:host=localhost,port=1", 300), TBusAnswer::Unknown);
  EXPECT_EQ(ProbeBus("", 300), TBusAnswer::Unknown);
}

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

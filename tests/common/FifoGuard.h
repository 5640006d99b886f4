#pragma once
// A named pipe for tests of code that must never wait on one. Should the code regress and open the
// pipe for reading with a blocking call, the guard's thread plays the writer that comes and goes at
// once: the blocked open returns and the read sees the end, so the test fails on its assertions
// instead of hanging.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

class TFifoGuard {
public:
  explicit TFifoGuard(const QString& Path) : FPath(QFile::encodeName(Path)) {
    FMade = ::mkfifo(FPath.constData(), 0600) == 0;
    if (FMade) FThread = std::thread([this] { Run(); });
  }
  ~TFifoGuard() {
    FDone = true;
    if (FThread.joinable()) FThread.join();
    if (FMade) ::unlink(FPath.constData());
  }
  TFifoGuard(const TFifoGuard&) = delete;
  TFifoGuard& operator=(const TFifoGuard&) = delete;
  bool Made() const { return FMade; }

private:
  void Run() {
    while (!FDone) {
      // Succeeds only while a reader holds the pipe open.
      const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::yield();
      ::usleep(500);
    }
  }
  QByteArray FPath;
  bool FMade = false;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

// A Unix socket left in the file system at Path: no open() of it ever succeeds.
inline bool MakeSocketFile(const QString& Path) {
  const QByteArray name = QFile::encodeName(Path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

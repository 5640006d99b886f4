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
#include <fcntl.h>
#include <sys/stat.h>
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

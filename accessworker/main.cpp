// tagweller-access SOURCE TARGET: copies the Access database SOURCE into the new SQLite file TARGET
// for the label program, which reads this process's output a line at a time:
//   progress ROWS-COPIED ROWS-IN-ALL
//   done                      (exit status 0; TARGET is whole)
//   error FAULT [DETAIL]      (exit status 2; TARGET is gone)
// Any other end (a signal, another status, no last line) means the copy did not finish.
#include "accessworker/AccessCopy.h"
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory takes terabytes of address space, so a test build is held to its
// resident memory instead.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=1024";
}
#endif

namespace {

// Damaged databases drive the Access reader to gigabytes or round a loop for ever. The worker holds
// itself to a share of memory and of processor time that a real database never comes near (a
// copy runs at megabytes a second), and says that the file could not be read when it meets either.
constexpr rlim_t WorkingBytes = rlim_t(768) << 20;
constexpr rlim_t BaseCpuSeconds = 10, CpuSecondsPerMegabyte = 4;

void SayDamagedAndLeave() {
  static const char line[] = "error damaged limit\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line, sizeof line - 1);
  ::_exit(2);
}

extern "C" void OnCpuLimit(int) {
  SayDamagedAndLeave();
}

void LimitWorker(const QString& Source) {
  struct stat st {};
  const rlim_t size =
      ::stat(QFile::encodeName(Source).constData(), &st) == 0 && st.st_size > 0 ? rlim_t(st.st_size) : 0;
  const rlim_t cpu = BaseCpuSeconds + CpuSecondsPerMegabyte * (size >> 20);
  // The soft limit says so on the output; the hard one, a little later, ends a worker that could not.
  struct sigaction a {};
  a.sa_handler = OnCpuLimit;
  ::sigaction(SIGXCPU, &a, nullptr);
  const rlimit cpuLimit{cpu, cpu + 5};
  ::setrlimit(RLIMIT_CPU, &cpuLimit);
  std::set_new_handler(SayDamagedAndLeave);
#if !defined(__SANITIZE_ADDRESS__)
  // The file's private copy is mapped whole; beyond it and what the process has mapped already,
  // a working share.
  rlim_t mapped = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long pages = 0;
    if (std::fscanf(f, "%lu", &pages) == 1) mapped = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
    std::fclose(f);
  }
  const rlim_t bytes = mapped + size + WorkingBytes;
  const rlimit memory{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

// The label program's tests make the worker fail where a real fault would: "abort" ends it by a
// signal, "hold" keeps it busy until it is killed, and "hog" and "spin" take memory or processor
// time without end, as a damaged database makes the reader do, each once the target file exists.
void TestFault() {
  const char* fault = std::getenv("TW_ACCESS_WORKER_FAULT");
  if (!fault) return;
  if (std::strcmp(fault, "abort") == 0) std::abort();
  if (std::strcmp(fault, "hold") == 0)
    for (;;)
      ::pause();
  if (std::strcmp(fault, "hog") == 0)
    for (;;) {
      char* piece = new char[16 << 20];
      std::memset(piece, 1, 16 << 20);
      // Kept where the compiler cannot tell it is never read.
      asm volatile("" : : "r"(piece) : "memory");
    }
  if (std::strcmp(fault, "spin") == 0)
    for (unsigned long i = 0;; ++i)
      asm volatile("" : : "r"(i));
}

// Leaves at once: mdbtools' library keeps some of what it allocates for a damaged file, which is
// no fault of this short-lived process, and nothing of it must hold the exit up.
[[noreturn]] void Leave(int Status) {
  std::fflush(stdout);
  ::_exit(Status);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: tagweller-access SOURCE TARGET\n");
    Leave(64);
  }
  LimitWorker(args[1]);
  bool first = true;
  const TAccessCopy r = CopyAccessFile(args[1], args[2], [&first](int64_t Done, int64_t All) {
    std::printf("progress %lld %lld\n", static_cast<long long>(Done), static_cast<long long>(All));
    std::fflush(stdout);
    if (first) {
      first = false;
      TestFault();
    }
  });
  if (r.Fault == TAccessFault::None) {
    std::printf("done\n");
    Leave(0);
  }
  std::printf("error %s %s\n", AccessFaultName(r.Fault), r.Detail.simplified().toUtf8().constData());
  Leave(2);
}

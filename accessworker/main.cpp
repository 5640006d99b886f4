// tagweller-access SOURCE TARGET: copies the Access database SOURCE into the new SQLite file TARGET
// for the label program, which reads this process's output a line at a time:
//   progress ROWS-COPIED ROWS-IN-ALL
//   done                      (exit status 0; TARGET is whole)
//   error FAULT [DETAIL]      (exit status 2; TARGET is gone)
// Any other end (a signal, another status, no last line) means the copy did not finish.
#include "accessworker/AccessCopy.h"
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The label program's tests make the worker fail where a real fault would: "abort" ends it by a
// signal and "hold" keeps it busy until it is killed, each once the target file exists.
void TestFault() {
  const char* fault = std::getenv("TW_ACCESS_WORKER_FAULT");
  if (!fault) return;
  if (std::strcmp(fault, "abort") == 0) std::abort();
  if (std::strcmp(fault, "hold") == 0)
    for (;;)
      ::pause();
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

// Runs a fuzz target's entry function on files instead of under libFuzzer, so that the test build
// (gcc, ASan/UBSan) replays every committed input of a target without a clang build:
//   tw_fuzz_<name> FILE_OR_FOLDER ...
// A folder stands for every file in it, in name order. A crash, a sanitizer report or an
// exception that escapes the target ends the run with the input's name printed just before, and so
// does an input the target marks as refused before its reader (FuzzRefused).
#include "tests/fuzz/FuzzSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
// Targets without set-up leave it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

QStringList InputFiles(const QString& Path) {
  const QFileInfo info(Path);
  if (!info.isDir()) return {Path};
  QStringList files;
  for (const QFileInfo& f : QDir(Path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
    files << f.filePath();
  return files;
}

} // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE_OR_FOLDER ...\n", argv[0]);
    return 2;
  }
  int ran = 0;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    if (!QFileInfo::exists(path)) {
      fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
    for (const QString& name : InputFiles(path)) {
      QFile f(name);
      if (!f.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "%s: cannot be read\n", qPrintable(name));
        return 2;
      }
      const QByteArray bytes = f.readAll();
      fprintf(stderr, "input %s (%lld bytes)\n", qPrintable(name), static_cast<long long>(bytes.size()));
      fflush(stderr);
      try {
        // libFuzzer hands the target its own copy, so reads past the end are caught here as well.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
      } catch (const std::exception& e) {
        fprintf(stderr, "%s: exception escaped the target: %s\n", qPrintable(name), e.what());
        return 1;
      } catch (...) {
        fprintf(stderr, "%s: exception escaped the target\n", qPrintable(name));
        return 1;
      }
      if (FuzzTakeRefused()) {
        fprintf(stderr, "%s: refused before the reader; a committed input must reach it\n", qPrintable(name));
        return 1;
      }
      ++ran;
    }
  }
  if (ran == 0) {
    fprintf(stderr, "no inputs\n");
    return 2;
  }
  fprintf(stderr, "%d inputs replayed\n", ran);
  return 0;
}

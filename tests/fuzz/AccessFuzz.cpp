// Fuzzes the Access worker's copy into SQLite. A whole database is far more than a mutation can
// build from nothing, so an input is either a file of its own or a list of changes to one of the
// two sample databases Debian ships:
//   byte 0 % 3 == 0: the rest is the file;
//   otherwise the Jet 3 (1) or Jet 4 (2) sample, changed by records of a 3-byte offset (big-endian,
//   taken modulo the sample's size), a length byte and that many bytes.
// Whatever the bytes, the copy ends with a fault or a database, and never reads out of bounds.
#include "accessworker/AccessCopy.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <zlib.h>

// mdbtools' library keeps some of what it allocates for a damaged file. The worker is a process of
// its own for that reason: it is no finding here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libmdb\n";
}

namespace {

QByteArray* GJet3 = nullptr;
QByteArray* GJet4 = nullptr;

QByteArray Gunzipped(const char* Path) {
  QByteArray out;
  gzFile f = gzopen(Path, "rb");
  if (!f) return out;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0)
    out.append(buffer, n);
  gzclose(f);
  return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  GJet3 = new QByteArray(Gunzipped("/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz"));
  GJet4 = new QByteArray(Gunzipped("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const int base = Data[0] % 3;
  QByteArray file = base == 1 ? *GJet3 : base == 2 ? *GJet4 : QByteArray();
  if (file.isEmpty()) {
    file = FuzzBytes(Data + 1, Size - 1);
  } else {
    for (size_t at = 1; at + 4 <= Size;) {
      const size_t offset =
          ((size_t(Data[at]) << 16) | (size_t(Data[at + 1]) << 8) | Data[at + 2]) % size_t(file.size());
      const size_t length = std::min<size_t>({Data[at + 3], Size - at - 4, size_t(file.size()) - offset});
      std::memcpy(file.data() + offset, Data + at + 4, length);
      at += 4 + length;
    }
  }
  (void)CopyAccessBytes(file.constData(), size_t(file.size()), QStringLiteral(":memory:"), {});
  return 0;
}

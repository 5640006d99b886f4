#include "accessworker/AccessCopy.h"
// mdbtools before Qt: glib's headers and Qt's keywords do not mix the other way round.
#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A Jet file starts with this page header and names its engine at byte 4.
constexpr unsigned char JetMagic[] = {0x00, 0x01, 0x00, 0x00};
// Access 2007 and later wrap a database that has a password in an encrypted OLE container.
constexpr unsigned char OleMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Long texts are read up to this many bytes a value; an address field is far shorter.
constexpr size_t BindBytes = 65536;

QString Quoted(const QString& Name) {
  return QLatin1Char('"') + QString(Name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

QString ColumnType(int MdbType) {
  switch (MdbType) {
  case MDB_BOOL:
  case MDB_BYTE:
  case MDB_INT:
  case MDB_LONGINT:
    return QStringLiteral("INTEGER");
  case MDB_FLOAT:
  case MDB_DOUBLE:
    return QStringLiteral("REAL");
  case MDB_MONEY:
  case MDB_NUMERIC:
    return QStringLiteral("NUMERIC");
  case MDB_OLE:
  case MDB_BINARY:
    return QStringLiteral("BLOB");
  default:
    return QStringLiteral("TEXT");
  }
}

struct TMapping {
  void* Data = MAP_FAILED;
  size_t Size = 0;
  ~TMapping() {
    if (Data != MAP_FAILED) ::munmap(Data, Size);
  }
};

struct TMdb {
  MdbHandle* Handle = nullptr;
  ~TMdb() {
    if (Handle) mdb_close(Handle);
  }
};

struct TTable {
  MdbTableDef* Def = nullptr;
  ~TTable() {
    if (Def) mdb_free_tabledef(Def);
  }
};

TAccessCopy Fault(TAccessFault F, const QString& Detail = {}) {
  return {F, Detail};
}

// What SQLite's failure says of the two sides: a disk that is full or a folder that cannot be
// written is the target's fault, named by the word both programs know; a statement that the
// database's own names or values make impossible (two columns of one name) is its damage.
TAccessCopy SqlFault(const QSqlError& Error) {
  bool ok = false;
  const int code = Error.nativeErrorCode().toInt(&ok) & 0xff;
  if (!ok) return Fault(TAccessFault::Target, QString::fromLatin1(AccessTargetUnwritable));
  switch (code) {
  case 13: // SQLITE_FULL
    return Fault(TAccessFault::Target, QString::fromLatin1(AccessTargetFull));
  case 1:  // SQLITE_ERROR: a statement made of the database's names
  case 18: // SQLITE_TOOBIG
  case 19: // SQLITE_CONSTRAINT
  case 20: // SQLITE_MISMATCH
  case 25: // SQLITE_RANGE
    return Fault(TAccessFault::Damaged);
  default:
    return Fault(TAccessFault::Target, QString::fromLatin1(AccessTargetUnwritable));
  }
}

// Why the first page of a file of Size bytes is no database to be read here; None when it is one.
TAccessFault HeaderFault(const unsigned char* Head, size_t Size) {
  if (Size < MDB_PGSIZE) return TAccessFault::NotAccess;
  if (std::memcmp(Head, OleMagic, sizeof OleMagic) == 0) return TAccessFault::Encrypted;
  if (std::memcmp(Head, JetMagic, sizeof JetMagic) != 0 ||
      (std::memcmp(Head + 4, "Standard Jet DB", 15) != 0 &&
       std::memcmp(Head + 4, "Standard ACE DB", 15) != 0))
    return TAccessFault::NotAccess;
  return TAccessFault::None;
}

// Copies one table.
TAccessCopy CopyTable(MdbHandle* Mdb, MdbCatalogEntry* Entry, QSqlDatabase& Db, int64_t& Done, int64_t Total,
                      const TAccessProgress& Progress) {
  TTable table;
  table.Def = mdb_read_table(Entry);
  if (!table.Def || !mdb_read_columns(table.Def) || !table.Def->columns) return Fault(TAccessFault::Damaged);
  const QString name = QString::fromUtf8(Entry->object_name);
  const unsigned count = table.Def->num_cols;
  QStringList defs, marks;
  std::vector<int> types(count);
  std::vector<QString> affinity(count);
  for (unsigned i = 0; i < count; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table.Def->columns, i));
    types[i] = col->col_type;
    affinity[i] = ColumnType(col->col_type);
    defs << Quoted(QString::fromUtf8(col->name)) + QLatin1Char(' ') + affinity[i];
    marks << QStringLiteral("?");
  }
  QSqlQuery q(Db);
  if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(name), defs.join(QStringLiteral(", ")))))
    return SqlFault(q.lastError());
  if (count == 0) return {};
  std::vector<std::vector<char>> values(count, std::vector<char>(BindBytes + 1));
  std::vector<int> lengths(count);
  for (unsigned i = 0; i < count; ++i)
    mdb_bind_column(table.Def, int(i) + 1, values[i].data(), &lengths[i]);
  if (!q.prepare(
          QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(name), marks.join(QStringLiteral(", ")))))
    return SqlFault(q.lastError());
  mdb_rewind_table(table.Def);
  while (mdb_fetch_row(table.Def)) {
    for (unsigned i = 0; i < count; ++i) {
      const int len = std::clamp(lengths[i], 0, int(BindBytes));
      const char* v = values[i].data();
      QVariant value;
      switch (types[i]) {
      case MDB_OLE: {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table.Def->columns, i));
        size_t size = 0;
        void* blob = len > 0 ? mdb_ole_read_full(Mdb, col, &size) : nullptr;
        value = blob ? QVariant(QByteArray(static_cast<const char*>(blob), qsizetype(size)))
                     : QVariant(QMetaType(QMetaType::QByteArray));
        g_free(blob);
        break;
      }
      case MDB_BINARY:
        value = len > 0 ? QVariant(QByteArray(v, len)) : QVariant(QMetaType(QMetaType::QByteArray));
        break;
      case MDB_TEXT:
      case MDB_MEMO:
        value = QString::fromUtf8(v, len);
        break;
      default:
        if (len == 0) {
          value = QVariant(QMetaType(QMetaType::QString));
        } else if (affinity[i] == QLatin1String("INTEGER")) {
          bool ok = false;
          const qlonglong n = QByteArray(v, len).trimmed().toLongLong(&ok);
          value = ok ? QVariant(n) : QVariant(QString::fromUtf8(v, len));
        } else if (affinity[i] == QLatin1String("REAL")) {
          bool ok = false;
          const double d = QByteArray(v, len).trimmed().toDouble(&ok);
          value = ok ? QVariant(d) : QVariant(QString::fromUtf8(v, len));
        } else {
          value = QString::fromUtf8(v, len);
        }
      }
      q.bindValue(int(i), value);
    }
    if (!q.exec()) return SqlFault(q.lastError());
    if (Progress && (++Done & 0xfff) == 0) Progress(Done, Total);
  }
  return {};
}

// Copies Size bytes of Fd into a nameless file in Folder (the system's temporary folder when
// that one cannot hold one) and returns it, or -1. Copied tells whether every byte arrived. Only
// the stretches that hold data are read and written: a file of holes (a sparse one of gigabytes)
// costs what its data does, and its copy has the same holes.
int PrivateCopy(int Fd, size_t Size, const QString& Folder, bool& Copied) {
  Copied = false;
  int out = ::open(QFile::encodeName(Folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (out < 0) out = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  const auto fail = [out] {
    ::close(out);
    return -1;
  };
  if (::ftruncate(out, off_t(Size)) != 0) return fail();
  std::vector<char> buffer(1 << 20);
  // Copies [From, To) of the source to the same place in the copy.
  const auto copy = [&](off_t From, off_t To) {
    while (From < To) {
      const ssize_t n =
          ::pread(Fd, buffer.data(), size_t(std::min<off_t>(off_t(buffer.size()), To - From)), From);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      for (ssize_t w = 0; w < n;) {
        const ssize_t k = ::pwrite(out, buffer.data() + w, size_t(n - w), From + w);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        w += k;
      }
      From += n;
    }
    return true;
  };
  const off_t end = off_t(Size);
  for (off_t at = 0; at < end;) {
    const off_t data = ::lseek(Fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break; // holes to the end
    if (data < 0) {
      // A file system that cannot tell its holes: every byte is read.
      if (!copy(at, end)) return fail();
      break;
    }
    if (data >= end) break;
    off_t hole = ::lseek(Fd, data, SEEK_HOLE);
    if (hole < 0 || hole > end) hole = end;
    if (!copy(data, hole)) return fail();
    at = hole;
  }
  // A source cut short or grown while it was read is not the file that was checked.
  struct stat st {};
  if (::fstat(Fd, &st) != 0 || st.st_size != off_t(Size)) return fail();
  Copied = true;
  return out;
}

} // namespace

TAccessCopy CopyAccessBytes(const void* Data, size_t Size, const QString& Target,
                            const TAccessProgress& Progress) {
  QFile::remove(Target);
  const TAccessFault header = HeaderFault(static_cast<const unsigned char*>(Data), Size);
  if (header != TAccessFault::None) return Fault(header);

  TMdb mdb;
  // An Access 97 file stores no code page of its own, and libmdb reads its texts in the one this
  // names (the Western one unless told): the road data is Korean. A person's own choice stands.
  ::setenv("MDB_JET3_CHARSET", "CP949", 0);
  // libmdb takes the buffer as its own file; it only reads it.
  mdb.Handle = mdb_open_buffer(const_cast<void*>(Data), Size, MDB_NOFLAGS);
  if (!mdb.Handle) return Fault(TAccessFault::Damaged);
  mdb_set_bind_size(mdb.Handle, BindBytes);
  mdb_set_date_fmt(mdb.Handle, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb.Handle, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(mdb.Handle);
  if (!mdb_read_catalog(mdb.Handle, MDB_TABLE)) return Fault(TAccessFault::Damaged);
  std::vector<MdbCatalogEntry*> tables;
  int64_t total = 0;
  for (unsigned i = 0; i < mdb.Handle->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb.Handle->catalog, i));
    if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
    tables.push_back(entry);
    TTable counted;
    counted.Def = mdb_read_table(entry);
    if (counted.Def) total += counted.Def->num_rows;
  }

  const QString connection = QStringLiteral("access-") + QUuid::createUuid().toString(QUuid::Id128);
  TAccessCopy r;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(Target);
    if (!db.open()) {
      r = Fault(TAccessFault::Target, QString::fromLatin1(AccessTargetUnwritable));
    } else {
      QSqlQuery pragma(db);
      // A fresh file that is renamed into place only once whole: a crash leaves a stray file,
      // never a half database in use, so no journal is kept.
      pragma.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
      pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"));
      db.transaction();
      int64_t done = 0;
      if (Progress) Progress(0, total);
      for (MdbCatalogEntry* entry : tables) {
        r = CopyTable(mdb.Handle, entry, db, done, total, Progress);
        if (r.Fault != TAccessFault::None) break;
      }
      if (r.Fault == TAccessFault::None && !db.commit()) r = SqlFault(db.lastError());
      if (r.Fault != TAccessFault::None) db.rollback();
      if (r.Fault == TAccessFault::None && Progress) Progress(done, done);
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  if (r.Fault != TAccessFault::None) QFile::remove(Target);
  return r;
}

TAccessCopy CopyAccessFile(const QString& Source, const QString& Target, const TAccessProgress& Progress) {
  // The name is opened without waiting on a writer, and only a regular file is read: whatever took
  // the place of the file the program checked is refused too.
  const int fd = ::open(QFile::encodeName(Source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fault(TAccessFault::Open, QString::fromLocal8Bit(std::strerror(errno)));
  TMapping map;
  struct stat st {};
  bool copied = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= MDB_PGSIZE &&
      st.st_size <= MaxAccessBytes) {
    // A file that is no database by its first page is refused before anything is copied.
    unsigned char head[MDB_PGSIZE];
    if (::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head)) {
      const TAccessFault fault = HeaderFault(head, size_t(st.st_size));
      if (fault != TAccessFault::None) {
        ::close(fd);
        QFile::remove(Target);
        return Fault(fault);
      }
    }
    map.Size = size_t(st.st_size);
    // A map of the person's own file ends the reader (SIGBUS) when the file is cut short while it
    // is read; a nameless copy beside the target is ours alone, and goes with its last handle.
    const int copy = PrivateCopy(fd, map.Size, QFileInfo(Target).absolutePath(), copied);
    if (copy >= 0) {
      map.Data = ::mmap(nullptr, map.Size, PROT_READ, MAP_PRIVATE, copy, 0);
      ::close(copy);
    }
  }
  ::close(fd);
  if (map.Data == MAP_FAILED) {
    QFile::remove(Target);
    if (S_ISREG(st.st_mode) && st.st_size < MDB_PGSIZE) return Fault(TAccessFault::NotAccess);
    if (S_ISREG(st.st_mode) && !copied) return Fault(TAccessFault::Changed);
    return Fault(TAccessFault::Damaged);
  }
  return CopyAccessBytes(map.Data, map.Size, Target, Progress);
}

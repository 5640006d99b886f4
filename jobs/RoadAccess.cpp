#include "jobs/RoadAccess.h"
// mdbtools before Qt: glib's headers and Qt's keywords do not mix the other way round.
#include <mdbtools.h>

#include "platform/Application.h"
#include "platform/RegularFiles.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

// The source's private copy, mapped read-only: nothing of it is held in memory beyond the pages
// being read.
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

QString Damaged() {
  return Tr("파일이 손상되었거나 읽을 수 없는 형식입니다.",
            "the file is damaged or in a form that cannot be read.");
}

// Copies one table; false with Why set when the source or the target fails.
bool CopyTable(MdbHandle* Mdb, MdbCatalogEntry* Entry, QSqlDatabase& Db, qint64& Done, qint64 Total,
               const std::function<void(qint64, qint64)>& Progress, QString& Why) {
  TTable table;
  table.Def = mdb_read_table(Entry);
  if (!table.Def || !mdb_read_columns(table.Def) || !table.Def->columns) {
    Why = Damaged();
    return false;
  }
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
  if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(name), defs.join(QStringLiteral(", "))))) {
    Why = q.lastError().text();
    return false;
  }
  if (count == 0) return true;
  std::vector<std::vector<char>> values(count, std::vector<char>(BindBytes + 1));
  std::vector<int> lengths(count);
  for (unsigned i = 0; i < count; ++i)
    mdb_bind_column(table.Def, int(i) + 1, values[i].data(), &lengths[i]);
  if (!q.prepare(
          QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(name), marks.join(QStringLiteral(", "))))) {
    Why = q.lastError().text();
    return false;
  }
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
    if (!q.exec()) {
      Why = q.lastError().text();
      return false;
    }
    if (Progress && (++Done & 0xfff) == 0) Progress(Done, Total);
  }
  return true;
}

// Copies Size bytes of Fd into a nameless file in Folder (the system's temporary folder when
// that one cannot hold one) and returns it, or -1. Copied tells whether every byte arrived.
int PrivateCopy(int Fd, size_t Size, const QString& Folder, bool& Copied) {
  Copied = false;
  int out = ::open(QFile::encodeName(Folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (out < 0) out = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  std::vector<char> buffer(1 << 20);
  size_t done = 0;
  while (done < Size) {
    const ssize_t n = ::read(Fd, buffer.data(), std::min(buffer.size(), Size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t w = 0; w < n;) {
      const ssize_t k = ::write(out, buffer.data() + w, size_t(n - w));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) {
        ::close(out);
        return -1;
      }
      w += k;
    }
    done += size_t(n);
  }
  if (done != Size) {
    ::close(out);
    return -1;
  }
  Copied = true;
  return out;
}

} // namespace

TAccessConversion ConvertAccessDatabase(const QString& Source, const QString& Target,
                                        const std::function<void(qint64, qint64)>& Progress) {
  TAccessConversion r;
  const QString shown = QFileInfo(Source).fileName();
  const auto fail = [&](const QString& Why) {
    r.Message = Tr("Access 데이터베이스 %1을(를) 변환할 수 없습니다: %2",
                   "The Access database %1 cannot be converted: %2")
                    .arg(shown, Why);
    return r;
  };

  const TFileCheck check = CheckRegularFile(Source, MaxAccessDatabaseBytes);
  if (check.Refusal != TFileRefusal::None)
    return fail(FileRefusalReason(Source, check, MaxAccessDatabaseBytes));
  // The checked name is opened again without waiting on a writer, and only a regular file of
  // at least one page is read: whatever took its place since the check is refused too.
  const int fd = ::open(QFile::encodeName(Source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  TMapping map;
  struct stat st {};
  bool copied = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= MDB_PGSIZE &&
      st.st_size <= MaxAccessDatabaseBytes) {
    map.Size = size_t(st.st_size);
    // A map of the person's own file ends the program (SIGBUS) when the file is cut short while it
    // is read; a nameless copy beside the target is ours alone, and goes with its last handle.
    const int copy = PrivateCopy(fd, map.Size, QFileInfo(Target).absolutePath(), copied);
    if (copy >= 0) {
      map.Data = ::mmap(nullptr, map.Size, PROT_READ, MAP_PRIVATE, copy, 0);
      ::close(copy);
    }
  }
  ::close(fd);
  if (map.Data == MAP_FAILED) {
    if (S_ISREG(st.st_mode) && st.st_size < MDB_PGSIZE)
      return fail(Tr("Access 데이터베이스가 아닙니다.", "it is not an Access database."));
    if (S_ISREG(st.st_mode) && !copied)
      return fail(Tr("변환하는 동안 파일이 바뀌었거나 임시 사본을 만들 공간이 없습니다.",
                     "the file changed while it was read, or there is no room for its temporary copy."));
    return fail(Damaged());
  }
  const auto* head = static_cast<const unsigned char*>(map.Data);
  if (std::memcmp(head, OleMagic, sizeof OleMagic) == 0)
    return fail(
        Tr("암호로 잠긴(암호화된) Access 2007 이상 데이터베이스는 열 수 없습니다. Access에서 데이터베이스 "
           "암호를 해제하여 저장한 뒤 다시 시도하십시오.",
           "it is an Access 2007 or later database locked with a password (encrypted), which cannot be "
           "opened here. Remove the database password in Access, save it, and try again."));
  if (std::memcmp(head, JetMagic, sizeof JetMagic) != 0 ||
      (std::memcmp(head + 4, "Standard Jet DB", 15) != 0 &&
       std::memcmp(head + 4, "Standard ACE DB", 15) != 0))
    return fail(Tr("Access 데이터베이스가 아닙니다.", "it is not an Access database."));

  TMdb mdb;
  // An Access 97 file stores no code page of its own, and libmdb reads its texts in the one this
  // names (the Western one unless told): the road data is Korean. A person's own choice stands.
  ::setenv("MDB_JET3_CHARSET", "CP949", 0);
  // libmdb takes the buffer as its own file; it only reads it.
  mdb.Handle = mdb_open_buffer(map.Data, map.Size, MDB_NOFLAGS);
  if (!mdb.Handle) return fail(Damaged());
  mdb_set_bind_size(mdb.Handle, BindBytes);
  mdb_set_date_fmt(mdb.Handle, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb.Handle, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(mdb.Handle);
  if (!mdb_read_catalog(mdb.Handle, MDB_TABLE)) return fail(Damaged());
  std::vector<MdbCatalogEntry*> tables;
  qint64 total = 0;
  for (unsigned i = 0; i < mdb.Handle->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb.Handle->catalog, i));
    if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
    tables.push_back(entry);
    TTable counted;
    counted.Def = mdb_read_table(entry);
    if (counted.Def) total += counted.Def->num_rows;
  }

  QFile::remove(Target);
  const QString connection = QStringLiteral("access-") + QUuid::createUuid().toString(QUuid::Id128);
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(Target);
    if (!db.open()) {
      why = db.lastError().text();
    } else {
      QSqlQuery pragma(db);
      // A fresh file that is renamed into place only once whole: a crash leaves a stray file,
      // never a half database in use, so no journal is kept.
      pragma.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
      pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"));
      db.transaction();
      qint64 done = 0;
      for (MdbCatalogEntry* entry : tables)
        if (!CopyTable(mdb.Handle, entry, db, done, total, Progress, why)) break;
      if (why.isEmpty() && !db.commit()) why = db.lastError().text();
      if (!why.isEmpty()) db.rollback();
      if (why.isEmpty() && Progress) Progress(done, done);
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  if (!why.isEmpty()) {
    QFile::remove(Target);
    return fail(why);
  }
  r.Converted = true;
  return r;
}

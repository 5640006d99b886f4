#include "dialogs/RoadDownload.h"
#include "base/Download.h"
#include "base/PqIni.h"
#include "dialogs/RoadAccess.h"
#include "platform/Application.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <minizip/unzip.h>

namespace {

// Takes the one entry called Name (any case, no folder) out of the archive into Target, up to
// the largest database Jet makes: a bomb of an entry stops there instead of filling the disk.
bool ExtractEntry(const QString& Zip, const QString& Name, const QString& Target) {
  unzFile z = unzOpen64(QFile::encodeName(Zip).constData());
  if (!z) return false;
  bool done = false;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK && !done; rc = unzGoToNextFile(z)) {
    char name[512] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // Only the database itself, by its bare name: no folders, no absolute or parent paths.
    if (QString::fromUtf8(name).compare(Name, Qt::CaseInsensitive) != 0) continue;
    if (unzOpenCurrentFile(z) != UNZ_OK) break;
    QFile out(Target);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      char buf[65536];
      int n = 0;
      bool ok = true;
      qint64 written = 0;
      while (ok && (n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
        written += n;
        ok = written <= MaxAccessDatabaseBytes && out.write(buf, n) == n;
      }
      done = ok && n == 0;
      out.close();
    }
    unzCloseCurrentFile(z);
  }
  unzClose(z);
  if (!done) QFile::remove(Target);
  return done;
}

// The address database in Access's format that a person put into the data folder, by the name
// the program has always looked for (Road.mdb, in any case); empty for none.
QString AccessDatabaseIn(const QString& DataFolder) {
  const QStringList names = QDir(DataFolder).entryList(QDir::Files | QDir::System | QDir::Hidden);
  for (const QString& n : names)
    if (n.compare(QStringLiteral("Road.mdb"), Qt::CaseInsensitive) == 0)
      return DataFolder + QLatin1Char('/') + n;
  return {};
}

// The lookup searches the province tables by neighbourhood and by road.
void IndexProvinceTables(const QString& Path) {
  const QString name = QStringLiteral("road-index-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(Path);
    if (db.open()) {
      QSqlQuery q(db);
      QStringList tables;
      if (q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name <> '도로'")))
        while (q.next())
          tables << q.value(0).toString();
      for (const QString& t : tables)
        for (const char* column : {"Dong", "Road"}) {
          const QString quoted = QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""));
          // A table without the column is not a province table; the statement fails and that is all.
          q.exec(QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (%2)").arg(quoted, QLatin1String(column)));
        }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
}

// The file is an SQLite database with the table 도로.
bool OpensAsRoadDatabase(const QString& Path) {
  const QString name = QStringLiteral("road-check-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(Path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("select count(*) from 도로")) && q.next();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

} // namespace

QString RoadServer() {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("RoadServer"))
      .trimmed();
}

namespace {

QString NotAnAddressDatabase() {
  return Tr("받은 파일은 주소 데이터베이스가 아닙니다.", "The downloaded file is not an address database.");
}

// Converts the Access database Mdb into the SQLite file Temp; the reason when it cannot be.
QString FromAccess(const QString& Mdb, const QString& Temp,
                   const std::function<void(qint64, qint64)>& Progress) {
  const TAccessConversion c = ConvertAccessDatabase(Mdb, Temp, Progress);
  if (!c.Converted) return c.Message;
  IndexProvinceTables(Temp);
  return {};
}

// Puts Temp in the place of Target; the previous database steps aside first and comes back if
// the new one cannot take its place.
bool PlaceDatabase(const QString& Temp, const QString& Target) {
  const QString old = Target + QStringLiteral(".old");
  QFile::remove(old);
  const bool had = QFile::exists(Target) && QFile::rename(Target, old);
  const bool placed = QFile::rename(Temp, Target);
  if (had) placed ? void(QFile::remove(old)) : void(QFile::rename(old, Target));
  return placed;
}

void Place(TRoadInstallResult& R, const QString& Temp, const QString& Target, const QString& Done) {
  if (PlaceDatabase(Temp, Target)) {
    R.Installed = true;
    R.Message = Done;
  } else {
    R.Message = Tr("주소 데이터베이스를 저장할 수 없습니다.", "The address database could not be saved.");
  }
}

} // namespace

TRoadInstallResult InstallRoadDatabase(const QString& Server, const QString& DataFolder,
                                       const std::function<void(qint64, qint64)>& Progress) {
  TRoadInstallResult r;
  const QString target = DataFolder + QStringLiteral("/Road.db");
  const QString temp = target + QStringLiteral(".new");
  // A database the person put into the folder in Access's format is theirs to choose: it is
  // converted rather than replaced by a download.
  const QString local = AccessDatabaseIn(DataFolder);
  if (!local.isEmpty()) {
    r.Message = FromAccess(local, temp, Progress);
    if (r.Message.isEmpty() && !OpensAsRoadDatabase(temp))
      r.Message = Tr("%1에 도로 표가 없어서 주소 데이터베이스로 쓸 수 없습니다.",
                     "%1 has no table 도로, so it cannot serve as the address database.")
                      .arg(QDir::toNativeSeparators(local));
    if (r.Message.isEmpty())
      Place(r, temp, target,
            Tr("%1을(를) 주소 데이터베이스로 변환하였습니다.", "%1 was converted into the address database.")
                .arg(QDir::toNativeSeparators(local)));
    QFile::remove(temp);
    return r;
  }
  if (Server.isEmpty()) {
    r.Message = Tr("도로명 주소 자료가 설치되어 있지 않습니다. 프로그램을 받은 곳(공급처나 관리자)에서 "
                   "주소 자료 파일 Road.db(또는 Access 형식의 Road.mdb)를 받아 다음 폴더에 넣은 뒤 다시 "
                   "시도하십시오:\n%1",
                   "The road-address data is not installed. Get the address data file Road.db (or Road.mdb "
                   "in Access's format) from where you got the program (your supplier or administrator), put "
                   "it into this folder and try again:\n%1")
                    .arg(QDir::toNativeSeparators(DataFolder));
    return r;
  }
  QDir().mkpath(DataFolder);
  const QString work = DataFolder + QStringLiteral("/.download/");
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  TWinHTTPDownload d;
  TDownLoadItem* item = d.DownLoadItems().Add();
  item->SetURL(QStringLiteral("http://") + Server + QStringLiteral("/down1/Road.zip"));
  item->SetLocalDir(work);
  if (Progress)
    d.OnItemDownloadProgress = [&Progress](TObject*, TDownLoadItem*, int32_t Current, int32_t Total) {
      Progress(Current, Total);
    };
  try {
    d.DownLoad();
  } catch (const Exception& e) {
    r.Message = e.Message();
  }
  const QString zip = work + QStringLiteral("Road.zip");
  const QString mdb = work + QStringLiteral("Road.mdb");
  if (r.Message.isEmpty() && !d.ErrorMsg().isEmpty()) r.Message = d.ErrorMsg();
  if (r.Message.isEmpty() && QFileInfo(zip).size() <= 0)
    r.Message = Tr("도로명 데이터 파일을 받지 못했습니다.", "The road-address file could not be downloaded.");
  if (r.Message.isEmpty()) {
    // The archive brings the program's own database or the same data in Access's format.
    if (ExtractEntry(zip, QStringLiteral("Road.db"), temp)) {
      if (!OpensAsRoadDatabase(temp)) r.Message = NotAnAddressDatabase();
    } else if (ExtractEntry(zip, QStringLiteral("Road.mdb"), mdb)) {
      r.Message = FromAccess(mdb, temp, Progress);
      if (r.Message.isEmpty() && !OpensAsRoadDatabase(temp)) r.Message = NotAnAddressDatabase();
    } else {
      r.Message = Tr("도로명 데이터 파일의 압축을 풀 수 없습니다.",
                     "The road-address archive could not be unpacked.");
    }
  }
  if (r.Message.isEmpty())
    Place(r, temp, target,
          Tr("도로명 데이터 파일의 다운로드가 성공하였습니다", "The road-address data was installed"));
  QFile::remove(temp);
  QDir(work).removeRecursively();
  return r;
}

/*
 * Fetches the road-address database as a zip from a configured server and puts it in place of the
 * one in the data folder. The archive goes into a work folder, its database is unpacked next to
 * the final name, tried out as SQLite, and only then renamed into place. The result's Message
 * carries the state between the steps: each step runs only while it is empty, so the first failure
 * is the one reported. Both the work folder and the unpacked file are cleared at the end,
 * whichever step failed.
 */
#include "jobs/RoadDownload.h"
#include "base/Download.h"
#include "base/PqIni.h"
#include "platform/Application.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <minizip/unzip.h>

namespace {

// Takes the one entry named Road.db (any case, no folder) out of the archive into Target.
bool ExtractDatabase(const QString& Zip, const QString& Target) {
  unzFile z = unzOpen64(QFile::encodeName(Zip).constData());
  if (!z) return false;
  bool done = false;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK && !done; rc = unzGoToNextFile(z)) {
    char name[512] = {};
    unz_file_info64 info{};
    // One byte less than the zeroed buffer is offered, so even a name that fills it stays
    // terminated.
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // Only the database itself, by its bare name: no folders, no absolute or parent paths.
    if (QString::fromUtf8(name).compare(QStringLiteral("Road.db"), Qt::CaseInsensitive) != 0) continue;
    if (unzOpenCurrentFile(z) != UNZ_OK) break;
    QFile out(Target);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      char buf[65536];
      int n = 0;
      bool ok = true;
      // After a failed write the loop still reads to the end but writes no more, because ok stays
      // false.
      while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
        ok = ok && out.write(buf, n) == n;
      // minizip returns 0 at the end of the entry and a negative number on a read error, so a
      // broken stream does not count as done.
      done = ok && n == 0;
      out.close();
    }
    unzCloseCurrentFile(z);
  }
  unzClose(z);
  if (!done) QFile::remove(Target);
  return done;
}

// The file is an SQLite database with the table 도로.
bool OpensAsRoadDatabase(const QString& Path) {
  const QString name = QStringLiteral("road-check-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    // The handle and its query live only in this block: Qt wants both gone before removeDatabase
    // is called on the name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(Path);
    // Read-only also keeps SQLite from creating an empty database when the file is missing.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      // SQLite reads the file only at the first query, so a successful open proves little. An
      // empty table still passes, since its count is one row holding 0.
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

TRoadInstallResult InstallRoadDatabase(const QString& Server, const QString& DataFolder,
                                       const std::function<void(qint64, qint64)>& Progress) {
  TRoadInstallResult r;
  if (Server.isEmpty()) {
    r.Message = Tr("도로명 주소 자료가 설치되어 있지 않습니다. 프로그램을 받은 곳(공급처나 관리자)에서 "
                   "주소 자료 파일 Road.db를 받아 다음 폴더에 넣은 뒤 다시 시도하십시오:\n%1",
                   "The road-address data is not installed. Get the address data file Road.db from "
                   "where you got the program (your supplier or administrator), put it into this "
                   "folder and try again:\n%1")
                    .arg(QDir::toNativeSeparators(DataFolder));
    return r;
  }
  QDir().mkpath(DataFolder);
  const QString work = DataFolder + QStringLiteral("/.download/");
  // Leftovers of a broken-off run go first, or an old Road.zip could pass the size test below.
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
  const QString target = DataFolder + QStringLiteral("/Road.db");
  const QString temp = target + QStringLiteral(".new");
  if (r.Message.isEmpty() && !d.ErrorMsg().isEmpty()) r.Message = d.ErrorMsg();
  // QFileInfo gives size 0 for a missing file, so this covers both no file and an empty one.
  if (r.Message.isEmpty() && QFileInfo(zip).size() <= 0)
    r.Message = Tr("도로명 데이터 파일을 받지 못했습니다.", "The road-address file could not be downloaded.");
  if (r.Message.isEmpty() && !ExtractDatabase(zip, temp))
    r.Message =
        Tr("도로명 데이터 파일의 압축을 풀 수 없습니다.", "The road-address archive could not be unpacked.");
  if (r.Message.isEmpty() && !OpensAsRoadDatabase(temp))
    r.Message =
        Tr("받은 파일은 주소 데이터베이스가 아닙니다.", "The downloaded file is not an address database.");
  if (r.Message.isEmpty()) {
    // The previous database steps aside first and comes back if the new one cannot take its place.
    const QString old = target + QStringLiteral(".old");
    // QFile::rename does not overwrite, so a leftover .old would keep the current database from
    // stepping aside.
    QFile::remove(old);
    const bool had = QFile::exists(target) && QFile::rename(target, old);
    const bool placed = QFile::rename(temp, target);
    if (had) placed ? void(QFile::remove(old)) : void(QFile::rename(old, target));
    if (placed) {
      r.Installed = true;
      r.Message = Tr("도로명 데이터 파일의 다운로드가 성공하였습니다", "The road-address data was installed");
    } else {
      r.Message = Tr("주소 데이터베이스를 저장할 수 없습니다.", "The address database could not be saved.");
    }
  }
  QFile::remove(temp);
  QDir(work).removeRecursively();
  return r;
}

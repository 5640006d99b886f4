#pragma once
// Installing the address database: a Road.mdb the person put into the data folder is converted
// from Access's format; otherwise Road.zip is fetched from the download server and only its
// Road.db, or its Road.mdb converted, is taken (under a temporary name, checked to open, then
// renamed into place), the archive deleted. Whatever fails says why and leaves the database that
// was there before.
#include <QString>
#include <functional>

struct TRoadInstallResult {
  bool Installed = false;
  // What the download panel shows at the end.
  QString Message;
};

// The server as User.ini [Environ] RoadServer names it ("host:port/path"); empty for none.
QString RoadServer();

// Progress: bytes received and the file size (0 while unknown), then rows converted and rows
// in all while an Access database is converted.
TRoadInstallResult InstallRoadDatabase(const QString& Server, const QString& DataFolder,
                                       const std::function<void(qint64, qint64)>& Progress = {});

#include "mainwindow/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
QString WithSlash(const QString& Folder) {
  return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}
// A folder's permission bits say little on every file system: a file is really created.
bool CanWrite(const QString& Folder) {
  QTemporaryFile probe(WithSlash(Folder) + QStringLiteral(".tw-write-XXXXXX"));
  return probe.open();
}
} // namespace

void CopyMissingFiles(const QString& From, const QString& To) {
  const QDir source(From);
  QDirIterator it(From, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The program itself stays where it was installed.
    if (QFileInfo(file).isExecutable()) continue;
    const QString target = QDir(To).filePath(source.relativeFilePath(file));
    if (QFileInfo::exists(target)) continue;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(file, target);
    QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
  }
}

QString ChooseProgramFolder(const QString& Shipped, const QString& UserData) {
  if (CanWrite(Shipped)) return WithSlash(Shipped);
  QDir().mkpath(UserData);
  CopyMissingFiles(Shipped, UserData);
  return WithSlash(UserData);
}

#include "mainwindow/ProgramFolder.h"

#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/IniFiles.h"
#include "platform/RegularFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const RecordName = ".shipped";

QString WithSlash(const QString& Folder) {
  return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// What the install ships is small: settings, texts, pictures. A file of the data folder beyond
// this is no copy of a shipped one, and is not read to find out.
constexpr int64_t MaxShippedFileBytes = 64 * 1024 * 1024;
constexpr int64_t MaxRecordBytes = 4 * 1024 * 1024;

// Empty for anything but a regular file within the budget: a settings file in the data folder
// that is a pipe, a link to a device or a sparse giant would otherwise hold the start for good
// before any window shows. The settings read refuses it later and names it.
QByteArray Checksum(const QString& File) {
  QByteArray bytes;
  if (ReadRegularFile(File, MaxShippedFileBytes, bytes).Refusal != TFileRefusal::None) return {};
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// "checksum relative-name" lines, as the build's copy of the shipped files keeps them too.
QHash<QString, QByteArray> ReadRecord(const QString& Folder) {
  QHash<QString, QByteArray> out;
  QByteArray bytes;
  ReadRegularFile(QDir(Folder).filePath(QString::fromLatin1(RecordName)), MaxRecordBytes, bytes);
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    const qsizetype space = line.indexOf(' ');
    if (space > 0) out.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
  }
  return out;
}

void WriteRecord(const QString& Folder, const QHash<QString, QByteArray>& Record) {
  QStringList names = Record.keys();
  names.sort();
  QSaveFile f(QDir(Folder).filePath(QString::fromLatin1(RecordName)));
  if (!f.open(QIODevice::WriteOnly)) return;
  for (const QString& n : names)
    f.write(Record.value(n) + ' ' + n.toUtf8() + '\n');
  f.commit();
}

bool CopyOver(const QString& From, const QString& To) {
  QDir().mkpath(QFileInfo(To).absolutePath());
  const QString temp = To + QStringLiteral(".new");
  QFile::remove(temp);
  if (!QFile::copy(From, temp)) return false;
  QFile(temp).setPermissions(QFile(temp).permissions() | QFileDevice::WriteOwner);
  QFile::remove(To);
  return QFile::rename(temp, To);
}

// The sections and keys of the shipped settings file that the person's copy lacks join it; what
// the person set stays as it is.
void AddMissingSettings(const QString& Shipped, const QString& Own) {
  const TIniFile from(Shipped);
  TIniFile to(Own);
  TStringList sections;
  from.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    const QString section = sections.Get(s);
    TStringList keys;
    from.ReadSection(section, keys);
    for (int k = 0; k < keys.Count(); ++k)
      if (!to.ValueExists(section, keys.Get(k)))
        to.WriteString(section, keys.Get(k), from.ReadString(section, keys.Get(k), QString()));
  }
}

} // namespace

void SyncShippedFiles(const QString& From, const QString& To) {
  QDir().mkpath(To);
  const QDir source(From);
  const QHash<QString, QByteArray> was = ReadRecord(To);
  QHash<QString, QByteArray> record;
  // A build records what it shipped beside the program, among test programs and files a run there
  // left: only those files are shipped. An install without a record ships its whole folder.
  QStringList names = ReadRecord(From).keys();
  if (names.isEmpty()) {
    QDirIterator it(From, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
      names << source.relativeFilePath(it.next());
  }
  names.sort();
  for (const QString& name : names) {
    const QString file = source.filePath(name);
    const QFileInfo info(file);
    // The program itself stays where it was installed; the build's own record is no shipped file.
    if (!info.isFile() || info.isExecutable() || info.fileName() == QLatin1String(RecordName)) continue;
    const QString target = QDir(To).filePath(name);
    const QByteArray shipped = Checksum(file);
    if (shipped.isEmpty()) continue;
    record.insert(name, shipped);
    if (!QFileInfo::exists(target)) {
      CopyOver(file, target);
      continue;
    }
    const QByteArray have = Checksum(target);
    if (have == shipped) continue;
    // Not a file the person could have edited (a pipe, a folder, a device, a giant): it is left
    // as it is, neither replaced nor written into.
    if (have.isEmpty()) continue;
    const bool unchanged = was.contains(name) ? have == was.value(name)
                                              : QFileInfo(target).lastModified() <= info.lastModified();
    if (unchanged)
      CopyOver(file, target);
    else if (info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
      AddMissingSettings(file, target);
  }
  WriteRecord(To, record);
}

QString ChooseProgramFolder(const QString& Shipped, const QString& UserData) {
  // Even where the install can be written (a build tree, a program run by root), the settings are
  // the person's: kept there, a rebuild or an update could take them, and another user shared them.
  SyncShippedFiles(Shipped, UserData);
  return WithSlash(UserData);
}

void UseUsersProgramFolder(const QString& Shipped) {
  if (!qEnvironmentVariableIsEmpty("TW_PROGRAM_FOLDER")) return;
  Application.SetProgramFolder(
      ChooseProgramFolder(Shipped, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/tagweller")));
}

QString ProgramFolderWriteProblem(const QString& Folder) {
  for (const QString& folder : {Folder, QDir(Folder).filePath(QStringLiteral("temp"))}) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST) return SystemErrorText(errno);
    // A file made and taken away again: the folder's mode says nothing of a read-only disk, and
    // nothing of it to the owner of every file.
    const QByteArray probe = name + "/.tw-write-check-" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return SystemErrorText(errno);
    ::close(fd);
    ::unlink(probe.constData());
  }
  return {};
}

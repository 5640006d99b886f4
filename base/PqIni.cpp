#include "base/PqIni.h"

#include "platform/Application.h"
#include "platform/IniFiles.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <mutex>

// Settings are asked for on hot paths (every laid-out text cell, every undo step), and reading
// and parsing the file each time dominated them. Values are kept per file until the file's
// identity, size or times change. Timestamps come from a coarse clock, so a file written within
// the last two seconds may change again without its stamp changing: such a file is not trusted
// and is read afresh each time until it has settled. (The change time is part of the stamp, so a
// file dated back after a write is still seen as changed.)
namespace {

struct TFileStamp {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec MTime{};
  timespec CTime{};
  bool operator==(const TFileStamp& O) const {
    return Exists == O.Exists && Dev == O.Dev && Ino == O.Ino && Size == O.Size &&
           MTime.tv_sec == O.MTime.tv_sec && MTime.tv_nsec == O.MTime.tv_nsec &&
           CTime.tv_sec == O.CTime.tv_sec && CTime.tv_nsec == O.CTime.tv_nsec;
  }
};

TFileStamp StampOf(const QString& Path) {
  TFileStamp s;
  struct stat st {};
  if (::stat(QFile::encodeName(Path).constData(), &st) != 0) return s;
  s.Exists = true;
  s.Dev = st.st_dev;
  s.Ino = st.st_ino;
  s.Size = st.st_size;
  s.MTime = st.st_mtim;
  s.CTime = st.st_ctim;
  return s;
}

bool Settled(const TFileStamp& S) {
  if (!S.Exists) return true;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - S.MTime.tv_sec >= 2;
}

struct TCachedFile {
  TFileStamp Stamp;
  bool Trusted = false;
  // The read scope in which the file was last looked at (0: none).
  quint64 CheckedIn = 0;
  quint64 Generation = 0;
  QHash<QString, QString> Values; // section + '\n' + key -> value as read
};

std::mutex CacheLock;
QHash<QString, TCachedFile> Cache;
quint64 NextGeneration = 1;
std::atomic<quint64> NextScope{1};

// The read scope open on this thread (0: none), how deeply it is nested, and the paths of the
// settings names asked for in it.
thread_local quint64 OpenScope = 0;
thread_local int ScopeDepth = 0;
thread_local QHash<QString, QString>* ScopePaths = nullptr;

// Whether the values kept for F may be given without looking at the file.
bool Usable(const TCachedFile& F) {
  return F.Trusted || (OpenScope != 0 && F.CheckedIn == OpenScope);
}

// The entry of Path brought up to date with the file; call with CacheLock held.
TCachedFile& Refresh(const QString& Path) {
  TCachedFile& f = Cache[Path];
  if (OpenScope != 0 && f.Generation != 0 && f.CheckedIn == OpenScope) return f;
  f.CheckedIn = OpenScope;
  const TFileStamp now = StampOf(Path);
  if (f.Generation == 0 || !f.Trusted || !(now == f.Stamp)) {
    f.Stamp = now;
    f.Trusted = Settled(now);
    f.Generation = NextGeneration++;
    f.Values.clear();
  }
  return f;
}

} // namespace

TIniReadScope::TIniReadScope() {
  if (ScopeDepth++ > 0) return;
  OpenScope = NextScope++;
  ScopePaths = new QHash<QString, QString>;
}

TIniReadScope::~TIniReadScope() {
  if (--ScopeDepth > 0) return;
  OpenScope = 0;
  delete ScopePaths;
  ScopePaths = nullptr;
}

QString IniFilePath(const QString& FileName) {
  if (FileName.isEmpty()) return ProgramPath(QStringLiteral("Label.ini"));
  QString name = NormalizeSeparators(FileName);
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  if (name.lastIndexOf(QLatin1Char('.')) <= slash) name += QStringLiteral(".ini");
  return ProgramPath(name);
}

void ReadIniValue(const QString& FileName, const QString& Section, const QString& Key, QString& Value) {
  Value = ReadIniValue(FileName, Section, Key);
}

QString ReadIniValue(const QString& FileName, const QString& Section, const QString& Key) {
  QString path;
  if (ScopePaths) {
    auto it = ScopePaths->constFind(FileName);
    if (it == ScopePaths->constEnd()) it = ScopePaths->insert(FileName, IniFilePath(FileName));
    path = *it;
  } else {
    path = IniFilePath(FileName);
  }
  const QString slot = Section + QLatin1Char('\n') + Key;
  {
    std::lock_guard<std::mutex> lock(CacheLock);
    TCachedFile& f = Refresh(path);
    if (Usable(f)) {
      const auto it = f.Values.constFind(slot);
      if (it != f.Values.constEnd()) return *it;
    }
  }
  // The profile buffer holds 255 characters with its terminator.
  QString v = GetPrivateProfileString(Section, Key, QStringLiteral("Null"), path, 255);
  qsizetype b = 0, e = v.size();
  while (b < e && v[b].unicode() <= 0x20)
    ++b;
  while (e > b && v[e - 1].unicode() <= 0x20)
    --e;
  v = v.mid(b, e - b);
  if (v == QLatin1String("Null")) v.clear();
  std::lock_guard<std::mutex> lock(CacheLock);
  TCachedFile& f = Refresh(path);
  if (Usable(f)) f.Values.insert(slot, v);
  return v;
}

quint64 IniFileGeneration(const QString& FileName) {
  const QString path = IniFilePath(FileName);
  std::lock_guard<std::mutex> lock(CacheLock);
  TCachedFile& f = Refresh(path);
  // An unsettled file gets a fresh number each time, so nothing derived from it is kept.
  if (!Usable(f)) f.Generation = NextGeneration++;
  return f.Generation;
}

bool WriteIniValue(const QString& FileName, const QString& Section, const QString& Key,
                   const QString& Value) {
  const QString path = IniFilePath(FileName);
  const bool ok = WritePrivateProfileString(Section, Key, Value, path);
  std::lock_guard<std::mutex> lock(CacheLock);
  Cache.remove(path);
  return ok;
}

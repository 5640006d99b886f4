/*
 * Keeps one locked record file per run, listing the autosaves it writes, and reads the records of
 * other runs to find work left by a crash. The constructor creates and locks the record, Writing
 * adds a line to it, and the destructor removes it. Records rereads the folder on each call and
 * underlies the queries and Offered. A record's state lies in its lock and its suffix: locked
 * means running, unlocked .run means left behind, and .offered means already shown to the user.
 * LeftBehind has to be called before Offered, which takes those records out of its answer.
 */
#include "mainwindow/AutoSaveRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char* const ObjectName = "autoSaveRuns";
const QString RecordSuffix = QStringLiteral(".run");
const QString OfferedSuffix = QStringLiteral(".offered");

// Whether a run still holds the record at Path: its lock goes with the process, however it ends.
bool HeldByRun(const QString& Path) {
  const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The shared lock is refused while the owner holds its exclusive one. If it is granted, closing
  // the descriptor gives it up again.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

} // namespace

// The class has no Q_OBJECT, so it is found by object name, and the cast relies on no other direct
// child using that name.
TAutoSaveRuns* AutoSaveRunsOf(const QObject* Window) {
  return Window ? static_cast<TAutoSaveRuns*>(
                      Window->findChild<QObject*>(QLatin1String(ObjectName), Qt::FindDirectChildrenOnly))
                : nullptr;
}

// 10 minutes give 600000, anything above 50 gives 3000000, and zero or less gives 0.
int AutoSaveMilliseconds(int Minutes) {
  return Minutes > 0 ? std::min(Minutes, 50) * 60000 : 0;
}

TAutoSaveRuns::TAutoSaveRuns(const QString& Folder, QObject* Window) : QObject(Window), FFolder(Folder) {
  setObjectName(QLatin1String(ObjectName));
  QDir().mkpath(Folder);
  // A name of its own even for two records begun in the same millisecond: opening another run's
  // record would empty it.
  const QString stem = QDir(Folder).filePath(QStringLiteral("Run-%1-%2")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(QDateTime::currentMSecsSinceEpoch()));
  // O_EXCL refuses an existing file, so the next suffix is tried. If all 100 names fail, FFd stays
  // -1 and Writing records nothing.
  for (int n = 0; FFd < 0 && n < 100; ++n) {
    FPath = stem + (n ? QStringLiteral("-%1").arg(n) : QString()) + RecordSuffix;
    FFd = ::open(QFile::encodeName(FPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(FFd);
    FFd = -1;
  }
}

TAutoSaveRuns::~TAutoSaveRuns() {
  if (FFd < 0) return;
  // Removed while still locked, so no other run can find it unlocked and take it for a crash.
  QFile::remove(FPath);
  ::close(FFd);
}

void TAutoSaveRuns::Writing(const QString& Backup, const QString& Document) {
  const QString backup = QFileInfo(Backup).absoluteFilePath();
  if (FFd < 0 || FNoted.contains(backup)) return;
  // Written through at once: a kill right after must find the name in the record.
  const QByteArray line = (backup + QLatin1Char('\t') + Document + QLatin1Char('\n')).toUtf8();
  // Only a complete write counts as noted; after a failed one the next autosave tries again.
  if (::write(FFd, line.constData(), size_t(line.size())) == line.size()) FNoted.insert(backup);
}

std::vector<TAutoSaveRuns::TRecord> TAutoSaveRuns::Records() const {
  std::vector<TRecord> out;
  const QDir dir(FFolder);
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("Run-*")}, QDir::Files)) {
    TRecord r;
    r.Path = f.absoluteFilePath();
    r.WasOffered = r.Path.endsWith(OfferedSuffix);
    if (!r.WasOffered && !r.Path.endsWith(RecordSuffix)) continue;
    // An offered record is never alive, so its lock is not tried.
    r.Alive = r.Path == FPath || (!r.WasOffered && HeldByRun(r.Path));
    QFile file(r.Path);
    // A record is a few lines per minute of a run; anything far larger is no record of ours.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const int tab = int(line.indexOf('\t'));
      // Drops the empty piece after the last newline and any line cut off before its tab.
      if (tab > 0)
        r.Lines.emplace_back(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<TAutoSaveRuns::TLeft> TAutoSaveRuns::LeftBehind() const {
  std::vector<TLeft> out;
  for (const TRecord& r : Records()) {
    if (r.Alive || r.WasOffered) continue;
    TLeft newest;
    for (const auto& [backup, document] : r.Lines) {
      const QFileInfo b(backup);
      // Backups no longer on disk are passed over, and of two with equal times the one noted first
      // stays.
      if (!b.isFile() || (newest.Saved.isValid() && b.lastModified() <= newest.Saved)) continue;
      newest = {backup, document, b.lastModified()};
    }
    if (!newest.Saved.isValid()) continue;
    const QFileInfo doc(newest.Document);
    // A document saved at or after the autosave's time already holds that work, so nothing is
    // offered for it.
    if (newest.Document.isEmpty() || !doc.isFile() || doc.lastModified() < newest.Saved)
      out.push_back(newest);
  }
  std::sort(out.begin(), out.end(), [](const TLeft& A, const TLeft& B) { return A.Saved > B.Saved; });
  return out;
}

void TAutoSaveRuns::Offered() {
  for (const TRecord& r : Records()) {
    if (r.Alive || r.WasOffered) continue;
    if (r.Lines.empty())
      QFile::remove(r.Path); // a run that wrote no autosave leaves nothing to keep
    else
      QFile::rename(r.Path, r.Path.chopped(RecordSuffix.size()) + OfferedSuffix);
  }
}

QSet<QString> TAutoSaveRuns::Held() const {
  QSet<QString> held = FNoted;
  for (const TRecord& r : Records())
    for (const auto& line : r.Lines)
      held.insert(line.first);
  return held;
}

QString TAutoSaveRuns::OwnName(const QString& Backup) const {
  const QString wanted = QFileInfo(Backup).absoluteFilePath();
  // A name this run has already noted is kept, so repeated autosaves go into the same file.
  if (FNoted.contains(wanted)) return wanted;
  QSet<QString> others;
  for (const TRecord& r : Records())
    if (r.Path != FPath)
      for (const auto& line : r.Lines)
        others.insert(line.first);
  if (!others.contains(wanted)) return wanted;
  const QString stem = wanted.chopped(4); // ".bkg"
  for (int n = 2;; ++n) {
    const QString name = stem + QStringLiteral("-%1.bkg").arg(n);
    // If another run holds a.bkg, this gives a-2.bkg. Once noted, that name is returned again
    // although the file now exists; otherwise each autosave would move on to a-3, a-4 and so on.
    if (FNoted.contains(name) || (!others.contains(name) && !QFileInfo::exists(name))) return name;
  }
}

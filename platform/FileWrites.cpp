// Working files written with the system's reason kept for the person.
#include "platform/FileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const QByteArray& Path) {
  struct stat st {};
  return ::stat(Path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int MakeFolderPath(const QString& Folder) {
  const QString clean = QDir::cleanPath(QDir(Folder).absolutePath());
  const QByteArray path = QFile::encodeName(clean);
  if (IsFolder(path)) return 0;
  // The root is its own parent, which ends the recursion. With only / standing, /a/b makes /a
  // first, then itself.
  const QString parent = QFileInfo(clean).path();
  if (parent != clean)
    if (const int error = MakeFolderPath(parent)) return error;
  if (::mkdir(path.constData(), 0777) == 0) return 0;
  // Saved at once, since the stat inside IsFolder may overwrite errno.
  const int error = errno;
  // Made meanwhile by someone else is as good as made here.
  if (IsFolder(path)) return 0;
  return error == EEXIST ? ENOTDIR : error;
}

int WriteWholeFile(const QString& Path, const QByteArray& Bytes) {
  const QFileInfo info(Path);
  if (const int error = MakeFolderPath(info.absolutePath())) return error;
  // The temporary file lies in the target's own folder because rename cannot cross file systems.
  // mkostemp replaces the X's in place, so part then holds the real name.
  QByteArray part = QFile::encodeName(info.absoluteFilePath()) + ".XXXXXX";
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  for (qsizetype done = 0; done < Bytes.size() && error == 0;) {
    // A write may take fewer bytes than asked, so the loop goes on from done. An interrupted call
    // changes neither done nor error and is simply tried again.
    const ssize_t n = ::write(fd, Bytes.constData() + done, size_t(Bytes.size() - done));
    if (n > 0)
      done += n;
    else if (n < 0 && errno != EINTR)
      error = errno;
    else if (n == 0)
      error = EIO;
  }
  // A disk that filled up may say so only now.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(part.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
    error = errno;
  if (error != 0) ::unlink(part.constData());
  return error;
}

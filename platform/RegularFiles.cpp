// Opening only regular files, within a budget, without ever waiting on a writer.
#include "platform/RegularFiles.h"
#include "platform/Application.h"
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Opens without blocking: a FIFO opened for reading with O_NONBLOCK returns at once, with or
// without a writer, and so does a device. Nothing is read before the kind is known.
TFileCheck OpenChecked(const QString& Path, int64_t MaxBytes, TFd& Fd, mode_t* Mode) {
  TFileCheck c;
  if (Path.isEmpty()) {
    c.Refusal = TFileRefusal::Missing;
    c.Error = ENOENT;
    return c;
  }
  const QByteArray name = QFile::encodeName(Path);
  Fd.Fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd.Fd < 0) {
    c.Error = errno;
    // A socket cannot be opened at all ("No such device or address"), nor a device without
    // permission: what the name leads to says more to a person than the failed open.
    struct stat st {};
    const bool special = ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (special && Mode) *Mode = st.st_mode;
    c.Refusal = special ? TFileRefusal::NotRegular : TFileRefusal::Missing;
    return c;
  }
  struct stat st {};
  if (::fstat(Fd.Fd, &st) != 0) {
    c.Refusal = TFileRefusal::Unreadable;
    c.Error = errno;
    return c;
  }
  if (Mode) *Mode = st.st_mode;
  if (S_ISDIR(st.st_mode)) {
    // What a person can act on is the system's own reason.
    c.Refusal = TFileRefusal::Missing;
    c.Error = EISDIR;
    return c;
  }
  if (!S_ISREG(st.st_mode)) {
    c.Refusal = TFileRefusal::NotRegular;
    return c;
  }
  c.Size = st.st_size;
  if (c.Size > MaxBytes) c.Refusal = TFileRefusal::TooLarge;
  return c;
}

mode_t ModeOf(const QString& Path) {
  struct stat st {};
  return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode : 0;
}

QString KindText(mode_t Mode, bool English) {
  if (S_ISFIFO(Mode)) return English ? QStringLiteral("a named pipe") : QStringLiteral("이름 있는 파이프");
  if (S_ISSOCK(Mode)) return English ? QStringLiteral("a socket") : QStringLiteral("소켓");
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return English ? QStringLiteral("a device") : QStringLiteral("장치");
  return English ? QStringLiteral("a special file") : QStringLiteral("특수 파일");
}

} // namespace

TFileCheck CheckRegularFile(const QString& Path, int64_t MaxBytes) {
  TFd fd;
  return OpenChecked(Path, MaxBytes, fd, nullptr);
}

TFileCheck ReadRegularFile(const QString& Path, int64_t MaxBytes, QByteArray& Bytes) {
  Bytes.clear();
  TFd fd;
  TFileCheck c = OpenChecked(Path, MaxBytes, fd, nullptr);
  if (c.Refusal != TFileRefusal::None) return c;
  // A regular file ignores O_NONBLOCK; it is cleared all the same, so that a short read is never
  // taken for the end.
  const int flags = ::fcntl(fd.Fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd.Fd, F_SETFL, flags & ~O_NONBLOCK);
  // The size read a moment ago is a hint: the file may grow while it is read, so the budget is
  // kept on the bytes themselves.
  QByteArray bytes;
  bytes.resize(qsizetype(c.Size));
  int64_t have = 0;
  char probe[65536];
  for (;;) {
    // Within the size found, the bytes go straight into place; past it, through a small probe, so
    // that the usual end costs no larger buffer.
    const bool within = have < int64_t(bytes.size());
    char* into = within ? bytes.data() + have : probe;
    const size_t room = within ? size_t(int64_t(bytes.size()) - have) : sizeof probe;
    const ssize_t n = ::read(fd.Fd, into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      c.Refusal = TFileRefusal::Unreadable;
      c.Error = errno;
      return c;
    }
    if (n == 0) break;
    if (!within) {
      if (have + n > MaxBytes) {
        c.Refusal = TFileRefusal::TooLarge;
        return c;
      }
      bytes.append(probe, qsizetype(n));
    }
    have += n;
  }
  bytes.resize(qsizetype(have));
  c.Size = have;
  Bytes = std::move(bytes);
  return c;
}

QString ByteBudgetText(int64_t Bytes) {
  const QLocale en(QLocale::English);
  if (Bytes >= 1024 * 1024 && Bytes % (1024 * 1024) == 0)
    return QStringLiteral("%1 MB").arg(en.toString(qlonglong(Bytes / (1024 * 1024))));
  if (Bytes >= 1024 && Bytes % 1024 == 0)
    return QStringLiteral("%1 KB").arg(en.toString(qlonglong(Bytes / 1024)));
  return QStringLiteral("%1 bytes").arg(en.toString(qlonglong(Bytes)));
}

QString FileRefusalReason(const QString& Path, const TFileCheck& Check, int64_t MaxBytes) {
  const bool en = Application.IsEnglish();
  switch (Check.Refusal) {
  case TFileRefusal::None:
    return {};
  case TFileRefusal::Missing:
  case TFileRefusal::Unreadable:
    return SystemErrorText(Check.Error);
  case TFileRefusal::NotRegular:
    // A pipe or a device may never end; it is not opened at all rather than waited on.
    return en ? QStringLiteral("it is %1, not an ordinary file").arg(KindText(ModeOf(Path), true))
              : QStringLiteral("일반 파일이 아닌 %1입니다").arg(KindText(ModeOf(Path), false));
  case TFileRefusal::TooLarge:
    return en ? QStringLiteral("it is larger than %1, more than this program reads")
                    .arg(ByteBudgetText(MaxBytes))
              : QStringLiteral("%1보다 커서 이 프로그램에서 읽을 수 없습니다").arg(ByteBudgetText(MaxBytes));
  }
  return {};
}

QString FileRefusalText(const QString& Path, const TFileCheck& Check, int64_t MaxBytes) {
  if (Check.Refusal == TFileRefusal::None) return {};
  const QString why = FileRefusalReason(Path, Check, MaxBytes);
  if (Check.Refusal == TFileRefusal::Unreadable)
    return Application.IsEnglish() ? QStringLiteral("The file \"%1\" could not be read: %2").arg(Path, why)
                                   : QStringLiteral("\"%1\" 파일을 읽을 수 없습니다: %2").arg(Path, why);
  return Application.IsEnglish() ? QStringLiteral("The file \"%1\" cannot be opened: %2").arg(Path, why)
                                 : QStringLiteral("\"%1\" 파일을 열 수 없습니다: %2").arg(Path, why);
}

void RequireRegularFile(const QString& Path, int64_t MaxBytes) {
  const TFileCheck c = CheckRegularFile(Path, MaxBytes);
  if (c.Refusal != TFileRefusal::None) throw EFileRefused(FileRefusalText(Path, c, MaxBytes));
}

QByteArray ReadRegularFileOrThrow(const QString& Path, int64_t MaxBytes) {
  QByteArray bytes;
  const TFileCheck c = ReadRegularFile(Path, MaxBytes, bytes);
  if (c.Refusal != TFileRefusal::None) throw EFileRefused(FileRefusalText(Path, c, MaxBytes));
  return bytes;
}

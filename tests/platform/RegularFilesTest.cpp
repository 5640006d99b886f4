// Files that never end or cost their whole size: every reader of a named file asks first what it
// is, and refuses a pipe, a device or a giant with a message that names it, without waiting.
#include "platform/RegularFiles.h"
#include "platform/Classes.h"
#include "platform/IniFiles.h"

#include "FifoGuard.h"
#include "LanguageScope.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct TPlace {
  const char* Name;
  std::function<QString(const QDir&)> Make; // gives the path
  TFileRefusal Refusal;
  const char* Says; // in the English message
};

QString Regular(const QDir& Dir) {
  QFile f(Dir.filePath("plain.txt"));
  if (f.open(QIODevice::WriteOnly)) f.write("three\nlines\nhere\n");
  return f.fileName();
}

} // namespace

TEST(RegularFiles, OnlyRegularFilesWithinTheBudgetAreRead) {
  TLanguage english(1);
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  std::unique_ptr<TFifoGuard> fifo;
  const std::vector<TPlace> places = {
      {"regular", Regular, TFileRefusal::None, ""},
      {"pipe",
       [&](const QDir& D) {
         fifo = std::make_unique<TFifoGuard>(D.filePath("x.tgw"));
         return D.filePath("x.tgw");
       },
       TFileRefusal::NotRegular, "named pipe"},
      {"link to /dev/zero",
       [](const QDir& D) {
         const QString p = D.filePath("zero.xlsx");
         QFile::link("/dev/zero", p);
         return p;
       },
       TFileRefusal::NotRegular, "a device"},
      {"sparse giant",
       [](const QDir& D) {
         QFile f(D.filePath("giant.tgw"));
         if (f.open(QIODevice::WriteOnly)) f.resize(4LL * 1024 * 1024 * 1024);
         return f.fileName();
       },
       TFileRefusal::TooLarge, "larger than 1 MB"},
      {"missing", [](const QDir& D) { return D.filePath("none.ini"); }, TFileRefusal::Missing,
       "cannot be opened"},
      {"folder", [](const QDir& D) { return D.path(); }, TFileRefusal::Missing, "directory"},
  };
  for (const TPlace& p : places) {
    SCOPED_TRACE(p.Name);
    const QString path = p.Make(dir);
    QByteArray bytes;
    const TFileCheck read = ReadRegularFile(path, 1024 * 1024, bytes);
    EXPECT_EQ(read.Refusal, p.Refusal);
    EXPECT_EQ(CheckRegularFile(path, 1024 * 1024).Refusal, p.Refusal);
    if (p.Refusal == TFileRefusal::None) {
      EXPECT_EQ(bytes, "three\nlines\nhere\n");
      continue;
    }
    EXPECT_TRUE(bytes.isEmpty());
    const QString text = FileRefusalText(path, read, 1024 * 1024);
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(p.Says), Qt::CaseInsensitive)) << text.toStdString();
    // The readers below every other: a stream, a text file, a memory copy.
    EXPECT_THROW(TMemoryStream().LoadFromFile(path, 1024 * 1024), EFOpenError);
    bool ok = true;
    if (p.Refusal != TFileRefusal::TooLarge) {
      EXPECT_TRUE(ReadTextFile(path, &ok).isEmpty());
      EXPECT_FALSE(ok);
      EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
    }
  }
}

// A file that grows past the budget while it is read is refused all the same.
TEST(RegularFiles, BudgetHoldsOnTheBytesRead) {
  QTemporaryDir tmp;
  const QString path = QDir(tmp.path()).filePath("grows.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(100, 'a'));
  f.flush();
  QByteArray bytes;
  EXPECT_EQ(ReadRegularFile(path, 100, bytes).Refusal, TFileRefusal::None);
  EXPECT_EQ(bytes.size(), 100);
  EXPECT_EQ(ReadRegularFile(path, 99, bytes).Refusal, TFileRefusal::TooLarge);
}

// A settings file that is a pipe is not read or written, and the start-up names it.
TEST(RegularFiles, SettingsFileThatIsAPipeIsUnused) {
  QTemporaryDir tmp;
  const QString path = QDir(tmp.path()).filePath("User.ini");
  TFifoGuard fifo(path);
  ASSERT_TRUE(fifo.Made());
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "default", path), "default");
  EXPECT_FALSE(WritePrivateProfileString("Environ", "A", "1", path));
  EXPECT_TRUE(UnusableIniFiles().contains(path));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it is";
}

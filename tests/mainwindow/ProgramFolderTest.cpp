// The program data folder: the shipped files fill a user's folder once and never overwrite what
// the user changed there.
#include "mainwindow/ProgramFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void Write(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Bytes);
}
QByteArray Read(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ProgramFolder, ShippedFilesFillTheUsersFolderWithoutOverwriting) {
  QTemporaryDir shipped, user;
  Write(shipped.filePath("Label.ini"), "[About]\nVersion=2");
  Write(shipped.filePath("ico/About.png"), "png");
  Write(shipped.filePath("tagweller"), "program");
  QFile(shipped.filePath("tagweller")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  Write(user.filePath("Label.ini"), "[About]\nVersion=1");
  // The data folder does not exist yet on a first start.
  const QString data = user.filePath("share/tagweller");
  CopyMissingFiles(shipped.path(), data);
  CopyMissingFiles(shipped.path(), user.path());
  EXPECT_EQ(Read(user.filePath("Label.ini")), "[About]\nVersion=1");
  EXPECT_EQ(Read(user.filePath("ico/About.png")), "png");
  EXPECT_EQ(Read(data + "/Label.ini"), "[About]\nVersion=2");
  EXPECT_FALSE(QFile::exists(data + "/tagweller"));
  // Copied files can be changed by the user even when the install is read-only.
  EXPECT_TRUE(QFileInfo(data + "/Label.ini").permissions() & QFile::WriteOwner);
}

TEST(ProgramFolder, AWritableInstallIsUsedAsItIs) {
  QTemporaryDir shipped, user;
  EXPECT_EQ(ChooseProgramFolder(shipped.path(), user.filePath("data")), shipped.path() + "/");
  EXPECT_FALSE(QFile::exists(user.filePath("data")));
  // A folder nobody can write to (not even the super-user) falls back to the user's folder.
  EXPECT_EQ(ChooseProgramFolder("/proc/tagweller-install", user.filePath("data")),
            user.filePath("data") + "/");
  EXPECT_TRUE(QFileInfo(user.filePath("data")).isDir());
}

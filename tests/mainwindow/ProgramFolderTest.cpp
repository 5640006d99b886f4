// The program data folder: the user's own, filled from the shipped files, which keep arriving
// without overwriting what the person changed there.
#include "mainwindow/ProgramFolder.h"
#include "TestSupport.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  // The data folder does not exist yet on a first start.
  const QString data = user.filePath("share/tagweller");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(Read(data + "/Label.ini"), "[About]\nVersion=2");
  EXPECT_EQ(Read(data + "/ico/About.png"), "png");
  EXPECT_FALSE(QFile::exists(data + "/tagweller"));
  // Copied files can be changed by the user even when the install is read-only.
  EXPECT_TRUE(QFileInfo(data + "/Label.ini").permissions() & QFile::WriteOwner);
}

// A fresh user, then an update that changes the messages and the shipped settings, after the
// person changed a setting: the setting stays, the new message and the new setting arrive, and a
// file the person never touched follows the update whole.
TEST(ProgramFolder, AnUpdateReachesTheUserWithoutTakingWhatTheyChanged) {
  QTemporaryDir shipped, user;
  const QString data = user.filePath("tagweller");
  Write(shipped.filePath("Msg.ini"), "[Msg]\nHello=Hi\r\n");
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\n");
  SyncShippedFiles(shipped.path(), data);
  ASSERT_TRUE(WritePrivateProfileString("Environ", "AutoSave", "True", data + "/User.ini"));

  Write(shipped.filePath("Msg.ini"), "[Msg]\nHello=Hello\nBye=Goodbye\r\n");
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\nUndoRedo=True\r\n[Font]\r\nBold=0\r\n");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(GetPrivateProfileString("Msg", "Bye", "", data + "/Msg.ini"), "Goodbye");
  EXPECT_EQ(GetPrivateProfileString("Msg", "Hello", "", data + "/Msg.ini"), "Hello");
  EXPECT_EQ(GetPrivateProfileString("Environ", "AutoSave", "", data + "/User.ini"), "True");
  EXPECT_EQ(GetPrivateProfileString("Environ", "UndoRedo", "", data + "/User.ini"), "True");
  EXPECT_EQ(GetPrivateProfileString("Font", "Bold", "", data + "/User.ini"), "0");

  // A later start with nothing new changes nothing.
  const QByteArray settings = Read(data + "/User.ini");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(Read(data + "/User.ini"), settings);
}

TEST(ProgramFolder, SettingsLiveInTheUsersFolderEvenWhereTheInstallCanBeWritten) {
  QTemporaryDir shipped, user;
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\n");
  EXPECT_EQ(ChooseProgramFolder(shipped.path(), user.filePath("data")), user.filePath("data") + "/");
  EXPECT_TRUE(QFile::exists(user.filePath("data/User.ini")));
  // A build tree records what it ships: what else lies beside the program is no shipped file.
  Write(shipped.filePath(".shipped"), "0 User.ini\n");
  Write(shipped.filePath("CopyObj.acp"), "left by a run");
  ChooseProgramFolder(shipped.path(), user.filePath("data"));
  EXPECT_FALSE(QFile::exists(user.filePath("data/CopyObj.acp")));
}

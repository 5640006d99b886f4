// Settings read again and again are parsed once, yet a file changed on disk, however quickly and
// by whatever means, is read anew.
#include "platform/IniFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(IniCache, ChangedFilesAreReadAgain) {
  QTemporaryDir dir;
  const QString file = dir.filePath("User.ini");
  auto put = [&](const char* Text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Text);
  };
  put("[Environ]\nA=1\n");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "1");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "1");
  // Same size, written in place within the same clock tick.
  put("[Environ]\nA=2\n");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "2") << "rewritten in place";
  put("[Environ]\nA=22\n");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "22") << "grown";
  // A file left alone for a while is taken from memory; changed after that, it is read again.
  QThread::msleep(250);
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "22");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "22");
  put("[Environ]\nA=23\n");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "23") << "changed after a quiet while";
  ASSERT_TRUE(WritePrivateProfileString("Environ", "A", "3", file));
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "3") << "through the writer";
  QFile::remove(file);
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "d") << "gone";
  put("[Environ]\nA=4\n");
  EXPECT_EQ(GetPrivateProfileString("Environ", "A", "d", file), "4") << "back";
}

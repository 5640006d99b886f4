// Settings read again and again are parsed once, yet a file changed on disk, however quickly and
// by whatever means, is read anew.
#include "platform/IniFiles.h"

#include "CpuClock.h"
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

TEST(IniCache, FilesBeyondAnySettingsFileAreNotUsedAndKept) {
  QTemporaryDir dir;
  auto write = [&](const char* Name, const QByteArray& Bytes) {
    const QString path = dir.filePath(QString::fromLatin1(Name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
  };
  QByteArray manyKeys = "[Environ]\r\nAutoSave=True\r\n";
  for (int i = 0; i < 1000000; ++i)
    manyKeys += "k" + QByteArray::number(i) + "=1\r\n";
  const QByteArray head = "[Environ]\r\nAutoSave=True\r\n";
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"OneLine.ini", head + "Long=" + QByteArray(32 * 1024 * 1024, 'x') + "\r\n"},
      {"ManyKeys.ini", manyKeys},
      {"LongLine.ini", head + "Long=" + QByteArray(MaxIniLineBytes, 'x') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = write(c.Name, c.Bytes);
    EXPECT_EQ(GetPrivateProfileString("Environ", "AutoSave", "none", path), QStringLiteral("none"));
    EXPECT_TRUE(UnusableIniFiles().contains(path));
    // Never written over: what the user had stays for them to mend.
    EXPECT_FALSE(WritePrivateProfileString("Environ", "AutoSave", "False", path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), c.Bytes.size());
  }
  // Within the bounds a file reads as any other, first keys and sections winning.
  QByteArray large = head;
  for (int i = 0; i < 100000 / 8; ++i)
    large += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
  large += "[environ]\r\nAutoSave=False\r\n[Other]\r\nk5=other\r\n";
  const QString path = write("Large.ini", large);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("ENVIRON", "k9000", ""), QStringLiteral("9000"));
  EXPECT_EQ(ini.ReadString("Environ", "autosave", ""), QStringLiteral("True"));
  EXPECT_EQ(ini.ReadString("Other", "K5", ""), QStringLiteral("other"));
  EXPECT_EQ(ini.ReadString("Other", "k6", "-"), QStringLiteral("-"));
  EXPECT_FALSE(UnusableIniFiles().contains(path));
  // Changes are seen by the lookups that follow them.
  EXPECT_TRUE(ini.WriteString("Other", "k6", "six"));
  EXPECT_EQ(ini.ReadString("Other", "k6", "-"), QStringLiteral("six"));
  EXPECT_TRUE(ini.DeleteKey("Other", "k5"));
  EXPECT_EQ(ini.ReadString("Other", "k5", "-"), QStringLiteral("-"));
}

TEST(IniCache, ALargeFileIsParsedOnceForManyWritesAndReads) {
  // A settings file near the bounds: 99,000 keys, 7.9 MB. Start-up writes values it has read and
  // reads many between the writes; each write used to parse the whole file twice, and the next
  // read once more.
  QTemporaryDir dir;
  const QString file = dir.filePath("User.ini");
  {
    QByteArray bytes = "[Environ]\r\nAutoSave=True\r\nRun=0\r\n[Bloat]\r\n";
    for (int i = 0; i < 99000; ++i)
      bytes += "Key" + QByteArray::number(i) + '=' + QByteArray(70, 'v') + "\r\n";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  EXPECT_EQ(GetPrivateProfileString("Environ", "AutoSave", "d", file), "True");
  TCpuClock timer;
  for (int i = 0; i < 5; ++i) {
    // The same value, a new one, a key new to the last section.
    ASSERT_TRUE(WritePrivateProfileString("Environ", "AutoSave", "True", file));
    ASSERT_TRUE(WritePrivateProfileString("Environ", "Run", QString::number(i), file));
    ASSERT_TRUE(WritePrivateProfileString("Bloat", "New" + QString::number(i), "n", file));
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(GetPrivateProfileString("Environ", "Run", "d", file), QString::number(i));
    EXPECT_EQ(GetPrivateProfileString("Bloat", "New" + QString::number(i), "d", file), "n");
    EXPECT_EQ(GetPrivateProfileString("Bloat", "Key98999", "d", file), QString(70, u'v'));
  }
  // About nine seconds with the sanitizers on a loaded machine; seventy-five before.
  EXPECT_LT(timer.elapsed(), 30000);
  // A key new to a section that others follow moves them: still found after.
  ASSERT_TRUE(WritePrivateProfileString("Environ", "Added", "a", file));
  EXPECT_EQ(GetPrivateProfileString("Environ", "Added", "d", file), "a");
  EXPECT_EQ(GetPrivateProfileString("Bloat", "New4", "d", file), "n");
  // Every value written is in the file, every other line is kept.
  TIniFile again(file);
  EXPECT_EQ(again.ReadString("Environ", "Run", "d"), "4");
  EXPECT_EQ(again.ReadString("Environ", "Added", "d"), "a");
  EXPECT_EQ(again.ReadString("Bloat", "Key0", "d"), QString(70, u'v'));
  TStringList keys;
  again.ReadSection("Bloat", keys);
  EXPECT_EQ(keys.Count(), 99005);
}

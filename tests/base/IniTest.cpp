/*
 * Checks reading and writing of settings values against real files in a temporary program folder,
 * which each test sets up before it touches a file. Most tests put raw bytes on disk, go through
 * ReadIniValue or WriteIniValue, and compare either the value or the whole file, so that untouched
 * lines are covered too. Python serves as an independent reader and writer for the encodings. The
 * last tests cover the values kept between reads, which are shared state: they follow changes of
 * the file, except while a TIniReadScope holds them.
 */
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Replaces the whole content with exactly these bytes, so line ends and encoding are the caller's
// choice. The file closes when the function returns, before the next read. A failed ASSERT in here
// ends only this helper, not the calling test.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// A file that cannot be opened gives the same empty result as an empty one, so comparisons need
// expected content to tell them apart.
QByteArray ReadFile(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(IniValue, FileNamesResolveInTheProgramFolder) {
  TTempProgramFolder folder(false);
  // WriteFile makes files but no folders, so temp has to exist first.
  QDir().mkpath(folder.Path(QStringLiteral("temp")));
  WriteFile(folder.Path(QStringLiteral("User.ini")), "[Environ]\r\nSystemFN=굴림\r\n");
  WriteFile(folder.Path(QStringLiteral("Label.ini")), "[About]\r\nVersion=18.12.01\r\n");
  WriteFile(folder.Path(QStringLiteral("temp/Update.inf")), "[File]\r\nCount=3\r\n");
  // A bare name gets the extension .ini.
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("굴림"));
  // No file name at all means Label.ini.
  EXPECT_EQ(ReadIniValue(QString(), QStringLiteral("About"), QStringLiteral("Version")),
            QStringLiteral("18.12.01"));
  // Section and key are matched without letter case.
  EXPECT_EQ(ReadIniValue(QStringLiteral("Label"), QStringLiteral("about"), QStringLiteral("VERSION")),
            QStringLiteral("18.12.01"));
  // Starts with a leftover so that the checks below prove the output argument is overwritten, with
  // the value found or with nothing when the file is missing.
  QString v = QStringLiteral("stale");
  // The backslash works as a folder separator, and a name that brings its own extension keeps it.
  ReadIniValue(QStringLiteral("temp\\Update.inf"), QStringLiteral("File"), QStringLiteral("Count"), v);
  EXPECT_EQ(v, QStringLiteral("3"));
  ReadIniValue(QStringLiteral("Missing"), QStringLiteral("File"), QStringLiteral("Count"), v);
  EXPECT_EQ(v, QString());
}

TEST(IniValue, ValuesAreTrimmedAndNullIsEmpty) {
  TTempProgramFolder folder(false);
  const QString longValue(300, QLatin1Char('x'));
  // Trimming takes control characters as well as blanks, hence the tab and \x01 around F. "Null"
  // in exactly this spelling reads as empty, while "null" is an ordinary value.
  WriteFile(folder.Path(QStringLiteral("User.ini")),
            QByteArray("[S]\r\nA=  9  \r\nB=Null\r\nC=null\r\nD=\r\nE= True \r\nF=\t\x01tab\x01\r\nL=") +
                longValue.toUtf8() + "\r\n");
  // Z is not in the file and reads as empty, just like the valueless D. L has 300 characters on
  // disk but only the first 254 come back.
  struct {
    const char* key;
    QString value;
  } cases[] = {{"A", "9"},    {"B", ""},    {"C", "null"}, {"D", ""},
               {"E", "True"}, {"F", "tab"}, {"Z", ""},     {"L", QString(254, QLatin1Char('x'))}};
  for (auto& c : cases)
    EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("S"), QString::fromLatin1(c.key)), c.value)
        << c.key;
  EXPECT_TRUE(
      PqSys.Str().StrToBool(ReadIniValue(QStringLiteral("User"), QStringLiteral("S"), QStringLiteral("E"))));
}

TEST(IniValue, WriteCreatesFileAndSectionAndKeepsOtherLines) {
  TTempProgramFolder folder(false);
  // Neither the file nor the section exists yet; the write has to make both.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("PrintError"),
                            QStringLiteral("1")));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("PrintError")),
            QStringLiteral("1"));
  EXPECT_TRUE(ReadFile(folder.Path(QStringLiteral("User.ini"))).contains("[Printer]"));

  WriteFile(folder.Path(QStringLiteral("Size.ini")), "; catalogue\r\n[A]\r\nk=1\r\nx=2\r\n[B]\r\nk=3\r\n");
  // K finds the existing k, whose spelling in the file stays. The blanks around the value are
  // written as given, since trimming happens on reading only. The k of section B and the comment
  // line must come through unchanged.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("Size"), QStringLiteral("A"), QStringLiteral("K"),
                            QStringLiteral(" spaced ")));
  EXPECT_EQ(ReadFile(folder.Path(QStringLiteral("Size.ini"))),
            QByteArray("; catalogue\r\n[A]\r\nk= spaced \r\nx=2\r\n[B]\r\nk=3\r\n"));
}

TEST(IniValue, WriteFailsWhereNoFileCanBeMade) {
  // A folder under a plain file cannot exist, for root neither.
  TTempProgramFolder folder(false);
  // Opening for writing and closing again is enough to leave an empty plain file, which then
  // stands where the program folder's parent would have to be.
  QFile blocker(folder.Path(QStringLiteral("plain")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Application.SetProgramFolder(folder.Path(QStringLiteral("plain/inside/")));
  EXPECT_FALSE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("PrintError"),
                             QStringLiteral("1")));
}

TEST(IniValue, ConfigParserAgrees) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  TTempProgramFolder folder(false);
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("True")));
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Margine"), QStringLiteral("Top"),
                            QStringLiteral("한글 5")));
  QProcess p;
  // Works in both directions: Python reads the User.ini written above, then writes Py.ini for
  // ReadIniValue. Setting optionxform to str stops configparser from lower-casing the keys. Its
  // output has blanks around the equals sign and plain LF line ends, so the reader must accept
  // both.
  p.start(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import configparser,sys\n"
                      "c=configparser.ConfigParser(); c.optionxform=str\n"
                      "c.read(sys.argv[1],encoding='utf-8')\n"
                      "sys.stdout.buffer.write((c['Environ']['UndoRedo']+'|'+c['Margine']['Top']).encode())\n"
                      "d=configparser.ConfigParser(); d.optionxform=str\n"
                      "d['Label']={'Name':'주소 라벨','Rows':'7'}\n"
                      "d.write(open(sys.argv[2],'w',encoding='utf-8'))\n"),
       folder.Path(QStringLiteral("User.ini")), folder.Path(QStringLiteral("Py.ini"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  // The process may finish without success, so this comparison is what shows that the script
  // really read both values.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("True|한글 5"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Py"), QStringLiteral("Label"), QStringLiteral("Name")),
            QStringLiteral("주소 라벨"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Py"), QStringLiteral("Label"), QStringLiteral("Rows")),
            QStringLiteral("7"));
}

TEST(IniValue, Utf16FileWithByteOrderMarkIsRead) {
  TTempProgramFolder folder(false);
  QString text = QStringLiteral("[Environ]\r\nSystemFN=돋움\r\n");
  // FF FE marks little-endian UTF-16, so the loop appends the low byte first: '[' becomes 5B 00,
  // and 돋 (U+B3CB) becomes CB B3.
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  WriteFile(folder.Path(QStringLiteral("User.ini")), bytes);
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("돋움"));
}

namespace {

// Runs Debian's Python with a script and the given arguments; its standard output, or nothing
// when it failed.
QByteArray RunPython(const QString& Script, const QStringList& Args, bool* Ok) {
  QProcess p;
  // With -c the script's own arguments start at sys.argv[1]. Ok becomes true only for a normal
  // exit with code 0 within 30 seconds, so callers check it besides the output.
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Args);
  *Ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return p.readAllStandardOutput();
}

} // namespace

TEST(IniValue, CodePage949FileIsReadAndWrittenBackWhole) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  TTempProgramFolder folder(false);
  const QString path = folder.Path(QStringLiteral("User.ini"));
  // A settings file as the Windows program leaves it: code page 949, no mark.
  const QString lines =
      QStringLiteral("; 사용자 설정\r\n[Environ]\r\nSystemFN=맑은 고딕\r\nSystemFS=9\r\n\r\n"
                     "[RecentFiles]\r\nFile0=C:\\문서\\주소 라벨.tgw\r\nFile1=C:\\문서\\명함.tgw\r\n");
  bool ok = false;
  // Python does the encoding so that the file does not depend on the code under test.
  RunPython(QStringLiteral("import sys\nopen(sys.argv[1],'wb').write(sys.argv[2].encode('cp949'))"),
            {path, lines}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_FALSE(ReadFile(path).contains(lines.toUtf8())); // really not UTF-8

  // Nothing in the file names its encoding; the reader has to recognise it from the bytes.
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("맑은 고딕"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentFiles"), QStringLiteral("File1")),
            QStringLiteral("C:\\문서\\명함.tgw"));

  // Writing keeps every other line, in code page 949.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                            QStringLiteral("11")));
  // Section and key are both new, and the key itself is Hangul, so names have to be encoded like
  // values.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Margine"), QStringLiteral("메모"),
                            QStringLiteral("한글 값")));
  // Builds the whole expected text: one value changed in place, and the new section appended at
  // the very end without a blank line before it.
  QString expected = lines;
  expected.replace(QStringLiteral("SystemFS=9"), QStringLiteral("SystemFS=11"));
  expected += QStringLiteral("[Margine]\r\n메모=한글 값\r\n");
  // Decodes strictly with the encoding named in the second argument and prints UTF-8. Bytes that
  // are invalid in that encoding make Python fail, which shows in ok.
  const QString decode = QStringLiteral("import sys\nsys.stdout.buffer.write(open(sys.argv[1],'rb').read()"
                                        ".decode(sys.argv[2]).encode('utf-8'))");
  EXPECT_EQ(QString::fromUtf8(RunPython(decode, {path, QStringLiteral("cp949")}, &ok)), expected);
  EXPECT_TRUE(ok);

  // A value that code page 949 has no form for turns the file into marked UTF-8, losing nothing.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Margine"), QStringLiteral("Sign"),
                            QStringLiteral("✓ 😀")));
  // Margine is the last section, so its new key is also the last line of the file.
  expected.insert(expected.size(), QStringLiteral("Sign=✓ 😀\r\n"));
  // The utf-8-sig codec drops the leading mark, so the remaining text compares equal to the
  // expected lines.
  EXPECT_EQ(QString::fromUtf8(RunPython(decode, {path, QStringLiteral("utf-8-sig")}, &ok)), expected);
  EXPECT_TRUE(ok);
  // Values written before the change of encoding must still read the same after it.
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("맑은 고딕"));
}

TEST(IniValue, UnknownBytesSurviveAWrite) {
  TTempProgramFolder folder(false);
  const QString path = folder.Path(QStringLiteral("User.ini"));
  // Neither UTF-8 nor code page 949: the bytes of the lines not written stay as they were.
  const QByteArray damaged("[Environ]\r\nJunk=\xFF\xFE\x80\x81\r\nSystemFS=9\r\n");
  WriteFile(path, damaged);
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                            QStringLiteral("10")));
  // Compared as bytes, since decoding could hide a change in Junk. The line behind it grows from 9
  // to 10 without disturbing it.
  EXPECT_EQ(ReadFile(path), QByteArray("[Environ]\r\nJunk=\xFF\xFE\x80\x81\r\nSystemFS=10\r\n"));
  // Such a file cannot hold Hangul: the write is refused rather than spoil the file.
  EXPECT_FALSE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"),
                             QStringLiteral("돋움")));
  // The refused write leaves the file exactly as the successful one before it did.
  EXPECT_EQ(ReadFile(path), QByteArray("[Environ]\r\nJunk=\xFF\xFE\x80\x81\r\nSystemFS=10\r\n"));
}

TEST(IniValue, LineBreaksNeverMakeKeysOrSections) {
  TTempProgramFolder folder(false);
  const QString path = folder.Path(QStringLiteral("User.ini"));
  WriteFile(path, "[Environ]\r\nSystemFS=9\r\n");
  // Written as they are, these would add a second SystemFS, open a Printer section, or add a key
  // after a lone CR. CR LF, LF and CR therefore each have to be refused.
  const QString values[] = {QStringLiteral("x\r\nSystemFS=40"), QStringLiteral("x\n[Printer]\ncount=99"),
                            QStringLiteral("x\rSystemFN=Evil")};
  for (const QString& v : values) {
    EXPECT_FALSE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Name"), v));
  }
  // Key and section names are held to the same rule as values.
  EXPECT_FALSE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("A\nB"),
                             QStringLiteral("1")));
  EXPECT_FALSE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Env\r\n[X]"), QStringLiteral("A"),
                             QStringLiteral("1")));
  // Refusing means not writing at all: no cut-off value and no empty Name key may appear.
  EXPECT_EQ(ReadFile(path), QByteArray("[Environ]\r\nSystemFS=9\r\n"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS")),
            QStringLiteral("9"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("count")),
            QString());
}

namespace {

// Sets both file times Seconds into the past, as if the file had been written then.
void AgeFile(const QString& Path, int Seconds) {
  // A positive Seconds goes back in time; 3600 makes the file look an hour old.
  const QDateTime then = QDateTime::currentDateTime().addSecs(-Seconds);
  // ReadWrite keeps the content; WriteOnly alone would empty the file. Setting file times needs
  // the file open.
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
  ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileAccessTime));
}

} // namespace

// Values are kept between reads; whatever changes the file, through this program or behind its
// back, is seen on the next read, however soon and even when the size stays the same.
TEST(IniValue, KeptValuesFollowEveryChangeOfTheFile) {
  TTempProgramFolder folder(false);
  const QString path = folder.Path(QStringLiteral("User.ini"));
  const auto undo = [] {
    return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"));
  };
  WriteFile(path, "[Environ]\r\nUndoRedo=1\r\n");
  EXPECT_EQ(undo(), QStringLiteral("1"));
  // Neither size nor a coarse time stamp tells this content from the previous one, so a file
  // written just now cannot be trusted to be unchanged.
  WriteFile(path, "[Environ]\r\nUndoRedo=0\r\n"); // same size, same instant
  EXPECT_EQ(undo(), QStringLiteral("0"));

  // A settled file is kept: its generation holds still.
  AgeFile(path, 3600);
  // The number stands for the state of the kept values: it holds still while they are reused and
  // differs once the file has been read anew.
  const quint64 settled = IniFileGeneration(QStringLiteral("User"));
  EXPECT_EQ(undo(), QStringLiteral("0"));
  EXPECT_EQ(IniFileGeneration(QStringLiteral("User")), settled);

  // Rewritten behind our back and dated back again: its change time still tells.
  WriteFile(path, "[Environ]\r\nUndoRedo=1\r\n");
  // Size and modification time now look much like those of the settled file, which leaves only the
  // change time to give the rewrite away.
  AgeFile(path, 3600);
  EXPECT_EQ(undo(), QStringLiteral("1"));
  EXPECT_NE(IniFileGeneration(QStringLiteral("User")), settled);

  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("0")));
  EXPECT_EQ(undo(), QStringLiteral("0"));
  // A deleted file must read as empty instead of giving the last kept value.
  QFile::remove(path);
  EXPECT_EQ(undo(), QString());
}

// Inside a read scope the file is looked at once, yet our own writes show at once and the scope's
// end lets a change made behind our back be seen again, also in a file just written.
TEST(IniValue, ReadScopeKeepsValuesOnlyWhileItLives) {
  TTempProgramFolder folder(false);
  const QString path = folder.Path(QStringLiteral("User.ini"));
  const auto undo = [] {
    return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"));
  };
  WriteFile(path, "[Environ]\r\nUndoRedo=1\r\n");
  {
    // The scope lasts as long as this object, so the braces of the blocks decide when the file is
    // looked at again.
    TIniReadScope outer;
    // This first read inside the scope fixes the values that later reads get.
    EXPECT_EQ(undo(), QStringLiteral("1"));
    const quint64 generation = IniFileGeneration(QStringLiteral("User"));
    {
      TIniReadScope nested;
      // Written past WriteIniValue, so the program is not told of it and the scope goes on giving
      // 1.
      WriteFile(path, "[Environ]\r\nUndoRedo=0\r\n");
      EXPECT_EQ(undo(), QStringLiteral("1"));
    }
    EXPECT_EQ(undo(), QStringLiteral("1")); // the outer scope still lives
    EXPECT_EQ(IniFileGeneration(QStringLiteral("User")), generation);
    // A write through the program replaces the kept value even while the scope lives. The outside
    // change to 3 after it stays hidden again until the block ends.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                              QStringLiteral("2")));
    EXPECT_EQ(undo(), QStringLiteral("2"));
    WriteFile(path, "[Environ]\r\nUndoRedo=3\r\n");
    EXPECT_EQ(undo(), QStringLiteral("2"));
  }
  EXPECT_EQ(undo(), QStringLiteral("3"));
  // With no scope left, an outside change shows on the very next read.
  WriteFile(path, "[Environ]\r\nUndoRedo=4\r\n");
  EXPECT_EQ(undo(), QStringLiteral("4"));
}

#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

QByteArray ReadFile(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(IniValue, FileNamesResolveInTheProgramFolder) {
  TTempProgramFolder folder(false);
  QDir().mkpath(folder.Path(QStringLiteral("temp")));
  WriteFile(folder.Path(QStringLiteral("User.ini")), "[Environ]\r\nSystemFN=굴림\r\n");
  WriteFile(folder.Path(QStringLiteral("Label.ini")), "[About]\r\nVersion=18.12.01\r\n");
  WriteFile(folder.Path(QStringLiteral("temp/Update.inf")), "[File]\r\nCount=3\r\n");
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("굴림"));
  EXPECT_EQ(ReadIniValue(QString(), QStringLiteral("About"), QStringLiteral("Version")),
            QStringLiteral("18.12.01"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Label"), QStringLiteral("about"), QStringLiteral("VERSION")),
            QStringLiteral("18.12.01"));
  QString v = QStringLiteral("stale");
  ReadIniValue(QStringLiteral("temp\\Update.inf"), QStringLiteral("File"), QStringLiteral("Count"), v);
  EXPECT_EQ(v, QStringLiteral("3"));
  ReadIniValue(QStringLiteral("Missing"), QStringLiteral("File"), QStringLiteral("Count"), v);
  EXPECT_EQ(v, QString());
}

TEST(IniValue, ValuesAreTrimmedAndNullIsEmpty) {
  TTempProgramFolder folder(false);
  const QString longValue(300, QLatin1Char('x'));
  WriteFile(folder.Path(QStringLiteral("User.ini")),
            QByteArray("[S]\r\nA=  9  \r\nB=Null\r\nC=null\r\nD=\r\nE= True \r\nF=\t\x01tab\x01\r\nL=") +
                longValue.toUtf8() + "\r\n");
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
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("PrintError"),
                            QStringLiteral("1")));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("PrintError")),
            QStringLiteral("1"));
  EXPECT_TRUE(ReadFile(folder.Path(QStringLiteral("User.ini"))).contains("[Printer]"));

  WriteFile(folder.Path(QStringLiteral("Size.ini")), "; catalogue\r\n[A]\r\nk=1\r\nx=2\r\n[B]\r\nk=3\r\n");
  ASSERT_TRUE(WriteIniValue(QStringLiteral("Size"), QStringLiteral("A"), QStringLiteral("K"),
                            QStringLiteral(" spaced ")));
  EXPECT_EQ(ReadFile(folder.Path(QStringLiteral("Size.ini"))),
            QByteArray("; catalogue\r\n[A]\r\nk= spaced \r\nx=2\r\n[B]\r\nk=3\r\n"));
}

TEST(IniValue, WriteFailsWhereNoFileCanBeMade) {
  // A folder under a plain file cannot exist, for root neither.
  TTempProgramFolder folder(false);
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
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("True|한글 5"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Py"), QStringLiteral("Label"), QStringLiteral("Name")),
            QStringLiteral("주소 라벨"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Py"), QStringLiteral("Label"), QStringLiteral("Rows")),
            QStringLiteral("7"));
}

TEST(IniValue, Utf16FileWithByteOrderMarkIsRead) {
  TTempProgramFolder folder(false);
  QString text = QStringLiteral("[Environ]\r\nSystemFN=돋움\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  WriteFile(folder.Path(QStringLiteral("User.ini")), bytes);
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN")),
            QStringLiteral("돋움"));
}

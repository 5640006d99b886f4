/*
 * Looks up texts by key in Msg.ini and Explain.dat and checks what comes back. Most tests write a
 * small data file into a temporary program folder and read it through Msg or Explain, which turn
 * the two lookup calls with an output argument into plain return values. A TLanguage object in
 * scope chooses the language, so it has to be alive while a text is read. The last two tests read
 * the shipped Msg.ini instead and check its contents.
 */
#include "base/MsgTexts.h"

#include "LanguageScope.h"
#include "TestSupport.h"
#include "platform/Application.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a void function and leaves just this helper: a failed open is reported, but
// the calling test runs on. The file is closed on return, so the caller can read it at once.
void WriteTextFile(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// In Qt a null QString equals an empty one, so comparing the result with QString() accepts either.
QString Msg(const QString& Key) {
  QString text;
  MsgText(Key, text);
  return text;
}

QString Explain(const QString& Key) {
  QString text;
  ExplainText(Key, text);
  return text;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TEST(MsgText, BlocksByKeyAndLanguage) {
  TTempProgramFolder folder(false);
  // The sample mixes \n with \r\n; texts come back joined by \r\n. The blanks before the second
  // line of Save stay, those after it go. A line starting with < ends the block even if it is no
  // key, so "< comment" closes SaveE and "lost" belongs to nothing.
  WriteTextFile(folder.Path(QStringLiteral("Msg.ini")),
                "intro line\n<Save>\r\n첫 줄\r\n  둘째 줄  \r\n<SaveE>\nOne line\n< comment\n"
                "  <Indented> trailing text\nindented text\n<not a key, but ends the block\nlost\n"
                "<Last>\nto the\nend\n");
  // Tag 0 reads the block of the key itself, tag 1 the one with E added: Save under 1 finds
  // <SaveE>. Last has no <LastE>, and the answer is then empty, not the text of the other
  // language.
  struct {
    int Tag;
    const char* Key;
    QString Text;
  } cases[] = {
      {0, "Save", QStringLiteral("첫 줄\r\n  둘째 줄")},
      {1, "Save", QStringLiteral("One line")},
      {0, "Indented", QStringLiteral("indented text")},
      {0, "Last", QStringLiteral("to the\r\nend")},
      {0, "save", QString()}, // keys are compared exactly
      {0, "Missing", QString()},
      {1, "Last", QString()}, // no English block
  };
  for (const auto& c : cases) {
    // Lives to the end of the pass, so the lookup below runs under this row's language.
    TLanguage language(c.Tag);
    EXPECT_EQ(Msg(QString::fromLatin1(c.Key)), c.Text) << c.Key << " " << c.Tag;
  }
}

TEST(MsgText, AMissingFileGivesAnEmptyText) {
  TTempProgramFolder folder(false);
  EXPECT_EQ(Msg(QStringLiteral("Save")), QString());
  EXPECT_EQ(Explain(QStringLiteral("1")), QString());
}

TEST(MsgText, Cp949WithoutMarkAndUtf8WithMarkGiveTheSameTexts) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "Debian's python3 is missing";
  TTempProgramFolder folder(false);
  // The syllables 똠 and 뷁 exist in code page 949 but not in the smaller EUC-KR set, so a decoder
  // limited to EUC-KR would fail on this line.
  const QString text = QStringLiteral(
      "<DelPage>\r\n이 면에는 자료와 연결된 개체가 있습니다.\r\n똠방각하 뷁\r\n<DelPageE>\r\nEnglish\r\n");
  const QString source = folder.Path(QStringLiteral("source.txt"));
  WriteTextFile(source, text.toUtf8());
  QProcess python;
  // Python does the encoding, so the bytes do not come from the program's own tables. Opening with
  // newline='' keeps \r\n as it is; the default would turn it into \n.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys; t=open(sys.argv[1],encoding='utf-8',newline='').read(); "
                               "open(sys.argv[2],'wb').write(t.encode('cp949'))"),
                source, folder.Path(QStringLiteral("Msg.ini"))});
  ASSERT_TRUE(python.waitForFinished(30000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QString fromCp949 = Msg(QStringLiteral("DelPage"));

  // The same file is overwritten, now starting with the three-byte UTF-8 mark.
  WriteTextFile(folder.Path(QStringLiteral("Msg.ini")), "\xEF\xBB\xBF" + text.toUtf8());
  const QString fromUtf8 = Msg(QStringLiteral("DelPage"));
  // utf16() gives two bytes per unit in the machine's own order, hence size() * 2. The mark FF FE
  // announces low byte first, so it fits on little-endian machines.
  WriteTextFile(folder.Path(QStringLiteral("Msg.ini")),
                "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
  const QString fromUtf16 = Msg(QStringLiteral("DelPage"));

  const QString expected = QStringLiteral("이 면에는 자료와 연결된 개체가 있습니다.\r\n똠방각하 뷁");
  EXPECT_EQ(fromCp949, expected);
  EXPECT_EQ(fromUtf8, expected);
  EXPECT_EQ(fromUtf16, expected);
}

TEST(MsgText, DamagedBytesDoNotEndTheFile) {
  // A byte that is neither UTF-8 nor code page 949 is replaced; the texts around it stay.
  const QStringList lines = DecodeTextLines(QByteArray("<A>\n\xC7\xD1 \xFF x\n<B>\nb\n"));
  // Four lines, not five: the final \n ends the last line and starts no empty one.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], QStringLiteral("한 \uFFFD x"));
  EXPECT_EQ(FindTextBlock(lines, QStringLiteral("B")), QStringLiteral("b"));
}

TEST(ExplainText, AppendsTheValuesOfTheListedNames) {
  TTempProgramFolder folder(false);
  // Block <0> is the table of name=value lines. In the other blocks a line of names after the text
  // is replaced by their values, so "mouse,key" in <5> becomes two sentences.
  WriteTextFile(folder.Path(QStringLiteral("Explain.dat")),
                "<0>\nmouse=마우스로 끌어 옮깁니다.\nkey=화살표 키로 옮깁니다.\n blank= 빈칸 이름\n"
                "<5>\n개체를 옮기는 방법\nmouse,key\n<6>\n두 이름\nmouse, key\n<7>\n한 줄뿐\n"
                "<8>\n모르는 이름\nnobody\n");
  EXPECT_EQ(Explain(QStringLiteral("5")),
            QStringLiteral("개체를 옮기는 방법\r\n마우스로 끌어 옮깁니다.\r\n화살표 키로 옮깁니다.\r\n"));
  // " key" with its blank matches no table line.
  EXPECT_EQ(Explain(QStringLiteral("6")), QStringLiteral("두 이름\r\n마우스로 끌어 옮깁니다.\r\n"));
  // A block of one line is all text and is not taken for a list of names. It still gets its
  // closing \r\n, while the missing block 9 below gives nothing at all.
  EXPECT_EQ(Explain(QStringLiteral("7")), QStringLiteral("한 줄뿐\r\n"));
  // An unknown name adds nothing, not even an empty line.
  EXPECT_EQ(Explain(QStringLiteral("8")), QStringLiteral("모르는 이름\r\n"));
  EXPECT_EQ(Explain(QStringLiteral("9")), QString());
}

TEST(MsgText, TheShippedFileHoldsEveryKeyInBothLanguages) {
  TTempProgramFolder folder;
  const char* keys[] = {
      "LoadError",      "SaveDB",          "MOpenDB",          "EndWizard",     "AppliedObj",
      "Print",          "LinkOpenDB",      "BeFileName",       "DelPage",       "WrongName",
      "BeName",         "OpenDB",          "OverReg",          "MoveAll",       "CutCompLinkDB",
      "CopyCompLinkDB", "ApplyCompLinkDB", "DelOneCompLinkDB", "DelCompLinkDB", "DelAppliedObj",
      "LinkNewDB",      "NoSelectCol",     "QOpenDB",          "QCreateDB",     "AddNewRow"};
  // The range spans the composed Hangul syllables, so one match is enough to tell a Korean text
  // from an English one.
  const QRegularExpression hangul(QStringLiteral("[\uAC00-\uD7A3]"));
  for (const char* key : keys) {
    {
      // The inner braces end this object before the English one is made, so the two language
      // settings do not overlap.
      TLanguage korean(0);
      EXPECT_TRUE(Msg(QString::fromLatin1(key)).contains(hangul)) << key;
    }
    TLanguage english(1);
    const QString en = Msg(QString::fromLatin1(key));
    EXPECT_FALSE(en.isEmpty()) << key;
    EXPECT_FALSE(en.contains(hangul)) << key;
  }
}

// A key given twice shows the first text wherever the second was meant.
TEST(MsgText, TheShippedFileGivesEveryKeyOnce) {
  TTempProgramFolder folder;
  QFile file(folder.Path(QStringLiteral("Msg.ini")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The closing > is required, so comment lines starting with < do not count as keys. There is no
  // anchor at the end, so the \r left by splitting at \n does no harm.
  const QRegularExpression key(QStringLiteral("^\\s*<([A-Za-z0-9_]+)>"));
  QStringList keys, twice;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QRegularExpressionMatch m = key.match(QString::fromUtf8(line));
    if (!m.hasMatch()) continue;
    // Tested before the key is added, otherwise every key would find itself.
    if (keys.contains(m.captured(1))) twice << m.captured(1);
    keys << m.captured(1);
  }
  // Without this check a pattern that matched nothing would leave the list of doubles empty and
  // the test would pass.
  EXPECT_GT(keys.size(), 40);
  EXPECT_EQ(twice, QStringList());
  TLanguage english(1);
  EXPECT_TRUE(Msg(QStringLiteral("AddNewRow")).contains(QLatin1String("rows")))
      << Msg(QStringLiteral("AddNewRow")).toStdString();
}

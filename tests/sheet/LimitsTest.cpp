// Small hostile workbooks: millions of empty cells, one sheet part shared by many sheets, a huge
// shared string, a huge text file, and values that are no numbers. Each is read cheaply or refused
// with a message that names the limit, never taken into memory whole. The xlsx files are made by
// Python's zipfile, as another program would make them.
#include "CpuClock.h"
#include "SheetFixtures.h"
#include "sheet/WorkbookFiles.h"
#include "tests/common/FifoGuard.h"
#include "tests/common/LanguageScope.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes KIND.xlsx into the folder; the workbook's parts are made by the script below.
const char* const Script = R"(
import struct, sys, zipfile
folder, kind = sys.argv[1], sys.argv[2]
styles = ('<styleSheet><numFmts count="0"/><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
          '<borders count="1"><border/></borders>'
          '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>'
          '<xf numFmtId="14" fontId="0" fillId="0" borderId="0"/></cellXfs></styleSheet>')
def rows(cell, count):
    per = 16000
    out, left, r = [], count, 1
    while left > 0:
        n = min(per, left)
        out.append('<row r="%d">%s</row>' % (r, cell * n))
        left -= n
        r += 1
    return ''.join(out)
sheets, sst, data = 1, None, ''
if kind == 'empty-cells':
    data = rows('<c/>', 200000) + '<row r="20"><c r="B20"><v>7</v></c></row>'
elif kind == 'shared-part':
    sheets = 20
    data = '<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1"><v>2</v></c><c r="C1" s="1"/></row>'
elif kind == 'shared-part-over':
    sheets = 3
    data = rows('<c s="1"/>', 1000001)
elif kind == 'big-string':
    sst = '<sst><si><t>' + 'a' * (65 * 1024 * 1024) + '</t></si></sst>'
    data = '<row r="1"><c r="A1" t="s"><v>0</v></c></row>'
elif kind == 'not-numbers':
    sst = '<sst><si><t>a</t></si></sst>'
    data = '<row r="1"><c r="A1"><v>inf</v></c><c r="B1"><v>nan</v></c><c r="C1" t="s"><v>0</v></c></row>'
elif kind == 'ten-thousand-runs':
    data = '<row r="1"><c r="A1" t="inlineStr"><is>%s</is></c></row>' % (
        '<r><rPr><b/></rPr><t>a</t></r><r><t>b</t></r>' * 5000)
elif kind == 'many-runs':
    data = '<row r="1"><c r="A1" t="inlineStr"><is>%s</is></c></row>' % (
        '<r><rPr><b/></rPr><t>a</t></r><r><t>b</t></r>' * 550000)
elif kind == 'nan-index':
    sst = '<sst><si><t>a</t></si></sst>'
    data = '<row r="1"><c r="A1" t="s"><v>NaN</v></c></row>'
elif kind == 'many-styles':
    styles = ('<styleSheet><fonts count="1000000">' + '<font><sz val="11"/><name val="Calibri"/></font>' * 1000000 +
              '</fonts><cellXfs count="1000000">' + '<xf numFmtId="0" fontId="7"/>' * 1000000 +
              '</cellXfs></styleSheet>')
elif kind == 'many-number-formats':
    styles = ('<styleSheet><numFmts count="250000">' +
              ''.join('<numFmt numFmtId="%d" formatCode="0.00&quot;%d&quot;"/>' % (164 + i, i) for i in range(250000)) +
              '</numFmts></styleSheet>')
elif kind == 'huge-styles':
    styles = '<styleSheet>' + ' ' * (257 * 1024 * 1024) + '</styleSheet>'
elif kind == 'styles-then-damage':
    styles = '<styleSheet><fonts>' + '<font/>' * 70000 + '</fonts></styleSheet>'
z = zipfile.ZipFile('%s/%s.xlsx' % (folder, kind), 'w', zipfile.ZIP_DEFLATED)
z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets>%s</sheets></workbook>' %
           ''.join('<sheet name="S%d" sheetId="%d" r:id="rId1"/>' % (i, i) for i in range(1, sheets + 1)))
z.writestr('xl/_rels/workbook.xml.rels',
           '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
z.writestr('xl/styles.xml', styles)
if sst is not None:
    z.writestr('xl/sharedStrings.xml', sst)
z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData>%s</sheetData></worksheet>' % data)
z.close()
if kind == 'styles-then-damage':
    # The styles' checksum is wrong, which only the part's last byte read shows.
    path = '%s/%s.xlsx' % (folder, kind)
    info = zipfile.ZipFile(path).getinfo('xl/styles.xml')
    b = bytearray(open(path, 'rb').read())
    struct.pack_into('<I', b, info.header_offset + 14, info.CRC ^ 1)
    central = b.find(b'PK\x01\x02')
    while central >= 0 and b[central + 46:central + 46 + 13] != b'xl/styles.xml':
        central = b.find(b'PK\x01\x02', central + 4)
    struct.pack_into('<I', b, central + 16, info.CRC ^ 1)
    open(path, 'wb').write(b)
)";

class CraftedWorkbooks : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QByteArray Make(const char* Kind) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(Script), Dir.path(), QLatin1String(Kind)});
    const bool ran = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ran) << Kind << p.readAllStandardError().toStdString();
    QFile f(Dir.filePath(QLatin1String(Kind) + QStringLiteral(".xlsx")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void SetUp() override {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
      GTEST_SKIP() << "/usr/bin/python3 is not installed";
  }
};

// The refusal's text in both languages.
void ExpectRefused(const QByteArray& Bytes, const QString& Name, const char* English, const char* Korean) {
  for (int language : {1, 0}) {
    TLanguage lang(language);
    try {
      ReadWorkbook(Bytes, Name);
      ADD_FAILURE() << "read " << English;
    } catch (const ESheetError& e) {
      const QString m = e.Message();
      EXPECT_TRUE(m.contains(Name));
      EXPECT_TRUE(m.contains(QString::fromUtf8(language ? English : Korean))) << m.toStdString();
    }
  }
}

} // namespace

TEST_F(CraftedWorkbooks, EmptyCellsCostNothingAndASharedPartIsCopied) {
  auto empty = ReadXlsx(Make("empty-cells"));
  ASSERT_EQ(empty->Sheets.size(), 1u);
  EXPECT_EQ(empty->Sheets[0]->CellCount(), 1);
  EXPECT_EQ(empty->DisplayText(*empty->Sheets[0], 19, 1), QStringLiteral("7"));

  auto shared = ReadXlsx(Make("shared-part"));
  ASSERT_EQ(shared->Sheets.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    const TSheet& s = *shared->Sheets[static_cast<size_t>(i)];
    EXPECT_EQ(s.Name, QStringLiteral("S%1").arg(i + 1));
    EXPECT_EQ(s.CellCount(), 3);
    EXPECT_EQ(shared->DisplayText(s, 0, 0), QStringLiteral("a"));
    EXPECT_NE(s.Find(0, 2), nullptr); // a styled empty cell keeps its style
  }
}

TEST_F(CraftedWorkbooks, BeyondTheLimitsIsRefusedNamingTheLimit) {
  // One part of a million styled cells named by three sheets: three million and three cells, where two
  // million are read.
  ExpectRefused(Make("shared-part-over"), QStringLiteral("big.xlsx"), "more than 2,000,000 cells",
                "셀이 2,000,000개를 넘어");
  ExpectRefused(Make("big-string"), QStringLiteral("big.xlsx"), "more than 64 MB of text",
                "글자가 64MB를 넘어");
  // A text file is refused by its size before it is decoded.
  ExpectRefused(QByteArray(65 * 1024 * 1024, 'x'), QStringLiteral("big.txt"), "more than 64 MB of text",
                "글자가 64MB를 넘어");
  // Ten thousand runs in one cell are read; a million of one character each cost as much as a long
  // text, though their text is short.
  const auto runs = ReadWorkbook(Make("ten-thousand-runs"), QStringLiteral("runs.xlsx"));
  const TCell* rich = runs->Sheets[0]->Find(0, 0);
  ASSERT_TRUE(rich && rich->Runs);
  EXPECT_EQ(rich->Runs->size(), 10000u);
  ExpectRefused(Make("many-runs"), QStringLiteral("runs.xlsx"), "more than 64 MB of text",
                "글자가 64MB를 넘어");
  const QByteArray text = QByteArray("a\tb\r\n\"x\ty\"\tz\n").repeated(1000);
  EXPECT_EQ(ReadWorkbook(text, QStringLiteral("ok.txt"))->Sheets[0]->CellCount(), 4000);
}

// Values that from_chars takes as numbers but no spreadsheet stores: "inf" and "nan" are texts,
// and a shared-string index of NaN is damage (it was cast to an integer).
// A million fonts and cell formats in a few hundred kilobytes: refused for what they are, once the
// limit is met and before the rest of the part is unpacked.
TEST_F(CraftedWorkbooks, TooManyStylesAreRefusedAsSuchOnceTheLimitIsMet) {
  const QByteArray many = Make("many-styles");
  QElapsedTimer clock;
  clock.start();
  ExpectRefused(many, QStringLiteral("styles.xlsx"), "more than 65,536 fonts, fills, borders or cell formats",
                "글꼴, 채우기, 테두리나 셀 서식이 65,536개를 넘어");
  std::printf("a million styles (%lld KB) refused twice in %lld ms\n", qint64(many.size() / 1024),
              qint64(clock.elapsed()));
  // Not damage, either: the message does not say so.
  TLanguage korean(0);
  try {
    ReadWorkbook(many, QStringLiteral("styles.xlsx"));
  } catch (const ESheetError& e) {
    EXPECT_FALSE(e.Message().contains(QStringLiteral("손상"))) << e.Message().toStdString();
  }
  // Number formats are counted like the rest: 250,000 of them in a workbook of a megabyte or two took
  // over half a gigabyte.
  const QByteArray formats = Make("many-number-formats");
  TCpuClock cpu;
  ExpectRefused(formats, QStringLiteral("formats.xlsx"), "more than 65,536 number formats",
                "숫자 서식이 65,536개를 넘어");
  std::printf("250,000 number formats (%lld KB) refused twice in %lld ms of the processor\n",
              qint64(formats.size() / 1024), cpu.elapsed());
  // Processor time, which a loaded machine does not stretch: reading them all took seconds.
  EXPECT_LT(cpu.elapsed(), 4000);
  // A part beyond the bound says which, and why, in the person's language.
  ExpectRefused(Make("huge-styles"), QStringLiteral("styles.xlsx"),
                "its part xl/styles.xml is larger than 256 MB unpacked",
                "압축을 푼 xl/styles.xml 부분이 256MB를 넘어");
  // The part's damage lies in its last byte; the limit is met long before, and the rest is never read.
  ExpectRefused(Make("styles-then-damage"), QStringLiteral("styles.xlsx"),
                "more than 65,536 fonts, fills, borders or cell formats",
                "글꼴, 채우기, 테두리나 셀 서식이 65,536개를 넘어");
}

TEST_F(CraftedWorkbooks, InfinityAndNanAreNoNumbers) {
  auto b = ReadXlsx(Make("not-numbers"));
  const TSheet& s = *b->Sheets[0];
  for (int c : {0, 1}) {
    ASSERT_NE(s.Find(0, c), nullptr);
    EXPECT_EQ(s.Find(0, c)->Kind, TCellKind::Text) << c;
  }
  EXPECT_EQ(b->DisplayText(s, 0, 0), QStringLiteral("inf"));
  EXPECT_EQ(b->DisplayText(s, 0, 2), QStringLiteral("a"));
  try {
    ReadXlsx(Make("nan-index"), QStringLiteral("nan.xlsx"));
    ADD_FAILURE() << "a NaN index was read";
  } catch (const ESheetError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("bad shared string"))) << e.Message().toStdString();
  }
}

// Named files are looked at before they are read: a pipe, a link to a device or a sparse giant is
// refused at once with the file's name and what it broke, in both languages.
TEST(WorkbookFiles, PipesDevicesAndGiantsAreRefusedBeforeReading) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  TFifoGuard xlsxPipe(dir.filePath("pipe.xlsx")), txtPipe(dir.filePath("pipe.txt"));
  ASSERT_TRUE(xlsxPipe.Made() && txtPipe.Made());
  QFile::link("/dev/zero", dir.filePath("zero.xlsx"));
  const auto sparse = [&](const char* Name, qint64 Size) {
    QFile f(dir.filePath(Name));
    if (f.open(QIODevice::WriteOnly)) f.resize(Size);
  };
  sparse("giant.xlsx", 4LL * 1024 * 1024 * 1024);
  sparse("giant.txt", 4LL * 1024 * 1024 * 1024);
  sparse("wide.txt", 65LL * 1024 * 1024);
  struct TCase {
    const char* Name;
    const char* English;
    const char* Korean;
  };
  const TCase cases[] = {
      {"pipe.xlsx", "named pipe, not an ordinary file", "이름 있는 파이프"},
      {"pipe.txt", "named pipe, not an ordinary file", "이름 있는 파이프"},
      {"zero.xlsx", "a device, not an ordinary file", "장치"},
      {"giant.xlsx", "larger than 256 MB", "256 MB보다 커서"},
      {"giant.txt", "more than 64 MB of text", "글자가 64MB를 넘어"},
      {"wide.txt", "more than 64 MB of text", "글자가 64MB를 넘어"},
  };
  for (const TCase& c : cases)
    for (int language : {1, 0}) {
      SCOPED_TRACE(std::string(c.Name) + (language ? " English" : " Korean"));
      TLanguage lang(language);
      const QString path = dir.filePath(c.Name);
      const QString expected = QString::fromUtf8(language ? c.English : c.Korean);
      const auto check = [&](const std::function<void()>& Read) {
        try {
          Read();
          ADD_FAILURE() << "read";
        } catch (const ESheetError& e) {
          EXPECT_TRUE(e.Message().contains(QLatin1String(c.Name))) << e.Message().toStdString();
          EXPECT_TRUE(e.Message().contains(expected)) << e.Message().toStdString();
        }
      };
      check([&] { LoadWorkbookFile(path); });
      if (QFileInfo(path).suffix() == u"txt") {
        int beyond = 0;
        check([&] { LoadTextWorkbookFile(path, beyond); });
      }
    }
}

// The data window's text files keep the workbook's budgets: cells beyond 2,000,000 are refused
// by name, fields beyond the sheet's edge are counted and left out.
TEST(WorkbookFiles, TextFilesKeepTheCellBudget) {
  QTemporaryDir tmp;
  const auto write = [&](const char* Name, const QByteArray& Bytes) {
    QFile f(QDir(tmp.path()).filePath(Name));
    if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
    return f.fileName();
  };
  // 2,048 rows of 1,024 cells: 2,097,152 cells.
  const QByteArray row = QByteArray("a\t").repeated(1023) + "a\n";
  TLanguage english(1);
  int beyond = 0;
  try {
    LoadTextWorkbookFile(write("many.txt", row.repeated(2048)), beyond);
    ADD_FAILURE() << "2,097,152 cells were read";
  } catch (const ESheetError& e) {
    EXPECT_TRUE(e.Message().contains("more than 2,000,000 cells")) << e.Message().toStdString();
  }
  const auto book = LoadTextWorkbookFile(write("ok.txt", "03187\tA\r\nx\ty\n"), beyond);
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(book->Sheets[0]->CellCount(), 4);
  EXPECT_EQ(book->DisplayText(*book->Sheets[0], 0, 0), "03187");
  const QByteArray wide = QByteArray("a\t").repeated(MaxSheetCols + 9) + "a";
  EXPECT_EQ(LoadTextWorkbookFile(write("wide.txt", wide), beyond)->Sheets[0]->CellCount(), MaxSheetCols);
  EXPECT_EQ(beyond, 10);
}

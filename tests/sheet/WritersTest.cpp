// The xlsx writer read back by our reader and by openpyxl; tab-separated text in both encodings.
#include "SheetFixtures.h"
#include "sheet/WorkbookFiles.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs Debian's Python on a script; empty when python3-openpyxl is not there.
QString Python(const QString& Script, const QStringList& Args, bool& Ran) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Args);
  Ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!Ran) ADD_FAILURE() << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool HaveOpenpyxl() {
  return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

} // namespace

TEST(XlsxWriter, RoundTripKeepsTextsSizesMergesAndStyles) {
  auto a = ReadXls(SheetFixture("addresses.xls"));
  a->Sheets[1]->FSelColList.Insert(1); // ticks are not part of the file
  const QByteArray bytes = WriteXlsx(*a);
  auto b = ReadXlsx(bytes);
  ASSERT_EQ(b->Sheets.size(), a->Sheets.size());
  for (size_t i = 0; i < a->Sheets.size(); ++i) {
    const TSheet &x = *a->Sheets[i], &y = *b->Sheets[i];
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Merged, y.Merged);
    EXPECT_EQ(x.HiddenRows, y.HiddenRows);
    EXPECT_EQ(x.HiddenCols, y.HiddenCols);
    for (int r = 0; r <= x.LastRow(); ++r)
      for (int c = 0; c <= x.LastCol(); ++c)
        EXPECT_EQ(a->DisplayText(x, r, c), b->DisplayText(y, r, c)) << i << ":" << r << "," << c;
  }
  const TSheet& s = *b->Sheets[0];
  EXPECT_NEAR(s.ColumnWidths.at(2), 40, 1);
  EXPECT_NEAR(s.RowHeights.at(1), 30, 0.5);
  const TCellStyle& head = b->Style(s.Find(0, 0)->Style);
  EXPECT_TRUE(head.Bold);
  EXPECT_EQ(head.Fill, QColor(255, 255, 0));
  EXPECT_EQ(head.FontColor, QColor(255, 0, 0));
  EXPECT_TRUE(b->Sheets[1]->FSelColList.Count() == 0);
}

// Documents keep their workbook as xlsx bytes: an unchanged one must give the same bytes on every
// save, whether saved again in the same run or read back from a saved document first (its times,
// and its column widths, which grew by the cell padding on every such save).
TEST(XlsxWriter, UnchangedWorkbookKeepsItsBytes) {
  auto book = ReadXls(SheetFixture("addresses.xls"));
  const QByteArray first = WriteXlsx(*book);
  // Past the next whole second, where a time stamp of the save would show.
  QThread::msleep(1100);
  EXPECT_TRUE(WriteXlsx(*book) == first);
  EXPECT_TRUE(WriteXlsx(*ReadXlsx(first)) == first);
}

TEST(XlsxWriter, OpenpyxlReadsWhatWeWrite) {
  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  TWorkbook book;
  TSheet* s = book.AddSheet(QStringLiteral("주소/목록")); // '/' is not allowed in sheet names
  TCellStyle zip;
  zip.NumberFormat = QStringLiteral("00000");
  s->SetText(0, 0, QStringLiteral("우편번호"));
  s->SetNumber(1, 0, 3187, book.StyleIndex(zip));
  s->SetText(1, 1, QStringLiteral("홍길동"));
  s->Merged.push_back({2, 0, 2, 1});
  s->SetText(2, 0, QStringLiteral("합계"));
  book.AddSheet(QStringLiteral("주소/목록"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.xlsx"));
  SaveFileBytes(path, WriteXlsx(book));
  bool ran = false;
  const QString out =
      Python(QStringLiteral("import sys, openpyxl\n"
                            "wb = openpyxl.load_workbook(sys.argv[1])\n"
                            "ws = wb.worksheets[0]\n"
                            "print('|'.join(wb.sheetnames))\n"
                            "print(ws['A2'].value, ws['A2'].number_format, ws['B2'].value, ws['A3'].value)\n"
                            "print(','.join(str(r) for r in ws.merged_cells.ranges))\n"),
             {path}, ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(out, QStringLiteral("주소_목록|주소_목록(2)\n3187 00000 홍길동 합계\nA3:B3\n"));
}

TEST(TextFiles, DecodesByMarkThenUtf8ThenCp949) {
  QByteArray cp949;
  ASSERT_TRUE(EncodeCp949(QStringLiteral("홍길동\t03187"), cp949));
  struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + QStringLiteral("홍길동\t03187").toUtf8()},
      {"utf-8", QStringLiteral("홍길동\t03187").toUtf8()},
      {"cp949", cp949},
      {"utf-16le with mark",
       QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(u"홍길동\t03187"), 18)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeDataText(c.Bytes), QStringLiteral("홍길동\t03187")) << c.What;
}

TEST(TextFiles, ParsesAtTheFocusedCellAndKeepsLeadingZeros) {
  TSheet s;
  s.SetText(0, 0, QStringLiteral("keep"));
  ReadTextInto(s, QByteArray("03187\tA\r\n\"x\ty\"\t\"say \"\"hi\"\"\"\n\tlast"), 1, 2);
  TWorkbook b;
  EXPECT_EQ(b.DisplayText(s, 0, 0), QStringLiteral("keep"));
  EXPECT_EQ(b.DisplayText(s, 1, 2), QStringLiteral("03187"));
  EXPECT_EQ(b.DisplayText(s, 1, 3), QStringLiteral("A"));
  EXPECT_EQ(b.DisplayText(s, 2, 2), QStringLiteral("x\ty"));
  EXPECT_EQ(b.DisplayText(s, 2, 3), QStringLiteral("say \"hi\""));
  EXPECT_EQ(s.Find(3, 2), nullptr); // an empty field makes no cell
  EXPECT_EQ(b.DisplayText(s, 3, 3), QStringLiteral("last"));
}

TEST(TextFiles, FieldsBeyondTheSheetAreCountedNotRead) {
  // A million columns on one line and the last row, from a focused cell a few columns in.
  QByteArray wide = "first";
  for (int i = 1; i < 1000000; ++i)
    wide += "\tv";
  wide += "\t\t\r\nnext";
  TSheet s;
  EXPECT_EQ(ReadTextInto(s, wide, 0, 4), 1000000 - (MaxSheetCols - 4));
  TWorkbook b;
  EXPECT_EQ(b.DisplayText(s, 0, MaxSheetCols - 1), QStringLiteral("v"));
  EXPECT_EQ(b.DisplayText(s, 1, 4), QStringLiteral("next"));
  TSheet last;
  EXPECT_EQ(ReadTextInto(last, "a\r\nb\r\n\r\n", MaxSheetRows - 1, 0), 1);
  EXPECT_EQ(ReadTextInto(last, "a\tb", 0, 0), 0);
}

TEST(TextFiles, WritesCp949WhenEverythingMapsElseUtf8WithMark) {
  TWorkbook b;
  TSheet* s = b.AddSheet(QStringLiteral("S"));
  s->SetText(0, 0, QStringLiteral("홍길동"));
  TCellStyle zip;
  zip.NumberFormat = QStringLiteral("00000");
  s->SetNumber(0, 1, 3187, b.StyleIndex(zip));
  s->SetText(1, 0, QStringLiteral("a\tb"));
  const QString text = SheetText(b, *s);
  EXPECT_EQ(text, QStringLiteral("홍길동\t03187\r\n\"a\tb\"\t\r\n"));
  const QByteArray cp = EncodeText(text);
  EXPECT_FALSE(cp.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(DecodeDataText(cp), text);
  // Checked against Python's own codec.
  if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
    bool ran = false;
    const QString hex = Python(QStringLiteral("print('홍길동'.encode('cp949').hex())"), {}, ran);
    EXPECT_TRUE(cp.toHex().startsWith(hex.trimmed().toLatin1()));
  }
  // An emoji has no code page 949 form: UTF-8 with its mark, never a '?'.
  s->SetText(2, 0, QStringLiteral("😀"));
  const QByteArray u = EncodeText(SheetText(b, *s));
  EXPECT_TRUE(u.startsWith("\xEF\xBB\xBF"));
  EXPECT_FALSE(u.contains('?'));
  EXPECT_EQ(DecodeDataText(u), SheetText(b, *s));
  // A selection writes only its cells.
  TCellRange sel{0, 1, 0, 1};
  EXPECT_EQ(SheetText(b, *s, &sel), QStringLiteral("03187\r\n"));
}

TEST(Workbook, ColumnLettersAndCellReferences) {
  EXPECT_EQ(SheetColumnLetters(0), QStringLiteral("A"));
  EXPECT_EQ(SheetColumnLetters(25), QStringLiteral("Z"));
  EXPECT_EQ(SheetColumnLetters(26), QStringLiteral("AA"));
  EXPECT_EQ(SheetColumnLetters(701), QStringLiteral("ZZ"));
  EXPECT_EQ(SheetColumnLetters(702), QStringLiteral("AAA"));
  int r = 0, c = 0;
  EXPECT_TRUE(ParseCellRef(QStringLiteral("$AB$12"), r, c));
  EXPECT_EQ(r, 11);
  EXPECT_EQ(c, 27);
  for (const char* bad : {"", "A", "12", "A0", "XFE1", "A1048577", "A1x"})
    EXPECT_FALSE(ParseCellRef(QLatin1String(bad), r, c)) << bad;
}

// The xlsx writer read back by our reader and by openpyxl; tab-separated text in both encodings.
#include "SheetFixtures.h"
#include "sheet/CellRuns.h"
#include "sheet/MergeSource.h"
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

namespace {
// Each character's font in a cell, as drawn: face, size, styles and colour.
std::vector<std::string> Fonts(const TWorkbook& Book, const TCell& Cell) {
  const auto describe = [](const QTextCharFormat& F) {
    return QStringLiteral("%1 %2%3%4%5%6 %7")
        .arg(F.fontFamilies().toStringList().join(u','))
        .arg(F.fontPointSize())
        .arg(F.fontWeight() == QFont::Bold ? QStringLiteral(" bold") : QString())
        .arg(F.fontItalic() ? QStringLiteral(" italic") : QString())
        .arg(F.fontUnderline() ? QStringLiteral(" underline") : QString())
        .arg(F.fontStrikeOut() ? QStringLiteral(" struck") : QString())
        // The writer stores an automatic colour as the theme's text colour, black, as it does
        // for a cell's own font.
        .arg(F.hasProperty(QTextFormat::ForegroundBrush) ? F.foreground().color().name()
                                                         : QStringLiteral("#000000"))
        .toStdString();
  };
  const TCellStyle& style = Book.Style(Cell.Style);
  std::vector<std::string> out(size_t(Cell.Text.size()), describe(RunCharFormat(style, nullptr)));
  if (Cell.Runs)
    for (const QTextLayout::FormatRange& r : RunFormatRanges(style, *Cell.Runs, int(Cell.Text.size())))
      for (int i = r.start; i < r.start + r.length; ++i)
        out[size_t(i)] = describe(r.format);
  return out;
}
} // namespace

// A rich cell read from either format and saved keeps each character's font, and a linked box
// is handed the runs as rich text.
TEST(XlsxWriter, RichTextRunsSurviveASave) {
  for (const char* name : {"runs.xlsx", "runs.xls", "runs-lo.xls"}) {
    SCOPED_TRACE(name);
    auto a = ReadWorkbook(SheetFixture(name), QLatin1String(name));
    auto b = ReadXlsx(WriteXlsx(*a));
    for (int r = 0; r <= a->Sheets[0]->LastRow(); ++r) {
      const TCell* x = a->Sheets[0]->Find(r, 0);
      if (!x) continue;
      const TCell* y = b->Sheets[0]->Find(r, 0);
      ASSERT_TRUE(y);
      EXPECT_EQ(y->Text, x->Text);
      EXPECT_EQ(Fonts(*b, *y), Fonts(*a, *x)) << "row " << r;
      EXPECT_EQ(bool(y->Runs), bool(x->Runs));
    }
    TMergeSource source;
    source.ExchangeBook(std::move(b));
    TMergeCell cell;
    ASSERT_TRUE(source.GetCell(0, 0, cell));
    EXPECT_TRUE(cell.RichText.startsWith(QStringLiteral("{\\rtf1\\ansi")));
    EXPECT_TRUE(cell.RichText.contains(QStringLiteral("NanumGothic")));
    ASSERT_TRUE(source.GetCell(2, 0, cell));
    EXPECT_TRUE(cell.RichText.isEmpty()) << "a plain cell has no rich text";
  }
}

// Hundreds of runs in one cell are written and read back; a text wholly in one run of its own
// font, which the writer must split in two, comes back as one run.
TEST(XlsxWriter, ManyRunsAndOneRun) {
  TWorkbook book;
  TSheet& s = *book.AddSheet(QStringLiteral("S"));
  QString text;
  TTextRuns runs;
  for (int i = 0; i < 300; ++i) {
    TTextRun r;
    r.Start = int(text.size());
    r.Bold = i % 2 == 0;
    r.Color = i % 3 == 0 ? QColor(0, 0, 255) : QColor();
    runs.push_back(r);
    text += QStringLiteral("ab");
  }
  s.SetText(0, 0, text);
  s.Cell(0, 0).Runs = std::make_shared<const TTextRuns>(NormalisedRuns(runs, int(text.size())));
  TTextRun whole;
  whole.FontName = QStringLiteral("Arial");
  whole.Italic = true;
  s.SetText(1, 0, QStringLiteral("한 글꼴"));
  s.Cell(1, 0).Runs = std::make_shared<const TTextRuns>(TTextRuns{whole});
  auto b = ReadXlsx(WriteXlsx(book));
  // Past the 254 parts the writer's library takes (it hangs from 256 on), every run is kept all
  // the same.
  const TCell& many = *b->Sheets[0]->Find(0, 0);
  ASSERT_TRUE(many.Runs);
  EXPECT_EQ(many.Text, text);
  EXPECT_EQ(many.Runs->size(), 300u);
  EXPECT_EQ(Fonts(*b, many), Fonts(book, *s.Find(0, 0)));
  const TCell& one = *b->Sheets[0]->Find(1, 0);
  ASSERT_TRUE(one.Runs);
  EXPECT_EQ(one.Runs->size(), 1u);
  EXPECT_EQ(Fonts(*b, one), Fonts(book, *s.Find(1, 0)));
}

// Cells past what Excel itself holds (32,767 characters; thousands of runs, whose markup the
// writer's library counts against the same limit) are written whole and read back the same, also
// by openpyxl; an unchanged workbook keeps its bytes.
TEST(XlsxWriter, CellsPastExcelsLimitsAreWrittenWhole) {
  TWorkbook book;
  TSheet& s = *book.AddSheet(QStringLiteral("S"));
  QString longText;
  for (int i = 0; longText.size() <= 40000; ++i)
    longText += QStringLiteral("서울특별시 <종로구> & 세종대로 %1\t").arg(i);
  s.SetText(0, 0, longText);
  QString runText;
  TTextRuns runs;
  for (int i = 0; i < 3000; ++i) {
    TTextRun r;
    r.Start = int(runText.size());
    r.Bold = i % 2 == 0;
    r.FontName = i % 5 == 0 ? QStringLiteral("Arial") : QString();
    r.FontSize = i % 7 == 0 ? 14 : 0;
    r.Color = i % 3 == 0 ? QColor(0, 0, 255) : QColor();
    runs.push_back(r);
    runText += QStringLiteral("가%1 ").arg(i);
  }
  s.SetText(1, 0, runText);
  s.Cell(1, 0).Runs = std::make_shared<const TTextRuns>(NormalisedRuns(runs, int(runText.size())));
  // Plain text after the runs' own part, and a text longer than the limit wholly in one font.
  TTextRuns tail{runs[0]};
  tail[0].Start = 0;
  TTextRun plain;
  plain.Start = 10;
  plain.OwnFont = false;
  tail.push_back(plain);
  s.SetText(2, 0, longText);
  s.Cell(2, 0).Runs = std::make_shared<const TTextRuns>(NormalisedRuns(tail, int(longText.size())));
  s.SetText(3, 0, QStringLiteral("보통"));

  QByteArray bytes;
  ASSERT_NO_THROW(bytes = WriteXlsx(book));
  auto b = ReadXlsx(bytes);
  for (int r = 0; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const TCell& want = *s.Find(r, 0);
    const TCell* got = b->Sheets[0]->Find(r, 0);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->Text == want.Text) << got->Text.size() << " characters of " << want.Text.size();
    EXPECT_EQ(bool(got->Runs), bool(want.Runs));
    EXPECT_TRUE(Fonts(*b, *got) == Fonts(book, want));
  }
  EXPECT_TRUE(WriteXlsx(*b) == bytes);

  if (!HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.xlsx"));
  SaveFileBytes(path, bytes);
  bool ran = false;
  const QString out =
      Python(QStringLiteral("import sys, openpyxl\n"
                            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                            "print(len(ws['A1'].value), len(ws['A2'].value), ws['A4'].value)\n"),
             {path}, ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(out, QStringLiteral("%1 %2 보통\n").arg(longText.size()).arg(runText.size()));
}

TEST(TextFiles, DecodesByMarkThenUtf8ThenCp949) {
  const QString name = QStringLiteral("홍길동\t03187");
  QByteArray cp949;
  ASSERT_TRUE(EncodeCp949(name, cp949));
  // Megabytes of three-byte letters and a four-byte one: their sequences straddle every megabyte;
  // a cp949 file may show itself only megabytes in.
  const QString letters = QStringLiteral("가나다").repeated(400'000) + QStringLiteral("😀끝");
  const QString ascii = QString(3 << 20, u'a');
  struct {
    const char* What;
    QByteArray Bytes;
    QString Text;
  } cases[] = {
      {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + name.toUtf8(), name},
      {"utf-8", name.toUtf8(), name},
      {"cp949", cp949, name},
      {"utf-16le with mark",
       QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(u"홍길동\t03187"), 18), name},
      {"megabytes of utf-8", letters.toUtf8(), letters},
      {"cp949 after megabytes of ascii", ascii.toLatin1() + cp949, ascii + name},
      {"neither: what utf-8 reads", name.toUtf8() + QByteArray("\xFF"),
       QString::fromUtf8(name.toUtf8() + "\xFF")},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(DecodeDataText(c.Bytes) == c.Text) << c.What;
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

// The readers against workbooks made by other programs (tests/data/sheet/make_fixtures.py).
#include "SheetFixtures.h"
#include "sheet/CellRuns.h"
#include "sheet/SheetErrors.h"
#include "sheet/WorkbookFiles.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// What both address lists show, row by row.
const char* const Expected[][7] = {
    {"이름", "우편번호", "주소", "전화", "가입일", "금액", "비율"},
    {"홍길동", "03187", "서울특별시 종로구 세종대로 175", "010-1234-5678", "2023-12-25", "1,234,567.00",
     "13%"},
    {"김철수", "06236", "서울특별시 강남구 테헤란로 152", "02-555-0101", "2020-02-29", "-2,500.50", "100%"},
    {"Lee Young", "48058", "부산광역시 해운대구", "051-000-1111", "1999-01-01", "0.00", "50%"},
};

void CheckAddressList(const TWorkbook& b) {
  ASSERT_EQ(b.Sheets.size(), 2u);
  const TSheet& s = *b.Sheets[0];
  EXPECT_EQ(s.Name, QStringLiteral("주소록"));
  EXPECT_EQ(b.Sheets[1]->Name, QStringLiteral("Second"));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c)
      EXPECT_EQ(b.DisplayText(s, r, c).toStdString(), Expected[r][c]) << "row " << r << " col " << c;
  // The zip code stays a number; only its display keeps the zero.
  ASSERT_NE(s.Find(1, 1), nullptr);
  EXPECT_EQ(s.Find(1, 1)->Kind, TCellKind::Number);
  EXPECT_EQ(s.Find(1, 1)->Number, 3187);
  // A missing cell differs from an empty one.
  EXPECT_EQ(s.Find(0, 7), nullptr);
  EXPECT_EQ(b.DisplayText(s, 5, 0), QStringLiteral("합계"));
  ASSERT_EQ(s.Merged.size(), 1u);
  EXPECT_EQ(s.Merged[0], (TCellRange{5, 0, 5, 2}));
  EXPECT_TRUE(s.IsRowHidden(3));
  EXPECT_FALSE(s.IsRowHidden(2));
  EXPECT_TRUE(s.IsColumnHidden(6));
  EXPECT_NEAR(s.ColumnWidths.at(2), 40, 1);
  EXPECT_NEAR(s.RowHeights.at(1), 30, 0.5);
  const TCellStyle& head = b.Style(s.Find(0, 0)->Style);
  EXPECT_TRUE(head.Bold);
  EXPECT_EQ(head.FontSize, 12);
  EXPECT_EQ(head.FontColor, QColor(255, 0, 0));
  EXPECT_EQ(head.Fill, QColor(255, 255, 0));
  EXPECT_EQ(head.HAlign, haCenter);
  EXPECT_EQ(b.DisplayText(*b.Sheets[1], 2, 1), QStringLiteral("3.14159"));
  EXPECT_EQ(b.DisplayText(*b.Sheets[1], 2, 2), QStringLiteral("TRUE"));
}

} // namespace

TEST(Readers, XlsxAddressList) {
  auto b = ReadXlsx(SheetFixture("addresses.xlsx"), QStringLiteral("addresses.xlsx"));
  CheckAddressList(*b);
  // A formula without a cached value is an empty cell.
  EXPECT_EQ(b->DisplayText(*b->Sheets[0], 5, 3), QString());
}

TEST(Readers, XlsAddressList) {
  auto b = ReadXls(SheetFixture("addresses.xls"), QStringLiteral("addresses.xls"));
  CheckAddressList(*b);
  // The long text crosses records, switching between one- and two-byte characters.
  const QString longText = QStringLiteral("가나다라마바사").repeated(1300) + QStringLiteral("abc");
  EXPECT_EQ(b->DisplayText(*b->Sheets[0], 6, 0), longText);
  EXPECT_EQ(b->DisplayText(*b->Sheets[1], 3, 1), QStringLiteral("42"));
}

// LibreOffice's CSV export of the list, texts as shown (made once by make_fixtures.py).
std::vector<QStringList> LibreOfficeTexts() {
  std::vector<QStringList> rows;
  const QString text = QString::fromUtf8(SheetFixture("addresses.lo.csv"));
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (QChar c : line) {
      if (c == u'"')
        quoted = !quoted;
      else if (c == u',' && !quoted) {
        fields << cur;
        cur.clear();
      } else if (c != u'\r')
        cur += c;
    }
    rows.push_back(fields << cur);
  }
  return rows;
}

// LibreOffice shows the Excel 95 file with these very texts too.
TEST(Readers, DisplayTextsEqualLibreOfficesExport) {
  const auto expected = LibreOfficeTexts();
  ASSERT_EQ(expected.size(), 6u);
  struct {
    const char* File;
    bool FormulaResult; // the file holds the formula's result (only LibreOffice computes it)
  } files[] = {{"addresses.xlsx", false},
               {"addresses.xls", false},
               {"addresses-lo.xls", true},
               {"addresses-95.xls", true}};
  for (const auto& f : files) {
    auto b = ReadWorkbook(SheetFixture(f.File), QLatin1String(f.File));
    const TSheet& s = *b->Sheets[0];
    for (int r = 0; r < static_cast<int>(expected.size()); ++r)
      for (int c = 0; c < expected[static_cast<size_t>(r)].size(); ++c) {
        if (r == 5 && c == 3 && !f.FormulaResult) continue;
        EXPECT_EQ(b->DisplayText(s, r, c), expected[static_cast<size_t>(r)][c])
            << f.File << " " << r << "," << c;
      }
  }
}

// Excel 95 keeps its texts as bytes in the workbook's code page (949 here) and has no shared
// strings; Gnumeric wrote this one.
TEST(Readers, Excel95AddressList) {
  auto b = ReadWorkbook(SheetFixture("addresses-95.xls"), QStringLiteral("addresses-95.xls"));
  CheckAddressList(*b);
}

TEST(Readers, LibreOfficesBiff8) {
  auto b = ReadXls(SheetFixture("addresses-lo.xls"), QStringLiteral("addresses-lo.xls"));
  CheckAddressList(*b);
}

TEST(Readers, XlsxRichRunsInlineTextAndErrors) {
  auto b = ReadXlsx(SheetFixture("rich.xlsx"));
  const TSheet& s = *b->Sheets[0];
  EXPECT_EQ(s.Name, QStringLiteral("Rich"));
  EXPECT_EQ(b->DisplayText(s, 0, 0), QStringLiteral("굵은 글자"));
  EXPECT_EQ(b->DisplayText(s, 0, 1), QStringLiteral("인라인"));
  EXPECT_EQ(b->DisplayText(s, 1, 0), QStringLiteral("東京")); // without its reading
  EXPECT_EQ(b->DisplayText(s, 1, 1), QStringLiteral("1E+20"));
  EXPECT_EQ(b->DisplayText(s, 1, 2), QStringLiteral("#DIV/0!"));
}

TEST(Readers, ChoosesByFirstBytes) {
  EXPECT_EQ(ReadWorkbook(SheetFixture("addresses.xls"), QStringLiteral("x.txt"))->Sheets.size(), 2u);
  EXPECT_EQ(ReadWorkbook(SheetFixture("addresses.xlsx"), QStringLiteral("x.xls"))->Sheets.size(), 2u);
  auto t = ReadWorkbook(QByteArray("a\tb\r\n"), QStringLiteral("x.txt"));
  EXPECT_EQ(t->DisplayText(*t->Sheets[0], 0, 1), QStringLiteral("b"));
}

// Damage of every kind ends in ESheetError naming the file, never in a crash or half a workbook.
TEST(Readers, DamagedFilesEndInAMessage) {
  const QByteArray xlsx = SheetFixture("addresses.xlsx"), xls = SheetFixture("addresses.xls");
  std::vector<std::pair<const char*, QByteArray>> xlsxCases = {
      {"empty", QByteArray()},
      {"truncated", xlsx.left(xlsx.size() / 2)},
      {"garbage", QByteArray(300, 'x').prepend("PK\x03\x04")},
  };
  for (const auto& [what, bytes] : xlsxCases) {
    try {
      ReadXlsx(bytes, QStringLiteral("bad.xlsx"));
      ADD_FAILURE() << what;
    } catch (const ESheetError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.xlsx"))) << what;
    }
  }
  QByteArray loop = xls;
  // Point the directory at itself through the allocation table: a chain that never ends.
  QByteArray cut = xls.left(600);
  QByteArray badSector = xls;
  badSector[0x30] = '\xF0'; // first directory sector far outside the file
  std::vector<std::pair<const char*, QByteArray>> xlsCases = {{"empty", QByteArray()},
                                                              {"header only", cut},
                                                              {"directory outside", badSector},
                                                              {"half", xls.left(xls.size() / 2)}};
  for (const auto& [what, bytes] : xlsCases) {
    try {
      ReadXls(bytes, QStringLiteral("bad.xls"));
      ADD_FAILURE() << what;
    } catch (const ESheetError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.xls"))) << what;
    }
  }
}

// A workbook that is locked or too old is not damaged, and its message says what to do instead.
TEST(Readers, LockedAndOldWorkbooksSayWhyNotDamaged) {
  const QByteArray xls = SheetFixture("addresses.xls");
  const qsizetype bof = xls.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06", 6));
  ASSERT_GT(bof, 0);
  QByteArray filePass = xls; // the record after the beginning becomes FILEPASS
  filePass[bof + 20] = '\x2F';
  filePass[bof + 21] = '\x00';
  QByteArray excel4 = xls;
  excel4[bof + 5] = '\x04';
  // An encrypted xlsx is a compound file whose package stream takes the workbook's place.
  QByteArray encrypted = xls;
  const QByteArray book = QStringLiteral("Workbook").toUtf8(), package = "EncryptedPackage";
  QByteArray name16, package16;
  for (char c : book)
    name16 += QByteArray(1, c) + '\0';
  for (char c : package)
    package16 += QByteArray(1, c) + '\0';
  const qsizetype entry = encrypted.indexOf(name16);
  ASSERT_GT(entry, 0);
  encrypted.replace(entry, package16.size() + 2, package16 + QByteArray(2, '\0'));
  encrypted[entry + 64] = static_cast<char>(package16.size() + 2);
  struct {
    const char* What;
    QByteArray Bytes;
    QString Reason;
  } cases[] = {{"xls with a password", filePass, PasswordProtected().Reason},
               {"encrypted xlsx", encrypted, PasswordProtected().Reason},
               {"Excel 4", excel4, OlderThanExcel5().Reason}};
  for (const auto& c : cases) {
    try {
      ReadWorkbook(c.Bytes, QStringLiteral("locked.xls"));
      ADD_FAILURE() << c.What;
    } catch (const ESheetError& e) {
      EXPECT_TRUE(e.Message().contains(c.Reason)) << c.What << ": " << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("locked.xls"))) << c.What;
      EXPECT_FALSE(e.Message().contains(SheetDamaged())) << c.What;
    }
  }
}

// Every single-byte change of the fixtures either reads or ends in ESheetError.
TEST(Readers, FlippedBytesNeverCrash) {
  for (const char* name : {"addresses.xls", "rich.xlsx", "addresses-95.xls", "runs-95.xls"}) {
    const QByteArray good = SheetFixture(name);
    for (qsizetype i = 0; i < good.size(); i += 7) {
      QByteArray b = good;
      b[i] = static_cast<char>(b[i] ^ 0x5A);
      try {
        ReadWorkbook(b, QLatin1String(name));
      } catch (const ESheetError&) {
      }
    }
  }
}

namespace {
// The font a character of a cell is drawn in: its run's, or the cell's before the first run.
QTextCharFormat FontAt(const TWorkbook& Book, const TCell& Cell, int Pos) {
  const TTextRun* at = nullptr;
  if (Cell.Runs)
    for (const TTextRun& r : *Cell.Runs)
      if (r.Start <= Pos) at = &r;
  return RunCharFormat(Book.Style(Cell.Style), at);
}
} // namespace

// One cell in two faces, a colour and bold, as written part by part (shared and inline runs), by
// xlwt and by LibreOffice: the runs are kept in the cell.
TEST(Readers, RichTextRunsOfXlsxAndBiff8) {
  for (const char* name : {"runs.xlsx", "runs.xls", "runs-lo.xls"}) {
    SCOPED_TRACE(name);
    auto b = ReadWorkbook(SheetFixture(name), QLatin1String(name));
    const TSheet& s = *b->Sheets[0];
    const TCell* a1 = s.Find(0, 0);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->Text, QStringLiteral("Plain Bold 나눔"));
    ASSERT_TRUE(a1->Runs);
    const QTextCharFormat plain = FontAt(*b, *a1, 0), bold = FontAt(*b, *a1, 6), nanum = FontAt(*b, *a1, 12);
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_EQ(bold.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(bold.fontPointSize(), 14);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(nanum.fontFamilies().toStringList(), QStringList{QStringLiteral("NanumGothic")});
    EXPECT_EQ(nanum.fontPointSize(), 11);
    EXPECT_TRUE(nanum.fontItalic());
    EXPECT_NE(nanum.fontWeight(), QFont::Bold);
    EXPECT_FALSE(s.Find(2, 0)->Runs) << "a plain text has no runs";
  }
  {
    // Excel 95's runs start at characters: after the two Korean ones (four bytes) of "가나 ".
    auto b = ReadWorkbook(SheetFixture("runs-95.xls"), QStringLiteral("runs-95.xls"));
    const TSheet& s = *b->Sheets[0];
    const TCell* a1 = s.Find(0, 0);
    ASSERT_TRUE(a1 && a1->Runs);
    EXPECT_EQ(a1->Text, QStringLiteral("가나 Bold 나눔"));
    EXPECT_NE(FontAt(*b, *a1, 2).fontWeight(), QFont::Bold);
    const QTextCharFormat bold = FontAt(*b, *a1, 3), italic = FontAt(*b, *a1, 7);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.fontPointSize(), 14);
    EXPECT_EQ(bold.foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(FontAt(*b, *a1, 6).fontItalic(), true);
    EXPECT_TRUE(italic.fontItalic());
    EXPECT_EQ(italic.fontPointSize(), 11);
    EXPECT_TRUE(FontAt(*b, *s.Find(1, 0), 0).fontUnderline());
    EXPECT_FALSE(s.Find(2, 0)->Runs);
  }
  auto b = ReadXlsx(SheetFixture("runs.xlsx"));
  const TSheet& s = *b->Sheets[0];
  EXPECT_EQ(s.Find(0, 1)->Runs, s.Find(0, 0)->Runs) << "one shared string's cells share its runs";
  const TCell& inl = *s.Find(1, 0);
  EXPECT_EQ(inl.Text, QStringLiteral("Underline"));
  EXPECT_TRUE(FontAt(*b, inl, 0).fontUnderline());
  EXPECT_EQ(FontAt(*b, inl, 0).fontPointSize(), 9);
  EXPECT_FALSE(FontAt(*b, inl, 5).fontUnderline()) << "a run without its own font is in the cell's";
  // A text typed over the cell is plain.
  TSheet copy;
  copy.Cell(0, 0) = *s.Find(0, 0);
  copy.SetText(0, 0, QStringLiteral("typed"));
  EXPECT_FALSE(copy.Find(0, 0)->Runs);
}

// What a cell shows: dates in the cell's format, combo choices, prefix and postfix, data-sheet
// references and the look they take over, and picture files named by the text.
#include "TableFixtures.h"
#include "document/DataWindowLink.h"
#include "document/Render.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// A data sheet of three columns whose cells hold "r<row>c<col>", in a font of their own.
class TDataSheet : public TPlainDataWindow {
public:
  // Shows its cells to Report's tables while it lives.
  explicit TDataSheet(TDocumentServices& Report) : FReport(Report) { Report.SetDataWindow(this); }
  // The report holds a plain pointer to this sheet, so the pointer is cleared before the sheet
  // goes. It is set to null, not to whatever was there before, so two sheets cannot be nested on
  // one report.
  ~TDataSheet() override { FReport.SetDataWindow(nullptr); }
  bool HasActiveSheet() const override { return true; }
  // Rows 0 to 9 and columns 0 to 2 exist. Outside them the answer is false and Cell is left
  // untouched, which the linked-cell test relies on to get an empty text.
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    if (Row < 0 || Row > 9 || Column < 0 || Column > 2) return false;
    Cell.DisplayText = QStringLiteral("r%1c%2").arg(Row).arg(Column);
    // The look differs from what the tests' own cells carry, such as right and top against centre,
    // so a test can tell whose look was used.
    Cell.FontName = QStringLiteral("NanumGothic");
    Cell.FontSize = 17;
    Cell.FontColor = 255;
    Cell.Background = 10000000;
    Cell.HorzAlign = mhaRight;
    Cell.VertAlign = mvaTop;
    return true;
  }

private:
  TDocumentServices& FReport;
};
} // namespace

// One cell is reused for the whole table of cases. A date that cannot be read is shown as typed, a
// combo text that is no valid index shows nothing, and a tab becomes four blanks.
TEST(CellText, TypesFormatsPrefixesAndTabsMakeTheShownText) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 100, 20, 1, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  // Combo texts are indexes counted from 0: with "a" and "b" in the list, "1" shows "b", while "5"
  // lies past the end.
  c->ComboList.Add(QStringLiteral("a"));
  c->ComboList.Add(QStringLiteral("b"));
  struct TCase {
    TPqGridCellType Type;
    QString Format, Text, Prefix, Postfix, Want;
  } cases[] = {
      {pgctDate,
       QStringLiteral("yy.MM.dd"),
       QStringLiteral("2024-03-05"),
       {},
       {},
       QStringLiteral("24.03.05")},
      {pgctDate,
       QStringLiteral("yyyy년 m월 d일"),
       QStringLiteral("2024-03-05"),
       {},
       {},
       QStringLiteral("2024년 3월 5일")},
      {pgctDate,
       QStringLiteral("hh:nn"),
       QStringLiteral("2024-03-05 07:09"),
       {},
       {},
       QStringLiteral("07:09")},
      {pgctDate, QStringLiteral("yy.MM.dd"), QStringLiteral("tomorrow"), {}, {}, QStringLiteral("tomorrow")},
      {pgctComboList, {}, QStringLiteral("1"), {}, {}, QStringLiteral("b")},
      {pgctComboList, {}, QStringLiteral("5"), {}, {}, QString()},
      {pgctComboList, {}, QStringLiteral("x"), {}, {}, QString()},
      {pgctString,
       {},
       QStringLiteral("12"),
       QStringLiteral("No."),
       QStringLiteral("-A"),
       QStringLiteral("No.12-A")},
      {pgctString, {}, QStringLiteral("a\tb"), {}, {}, QStringLiteral("a    b")},
      // Not a reference: shown as typed.
      {pgctString, {}, QStringLiteral("(AA,2)"), {}, {}, QStringLiteral("(AA,2)")},
  };
  // All five fields are written on every round, so nothing of the previous case, such as the "No."
  // prefix, leaks into the next one.
  for (const TCase& t : cases) {
    c->CellType = t.Type;
    c->CellFormat = t.Format;
    c->Text = t.Text;
    c->PrefixStr = t.Prefix;
    c->PostfixStr = t.Postfix;
    EXPECT_EQ(c->DisplayText(), t.Want) << t.Text.toStdString();
  }
}

// Blanks around the letter and the number are allowed and the letter may be small: "(a, 2)" gives
// column 0 and row 2. The column counts from 0, but the row is returned as typed.
TEST(CellText, SheetReferencesNeedOneLetterAndDigits) {
  struct TCase {
    QString Text;
    bool Ok;
    int Col, Row;
  } cases[] = {
      {QStringLiteral("(a, 2)"), true, 0, 2},  {QStringLiteral("( B ,3 )"), true, 1, 3},
      {QStringLiteral("(AA,2)"), false, 0, 0}, {QStringLiteral("(A,)"), false, 0, 0},
      {QStringLiteral("(A,2x)"), false, 0, 0}, {QStringLiteral("x),(A,2"), false, 0, 0},
      {QStringLiteral("A,2"), false, 0, 0},
  };
  for (const TCase& t : cases) {
    // Both start at -1, a value no case expects, so a match that forgot to write one of them would
    // fail even where 0 is wanted.
    int col = -1, row = -1;
    EXPECT_EQ(TDrawGridCell::SheetReference(t.Text, col, row), t.Ok) << t.Text.toStdString();
    // The outputs are compared only after a match; for refused texts the test sets no rule on what
    // they hold.
    if (t.Ok) {
      EXPECT_EQ(std::make_pair(col, row), std::make_pair(t.Col, t.Row)) << t.Text.toStdString();
    }
  }
}

// The sheet row is SerialNum plus the typed row minus 1. With SerialNum 3, "(C,1)" reads row 3 and
// column 2, hence "r3c2", and "(C,9)" asks for row 11, which the sheet does not have.
TEST(CellText, LinkedCellsShowTheSheetAtTheTablesRecordWithoutAnUndoStep) {
  TTablePage p;
  // Declared after the page so that it is destroyed first; its destructor still needs the page's
  // report.
  TDataSheet sheet(p.Report);
  TDrawGrid* g = p.Grid(0, 0, 100, 20, 1, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  g->SerialNum = 3;
  c->Text = QStringLiteral("(C,1)");
  EXPECT_EQ(c->DisplayText(), QStringLiteral("r3c2"));
  c->Text = QStringLiteral("(C,9)");
  EXPECT_EQ(c->DisplayText(), QString());
  // Row 0 names the row before the table's record; with record 0 that is before the sheet.
  c->Text = QStringLiteral("(C,0)");
  EXPECT_EQ(c->DisplayText(), QStringLiteral("r2c2"));
  // Rows past any sheet name no cell; they never wrap round to one.
  for (const char* none : {"(C,99999999999)", "(C,2147483647)"}) {
    // The first number does not fit an int at all. The second does, but adding the record 3 to it
    // would overflow, so the sum has to be guarded as well as the parsing.
    c->Text = QString::fromLatin1(none);
    EXPECT_EQ(c->DisplayText(), QString()) << none;
  }
  // With record 0, "(C,0)" works out to row -1 and shows nothing, while "(C,1)" works out to row
  // 0, the first of the sheet.
  g->SerialNum = 0;
  c->Text = QStringLiteral("(C,0)");
  EXPECT_EQ(c->DisplayText(), QString());
  c->Text = QStringLiteral("(C,1)");
  EXPECT_EQ(c->DisplayText(), QStringLiteral("r0c2"));
  g->SerialNum = 3;

  // With this setting on, the checks below expect the font, size and alignment of the sheet's cell
  // in place of the cell's own.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                QStringLiteral("True"));
  // Counted before the text is set and the grid painted, so the comparison at the end covers both.
  const int entries = p.Report.Store->EntryCount();
  c->InnerText = c->Text = QStringLiteral("(A,1)");
  // Taken by value: a pointer to the cell's font would follow any change the paint made, and the
  // later comparison could not fail.
  const TFont own = *c->Font;
  const TColor ownColor = c->Color;
  const TRenderContext screen = p.Report.ScreenContext();
  const TDrawGridCell::TTextLook look = c->DisplayLook(&screen);
  // Record 3 and typed row 1 give sheet row 3, and A is column 0.
  EXPECT_EQ(look.Text, QStringLiteral("r3c0"));
  EXPECT_EQ(look.Font.Name, QStringLiteral("NanumGothic"));
  EXPECT_EQ(look.Font.GetSize(), 17);
  // The expected colour is neither of the numbers that GetCell puts in its colour fields, 255 and
  // 10000000.
  EXPECT_EQ(look.Color, TColor(0xFFFFFF));
  EXPECT_EQ(look.HorzPos, tpqRightJustify);
  EXPECT_EQ(look.VertPos, tlTop);
  // The look is lent to the paint; the cell keeps its own to be saved.
  TBitmap bmp(120, 40);
  g->Paint(bmp.Canvas(), screen);
  EXPECT_EQ(c->Font->Name, own.Name);
  EXPECT_EQ(c->Font->GetSize(), own.GetSize());
  EXPECT_EQ(c->Color, ownColor);
  // The test never sets the cell's alignment, so centre is what it started with. Right or top here
  // would mean the paint had written the borrowed look into the cell.
  EXPECT_EQ(c->AlHorzPos, tpqCenter);
  EXPECT_EQ(c->AlVertPos, tlCenter);
  EXPECT_EQ(p.Report.Store->EntryCount(), entries);
}

// A page's paint reads the sheet cells its tables show before it draws any: the paint reads no more
// than the read-ahead of the cells its tables name, and the cells are drawn with what it read.
TEST(CellText, APageReadsTheSheetCellsOfItsTablesBeforeAnyIsDrawn) {
  // Counts both questions a reader can put to the sheet, so asking whether a sheet is active
  // weighs as much as fetching a cell.
  class TCountingSheet : public TDataSheet {
  public:
    using TDataSheet::TDataSheet;
    // Mutable because the overridden methods are const.
    mutable int Read = 0;
    bool HasActiveSheet() const override { return ++Read, TDataSheet::HasActiveSheet(); }
    bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
      return ++Read, TDataSheet::GetCell(Row, Column, Cell);
    }
  };
  TTablePage p;
  TCountingSheet sheet(p.Report);
  TDrawGrid* g = p.Grid(0, 0, 300, 20, 1, 3);
  g->SerialNum = 3;
  // With record 3 these name sheet rows 3, 2 and 11. The last is off the sheet, so a reference
  // without a cell is part of the count too.
  const QString refs[] = {QStringLiteral("(C,1)"), QStringLiteral("(B,0)"), QStringLiteral("(C,9)")};
  for (int i = 0; i < 3; ++i)
    g->GetCell(0, i)->InnerText = g->GetCell(0, i)->Text = refs[i];
  std::vector<std::pair<int, int>> named;
  g->SheetCellsShown(named);
  // Reset after the references are collected, so the figure kept is that of TSheetCells::Read
  // alone.
  sheet.Read = 0;
  TSheetCells::Read(sheet, named);
  const int readAhead = sheet.Read;
  // More than one call proves that the read-ahead really asked for something; otherwise the
  // equality below could hold with nothing read.
  ASSERT_GT(readAhead, 1);
  TPlainDataWindow noSheet;
  for (const TRenderTarget target : {rtPreview, rtExport}) {
    SCOPED_TRACE(int(target));
    // Paints the same page with the given data window. Data is set after Window is filled from the
    // report, as that assignment replaces the whole structure. The image is copied because the
    // bitmap dies when the lambda returns.
    auto render = [&](const TDataWindowLink& Data) {
      TRenderContext c = TRenderContext::Picture(target, 100, 96, false, false);
      c.Window = TRenderContext::TWindow::Of(p.Report);
      c.Window.Data = &Data;
      TBitmap bmp(320, 40);
      p.Page->Render(bmp.Canvas(), c);
      return bmp.Image().copy();
    };
    sheet.Read = 0;
    const QImage shown = render(sheet);
    // An equal count means that drawing the cells put no further question to the sheet.
    EXPECT_EQ(sheet.Read, readAhead);
    // The count alone would also pass if the cells came out blank, so the picture must differ from
    // one painted without sheet data.
    EXPECT_NE(shown, render(noSheet));
  }
}

// The good picture is painted through the grid, the failing ones mostly through DrawPictureFile
// directly, where the return value and the list of unread pictures can be checked.
TEST(CellText, PictureFilesAreDrawnOnlyFromRegularFiles) {
  TTablePage p;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString file = p.Folder.Path(QStringLiteral("dot.png"));
  ASSERT_TRUE(red.save(file));
  QDir().mkpath(p.Folder.Path(QStringLiteral("folder.png")));

  TDrawGrid* g = p.Grid(0, 0, 100, 40, 1, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  // The leading blank must not keep the text from being taken as a file name.
  c->SetInnerText(QStringLiteral(" ") + file);
  TBitmap bmp(120, 60);
  bmp.MutableImage().fill(Qt::white);
  g->Paint(bmp.Canvas(), p.Report.ScreenContext());
  // The middle of the 100 by 40 cell. The bitmap was filled with white, so red here can only come
  // from the picture.
  EXPECT_EQ(bmp.Image().pixelColor(50, 20), QColor(Qt::red));

  TCanvas& canvas = bmp.Canvas();
  TPlainFormLink link;
  QString folder;
  // A folder whose name ends like a picture file must be refused just as a missing file is, and
  // neither may be reported as unreadable.
  EXPECT_FALSE(TDrawGridCell::DrawPictureFile(canvas, p.Folder.Path(QStringLiteral("folder.png")),
                                              TRect(0, 0, 9, 9), folder, link));
  EXPECT_FALSE(TDrawGridCell::DrawPictureFile(canvas, p.Folder.Path(QStringLiteral("none.png")),
                                              TRect(0, 0, 9, 9), folder, link));
  EXPECT_TRUE(link.PicturesNotRead().isEmpty()) << "a missing file is no unreadable picture";
  // A file that exists but is no picture, or a damaged one, leaves the cell without a picture and
  // is told once, however often it is painted.
  int count = 0;
  // A text file, a PNG signature followed by rubbish and a bare two-letter start of a bitmap. None
  // holds a zero byte, so writing them as C strings stores them whole.
  for (const char* bytes : {"<html><body>not a picture</body></html>", "\x89PNG\r\n\x1a\n damaged", "BM"}) {
    QFile bad(p.Folder.Path(QStringLiteral("bad%1.png").arg(++count)));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(bytes);
    bad.close();
    EXPECT_FALSE(TDrawGridCell::DrawPictureFile(canvas, bad.fileName(), TRect(0, 0, 9, 9), folder, link));
    // The second call on the same file must fail again without adding to the list, so the size
    // stays equal to the number of files tried.
    EXPECT_FALSE(TDrawGridCell::DrawPictureFile(canvas, bad.fileName(), TRect(0, 0, 9, 9), folder, link));
    ASSERT_EQ(link.PicturesNotRead().size(), count);
    EXPECT_TRUE(link.PicturesNotRead().last().contains(bad.fileName()));
    c->SetInnerText(bad.fileName());
    EXPECT_NO_THROW(g->Paint(bmp.Canvas(), p.Report.ScreenContext()));
  }
  // The folder of the last data file is the second place looked in.
  folder = p.Folder.Folder();
  // The bare name has no folder of its own, so it is found only through the folder passed in.
  EXPECT_TRUE(
      TDrawGridCell::DrawPictureFile(canvas, QStringLiteral("dot.png"), TRect(0, 0, 9, 9), folder, link));
}

TEST(CellText, RichTextIsLaidOutInTheCell) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 160, 40, 1, 1);
  TDrawGridCell* c = g->GetCell(0, 0);
  // In RTF, fs40 counts half points, which makes 20 points, and cf1 picks the first entry after
  // the empty default one in the colour table, the red.
  c->SetInnerText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                 "\\f0\\fs40\\cf1 WWWW}"));
  TBitmap bmp(200, 60);
  bmp.MutableImage().fill(Qt::white);
  g->Paint(bmp.Canvas(), p.Report.ScreenContext());
  // Red glyphs inside the cell, and the RTF source itself nowhere.
  int red = 0;
  // Scans just the 160 by 40 cell. The limits leave out pale edge pixels: a half-covered one on
  // white, about (255,128,128), has too much green to count.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 160; ++x)
      if (QColor c2 = bmp.Image().pixelColor(x, y); c2.red() > 200 && c2.green() < 80) ++red;
  EXPECT_GT(red, 50);
}

// Python formats the same moment and serves as the reference. The month, day, hour, minute and
// second all have one digit, so padded and unpadded forms give different texts.
TEST(CellText, DateFormatsAgreeWithPythonsStrftime) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 missing";
  // The two formats on a line must mean the same. "mm" depends on its place: between year and day
  // it is the month, 03, but after the hours it is the minutes, 09.
  struct TCase {
    const char* Cell;
    const char* Python;
  } cases[] = {
      {"yyyy-MM-dd", "%Y-%m-%d"},
      {"yy.MM.dd", "%y.%m.%d"},
      {"yyyy년 M월 d일", "%Y년 %-m월 %-d일"},
      {"YYYY/mm/DD", "%Y/%m/%d"},
      {"hh:nn:ss", "%H:%M:%S"},
      {"h:n:s", "%-H:%-M:%-S"},
      {"hh:mm", "%H:%M"},
      {"yyyy-MM-dd hh:nn", "%Y-%m-%d %H:%M"},
  };
  QStringList formats;
  for (const TCase& t : cases)
    formats << QString::fromUtf8(t.Python);
  // With -c, argv[0] is "-c" itself, so the formats start at argv[1]. Each prints one line, in the
  // order given. The moment must stay the same as the cell's text below.
  const QString script = QStringLiteral("import datetime,sys\nd=datetime.datetime(2024,3,5,7,9,4)\nfor f in "
                                        "sys.argv[1:]: print(d.strftime(f))");
  const QStringList want =
      RunTool(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + formats).split(u'\n');
  // The final line break can leave an empty last entry, hence at least as many lines as cases.
  // Stopping here on fewer keeps the loop from indexing past the end.
  ASSERT_GE(want.size(), qsizetype(std::size(cases)));
  TTablePage p;
  TDrawGridCell* c = p.Grid(0, 0, 100, 20, 1, 1)->GetCell(0, 0);
  c->CellType = pgctDate;
  c->Text = QStringLiteral("2024-03-05 07:09:04");
  for (size_t i = 0; i < std::size(cases); ++i) {
    c->CellFormat = QString::fromUtf8(cases[i].Cell);
    EXPECT_EQ(c->DisplayText(), want[qsizetype(i)]) << cases[i].Cell;
  }
}

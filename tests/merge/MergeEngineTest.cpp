// The data merge engine: sheets added for the ticked rows, each sheet's copies built from the
// template, the template boxes brought in line with the linked columns, and the data sheet's
// ticking carried into template and sheets.
#include "HeapPeakWatch.h"
#include "MergeFixtures.h"

#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"

#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// The record numbers and rows of the copies on a page, by label cell (row-major).
std::map<int, int> RowsByCell(TMergeDocument& D, int PageIndex, const TdCustomFrame& Template) {
  std::map<int, int> out;
  TIndexLabelSize& ls = *D.Page(0).GetLabelSize();
  double x0, y0;
  LabelCellPosition(D.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  const double ppi = 96;
  for (TdCustomFrame* f : FramesOf(D.Page(PageIndex))) {
    if (!f->LinkDB) continue;
    // The cell whose offset within it equals the template's.
    const double cx = f->Left - (Template.Left - x0), cy = f->Top - (Template.Top - y0);
    const int c = Round((cx / ppi - ls.fLeftMargin) / (ls.GetWidth() + ls.fHorizSpace));
    const int r = Round((cy / ppi - ls.fTopMargin) / (ls.GetHeight() + ls.fVertSpace));
    out[r * ls.fColumns + c] = f->DBRow;
  }
  return out;
}

} // namespace

TEST(MergeEngine, SheetsFollowTheStartLabelAndTheTickListOrder) {
  // 12 labels a sheet.
  auto ls = TestStock();
  ls->fRows = 4;
  TMergeDocument d(ls);
  d.FillSheet(25, 2);
  d.Link({0});
  // The ticking need not be ascending: record i is the i-th entry of the list.
  std::vector<int> rows;
  for (int r = 25; r >= 1; --r)
    rows.push_back(r);
  d.Sheet.TickRows(rows);
  d.Engine.SetFromLabel(20);
  d.Engine.ConnectDB(false);
  ASSERT_EQ(d.Report.GetPages()->Count(), 4) << "ceil(44 / 12) sheets";
  ASSERT_EQ(FramesOf(d.TemplatePage()).size(), 1u);
  TdCustomFrame& t = *FramesOf(d.TemplatePage())[0];
  EXPECT_TRUE(dynamic_cast<TSquare*>(&t)) << "the shape library's box";

  d.Engine.PagesChange(0);
  EXPECT_TRUE(RowsByCell(d, 0, t).empty()) << "no record before label 20";
  d.Engine.PagesChange(1);
  std::map<int, int> expect;
  for (int cell = 7; cell < 12; ++cell)
    expect[cell] = rows[cell - 7];
  EXPECT_EQ(RowsByCell(d, 1, t), expect) << "cells 1 to 7 stay empty, record 1 in cell 8";
  EXPECT_TRUE(RowsByCell(d, 0, t).empty()) << "the page left drops its copies";
  d.Engine.PagesChange(3);
  expect.clear();
  for (int cell = 0; cell < 8; ++cell)
    expect[cell] = rows[17 + cell];
  EXPECT_EQ(RowsByCell(d, 3, t), expect) << "records 18 to 25 in the first 8 cells";

  // A copy looks like its template and takes no undo step.
  const TdCustomFrame& copy = *FramesOf(d.Page(3))[0];
  EXPECT_EQ(copy.OnlyName, t.OnlyName);
  EXPECT_EQ(copy.Width, t.Width);
  EXPECT_EQ(copy.DBCol, 0);
  EXPECT_EQ(d.Report.Store->EntryCount(), 0);
  EXPECT_FALSE(d.Report.Store->IsLoadSave);
}

TEST(MergeEngine, BoxesTakeTheShapeLibrarysKindOnceItIsRegistered) {
  TEmptyRegistryScope empty;
  auto templateBox = [](bool ShapeLibraryFirst) -> QString {
    TMergeDocument d(TestStock(), false);
    if (ShapeLibraryFirst) RegisterShapeClasses();
    d.FillSheet(2, 1);
    d.Link({0});
    d.Sheet.TickRows({1, 2});
    d.Engine.ConnectDB(false);
    const std::vector<TdCustomFrame*> boxes = FramesOf(d.TemplatePage());
    if (boxes.size() != 1) return QStringLiteral("%1 boxes").arg(boxes.size());
    return QString::fromLatin1(dynamic_cast<TSquare*>(boxes[0]) ? "shape " : "stand-in ") +
           boxes[0]->ClassName();
  };
  EXPECT_EQ(templateBox(false), QStringLiteral("stand-in TSquare"));
  EXPECT_EQ(templateBox(true), QStringLiteral("shape TSquare")) << "a later registration is seen";
  EXPECT_EQ(GetClass(QStringLiteral("TSquare")), ClassOf<TSquare>()) << "and reads documents as well";
}

TEST(MergeEngine, ExactlyOneSheetFullAndRowsPastSixteenBits) {
  TMergeDocument d; // 24 labels a sheet
  d.FillSheet(0, 1);
  for (int i = 0; i < 24; ++i)
    d.Sheet.SetCell(70000 + i, 0, QStringLiteral("far%1").arg(i));
  std::vector<int> rows;
  for (int i = 0; i < 24; ++i)
    rows.push_back(70000 + i);
  d.Sheet.TickRows(rows);
  d.Link({0});
  d.Engine.ConnectDB(false);
  EXPECT_EQ(d.Report.GetPages()->Count(), 1);
  const auto copies = FramesOf(d.Page(0));
  ASSERT_EQ(copies.size(), 24u);
  EXPECT_EQ(copies.back()->DBRow, 70023) << "a row past 65535 keeps its number";
}

TEST(MergeEngine, StockWithoutLabelsIsGuarded) {
  auto ls = TestStock();
  ls->fRows = 0;
  TMergeDocument d(ls);
  d.FillSheet(5, 1);
  d.Sheet.TickAll();
  d.Link({0});
  d.Engine.ConnectDB(false);
  d.Engine.CreatePageDBCompo(0);
  EXPECT_EQ(d.Report.GetPages()->Count(), 1);
  EXPECT_TRUE(FramesOf(d.Page(0)).empty());
  // An empty ticking adds nothing either.
  TMergeDocument e;
  e.Link({0});
  e.Engine.ConnectDB(false);
  EXPECT_EQ(e.Report.GetPages()->Count(), 1);
  EXPECT_TRUE(FramesOf(e.TemplatePage()).empty());
}

TEST(MergeTemplate, StackedBarcodeAndZipBoxes) {
  // A label 96 pixels high.
  auto ls = TestStock();
  TMergeDocument d(ls);
  d.FillSheet(3, 4);
  d.Sheet.TickAll();
  double x0, y0;
  LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);

  d.Link({0, 2, 3});
  d.Engine.ConnectDB(false);
  auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  // Stacked down the label in column order, each a 12-point line high, the room left shared out
  // evenly above, between and below them.
  const int h = boxes[0]->Height;
  EXPECT_GE(h, 17);
  const int gap = (96 - 3 * h) / 4;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes[i]->Top, Round(y0) + gap + i * (h + gap)) << i;
    EXPECT_EQ(boxes[i]->Left, Round(x0) + 20);
    EXPECT_EQ(boxes[i]->Width, 192 - 40);
    EXPECT_EQ(boxes[i]->Height, h);
    EXPECT_EQ(boxes[i]->DBRow, 1);
    EXPECT_TRUE(boxes[i]->Transparent);
    EXPECT_FALSE(boxes[i]->Frame->GetVisible());
  }
  EXPECT_EQ(boxes[1]->DBCol, 2);
  QStringList names;
  for (auto* b : boxes)
    names << b->OnlyName;
  EXPECT_EQ(names.removeDuplicates(), 0) << "every box has its own link name";

  // Barcode column 3 (sheet column 2): a barcode box only.
  TMergeDocument b(TestStock());
  b.FillSheet(3, 4);
  b.Sheet.TickAll();
  b.Link({0, 2, 3});
  b.Engine.SetBarCol(3);
  b.Engine.SetBar(true);
  b.Engine.SetBarType(bcCode128B);
  b.Engine.ConnectDB(false);
  boxes = FramesOf(b.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1]->DBCol, 2);
  EXPECT_TRUE(boxes[1]->IsBarcode);
  EXPECT_EQ(boxes[1]->Width, 120);
  // 120 x 70 does not fit between two text lines on a 96-pixel label: it gives up height, and
  // nothing overlaps.
  EXPECT_LT(boxes[1]->Height, 70);
  EXPECT_GE(boxes[1]->Height, 30);
  EXPECT_GT(boxes[1]->Top, boxes[0]->Top + boxes[0]->Height);
  EXPECT_GT(boxes[2]->Top, boxes[1]->Top + boxes[1]->Height);
  EXPECT_FALSE(b.Engine.LinkedBoxesCollide());
  EXPECT_TRUE(boxes[1]->Barcode->GetVisible());
  EXPECT_EQ(boxes[1]->Barcode->GetText(), "r1c2");
  EXPECT_EQ(boxes[1]->Barcode->GetHumanReadable(), poNone);

  // Zip column 1 with its barcode.
  TMergeDocument z(TestStock());
  z.FillSheet(3, 2);
  z.Sheet.TickAll();
  z.Link({0, 1});
  z.Engine.SetZipCol(1);
  z.Engine.SetZipBar(true);
  z.Engine.SetZipPanelColor(2);
  z.Engine.ConnectDB(false);
  boxes = FramesOf(z.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[0]->IsZipcode);
  // Built 180 and 270 wide, both end inside the label, 2 pixels from its edge.
  int lx = 0, ly = 0, lw = 0, lh = 0;
  ASSERT_TRUE(z.Engine.LabelBox(lx, ly, lw, lh));
  EXPECT_EQ(boxes[0]->Width, std::min(180, lx + lw - 2 - boxes[0]->Left));
  EXPECT_EQ(boxes[0]->Font->Name, "Tahoma");
  EXPECT_EQ(boxes[0]->ZipPanelColor, 2);
  EXPECT_TRUE(boxes[1]->IsZipBar);
  EXPECT_EQ(boxes[1]->Width, std::min(270, lx + lw - 2 - boxes[1]->Left));
  EXPECT_EQ(boxes[2]->DBCol, 1);
  EXPECT_FALSE(boxes[2]->IsZipcode);
}

// A long address wraps and a cell may hold a line break: each field is as high as its tallest
// record, the next one starts below it, and all stay inside the label. Too many fields for the
// label are kept inside it and the user is told.
TEST(MergeTemplate, FieldsTakeTheHeightTheirRecordsNeedAndStayApartInsideTheLabel) {
  auto tall = TestStock();
  tall->SetHeight(1.5f);
  TMergeDocument d(tall);
  d.Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("우편번호")});
  d.Sheet.AddRow({QStringLiteral("홍길동"),
                  QStringLiteral("서울특별시 종로구 세종대로 209 정부서울청사 본관"),
                  QStringLiteral("03171")});
  d.Sheet.AddRow({QStringLiteral("김철수"), QStringLiteral("부산\n해운대구"), QStringLiteral("48094")});
  d.Sheet.TickAll();
  d.Engine.SetZipCol(3);
  d.Link({0, 1, 2});
  d.Engine.ConnectDB(false);
  auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  double x0, y0;
  LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  EXPECT_GE(boxes[1]->Height, 2 * boxes[0]->Height - 4) << "the address takes two lines or more";
  EXPECT_GT(boxes[2]->Height, boxes[0]->Height) << "zip-code boxes stand taller than a line";
  EXPECT_GE(boxes[0]->Top, Round(y0));
  for (size_t i = 0; i + 1 < boxes.size(); ++i)
    EXPECT_LE(boxes[i]->Top + boxes[i]->Height, boxes[i + 1]->Top) << i;
  EXPECT_LE(boxes[2]->Top + boxes[2]->Height, Round(y0) + 144);
  EXPECT_FALSE(d.Engine.LinkedBoxesCollide());
  EXPECT_TRUE(d.Main.Asked.empty());

  TMergeDocument many;
  many.FillSheet(2, 10);
  many.Sheet.TickAll();
  many.Link({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  many.Engine.ConnectDB(false);
  ASSERT_EQ(many.Main.Asked.size(), 1u) << "ten lines do not fit a label 96 pixels high";
  for (TdCustomFrame* f : FramesOf(many.TemplatePage())) {
    EXPECT_GE(f->Top, Round(y0));
    EXPECT_LE(f->Top + f->Height, Round(y0) + 96);
  }
}

TEST(MergeTemplate, AFieldsHeightFollowsItsLinesAsShapingBreaksThem) {
  // Records whose lines end at every letter around the box's edge: lines are told apart from the
  // box's width by their letters' widths where that settles it, and must break where shaping the
  // whole line would, in Latin, in Hangul with and without blanks, with signs between Hangul, and
  // mixed with what is only measured whole (jamo, Hanja, full-width signs).
  const QString texts[] = {
      QStringLiteral(
          "Wim's jolly fox quickly vexed 1,234 iiii WWWW MMMM.lll 가나다 Tail ffi-ffl Avenue To Yo"),
      QStringLiteral("서울특별시 종로구 세종대로 209 정부서울청사 별관 3층 민원실 앞 우편함 123-45호"),
      QStringLiteral("뷁뛟쀍똠방각하가나다라마바사아자차카타파하힣갂갃갅갆갇갈갉갊갋갌갍갎갏감갑값갓"),
      QStringLiteral(
          "Apt 101동 1203호 (Sejong-daero) 한국 Korea ㄱㄴㄷ 大韓民國 ＡＢＣ 끝 the end 마지막 줄"),
      // Signs between Hangul are set in the Hangul's font, wider or narrower than the Latin letters'.
      QStringLiteral("가/나/다/라/마/바/사/아/자/차/카/타/파/하/거/너/더/러/머/버/서/어/저/처/커/터/퍼"),
      QStringLiteral("가 나 다 라 마 바 사 아 자 차 카 타 파 하 거 너 더 러 머 버 서 어 저 처 커 터 퍼"),
  };
  auto tall = TestStock();
  tall->SetHeight(1.5f);
  for (const QString& words : texts) {
    for (int length = 20; length <= words.size(); length += 6) {
      const QString text = words.left(length);
      SCOPED_TRACE(text.toStdString());
      TMergeDocument d(tall);
      d.Sheet.AddRow({QStringLiteral("주소")});
      d.Sheet.AddRow({text});
      d.Sheet.TickAll();
      d.Link({0});
      d.Engine.ConnectDB(false);
      auto boxes = FramesOf(d.TemplatePage());
      ASSERT_EQ(boxes.size(), 1u);
      const TdCustomFrame& b = *boxes[0];
      QImage scratch(1, 1, QImage::Format_RGB32);
      TCanvas canvas(&scratch);
      canvas.Font = *b.Font;
      const int width = std::max(1, b.Width - 2);
      QStringList lines{text};
      int plain = 0;
      if (canvas.TextWidth(text) > width) {
        WrapFrameLines(lines, width, [&canvas](const QString& l) { return canvas.TextWidth(l); });
        plain = static_cast<int>(std::ceil(TPlainTextLayout(text, *b.Font, Qt::AlignLeft).Height(width)));
      }
      EXPECT_EQ(b.Height,
                std::max({15, int(lines.size()) * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2}))
          << lines.join(u'|').toStdString();
    }
  }
}

// A column of many records, each its own mix of Hangul and Latin words, numbers, signs, letters a
// Latin font joins or kerns, runs without a blank and paragraphs: the field is as high as the
// tallest of them needs, its lines broken as the box breaks them and as they are drawn, each
// record measured on its own.
TEST(MergeTemplate, AFieldIsAsHighAsTheTallestOfItsRecordsNeeds) {
  const QStringList pieces = {
      QStringLiteral("서울특별시"),
      QStringLiteral("종로구"),
      QStringLiteral("세종대로"),
      QStringLiteral("209"),
      QStringLiteral("123-45호"),
      QStringLiteral("(별관)"),
      QStringLiteral("3층/민원실"),
      QStringLiteral("Apt"),
      QStringLiteral("office,"),
      QStringLiteral("ffi-ffl"),
      QStringLiteral("WAVE"),
      QStringLiteral("To."),
      QStringLiteral("뷁뛟쀍똠방각하가나다라마바사아자차카타파하힣"),
      QStringLiteral("Sejong-daero"),
      QStringLiteral("\"quoted\""),
      QStringLiteral("1,234.5%"),
      QStringLiteral("iiiiiiiiii"),
      QStringLiteral("MMMMMM"),
      QStringLiteral("大韓民國"),
  };
  auto tall = TestStock();
  tall->SetHeight(3.0f);
  QRandomGenerator random(11);
  for (int group = 0; group < 12; ++group) {
    SCOPED_TRACE(group);
    QStringList records;
    for (int r = 0; r < 40; ++r) {
      QString text;
      for (int i = 0, n = 3 + random.bounded(10); i < n; ++i) {
        // Some records break only inside their words, some start new paragraphs.
        const int gap = random.bounded(12);
        if (i > 0) text += gap == 0 ? QStringLiteral("\r\n") : gap < 3 ? QString() : QStringLiteral(" ");
        text += pieces[random.bounded(pieces.size() - (group % 2 ? 1 : 0))];
      }
      records << text;
    }
    TMergeDocument d(tall);
    d.Sheet.AddRow({QStringLiteral("주소")});
    for (const QString& r : records)
      d.Sheet.AddRow({r});
    d.Sheet.TickAll();
    d.Link({0});
    d.Engine.ConnectDB(false);
    auto boxes = FramesOf(d.TemplatePage());
    ASSERT_EQ(boxes.size(), 1u);
    const TdCustomFrame& b = *boxes[0];
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font = *b.Font;
    const int width = std::max(1, b.Width - 2);
    int most = 1, plain = 0;
    for (const QString& text : records) {
      QStringList lines = text.split(QStringLiteral("\r\n"));
      if (std::any_of(lines.begin(), lines.end(),
                      [&](const QString& l) { return canvas.TextWidth(l) > width; })) {
        WrapFrameLines(lines, width, [&canvas](const QString& l) { return canvas.TextWidth(l); });
        plain = std::max(
            plain, static_cast<int>(std::ceil(TPlainTextLayout(text, *b.Font, Qt::AlignLeft).Height(width))));
      }
      most = std::max(most, static_cast<int>(lines.size()));
    }
    EXPECT_EQ(b.Height, std::max({15, most * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2}));
  }
}

// Records a spreadsheet program wrote as runs (a fallback font for the Hangul, another for the
// digits, as LibreOffice writes them) give their field the height their plain texts give it.
TEST(MergeTemplate, RichRecordsTakeTheHeightOfTheirTexts) {
  auto tall = TestStock();
  tall->SetHeight(3.0f);
  QRandomGenerator random(5);
  QStringList records;
  for (int r = 0; r < 60; ++r) {
    QString text;
    for (int i = 0, n = 4 + random.bounded(9); i < n; ++i) {
      if (i > 0) text += u' ';
      for (int k = 0, m = 2 + random.bounded(3); k < m; ++k)
        text += QChar(char16_t(0xAC00 + random.bounded(11172)));
    }
    text += QStringLiteral(" %1-%2").arg(random.bounded(1, 999)).arg(random.bounded(1, 99));
    records << text;
  }
  std::vector<int> heights;
  for (bool rich : {false, true}) {
    SCOPED_TRACE(rich);
    TMergeDocument d(tall);
    d.Sheet.AddRow({QStringLiteral("주소")});
    for (const QString& r : records)
      d.Sheet.AddRow({r});
    if (rich) {
      TSheet& sheet = *d.Sheet.ActiveSheet();
      for (int row = 1; row <= records.size(); ++row) {
        TCell& cell = sheet.Cell(row, 0);
        const int digits = int(cell.Text.lastIndexOf(u' ')) + 1;
        TTextRun hangul, number;
        hangul.FontName = QStringLiteral("DejaVu Sans");
        hangul.FontSize = 10;
        number.Start = digits;
        number.FontName = QStringLiteral("Arial");
        number.FontSize = 10;
        cell.Runs = std::make_shared<const TTextRuns>(TTextRuns{hangul, number});
      }
      // A measure reads the texts alone: the cell's rich text is told, not written.
      TMergeCell cell;
      ASSERT_TRUE(d.Sheet.GetCell(1, 0, cell, false));
      EXPECT_TRUE(cell.Rich);
      EXPECT_TRUE(cell.RichText.isEmpty());
      ASSERT_TRUE(d.Sheet.GetCell(1, 0, cell));
      EXPECT_FALSE(cell.RichText.isEmpty());
      QString text;
      ASSERT_TRUE(d.Sheet.GetDisplayText(1, 0, text));
      EXPECT_EQ(text, records[0]);
    }
    d.Sheet.TickAll();
    d.Link({0});
    d.Engine.ConnectDB(false);
    auto boxes = FramesOf(d.TemplatePage());
    ASSERT_EQ(boxes.size(), 1u);
    heights.push_back(boxes[0]->Height);
  }
  EXPECT_GT(heights[0], 17);
  EXPECT_EQ(heights[1], heights[0]);
}

// A record of a few megabytes on one line: its field is measured in memory that grows with its
// characters alone, not with the millions of lines it breaks into, whether its letters' widths
// settle each line (Latin, Hangul) or only shaping does (Hanja). Laying out and keeping every line
// took over forty times the text's size.
TEST(MergeTemplate, AHugeRecordIsMeasuredWithinMemoryOfItsOwnSize) {
  if (!THeapPeakWatch::Available()) GTEST_SKIP() << "the heap is watched in the sanitizer build only";
  const struct {
    const char* Words;
    qsizetype Chars;
  } cases[] = {{"label street 12-3 ", 1 << 19}, {"서울 특별시 종로구 ", 1 << 19}, {"大韓 民國 ", 1 << 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Words);
    const QString words = QString::fromUtf8(c.Words);
    QString text;
    text.reserve(c.Chars + words.size());
    while (text.size() < c.Chars)
      text += words;
    TMergeDocument d;
    d.Sheet.AddRow({QStringLiteral("주소")});
    d.Sheet.AddRow({text});
    d.Sheet.TickAll();
    const size_t textBytes = size_t(text.size()) * sizeof(QChar);
    THeapPeakWatch watch;
    d.Link({0});
    d.Engine.ConnectDB(false);
    EXPECT_LT(watch.Growth(), 8 * textBytes + (4u << 20));
    EXPECT_EQ(FramesOf(d.TemplatePage()).size(), 1u);
  }
}

// A record line longer than any label could hold is told too tall by its length: wrapped only to
// count its lines, it was shaped piece by piece, asking for hundreds of times its size.
TEST(MergeTemplate, ARecordLineLongerThanAnyLabelIsNotWrappedToBeMeasured) {
  if (!THeapPeakWatch::Available()) GTEST_SKIP() << "the heap is watched in the sanitizer build only";
  const QString words = QStringLiteral("label street 12-3 ");
  QString text;
  text.reserve((1 << 21) + words.size());
  while (text.size() < (1 << 21))
    text += words;
  TMergeDocument d;
  d.Sheet.AddRow({QStringLiteral("주소")});
  d.Sheet.AddRow({text});
  d.Sheet.TickAll();
  const size_t textBytes = size_t(text.size()) * sizeof(QChar);
  THeapPeakWatch watch;
  d.Link({0});
  d.Engine.ConnectDB(false);
  EXPECT_LT(watch.Allocated(), 24 * textBytes) << watch.Allocated() / textBytes << " times the text";
  EXPECT_EQ(FramesOf(d.TemplatePage()).size(), 1u);
}

// Fields of one stacking whose records need one, several and wrapped lines: each box is as high as
// its own column's records need, measured on their own, whichever box was measured before it.
TEST(MergeTemplate, StackedFieldsAreEachAsHighAsTheirOwnRecordsNeed) {
  const QStringList records[] = {
      {QStringLiteral("Kim"),
       QStringLiteral("Wim's jolly fox quickly vexed 1,234 iiii WWWW MMMM Avenue To Yo"),
       QStringLiteral("one\r\ntwo\r\nthree")},
      {QStringLiteral("Lee"), QStringLiteral("12 Short St"), QStringLiteral("x")},
  };
  auto tall = TestStock();
  tall->SetHeight(2.5f);
  TMergeDocument d(tall);
  d.Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("메모")});
  for (const QStringList& r : records)
    d.Sheet.AddRow(r);
  d.Sheet.TickAll();
  d.Link({0, 1, 2});
  d.Engine.ConnectDB(false);
  // Stacked again, whatever the link chose to do with the boxes it made.
  d.Engine.StackLinkedBoxes(nullptr);
  const auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  std::vector<int> heights;
  for (const TdCustomFrame* b : boxes) {
    SCOPED_TRACE(b->DBCol);
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font = *b->Font;
    const int width = std::max(1, b->Width - 2);
    int most = 1, plain = 0;
    for (const QStringList& r : records) {
      const QString text = r[b->DBCol];
      QStringList lines = text.split(QStringLiteral("\r\n"));
      if (std::any_of(lines.begin(), lines.end(),
                      [&](const QString& l) { return canvas.TextWidth(l) > width; })) {
        WrapFrameLines(lines, width, [&canvas](const QString& l) { return canvas.TextWidth(l); });
        plain = std::max(plain, static_cast<int>(std::ceil(
                                    TPlainTextLayout(text, *b->Font, Qt::AlignLeft).Height(width))));
      }
      most = std::max(most, static_cast<int>(lines.size()));
    }
    EXPECT_EQ(b->Height, std::max({15, most * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2}));
    heights.push_back(b->Height);
  }
  // The records of each column need a height of their own, so that a box measured with another
  // column's records shows.
  EXPECT_NE(heights[0], heights[1]);
  EXPECT_NE(heights[0], heights[2]);
}

// A stacking rules font sizes out by letter widths before it shapes any record. Lines wider than
// their box only by their trailing blanks do not wrap, so three fields that fit a label 96 pixels
// high at 12 points keep that size; a name surely wider than its box does wrap, and the fields are
// then made smaller until each box holds its lines as measured.
TEST(MergeTemplate, StackingRulesSizesOutOnlyWhereTheRecordsSurelyNeedMore) {
  struct {
    const char* What;
    QString Name;
    bool FullSize;
  } cases[] = {
      {"trailing blanks", QStringLiteral("Kim") + QString(40, u' ') + QStringLiteral("\r\nLee"), true},
      {"a long name", QStringLiteral("Wim Wolfgang Maximilian Montgomery-Whitworth\r\nLee"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMergeDocument d;
    d.Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("번호"), QStringLiteral("메모")});
    d.Sheet.AddRow({c.Name, QStringLiteral("12"), QStringLiteral("x")});
    d.Sheet.TickAll();
    d.Link({0, 1, 2});
    d.Engine.ConnectDB(false);
    const auto boxes = FramesOf(d.TemplatePage());
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->Font->GetSize() == 12, c.FullSize);
    const TdCustomFrame& b = *boxes[0];
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font = *b.Font;
    const int width = std::max(1, b.Width - 2);
    QStringList lines = c.Name.split(QStringLiteral("\r\n"));
    WrapFrameLines(lines, width, [&canvas](const QString& l) { return canvas.TextWidth(l); });
    const int plain =
        static_cast<int>(std::ceil(TPlainTextLayout(c.Name, *b.Font, Qt::AlignLeft).Height(width)));
    EXPECT_EQ(lines.size() > 2, !c.FullSize) << lines.join(u'|').toStdString();
    EXPECT_EQ(b.Height,
              std::max({15, int(lines.size()) * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2}));
    double x0, y0;
    LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
    EXPECT_LE(boxes[2]->Top + boxes[2]->Height, Round(y0) + 96);
  }
}

// Whatever a stacking rules out early, it settles on the largest size at which the fields fit as
// measured: on labels of every height from too low for 12 points to roomy, the fields fit at the
// size chosen and not at the next one up.
TEST(MergeTemplate, StackingSettlesOnTheLargestSizeThatFits) {
  const QStringList record = {QStringLiteral("Wim Wolfgang Maximilian Montgomery-Whitworth"),
                              QStringLiteral("Apt 12 Sejong-daero Jongno-gu"), QStringLiteral("x")};
  // The height a box of that width needs for its record in that font.
  const auto need = [](const QString& Text, const TFont& Font, int BoxWidth) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font = Font;
    const int width = std::max(1, BoxWidth - 2);
    QStringList lines{Text};
    int plain = 0;
    if (canvas.TextWidth(Text) > width) {
      WrapFrameLines(lines, width, [&canvas](const QString& l) { return canvas.TextWidth(l); });
      plain = static_cast<int>(std::ceil(TPlainTextLayout(Text, Font, Qt::AlignLeft).Height(width)));
    }
    return std::max({15, int(lines.size()) * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2});
  };
  for (int labelHeight = 70; labelHeight <= 130; labelHeight += 3) {
    SCOPED_TRACE(labelHeight);
    auto stock = TestStock();
    stock->SetHeight(labelHeight / 96.f);
    TMergeDocument d(stock);
    d.Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("메모")});
    d.Sheet.AddRow(record);
    d.Sheet.TickAll();
    d.Link({0, 1, 2});
    d.Engine.ConnectDB(false);
    const auto boxes = FramesOf(d.TemplatePage());
    ASSERT_EQ(boxes.size(), 3u);
    const int size = boxes[0]->Font->GetSize();
    const auto room = [&](int Size) {
      int total = 4 * 2; // the least gaps above, between and below three fields
      for (const TdCustomFrame* b : boxes) {
        TFont font = *b->Font;
        font.SetSize(Size);
        total += need(record[b->DBCol], font, b->Width);
      }
      return labelHeight - total;
    };
    if (size > 7) {
      EXPECT_GE(room(size), 0) << size;
    }
    if (size < 12) {
      EXPECT_LT(room(size + 1), 0) << size;
    }
    for (const TdCustomFrame* b : boxes) {
      EXPECT_EQ(b->Font->GetSize(), size);
      EXPECT_EQ(b->Height, need(record[b->DBCol], *b->Font, b->Width)) << b->DBCol;
    }
  }
}

// A field whose records wrap past the label's height even at the smallest size is the one left
// out, though its first record alone would have fitted: every record counts, not just those the
// smaller sizes were ruled out by.
TEST(MergeTemplate, TheFieldHigherThanTheLabelIsTheOneLeftOut) {
  auto low = TestStock();
  low->SetHeight(60 / 96.f);
  TMergeDocument d(low);
  d.Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("메모")});
  d.Sheet.AddRow({QStringLiteral("김"),
                  QStringLiteral("서울특별시 종로구 세종대로 209 정부서울청사 본관 민원실 앞 "),
                  QStringLiteral("x")});
  d.Sheet.AddRow({QStringLiteral("이"),
                  QString(QStringLiteral("부산광역시 해운대구 센텀중앙로 ")).repeated(6),
                  QStringLiteral("y")});
  d.Sheet.TickAll();
  d.Link({0, 1, 2});
  d.Engine.ConnectDB(false);
  const auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->DBCol, 0);
  EXPECT_EQ(boxes[1]->DBCol, 2);
  ASSERT_EQ(d.Main.Asked.size(), 1u);
}

TEST(MergeTemplate, ReconcilingKeepsMovedBoxesAndDropsUnlinkedOnes) {
  TMergeDocument d;
  d.FillSheet(3, 4);
  d.Sheet.TickAll();
  d.Link({0, 2});
  d.Engine.ConnectDB(false);
  auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 2u);
  boxes[0]->SetBounds(300, 300, 50, 20);

  d.Link({0, 2, 3});
  d.Engine.ConnectDB(false);
  boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0]->Left, 300) << "the user's place stays";
  double x0, y0;
  LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  EXPECT_EQ(boxes[2]->DBCol, 3);
  // n = 3 entries (two -1 and the new column), ordinal 1.
  EXPECT_EQ(boxes[2]->Top, Round(y0) + (96 - 45) / 4);

  d.Link({0});
  d.Engine.ConnectDB(false);
  boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->DBCol, 0);
  d.Engine.PagesChange(0);
  for (TdCustomFrame* f : FramesOf(d.Page(0)))
    EXPECT_EQ(f->DBCol, 0) << "the dropped columns' copies went with the page switch";

  // Zip barcode off through the data panel, and on again below the text boxes.
  d.Engine.SetZipCol(1);
  d.Engine.oldZipBar = false;
  d.Engine.SetZipBar(true);
  d.Engine.CreateDBCompo(true);
  ASSERT_EQ(FramesOf(d.TemplatePage()).size(), 2u);
  d.Engine.oldZipBar = true;
  d.Engine.SetZipBar(false);
  d.Engine.CreateDBCompo(true);
  boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0]->IsZipBar);
}

TEST(MergeTemplate, LowLabelsWideSheetsAndSampleLayoutsStayInBounds) {
  // Fields too many for the label are made smaller, then left out from the last; one always stays.
  struct {
    const char* What;
    float Height; // inches
    std::vector<int> Columns;
    bool AddressBook;
    size_t Kept;
  } cases[] = {
      {"one column on a label 10 px high", 10 / 96.f, {0}, false, 1},
      {"three columns on a label 20 px high", 20 / 96.f, {0, 1, 2}, false, 1},
      {"address book past its six places", 1.5f, {0, 1, 2, 3, 4, 5, 6, 7}, true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto ls = TestStock();
    ls->SetHeight(c.Height);
    TMergeDocument d(ls);
    d.FillSheet(2, 8);
    d.Sheet.TickAll();
    d.Link(c.Columns);
    d.Engine.ConnectDB(false, c.AddressBook ? TLinkFrom::AddressBook : TLinkFrom::Data);
    auto boxes = FramesOf(d.TemplatePage());
    ASSERT_EQ(boxes.size(), c.Kept);
    EXPECT_EQ(d.Main.Asked.size(), c.AddressBook ? 0u : 1u) << "the user is told what does not fit";
    EXPECT_EQ(int(d.Report.SelCol.size()), int(c.Kept)) << "a column left out is no longer linked";
    EXPECT_EQ(boxes[0]->DBCol, 0) << "the first field stays";
    double x0, y0;
    LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
    for (TdCustomFrame* b : boxes) {
      EXPECT_GE(b->Top, Round(y0));
      EXPECT_LE(b->Top + b->Height, Round(y0 + c.Height * 96));
    }
    if (c.AddressBook) {
      // Eight fields do not fit the address book's places: they are stacked down the label.
      EXPECT_FALSE(d.Engine.LinkedBoxesCollide());
      for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i]->Top, boxes[i - 1]->Top + boxes[i - 1]->Height) << i;
    }
  }
  // A sample layout of two frames: the third box lines up under the last one.
  auto wide = TestStock();
  wide->SetWidth(5.f);
  TMergeDocument s(wide);
  s.FillSheet(2, 3);
  s.Sheet.TickAll();
  s.Engine.IsDM = true;
  s.Engine.SampleSlots.resize(2);
  s.Engine.SampleSlots[0].Left = 300; // wider than the byte the layout once kept
  s.Engine.SampleSlots[0].Top = 10;
  s.Engine.SampleSlots[0].Width = 90;
  s.Engine.SampleSlots[0].Height = 18;
  s.Engine.SampleSlots[1].Top = 40;
  s.Engine.SampleSlots[1].Width = 90;
  s.Engine.SampleSlots[1].Height = 18;
  s.Link({0, 1, 2});
  s.Engine.ConnectDB(false, TLinkFrom::AddressBook);
  auto boxes = FramesOf(s.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  double x0, y0;
  LabelCellPosition(s.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  EXPECT_EQ(boxes[0]->Left, Round(x0) + 300);
  EXPECT_EQ(boxes[2]->Top, Round(y0 + 40 + 30));
  EXPECT_EQ(boxes[2]->Width, 90);
}

TEST(MergeEngine, SheetSelectionAddsBoxesRelativeToTheLabel) {
  TMergeDocument d;
  auto ApplySheetSelection = [&d](int Kind) { d.Engine.ApplySheetSelection(Kind); };
  d.FillSheet(30, 4);
  d.Sheet.TickAll();
  d.Link({0});
  d.Report.SelRow = {1};
  d.Engine.ConnectDB(false);
  // No linked rows: nothing changes, even with columns ticked.
  d.Report.SelRow.clear();
  d.Sheet.TickColumns({0, 1});
  ApplySheetSelection(0);
  EXPECT_EQ(FramesOf(d.TemplatePage()).size(), 1u);

  d.Report.SelRow = {1};
  ApplySheetSelection(0);
  d.Sheet.TickColumns({0, 1, 2});
  ApplySheetSelection(0);
  auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 3u);
  double x0, y0;
  LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  EXPECT_EQ(boxes[1]->Top, Round(y0) + 10);
  // The next box starts from the last one's place within the label (not adding the label's place
  // twice) and is moved below it, where its text prints clear of the other's.
  EXPECT_GE(boxes[2]->Top, boxes[1]->Top + boxes[1]->Height) << "the label's place is not added twice";
  EXPECT_LE(boxes[2]->Top + boxes[2]->Height, Round(y0) + 96) << "inside the one-inch label";
  EXPECT_FALSE(d.Engine.LinkedBoxesCollide());
  EXPECT_EQ(boxes[2]->DBCol, 2);

  // Rows: the honorific list follows the ticked rows, sheets are added for them.
  d.Engine.SetHonorTitle(QStringLiteral("님"));
  d.Sheet.TickRows({30, 2, 17});
  ApplySheetSelection(1);
  EXPECT_EQ(d.Report.SelRow, (std::vector<int>{30, 2, 17}));
  EXPECT_EQ(d.Report.MergeSource().HonorTitles().Count(), 3);
  d.Sheet.TickAll();
  ApplySheetSelection(1);
  EXPECT_EQ(d.Report.GetPages()->Count(), 2);

  // Unticking a column drops its box.
  d.Sheet.TickColumns({0, 2});
  ApplySheetSelection(0);
  for (TdCustomFrame* f : FramesOf(d.TemplatePage()))
    EXPECT_NE(f->DBCol, 1);
  ApplySheetSelection(7); // unknown kinds do nothing
}

TEST(MergeEngine, IndexLabelsPutTheSecondFieldBelowTheGuide) {
  auto ls = TestStock();
  TMergeDocument d(ls);
  d.Page(0).LabelCodeNumber = QStringLiteral("3100");
  ASSERT_TRUE(WriteIni(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("IndexLabelCode"),
                       QStringLiteral("1234,3100,5555")));
  ASSERT_TRUE(WriteIni(QStringLiteral("Label"), QStringLiteral("IndexLabel"), QStringLiteral("Label3100"),
                       QStringLiteral("3, 5, 20, 4")));
  d.FillSheet(6, 1);
  d.Sheet.TickAll();
  d.Link({0});
  d.Engine.IsDualField = true;
  d.Engine.ConnectDB(false);
  auto boxes = FramesOf(d.TemplatePage());
  ASSERT_EQ(boxes.size(), 2u) << "one field on both sides of the index label";
  const TIndexLabelGeometry g = d.Engine.SetIndexLabel();
  EXPECT_NEAR(g.GuideLeft, 11.34, 0.01);
  EXPECT_NEAR(g.GuideHeight, 75.59, 0.01);
  EXPECT_EQ(boxes[0]->IndexName, "IndexLabelA1");
  // On the sheet: the first template box at the guide, the second one guide height and gap lower.
  std::vector<TdCustomFrame*> copies = FramesOf(d.Page(0));
  ASSERT_EQ(copies.size(), 12u);
  const int y = Round(0.5 * 96 + g.GuideTop);
  EXPECT_EQ(copies[0]->Left, Round(0.5 * 96 + g.GuideLeft));
  EXPECT_EQ(copies[0]->Top, y);
  EXPECT_EQ(copies[0]->Height, Round(g.GuideHeight));
  EXPECT_EQ(copies[6]->Top, Round(0.5 * 96 + g.GuideTop + g.GuideHeight + g.GuideGap));
  EXPECT_EQ(copies[1]->Left, Round(0.5 * 96 + g.GuideLeft + 2.25 * 96));
}

namespace {

// Hears what the window would: one notice per batch, and the progress it may stop.
class TWatchedEngine : public TPqMergeEngine {
public:
  using TPqMergeEngine::TPqMergeEngine;
  void PagesAdded() override { ++Batches; }
  bool SheetsProgress(int Done, int Total) override {
    Last = {Done, Total};
    return StopAt < 0 || Done < StopAt;
  }
  int Batches = 0;
  int StopAt = -1;
  std::pair<int, int> Last{-1, -1};
};

QStringList PageNames(TPqCustomReportPmm& Report) {
  QStringList names;
  for (int i = 0; i < Report.GetPages()->Count(); ++i)
    names << Report.GetPages()->GetPage(i)->GetName();
  return names;
}

} // namespace

TEST(MergeEngine, SheetsAreAddedInOneBatchNamedAsThePageCommandNamesThem) {
  // Names already taken that the numbering meets.
  for (const QStringList& start :
       {QStringList{"1번"}, QStringList{"1번", "3번", "5번"}, QStringList{"1번", "2번"}}) {
    SCOPED_TRACE(start.join(u',').toStdString());
    TMergeDocument one, batch;
    for (TMergeDocument* d : {&one, &batch})
      for (int i = 1; i < start.size(); ++i)
        d->Report.GetPages()->Add(start[i])->SetLabelSize(d->Page(0).GetSharedLabelSize());
    // One at a time, as the page-add command does.
    while (one.Report.GetPages()->Count() < 40)
      one.Engine.ActPage_AddExecute(true);
    TWatchedEngine engine(batch.Report, batch.Template);
    EXPECT_TRUE(engine.AddPagesUpTo(40));
    EXPECT_EQ(PageNames(batch.Report), PageNames(one.Report));
    EXPECT_EQ(engine.Batches, 1);
    EXPECT_EQ(engine.Last, std::make_pair(40 - int(start.size()), 40 - int(start.size())));
    EXPECT_EQ(batch.Report.GetPageIndex(), 0);
    EXPECT_EQ(batch.Page(39).GetLabelSize(), batch.Page(0).GetLabelSize());
  }
  // Stopped halfway: the document keeps the sheets it had.
  TMergeDocument d;
  TWatchedEngine engine(d.Report, d.Template);
  engine.StopAt = 128;
  EXPECT_FALSE(engine.AddPagesUpTo(5000));
  EXPECT_EQ(d.Report.GetPages()->Count(), 1);
  EXPECT_EQ(engine.Batches, 1);
  // Thousands of sheets at once.
  engine.StopAt = -1;
  EXPECT_TRUE(engine.AddPagesUpTo(5000));
  EXPECT_EQ(d.Report.GetPages()->Count(), 5000);
  EXPECT_EQ(d.Page(4999).GetName(), QStringLiteral("5000번"));
}

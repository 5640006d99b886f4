// Where linked fields land on labels: more fields than a 3 x 7 label holds, long addresses
// that wrap and the address book's own layout, printed through the CUPS PDF queue and read back
// with poppler. No field's words may cross another field's or leave their label.
#include "MailingFixtures.h"
#include "TestQueue.h"

#include "base/PqPrnDevice.h"
#include "datawindow/SpreadSheet.h"
#include "document/Render.h"
#include "merge/PrintJob.h"
#include "platform/Graphics.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <tuple>

namespace {

void PrintLayoutSheet(TMailing& M, const QString& Pdf) {
  TPqPrintDevice& device = PrintDevice();
  PrintWholeSheetsInto(device, Pdf, false);
  M.Report.FPrintSetup.Pages = {1};
  M.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(M.Report, device);
  M.Engine.Print(job, false);
  device.FileName.clear();
}

// Reads sheet 1 of Pdf back and checks that, on every label, the words of each field (FieldOf
// names a word's field, -1 for none) lie inside the label and clear of every other field's.
// Returns the number of labels that showed words.
int ExpectFieldsApartInsideLabels(TMailing& M, const QString& Pdf,
                                  const std::function<int(const QString&)>& FieldOf) {
  TIndexLabelSize& stock = *M.Report.GetPages()->GetPage(0)->GetLabelSize();
  std::map<int, std::map<int, std::vector<QRectF>>> words; // cell -> field -> word boxes
  int outside = 0;
  for (const TPdfWord& w : PdfWords(Pdf, 1, 1)) {
    const QRectF box(QPointF(w.X, w.Y), QPointF(w.Right, w.Bottom));
    int cell = -1;
    for (int r = 0; r < stock.fRows && cell < 0; ++r)
      for (int c = 0; c < stock.fColumns; ++c) {
        double x = 0, y = 0;
        LabelCellPosition(M.Main.Job.Shown(), r, c, 0, 0, x, y);
        const QRectF label(x * 0.75, y * 0.75, stock.GetWidth() * 72, stock.GetHeight() * 72);
        if (label.contains(box.center())) {
          cell = r * stock.fColumns + c;
          if (!label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
            ++outside;
            ADD_FAILURE() << w.Text.toStdString() << " reaches out of label " << cell << ": " << box.left()
                          << "," << box.top() << " - " << box.right() << "," << box.bottom();
          }
          break;
        }
      }
    EXPECT_GE(cell, 0) << w.Text.toStdString() << " lies outside every label";
    const int field = FieldOf(w.Text);
    EXPECT_GE(field, 0) << "a word of no field: " << w.Text.toStdString();
    if (cell >= 0 && field >= 0) words[cell][field].push_back(box);
  }
  int overlaps = 0;
  for (const auto& [cell, fields] : words)
    for (auto a = fields.begin(); a != fields.end(); ++a)
      for (auto b = std::next(a); b != fields.end(); ++b)
        for (const QRectF& p : a->second)
          for (const QRectF& q : b->second)
            // Glyph boxes of neighbouring lines may touch; text printed over text overlaps by far more.
            if (p.intersected(q).height() > 1 && p.intersected(q).width() > 1 && overlaps++ < 3)
              ADD_FAILURE() << "label " << cell << ": fields " << a->first << " and " << b->first
                            << " overlap";
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(outside, 0);
  return static_cast<int>(words.size());
}

struct TPrintedRoute : ::testing::Test {
  void SetUp() override {
    if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    if (!PointAtTestQueueOnA4()) GTEST_SKIP() << TestQueueMissing();
  }
  QTemporaryDir Dir;
};

// Word w of field c of every record: "c<field>w<word>r<record>", so each word names its field.
QString FieldWord(int Field, int W, int Record) {
  return QStringLiteral("c%1w%2r%3").arg(Field).arg(W).arg(Record);
}

int FieldOfLayoutWord(const QString& Text) {
  static const QRegularExpression rx(QStringLiteral("^c(\\d+)w\\d+r\\d+$"));
  // A word read together with its neighbour on the line is still one field's.
  int field = -1;
  for (const QString& part : Text.split(u' ', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = rx.match(part);
    const int f = m.hasMatch() ? m.captured(1).toInt() : -1;
    if (f < 0 || (field >= 0 && f != field)) return -1;
    field = f;
  }
  return field;
}

} // namespace

// Six to eight fields, one of them an address long enough to wrap, on 3 x 7 stock: the fields get
// smaller until they fit; far too many fields leave the last ones out, and the user is told which.
TEST_F(TPrintedRoute, ManyLinkedFieldsShrinkOrAreLeftOutButNeverPrintOverEachOther) {
  for (const int columns : {6, 8, 14}) {
    SCOPED_TRACE(columns);
    TMailing m;
    QStringList rows;
    for (int r = 1; r <= 21; ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) {
        QStringList words{FieldWord(c, 0, r)};
        // Column 1 is an address of several words that wraps on a 63.5 mm label.
        for (int w = 1; c == 1 && w < 6; ++w)
          words << FieldWord(c, w, r);
        cells << words.join(u' ');
      }
      rows << cells.join(u'\t');
    }
    m.LoadRows(rows);
    m.Window->actSendExecute();
    const std::vector<TdCustomFrame*> boxes = m.TemplateBoxes();
    ASSERT_FALSE(boxes.empty());
    const bool leftOut = boxes.size() < size_t(columns);
    if (leftOut) {
      ASSERT_EQ(m.Main.Asked.size(), 1u);
      // The message names the fields left out by the letters of their columns.
      const QString told = m.Main.Asked[0].Text;
      for (int c = 0; c < columns; ++c) {
        const bool kept =
            std::any_of(boxes.begin(), boxes.end(), [c](TdCustomFrame* b) { return b->DBCol == c; });
        EXPECT_EQ(told.contains(QChar(u'A' + c) + QStringLiteral("열")), !kept)
            << c << ": " << told.toStdString();
        EXPECT_EQ(std::count(m.Report.SelCol.begin(), m.Report.SelCol.end(), c), kept ? 1 : 0);
      }
    } else {
      EXPECT_TRUE(m.Main.Asked.empty()) << "everything fits once the font is smaller";
    }
    for (TdCustomFrame* b : boxes)
      EXPECT_GE(b->Font->GetSize(), 7) << "no field shrinks past the floor";
    EXPECT_FALSE(m.Engine.LinkedBoxesCollide());

    const QString pdf = Dir.filePath(QStringLiteral("fields%1.pdf").arg(columns));
    PrintLayoutSheet(m, pdf);
    EXPECT_EQ(ExpectFieldsApartInsideLabels(m, pdf, FieldOfLayoutWord), 21);
  }
}

// The address book's layout (address lines, company, name, zip-code boxes and their bars) on
// 63.5 x 38.1 mm labels with a first address line that wraps, in Korean and in English field names.
TEST_F(TPrintedRoute, TheAddressBookLaysEveryFieldInsideItsLabelAndApart) {
  // Each field's font, in the Korean and the English address book: the same.
  std::vector<std::tuple<QString, int, int>> sizes[2];
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english);
    TMailing m;
    const QStringList heads = english ? QStringList{"Address1", "Address2", "Company", "Name", "Zipcode"}
                                      : QStringList{"주소1", "주소2", "직장명", "이름", "우편번호"};
    QStringList rows{heads.join(u'\t')};
    for (int r = 1; r <= 21; ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) {
        QStringList words{FieldWord(c, 0, r)};
        for (int w = 1; c == 0 && w < 5; ++w)
          words << FieldWord(c, w, r);
        cells << words.join(u' ');
      }
      cells << QStringLiteral("%1").arg(10000 + r * 7);
      rows << cells.join(u'\t');
    }
    m.LoadRows(rows);
    // What the address book does when it closes with typed records.
    m.Engine.SetZipCol(5);
    m.Engine.SetZipBar(true);
    m.Report.SelRow.clear();
    for (int r = 1; r <= 21; ++r)
      m.Report.SelRow.push_back(r);
    m.Sheet().FSelRowList.Assign(m.Report.SelRow);
    m.Report.SelCol = {0, 1, 2, 3, 4};
    m.Engine.ConnectDB(false, TLinkFrom::AddressBook);

    const std::vector<TdCustomFrame*> boxes = m.TemplateBoxes();
    ASSERT_EQ(boxes.size(), 6u) << "five fields and the zip-code barcode";
    EXPECT_TRUE(m.Main.Asked.empty());
    double x0 = 0, y0 = 0;
    LabelCellPosition(m.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
    const int right = Round(x0 + 2.5 * 96);
    for (TdCustomFrame* b : boxes) {
      if (b->IsZipBar) {
        // Six digits of six bar places 1.7 mm apart, at 3.7 pixels a millimetre.
        EXPECT_LE(b->Left + Round(35 * 1.7 * 3.7), right) << "the zip-code bars end on the label";
      } else if (!b->IsZipcode) {
        EXPECT_LE(b->Left + b->Width, right);
      }
      sizes[english].push_back({b->Font->Name, b->Font->GetSize(), b->Font->Style});
    }
    EXPECT_FALSE(m.Engine.LinkedBoxesCollide());

    const QString pdf = Dir.filePath(english ? QStringLiteral("book-en.pdf") : QStringLiteral("book-ko.pdf"));
    PrintLayoutSheet(m, pdf);
    const int labels = ExpectFieldsApartInsideLabels(m, pdf, [](const QString& Text) {
      return Text.contains(QRegularExpression(QStringLiteral("^[\\d ]+$"))) ? 4 : FieldOfLayoutWord(Text);
    });
    EXPECT_EQ(labels, 21);
  }
  EXPECT_EQ(sizes[0], sizes[1]) << "English field names take the sizes of the Korean ones";
}

// A workbook with one cell of 9,103 characters without a blank: linking it once took longer with
// the cube of the cell's length (more than ten minutes for this one). The bound is loose enough for
// a sanitizer build on a busy machine; the wrapping's own cost is counted in the frame tests.
TEST(FieldLayout, LinkingAWorkbookWithAVeryLongCellEndsInSeconds) {
  TMailing m;
  m.Window->LoadFile(TestDataPath(QStringLiteral("sheet/addresses.xls")));
  bool longCell = false;
  for (int r = 0; r <= m.Sheet().LastRow(); ++r)
    if (const TCell* c = m.Sheet().Find(r, 0))
      longCell = longCell || m.Window->cxSpreadBook->Book().DisplayText(*c).size() > 9000;
  ASSERT_TRUE(longCell) << "the fixture holds the long cell";
  QElapsedTimer clock;
  clock.start();
  m.Window->actSendExecute();
  const qint64 ms = clock.elapsed();
  EXPECT_LT(ms, 60000);
  std::cout << "linking took " << ms << " ms\n";
  EXPECT_FALSE(m.TemplateBoxes().empty());
  EXPECT_FALSE(m.Engine.LinkedBoxesCollide());
}

// The address book's layout filled with a row far wider than an address: a 13-digit number in the
// zip-code column and a long name. Whether the row is there when the layout is made or is ticked
// afterwards (another sheet's rows laid into the layout), every field's box lies inside its label
// and the zip-code boxes drawn for the number end inside it too.
TEST(FieldLayout, AWideRowNeverTakesAFieldPastItsLabel) {
  const QStringList rows{"주소1\t주소2\t직장명\t이름\t우편번호", "서울 종로구 1\t2층\t회사\t홍길동\t03172",
                         "서울 종로구 세종대로 209\t정부서울청사 본관 12층 1204호\t행정안전부 "
                         "지방자치분권실\t남궁길동길동길동길동길동길동\t0101234567890"};
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "ticked after the layout" : "there when laid out");
    TMailing m;
    m.LoadRows(rows);
    m.Engine.SetZipCol(5);
    m.Engine.SetZipPanelColor(2); // red
    m.Report.SelRow = later ? std::vector<int>{1} : std::vector<int>{1, 2};
    m.Sheet().FSelRowList.Assign(m.Report.SelRow);
    m.Report.SelCol = {0, 1, 2, 3, 4};
    m.Engine.ConnectDB(false, TLinkFrom::AddressBook);
    if (later) {
      m.Sheet().FSelRowList.Assign({1, 2});
      m.Engine.ApplySheetSelection(1);
      ASSERT_EQ(m.Report.SelRow, (std::vector<int>{1, 2}));
    }

    TIndexLabelSize& stock = *m.Report.GetPages()->GetPage(0)->GetLabelSize();
    std::vector<QRect> labels;
    for (int r = 0; r < stock.fRows; ++r)
      for (int c = 0; c < stock.fColumns; ++c) {
        double x = 0, y = 0;
        LabelCellPosition(m.Main.Job.Shown(), r, c, 0, 0, x, y);
        labels.emplace_back(Round(x), Round(y), Round(stock.GetWidth() * 96), Round(stock.GetHeight() * 96));
      }
    auto inside = [&labels](const QRect& R, int Slack) {
      return std::any_of(labels.begin(), labels.end(), [&](const QRect& L) {
        return L.adjusted(-Slack, -Slack, Slack, Slack).contains(R);
      });
    };
    TPqPage& page = *m.Report.GetPages()->GetPage(0);
    int copies = 0;
    for (TdCustomFrame* f : FramesOf(page)) {
      if (!f->LinkDB) continue;
      ++copies;
      EXPECT_TRUE(inside(QRect(f->Left, f->Top, f->Width, f->Height), 0))
          << f->DBCol << " of row " << f->DBRow << ": " << f->Left << "," << f->Top << " " << f->Width << "x"
          << f->Height;
    }
    EXPECT_EQ(copies, 10) << "five fields on each of two labels";

    TBitmap bmp;
    bmp.SetSize(820, 1140);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 820, 1140));
    page.Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
    const QImage drawn = bmp.Image().convertToFormat(QImage::Format_RGB32);
    int boxPixels = 0, outside = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor p = drawn.pixelColor(x, y);
        if (p.red() < 160 || p.green() > 90 || p.blue() > 90) continue; // the boxes are red
        ++boxPixels;
        if (!inside(QRect(x, y, 1, 1), 1)) ++outside;
      }
    EXPECT_GT(boxPixels, 0) << "the zip-code boxes are drawn";

    EXPECT_EQ(outside, 0) << "zip-code box pixels outside every label";
  }
}

// The address book's layout with its zip-code bars, and a number of twenty-odd digits in the
// zip-code column: at the usual pitch its bars would run through the next labels. Everything the
// page draws for the one record, bars included, lies on the record's own label, and the bars are
// still drawn.
TEST(FieldLayout, TheZipCodeBarsOfALongNumberEndInsideTheLabel) {
  const QStringList rows{"주소1\t주소2\t직장명\t이름\t우편번호",
                         "서울 종로구 1\t2층\t회사\t홍길동\t012345678901234567890123"};
  TMailing m;
  m.LoadRows(rows);
  m.Engine.SetZipCol(5);
  m.Engine.SetZipBar(true);
  m.Report.SelRow = {1};
  m.Sheet().FSelRowList.Assign(m.Report.SelRow);
  m.Report.SelCol = {0, 1, 2, 3, 4};
  m.Engine.ConnectDB(false, TLinkFrom::AddressBook);

  TIndexLabelSize& stock = *m.Report.GetPages()->GetPage(0)->GetLabelSize();
  double x0 = 0, y0 = 0;
  LabelCellPosition(m.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  const QRect label(Round(x0), Round(y0), Round(stock.GetWidth() * 96), Round(stock.GetHeight() * 96));
  TPqPage& page = *m.Report.GetPages()->GetPage(0);
  std::vector<QRect> bars;
  for (TdCustomFrame* f : FramesOf(page))
    if (f->LinkDB && f->IsZipBar) bars.emplace_back(f->Left, f->Top, f->Width, Round(4 * 3.7));
  ASSERT_EQ(bars.size(), 1u) << "the zip-code barcode of the one label";

  TBitmap bmp;
  bmp.SetSize(820, 1140);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 820, 1140));
  page.Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  const QImage drawn = bmp.Image().convertToFormat(QImage::Format_RGB32);
  int outside = 0, barInk = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      if (qGray(drawn.pixel(x, y)) > 128) continue;
      outside += !label.contains(x, y);
      barInk += bars[0].contains(x, y);
    }
  EXPECT_EQ(outside, 0) << "ink outside the record's label";
  EXPECT_GT(barInk, 0) << "the bars are drawn";
}

namespace {

// 2 x 8 stock on A4: labels 99.1 x 33.9 mm.
std::shared_ptr<TIndexLabelSize> Stock2x8() {
  auto ls = Stock3x7();
  ls->fLabelCode = QStringLiteral("TW-3116 (2 x 8칸)");
  ls->fRows = 8;
  ls->fColumns = 2;
  ls->SetWidth(3.9f);
  ls->SetHeight(1.335f);
  ls->fLeftMargin = 0.185f;
  ls->fTopMargin = 0.5f;
  ls->fHorizSpace = 0.1f;
  return ls;
}

// The sheet's cells in a font larger than the fields' own, as a workbook formatted for reading.
void BigCellFonts(TMailing& M) {
  for (TCellStyle& style : M.Window->cxSpreadBook->Book().Styles) {
    if (style.FontName.isEmpty()) style.FontName = QStringLiteral("NanumGothic");
    style.FontSize = 14;
  }
}

// Rows of Columns fields for a sheet of Labels labels; column 1 is an address long enough to wrap.
QStringList LayoutRows(int Columns, int Labels) {
  QStringList rows;
  for (int r = 1; r <= Labels; ++r) {
    QStringList cells;
    for (int c = 0; c < Columns; ++c) {
      QStringList words{FieldWord(c, 0, r)};
      for (int w = 1; c == 1 && w < 6; ++w)
        words << FieldWord(c, w, r);
      cells << words.join(u' ');
    }
    rows << cells.join(u'\t');
  }
  return rows;
}

} // namespace

// A layout is made again whenever what it was made from changes: the ticks of the columns after
// the link (a column the link left out comes back with them), and the cells' own fonts when the
// merged texts take their cells' format, whether that option was on at the link or ticked in the
// options after it. On 3 x 7 and on 2 x 8 stock, each field's words print inside their label and
// over no other field's.
TEST_F(TPrintedRoute, EveryChangeOfALinkedLayoutKeepsItsFieldsInsideTheirLabelsAndApart) {
  enum TRoute { UntickAColumn, CellFormat, CellFormatAfterLink };
  const struct {
    const char* Name;
    TRoute Route;
    int Columns;
    bool TwoByEight;
  } cases[] = {
      {"a column unticked after the link left some out, 3 x 7", UntickAColumn, 14, false},
      {"a column unticked after the link left some out, 2 x 8", UntickAColumn, 14, true},
      {"the cells' own format, 3 x 7", CellFormat, 8, false},
      {"the cells' own format, 2 x 8", CellFormat, 8, true},
      {"the cells' own format ticked after the link, 3 x 7", CellFormatAfterLink, 8, false},
      {"the cells' own format ticked after the link, 2 x 8", CellFormatAfterLink, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMailing m(c.TwoByEight ? Stock2x8() : Stock3x7());
    const int labels = c.TwoByEight ? 16 : 21;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                  c.Route == CellFormat ? QStringLiteral("True") : QStringLiteral("False"));
    m.LoadRows(LayoutRows(c.Columns, labels));
    if (c.Route == CellFormatAfterLink) BigCellFonts(m);
    m.Window->actSendExecute();
    if (c.Route == CellFormatAfterLink) {
      ASSERT_FALSE(m.Engine.LinkedBoxesCollide()) << "the link lays its fields out apart";
      // What the options dialog's OK does when the option changed.
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                    QStringLiteral("True"));
      m.Engine.CellFormatChanged();
    }
    if (c.Route == UntickAColumn) {
      ASSERT_LT(m.TemplateBoxes().size(), size_t(c.Columns)) << "the link leaves columns out";
      // One click on column D's header unticks it.
      QHeaderView* heads = m.Window->cxSpreadBook->ActiveView()->horizontalHeader();
      const QPoint d(heads->sectionViewportPosition(3) + heads->sectionSize(3) / 2, heads->height() / 2);
      QTest::mouseClick(heads->viewport(), Qt::LeftButton, {}, d);
      ASSERT_EQ(std::count(m.Report.SelCol.begin(), m.Report.SelCol.end(), 3), 0) << "D is unticked";
    }
    EXPECT_FALSE(m.Engine.LinkedBoxesCollide());
    const QString pdf = Dir.filePath(QStringLiteral("route.pdf"));
    PrintLayoutSheet(m, pdf);
    EXPECT_EQ(ExpectFieldsApartInsideLabels(m, pdf, FieldOfLayoutWord), labels);
  }
}

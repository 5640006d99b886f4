// Where linked fields land on labels: more fields than a 3 x 7 label holds, long addresses
// that wrap and the address book's own layout, printed through the CUPS PDF queue and read back
// with poppler. No field's words may cross another field's or leave their label.
#include "MailingFixtures.h"
#include "TestQueue.h"

#include "base/PqPrnDevice.h"
#include "merge/PrintJob.h"

#include <QElapsedTimer>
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
    const QStringList heads = english ? QStringList{"Address1", "Address2", "Work", "Name", "Zipcode"}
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
    m.Engine.ZipCreateDB = true;
    m.Engine.SetZipCol(5);
    m.Engine.SetZipBar(true);
    m.Report.SelRow.clear();
    for (int r = 1; r <= 21; ++r)
      m.Report.SelRow.push_back(r);
    m.Sheet().FSelRowList.Assign(m.Report.SelRow);
    m.Report.SelCol = {0, 1, 2, 3, 4};
    m.Engine.ConnectDB(false);
    m.Engine.ZipCreateDB = false;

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

// The whole Monday-morning mailing: a 200-record address list is opened and linked, the heading row
// unticked, the data-link panel set (start label 5, names with "귀하", zip-code boxes, Code 128 of
// the customer number), and the sheets printed through the CUPS PDF queue; poppler and zbar read
// every label back.
#include "MailingFixtures.h"
#include "TestQueue.h"

#include "base/PqPrnDevice.h"
#include "merge/PrintJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

// Hangul reaches a box through the input method, committed syllable by syllable.
void TypeHangul(QWidget* W, const QString& Text) {
  for (QChar c : Text) {
    QInputMethodEvent e;
    e.setCommitString(QString(c));
    QApplication::sendEvent(W, &e);
  }
}

} // namespace

TEST(MailingPrint, TwoHundredAddressesPrintNamedTitledZippedAndBarcodedFromLabelFive) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm") || !HaveProgram("zbarimg"))
    GTEST_SKIP() << "poppler-utils or zbar-tools missing";
  TPqPrintDevice& device = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TMailing m;
  // Open and link: Yes to "link the data?".
  m.Boxes.Answers = {IDYES};
  m.Window->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  ASSERT_EQ(m.Report.SelRow.size(), 201u) << "every row holding data, the heading row too";
  ASSERT_EQ(m.TemplateBoxes().size(), 4u);
  EXPECT_TRUE(m.Window->btnLink->isChecked());

  // The heading row is no record: one click on its row header unticks it.
  TSheetTableView* view = m.Window->cxSpreadBook->ActiveView();
  QHeaderView* rows = view->verticalHeader();
  const QPoint head(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2);
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, head);
  ASSERT_EQ(m.Report.SelRow.size(), 200u);
  EXPECT_EQ(m.Report.SelRow.front(), 1);

  // The data-link panel, as the person sets it.
  TDBPanel& panel = m.ShowPanel();
  ASSERT_EQ(panel.cbZonCol->itemText(1), QStringLiteral("A-이름"));
  panel.spnStart->setFocus();
  panel.spnStart->selectAll();
  QTest::keyClicks(panel.spnStart, QStringLiteral("5"));
  QTest::keyClick(panel.spnStart, Qt::Key_Return);
  EXPECT_EQ(m.Report.FromLabel, 5);
  Choose(panel.cbZonCol, 1);
  EXPECT_EQ(m.Report.HonorCol, 1);
  panel.cbZon->setFocus();
  panel.cbZon->lineEdit()->selectAll();
  TypeHangul(panel.cbZon->lineEdit(), QStringLiteral("귀하"));
  QTest::keyClick(panel.cbZon->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(m.Report.HonorTitle, QStringLiteral("귀하"));
  Choose(panel.cbZipCol, 3);
  EXPECT_EQ(m.Report.ZipCol, 3);
  Choose(panel.cbBarCol, 4);
  EXPECT_TRUE(m.Report.Bar);
  EXPECT_EQ(m.Report.BarCol, 4);
  Choose(panel.cbBarType, bcCode128B);
  EXPECT_EQ(m.Report.BarType, int(bcCode128B));

  // The boxes stay where linking put them: nobody drags them apart.
  EXPECT_TRUE(m.TemplateBoxes()[2]->IsZipcode);
  EXPECT_TRUE(m.TemplateBoxes()[3]->IsBarcode);
  const int sheets = m.Report.GetPages()->Count();
  ASSERT_EQ(sheets, 10) << "labels 5 to 204 on 21-label sheets";

  QTemporaryDir dir;
  const QString pdf = dir.filePath("mailing.pdf");
  PrintWholeSheetsInto(device, pdf, false);
  m.Report.FPrintSetup.Pages.clear();
  for (int p = 1; p <= sheets; ++p)
    m.Report.FPrintSetup.Pages.push_back(p);
  m.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(m.Report, device);
  m.Engine.Print(job, false);
  device.FileName.clear();

  // Every record's fields, read back with their places, lie inside its own label and apart.
  TIndexLabelSize& stock = *m.Report.GetPages()->GetPage(0)->GetLabelSize();
  const QRegularExpression wordRx(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  int recordsFound = 0, overlaps = 0, outside = 0, decodedTotal = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    const QString html =
        RunTool("pdftotext", {"-bbox", "-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"});
    // Field boxes by label cell: 0 name and title, 1 address, 2 zip digits.
    std::map<int, std::array<QRectF, 3>> fields;
    for (auto it = wordRx.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch w = it.next();
      const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                       QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
      QString text = w.captured(5);
      text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x08]")));
      if (text.isEmpty()) continue;
      int cell = -1;
      for (int r = 0; r < stock.fRows && cell < 0; ++r)
        for (int c = 0; c < stock.fColumns; ++c) {
          double x = 0, y = 0;
          LabelCellPosition(m.Main.Job.Shown(), r, c, 0, 0, x, y);
          const QRectF label(x * 0.75, y * 0.75, stock.GetWidth() * 72, stock.GetHeight() * 72);
          if (label.contains(box.center())) {
            cell = r * stock.fColumns + c;
            if (!label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) ++outside;
            break;
          }
        }
      ASSERT_GE(cell, 0) << text.toStdString() << " lies outside every label";
      const int record = (sheet - 1) * 21 + cell + 1 - 4;
      ASSERT_TRUE(record >= 1 && record <= 200) << text.toStdString();
      const QStringList rec = MailingRecord(record);
      const bool digits = !text.contains(QRegularExpression(QStringLiteral("\\D")));
      // Zip digits and the address's house number first: both also occur in the name's number.
      const bool houseNumber = rec[1].endsWith(u' ' + text);
      // A digit that is both the house number and one of the zip boxes' digits could be either:
      // it places neither field.
      if (digits && houseNumber && rec[2].contains(text)) continue;
      const int field = digits && !houseNumber && rec[2].contains(text)                             ? 2
                        : !houseNumber && (rec[0].contains(text) || text == QStringLiteral("귀하")) ? 0
                                                                                                    : 1;
      QRectF& f = fields[cell][size_t(field)];
      f = f.isNull() ? box : f.united(box);
    }
    for (const auto& [cell, f] : fields) {
      ++recordsFound;
      for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
          if (!f[size_t(a)].isNull() && f[size_t(a)].intersects(f[size_t(b)])) {
            if (overlaps++ == 0)
              ADD_FAILURE() << "sheet " << sheet << " cell " << cell << ": fields " << a << " and " << b
                            << " overlap: " << f[size_t(a)].top() << "-" << f[size_t(a)].bottom() << " and "
                            << f[size_t(b)].top() << "-" << f[size_t(b)].bottom();
          }
    }
  }
  EXPECT_EQ(recordsFound, 200);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(outside, 0);

  for (int sheet = 1; sheet <= sheets; ++sheet) {
    SCOPED_TRACE(sheet);
    const int firstLabel = (sheet - 1) * 21 + 1;
    const int firstRecord = std::max(1, firstLabel - 4), lastRecord = std::min(200, sheet * 21 - 4);
    QString text =
        RunTool("pdftotext", {"-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"});
    // The title is a run of its own after a space, whose glyph poppler reads as a control code.
    text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x08]")));
    QString flat = text;
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    if (sheet == 1) {
      EXPECT_FALSE(text.contains(QStringLiteral("이름"))) << "the heading row is not printed";
    }
    for (int r = firstRecord; r <= lastRecord; ++r) {
      const QStringList rec = MailingRecord(r);
      EXPECT_TRUE(
          text.contains(QRegularExpression(QRegularExpression::escape(rec[0]) + QStringLiteral("\\s*귀하"))))
          << rec[0].toStdString();
      EXPECT_TRUE(flat.contains(rec[2])) << "zip " << rec[2].toStdString();
    }
    RunTool("pdftoppm", {"-r", "300", "-f", QString::number(sheet), "-l", QString::number(sheet), "-gray",
                         "-png", pdf, dir.filePath(QStringLiteral("s%1").arg(sheet))});
    QString png;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("s%1-*.png").arg(sheet)}))
      png = dir.filePath(name);
    ASSERT_FALSE(png.isEmpty());
    QSet<QString> decoded;
    for (const QString& s : RunTool("zbarimg", {"-q", "--raw", png}).split('\n', Qt::SkipEmptyParts))
      decoded.insert(s.trimmed());
    QSet<QString> expected;
    for (int r = firstRecord; r <= lastRecord; ++r)
      expected << MailingRecord(r)[3];
    EXPECT_EQ(decoded, expected);
    decodedTotal += int(decoded.size());
  }
  std::cout << "printed check: records found " << recordsFound << ", barcodes decoded " << decodedTotal
            << ", field overlaps " << overlaps << ", words outside their label " << outside << std::endl;
  EXPECT_EQ(decodedTotal, 200);
}

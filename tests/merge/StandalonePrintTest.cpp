// A label job printed with nothing but the model: a document, a workbook read from an xlsx file
// into its merge data, the merge engine and the print job. No main window, data window or surface
// exists, real or stand-in. The paper is read back with pdftotext -bbox: every record's words lie
// inside the label the record was given.
#include "MergeRecords.h"
#include "TestQueue.h"
#include "TestSupport.h"

#include "base/PqPrnDevice.h"
#include "document/DocumentServices.h"
#include "document/pages/Pages.h"
#include "merge/PrintJob.h"
#include "sheet/MergeSource.h"
#include "sheet/WorkbookFiles.h"

#include <QRectF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An xlsx file whose second sheet, the one it opens on, holds a heading row and Records records of
// a name and a city; the first sheet holds other words that must never reach the labels.
QString WriteWorkbookFile(const QString& Dir, int Records) {
  TWorkbook book;
  TSheet& notes = *book.AddSheet(QStringLiteral("Notes"));
  notes.SetText(1, 0, QStringLiteral("Draft"));
  notes.SetText(2, 1, QStringLiteral("Unused"));
  TSheet& data = *book.AddSheet(QStringLiteral("Addresses"));
  data.SetText(0, 0, QStringLiteral("Name"));
  data.SetText(0, 1, QStringLiteral("City"));
  for (int r = 1; r <= Records; ++r) {
    data.SetText(r, 0, QStringLiteral("Person%1").arg(r));
    data.SetText(r, 1, QStringLiteral("Town%1").arg(r));
  }
  book.ActiveSheet = 1;
  const QString path = Dir + QStringLiteral("/addresses.xlsx");
  SaveFileBytes(path, WriteXlsx(book));
  return path;
}

} // namespace

TEST(StandalonePrint, ALinkedWorkbookPrintsEachRecordInItsOwnLabel) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) missing";
  TPqPrintDevice& device = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TTempProgramFolder folder;
  QTemporaryDir dir;
  // 25 records: a full sheet of 21 labels and four on the second.
  const int records = 25;
  const QString xlsx = WriteWorkbookFile(dir.path(), records);

  TPqCustomReportPmm report, templ;
  // The template document works for the printed one and reads the same merge data.
  templ.SetDataWindow(&report.DataWindow());
  TMergeSource& source = report.MergeSource();
  source.ExchangeBook(LoadWorkbookFile(xlsx));
  source.TickColumns({0, 1});
  std::vector<int> rows;
  for (int r = 1; r <= records; ++r)
    rows.push_back(r);
  source.TickRows(rows);

  TPqMergeEngine engine(report, templ);
  TPqPage* page = report.GetPages()->Add(QStringLiteral("1번"));
  page->SetLabelSize(Stock3x7());
  report.SetPageIndexField(0);
  report.SelCol = {0, 1};
  engine.SetFromLabel(1);
  engine.ConnectDB(false);
  PlaceTemplateBoxes(engine, {TRect(10, 10, 200, 40), TRect(10, 60, 200, 90)}, -1);
  ASSERT_EQ(report.GetPages()->Count(), 2);

  const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
  PrintWholeSheetsInto(device, pdf, false);
  report.FPrintSetup.Pages = {1, 2};
  report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(report, device);
  engine.Print(job, false);
  device.FileName.clear();

  // Design pixels are 1/96 inch, PDF points 1/72.
  const TIndexLabelSize& stock = *page->GetLabelSize();
  auto label = [&](int Record) {
    const int k = (Record - 1) % 21;
    double x = 0, y = 0;
    LabelCellPosition(&report, k / 3, k % 3, 0, 0, x, y);
    return QRectF(x * 0.75, y * 0.75, stock.GetWidth() * 72, stock.GetHeight() * 72);
  };
  std::map<QString, TPdfWord> words;
  for (const TPdfWord& w : PdfWords(pdf, 1, 2))
    if (!w.Text.isEmpty()) words[w.Text] = w;
  EXPECT_EQ(words.size(), size_t(2 * records)) << "every record's two words and nothing else";
  for (int r = 1; r <= records; ++r) {
    SCOPED_TRACE(r);
    for (const QString& text : {QStringLiteral("Person%1").arg(r), QStringLiteral("Town%1").arg(r)}) {
      auto it = words.find(text);
      ASSERT_NE(it, words.end()) << text.toStdString() << " was not printed";
      const TPdfWord& w = it->second;
      EXPECT_EQ(w.Page, r <= 21 ? 1 : 2) << text.toStdString();
      EXPECT_TRUE(label(r).contains(QRectF(QPointF(w.X, w.Y), QPointF(w.Right, w.Bottom))))
          << text.toStdString() << " at " << w.X << ", " << w.Y;
    }
  }
}

// A workbook cell written in several fonts prints in those fonts when merged texts take their
// cell's font: each run's face reaches the paper, and the words stay inside their label.
TEST(StandalonePrint, ACellsRunsPrintInTheirOwnFonts) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdffonts")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& device = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TTempProgramFolder folder;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                QStringLiteral("True"));
  QTemporaryDir dir;
  const int records = 3;
  TWorkbook book;
  TSheet& data = *book.AddSheet(QStringLiteral("Runs"));
  data.SetText(0, 0, QStringLiteral("Name"));
  for (int r = 1; r <= records; ++r) {
    const QString plain = QStringLiteral("Plain%1 ").arg(r), serif = QStringLiteral("Serif%1 ").arg(r);
    data.SetText(r, 0, plain + serif + QStringLiteral("Mono%1").arg(r));
    TTextRun bold;
    bold.Start = int(plain.size());
    bold.FontName = QStringLiteral("Liberation Serif");
    bold.Bold = true;
    TTextRun mono;
    mono.Start = int(plain.size() + serif.size());
    mono.FontName = QStringLiteral("Liberation Mono");
    mono.Italic = true;
    mono.Color = QColor(Qt::red);
    data.Cell(r, 0).Runs = std::make_shared<const TTextRuns>(TTextRuns{bold, mono});
  }
  const QString xlsx = dir.filePath(QStringLiteral("runs.xlsx"));
  SaveFileBytes(xlsx, WriteXlsx(book));

  TPqCustomReportPmm report, templ;
  templ.SetDataWindow(&report.DataWindow());
  TMergeSource& source = report.MergeSource();
  source.ExchangeBook(LoadWorkbookFile(xlsx));
  source.TickColumns({0});
  source.TickRows({1, 2, 3});
  TPqMergeEngine engine(report, templ);
  TPqPage* page = report.GetPages()->Add(QStringLiteral("1번"));
  page->SetLabelSize(Stock3x7());
  report.SetPageIndexField(0);
  report.SelCol = {0};
  engine.SetFromLabel(1);
  engine.ConnectDB(false);
  PlaceTemplateBoxes(engine, {TRect(10, 10, 230, 60)}, -1);

  const QString pdf = dir.filePath(QStringLiteral("runs.pdf"));
  PrintWholeSheetsInto(device, pdf, false);
  report.FPrintSetup.Pages = {1};
  report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(report, device);
  engine.Print(job, false);
  device.FileName.clear();

  const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif-Bold"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationMono-Italic"))) << fonts.toStdString();
  const TIndexLabelSize& stock = *page->GetLabelSize();
  std::map<QString, TPdfWord> words;
  for (const TPdfWord& w : PdfWords(pdf, 1, 1))
    if (!w.Text.isEmpty()) words[w.Text] = w;
  for (int r = 1; r <= records; ++r) {
    double x = 0, y = 0;
    LabelCellPosition(&report, (r - 1) / 3, (r - 1) % 3, 0, 0, x, y);
    const QRectF label(x * 0.75, y * 0.75, stock.GetWidth() * 72, stock.GetHeight() * 72);
    for (const QString& text : {QStringLiteral("Plain%1").arg(r), QStringLiteral("Serif%1").arg(r),
                                QStringLiteral("Mono%1").arg(r)}) {
      auto it = words.find(text);
      ASSERT_NE(it, words.end()) << text.toStdString() << " was not printed";
      EXPECT_TRUE(label.contains(
          QRectF(QPointF(it->second.X, it->second.Y), QPointF(it->second.Right, it->second.Bottom))))
          << text.toStdString();
    }
  }
}

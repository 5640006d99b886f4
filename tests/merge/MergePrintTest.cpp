// A real merge end to end: a hundred records onto 3 x 7 stock, printed through the print job to a
// PDF file on the CUPS PDF queue, read back with poppler and zbar. Five sheets show the placement
// rule (full sheets, then a last sheet that ends in a half-filled row); the benchmarks print
// thousands.
#include "MergeFixtures.h"

#include "base/PqPrnDevice.h"
#include "merge/PrintJob.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(MergePrint, EveryRecordPrintsOnItsOwnLabel) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm") || !HaveProgram("pdfinfo") ||
      !HaveProgram("zbarimg"))
    GTEST_SKIP() << "poppler-utils or zbar-tools missing";
  TPqPrintDevice& device = PrintDevice();
  device.Refresh();
  const QString queue = qEnvironmentVariable("TW_CUPS_QUEUE", "Tagweller_PDF");
  const int index = device.FindPrintDevice(queue, QString());
  if (index < 0)
    GTEST_SKIP() << "CUPS queue " << queue.toStdString() << " is not reachable (scripts/cups-queue adds it)";
  device.SetPrinterIndex(index);
  ASSERT_TRUE(device.SelectPaper(DMPAPER_A4));

  const int records = 100, sheets = 5;
  TMergeDocument d(Stock3x7());
  FillMergeFixture(d.Sheet, records);
  MergeFixtureOnto(d.Engine);
  ASSERT_EQ(d.Report.GetPages()->Count(), sheets);
  ASSERT_EQ(FramesOf(d.TemplatePage()).size(), 5u) << "name, address, zip, Code 39 and QR boxes";

  QTemporaryDir dir;
  const QString pdf = dir.filePath("merge.pdf");
  device.FileName = pdf;
  device.LeftMargine = device.TopMargine = 0;
  device.IsAlignCenter = false;
  device.PrintZoom = 100;
  device.IsPrintLine = false;
  device.IsPrintTest = false;
  d.Report.FPrintSetup.Pages.clear();
  for (int p = 1; p <= sheets; ++p)
    d.Report.FPrintSetup.Pages.push_back(p);
  d.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(d.Report, device);
  d.Engine.Print(job, false);
  device.FileName.clear();
  EXPECT_EQ(d.Report.GetPageIndex(), 0) << "the sheet shown before comes back";

  const QString info = RunTool("pdfinfo", {pdf});
  ASSERT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(sheets))))
      << info.toStdString();

  for (int sheet : {1, 2, 3, sheets}) {
    SCOPED_TRACE(sheet);
    const int first = (sheet - 1) * 21 + 1, last = std::min(sheet * 21, records);
    const QStringList lines = RunTool("pdftotext", {"-layout", "-f", QString::number(sheet), "-l",
                                                    QString::number(sheet), pdf, "-"})
                                  .split('\n');
    // Each row of labels: the three records of the row side by side, left to right.
    for (int rowFirst = first; rowFirst <= last; rowFirst += 3) {
      for (int field : {0, 1}) {
        const QString lead = MergeRecord(rowFirst)[field];
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(lead); });
        ASSERT_NE(line, lines.end()) << lead.toStdString();
        int at = 0;
        for (int r = rowFirst; r <= std::min(rowFirst + 2, last); ++r) {
          const int found = line->indexOf(MergeRecord(r)[field], at);
          EXPECT_GE(found, at) << "record " << r << " field " << field << " in: " << line->toStdString();
          at = std::max(found, at) + 1;
        }
      }
      // The zip code keeps its leading zeros.
      const QString zip = MergeRecord(rowFirst)[2];
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return QString(l).remove(' ').contains(zip);
      })) << zip.toStdString();
    }
    // Every barcode of the sheet decodes to its own record's values, and nothing else is there.
    RunTool("pdftoppm", {"-r", "300", "-f", QString::number(sheet), "-l", QString::number(sheet), "-gray",
                         "-png", pdf, dir.filePath(QStringLiteral("s%1").arg(sheet))});
    QString png;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("s%1-*.png").arg(sheet)}))
      png = dir.filePath(name);
    ASSERT_FALSE(png.isEmpty());
    QProcess zbar;
    zbar.start("zbarimg", {"-q", "--raw", png});
    zbar.waitForFinished(120000);
    QSet<QString> decoded;
    for (const QString& s : QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      decoded.insert(s.trimmed());
    QSet<QString> expected;
    for (int r = first; r <= last; ++r)
      expected << MergeRecord(r)[3] << MergeRecord(r)[4];
    EXPECT_EQ(decoded, expected);
  }
}

// Output draws each sheet's records without building boxes for them: the picture of every sheet
// is the one its copies gave, the shown sheet keeps its own copies, and the other sheets and the
// undo store stay as they were.
TEST(MergePrint, SheetsDrawTheirRecordsAsTheirCopiesWould) {
  TMergeDocument d(Stock3x7());
  FillMergeFixture(d.Sheet, 30);
  MergeFixtureOnto(d.Engine);
  ASSERT_EQ(d.Report.GetPages()->Count(), 2) << "21 records on the first sheet, 9 on the second";
  auto picture = [&](int Sheet, TMergeDrawing* Merge) {
    d.Report.PictureMerge = Merge;
    std::vector<std::unique_ptr<TMetafile>> metas;
    d.Report.SaveToMetaFiles(metas, {1, 2}, true, false, int16_t(Sheet), 100);
    d.Report.PictureMerge = nullptr;
    return metas.size() == 1 ? metas[0]->ToImage() : QImage();
  };
  std::vector<QImage> built;
  for (int sheet : {1, 0}) {
    d.Engine.PagesChange(sheet);
    built.insert(built.begin(), picture(sheet, nullptr));
    ASSERT_FALSE(built.front().isNull());
  }
  const std::vector<TdCustomFrame*> shown = FramesOf(d.Page(0));
  ASSERT_EQ(shown.size(), 21u * 5);
  const int entries = d.Report.Store->EntryCount();

  TMergeRecordsDrawing records(d.Engine);
  for (int sheet : {0, 1}) {
    SCOPED_TRACE(sheet);
    const QImage drawn = picture(sheet, &records);
    EXPECT_EQ(drawn, built[sheet]);
  }
  EXPECT_EQ(FramesOf(d.Page(0)), shown);
  EXPECT_EQ(d.Page(1).Count(), 0);
  EXPECT_EQ(d.Report.GetPageIndex(), 0);
  EXPECT_EQ(d.Report.Store->EntryCount(), entries);
}

// Printing a document through the print job: which sheets go out in which order, what the user
// is told, and where everything lands on real paper (a CUPS PDF queue read back with poppler).
#include "merge/PrintJob.h"
#include "TestQueue.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "tests/document/OutputFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(PrintJob, PrintsTheChosenPagesInCopyOrder) {
  TOutputDocument doc;
  TFakePrinter printer;
  doc.Report.FPrintSetup.Pages = {1, 2};
  doc.Report.FPrintSetup.Copies = 2;
  doc.Report.FPrintSetup.Collate = true;
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(printer.Sheets(), 4) << "one job, a new page before every sheet but the first";
  EXPECT_EQ(printer.Scope.Fake->Events.back(), "End");
  EXPECT_EQ(printer.Scope.Fake->LastRequest.Title, ProgramCaption()) << "a document never saved";
  EXPECT_EQ(doc.Report.GetViewScale(), 100);

  doc.Printed.clear();
  doc.Report.FPrintSetup.Collate = false;
  doc.Report.FormLink().SaveFileName = "/home/kim/라벨/주소록 3월.tgw";
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(printer.Scope.Fake->LastRequest.Title, "주소록 3월.tgw") << "the job is named after the document";
}

// A stop asked for between sheets gives the job up at the printer, and the next job prints whole.
TEST(PrintJob, StopBetweenSheetsAbortsOnlyThatJob) {
  TOutputDocument doc(3);
  TFakePrinter printer;
  doc.Report.FPrintSetup.Pages = {1, 2, 3};
  std::vector<std::pair<int, int>> asked;
  TPqReportPrintJob stopped(doc.Report);
  stopped.Progress = [&asked](int Done, int Total) {
    asked.emplace_back(Done, Total);
    return Done < 1;
  };
  stopped.Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1}));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
  EXPECT_EQ(printer.Scope.Fake->Events.back(), "Abort");

  doc.Printed.clear();
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(printer.Scope.Fake->Events.back(), "End");
}

TEST(PrintJob, LabelsChosenForPrintingPickTheirSheets) {
  TOutputDocument doc(3);
  TFakePrinter printer;
  doc.Report.FPrintSetup.Labels = {24, 25};
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 2}));
}

TEST(PrintJob, TestPrintIsPageOneWithoutObjects) {
  TOutputDocument doc;
  TFakePrinter printer;
  PrintDevice().IsPrintTest = true;
  doc.Report.FPrintSetup.Pages = {1, 2};
  doc.Report.FPrintSetup.Copies = 3;
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_TRUE(doc.Printed.empty());
  EXPECT_EQ(printer.Sheets(), 1);
}

TEST(PrintJob, CancelledSetupOrFailedJobPrintsNothing) {
  TOutputDocument doc;
  TFakePrinter printer;
  // Nothing chosen yet: the setup dialog is asked, and the test's dialogs answer Cancel.
  TPqReportPrintJob(doc.Report).Print(false);
  EXPECT_EQ(printer.Scope.Fake->JobsStarted, 0);

  printer.Scope.Fake->JobsFail = true;
  doc.Report.FPrintSetup.Pages = {1};
  TScriptedBoxes boxes;
  TPqReportPrintJob(doc.Report).Print(false);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "프린터에 에러가 발생하였습니다!");
  EXPECT_TRUE(doc.Printed.empty());
  Application.Tag = 1;
  TPqReportPrintJob(doc.Report).Print(false);
  Application.Tag = 0;
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_EQ(boxes.Calls[1].Text, "An error occurred in the printer!");
}

// ---- a real printer: the CUPS PDF queue, its output read back with poppler ----

// A queue job's pages wait in a spool file only while the job runs: once it is sent, given up by a
// stop between sheets, or ended by an error while a sheet is drawn, its file is gone at once, not
// only at the program's next start.
TEST(PrintJob, EveryEndOfAQueueJobRemovesItsSpoolFile) {
  TTempProgramFolder program(false);
  TW_PRINT_ON_TEST_QUEUE_A4();
  PrintDevice().FileName.clear();
  TOutputDocument doc(3);
  doc.Report.FPrintSetup.Pages = {1, 2, 3};
  const auto spooled = [] {
    return QDir(PrintSpoolFolder()).entryList({QStringLiteral("print-*.pdf")}, QDir::Files);
  };
  const std::function<bool(int)> ends[] = {
      [](int Done) { return Done < 1; },
      [](int Done) -> bool {
        if (Done == 1) throw EInvalidOperation(QStringLiteral("a sheet that cannot be drawn"));
        return true;
      },
      [](int) { return true; },
  };
  for (const auto& end : ends) {
    TPqReportPrintJob job(doc.Report);
    bool waiting = false;
    job.Progress = [&](int Done, int) {
      waiting = waiting || !spooled().isEmpty();
      return end(Done);
    };
    try {
      job.Print(false);
    } catch (const EInvalidOperation&) {
    }
    EXPECT_TRUE(waiting) << "the job spools into the program's temporary folder";
    EXPECT_EQ(spooled(), QStringList());
  }
}

namespace {

// As root every folder is writable; a folder that refuses writes needs another user for the call.
class TUnprivileged {
public:
  TUnprivileged() {
    if (::geteuid() == 0) FDropped = ::seteuid(65534) == 0;
  }
  ~TUnprivileged() {
    if (FDropped) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  TUnprivileged(const TUnprivileged&) = delete;
  TUnprivileged& operator=(const TUnprivileged&) = delete;

private:
  bool FDropped = false;
};

} // namespace

// A temporary folder the person cannot write is no printer error: the box says that the spool file
// could not be made, where and why, in the interface's language, and nothing reaches the queue.
TEST(PrintJob, ASpoolFolderThatRefusesTheFileIsSaidAsSuch) {
  TTempProgramFolder program(false);
  TW_PRINT_ON_TEST_QUEUE_A4();
  PrintDevice().FileName.clear();
  TOutputDocument doc;
  doc.Report.FPrintSetup.Pages = {1};
  const QString folder = PrintSpoolFolder();
  ASSERT_TRUE(QDir().mkpath(folder));
  // The program folder is open to look into; only its temporary folder refuses new files.
  ASSERT_TRUE(QFile::setPermissions(program.Folder(), QFileDevice::Permissions(0x7755)));
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
  const struct {
    int Tag;
    QString Says, Reason;
  } languages[] = {
      {0, QStringLiteral("스풀 파일을 %1 폴더에 만들 수 없습니다").arg(folder),
       QStringLiteral("권한이 없습니다")},
      {1,
       QStringLiteral(
           "spool file that holds the pages until the printer takes them cannot be made in the folder %1")
           .arg(folder),
       QStringLiteral("Permission denied")},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.Tag);
    TScriptedBoxes boxes;
    Application.Tag = l.Tag;
    {
      TUnprivileged as;
      TPqReportPrintJob(doc.Report).Print(false);
    }
    Application.Tag = 0;
    EXPECT_TRUE(doc.Printed.empty());
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_TRUE(boxes.Calls[0].Text.contains(l.Says)) << boxes.Calls[0].Text.toStdString();
    EXPECT_TRUE(boxes.Calls[0].Text.contains(l.Reason)) << boxes.Calls[0].Text.toStdString();
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {

// Millimetres from the sheet's left (top) edge to the first pixel that matches near the row
// (column) at YMm (XMm), scanning from FromMm; thin lines may fall a pixel beside the row.
double FirstInRow(const QImage& Img, double Dpi, double YMm, double FromMm,
                  const std::function<bool(QRgb)>& Match) {
  const int y0 = Round(YMm / 25.4 * Dpi);
  for (int x = Round(FromMm / 25.4 * Dpi); x < Img.width(); ++x)
    for (int y = std::max(0, y0 - 2); y <= std::min(Img.height() - 1, y0 + 2); ++y)
      if (Match(Img.pixel(x, y))) return x * 25.4 / Dpi;
  return -1;
}
double FirstInColumn(const QImage& Img, double Dpi, double XMm, double FromMm,
                     const std::function<bool(QRgb)>& Match) {
  const int x0 = Round(XMm / 25.4 * Dpi);
  for (int y = Round(FromMm / 25.4 * Dpi); y < Img.height(); ++y)
    for (int x = std::max(0, x0 - 2); x <= std::min(Img.width() - 1, x0 + 2); ++x)
      if (Match(Img.pixel(x, y))) return y * 25.4 / Dpi;
  return -1;
}
bool Reddish(QRgb c) {
  return qRed(c) > 150 && qGreen(c) < 120;
}
bool Dark(QRgb c) {
  return qRed(c) < 170 && qGreen(c) < 170 && qBlue(c) < 170;
}

} // namespace

TEST(PrintJob, PrintedSheetsLandWhereTheStockAndOffsetsPutThem) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdfinfo"))
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  TOutputDocument doc;
  // A frame with a line of text, centred, on the first page.
  TPqPage& first = *doc.Report.GetPages()->GetPage(0);
  auto* frame = new TdCustomFrame(&first);
  frame->SetDiagram(&first);
  frame->SetBounds(400, 600, 240, 60);
  frame->Right = frame->GetRight();
  frame->Bottom = frame->GetBottom();
  frame->Frame->SetVisible(false);
  frame->FirstTextCell()->SetText(QStringLiteral("TAGWELLER"));
  first.AddObject(frame);
  QTemporaryDir dir;

  const struct {
    const char* What;
    double Left, Top;
    bool Center, Test;
    int Zoom;
  } runs[] = {
      {"margins", 5, 7, false, false, 100},
      {"centred", 0, 3, true, false, 100},
      {"zoom", 2, 2, false, false, 50},
      {"test print", 4, 6, false, true, 100},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.What);
    const QString pdf = dir.filePath(QString("%1.pdf").arg(run.What).replace(' ', '-'));
    d.FileName = pdf;
    d.LeftMargine = run.Left;
    d.TopMargine = run.Top;
    d.IsAlignCenter = run.Center;
    d.PrintZoom = run.Zoom;
    d.IsPrintLine = true;
    d.IsPrintTest = run.Test;
    doc.Report.FPrintSetup.Pages = {1, 2};
    doc.Report.FPrintSetup.Copies = 1;
    TPqReportPrintJob(doc.Report).Print(false);
    d.FileName.clear();
    d.IsPrintTest = false;

    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(run.Test ? 1 : 2))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")))
        << info.toStdString();
    RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
    QImage img(dir.filePath("page-1.png"));
    if (img.isNull()) img = QImage(dir.filePath("page-01.png"));
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_RGB32);

    const double k = run.Zoom / 100.0;
    double shiftX = run.Left, shiftY = run.Top;
    if (run.Center) shiftX = run.Left + 105 - 8.25 * 25.4 / 2;
    // The first cell's corner on paper.
    const double cellX = shiftX + 12.7 * k, cellY = shiftY + 12.7 * k;
    if (run.Test) {
      // The cross: its lines run 20 printer pixels before the corner and 80 after.
      const double px = 25.4 / d.PixelsPerInchX();
      EXPECT_NEAR(FirstInRow(img, 300, cellY, 0, Dark), cellX - 20 * px, 0.3);
      EXPECT_NEAR(FirstInColumn(img, 300, cellX, 0, Dark), cellY - 20 * px, 0.3);
      EXPECT_LT(FirstInRow(img, 300, cellY + 5, 0, Dark), 0) << "no objects, no other cells";
      continue;
    }
    EXPECT_NEAR(FirstInRow(img, 300, cellY + 10 * k, 0, Reddish), cellX, 0.3) << "left edge of cell (0, 0)";
    EXPECT_NEAR(FirstInColumn(img, 300, cellX + 10 * k, 0, Reddish), cellY, 0.3) << "top edge of cell (0, 0)";
    // Cell (1, 2): 2 x 2.25 inches across, 1.25 inches down.
    EXPECT_NEAR(FirstInRow(img, 300, cellY + 31.75 * k + 10 * k, cellX + 110 * k, Reddish), cellX + 114.3 * k,
                0.3);
    // The object's box at (200, 300) design pixels.
    EXPECT_NEAR(FirstInRow(img, 300, shiftY + 310 * 25.4 / 96 * k, 0, Dark), shiftX + 200 * 25.4 / 96 * k,
                0.3);
    EXPECT_NEAR(FirstInColumn(img, 300, shiftX + 210 * 25.4 / 96 * k, 0, Dark), shiftY + 300 * 25.4 / 96 * k,
                0.3);
    // The frame's text: inside the frame, centred across it.
    const double mm = 25.4 / 96 * k;
    const QRectF box(shiftX + 400 * mm, shiftY + 600 * mm, 240 * mm, 60 * mm);
    const QRect px = QRectF(box.x() / 25.4 * 300, box.y() / 25.4 * 300, box.width() / 25.4 * 300,
                            box.height() / 25.4 * 300)
                         .toAlignedRect()
                         .adjusted(-40, -40, 40, 40);
    QRect ink;
    for (int y = px.top(); y <= px.bottom(); ++y)
      for (int x = px.left(); x <= px.right(); ++x)
        if (Dark(img.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << "the frame's text was printed";
    const QRectF inkMm(ink.x() * 25.4 / 300, ink.y() * 25.4 / 300, ink.width() * 25.4 / 300,
                       ink.height() * 25.4 / 300);
    EXPECT_TRUE(box.adjusted(-0.3, -0.3, 0.3, 0.3).contains(inkMm)) << "ink outside the frame";
    EXPECT_NEAR(inkMm.center().x(), box.center().x(), 0.3);
  }
  d.IsPrintLine = false;
  d.PrintZoom = 100;
  d.LeftMargine = d.TopMargine = 0;
  d.IsAlignCenter = false;
}

// A landscape sheet printed centred lies on the paper as it lies on the screen: a full A4
// landscape stock starts at the paper's corner, its first label half an inch in.
TEST(PrintJob, CentredLandscapeSheetLandsOnThePaper) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  TOutputDocument doc(1);
  auto ls = std::make_shared<TIndexLabelSize>(*TestStock());
  ls->SetOrientation(pLandscape);
  ls->SetPageWidth(297 / 25.4f);
  ls->SetPageHeight(210 / 25.4f);
  ls->fRows = ls->fColumns = 1;
  ls->SetWidth(10);
  ls->SetHeight(7);
  doc.Report.GetPages()->GetPage(0)->SetLabelSize(ls);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("landscape.pdf");
  d.FileName = pdf;
  d.LeftMargine = d.TopMargine = 0;
  d.IsAlignCenter = true;
  d.PrintZoom = 100;
  d.IsPrintLine = true;
  d.IsPrintTest = false;
  doc.Report.FPrintSetup.Pages = {1};
  doc.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(doc.Report, d).Print(false);
  d.FileName.clear();
  d.IsAlignCenter = false;
  d.IsPrintLine = false;
  RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
  QImage img(dir.filePath("page-1.png"));
  ASSERT_FALSE(img.isNull());
  img = img.convertToFormat(QImage::Format_RGB32);
  ASSERT_GT(img.width(), img.height()) << "a landscape page";
  // The label's top edge and left edge, 12.7 mm in from the paper's edges.
  EXPECT_NEAR(FirstInColumn(img, 300, 100, 0, Reddish), 12.7, 0.3);
  EXPECT_NEAR(FirstInRow(img, 300, 100, 0, Reddish), 12.7, 0.3);
}

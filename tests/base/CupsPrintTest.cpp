// Printing through a real CUPS queue (scripts/cups-queue sets up "Tagweller_PDF"), checked with
// poppler's pdfinfo and pdftoppm.
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "platform/Canvas.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// The index of the test queue in the device, or -1 with the reason in Why.
int TestQueue(QString& Why) {
  // The device list is refreshed before the lookup, so a queue added since the last listing is
  // found.
  TPqPrintDevice& d = PrintDevice();
  d.Refresh();
  int index = d.FindPrintDevice(TestQueueName(), QString());
  if (index < 0)
    Why = QString("CUPS queue %1 is not reachable (scripts/cups-queue starts cupsd and adds it)")
              .arg(TestQueueName());
  return index;
}

// Declares the index in the calling test and leaves that test when there is no queue. GTEST_SKIP
// returns from the function it stands in, so this belongs directly in a test body, and once per
// scope because of why_.
#define REQUIRE_QUEUE(index)                                                                                 \
  QString why_;                                                                                              \
  const int index = TestQueue(why_);                                                                         \
  if (index < 0) GTEST_SKIP() << why_.toStdString();

// The bounding box of the dark pixels of an image, in millimetres at the given resolution.
QRectF DarkBoxMm(const QImage& Image, double Dpi) {
  // The box starts inside out, so the first dark pixel sets all four edges. If none is found, r
  // stays -1 and an empty rectangle is returned.
  int l = Image.width(), t = Image.height(), r = -1, b = -1;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (qGray(Image.pixel(x, y)) < 100) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  if (r < 0) return {};
  // At 50 dpi a pixel is 25.4 / 50 = 0.508 mm. The last pixel belongs to the box, hence the + 1:
  // columns 40 to 118 are 79 pixels, about 40.1 mm.
  const double k = 25.4 / Dpi;
  return QRectF(l * k, t * k, (r - l + 1) * k, (b - t + 1) * k);
}

} // namespace

TEST(CupsPrint, ListsTheQueueWithItsPapersAndStatus) {
  REQUIRE_QUEUE(index);
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(index);
  EXPECT_EQ(d.CurrentDevice(), TestQueueName());
  // An assertion, not an expectation, as the paper and resolution checks after it make sense just
  // for a device with settings.
  ASSERT_NE(d.DeviceMode(), nullptr);
  EXPECT_GE(d.FindPaper(DMPAPER_A4), 0) << "the PDF queue offers A4";
  EXPECT_GT(d.PixelsPerInchY(), 0);
  EXPECT_GT(d.GetPageWidth(), 0);
  auto status = d.CurrentStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->Driver.isEmpty());
}

TEST(CupsPrint, TwoPagesIntoAPdfFileLandWhereTheOffsetsPutThem) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdfinfo"))
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) missing";
  REQUIRE_QUEUE(index);
  // The folder removes itself with the PDF and the page images when the test ends.
  QTemporaryDir dir;
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(index);
  ASSERT_TRUE(d.SelectPaper(DMPAPER_A4));
  d.SetOrientation(ppoPortrait);
  // Sends the pages to this file instead of the queue. The device is shared between tests, so the
  // name is cleared again after EndDoc.
  d.FileName = dir.filePath("job.pdf");
  d.Title = "Two pages";

  ASSERT_GT(d.BeginDoc(), 0);
  // Rectangles in millimetres from the sheet's top-left corner, one per page; the second page
  // is turned to landscape in the middle of the job.
  const QRectF wanted[2] = {QRectF(20, 30, 40, 20), QRectF(200, 100, 30, 50)};
  TCanvas& canvas = d.Canvas();
  canvas.Brush.Color = clBlack;
  canvas.Brush.Style = bsSolid;
  for (int page = 0; page < 2; ++page) {
    if (page > 0) {
      // Set before NewPage, so that it applies to the page about to start and not to the one
      // already drawn.
      d.SetOrientation(ppoLandscape);
      d.NewPage();
    }
    // Resolution and offsets are asked for again on each page, since turning the sheet can change
    // them.
    const double dpi = d.PixelsPerInchX();
    const int offX = d.PhysOffsetX(), offY = d.PhysOffsetY();
    const QRectF& w = wanted[page];
    const double k = dpi / 25.4;
    // Positions are measured from the sheet's corner but the canvas starts at the printable area,
    // so the offsets are taken off. At 300 dpi, 20 mm is 236 pixels, less the offset.
    canvas.FillRect(Bounds(Round(w.x() * k) - offX, Round(w.y() * k) - offY, Round(w.width() * k),
                           Round(w.height() * k)));
  }
  EXPECT_EQ(d.PageNumber(), 2);
  d.EndDoc();
  d.FileName.clear();

  // Given a page range, pdfinfo lists a size for each page. A4 on its side is about 842 by 595
  // points; the pattern lets the first number round either way.
  const QString sizes = RunTool("pdfinfo", {"-f", "1", "-l", "2", dir.filePath("job.pdf")});
  EXPECT_TRUE(sizes.contains(QRegularExpression("Page\\s+2 size:\\s+84[12](\\.\\d+)? x 595")))
      << sizes.toStdString();
  // Puts the shared device back to portrait for the tests that follow.
  d.SetOrientation(ppoPortrait);
  const QString info = RunTool("pdfinfo", {dir.filePath("job.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")))
      << info.toStdString();

  // Rendered at 50 dpi, so the 1 mm tolerance below is about two pixels, enough for rounding and
  // soft edges.
  RunTool("pdftoppm", {"-r", "50", "-png", dir.filePath("job.pdf"), dir.filePath("page")});
  for (int page = 0; page < 2; ++page) {
    QImage image(dir.filePath(QString("page-%1.png").arg(page + 1)));
    ASSERT_FALSE(image.isNull()) << "page " << page + 1;
    const QRectF got = DarkBoxMm(image, 50);
    const QRectF& w = wanted[page];
    EXPECT_NEAR(got.x(), w.x(), 1.0) << "page " << page + 1;
    EXPECT_NEAR(got.y(), w.y(), 1.0) << "page " << page + 1;
    EXPECT_NEAR(got.width(), w.width(), 1.0) << "page " << page + 1;
    EXPECT_NEAR(got.height(), w.height(), 1.0) << "page " << page + 1;
  }
}

// Jobs of the test queue whose title is Title, in any state.
static int JobsTitled(const QString& Title) {
  // CUPS allocates the list and cupsFreeJobs releases it. On failure the count is -1, the loop
  // does not run and the result is 0.
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, and finished jobs are included, so one that completes
  // quickly is still counted.
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, TestQueueName().toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (QString::fromUtf8(jobs[i].title) == Title) ++count;
  cupsFreeJobs(n, jobs);
  return count;
}

TEST(CupsPrint, ACancelledJobSendsNothingToTheQueue) {
  REQUIRE_QUEUE(index);
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(index);
  // The process number keeps this run's jobs apart from those an earlier run left in the queue's
  // history.
  const QString title = QString("tagweller-cancel-%1").arg(QCoreApplication::applicationPid());
  d.Title = title;
  ASSERT_GT(d.BeginDoc(), 0);
  for (int page = 0; page < 3; ++page) {
    if (page > 0) d.NewPage();
    d.Canvas().Rectangle(100, 100, 400, 400);
  }
  d.Abort();
  EXPECT_FALSE(d.Printing());

  // A job reaches the scheduler synchronously when it is sent; give a wrong one time to show.
  QThread::msleep(1500);
  EXPECT_EQ(JobsTitled(title), 0) << "the pages drawn before Cancel were still printed";

  // The device prints again after a cancelled job, and that job does arrive.
  const QString next = title + "-next";
  d.Title = next;
  ASSERT_GT(d.BeginDoc(), 0);
  d.Canvas().Rectangle(100, 100, 400, 400);
  d.EndDoc();
  // Waits until the job is first seen, or 30 seconds at most; the check after the loop also
  // catches a job sent twice.
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired() && JobsTitled(next) == 0)
    QThread::msleep(200);
  EXPECT_EQ(JobsTitled(next), 1);
}

TEST(CupsPrint, AJobSentToTheQueueCompletes) {
  REQUIRE_QUEUE(index);
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(index);
  const QString title = QString("tagweller-test-%1").arg(QCoreApplication::applicationPid());
  d.Title = title;
  ASSERT_GT(d.BeginDoc(), 0);
  d.Canvas().Rectangle(100, 100, 400, 400);
  d.EndDoc();

  // The scheduler takes the job and cups-pdf finishes it; bounded wait.
  bool found = false, completed = false;
  // Each pass fetches a fresh list, because the state in an old one does not change. A job that
  // ends cancelled or aborted never counts as completed, so the loop then runs to its deadline.
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired() && !completed) {
    cups_job_t* jobs = nullptr;
    int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, TestQueueName().toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
      if (QString::fromUtf8(jobs[i].title) == title) {
        found = true;
        // Needs the completed state itself; found alone shows just that the job arrived, which
        // lets the two messages below tell the failures apart.
        completed = jobs[i].state == IPP_JSTATE_COMPLETED;
      }
    cupsFreeJobs(n, jobs);
    if (!completed) QThread::msleep(200);
  }
  EXPECT_TRUE(found) << "the job never reached the queue";
  EXPECT_TRUE(completed) << "the job did not complete within 30 s";
}

// A queue job's pages wait in the program's own temporary folder, and what a killed run left there
// (or, from earlier versions, in the system's) goes at the next start; a job still going stays.
TEST(CupsPrint, SpoolFilesLiveInTheProgramsTemporaryFolderAndLeftOnesGo) {
  TTempProgramFolder program(false);
  // No job has run in this folder yet, so it may not exist, and the stub files need it.
  QDir().mkpath(PrintSpoolFolder());
  EXPECT_TRUE(PrintSpoolFolder().startsWith(program.Folder()));
  const auto put = [](const QString& Path) {
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly)) f.write("%PDF-1.4\n");
    return Path;
  };
  const QString left = put(QDir(PrintSpoolFolder()).filePath("print-killed.pdf"));
  const QString older = put(
      QDir::temp().filePath(QString("tagweller-print-killed%1.pdf").arg(QCoreApplication::applicationPid())));
  // Lies in the same folder but lacks the "print-" prefix, so it must survive the clearing; the
  // expected count of 2 covers the other two files.
  const QString other = put(QDir(PrintSpoolFolder()).filePath("notes.pdf"));
  EXPECT_EQ(ClearLeftSpoolFiles(), 2);
  EXPECT_FALSE(QFile::exists(left));
  EXPECT_FALSE(QFile::exists(older));
  EXPECT_TRUE(QFile::exists(other)) << "only spool files are cleared";

  // The clearing needs no queue, so it is checked before this possible skip; REQUIRE_QUEUE at the
  // top would lose that part.
  QString why;
  const int index = TestQueue(why);
  if (index < 0) GTEST_SKIP() << why.toStdString();
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(index);
  // An empty file name sends the job to the queue, which is what makes it spool.
  d.FileName.clear();
  d.Title = QString("tagweller-spool-%1").arg(QCoreApplication::applicationPid());
  ASSERT_GT(d.BeginDoc(), 0);
  d.Canvas().Rectangle(100, 100, 400, 400);
  // Listed while the job is open, to compare after the clearing: the same single file must still
  // be there, and gone once the job is aborted.
  const QStringList spooling = QDir(PrintSpoolFolder()).entryList({"print-*.pdf"}, QDir::Files);
  EXPECT_EQ(spooling.size(), 1) << "the job spools into the program's temporary folder";
  EXPECT_EQ(ClearLeftSpoolFiles(), 0) << "a job still going keeps its file";
  EXPECT_EQ(QDir(PrintSpoolFolder()).entryList({"print-*.pdf"}, QDir::Files), spooling);
  d.Abort();
  EXPECT_TRUE(QDir(PrintSpoolFolder()).entryList({"print-*.pdf"}, QDir::Files).isEmpty());
}

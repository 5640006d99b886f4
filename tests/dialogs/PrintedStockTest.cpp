// A new document started from a catalogue product and printed through the CUPS PDF queue: the cut
// lines of the first and the last label land where the catalogue row puts them (read back with
// poppler at 300 dpi).
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "merge/PrintJob.h"

#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kDpi = 300;

bool Reddish(QRgb c) {
  return qRed(c) > 150 && qGreen(c) < 120;
}

// Millimetres from the sheet's left edge to the first cut-line pixel near the row at YMm,
// scanning rightwards from FromMm; -1 when there is none.
double FirstAcross(const QImage& Img, double YMm, double FromMm) {
  const int y0 = Round(YMm / 25.4 * kDpi);
  for (int x = std::max(0, Round(FromMm / 25.4 * kDpi)); x < Img.width(); ++x)
    for (int y = std::max(0, y0 - 2); y <= std::min(Img.height() - 1, y0 + 2); ++y)
      if (Reddish(Img.pixel(x, y))) return x * 25.4 / kDpi;
  return -1;
}
double FirstDown(const QImage& Img, double XMm, double FromMm) {
  const int x0 = Round(XMm / 25.4 * kDpi);
  for (int y = std::max(0, Round(FromMm / 25.4 * kDpi)); y < Img.height(); ++y)
    for (int x = std::max(0, x0 - 2); x <= std::min(Img.width() - 1, x0 + 2); ++x)
      if (Reddish(Img.pixel(x, y))) return y * 25.4 / kDpi;
  return -1;
}

} // namespace

TEST(PrintedStock, NewDocumentsPrintTheirLabelsWhereTheCatalogueSays) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  TTempProgramFolder folder;
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  d.LeftMargine = d.TopMargine = 0;
  d.IsAlignCenter = false;
  d.PrintZoom = 100;
  d.IsPrintTest = false;
  d.IsPrintLine = true;
  QTemporaryDir dir;

  // Product, and its row in millimetres: columns, rows, left, top, width, height, gaps.
  const struct {
    const char* Product;
    int Columns, Rows;
    double Left, Top, W, H, HS, VS;
  } products[] = {
      {"3121(21칸)", 3, 7, 7.2, 15.15, 63.5, 38.1, 2.54, 0},
      {"3106(4칸)", 2, 2, 4.65, 9.5, 99.1, 139, 2.5, 0},
      {"3165(65칸)", 5, 13, 4.75, 10.7, 38.1, 21.2, 2.5, 0},
      {"3140(40칸)", 4, 10, 9.85, 21.5, 45.7, 25.4, 2.5, 0},
      {"3224(원형 24칸)", 4, 6, 10, 8.5, 40, 40, 10, 8},
      {"3212(원형 12칸)", 3, 4, 10, 13.5, 60, 60, 5, 10},
      {"3142(CD 2칸)", 1, 2, 46.5, 21, 117, 117, 0, 21},
  };
  for (const auto& p : products) {
    SCOPED_TRACE(p.Product);
    // The new-job dialog as the user meets it: preset, a click on the product, OK.
    TNewJobForm form;
    form.PaperPortrait = true;
    form.LabelSelect(0, 0, 0);
    const auto items = form.LabelListBox->findItems(QString::fromUtf8(p.Product), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    form.LabelListBox->setCurrentItem(items[0]);
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    ASSERT_EQ(form.result(), mrOk);

    TPqCustomReportPmm report;
    TPqPage* page = report.GetPages()->Add(QStringLiteral("1"));
    page->SetLabelSize(form.fLabelSize);
    const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(&p - products));
    d.FileName = pdf;
    report.FPrintSetup.Pages = {1};
    report.FPrintSetup.Copies = 1;
    TPqReportPrintJob(report).Print(false);
    d.FileName.clear();
    const QString png = dir.filePath(QStringLiteral("sheet%1").arg(&p - products));
    RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, png});
    QImage img(png + ".png");
    ASSERT_FALSE(img.isNull()) << "no page came out of the queue";
    img = img.convertToFormat(QImage::Format_RGB32);

    // First label: left and top edges; last label: left, top and right edges.
    const double lastLeft = p.Left + (p.Columns - 1) * (p.W + p.HS);
    const double lastTop = p.Top + (p.Rows - 1) * (p.H + p.VS);
    EXPECT_NEAR(FirstAcross(img, p.Top + p.H / 2, 0), p.Left, 0.3);
    EXPECT_NEAR(FirstDown(img, p.Left + p.W / 2, 0), p.Top, 0.3);
    EXPECT_NEAR(FirstAcross(img, lastTop + p.H / 2, lastLeft - p.HS / 2 - 0.2), lastLeft, 0.3);
    EXPECT_NEAR(FirstDown(img, lastLeft + p.W / 2, lastTop - p.VS / 2 - 0.2), lastTop, 0.3);
    EXPECT_NEAR(FirstAcross(img, lastTop + p.H / 2, lastLeft + p.W / 2), lastLeft + p.W, 0.3);
  }
  d.IsPrintLine = false;
}

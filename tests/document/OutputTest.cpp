// Printing, preview and export of a document: which sheets go out in which order, where they
// land on paper (checked on a real PDF with poppler), and which picture files an export writes.
#include "document/Output.h"
#include "DocumentFixtures.h"
#include "LabelStockFixtures.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "platform/Pictures.h"
#include "tests/common/FakePrintSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An object that prints a black box at its design position and notes the page it printed on.
class TPrintBox : public TTestObject {
  TW_DCONTROL_CLASS(TPrintBox)
public:
  explicit TPrintBox(TPqPage* AOwner) : TTestObject(AOwner), FPage(AOwner) {}
  TRect Box{200, 300, 260, 340};
  static inline std::vector<int>* Printed = nullptr;
  void SetPrintAdjustInfo(const TPqPrintAdjustInfo& Info) override {
    PrintAdjustInfo = Info;
    TPqPage* page = FPage;
    TPqCustomReportPmm* report = page ? page->GetReportPmm() : nullptr;
    TCanvas* canvas = page ? page->GetCanvas() : nullptr;
    if (!report || !canvas) return;
    if (Printed) Printed->push_back(report->GetPageIndex() + 1);
    canvas->Brush.Color = clBlack;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(report->ClientToCanvas(Box));
  }

private:
  TPqPage* FPage;
};

class TPreviewReport : public TTestReport {
public:
  int Previews = 0;
  TPqReportPmmPreviewParam Last;
  QImage FirstPage;
  void ShowReportPmmPreview(TPqReportPmmPreviewParam& Param) override {
    ++Previews;
    Last = Param;
    if (!Param.MetaArr.empty() && Param.MetaArr[0]) FirstPage = Param.MetaArr[0]->ToImage();
  }
};

// A document of Pages pages named P1.., each with one printing box.
struct TDocument {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TPreviewReport Report;
  std::vector<int> Printed;
  explicit TDocument(int Pages = 2) {
    TPrintBox::Printed = &Printed;
    auto ls = TestStock();
    for (int i = 0; i < Pages; ++i) {
      TPqPage* page = Report.GetPages()->Add(QStringLiteral("P%1").arg(i + 1));
      page->SetLabelSize(ls);
      page->AddObject(new TPrintBox(page));
    }
  }
  ~TDocument() { TPrintBox::Printed = nullptr; }
};

} // namespace

TEST(Output, LabelsChooseTheirPages) {
  const struct {
    std::vector<int> Labels;
    int PerPage;
    std::vector<int> Pages;
  } cases[] = {
      {{24, 25}, 24, {1, 2}}, {{24}, 24, {1}},       {{1, 30, 2, 48}, 24, {1, 2}},
      {{49, 3}, 24, {3, 1}},  {{0, -4, 5}, 24, {1}}, {{5}, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PagesOfLabels(c.Labels, c.PerPage), c.Pages);
}

TEST(Output, CollationDecidesTheSheetOrder) {
  EXPECT_EQ(SheetOrder({1, 2}, 2, true), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(SheetOrder({1, 2}, 2, false), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(SheetOrder({3}, 0, false), (std::vector<int>{3}));
}

TEST(Output, MarginsAndCentringShiftTheSheet) {
  // A 8.25 x 11.5 inch stock at 600 dpi.
  EXPECT_EQ(PrintMarginOffset(false, false, 5, 7, 600, 600, 8.25, 11.5), TPoint(118, 165));
  EXPECT_EQ(PrintMarginOffset(true, false, 0, 0, 600, 600, 8.25, 11.5),
            TPoint(Round(600 * (105 / 25.4 - 4.125)), 0));
  EXPECT_EQ(PrintMarginOffset(false, true, 0, 0, 600, 600, 8.25, 11.5),
            TPoint(Round(600 * (210 / 25.4 - 11.5)), 0));
  EXPECT_EQ(PrintMarginOffset(true, true, 2, 3, 300, 300, 8.25, 11.5),
            TPoint(Round(300 * ((126 - 2) / 25.4 - 4.125)), Round(300 * ((3 + 297) / 25.4 - 8.25))));
}

TEST(Output, PicturesGetSafeNames) {
  EXPECT_EQ(SafePictureName("1번"), "1번");
  EXPECT_EQ(SafePictureName("a/b\\c\td"), "a_b_c_d");
}

namespace {

struct TFakePrinter {
  TFakePrintScope Scope;
  TFakePrinter() {
    Scope.Fake->Queues = {FakeQueue("Labels")};
    PrintDevice().SetPrinterIndex(0);
    PrintDevice().IsPrintTest = false;
    PrintDevice().IsPrintLine = false;
    PrintDevice().PrintZoom = 100;
  }
  ~TFakePrinter() {
    PrintDevice().IsPrintTest = false;
    PrintDevice().IsPrintLine = false;
  }
  int Sheets() const {
    int n = 0;
    for (const QString& e : Scope.Fake->Events)
      n += e == "Start" || e == "NewPage";
    return n;
  }
};

} // namespace

TEST(Output, PrintsTheChosenPagesInCopyOrder) {
  TDocument doc;
  TFakePrinter printer;
  doc.Report.FPrintSetup.Pages = {1, 2};
  doc.Report.FPrintSetup.Copies = 2;
  doc.Report.FPrintSetup.Collate = true;
  doc.Report.Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(printer.Sheets(), 4) << "one job, a new page before every sheet but the first";
  EXPECT_EQ(printer.Scope.Fake->Events.back(), "End");
  EXPECT_EQ(printer.Scope.Fake->LastRequest.Title, "Tagweller ");
  EXPECT_EQ(doc.Report.GetState(), prsNone);
  EXPECT_EQ(doc.Report.GetViewScale(), 100);

  doc.Printed.clear();
  doc.Report.FPrintSetup.Collate = false;
  doc.Report.Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 1, 2, 2}));
}

TEST(Output, LabelsChosenForPrintingPickTheirSheets) {
  TDocument doc(3);
  TFakePrinter printer;
  doc.Report.FPrintSetup.Labels = {24, 25};
  doc.Report.Print(false);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1, 2}));
  EXPECT_TRUE(doc.Report.vPrintLabels.empty()) << "the choice is used once";
}

TEST(Output, TestPrintIsPageOneWithoutObjects) {
  TDocument doc;
  TFakePrinter printer;
  PrintDevice().IsPrintTest = true;
  doc.Report.FPrintSetup.Pages = {1, 2};
  doc.Report.FPrintSetup.Copies = 3;
  doc.Report.Print(false);
  EXPECT_TRUE(doc.Printed.empty());
  EXPECT_EQ(printer.Sheets(), 1);
  EXPECT_FALSE(doc.Report.IsPrintTest);
}

TEST(Output, CancelledSetupOrFailedJobPrintsNothing) {
  TDocument doc;
  TFakePrinter printer;
  // Nothing chosen yet: the setup dialog is asked, and the test's dialogs answer Cancel.
  doc.Report.Print(false);
  EXPECT_EQ(printer.Scope.Fake->JobsStarted, 0);
  EXPECT_EQ(doc.Report.GetState(), prsNone);

  printer.Scope.Fake->JobsFail = true;
  doc.Report.FPrintSetup.Pages = {1};
  TScriptedBoxes boxes;
  doc.Report.Print(false);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "프린터에 에러가 발생하였습니다!");
  EXPECT_TRUE(doc.Printed.empty());
  EXPECT_EQ(doc.Report.GetState(), prsNone);
}

TEST(Output, ExportWritesOnePictureSetPerPage) {
  TDocument doc;
  doc.Report.GetPages()->GetPage(1)->SetNameDirect("2/번");
  QTemporaryDir dir;
  doc.Report.SaveImageName = dir.filePath("sheet.jpg");
  doc.Report.Preview(true, false);
  QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"sheet-2_번.bmp", "sheet-2_번.jpeg", "sheet-P1.bmp", "sheet-P1.jpeg"}));
  // Bitmaps at 200 %: the sheet of 8.25 x 11.5 inches at 192 pixels per inch, the box at twice
  // its design position.
  TPicture bmp;
  bmp.LoadFromFile(dir.filePath("sheet-P1.bmp"));
  EXPECT_EQ(bmp.Width(), 1584);
  EXPECT_EQ(bmp.Height(), 2208);
  const QImage img = bmp.Graphic()->ToImage();
  EXPECT_EQ(img.pixelColor(450, 650), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(530, 650), QColor(Qt::white));

  // Metafiles at 100 %, with the label outlines when asked; the extension in any letter case.
  QTemporaryDir emfDir;
  doc.Report.SaveImageName = emfDir.filePath("sheet.EMF");
  doc.Report.Preview(true, true);
  TPicture emf;
  emf.LoadFromFile(emfDir.filePath("sheet-P1.emf"));
  ASSERT_NE(emf.Metafile(), nullptr);
  const QImage page = emf.Graphic()->ToImage();
  EXPECT_EQ(page.size(), QSize(792, 1104));
  EXPECT_EQ(page.pixelColor(230, 320).rgb(), QColor(Qt::black).rgb());
  const QColor cut = page.pixelColor(100, 48);
  EXPECT_TRUE(std::abs(cut.red() - 0xE8) < 8 && std::abs(cut.green() - 0x14) < 8 &&
              std::abs(cut.blue() - 0x82) < 8)
      << "cut line";
  EXPECT_TRUE(QFile::exists(emfDir.filePath("sheet-2_번.emf")));

  QTemporaryDir other;
  doc.Report.SaveImageName = other.filePath("sheet.png");
  doc.Report.Preview(true, false);
  EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());
}

TEST(Output, PreviewGetsTheFirstPageRendered) {
  TDocument doc(3);
  doc.Report.ScrollPos = TPoint(40, 50);
  doc.Report.Preview(false, false);
  ASSERT_EQ(doc.Report.Previews, 1);
  EXPECT_EQ(doc.Report.Last.MetaArr.size(), 1u);
  EXPECT_EQ(doc.Report.Last.PageArr, (std::vector<Word>{1, 2, 3}));
  EXPECT_EQ(doc.Report.Last.LabelCount, 24);
  EXPECT_EQ(doc.Report.Last.PageWidth, 792);
  EXPECT_EQ(doc.Report.Last.PageHeight, 1104);
  EXPECT_EQ(doc.Printed, (std::vector<int>{1}));
  // The scroll position of the design view does not move the picture.
  EXPECT_EQ(doc.Report.FirstPage.pixelColor(230, 320).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(doc.Report.ScrollPos, TPoint(40, 50));
  EXPECT_EQ(doc.Report.GetState(), prsNone);
}

// ---- a real printer: the CUPS PDF queue, its output read back with poppler ----

namespace {

const QString QueueName = qEnvironmentVariable("TW_CUPS_QUEUE", "Tagweller_PDF");

QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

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

TEST(Output, PrintedSheetsLandWhereTheStockAndOffsetsPutThem) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdfinfo"))
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) missing";
  TPqPrintDevice& d = PrintDevice();
  d.Refresh();
  const int index = d.FindPrintDevice(QueueName, QString());
  if (index < 0)
    GTEST_SKIP() << "CUPS queue " << QueueName.toStdString()
                 << " is not reachable (scripts/cups-queue adds it)";
  d.SetPrinterIndex(index);
  ASSERT_TRUE(d.SelectPaper(DMPAPER_A4));
  TDocument doc;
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
    doc.Report.Print(false);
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

// Printing, preview and export of a document: which sheets go out in which order, where they
// land on paper, and which picture files an export writes.
#include "OutputFixtures.h"
#include "document/frames/Frame.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// Where the top-left corner of the stock lands on the paper, in millimetres, for a printer that
// reaches the whole sheet at 300 dpi.
static QPointF StockCornerOnPaper(float WidthMm, float HeightMm, TOrient Orientation, bool Centre,
                                  double LeftMm, double TopMm) {
  TIndexLabelSize stock;
  stock.SetPageWidth(WidthMm / 25.4f);
  stock.SetPageHeight(HeightMm / 25.4f);
  stock.SetOrientation(Orientation);
  TPqPrinterMetrics printer;
  printer.PixelsPerInchX = printer.PixelsPerInchY = 300;
  printer.AlignCenter = Centre;
  printer.LeftMm = LeftMm;
  printer.TopMm = TopMm;
  const TRenderContext c = PrintRenderContext(printer, &stock, 96, {});
  EXPECT_EQ(c.Target, rtPrint);
  EXPECT_DOUBLE_EQ(c.Adjust.ScaleX, 300 / 96.0);
  return QPointF(-c.Adjust.OffX * 25.4 / 300, -c.Adjust.OffY * 25.4 / 300);
}

TEST(Output, MarginsAndCentringPlaceTheStockOnThePaper) {
  const double px = 25.4 / 300; // one printer pixel
  const struct {
    const char* What;
    float W, H;
    TOrient O;
    bool Centre;
    double Left, Top;
    QPointF At;
  } cases[] = {
      {"portrait, margins", 209.55f, 292.1f, pPortrait, false, 5, 7, {5, 7}},
      {"portrait, centred", 200, 280, pPortrait, true, 0, 3, {5, 3}},
      {"portrait, centred and shifted", 200, 280, pPortrait, true, 4, 0, {9, 0}},
      // Landscape: the margins are the portrait sheet's, turned with it: the top margin is the
      // left edge, the left margin is taken up from the bottom edge.
      {"landscape, margins", 297, 200, pLandscape, false, 5, 3, {3, 5}},
      {"landscape, full sheet, centred", 297, 210, pLandscape, true, 0, 0, {0, 0}},
      {"landscape, centred", 250, 100, pLandscape, true, 0, 2, {2, 55}},
      {"landscape, centred and shifted", 250, 100, pLandscape, true, 4, 0, {0, 51}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const QPointF at = StockCornerOnPaper(c.W, c.H, c.O, c.Centre, c.Left, c.Top);
    EXPECT_NEAR(at.x(), c.At.x(), px);
    EXPECT_NEAR(at.y(), c.At.y(), px);
  }
}

TEST(Output, PicturesGetSafeNames) {
  EXPECT_EQ(SafePictureName("1번"), "1번");
  EXPECT_EQ(SafePictureName("a/b\\c\td"), "a_b_c_d");
}

TEST(Output, ExportWritesOnePictureSetPerPage) {
  TOutputDocument doc;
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
  TOutputDocument doc(3);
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
}

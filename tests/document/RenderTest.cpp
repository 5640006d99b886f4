// The one page routine: the design view scrolls and zooms the label stock with the objects, and
// a document designed at another resolution looks and prints alike on every path.
#include "OutputFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqZlib.h"
#include "document/DocumentFile.h"
#include "document/ReportServices.h"
#include <cstring>

#include <gtest/gtest.h>

namespace {

const QColor kOutline(0xE8, 0x14, 0x82);

struct TDesignView {
  TOutputDocument Doc{1};
  TBitmap Window{900, 1200};
  TDesignView() {
    Doc.Report.Options |= 1 << proSelectedForefront;
    Doc.Report.SetClientRect(TRect(0, 0, 900, 1200));
  }
  TPqPage& Page() { return *Doc.Report.GetPages()->GetPage(0); }
  TPrintBox& Box() { return static_cast<TPrintBox&>(*Page().GetObj(0)); }
  // The window painted at the zoom and scroll position; returns the top-left pixel of the box and
  // of the first label's outline.
  std::pair<QPoint, QPoint> Paint(int Zoom, TPoint Scroll) {
    Window.MutableImage().fill(Qt::white);
    Page().Render(Window.Canvas(), TRenderContext::Screen(Zoom, Scroll, Doc.Report.DesignPixelsPerInch()));
    const QImage& img = Window.Image();
    QPoint box(-1, -1), cell(-1, -1);
    for (int y = 0; y < img.height() && (box.x() < 0 || cell.x() < 0); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (box.x() < 0 && c == QColor(Qt::black)) box = QPoint(x, y);
        if (cell.x() < 0 && c == kOutline) cell = QPoint(x, y);
      }
    return {box, cell};
  }
};

} // namespace

TEST(Render, LabelStockScrollsAndZoomsWithTheObjects) {
  TDesignView view;
  const struct {
    int Zoom;
    TPoint Scroll;
  } cases[] = {{100, {0, 0}}, {100, {20, 30}}, {200, {60, 40}}, {50, {0, 10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Zoom << "% " << c.Scroll.X << "," << c.Scroll.Y);
    const auto [box, cell] = view.Paint(c.Zoom, c.Scroll);
    const double k = c.Zoom / 100.0;
    // The box at design (200, 300), the first label 0.5 inch from the sheet's corner.
    EXPECT_EQ(box, QPoint(Round(200 * k) - c.Scroll.X, Round(300 * k) - c.Scroll.Y));
    EXPECT_EQ(cell, QPoint(Round(48 * k) - c.Scroll.X, Round(48 * k) - c.Scroll.Y));
  }
  EXPECT_EQ(view.Doc.Report.GetViewScale(), 100) << "the surface's own zoom is left alone";
}

// A document designed at 120 pixels per inch: its objects sit on the same labels on screen, on
// paper and in pictures, and saving keeps the resolution, so it prints the same afterwards.
TEST(Render, DocumentResolutionHoldsOnEveryPath) {
  TDesignView view;
  view.Doc.Report.ScreenDPI = 120;
  // On the first label's corner in design pixels of 120 per inch.
  view.Box().Box = TRect(60, 60, 120, 100);
  const auto [box, cell] = view.Paint(100, TPoint());
  // The outline goes over the box's corner.
  EXPECT_EQ(cell, QPoint(60, 60)) << "the stock is drawn at the document's resolution";
  EXPECT_EQ(box, QPoint(61, 61));
  EXPECT_EQ(view.Window.Image().pixelColor(59, 59), QColor(Qt::white));

  TPqPrinterMetrics printer;
  printer.PixelsPerInchX = printer.PixelsPerInchY = 300;
  const TRenderContext paper = PrintRenderContext(printer, view.Page().GetLabelSize(), 120, {});
  EXPECT_DOUBLE_EQ(60 * paper.Adjust.ScaleX, 0.5 * 300) << "on paper the box is on the label's corner";

  // The label positions that choose which objects print use the same resolution.
  view.Doc.Main.Job.SetDocuments(&view.Doc.Report, nullptr);
  auto GetLabelPosition = [&view](int Row, int Col, double OffsetXmm, double OffsetYmm, double& X,
                                  double& Y) {
    return LabelCellPosition(view.Doc.Main.Job.Shown(), Row, Col, OffsetXmm, OffsetYmm, X, Y);
  };
  double x = 0, y = 0;
  ASSERT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
  EXPECT_DOUBLE_EQ(x, 60);
  view.Doc.Main.Job.SetDocuments(nullptr, nullptr);

  // Pictures: the sheet at 120 per inch, the box on the label.
  std::vector<std::unique_ptr<TMetafile>> metas;
  view.Doc.Report.SaveToMetaFiles(metas, {1}, true, false, 0, 100);
  ASSERT_EQ(metas.size(), 1u);
  const QImage pic = PreviewPageImage(*metas[0]);
  EXPECT_EQ(pic.width(), Round(8.25 * 120));
  EXPECT_EQ(pic.pixelColor(61, 61), QColor(Qt::black));
  EXPECT_EQ(pic.pixelColor(59, 59), QColor(Qt::white));

  // Saved, the document says 120 again.
  TMemoryStream out;
  SaveDocumentToStream(view.Doc.Report, out);
  TMemoryStream packed(out.Bytes()), plainStream;
  TPqZlibStream::DecompressionTo(packed, plainStream);
  const QByteArray plain = plainStream.Bytes();
  int32_t dpi = 0;
  memcpy(&dpi, plain.constData() + 8, 4);
  EXPECT_EQ(dpi, 120);
}

// The preview shows white paper with crisp one-pixel label outlines, as the printer draws them.
TEST(Render, PreviewPictureIsCrispOnWhitePaper) {
  TOutputDocument doc(1);
  doc.Report.Preview(false, false);
  const QImage& page = doc.Report.FirstPage;
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white)) << "paper outside the labels";
  EXPECT_EQ(page.pixelColor(100, 100), QColor(Qt::white)) << "paper inside a label";
  // The first label's top edge at y = 48: one pixel of the outline colour, white either side.
  EXPECT_EQ(page.pixelColor(100, 48), kOutline);
  EXPECT_EQ(page.pixelColor(100, 47), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(100, 49), QColor(Qt::white));
}

// A page drawn for the printer leaves the document as the design view left it: the grid of
// another sheet, drawn afterwards, keeps its centimetre, and the view's zoom, scroll and sheet stay.
TEST(Render, PrintingOneSheetLeavesTheDesignViewOfAnotherAsItWas) {
  TOutputDocument doc(2);
  doc.Report.Options |= 1 << proSelectedForefront;
  doc.Report.SetClientRect(TRect(0, 0, 400, 400));
  doc.Main.SetChecked(TMainControl::G2, true);
  doc.Report.SetPageIndexField(1);
  doc.Report.ScrollPos = TPoint(3, 5);
  TPqPage& first = *doc.Report.GetPages()->GetPage(0);
  TPqPage& second = *doc.Report.GetPages()->GetPage(1);
  TBitmap window(400, 400);
  auto designView = [&] {
    window.MutableImage().fill(Qt::white);
    second.Render(window.Canvas(), doc.Report.ScreenContext());
    return window.Image().copy();
  };
  const QImage before = designView();
  TPqPrintAdjustInfo printer;
  printer.ScaleX = printer.ScaleY = 300 / 96.0;
  printer.PixelsPerInch = 300;
  TBitmap paper(600, 600);
  first.Render(paper.Canvas(), TRenderContext::Print(printer, 100, true, false, {1}));
  EXPECT_EQ(doc.Printed, (std::vector<int>{1}));
  EXPECT_TRUE(designView() == before) << "the grid and the stock of the shown sheet are drawn as before";
  EXPECT_EQ(doc.Report.GetViewScale(), 100);
  EXPECT_EQ(doc.Report.ScrollPos, TPoint(3, 5));
  EXPECT_EQ(doc.Report.GetPageIndex(), 1);
}

// The drawing switches a paint starts with are kept, but never across a change of the program
// folder or a value written through this program.
TEST(Render, SettingsFollowTheFolderAndEveryWrite) {
  auto numbering = [](bool On) {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Numbering"),
                  On ? QStringLiteral("True") : QStringLiteral("False"));
  };
  {
    TTempProgramFolder a(false);
    numbering(true);
    EXPECT_TRUE(TRenderContext::TSettings::Read().Numbering);
  }
  TTempProgramFolder b(false);
  EXPECT_FALSE(TRenderContext::TSettings::Read().Numbering);
  numbering(true);
  EXPECT_TRUE(TRenderContext::TSettings::Read().Numbering);
  numbering(false);
  EXPECT_FALSE(TRenderContext::TSettings::Read().Numbering);
}

// The character scale of a text block on paper and on screen: every way a frame's text is drawn
// (as a block, shrunk to fit, in zip-code boxes, laid, along an ellipse, as 3D text) narrows or
// widens the printed characters by the scale. The document is printed through the print device
// into a PDF, rasterised by poppler at 300 dpi, and the ink of each frame is measured.
#include "DocumentFixtures.h"
#include "LabelStockFixtures.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "document/Output.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "platform/EmfCanvas.h"
#include "platform/Pictures.h"
#include "tests/common/FakePrintSystem.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum TTextPath { tpBlock, tpFitted, tpZip, tpLaid, tpEllipse, tp3D };
const char* const PathNames[] = {"block", "fitted", "zip-code boxes", "laid", "ellipse", "3D"};
const int Scales[] = {50, 70, 100, 150};
constexpr int Dpi = 300;

// Frames one below the other, one page per path: design rectangles.
TRect FrameRect(TTextPath Path, int Row) {
  const int height = Path == tpFitted ? 60 : Path >= tpEllipse ? 240 : 150;
  return TRect(40, 40 + Row * (height + 30), 740, 40 + Row * (height + 30) + height);
}

TdCustomFrame* AddFrame(TPqPage& Page, TTextPath Path, int Row, int Scale) {
  auto* f = new TdCustomFrame(&Page);
  f->SetDiagram(&Page);
  const TRect r = FrameRect(Path, Row);
  f->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  f->Frame->SetVisible(false);
  f->Font.Change([](TFont& Font) {
    Font.Name = QStringLiteral("굴림");
    Font.SetSize(28);
    Font.Color = clBlack;
  });
  f->FontChanged();
  f->AlHorzPos = tpqCenter;
  f->AlVertPos = tlCenter;
  QString text = QStringLiteral("Label 라벨 123");
  switch (Path) {
  case tpBlock:
    break;
  case tpFitted:
    f->SetReserve(srFitText);
    break;
  case tpZip:
    f->SetIsZipcode(true);
    f->ZipPanelColor = 0; // black outlines, measured with the digits
    text = QStringLiteral("12345");
    break;
  case tpLaid:
    f->SetLayText(true);
    text = QStringLiteral("라벨AB");
    break;
  case tpEllipse:
  case tp3D:
    f->SetReserve(srEllipseTopOut);
    text = QStringLiteral("ABCDE");
    if (Path == tp3D) f->TextCells->SetTVisible(true);
    break;
  }
  f->FirstTextCell()->SetText(text);
  f->TextCells->SetCharScale(static_cast<int16_t>(Scale));
  return f;
}

// Runs jobs of the real printing layer into the file the device names, on a queue that exists
// only here, so no spooler is needed.
class TFilePrintSystem : public TFakePrintSystem {
public:
  std::unique_ptr<TPqPrintJob> StartJob(const TPqJobRequest& Request) override {
    return CreateCupsPrintSystem()->StartJob(Request);
  }
};

class CharScalePrintTest : public ::testing::Test {
protected:
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;

  void SetUp() override {
    RegisterClass(ClassOf<TdCustomFrame>());
    Report.Store->StopStore = true;
    for (int path = tpBlock; path <= tp3D; ++path) {
      TPqPage* page = Report.GetPages()->Add(QStringLiteral("P%1").arg(path + 1));
      for (int row = 0; row < 4; ++row)
        AddFrame(*page, TTextPath(path), row, Scales[row]);
    }
    Report.SetPageIndexField(0);
    Report.Store->StopStore = false;
  }

  // The width of the dark ink inside the frame's rectangle on a raster at Scale pixels per
  // design pixel; laid characters stand on their sides, so their width runs down the page.
  static int InkWidth(const QImage& Page, TTextPath Path, int Row, double Scale) {
    const TRect r = FrameRect(Path, Row);
    // The 3D layers are lighter than the face; only the face is measured.
    const int dark = Path == tp3D ? 90 : 128;
    QRect ink;
    const int top = int(r.Top * Scale) - 10, bottom = int(r.Bottom * Scale) + 10;
    for (int y = std::max(0, top); y < std::min(Page.height(), bottom); ++y)
      for (int x = 0; x < Page.width(); ++x) {
        const QRgb p = Page.pixel(x, y);
        // Black text and outlines; the guides of the design view are coloured.
        if (std::max({qRed(p), qGreen(p), qBlue(p)}) < dark) ink |= QRect(x, y, 1, 1);
      }
    return Path == tpLaid ? ink.height() : ink.width();
  }

  // Within 3 %, and Slack pixels more where positions are rounded to a coarse grid.
  static void ExpectScaled(const QImage& Page, TTextPath Path, double Scale, int Slack) {
    SCOPED_TRACE(PathNames[Path]);
    const int full = InkWidth(Page, Path, 2, Scale);
    ASSERT_GT(full, 20 * Scale) << "the text at 100 % was drawn";
    for (int row : {0, 1, 3}) {
      const double want = full * Scales[row] / 100.0;
      EXPECT_NEAR(InkWidth(Page, Path, row, Scale), want, want * 0.03 + Slack) << Scales[row] << " %";
    }
  }
};

} // namespace

TEST_F(CharScalePrintTest, PrintedTextFollowsTheCharacterScaleInEveryPath) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  auto system = std::make_unique<TFilePrintSystem>();
  TFakeQueue queue = FakeQueue(QStringLiteral("Labels"));
  queue.Driver.Defaults.dmPrintQuality = Dpi;
  system->Queues = {queue};
  auto previous = SetPrintSystem(std::move(system));
  TPqPrintDevice& d = PrintDevice();
  d.Refresh();
  d.SetPrinterIndex(0);
  ASSERT_TRUE(d.SelectPaper(DMPAPER_A4));

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("scales.pdf"));
  d.FileName = pdf;
  ASSERT_GT(d.BeginDoc(), 0);
  TPqPrinterMetrics printer;
  printer.PixelsPerInchX = d.PixelsPerInchX();
  printer.PixelsPerInchY = d.PixelsPerInchY();
  ASSERT_EQ(printer.PixelsPerInchX, Dpi);
  const TRenderContext context = PrintRenderContext(printer, nullptr, Report.DesignPixelsPerInch(), {});
  for (int p = 0; p < Report.GetPages()->Count(); ++p) {
    if (p > 0) d.NewPage();
    TCanvas& canvas = d.Canvas();
    canvas.Font.PixelsPerInch = printer.PixelsPerInchY;
    Report.GetPages()->GetPage(p)->Render(canvas, context);
  }
  d.EndDoc();
  d.FileName.clear();
  SetPrintSystem(std::move(previous));

  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                       pdf, dir.filePath(QStringLiteral("page"))});
  for (int path = tpBlock; path <= tp3D; ++path) {
    const QImage page = QImage(dir.filePath(QStringLiteral("page-%1.png").arg(path + 1)))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull()) << PathNames[path];
    ExpectScaled(page, TTextPath(path), Dpi / 96.0, 0);
  }
}

// The design surface draws the same widths: the page rendered for the screen at 100 %.
TEST_F(CharScalePrintTest, ScreenTextFollowsTheCharacterScaleInEveryPath) {
  Report.Options |= 1 << proSelectedForefront;
  for (int path = tpBlock; path <= tp3D; ++path) {
    QImage page(800, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      TCanvas canvas(&page);
      Report.GetPages()->GetPage(path)->Render(canvas, TRenderContext::Screen(100, TPoint(), 96));
    }
    // Characters placed one by one land on whole pixels: a pixel each way per character.
    ExpectScaled(page, TTextPath(path), 1, 4);
  }
}

// The preview and exported metafiles carry the narrowed text too: the page recorded as the
// preview records it, played back at twice its size.
TEST_F(CharScalePrintTest, PreviewMetafilesFollowTheCharacterScaleInEveryPath) {
  for (int path = tpBlock; path <= tp3D; ++path) {
    TMetafile meta;
    meta.SetSize(800, 1100);
    {
      TMetafileCanvas canvas(meta);
      Report.GetPages()->GetPage(path)->Render(canvas,
                                               TRenderContext::Picture(rtPreview, 100, 96, false, false));
    }
    QImage page(1600, 2200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    meta.Draw(p, QRectF(0, 0, page.width(), page.height()));
    p.end();
    ExpectScaled(page, TTextPath(path), 2, 4);
  }
}

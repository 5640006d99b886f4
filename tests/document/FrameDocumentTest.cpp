// Documents of frames against real peers: the independent Python reader reads the frames the
// program writes, zbarimg decodes the barcodes of a drawn page, and a saved document reads back
// and saves again to the same bytes.
#include "BarcodeTestSupport.h"
#include "DocumentFixtures.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "document/DocumentFile.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "platform/Canvas.h"
#include "platform/Region.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Builds one page of frames covering five kinds at five angles and checks it through three
// outlets: saved bytes, an outside reader's JSON and drawn pixels. The fixture rebuilds the page
// for each test, so a test can change the report freely. A frame's index is row * 5 + column, and
// its row and column fix its kind, angle and texts, so the tests pick frames by bare index: 6 is
// row 1, column 1, a barcode at 90 degrees reading TW1006. Changing the grid or the order of kinds
// or angles therefore means changing those indexes too.
enum TFrameKind { fkText, fkBarcode, fkPicture, fkGradient, fkShape };
const double Angles[] = {0, 90, 180, 270, 30};

// One page of 65 frames: 13 rows of five, each row one kind at the five angles.
void BuildPage(TPqPage& Page) {
  // Thirteen rows over five kinds give text, barcode and picture three rows each, gradient and
  // shape two. Row 6, for example, is 6 % 5 = 1, barcodes again, with texts TW1030 to TW1034.
  for (int row = 0; row < 13; ++row)
    for (int col = 0; col < 5; ++col) {
      auto* f = new TdCustomFrame(&Page);
      f->SetDiagram(&Page);
      const auto kind = static_cast<TFrameKind>(row % 5);
      f->SetBounds(40 + col * 300, 40 + row * 300, 240, kind == fkBarcode ? 90 : 70);
      // These stored edges are copied from the bounds just set, so they must follow SetBounds;
      // they are taken before the frame is turned.
      f->Right = f->GetRight();
      f->Bottom = f->GetBottom();
      f->IndexLeft = f->Left;
      f->IndexTop = f->Top;
      f->SetAngle(Angles[col]);
      // The border is off for all kinds here; only the shape case below switches it on again.
      f->Frame->SetVisible(false);
      f->FirstTextCell()->SetText(QStringLiteral("R%1 C%2").arg(row).arg(col));
      f->Text = QStringLiteral("plain %1").arg(row * 5 + col);
      switch (kind) {
      case fkText:
        f->TextCells->Add()->SetText(QStringLiteral("두 번째"));
        break;
      case fkBarcode:
        f->IsBarcode = true;
        f->Barcode->SetVisible(true);
        f->Barcode->SetBarCodeType(bcCode128B);
        // With no readable caption, the bars are the only part of the barcode that carries its
        // text.
        f->Barcode->SetHumanReadable(poNone);
        f->Barcode->SetText(QStringLiteral("TW%1").arg(1000 + row * 5 + col));
        break;
      case fkPicture: {
        QImage img(16, 8, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetImage(img);
        f->Image->Picture.SetGraphic(std::move(bmp));
        break;
      }
      case fkGradient:
        f->Gradient->SetVisible(true);
        f->Gradient->SetBeginColor(0x0000FF);
        f->Gradient->SetEndColor(0x00FF00);
        break;
      case fkShape:
        f->Shape = bsEllipse;
        f->Color = 0xCCFFCC;
        f->Frame->SetVisible(true);
        f->Frame->SetWidth(2);
        break;
      }
    }
}

class FrameDocumentTest : public ::testing::Test {
protected:
  TTempProgramFolder Folder;
  // Main installs itself as the main form link when constructed and puts the previous one back
  // when destroyed. Declared before Report, it is in place before the report exists and outlives
  // it.
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = nullptr;
  void SetUp() override {
    RegisterClass(ClassOf<TdCustomFrame>());
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 1;
    stock->fColumns = 1;
    stock->GetInfoLines(Main.lstLabelInfo());
    // StopStore stays set while the pages and frames are built and is cleared before a test body
    // runs, so the tests save with it off.
    Report.Store->StopStore = true;
    // The template page takes index 0, which is why the tests expect two pages and find the frames
    // on page 1.
    Report.GetPages()->Add(QStringLiteral("Template"))->SetLabelSize(stock);
    Page = Report.GetPages()->Add(QStringLiteral("Page1"));
    Page->SetLabelSize(stock);
    BuildPage(*Page);
    Report.Store->StopStore = false;
  }
  // Takes the report as a parameter so that the fixture's report and a reloaded one go through the
  // same save path.
  QByteArray Save(TPqCustomReportPmm& R) {
    TMemoryStream s;
    SaveDocumentToStream(R, s);
    return s.Bytes();
  }
};

// The frame drawn alone onto white, the picture covering its turned rectangle with Margin pixels
// around; Origin is where the picture's top-left lies on the canvas.
QImage DrawAlone(TTestReport& Report, TdCustomFrame& F, int Margin, TPoint& Origin) {
  const TRect r = Report.ClientToCanvas(F.GetBoundsRect());
  const double diag = std::hypot(r.Width(), r.Height());
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // Half the diagonal reaches the corners at whatever angle the frame is turned, so one square
  // size suits all. A 240 by 90 rectangle has a diagonal of about 256.3, giving 128 + 12 = 140 and
  // a 280 by 280 picture.
  const int half = static_cast<int>(diag / 2) + Margin;
  Origin = TPoint(cx - half, cy - half);
  TBitmap bmp;
  bmp.SetSize(2 * half, 2 * half);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 2 * half, 2 * half));
  // Text cells place themselves on the surface's canvas coordinates: the window origin moves
  // them all into the picture.
  bmp.Canvas().SetWindowOrg(Origin.X, Origin.Y);
  // The rectangle is passed unturned, in canvas coordinates; the window origin set above shifts it
  // into the picture.
  F.PaintObj(bmp.Canvas(), r, F.GetDocument() ? F.GetDocument()->ScreenContext() : TRenderContext());
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(FrameDocumentTest, DocumentOfFramesRoundTripsByteForByte) {
  const QByteArray first = Save(Report);
  TTestReport other;
  TMemoryStream in(first);
  LoadDocumentFromStream(other, in);
  ASSERT_EQ(other.GetPages()->Count(), 2);
  ASSERT_EQ(other.GetPages()->GetPage(1)->Count(), 65);
  // The spot checks matter beside the byte comparison: a value left out by both saves would still
  // give equal bytes.
  auto* f = dynamic_cast<TdCustomFrame*>(other.GetPages()->GetPage(1)->GetObj(6));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetAngle(), 90);
  EXPECT_EQ(f->Barcode->GetText(), QStringLiteral("TW1006"));
  EXPECT_EQ(Save(other), first);
}

TEST_F(FrameDocumentTest, PythonReaderReadsTheFrames) {
  // Without the interpreter the test is skipped, not failed.
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("frames.tgw"));
  SaveDocumentToFile(Report, file);
  QProcess p;
  p.start(QStringLiteral("python3"), {QDir::cleanPath(TestDataPath(QStringLiteral("../tools/tgw_doc.py"))),
                                      QStringLiteral("read"), file});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QJsonObject doc = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  EXPECT_FALSE(doc.contains(QStringLiteral("stopped_at")));
  const QJsonArray objects =
      doc[QStringLiteral("Pages")].toArray()[1].toObject()[QStringLiteral("Objects")].toArray();
  ASSERT_EQ(objects.size(), 65);
  // The samples differ in kind and angle: 0 is text at 0 degrees, 6 a barcode at 90 and 24 a shape
  // at 30.
  for (int i : {0, 6, 24}) {
    // The unchecked cast holds because BuildPage puts nothing but TdCustomFrame on the page.
    auto* f = static_cast<TdCustomFrame*>(Page->GetObj(i));
    const QJsonObject o = objects[i].toObject();
    EXPECT_EQ(o[QStringLiteral("Left")].toInt(), f->Left);
    EXPECT_EQ(o[QStringLiteral("Top")].toInt(), f->Top);
    EXPECT_EQ(o[QStringLiteral("Width")].toInt(), f->Width);
    EXPECT_EQ(o[QStringLiteral("Height")].toInt(), f->Height);
    EXPECT_EQ(o[QStringLiteral("Angle")].toDouble(), f->GetAngle());
    EXPECT_EQ(o[QStringLiteral("Text")].toString(), f->Text);
    EXPECT_EQ(o[QStringLiteral("Name")].toString(), f->Name);
    const QJsonArray cells = o[QStringLiteral("TextCells")].toObject()[QStringLiteral("Items")].toArray();
    // Must stop the test on a mismatch, since the next line reads the first cell.
    ASSERT_EQ(cells.size(), f->TextCells->Count());
    EXPECT_EQ(cells[0].toObject()[QStringLiteral("Text")].toString(), f->FirstTextCell()->GetText());
    EXPECT_EQ(o[QStringLiteral("Handles")].toArray().size(), 9);
  }
  const QJsonObject bar = objects[6].toObject()[QStringLiteral("Barcode")].toObject();
  EXPECT_EQ(bar[QStringLiteral("Text")].toString(), QStringLiteral("TW1006"));
  EXPECT_EQ(bar[QStringLiteral("BarCodeType")].toInt(), int(bcCode128B));
  EXPECT_EQ(bar[QStringLiteral("HumanReadable")].toInt(), int(poNone));
  EXPECT_TRUE(objects[0].toObject()[QStringLiteral("Barcode")].isNull());
}

TEST_F(FrameDocumentTest, DrawnPageKeepsInkInsideTurnedFramesAndBarcodesDecode) {
  // A missing zbarimg drops only the decoding; the ink checks still run.
  const bool zbar = HaveProgram("zbarimg");
  if (!zbar) std::cout << "zbarimg (zbar-tools) is not installed: barcodes are not decoded\n";
  for (int zoom : {100, 312}) { // 96 and 300 pixels per inch
    Report.SetViewScale(zoom);
    // The slack is in canvas pixels, so it is larger at the higher zoom. The 12 pixel margin given
    // to DrawAlone exceeds it even at the corners (5 * 1.42 is about 7), leaving room for stray
    // ink to show up and be counted.
    const int tolerance = zoom > 100 ? 5 : 3;
    for (int i = 0; i < Page->Count(); ++i) {
      auto* f = static_cast<TdCustomFrame*>(Page->GetObj(i));
      TPoint origin;
      const QImage img = DrawAlone(Report, *f, 12, origin);
      // The turned rectangle, grown by the tolerance, in picture coordinates.
      const TRect r = Report.ClientToCanvas(f->GetBoundsRect());
      // The centre is kept in fractions here, while DrawAlone rounds it to whole pixels to place
      // the picture. Both must use the same zoom, or the origin would not match.
      const double cx = (r.Left + r.Right) / 2.0 - origin.X, cy = (r.Top + r.Bottom) / 2.0 - origin.Y;
      const double a = f->GetAngle() * M_PI / 180, c = std::cos(a), s = std::sin(a);
      const double hw = r.Width() / 2.0 + tolerance, hh = r.Height() / 2.0 + tolerance;
      int ink = 0, outside = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          // The mask drops the alpha byte. Anything short of pure white counts as ink, faint edge
          // pixels included.
          if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
          ++ink;
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
          // At 90 degrees c is 0 and s is 1, so a pixel 100 below the centre becomes u = 100, v =
          // 0, inside a half width of 120 + 3. The direction of turning shows only in the 30
          // degree frames, as a rectangle turned by 90 either way covers the same area.
          const double u = dx * c + dy * s, v = -dx * s + dy * c; // turned back
          if (std::abs(u) > hw || std::abs(v) > hh) ++outside;
        }
      // A blank picture would pass the next check trivially, so some ink is required first.
      EXPECT_GT(ink, 0) << "frame " << i << " zoom " << zoom;
      EXPECT_EQ(outside, 0) << "frame " << i << " zoom " << zoom << " angle " << f->GetAngle();
      // Only upright and quarter-turned barcodes are decoded; the 30 degree ones get the ink
      // checks alone. The visibility test keeps out the other kinds, which have no bars to read.
      if (zbar && f->Barcode->GetVisible() && std::fmod(f->GetAngle(), 90) == 0) {
        const QStringList found = ZbarDecode(img);
        EXPECT_TRUE(found.contains(f->Barcode->GetText()))
            << "frame " << i << " zoom " << zoom << " angle " << f->GetAngle() << ": "
            << found.join(' ').toStdString();
      }
    }
  }
  Report.SetViewScale(100);
}

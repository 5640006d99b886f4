// Every shape kind the registry makes: at two sizes, three angles and its parameters at their
// least, as created and at their most, it reopens from a document byte for byte, and its ink
// stays inside its turned bounds (plus the pen) on the screen and on paper. A contact sheet of
// all kinds goes to the build folder for a person to look at.
#include "ShapeKindFixtures.h"
#include "TestQueue.h"
#include "base/PqPrnDevice.h"
#include "document/DocumentFile.h"
#include "document/Render.h"
#include "merge/PrintJob.h"
#include "tests/document/LabelStockFixtures.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int KindCell = 260; // design pixels per grid cell, three by three on a page
constexpr int KindPen = 3;
const double KindAngles[] = {0, 30, 90};
const TRect KindSizes[] = {TRect(0, 0, 100, 50), TRect(0, 0, 37, 211)};

// Kinds that draw no outline of their own say so. With their parameters at their least the petal
// ring has a ring of (nearly) no radius, and the crossing covers its whole box with road whose
// ends are all open, so it has no edge to stroke: either may show no dark ink.
enum TInkExpect { ieSome, ieNone, ieAny };
TInkExpect ExpectedInk(const QString& Id, int Variant) {
  if (Id == QStringLiteral("TTen") || Id == QStringLiteral("THundred")) return ieNone;
  return (Id == QStringLiteral("TPetalEx") || Id == QStringLiteral("TCrossStreet")) && Variant == 0 ? ieAny
                                                                                                    : ieSome;
}

struct TPlaced {
  QString Id;
  double Angle;
  TRect Bounds;
};

// Two pages per kind (one per size), each with the three angles down and the three parameter
// settings across.
std::vector<std::vector<TPlaced>> FillPages(TShapePage& F, const QStringList& Ids) {
  std::vector<std::vector<TPlaced>> pages;
  auto stock = TestStock();
  F.Report.Store->StopStore = true;
  for (const QString& id : Ids)
    for (const TRect& size : KindSizes) {
      if (!pages.empty()) F.Page = F.Report.GetPages()->Add(QStringLiteral("Page%1").arg(pages.size() + 1));
      F.Page->SetLabelSize(stock);
      pages.emplace_back();
      for (int row = 0; row < 3; ++row)
        for (int variant = 0; variant < 3; ++variant) {
          const int cx = KindCell / 2 + variant * KindCell, cy = KindCell / 2 + row * KindCell;
          const int w = size.Right, h = size.Bottom;
          const TRect b(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h);
          TFlowBlock* s = AddKind(F, id, b, KindAngles[row], KindPen);
          SetParamVariant(*s, variant);
          s->Color = 0xE8F4FF;
          pages.back().push_back({id, KindAngles[row], b});
        }
    }
  F.Report.Store->StopStore = false;
  return pages;
}

// Dark pixels of Img (Scale image pixels per design pixel) outside the turned bounds of the shape
// of their cell, grown by Allow design pixels; Ink counts the dark pixels per shape.
int InkOutside(const QImage& Img, double Scale, const std::vector<TPlaced>& Page, double Allow,
               std::vector<int>& Ink) {
  Ink.assign(Page.size(), 0);
  int outside = 0;
  for (int y = 0; y < Img.height(); ++y) {
    const uchar* line = Img.constScanLine(y);
    for (int x = 0; x < Img.width(); ++x) {
      if (line[x] >= 128) continue;
      const double px = (x + 0.5) / Scale, py = (y + 0.5) / Scale;
      const int col = int(px) / KindCell, row = int(py) / KindCell;
      if (col > 2 || row > 2) {
        ++outside;
        continue;
      }
      const size_t k = size_t(row * 3 + col);
      const TPlaced& s = Page[k];
      const double mx = (s.Bounds.Left + s.Bounds.Right) / 2.0, my = (s.Bounds.Top + s.Bounds.Bottom) / 2.0;
      const double a = s.Angle * M_PI / 180, dx = px - mx, dy = py - my;
      const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
      const double hw = (s.Bounds.Right - s.Bounds.Left) / 2.0, hh = (s.Bounds.Bottom - s.Bounds.Top) / 2.0;
      // Arcs may reach a fraction of a unit past the design square.
      const double slack = Allow + 0.02 * std::max(hw, hh);
      ++Ink[k];
      if (std::abs(u) > hw + slack || std::abs(v) > hh + slack) ++outside;
    }
  }
  return outside;
}

void CheckPage(const QImage& Img, double Scale, const std::vector<TPlaced>& Page) {
  std::vector<int> ink;
  EXPECT_EQ(InkOutside(Img, Scale, Page, KindPen / 2.0 + 2 / Scale, ink), 0);
  for (size_t k = 0; k < Page.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "angle " << Page[k].Angle << " parameters " << k % 3);
    const TInkExpect expect = ExpectedInk(Page[k].Id, int(k % 3));
    if (expect == ieNone) {
      EXPECT_EQ(ink[k], 0) << "the kind has no outline";
    } else if (expect == ieSome) {
      EXPECT_GT(ink[k], 10) << "the shape was drawn";
    }
  }
}

QImage RenderAt96(TPqPage* Page, int W, int H) {
  TBitmap bmp;
  bmp.SetSize(W, H);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, W, H));
  Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  return bmp.Image().convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

TEST(ShapeKinds, EveryKindReopensToTheSameBytes) {
  const QStringList ids = ShapeKindIds();
  ASSERT_GE(ids.size(), 15);
  TShapePage f;
  FillPages(f, ids);
  for (int p = 0; p < f.Report.GetPages()->Count(); ++p) {
    TPqPage* page = f.Report.GetPages()->GetPage(p);
    for (int i = 0; i < page->Count(); ++i)
      static_cast<TFlowBlock*>(page->GetObj(i))->FirstTextCell()->SetText(QStringLiteral("글 %1").arg(i));
  }
  TMemoryStream out;
  SaveDocumentToStream(f.Report, out);
  TTestReport other;
  out.SetPosition(0);
  LoadDocumentFromStream(other, out);
  ASSERT_EQ(other.GetPages()->Count(), f.Report.GetPages()->Count());
  for (int p = 0; p < other.GetPages()->Count(); ++p) {
    TPqPage* page = other.GetPages()->GetPage(p);
    ASSERT_EQ(page->Count(), 9);
    EXPECT_EQ(page->GetObj(0)->ClassName(), ids[p / 2]);
  }
  TMemoryStream again;
  SaveDocumentToStream(other, again);
  EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(ShapeKinds, InkStaysInsideTheTurnedBoundsOnScreen) {
  const QStringList ids = ShapeKindIds();
  TShapePage f;
  const auto pages = FillPages(f, ids);
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(testing::Message() << ids[int(p / 2)].toStdString() << " size " << p % 2);
    CheckPage(RenderAt96(f.Report.GetPages()->GetPage(int(p)), 3 * KindCell, 3 * KindCell), 1, pages[p]);
  }
}

TEST(ShapeKinds, InkStaysInsideTheTurnedBoundsOnPaper) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  const QStringList ids = ShapeKindIds();
  TShapePage f;
  TScriptedBoxes boxes;
  const auto pages = FillPages(f, ids);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kinds.pdf");
  PrintWholeSheetsInto(d, pdf, false);
  f.Report.FPrintSetup.Pages.clear();
  for (size_t p = 0; p < pages.size(); ++p)
    f.Report.FPrintSetup.Pages.push_back(int(p) + 1);
  f.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(f.Report, d).Print(false);
  d.FileName.clear();
  ASSERT_TRUE(boxes.Calls.empty()) << boxes.Calls[0].Text.toStdString();

  constexpr int Dpi = 150;
  QProcess rip;
  // Plain grey maps: two hundred pages neither compressed by the rasterizer nor unpacked here.
  rip.start("pdftoppm", {"-r", QString::number(Dpi), "-gray", pdf, dir.filePath("page")});
  ASSERT_TRUE(rip.waitForFinished(300000));
  const int digits = QString::number(pages.size()).size();
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(testing::Message() << ids[int(p / 2)].toStdString() << " size " << p % 2);
    QImage img(dir.filePath(QStringLiteral("page-%1.pgm").arg(p + 1, digits, 10, QLatin1Char('0'))));
    ASSERT_FALSE(img.isNull());
    CheckPage(img.convertToFormat(QImage::Format_Grayscale8), Dpi / 96.0, pages[p]);
  }
}

TEST(ShapeKinds, ContactSheetOfEveryKind) {
  const QStringList ids = ShapeKindIds();
  constexpr int W = 170, H = 150, Cols = 8;
  const int rows = int((ids.size() + Cols - 1) / Cols);
  TShapePage f;
  f.Report.Store->StopStore = true;
  for (int i = 0; i < ids.size(); ++i) {
    const int x = (i % Cols) * W, y = (i / Cols) * H;
    TFlowBlock* s = AddKind(f, ids[i], TRect(x + 25, y + 15, x + W - 25, y + H - 45), 0, 2);
    s->SetColor(0xF0D8B0);
  }
  f.Report.Store->StopStore = false;
  TBitmap bmp;
  bmp.SetSize(Cols * W, rows * H);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, Cols * W, rows * H));
  f.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  QImage sheet = bmp.Image().convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&sheet);
    p.setPen(Qt::black);
    for (int i = 0; i < ids.size(); ++i)
      p.drawText(QRect((i % Cols) * W, (i / Cols) * H + H - 30, W, 24), Qt::AlignCenter, ids[i]);
    p.setPen(Qt::lightGray);
    for (int c = 1; c < Cols; ++c)
      p.drawLine(c * W, 0, c * W, rows * H);
    for (int r = 1; r < rows; ++r)
      p.drawLine(0, r * H, Cols * W, r * H);
  }
  // Kept for a person to look at only when TW_REVIEW_SHOTS names a folder; a test writes nowhere else.
  QTemporaryDir tmp;
  const QString path = QDir(qEnvironmentVariable("TW_REVIEW_SHOTS", tmp.path()))
                           .filePath(QStringLiteral("shape-contact-sheet.png"));
  ASSERT_TRUE(sheet.save(path));
  std::cout << "contact sheet: " << path.toStdString() << "\n";
}

TEST(ShapeKinds, TheRegisteredShapesAreTheWholeLibrary) {
  const QStringList expected =
      QStringLiteral("TTriangle TSquare TMultiAngle TRhomb TParallelogram TTrapezoid TInputBlock "
                     "TDocumentBlock TCommentBlock "
                     "TListBlock TOval TVesselBlock TArrowhead TArrow TUpperArrow TLowerArrow TRoundArrow "
                     "TCylinder THexahedron "
                     "TTrigonalPrism TCircularCone TTrigonalPyramid TSquarePyramid TManShape TWomanShape "
                     "TRoom THeart TMoon TCloud "
                     "TSpeech TFlash TFlower TFlowerEx TZero TOne TTwo TThree TFour TFive TSix TSeven TNine "
                     "TTen THundred TEight "
                     "TEllipArrow TPentagon TStar TStarEx TExcept TRoundSquare TLTArrow TRTArrow TSArrow "
                     "TRSArrow TUArrow TRUArrow "
                     "TDArrow TDGArrow TDRGArrow TDEllipArrow TDSArrow TDRSArrow TDUArrow TDTArrow TDFTArrow "
                     "TStail TRStail TEtail "
                     "TThink TScroll TPost TRibbon TWaveRibbon TBook TWilfulStreet THouse TBldg TPetal "
                     "TPetalEx TKivoraLogo "
                     "TCircularArrow TBuilding TMap TTree TRoundRibbon TCommonRibbon TDoughnut TSignboard "
                     "TTStreet TSStreet "
                     "TStraightStreet TSlashStreet TRSlashStreet TGStreet TRGStreet TCrossStreet")
          .split(QLatin1Char(' '));
  ASSERT_EQ(expected.size(), 97);
  EXPECT_EQ(ShapeKindIds(), expected) << "in the order of the registration table";
}

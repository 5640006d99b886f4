// Every output of a page shows each object where the design view shows it: the screen at 100 %,
// the printer (a real CUPS PDF queue read back with poppler), the exported metafile (played by
// us and converted by LibreOffice), bitmap and JPEG. And printing leaves the design view alone.
#include "TestQueue.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "merge/PrintJob.h"
#include "tests/document/OutputFixtures.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One label of 7.25 x 10.5 inches on the test sheet: its outline stays far from the objects.
std::shared_ptr<TIndexLabelSize> OneLabelStock() {
  auto ls = TestStock();
  ls->fRows = ls->fColumns = 1;
  ls->SetWidth(7.25f);
  ls->SetHeight(10.5f);
  return ls;
}

// Where the object is expected, in design pixels (96 per inch): the search window of its ink.
const QRect kWindow(120, 150, 520, 360);

void Frame(TPqPage& Page, const std::function<void(TdCustomFrame&)>& Setup) {
  auto* f = new TdCustomFrame(&Page);
  f->SetDiagram(&Page);
  f->SetBounds(200, 250, 330, 120);
  f->Right = f->GetRight();
  f->Bottom = f->GetBottom();
  f->IndexLeft = f->Left;
  f->IndexTop = f->Top;
  Setup(*f);
}

template <class T> void Line(TPqPage& Page) {
  auto* l = new T(&Page);
  l->SetDiagram(&Page);
  const int n = l->Handles->Count();
  l->Handles->Items(0)->SetOrPoint(TPointX(200, 260));
  l->Handles->Items(n - 1)->SetOrPoint(TPointX(500, 400));
  if (n > 2) l->Handles->Items(1)->SetOrPoint(TPointX(380, 240));
  l->Line().SetWidth(2);
  l->SourceArrow().SetShape(asSolidArrow);
  l->TargetArrow().SetShape(asRectangle);
  if (l->TextCells->Count() > 0) l->TextCells->Items(0)->SetText(QStringLiteral("선 TEXT"));
  l->HandlesMoved();
}

const struct TKind {
  const char* Name;
  std::function<void(TPqPage&)> Make;
  // LibreOffice sets metafile text with glyph advances of its own, a fraction of a millimetre off
  // ours: plain text is compared on our own outputs and on paper only.
  bool ByLibreOffice = true;
} kKinds[] = {
    {"frame with text",
     [](TPqPage& P) {
       Frame(P, [](TdCustomFrame& F) {
         F.Shape = bsRectangle;
         F.Frame->SetVisible(true);
         F.Frame->SetWidth(2);
         F.FirstTextCell()->SetText(QStringLiteral("TAGWELLER 라벨"));
       });
     }},
    // The text alone bounds the ink: its glyphs must land where the screen puts them.
    {"plain text",
     [](TPqPage& P) {
       Frame(P, [](TdCustomFrame& F) { F.FirstTextCell()->SetText(QStringLiteral("TAGWELLER 라벨")); });
     },
     false},
    {"barcode",
     [](TPqPage& P) {
       Frame(P, [](TdCustomFrame& F) {
         F.Frame->SetVisible(false);
         F.IsBarcode = true;
         F.Barcode->SetVisible(true);
         F.Barcode->SetBarCodeType(bcCode128B);
         F.Barcode->SetText(QStringLiteral("TW-2026"));
         // LibreOffice sets the digits in a face of its own choosing; the bars are what must match.
         F.Barcode->SetHumanReadable(poNone);
       });
     }},
    {"art text",
     [](TPqPage& P) {
       Frame(P, [](TdCustomFrame& F) {
         F.Frame->SetVisible(false);
         F.Art->SetVisible(true);
         F.FirstTextCell()->SetText(QStringLiteral("ART 글자"));
       });
     }},
    {"straight line", [](TPqPage& P) { Line<TBeeLine>(P); }},
    {"poly line", [](TPqPage& P) { Line<TPolyLine>(P); }},
    {"arc", [](TPqPage& P) { Line<TArc>(P); }},
    {"bezier", [](TPqPage& P) { Line<TBezier>(P); }},
    {"side line", [](TPqPage& P) { Line<TDiagramSideLine>(P); }},
    {"polygon",
     [](TPqPage& P) {
       auto* p = new TPolygon(&P);
       p->SetDiagram(&P);
       TControlDrawInfo draw;
       draw.Diagram = &P;
       for (TPoint c : {TPoint(200, 260), TPoint(480, 250), TPoint(430, 420), TPoint(230, 380)}) {
         draw.Action = p->Polygon().Count() == 0 ? daStart : daStep;
         draw.P1 = draw.P2 = c;
         p->DrawDrag(draw);
       }
       draw.Action = daInserted;
       p->DrawDrag(draw);
       p->FirstTextCell()->SetText(QStringLiteral("다각형"));
     }},
};

bool Inked(QRgb C) {
  return std::min({qRed(C), qGreen(C), qBlue(C)}) < 224;
}

// The smallest rectangle of the pixels in Window (of an RGB32 picture) that Hit picks.
template <class THit> QRect Bounds(const QImage& Img, const QRect& Window, THit Hit) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = Window.top(); y <= Window.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
    for (int x = Window.left(); x <= Window.right(); ++x)
      if (Hit(line[x])) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink of an output in millimetres on the sheet, searched in the window (scaled to the
// output's resolution).
QRectF InkMm(const QImage& Img, double Dpi) {
  const double k = Dpi / 96;
  const QRect w = QRectF(kWindow.x() * k, kWindow.y() * k, kWindow.width() * k, kWindow.height() * k)
                      .toAlignedRect()
                      .intersected(Img.rect());
  const QRect ink = Bounds(Img, w, Inked);
  if (ink.isEmpty()) return QRectF();
  const double mm = 25.4 / Dpi;
  return QRectF(ink.x() * mm, ink.y() * mm, ink.width() * mm, ink.height() * mm);
}

// The ink of a picture LibreOffice made of the sheet, in millimetres on the sheet: the label's
// outline (0.5 inch from the sheet's corner, 7.25 x 10.5 inches) gives the picture's placement.
QRectF InkOnConvertedSheet(const QImage& Img) {
  const auto cutColour = [](QRgb C) { return qRed(C) > 150 && qGreen(C) < 120 && qBlue(C) > 60; };
  const QRect cut = Bounds(Img, Img.rect(), cutColour);
  if (cut.width() < 10) return QRectF();
  // The outline's own thickness, measured across its left edge: positions are its centre line.
  int t = 0;
  while (t < 20 && cutColour(Img.pixel(cut.x() + t, cut.center().y())))
    ++t;
  const double dpi = (cut.width() - t) / 7.25;
  const double x0 = cut.x() + (t - 1) / 2.0 - 0.5 * dpi, y0 = cut.y() + (t - 1) / 2.0 - 0.5 * dpi;
  QImage sheet(Round(8.25 * dpi), Round(11.5 * dpi), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  p.drawImage(QPointF(-x0, -y0), Img);
  p.end();
  return InkMm(sheet, dpi);
}

// Each edge within 0.3 mm of the design view's.
void ExpectSamePlace(const QRectF& Ink, const QRectF& Want) {
  EXPECT_NEAR(Ink.left(), Want.left(), 0.3);
  EXPECT_NEAR(Ink.top(), Want.top(), 0.3);
  EXPECT_NEAR(Ink.right(), Want.right(), 0.3);
  EXPECT_NEAR(Ink.bottom(), Want.bottom(), 0.3);
}

QString RunToolWithErrors(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(180000);
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QImage Played(const TMetafile& M, int Scale) {
  QImage img(M.Width() * Scale, M.Height() * Scale, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  M.Draw(p, QRectF(0, 0, img.width(), img.height()));
  return img;
}

struct TKindDocument {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page;
  explicit TKindDocument(const TKind& Kind) {
    RegisterDocumentKinds();
    Report.Options |= 1 << proSelectedForefront;
    Page = Report.GetPages()->Add(QStringLiteral("P1"));
    Page->SetLabelSize(OneLabelStock());
    Report.SetPageIndex(0);
    Kind.Make(*Page);
  }
};

// The design view at 100 %, scrolled nowhere: where the object's ink is wanted.
QRectF ScreenInk(TKindDocument& Doc) {
  TBitmap screen(792, 1104);
  screen.MutableImage().fill(Qt::white);
  Doc.Report.SetClientRect(TRect(0, 0, 792, 1104));
  Doc.Page->Render(screen.Canvas(), TRenderContext::Screen(100, TPoint(), 96));
  return InkMm(screen.Image(), 96);
}

} // namespace

TEST(RenderAgreement, EveryOutputShowsEachObjectWhereTheScreenDoes) {
  const bool poppler = HaveProgram("pdftoppm");
  TPqPrintDevice& d = PrintDevice();
  d.Refresh();
  const int queue = poppler ? d.FindPrintDevice(TestQueueName(), QString()) : -1;
  if (queue < 0)
    std::cerr << "[ NOTE ] the printed check is left out: poppler or the CUPS queue "
              << TestQueueName().toStdString() << " is missing (scripts/cups-queue adds it)\n";
  const bool office = HaveProgram("soffice");
  if (!office) std::cerr << "[ NOTE ] LibreOffice is missing: the metafile conversion check is left out\n";

  // LibreOffice starts slowly: it converts every kind's metafile in one run, beside the other
  // checks.
  QTemporaryDir converting;
  struct TConverted {
    const char* Name;
    QRectF Want;
    QString Png;
  };
  std::vector<TConverted> converted;
  QProcess soffice;
  if (office) {
    QStringList metafiles;
    for (const TKind& kind : kKinds) {
      if (!kind.ByLibreOffice) continue;
      TKindDocument doc(kind);
      // LibreOffice fits the picture onto a page of its own: the label's cut line, exported as
      // well, tells where the sheet went.
      const QString name = QStringLiteral("cut%1").arg(converted.size());
      doc.Report.SaveImageName = converting.filePath(name + ".emf");
      doc.Report.Preview(true, true);
      metafiles << converting.filePath(name + "-P1.emf");
      converted.push_back({kind.Name, ScreenInk(doc), converting.filePath(name + "-P1.png")});
    }
    soffice.start("soffice",
                  QStringList{"--headless", "-env:UserInstallation=file://" + converting.filePath("profile"),
                              "--convert-to",
                              "png:draw_png_Export:{\"PixelWidth\":{\"type\":\"long\",\"value\":\"2480\"},"
                              "\"PixelHeight\":{\"type\":\"long\",\"value\":\"3508\"}}",
                              "--outdir", converting.path()} +
                      metafiles);
  }

  for (const TKind& kind : kKinds) {
    SCOPED_TRACE(kind.Name);
    TKindDocument doc(kind);
    QTemporaryDir dir;
    const QRectF want = ScreenInk(doc);
    ASSERT_FALSE(want.isEmpty()) << "the screen shows the object";

    std::vector<std::pair<QString, QRectF>> got;
    // Bitmap and JPEG (at 200 %).
    doc.Report.SaveImageName = dir.filePath("out.jpg");
    doc.Report.Preview(true, false);
    got.emplace_back("bitmap",
                     InkMm(QImage(dir.filePath("out-P1.bmp")).convertToFormat(QImage::Format_RGB32), 192));
    got.emplace_back("jpeg",
                     InkMm(QImage(dir.filePath("out-P1.jpeg")).convertToFormat(QImage::Format_RGB32), 192));
    // Metafile (at 100 %), played back three times over.
    doc.Report.SaveImageName = dir.filePath("out.emf");
    doc.Report.Preview(true, false);
    TPicture emf;
    emf.LoadFromFile(dir.filePath("out-P1.emf"));
    ASSERT_NE(emf.Metafile(), nullptr);
    got.emplace_back("metafile", InkMm(Played(*emf.Metafile(), 3), 288));
    // Paper, through the print job and the CUPS queue.
    if (queue >= 0) {
      d.SetPrinterIndex(queue);
      ASSERT_TRUE(d.SelectPaper(DMPAPER_A4));
      const QString pdf = dir.filePath("out.pdf");
      PrintWholeSheetsInto(d, pdf, false);
      doc.Report.FPrintSetup.Pages = {1};
      doc.Report.FPrintSetup.Copies = 1;
      TPqReportPrintJob(doc.Report, d).Print(false);
      d.FileName.clear();
      RunToolWithErrors("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("paper")});
      QImage paper(dir.filePath("paper-1.png"));
      ASSERT_FALSE(paper.isNull());
      got.emplace_back("paper", InkMm(paper.convertToFormat(QImage::Format_RGB32), 300));
    }
    for (const auto& [what, ink] : got) {
      SCOPED_TRACE(what.toStdString());
      ASSERT_FALSE(ink.isEmpty()) << "the object reached the output";
      ExpectSamePlace(ink, want);
    }
  }

  if (!office) return;
  soffice.waitForFinished(180000);
  for (const TConverted& c : converted) {
    SCOPED_TRACE(c.Name);
    const QImage png = QImage(c.Png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(png.isNull()) << "LibreOffice converted the metafile";
    const QRectF ink = InkOnConvertedSheet(png);
    ASSERT_FALSE(ink.isEmpty()) << "the object reached LibreOffice's picture";
    ExpectSamePlace(ink, c.Want);
  }
}

// The design view is drawn by the same routine while a print runs (between sheets the window is
// kept alive and may repaint): it shows what it showed before, and the print draws nothing on it.
TEST(RenderAgreement, PrintingLeavesTheDesignViewAlone) {
  TOutputDocument doc(3);
  TFakePrinter printer;
  doc.Report.Options |= 1 << proSelectedForefront;
  doc.Report.SetClientRect(TRect(0, 0, 400, 500));
  doc.Report.SetViewScale(150);
  doc.Report.ScrollPos = TPoint(30, 40);
  auto paintWindow = [&](TBitmap& Window) {
    Window.MutableImage().fill(Qt::gray);
    TPqPage* page = doc.Report.GetSelectedPage();
    page->Render(Window.Canvas(), TRenderContext::Screen(doc.Report.GetViewScale(), doc.Report.ScrollPos,
                                                         doc.Report.DesignPixelsPerInch()));
  };
  TBitmap before(400, 500), during(400, 500), window(400, 500);
  paintWindow(before);
  paintWindow(window);
  const QImage shown = window.Image().copy();
  bool repainted = false;
  QTimer::singleShot(0, [&] {
    repainted = true;
    paintWindow(during);
  });
  doc.Report.FPrintSetup.Pages = {2, 3};
  TPqReportPrintJob(doc.Report).Print(false);
  ASSERT_TRUE(repainted) << "the job keeps the window alive between sheets";
  EXPECT_EQ(during.Image(), before.Image()) << "a repaint during the print shows the design view";
  EXPECT_EQ(window.Image(), shown) << "printing drew nothing on the window";
  EXPECT_EQ(doc.Printed, (std::vector<int>{2, 3}));
  EXPECT_EQ(doc.Report.GetViewScale(), 150);
  EXPECT_EQ(doc.Report.ScrollPos, TPoint(30, 40));
  EXPECT_EQ(doc.Report.GetPageIndex(), 0);
}

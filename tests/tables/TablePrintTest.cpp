// A table on real paper: printed through the print job to the CUPS PDF queue, its words found by
// poppler inside their cells, and its raster showing every border at its width and in its lines.
#include "TableFixtures.h"
#include "TestQueue.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "document/DataWindowLink.h"
#include "merge/PrintJob.h"
#include "tests/document/LabelStockFixtures.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int Dpi = 300;
constexpr double S = Dpi / 96.0; // raster pixels per design pixel
constexpr int RowH = 80, Top = 20, Left = 20, ColW = 150;

// Runs of dark pixels down column X between Y0 and Y1 (raster pixels): their lengths.
std::vector<int> DarkRuns(const QImage& Img, int X, int Y0, int Y1) {
  std::vector<int> runs;
  int n = 0;
  for (int y = Y0; y < Y1; ++y) {
    if (qGray(Img.pixel(X, y)) < 128) {
      ++n;
    } else if (n) {
      runs.push_back(n);
      n = 0;
    }
  }
  if (n) runs.push_back(n);
  return runs;
}

struct TWord {
  QString Text;
  QRectF Box; // points
};

std::vector<TWord> Words(const QString& Pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", Pdf, "-"});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  std::vector<TWord> out;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return out;
}

// A cell's rectangle in points.
QRectF Points(const TDrawGridCell& C) {
  const double k = 72.0 / 96;
  return QRectF(QPointF(C.Left * k, C.Top * k), QPointF(C.Right * k, C.Bottom * k));
}
} // namespace

TEST(TablePrint, BordersTextsPicturesAndCheckBoxesReachThePaper) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TTablePage f;
  f.Page->SetLabelSize(TestStock());
  f.Report.Store->StopStore = true;
  // Ten rows: below row r the left column's border is solid with width code r and the right
  // column's has frame style r at the widest code. The cells on both sides of a border draw it
  // alike, as tables are made; no side borders, so each line stands alone.
  TDrawGrid* g = f.Grid(Left, Top, 2 * ColW, 10 * RowH, 10, 2);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 2; ++c) {
      TDrawGridCell* cell = g->GetCell(r, c);
      cell->FrameIsT = r > 0;
      cell->FrameIsL = cell->FrameIsR = false;
      cell->SetFrameWidthCode(3, Byte(c == 0 ? r : 9));
      cell->SetFrameStyleOf(3, Byte(c == 0 ? ffsSolid : r));
      if (r > 0) {
        cell->SetFrameWidthCode(1, Byte(c == 0 ? r - 1 : 9));
        cell->SetFrameStyleOf(1, Byte(c == 0 ? ffsSolid : r - 1));
      }
      cell->InnerText = QStringLiteral("W%1%2").arg(r).arg(c);
    }
  // Below it: a rich-text cell, a picture cell and a ticked check box.
  TDrawGrid* h = f.Grid(Left, Top + 10 * RowH + 40, 3 * ColW, 120, 1, 3);
  h->GetCell(0, 0)->InnerText =
      QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 Rich \\b Cell}");
  QImage grey(8, 8, QImage::Format_RGB32);
  grey.fill(QColor(90, 90, 90));
  const QString png = f.Folder.Path(QStringLiteral("grey.png"));
  ASSERT_TRUE(grey.save(png));
  TPicture pic;
  pic.LoadFromFile(png);
  h->GetCell(0, 1)->CellType = pgctImage;
  h->GetCell(0, 1)->SetPicture(pic);
  h->GetCell(0, 1)->PictureAlign = piaClient;
  h->GetCell(0, 2)->CellType = pgctCheckBox;
  h->GetCell(0, 2)->Text = QStringLiteral("1");
  f.Report.Store->StopStore = false;

  QTemporaryDir dir;
  const QString pdf = dir.filePath("table.pdf");
  PrintWholeSheetsInto(d, pdf, false);
  f.Report.FPrintSetup.Pages = {1};
  f.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(f.Report, d).Print(false);
  d.FileName.clear();

  // Every plain cell text, and the rich text's words, inside their own cells.
  const std::vector<TWord> words = Words(pdf);
  auto find = [&](const QString& T) -> const TWord* {
    for (const TWord& w : words)
      if (w.Text == T) return &w;
    return nullptr;
  };
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 2; ++c) {
      const TWord* w = find(QStringLiteral("W%1%2").arg(r).arg(c));
      ASSERT_NE(w, nullptr) << r << "," << c;
      EXPECT_TRUE(Points(*g->GetCell(r, c)).contains(w->Box.center())) << r << "," << c;
    }
  for (const QString& t : {QStringLiteral("Rich"), QStringLiteral("Cell")}) {
    const TWord* w = find(t);
    ASSERT_NE(w, nullptr) << t.toStdString();
    EXPECT_TRUE(Points(*h->GetCell(0, 0)).contains(w->Box.center())) << t.toStdString();
  }
  EXPECT_EQ(find(QStringLiteral("{\\rtf1\\ansi")), nullptr);

  QProcess p;
  p.start("pdftoppm",
          {"-r", QString::number(Dpi), "-gray", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
  ASSERT_TRUE(p.waitForFinished(180000));
  QImage img(dir.filePath("page-1.png"));
  ASSERT_FALSE(img.isNull());
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(r);
    const int border = int((Top + (r + 1) * RowH) * S);
    const int y0 = border - 45, y1 = border + 45;
    // Left column: one solid line as wide as its code says, within one device pixel.
    const std::vector<int> solid = DarkRuns(img, int((Left + ColW / 2) * S), y0, y1);
    ASSERT_EQ(solid.size(), 1u);
    const double want = TDrawGridCell::FrameDeviceWidth(r, Dpi);
    // The PDF queue's renderer widens hairlines to about three device pixels.
    if (want < 3)
      EXPECT_LE(solid[0], 3);
    else
      EXPECT_NEAR(solid[0], want, 1);
    // Right column: as many lines as the style has, looked for along a stretch of the border
    // (dashes and dots leave gaps); a cleared side draws nothing.
    size_t most = 0;
    for (int x = int((Left + ColW + 10) * S); x < int((Left + 2 * ColW - 10) * S); x += 3)
      most = std::max(most, DarkRuns(img, x, border - 90, border + 90).size());
    const size_t lines = r == ffsClear ? 0 : r == ffsTriple ? 3 : r >= ffsDouble ? 2 : 1;
    EXPECT_EQ(most, lines);
  }
  // The picture fills its cell in grey; the check box puts ink in its cell.
  const TRect pc = h->GetCell(0, 1)->DisplayRect();
  EXPECT_NEAR(qGray(img.pixel(int((pc.Left + pc.Right) / 2 * S), int((pc.Top + pc.Bottom) / 2 * S))), 90, 20);
  const TRect cb = h->GetCell(0, 2)->DisplayRect();
  int ink = 0;
  for (int y = int(cb.Top * S) + 5; y < int(cb.Bottom * S) - 5; ++y)
    ink += int(DarkRuns(img, int((cb.Left + cb.Right) / 2 * S), y, y + 1).size());
  EXPECT_GT(ink, 0);
}

TEST(TablePrint, AReshapedTablePrintsItsTextsAndLinesWhereItsCellsSay) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TTablePage f;
  f.Page->SetLabelSize(TestStock());
  f.Report.SetClientRect(TRect(0, 0, 2000, 2000));
  TDrawGrid* g = f.Grid(60, 60, 450, 300, 3, 3);
  // A border dragged, a row split by a line, one of the pieces merged back.
  g->SetSelected(true);
  g->MouseDown(mbLeft, ssLeft, TPoint(210, 200));
  g->MouseMove(ssLeft, TPoint(250, 200));
  g->MouseUp(mbLeft, ssLeft, TPoint(250, 200));
  g->DrawGridTool = prdtDrawLine;
  g->MouseDown(mbLeft, ssLeft, TPoint(80, 210));
  g->MouseMove(ssLeft, TPoint(490, 212));
  g->MouseUp(mbLeft, ssLeft, TPoint(490, 212));
  g->DrawGridTool = prdtErasure;
  g->MouseDown(mbLeft, ssLeft, TPoint(420, 200));
  g->MouseMove(ssLeft, TPoint(440, 220));
  g->MouseUp(mbLeft, ssLeft, TPoint(440, 220));
  g->DrawGridTool = prdtNone;
  ASSERT_EQ(g->CellCount(), 11);
  std::vector<TDrawGridCell*> cells;
  for (int r = 0; r < g->Count(); ++r)
    for (int i = 0; i < g->GetRow(r)->GetCount(); ++i) {
      cells.push_back(g->GetCell(r, i));
      cells.back()->InnerText = QStringLiteral("C%1").arg(cells.size());
    }

  QTemporaryDir dir;
  const QString pdf = dir.filePath("reshaped.pdf");
  PrintWholeSheetsInto(d, pdf, false);
  f.Report.FPrintSetup.Pages = {1};
  f.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(f.Report, d).Print(false);
  d.FileName.clear();

  const std::vector<TWord> words = Words(pdf);
  for (size_t i = 0; i < cells.size(); ++i) {
    const QString t = QStringLiteral("C%1").arg(i + 1);
    auto it = std::find_if(words.begin(), words.end(), [&](const TWord& w) { return w.Text == t; });
    ASSERT_NE(it, words.end()) << t.toStdString();
    EXPECT_TRUE(Points(*cells[i]).contains(it->Box.center())) << t.toStdString();
  }
  QProcess p;
  p.start("pdftoppm",
          {"-r", QString::number(Dpi), "-gray", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
  ASSERT_TRUE(p.waitForFinished(180000));
  const QImage img(dir.filePath("page-1.png"));
  ASSERT_FALSE(img.isNull());
  // Ink on every side of every cell, at the middle of the side.
  auto dark = [&](double X, double Y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (qGray(img.pixel(int(X * S) + dx, int(Y * S) + dy)) < 128) return true;
    return false;
  };
  for (const TDrawGridCell* c : cells) {
    const double mx = (c->Left + c->Right) / 2.0, my = (c->Top + c->Bottom) / 2.0;
    EXPECT_TRUE(dark(mx, c->Top) && dark(mx, c->Bottom) && dark(c->Left, my) && dark(c->Right, my))
        << c->InnerText.str().toStdString();
  }
}

namespace {
// A data sheet whose cell A1 is written in two faces besides the cell's own.
class TRunsSheet : public TPlainDataWindow {
public:
  explicit TRunsSheet(TDocumentServices& Report) : FReport(Report) { Report.SetDataWindow(this); }
  ~TRunsSheet() override { FReport.SetDataWindow(nullptr); }
  bool HasActiveSheet() const override { return true; }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    if (Row != 1 || Column != 0) return false;
    Cell.DisplayText = QStringLiteral("Plain Serif Mono");
    Cell.RichText =
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}"
                       "{\\f2 Liberation Mono;}}\\f0\\fs24 Plain \\f1\\b Serif \\f2\\b0\\i Mono}");
    Cell.FontName = QStringLiteral("Liberation Sans");
    Cell.FontSize = 12;
    Cell.Background = 10000000;
    return true;
  }

private:
  TDocumentServices& FReport;
};
} // namespace

// A table cell linked to a data-sheet cell written in several faces prints each run's face, when
// linked texts take their cell's font.
TEST(TablePrint, ALinkedCellPrintsTheRunsOfItsDataCell) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdffonts")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();

  TTablePage f;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                QStringLiteral("True"));
  TRunsSheet sheet(f.Report);
  f.Page->SetLabelSize(TestStock());
  f.Report.Store->StopStore = true;
  TDrawGrid* g = f.Grid(Left, Top, 3 * ColW, RowH * 2, 1, 1);
  g->SerialNum = 1;
  g->GetCell(0, 0)->InnerText = g->GetCell(0, 0)->Text = QStringLiteral("(A,1)");
  f.Report.Store->StopStore = false;

  QTemporaryDir dir;
  const QString pdf = dir.filePath("linked.pdf");
  PrintWholeSheetsInto(d, pdf, false);
  f.Report.FPrintSetup.Pages = {1};
  f.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob(f.Report, d).Print(false);
  d.FileName.clear();

  const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif-Bold"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationMono-Italic"))) << fonts.toStdString();
  const std::vector<TWord> words = Words(pdf);
  for (const QString& t : {QStringLiteral("Plain"), QStringLiteral("Serif"), QStringLiteral("Mono")}) {
    auto w = std::find_if(words.begin(), words.end(), [&](const TWord& W) { return W.Text == t; });
    ASSERT_NE(w, words.end()) << t.toStdString();
    EXPECT_TRUE(Points(*g->GetCell(0, 0)).contains(w->Box.center())) << t.toStdString();
  }
}

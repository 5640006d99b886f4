// Cell painting: frame widths from the width codes, compound sides, switched-off sides on the
// surface and on paper, diagonals, backgrounds and text.
#include "StateContexts.h"
#include "TableFixtures.h"
#include "tests/document/LabelStockFixtures.h"

#include <gtest/gtest.h>

namespace {
struct TPainted {
  TBitmap Bmp{200, 120};
  // On the design view of the table's document.
  QImage Paint(TDrawGrid& G) {
    return Paint(G, G.GetReport() ? G.GetReport()->ScreenContext() : TRenderContext());
  }
  QImage Paint(TDrawGrid& G, const TRenderContext& Context) {
    Bmp.MutableImage().fill(QColor(0, 200, 0));
    G.Paint(Bmp.Canvas(), Context);
    return Bmp.Image();
  }
};

// The length of the run of pixels of colour C across row Y from X.
int RunAt(const QImage& Img, int X, int Y, QColor C) {
  int n = 0;
  while (X + n < Img.width() && Img.pixelColor(X + n, Y) == C)
    ++n;
  return n;
}

int RunDown(const QImage& Img, int X, int Y, QColor C) {
  int n = 0;
  while (Y + n < Img.height() && Img.pixelColor(X, Y + n) == C)
    ++n;
  return n;
}
} // namespace

TEST(CellPainting, FrameWidthsFollowTheCodeTable) {
  // Code -> tenths of a millimetre -> device pixels at 96 and 300 dots per inch.
  const struct {
    int Code;
    double At96, At300;
  } cases[] = {{0, 1, 1.2}, {1, 1, 2.4}, {5, 3.8, 11.8}, {9, 18.9, 59.1}, {200, 18.9, 59.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_DOUBLE_EQ(TDrawGridCell::FrameDeviceWidth(c.Code, 96), c.At96);
    EXPECT_DOUBLE_EQ(TDrawGridCell::FrameDeviceWidth(c.Code, 300), c.At300);
  }
}

TEST(CellPainting, WideAndDoubleSides) {
  TTablePage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {40, 140}, {30, 90});
  TDrawGridCell* c = g->GetCell(0, 0);
  c->FrameLLPen.Width = 5; // 3.8 px: a 4-pixel line
  c->FrameLTPen.Width = 5;
  c->SetFrameStyle(c->FrameST, c->FrameLTPen, ffsDouble);
  TPainted t;
  const QImage img = t.Paint(*g);
  const QColor black(Qt::black), white(Qt::white);
  // Left side: four black pixels about x = 40.
  int x = 30;
  while (img.pixelColor(x, 60) != black)
    ++x;
  EXPECT_EQ(RunAt(img, x, 60, black), 4);
  // Top side in the double style: 3 pixels, black, white, black.
  int y = 20;
  while (img.pixelColor(90, y) != black)
    ++y;
  EXPECT_EQ(RunDown(img, 90, y, black), 1);
  EXPECT_EQ(img.pixelColor(90, y + 1), white);
  EXPECT_EQ(img.pixelColor(90, y + 2), black);
  EXPECT_NE(img.pixelColor(90, y + 3), black);
}

TEST(CellPainting, SwitchedOffSidesAreSilverOnTheSurfaceAndAbsentOnPaper) {
  TTablePage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {40, 140}, {30, 90});
  TDrawGridCell* c = g->GetCell(0, 0);
  c->FrameIsR = false;
  c->FrameIsB = false;
  c->FrameLBPen.Color = 12632256;
  c->DiagonalRight = true;
  g->CellInfo.FrameColor = clRed;
  TPainted t;
  QImage img = t.Paint(*g);
  EXPECT_EQ(img.pixelColor(140, 60), QColor(192, 192, 192));
  EXPECT_EQ(img.pixelColor(90, 90), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(40, 60), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(90, 60), QColor(Qt::red));   // the diagonal through the centre
  EXPECT_EQ(img.pixelColor(60, 45), QColor(Qt::white)); // the cell's own background

  TPqPrintAdjustInfo adjust;
  adjust.ScaleX = 1;
  adjust.ScaleY = 1;
  img = t.Paint(*g, StateContext(p.Report, prsPrint, adjust));
  EXPECT_EQ(img.pixelColor(140, 60), QColor(0, 200, 0));
  EXPECT_EQ(img.pixelColor(90, 90), QColor(0, 200, 0));
  EXPECT_EQ(img.pixelColor(40, 60), QColor(Qt::black));
}

TEST(CellPainting, HiddenBackgroundsAndTextInsideTheCell) {
  TTablePage p;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, {20, 180}, {20, 100});
  TDrawGridCell* c = g->GetCell(0, 0);
  c->InnerText = QStringLiteral("표 가나다");
  c->Font.Change([](TFont& Font) { Font.Color = clBlue; });
  g->ShowVisibleCell = false;
  TPainted t;
  const QImage img = t.Paint(*g);
  // No plain background without ShowVisibleCell; the typed text is drawn inside, and the paint
  // leaves the cell's own text as it was.
  EXPECT_EQ(img.pixelColor(25, 25), QColor(0, 200, 0));
  EXPECT_TRUE(c->Text.isEmpty());
  EXPECT_EQ(c->ShownText(), c->InnerText);
  int ink = 0, outside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor px = img.pixelColor(x, y);
      if (px.blue() > 150 && px.red() < 100 && px.green() < 100)
        (x > 20 && x < 180 && y > 20 && y < 100 ? ink : outside)++;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(outside, 0);
}

TEST(CellPainting, DataTableColumnsFillTheCell) {
  TTablePage p;
  TDrawGridCell* c = TDrawGrid::CreateDrawGrid(p.Page, {20, 180}, {20, 100})->GetCell(0, 0);
  TPqReportStaticGrid& sg = c->StaticGrid;
  for (int w : {60, 60, 30})
    sg.AddTitle()->Width = w;
  EXPECT_EQ(sg.ColumnWidths(100, 1), (std::vector<int>{40, 40, 20}));
  sg.GetTitle(2)->Width = 60;
  EXPECT_EQ(sg.ColumnWidths(100, 1), (std::vector<int>{33, 33, 34}));
  for (int i = 0; i < 3; ++i)
    sg.GetTitle(i)->Width = 0;
  EXPECT_EQ(sg.ColumnWidths(100, 1), (std::vector<int>{33, 33, 34})); // no weights: shared evenly
  sg.ColWidthSet = pcwsAbs;
  sg.GetTitle(0)->Width = 40;
  EXPECT_EQ(sg.ColumnWidths(100, 1.5), (std::vector<int>{60, 0, 0}));

  sg.ColWidthSet = pcwsScale;
  for (int i = 0; i < 3; ++i)
    sg.GetTitle(i)->Width = 1;
  sg.TitleBackColor = clYellow;
  sg.LineColor = clRed;
  c->CellType = pgctStaticGrid;
  TPainted t;
  const QImage img = t.Paint(*c->Grid());
  EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::yellow)); // the title strip
  EXPECT_EQ(img.pixelColor(30, 40), QColor(Qt::red));    // the line under it
  EXPECT_EQ(img.pixelColor(73, 60), QColor(Qt::red));    // the first column's separator
  EXPECT_EQ(img.pixelColor(30, 60), QColor(Qt::white));  // the cell's own background below
}

TEST(CellPainting, AChoiceOfLabelsPrintsOnlyTheTablesOnThem) {
  TTablePage p;
  p.Main.Job.SetDocuments(&p.Report, nullptr);
  p.Page->SetLabelSize(TestStock());
  // The first label of the 3 x 8 sheet starts half an inch in: the table lies on it.
  TDrawGrid* g = p.Grid(60, 60, 60, 30, 1, 1);
  g->GetCell(0, 0)->Color = 0xFF;
  struct TCase {
    std::vector<int> Labels;
    bool Painted;
  } cases[] = {{{}, true}, {{1}, true}, {{3, 1}, true}, {{2}, false}, {{25}, false}};
  for (const TCase& c : cases) {
    TPainted t;
    const QImage img = t.Paint(*g, StateContext(p.Report, prsPreView, {}, c.Labels));
    EXPECT_EQ(img.pixelColor(90, 75) == QColor(255, 0, 0), c.Painted) << c.Labels.size();
  }
}

TEST(CellPainting, CheckBoxesAreSquareAndCentredAndComboTextsKeepTheirBackground) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 60, 100, 1, 2);
  TDrawGridCell* box = g->GetCell(0, 0);
  box->CellType = pgctCheckBox;
  box->Text = QStringLiteral("1");
  TDrawGridCell* combo = g->GetCell(0, 1);
  combo->CellType = pgctComboList;
  combo->ComboList.Add(QStringLiteral("WWW"));
  combo->Text = QStringLiteral("0");
  combo->Color = 0xFFFFFF;
  TPainted t;
  const QImage img = t.Paint(*g);
  // The tick lies inside the 13-pixel square in the middle of the 30 x 100 cell.
  int top = 1000, bottom = -1;
  for (int y = 1; y < 99; ++y)
    for (int x = 2; x < 28; ++x)
      if (qGray(img.pixel(x, y)) < 60) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, 0);
  EXPECT_GE(top, 43);
  EXPECT_LE(bottom, 56);
  // Around the combo text the cell's white, not the grey of its drop button.
  int grey = 0;
  for (int y = 40; y < 60; ++y)
    for (int x = 33; x < 42; ++x)
      grey += img.pixelColor(x, y) == QColor(192, 192, 192);
  EXPECT_EQ(grey, 0);
}

/*
 * Checks the free helper functions of the surface: label placement, the XOR focus rectangle, list
 * index and Hangul input, linking of selected tables, border states of selected cells, and the
 * parsing of separated fields and decimal texts. Tests that need a document serve a report to a
 * TFakeSurfaceMain, add a page, make it the current one and pass main.Job.Shown() to the helper.
 * Effects on the main window are then read back from the fake, in Job.Applied, GridChecks and
 * Calls.
 */
#include "surface/SurfaceUtils.h"

#include "SurfaceFixtures.h"
#include "base/SeparatedField.h"
#include "document/ReportServices.h"
#include "document/objects/ObjectPage.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Label positions of the document the job shows, in both forms.
struct TLabelPlaces {
  // Held by reference: the shown document is looked up again at every call, and the job must
  // outlive this object.
  const TLabelJob& Job;
  void operator()(int Row, int Col, const TPointX& Offset, TPointX& Pos) const {
    LabelCellPosition(Job.Shown(), Row, Col, Offset, Pos);
  }
  bool operator()(int Row, int Col, double OffsetXmm, double OffsetYmm, double& X, double& Y) const {
    return LabelCellPosition(Job.Shown(), Row, Col, OffsetXmm, OffsetYmm, X, Y);
  }
};
} // namespace

TEST(SurfaceUtils, LabelPositionIsTheCellCornerInScreenPixels) {
  TFakeSurfaceMain main;
  TPqCustomReportPmm document;
  TPqReportPmm report(document);
  main.Serve(report);
  const TLabelPlaces GetLabelPosition{main.Job};
  auto GetLoopLabelMargin = [&main](TPointX& Margin) {
    LoopLabelMargin(main.Job.Shown(), Margin.X, Margin.Y);
  };
  // pos starts at 1, 1 so that the result without a page proves that 0, 0 is really written.
  TPointX pos(1, 1), margin;
  GetLabelPosition(0, 0, TPointX(), pos);
  EXPECT_EQ(pos, TPointX(0, 0)); // no page
  GetLoopLabelMargin(margin);
  EXPECT_EQ(margin, TPointX(5, 5));

  TPqPage* page = report.Document().GetPages()->Add(QStringLiteral("Page1"));
  report.Document().SetPageIndexField(0);
  auto stock = SheetStock();
  stock->fLeftMargin = 0.5f;
  page->SetLabelSize(stock);
  GetLabelPosition(0, 0, TPointX(), pos);
  EXPECT_DOUBLE_EQ(pos.X, 48);
  GetLabelPosition(2, 1, TPointX(25.4, 12.7), pos);
  // Offsets come in millimetres. Column 1 adds one pitch of 2.5 + 0.1 inches, 249.6 pixels at 96
  // per inch; the left margin adds 48 and 25.4 mm add 96, together 393.6.
  EXPECT_NEAR(pos.X, 96 * (2.5 + 0.1) + 48 + 96, 1e-3);
  // Two rows of 1.55 inches give 297.6 pixels, the 0.6 inch above the first row 57.6 and 12.7 mm
  // another 48, together 403.2.
  EXPECT_NEAR(pos.Y, 2 * 96 * (1.4 + 0.15) + 96 * 0.6 + 48, 1e-3);
  GetLoopLabelMargin(margin);
  EXPECT_EQ(margin, TPointX(0, 0));

  // A document stored at another resolution: the surface places labels where the document's
  // drawing and the merges do.
  report.Document().ScreenDPI = 120;
  GetLabelPosition(2, 1, TPointX(25.4, 12.7), pos);
  double x = 0, y = 0;
  ASSERT_TRUE(GetLabelPosition(2, 1, 25.4, 12.7, x, y));
  EXPECT_NEAR(pos.X, x, 1e-9);
  EXPECT_NEAR(pos.Y, y, 1e-9);
  // Every part scales with ScreenDPI, margin and offset included: 4.1 inches are 492 pixels at 120
  // per inch, against 393.6 before.
  EXPECT_NEAR(pos.X, 120 * (2.5 + 0.1 + 0.5 + 1), 1e-3);
}

TEST(SurfaceUtils, TheXorFocusRectangleDrawnTwiceRestoresThePixels) {
  TBitmap bmp(40, 30);
  bmp.MutableImage().fill(QColor(200, 120, 40));
  bmp.Canvas().Brush.Color = clRed;
  bmp.Canvas().FillRect(TRect(5, 5, 15, 15));
  // copy() takes pixels of its own, so later drawing on the bitmap cannot reach the picture kept
  // for comparison.
  const QImage before = bmp.Image().copy();
  bmp.Canvas().Pen.Color = clBlue;
  DrawXorFocusRect(bmp.Canvas(), TRect(2, 2, 30, 20));
  // Without this check a function that draws nothing would pass the restore test below.
  EXPECT_NE(bmp.Image(), before);
  DrawXorFocusRect(bmp.Canvas(), TRect(2, 2, 30, 20));
  EXPECT_EQ(bmp.Image(), before);
  // The helper has to put back the pen and brush it found; the blue set above would show a colour
  // left behind.
  EXPECT_EQ(bmp.Canvas().Pen.Color, clBlue);
  EXPECT_EQ(bmp.Canvas().Pen.Mode, pmCopy);
  EXPECT_EQ(bmp.Canvas().Brush.Style, bsSolid);
}

TEST(SurfaceUtils, ListIndexAndHangulInput) {
  const std::vector<int> list{1, 2, 3};
  EXPECT_FALSE(IsValidListIndex(list, -1));
  EXPECT_TRUE(IsValidListIndex(list, 0));
  EXPECT_FALSE(IsValidListIndex(list, 3));

  QLineEdit edit;
  EXPECT_FALSE(IsImeHangul(&edit));
  SetImeHangul(&edit, true);
  EXPECT_TRUE(IsImeHangul(&edit));
  // The state also shows in the input hints: switching Hangul on clears ImhPreferLatin, switching
  // it off sets it.
  EXPECT_FALSE(edit.inputMethodHints() & Qt::ImhPreferLatin);
  SetImeHangul(&edit, false);
  EXPECT_FALSE(IsImeHangul(&edit));
  EXPECT_TRUE(edit.inputMethodHints() & Qt::ImhPreferLatin);
}

TEST(SurfaceUtils, LinkSelectedGridsPropagatesTablesOnly) {
  TFakeSurfaceMain main;
  TPqCustomReportPmm document;
  TPqReportPmm report(document);
  main.Serve(report);
  LinkSelectedGrids(main.Job.Shown()); // no page: nothing
  TPqPage* page = report.Document().GetPages()->Add(QStringLiteral("Page1"));
  report.Document().SetPageIndexField(0);
  // The box is selected too and takes index 0 on the page, but it is no table and must leave no
  // entry.
  AddTestObject(*page, QStringLiteral("box"))->SetSelected(true);
  AddTestObject<TFakeDrawGrid>(*page, QStringLiteral("grid"))->SetSelected(true);
  LinkSelectedGrids(main.Job.Shown());
  // The pair holds the object's index on the page and the change passed on; 1 is the grid, added
  // after the box.
  EXPECT_EQ(main.Job.Applied, (std::vector<std::pair<int, TChange>>{{1, TChange::Move}}));
}

namespace {
// Row, column and the border letters it has (L T R B, / and \ for the diagonals).
TGridCellFrame Cell(int Row, int Col, const char* Borders) {
  // The order of the letters does not matter, and a missing letter means a missing border, so ""
  // gives a cell without lines.
  const QString b = QString::fromLatin1(Borders);
  TGridCellFrame c;
  c.Row = Row;
  c.Col = Col;
  c.FrameIsL = b.contains(QLatin1Char('L'));
  c.FrameIsT = b.contains(QLatin1Char('T'));
  c.FrameIsR = b.contains(QLatin1Char('R'));
  c.FrameIsB = b.contains(QLatin1Char('B'));
  c.DiagonalLeft = b.contains(QLatin1Char('\\'));
  c.DiagonalRight = b.contains(QLatin1Char('/'));
  return c;
}
} // namespace

TEST(SurfaceUtils, CellBorderActionsFollowTheSelectedCells) {
  // One cell: its own borders; no inner lines.
  TGridFrameChecks one = GridFrameChecks({Cell(0, 0, "LTRB\\")});
  EXPECT_TRUE(one.Outer);
  EXPECT_TRUE(one.ToLeftTop);
  EXPECT_FALSE(one.ToRightTop);
  EXPECT_FALSE(one.Cross);
  // All four borders are there, yet AllFrame stays false, because a single cell has no inner
  // lines.
  EXPECT_FALSE(one.AllFrame);
  EXPECT_FALSE(one.AllNull);

  // Two cells in a row, the left one without a right border.
  TGridFrameChecks row = GridFrameChecks({Cell(0, 0, "LTB"), Cell(0, 1, "LTRB")});
  // Outer looks only at the rim of the selection, so the missing border between the two cells does
  // not count against it.
  EXPECT_TRUE(row.Outer);
  // The right cell does have its left border: an inner line ruled from one side only is not
  // enough.
  EXPECT_FALSE(row.HorzCenter); // "inner vertical border": the line between them is missing
  EXPECT_FALSE(row.VertCenter); // a single row has no horizontal inner line

  // A fully ruled 2 x 2 block.
  TGridFrameChecks block =
      GridFrameChecks({Cell(0, 0, "LTRB"), Cell(0, 1, "LTRB"), Cell(1, 0, "LTRB"), Cell(1, 1, "LTRB")});
  EXPECT_TRUE(block.AllFrame);
  EXPECT_TRUE(block.Cross);
  EXPECT_FALSE(block.AllNull);

  // The same block with the inner bottom line missing under the left column.
  TGridFrameChecks open =
      GridFrameChecks({Cell(0, 0, "LTR"), Cell(0, 1, "LTRB"), Cell(1, 0, "LRB"), Cell(1, 1, "LTRB")});
  EXPECT_TRUE(open.Outer);
  // Cell 0, 0 has no bottom and cell 1, 0 no top; the ruled line in the right column does not make
  // up for it.
  EXPECT_FALSE(open.VertCenter); // "inner horizontal border"
  EXPECT_TRUE(open.HorzCenter);
  EXPECT_FALSE(open.AllFrame);

  TGridFrameChecks none = GridFrameChecks({Cell(0, 0, ""), Cell(1, 0, "")});
  EXPECT_TRUE(none.AllNull);
}

TEST(SurfaceUtils, UpdateGridFrameActionsSetsTheMainWindowsActions) {
  TFakeSurfaceMain main;
  TPqCustomReportPmm document;
  TPqReportPmm report(document);
  main.Serve(report);
  TPqPage* page = report.Document().GetPages()->Add(QStringLiteral("Page1"));
  report.Document().SetPageIndexField(0);
  AddTestObject<TFakeDrawGrid>(*page, QStringLiteral("grid"))->SetSelected(true);
  // This hook is global and stands in for the table's own selection, so the result depends only on
  // the two cells given here.
  GridSelectedCellFrames = [](TPqControl*) {
    return std::vector<TGridCellFrame>{Cell(0, 0, "LTRB"), Cell(0, 1, "LTRB")};
  };
  UpdateGridFrameActions(main.Job.Shown());
  EXPECT_TRUE(main.GridChecks.Outer);
  // Two ruled cells side by side: the inner line is vertical, the command of bit 32.
  EXPECT_TRUE(main.GridChecks.HorzCenter);
  EXPECT_FALSE(main.GridChecks.VertCenter);
  EXPECT_FALSE(main.GridChecks.AllNull);
  // The whole call log is compared, so an extra, missing or reordered call fails the test.
  EXPECT_EQ(main.Calls,
            (std::vector<QString>{QStringLiteral("ShowProperty"), QStringLiteral("UpdatePopupMenu 4")}));
  // Reset so that later tests in the same process do not get these cells.
  GridSelectedCellFrames = nullptr;
}

TEST(SurfaceUtils, SeparatedFieldsAndDecimalTexts) {
  // An index past the last field gives an empty text, and a text without the separator is itself
  // field 0.
  const struct {
    const char* Text;
    int Index;
    const char* Field;
  } fields[] = {{"a,b,c", 0, "a"}, {"a,b,c", 1, "b"}, {"a,b,c", 2, "c"}, {"a,b,c", 3, ""}, {"abc", 0, "abc"}};
  for (const auto& f : fields)
    EXPECT_EQ(GetSeparatedField(QString::fromLatin1(f.Text), QStringLiteral(","), f.Index),
              QString::fromLatin1(f.Field))
        << f.Text << " " << f.Index;
  // Separators far into a long text are still found.
  const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral(",y");
  EXPECT_EQ(GetSeparatedField(longText, QStringLiteral(","), 1), QStringLiteral("y"));

  EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("12.5"), 1), 12.5);
  // Only the first seven characters count, so the 8 is dropped.
  EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("12345678"), 1), 1234567);
  EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("0.5"), 1), 0.5);
  // The point is one of the seven characters: the text is read as 1234.56, then divided by 25.4,
  // about 48.6.
  EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("1234.567"), 25.4), 123456 / (25.4 * 100));
  // A letter among the digits raises an error instead of ending the number early.
  EXPECT_THROW(DecimalTextToFloat(QStringLiteral("1a.5"), 1), EConvertError);
}

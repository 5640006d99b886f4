// The shape base and the box shapes: defaults, outlines on point arrays, the double and triple
// borders, the pens, and what a box without width or height does.
#include "ShapeFixtures.h"
#include "base/BlockDrawer.h"
#include "document/Render.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"

#include <gtest/gtest.h>

// Checks squares, rhombs and ovals at three levels: the outline points that follow from bounds and
// angle, the pen strokes a border style splits into, and the pixels left after painting. The tests
// build a TShapePage, and most put shapes on it through Add and aim outlines at their bounds with
// AimAtBounds. The numeric tests come first. Later ones paint on a white bitmap, mostly through
// RenderPage, and count ink along a line or over an area, so they depend on shapes lying far
// enough apart.
TEST(FlowBlock, NewShapesStartFromTheSharedDefaults) {
  TShapePage f;
  for (TFlowBlock* s :
       std::initializer_list<TFlowBlock*>{new TSquare(f.Page), new TRhomb(f.Page), new TOval(f.Page)}) {
    // The list creates all three shapes before the first pass; each is owned from the start of its
    // pass and deleted at its end, while the page still exists.
    std::unique_ptr<TFlowBlock> owned(s);
    SCOPED_TRACE(s->ClassName().toStdString());
    EXPECT_EQ(s->GetBoundsRect(), TRect(0, 0, 100, 50));
    // Cells and link points are given in this design rectangle, not in the bounds: the lower link
    // at y 100 stands for the bottom edge of a box only 50 high.
    EXPECT_EQ(s->DesignRect(), TRect(0, 0, 100, 100));
    EXPECT_EQ(s->AlHorzPos, tpqCenter);
    EXPECT_EQ(s->AlVertPos, tlCenter);
    EXPECT_TRUE(s->Rare().ShapeCursor);
    EXPECT_EQ(s->Shape, bsNoShape);
    EXPECT_EQ(s->Color, TColor(0xFFFFFF));
    ASSERT_EQ(s->TextCells->Count(), 1);
    EXPECT_EQ(s->TextCells->Items(0)->GetBoundsRect(), TRect(0, 0, 100, 100));
    ASSERT_EQ(s->LinkPoints->Count(), 4);
    const struct {
      double X, Y;
      TAnchorOrientation O;
    } links[] = {{50, 0, aoUp}, {50, 100, aoDown}, {0, 50, aoLeft}, {100, 50, aoRight}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s->LinkPoints->Items(i)->OrX, links[i].X);
      EXPECT_EQ(s->LinkPoints->Items(i)->OrY, links[i].Y);
      EXPECT_EQ(s->LinkPoints->Items(i)->Orientation, links[i].O);
    }
  }
  // The number is 1 again although the loop made a square too, because that one has been deleted
  // by now.
  EXPECT_EQ(TSquare(f.Page).Name, QStringLiteral("Square1"));
  EXPECT_EQ(TOval(f.Page).Name, QStringLiteral("Oval1"));
  // Only the plain rectangle shows a guide outline while it has no border.
  EXPECT_TRUE(TSquare(f.Page).OutlinesWhenBorderless());
  EXPECT_FALSE(TRhomb(f.Page).OutlinesWhenBorderless());
  EXPECT_FALSE(TOval(f.Page).OutlinesWhenBorderless());
  EXPECT_TRUE(TOval(f.Page).IsEllipseShape());
}

TEST(FlowBlock, TextCellsFollowTheBoundsUnturned) {
  TShapePage f;
  TSquare* s = f.Add<TSquare>(TRect(10, 20, 210, 120), 90);
  // The angle of 90 must not show here: a cell covering the whole design rectangle gives the plain
  // bounds.
  EXPECT_EQ(s->CellToSurfaceRect(TRect(0, 0, 100, 100)), TRect(10, 20, 210, 120));
  // The box is 200 x 100, so x 25 maps to 10 + 25 x 200 / 100 = 60 and y 50 to 20 + 50 x 100 / 100
  // = 70.
  EXPECT_EQ(s->CellToSurfaceRect(TRect(25, 50, 75, 100)), TRect(60, 70, 160, 120));
  // The cells use the shape's own design rectangle.
  struct TTallSquare : TSquare {
    using TSquare::TSquare;
    TRect DesignRect() const override { return TRect(0, 0, 100, 200); }
  };
  TTallSquare* t = f.Add<TTallSquare>(TRect(10, 20, 210, 120), 90);
  // With a design height of 200, y 100 is half way down: 20 + 100 x 100 / 200 = 70. A fixed height
  // of 100 would give 120.
  EXPECT_EQ(t->CellToSurfaceRect(TRect(0, 100, 100, 200)), TRect(10, 70, 210, 120));
}

TEST(BoxShapes, OutlinesOnTheBoundsAndTurned) {
  TShapePage f;
  const TRect b(10, 20, 210, 120);
  // Points turn clockwise on screen about the centre (110, 70). At 90 degrees the corner (10, 20),
  // which is (-100, -50) from the centre, becomes (50, -100) and so (160, -30). The square starts
  // at its top left corner, the rhombus at its top vertex, and both repeat the first point to
  // close the ring.
  const struct {
    double Angle;
    TPointArray Square, Rhomb;
  } cases[] = {
      {0,
       {{10, 20}, {210, 20}, {210, 120}, {10, 120}, {10, 20}},
       {{110, 20}, {210, 70}, {110, 120}, {10, 70}, {110, 20}}},
      {90,
       {{160, -30}, {160, 170}, {60, 170}, {60, -30}, {160, -30}},
       {{160, 70}, {110, 170}, {60, 70}, {110, -30}, {160, 70}}},
      {30,
       {{48, -23}, {222, 77}, {172, 163}, {-2, 63}, {48, -23}},
       {{135, 27}, {197, 120}, {85, 113}, {23, 20}, {135, 27}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Angle);
    TSquare* sq = f.Add<TSquare>(b, c.Angle);
    TRhomb* rh = f.Add<TRhomb>(b, c.Angle);
    // The hit-test outline is the outline on the bounds at the object's angle.
    EXPECT_EQ(sq->MakeFrameOutline(), c.Square);
    EXPECT_EQ(rh->MakeFrameOutline(), c.Rhomb);
  }
  // Hit testing follows the turned outline.
  TSquare* turned = f.Add<TSquare>(b, 90);
  // Turned, the box covers x 60 to 160 and y -30 to 170. The first point lies only in the turned
  // box, the second only in the unturned one.
  EXPECT_TRUE(turned->PointInControl(TPoint(110, 150)));
  EXPECT_FALSE(turned->PointInControl(TPoint(30, 70)));

  TOval* oval = f.Add<TOval>(TRect(0, 0, 40, 20));
  const TPointArray ring = oval->MakeFrameOutline();
  // The first and last points are the same, so the ring is closed. It starts at the rightmost
  // point and reaches the bottom at index 33, so it runs clockwise on screen.
  ASSERT_EQ(ring.size(), 131u);
  EXPECT_EQ(ring.front(), TPoint(40, 10));
  EXPECT_EQ(ring.back(), TPoint(40, 10));
  EXPECT_EQ(ring[33], TPoint(20, 20));
  oval->SetAngle(90);
  EXPECT_EQ(oval->MakeFrameOutline().front(), TPoint(20, 30))
      << "the rightmost point turned below the centre";
}

TEST(BoxShapes, OffsetOutlinesMoveAfterMappingAndBeforeTurning) {
  TShapePage f;
  TSquare* sq = f.Add<TSquare>(TRect(0, 0, 100, 100));
  TPointArray pts;
  // The flag chooses the side: false moves the outline outwards, true inwards. 4.2426 is 3 x sqrt
  // 2, and the corner lands on whole pixels at -4.
  sq->BuildOffsetOutline(AimAtBounds(*sq), false, pts, 4.2426, 4.2426);
  EXPECT_EQ(pts, (TPointArray{{-4, -4}, {104, -4}, {104, 104}, {-4, 104}, {-4, -4}}));
  sq->BuildOffsetOutline(AimAtBounds(*sq), true, pts, 4.2426, 4.2426);
  EXPECT_EQ(pts, (TPointArray{{4, 4}, {96, 4}, {96, 96}, {4, 96}, {4, 4}}));
  // Across the rectangle moves by the height offset, down by the width offset.
  sq->BuildOffsetOutline(AimAtBounds(*sq), false, pts, 1, 3);
  EXPECT_EQ(pts[1], TPoint(103, -1));

  TRhomb* rh = f.Add<TRhomb>(TRect(0, 0, 200, 100));
  // These offsets are 3 x 223.6 / 200 and 3 x 223.6 / 100, with 223.6 the diagonal of the box. The
  // top vertex rises by the first, to -3, and the right one moves out by the second, to 207, which
  // puts every edge 3 pixels out.
  rh->BuildOffsetOutline(AimAtBounds(*rh), false, pts, 3.354, 6.708);
  EXPECT_EQ(pts, (TPointArray{{100, -3}, {207, 50}, {100, 103}, {-7, 50}, {100, -3}}));
  rh->SetAngle(90);
  rh->BuildOffsetOutline(AimAtBounds(*rh), true, pts, 3.354, 6.708);
  // Turned about (100, 50): the top vertex (100, 3) goes to the right, (193, 50) below.
  EXPECT_EQ(pts, (TPointArray{{147, 50}, {100, 143}, {53, 50}, {100, -43}, {147, 50}}));

  TOval* ov = f.Add<TOval>(TRect(0, 0, 40, 20));
  // The oval takes its offsets the other way round from the square and the rhombus: the first
  // moves across, the second down.
  ov->BuildOffsetOutline(AimAtBounds(*ov), false, pts, 2.5, 1.4); // grown by Round(2.5) = 2 across, 1 down
  EXPECT_EQ(pts.front(), TPoint(42, 10));
  ov->BuildOffsetOutline(AimAtBounds(*ov), true, pts, 2.5, 1.4);
  EXPECT_EQ(pts.front(), TPoint(38, 10));
}

// The lines of every border style of a 100 x 100 rectangle: pen widths and where each line lies
// (0 the outline itself, +n moved n pixels out, -n in).
TEST(BoxShapes, CompoundBordersOfTheRectangle) {
  TShapePage f;
  TSquare* sq = f.Add<TSquare>(TRect(0, 0, 100, 100));
  // For ffsDouble2 at width 12 the pens are 2 and 8, running 5 out and 2 in, so they cover 4 to 6
  // and -6 to 2, the full 12. A corner moves by sqrt 2 times that: 7 out and 3 in.
  const struct {
    TfrxFrameStyle Style;
    int Width;
    std::vector<std::pair<int, int>> Lines; // pen, offset
  } cases[] = {
      {ffsSolid, 8, {{8, 0}}},
      {ffsDash, 8, {{8, 0}}},
      {ffsClear, 8, {{8, 0}}},
      // a = 3, each corner moved 3 x sqrt 2 both ways
      {ffsDouble, 8, {{2, 4}, {2, -4}}},
      {ffsDouble2, 12, {{2, 7}, {8, -3}}},
      {ffsDouble3, 12, {{8, 3}, {2, -7}}},
      {ffsTriple, 14, {{6, 0}, {2, -7}, {2, 7}}},
      // Too thin to split: Round(1/4) and Round(2/4) are 0, so one line of the full width.
      {ffsDouble, 1, {{1, 0}}},
      {ffsDouble, 2, {{2, 0}}},
      {ffsDouble, 3, {{1, 2}, {1, -2}}},
      {ffsDouble2, 3, {{3, 0}}},
      {ffsTriple, 3, {{3, 0}}},
      {ffsTriple, 4, {{2, 0}, {1, -2}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " width " << c.Width);
    sq->Frame->SetStyle(c.Style);
    const std::vector<TBorderStroke> strokes = sq->BorderStrokes(AimAtBounds(*sq), c.Width);
    // The counts must agree before the loop indexes c.Lines. Strokes are compared by position, so
    // the drawing order is checked too: for ffsTriple the middle line, then the inner, then the
    // outer.
    ASSERT_EQ(strokes.size(), c.Lines.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
      const int o = c.Lines[i].second;
      EXPECT_EQ(strokes[i].PenWidth, c.Lines[i].first);
      EXPECT_EQ(strokes[i].Points,
                (TPointArray{{-o, -o}, {100 + o, -o}, {100 + o, 100 + o}, {-o, 100 + o}, {-o, -o}}));
    }
  }
  // A box that is not square moves by a x D / its longer side on both axes.
  TSquare* wide = f.Add<TSquare>(TRect(0, 0, 200, 100), 0, ffsDouble);
  const std::vector<TBorderStroke> strokes =
      wide->BorderStrokes(AimAtBounds(*wide), 16); // a = 6: 6 x 223.6 / 200 = 6.7
  ASSERT_EQ(strokes.size(), 2u);
  // Point 2 is the lower right corner, (200, 100) on the outline. Both axes move by 7 although the
  // sides differ.
  EXPECT_EQ(strokes[0].Points[2], TPoint(207, 107));
  EXPECT_EQ(strokes[1].Points[2], TPoint(193, 93));
}

TEST(BoxShapes, RhombusLinesLieTheirAmountFromEachEdge) {
  TShapePage f;
  TRhomb* rh = f.Add<TRhomb>(TRect(0, 0, 2000, 1000), 0, ffsDouble);
  // a = 3 x 80 / 8 = 30 pixels; at this size rounding is negligible against the distance.
  const std::vector<TBorderStroke> strokes = rh->BorderStrokes(AimAtBounds(*rh), 80);
  ASSERT_EQ(strokes.size(), 2u);
  const TPoint a(1000, 0), b(2000, 500); // the upper right edge of the outline
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(strokes[i].PenWidth, 20);
    const TPoint p = strokes[i].Points[0], q = strokes[i].Points[1];
    // The cross product divided by the edge length is the distance of p from the edge. The top
    // vertex moves by 30 x 2236 / 2000 = 33.5, and 33.5 x 1000 / 1118 = 30. The absolute value
    // lets one check serve the outer and the inner line.
    const double dist = std::abs(double(b.X - a.X) * (a.Y - p.Y) - double(a.X - p.X) * (b.Y - a.Y)) /
                        std::hypot(b.X - a.X, b.Y - a.Y);
    EXPECT_NEAR(dist, 30, 0.7);
    // The line stays parallel to the edge.
    EXPECT_NEAR(double(q.Y - p.Y) / (q.X - p.X), 0.5, 0.002);
  }
}

TEST(BoxShapes, CompoundBordersOfTheEllipse) {
  TShapePage f;
  TOval* ov = f.Add<TOval>(TRect(10, 10, 110, 60));
  const TRect r(10, 10, 110, 60);
  // An ellipse grows by the same whole number on every side, without the sqrt 2 of a rectangle's
  // corner: ffsDouble at width 8 gives 3 here and 4 there.
  auto grown = [&](int g) { return TRect(r.Left - g, r.Top - g, r.Right + g, r.Bottom + g); };
  const struct {
    TfrxFrameStyle Style;
    int Width;
    std::vector<std::pair<int, int>> Lines; // pen, growth
  } cases[] = {
      {ffsDot, 5, {{5, 0}}},
      {ffsDouble, 8, {{2, 3}, {2, -3}}},
      {ffsDouble, 12, {{3, 4}, {3, -4}}}, // a = 4.5 goes to the even 4
      {ffsDouble2, 12, {{2, 5}, {8, -2}}},
      {ffsDouble3, 12, {{8, 2}, {2, -5}}},
      // The ellipse draws its outer line before its inner one.
      {ffsTriple, 14, {{6, 0}, {2, 5}, {2, -5}}},
      {ffsDouble, 2, {{2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " width " << c.Width);
    ov->Frame->SetStyle(c.Style);
    const std::vector<TBorderStroke> e = ov->BorderEllipses(r, c.Width);
    ASSERT_EQ(e.size(), c.Lines.size());
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i].PenWidth, c.Lines[i].first);
      EXPECT_EQ(e[i].Box, grown(c.Lines[i].second));
    }
  }
}

TEST(BoxShapes, OutlinePensTakeTheBorderStyle) {
  TShapePage f;
  TSquare* sq = f.Add<TSquare>(TRect(5, 5, 45, 45));
  TBitmap bmp;
  bmp.SetSize(50, 50);
  TCanvas& c = bmp.Canvas();
  const struct {
    TfrxFrameStyle Style;
    TPenStyle Pen;
    TPenEndCap Cap;
  } cases[] = {
      {ffsSolid, psSolid, pecFlat},
      {ffsDash, psDash, pecFlat},
      {ffsDot, psDot, pecFlat},
      {ffsDashDot, psDashDot, pecFlat},
      {ffsDashDotDot, psDashDotDot, pecFlat},
      {ffsClear, psClear, pecFlat},
      {ffsDouble, psSolid, pecFlat},
      {ffsTriple, psSolid, pecFlat},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Style);
    sq->Frame->SetStyle(k.Style);
    // PaintOutline leaves its settings in the canvas pen, so each pass starts from a new one;
    // otherwise a style or the geometric flag from the last case could hide a missing assignment.
    c.Pen = TPen();
    c.Pen.Color = 0x123456;
    c.Pen.Width = 7;
    c.Pen.Mode = pmNotXor;
    sq->PaintOutline(c, AimAtBounds(*sq), sq->GetBoundsRect(), ocBorder, 0);
    // The pen is read back after painting. Style, cap and the geometric flag come from the shape,
    // while the caller's colour and mode must survive.
    EXPECT_TRUE(c.Pen.Geometric);
    EXPECT_EQ(c.Pen.Style, k.Pen);
    EXPECT_EQ(c.Pen.EndCap, k.Cap);
    EXPECT_EQ(c.Pen.Color, TColor(0x123456));
    EXPECT_EQ(c.Pen.Mode, pmNotXor);
  }
  c.Pen.Mode = pmCopy;
}

namespace {
// The page rendered as an exported picture at the design resolution.
QImage RenderPage(TShapePage& F, int W, int H) {
  TBitmap bmp;
  bmp.SetSize(W, H);
  bmp.Canvas().Brush.Color = clWhite;
  // The white ground lets the ink counts see only what rendering adds.
  bmp.Canvas().FillRect(TRect(0, 0, W, H));
  F.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}
// The limit of 200 leaves out white and very light pixels, such as faint antialiased edges.
int InkCount(const QImage& Img) {
  int n = 0;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      n += qGray(Img.pixel(x, y)) < 200;
  return n;
}
} // namespace

TEST(BoxShapes, BoxWithoutWidthOrHeightDrawsNothing) {
  for (int kind = 0; kind < 3; ++kind)
    for (TfrxFrameStyle style : {ffsSolid, ffsDouble, ffsTriple}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " style " << style);
      // A new page for every pass, so the count sees one shape only.
      TShapePage f;
      // Left and right are both 20, so the width is 0 while the height is 60.
      const TRect flat(20, 20, 20, 80);
      TFlowBlock* s = kind == 0   ? static_cast<TFlowBlock*>(f.Add<TSquare>(flat, 30, style, 12))
                      : kind == 1 ? static_cast<TFlowBlock*>(f.Add<TRhomb>(flat, 30, style, 12))
                                  : static_cast<TFlowBlock*>(f.Add<TOval>(flat, 30, style, 12));
      // A black fill and a shadow are switched on as well, so the zero count covers them along
      // with the border.
      s->Color = clBlack;
      s->Shadow->SetVisible(true);
      EXPECT_EQ(InkCount(RenderPage(f, 100, 100)), 0);
      if (auto* sq = dynamic_cast<TSquare*>(s)) {
        EXPECT_TRUE(sq->BorderStrokes(AimAtBounds(*sq), 12).empty());
      }
      // Hit testing still has an outline: the collapsed line.
      EXPECT_FALSE(s->MakeFrameOutline().empty());
    }
}

TEST(BoxShapes, PaintedBordersShowTheirLines) {
  TShapePage f;
  const TfrxFrameStyle styles[] = {ffsSolid, ffsDouble, ffsDouble2, ffsDouble3, ffsTriple};
  // Paired by index with styles: the number of separate lines each style paints.
  const int lines[] = {1, 2, 2, 2, 3};
  const double a = 30 * M_PI / 180;
  for (int i = 0; i < 5; ++i) {
    // Boxes are 200 high and rows 280 apart, which leaves 80 pixels between neighbours for the
    // outer parts of their 56-wide borders.
    const int y = 40 + i * 280;
    f.Add<TSquare>(TRect(40, y, 240, y + 200), 0, styles[i], 56);
    f.Add<TRhomb>(TRect(340, y, 540, y + 200), 0, styles[i], 56);
    f.Add<TOval>(TRect(640, y, 840, y + 200), 30, styles[i], 56);
  }
  const QImage img = RenderPage(f, 900, 1440);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(styles[i]);
    const double cy = 140 + i * 280;
    // From each centre out through the middle of an edge, past the outermost line.
    EXPECT_EQ(InkRuns(img, QPointF(140, cy), QPointF(285, cy)), lines[i]) << "rectangle";
    // The middle of the edge is 50 right and 50 down, 70.7 pixels from the centre. 82 each way is
    // 116, so this ray ends 45 pixels past the edge, like the other two.
    EXPECT_EQ(InkRuns(img, QPointF(440, cy), QPointF(440 + 82, cy + 82)), lines[i]) << "rhombus";
    // The ray follows the oval's own angle of 30 degrees; the radius is 100, and 145 again goes 45
    // beyond it.
    EXPECT_EQ(InkRuns(img, QPointF(740, cy), QPointF(740 + 145 * std::cos(a), cy + 145 * std::sin(a))),
              lines[i])
        << "ellipse";
  }
}

TEST(BoxShapes, ClearBorderStillFills) {
  TShapePage f;
  for (int kind = 0; kind < 3; ++kind) {
    // Boxes of 80 x 80 set 100 apart, so their centres, read below, are at x 60, 160 and 260.
    const TRect b(20 + kind * 100, 20, 100 + kind * 100, 100);
    TFlowBlock* s = kind == 0   ? static_cast<TFlowBlock*>(f.Add<TSquare>(b, 30, ffsClear, 10))
                    : kind == 1 ? static_cast<TFlowBlock*>(f.Add<TRhomb>(b, 30, ffsClear, 10))
                                : static_cast<TFlowBlock*>(f.Add<TOval>(b, 30, ffsClear, 10));
    // TColor keeps red in its lowest byte, so this is the qRgb(255, 0, 0) expected below.
    s->Color = 0x0000FF;
  }
  const QImage img = RenderPage(f, 340, 120);
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(img.pixel(60 + kind * 100, 60), qRgb(255, 0, 0)) << "filled in its colour";
  }
  int black = 0;
  // Pure red has a qGray of 87, so a limit of 40 counts a dark border and leaves the fill out.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      black += qGray(img.pixel(x, y)) < 40;
  EXPECT_EQ(black, 0) << "no border stroked";
}

TEST(BoxShapes, BorderlessRectangleShowsItsGuideOnlyWhileDesigning) {
  TShapePage f;
  // With this option the surface draws objects by their full painting, guide outline included.
  f.Report.Options |= 1 << proSelectedForefront;
  f.Add<TSquare>(TRect(10, 10, 60, 60))->Frame->SetVisible(false);
  f.Add<TRhomb>(TRect(80, 10, 130, 60))->Frame->SetVisible(false);
  // Counts pixels of exactly the guide's grey between two columns. The rectangle lies left of x 75
  // and the rhombus right of it, so one page serves both checks.
  auto guide = [&](const TRenderContext& Context, int X0, int X1) {
    TBitmap bmp;
    bmp.SetSize(150, 80);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 150, 80));
    f.Page->Render(bmp.Canvas(), Context);
    const QImage img = bmp.Image().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = X0; x < X1; ++x)
        n += img.pixel(x, y) == qRgb(0xEB, 0xEB, 0xEB);
    return n;
  };
  // The outline of a 50 x 50 box is about 200 pixels long; asking for more than 50 leaves room for
  // gaps in the line.
  EXPECT_GT(guide(TRenderContext::Screen(100, TPoint(), 96), 0, 75), 50);
  // The same page with an export context: the guide must not reach printed or saved output.
  EXPECT_EQ(guide(TRenderContext::Picture(rtExport, 100, 96, false, false), 0, 75), 0);
  EXPECT_EQ(guide(TRenderContext::Screen(100, TPoint(), 96), 75, 150), 0)
      << "only the plain rectangle has one";
}

TEST(BoxShapes, DragFeedbackShowsEveryLineAndTheClearStyle) {
  TShapePage f;
  TSquare* sq = f.Add<TSquare>(TRect(20, 20, 120, 120), 0, ffsTriple, 42);
  // Captures by reference, so a style or width set on the square later shows in the next call.
  auto feedback = [&] {
    // A new bitmap on each call, because a second not-xor over the first would wipe the lines out
    // again.
    TBitmap bmp;
    bmp.SetSize(180, 180);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 180, 180));
    sq->PaintDragOutline(bmp.Canvas(), sq->GetBoundsRect(), 0);
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  };
  // Not-xor of the grey feedback pen on white leaves grey lines; count them darker than white.
  auto runs = [](const QImage& img) {
    int n = 0;
    bool in = false;
    // Walks along row 70 from the centre of the square to the right, so it crosses only the
    // right-hand border, at x 120.
    for (int x = 70; x < 175; ++x) {
      const bool ink = qGray(img.pixel(x, 70)) < 240;
      // Adds one where ink begins after a gap, so a thick line counts once.
      n += ink && !in;
      in = ink;
    }
    return n;
  };
  EXPECT_EQ(runs(feedback()), 3);
  sq->Frame->SetStyle(ffsClear);
  sq->Frame->SetWidth(3);
  // The page would show no line for this style, but while dragging the user still needs an outline
  // to follow.
  EXPECT_EQ(runs(feedback()), 1) << "a clear border is dragged as a solid line";
}

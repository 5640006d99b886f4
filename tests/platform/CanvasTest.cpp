#include "platform/Canvas.h"
#include "platform/RichText.h"

#include "tests/common/PixelTestSupport.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A background where every pixel differs, so an inverting figure cannot hide behind uniformity.
QImage Noise(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      img.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 73) & 0xFF, (x ^ y) * 7 & 0xFF));
  return img;
}

} // namespace

TEST(Canvas, FiguresLeaveOutRightAndBottomEdge) {
  QImage img = White(14, 14);
  TCanvas c(&img);
  c.Pen.Color = clBlack;
  c.Brush.Color = clRed;
  c.Rectangle(0, 0, 10, 10);
  c.ReleaseHandle();
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(Ink(img, i, 0) && Ink(img, i, 9) && Ink(img, 0, i) && Ink(img, 9, i)) << i;
    EXPECT_FALSE(Ink(img, 10, i) || Ink(img, i, 10)) << i;
  }
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFF0000u); // red brush inside a black outline
  EXPECT_EQ(InkBox(img), QRect(0, 0, 10, 10));

  // Without a pen the fill stops one pixel earlier still, as on the original device.
  img.fill(Qt::white);
  c.Pen.Style = psClear;
  c.Rectangle(2, 2, 6, 6);
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(2, 2, 3, 3));

  img.fill(Qt::white);
  c.Pen.Style = psSolid;
  c.Ellipse(0, 0, 10, 10);
  c.RoundRect(0, 11, 12, 14, 4, 4);
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(0, 0, 12, 14));
  EXPECT_FALSE(Ink(img, 0, 0)); // ellipse corner
}

TEST(Canvas, LinesLeaveOutTheirEndPixel) {
  QImage img = White(12, 12);
  TCanvas c(&img);
  c.MoveTo(1, 1);
  c.LineTo(8, 1);
  EXPECT_EQ(c.PenPos(), TPoint(8, 1));
  c.MoveTo(10, 2);
  c.LineTo(10, 9);
  TPoint pts[] = {{1, 4}, {6, 4}, {6, 10}};
  c.Polyline(pts, 3);
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 1, 1) && Ink(img, 7, 1));
  EXPECT_FALSE(Ink(img, 8, 1));
  EXPECT_TRUE(Ink(img, 10, 8));
  EXPECT_FALSE(Ink(img, 10, 9));
  EXPECT_TRUE(Ink(img, 6, 4) && Ink(img, 6, 9));
  EXPECT_FALSE(Ink(img, 6, 10));

  // A wide pen has round ends that do reach past the end point.
  img.fill(Qt::white);
  c.Pen.Width = 3;
  c.MoveTo(5, 2);
  c.LineTo(5, 8);
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 4, 5) && Ink(img, 6, 5) && Ink(img, 5, 8));
}

TEST(Canvas, InvertingModesRestoreEveryPixelWhenDrawnTwice) {
  for (TPenMode mode : {pmNotXor, pmXor, pmNot}) {
    const QImage before = Noise(40, 40);
    QImage img = before;
    TCanvas c(&img);
    c.Pen.Mode = mode;
    c.Pen.Color = clBlue;
    c.Brush.Color = clYellow;
    TPoint tri[] = {{2, 30}, {20, 5}, {38, 38}};
    for (int pass = 0; pass < 2; ++pass) {
      c.Rectangle(1, 1, 25, 20); // outline over its own fill, overlapping the ellipse
      c.Ellipse(10, 10, 35, 30);
      c.Polygon(tri, 3);
      c.MoveTo(0, 39);
      c.LineTo(39, 0);
      c.Brush.Style = bsCross;
      c.Pie(5, 5, 30, 30, 30, 10, 5, 10);
      c.Brush.Style = bsSolid;
      c.Pen.Width = 3;
      c.Arc(0, 0, 40, 40, 40, 20, 20, 0);
      c.Pen.Width = 1;
      if (pass == 0) {
        c.ReleaseHandle();
        EXPECT_NE(img, before) << mode;
      }
    }
    c.ReleaseHandle();
    EXPECT_EQ(img, before) << "pen mode " << mode;
  }
  // The outline of an inverted figure is inverted once, not cancelled by its fill.
  QImage img = White(10, 10);
  TCanvas c(&img);
  c.Pen.Mode = pmNotXor;
  c.Brush.Color = clWhite;
  c.Rectangle(0, 0, 10, 10);
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(0, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

// Drag feedback draws only outlines; the pixels an inverting outline changes are exactly the
// pixels the same outline covers when painted plainly, however it is turned, dashed, widened or clipped.
TEST(Canvas, InvertedOutlinesChangeExactlyTheirOwnPixels) {
  struct TCase {
    const char* Name;
    TPenStyle Style;
    int Width;
    bool Clipped;
    bool Turned;
  };
  const TCase cases[] = {{"thin", psSolid, 1, false, false},
                         {"dashed", psDash, 1, false, false},
                         {"wide", psSolid, 5, false, false},
                         {"clipped", psSolid, 1, true, false},
                         {"turned", psSolid, 2, false, true}};
  // One figure at a time: where two cross, their inversions cancel.
  const std::vector<std::function<void(TCanvas&)>> figures = {
      [](TCanvas& c) { c.Rectangle(10, 10, 180, 120); },
      [](TCanvas& c) { c.Ellipse(40, 30, 170, 190); },
      [](TCanvas& c) { c.RoundRect(60, 60, 140, 150, 30, 20); },
      [](TCanvas& c) {
        TPoint tri[] = {{12, 150}, {100, 95}, {190, 185}};
        c.Polygon(tri, 3);
      },
      [](TCanvas& c) {
        TPoint zig[] = {{5, 5}, {60, 40}, {5, 80}, {120, 10}};
        c.Polyline(zig, 4);
      },
      [](TCanvas& c) {
        c.MoveTo(0, 199);
        c.LineTo(199, 60);
      },
      [](TCanvas& c) { c.Arc(20, 20, 180, 180, 180, 100, 100, 20); }};
  for (const TCase& k : cases) {
    auto set = [&](TCanvas& c, TPenMode Mode) {
      c.Pen.Mode = Mode;
      c.Pen.Color = clBlack;
      c.Pen.Style = k.Style;
      c.Pen.Width = k.Width;
      c.Brush.Style = bsClear;
      if (k.Clipped) c.IntersectClipRect(30, 25, 150, 170);
      if (k.Turned) {
        const XFORM turn{0.866f, 0.5f, -0.5f, 0.866f, 60.0f, -40.0f};
        c.SetWorldTransform(turn);
      }
    };
    for (size_t f = 0; f < figures.size(); ++f) {
      const QImage before = Noise(200, 200);
      QImage inverted = before;
      {
        TCanvas c(&inverted);
        set(c, pmNot);
        figures[f](c);
      }
      QImage plain = White(200, 200);
      {
        TCanvas c(&plain);
        set(c, pmCopy);
        figures[f](c);
      }
      int changed = 0, wrong = 0;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
          const bool inv = inverted.pixel(x, y) != before.pixel(x, y);
          changed += inv;
          wrong += inv != Ink(plain, x, y);
        }
      EXPECT_GT(changed, 10) << k.Name << " figure " << f;
      EXPECT_EQ(wrong, 0) << k.Name << " figure " << f;
    }
  }
}

// Thin box outlines in a combining pen mode change their pixels in place: each pixel the same
// outline drawn plainly covers is combined exactly once, and no other.
TEST(Canvas, CombinedBoxOutlinesChangeWhatAPlainOutlineCovers) {
  struct TBox {
    int X1, Y1, X2, Y2;
  };
  struct TCase {
    const char* Name;
    std::vector<TBox> Boxes;
    bool Clipped;
    bool Moved;
  };
  const TCase cases[] = {
      {"plain", {{10, 10, 60, 40}}, false, false},
      {"one pixel wide", {{20, 5, 21, 50}}, false, false},
      {"one pixel high", {{5, 20, 70, 21}}, false, false},
      {"two pixels each way", {{30, 30, 32, 32}}, false, false},
      {"one pixel beside a small box", {{40, 40, 41, 41}, {5, 5, 7, 9}}, false, false},
      {"overlapping", {{10, 10, 60, 40}, {30, 20, 90, 70}, {10, 10, 60, 40}}, false, false},
      {"at and over the edges", {{0, 0, 100, 80}, {-10, 50, 30, 95}, {70, -5, 120, 30}}, false, false},
      {"partly clipped", {{10, 10, 60, 40}, {35, 5, 95, 75}, {50, 50, 51, 60}}, true, false},
      {"moved origin", {{10, 10, 60, 40}, {-20, 30, 20, 50}}, true, true},
  };
  const TPenMode modes[] = {pmNot, pmNotXor, pmXor};
  for (const TCase& k : cases)
    for (const TPenMode mode : modes) {
      auto set = [&](TCanvas& c, TPenMode Mode) {
        c.Pen.Mode = Mode;
        c.Pen.Color = 0xC0C0C0;
        c.Pen.Style = psSolid;
        c.Pen.Width = 1;
        c.Brush.Style = bsClear;
        if (k.Moved) c.SetWindowOrg(-7, 5);
        if (k.Clipped) c.IntersectClipRect(25, 15, 80, 60);
      };
      const QImage before = Noise(100, 80);
      QImage combined = before;
      {
        TCanvas c(&combined);
        set(c, mode);
        for (const TBox& b : k.Boxes)
          c.Rectangle(b.X1, b.Y1, b.X2, b.Y2);
      }
      QImage expected = before;
      for (const TBox& b : k.Boxes) {
        QImage plain = White(100, 80);
        {
          TCanvas c(&plain);
          set(c, pmCopy);
          c.Rectangle(b.X1, b.Y1, b.X2, b.Y2);
        }
        const uint32_t P = 0xC0C0C0;
        for (int y = 0; y < 80; ++y)
          for (int x = 0; x < 100; ++x) {
            if (!Ink(plain, x, y)) continue;
            const uint32_t D = expected.pixel(x, y) & 0xFFFFFF;
            const uint32_t r = mode == pmNot ? ~D : mode == pmXor ? P ^ D : ~(P ^ D);
            expected.setPixel(x, y, 0xFF000000u | (r & 0xFFFFFF));
          }
      }
      int wrong = 0, changed = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
          wrong += combined.pixel(x, y) != expected.pixel(x, y);
          changed += combined.pixel(x, y) != before.pixel(x, y);
        }
      EXPECT_GT(changed, 0) << k.Name << " mode " << int(mode);
      EXPECT_EQ(wrong, 0) << k.Name << " mode " << int(mode);
    }
}

TEST(Canvas, AlternateFillLeavesTheStarsCentreOpen) {
  // A five-pointed star drawn as one self-crossing outline.
  std::vector<TPoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({Round(50 + 45 * std::cos(a)), Round(50 + 45 * std::sin(a))});
  }
  QImage img = White(100, 100);
  TCanvas c(&img);
  c.Pen.Style = psClear;
  c.Brush.Color = clBlack;
  c.Polygon(star);
  c.ReleaseHandle();
  EXPECT_FALSE(Ink(img, 50, 52)); // the pentagon in the middle
  EXPECT_TRUE(Ink(img, 50, 12));  // a point of the star
  c.SetPolyFillMode(WINDING);
  c.Polygon(star);
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 50, 52));
}

TEST(Canvas, TextCellTopSitsOnThePoint) {
  struct Case {
    int Height;
  } cases[] = {{-20}, {-13}, {24}};
  for (const Case& k : cases) {
    QImage img = White(120, 60);
    TCanvas c(&img);
    c.Font.Name = QStringLiteral("Liberation Sans");
    c.Font.Height = k.Height;
    c.Font.Color = clBlack;
    c.Brush.Color = clRed; // a solid brush paints the cell behind the text
    c.TextOut(10, 7, QStringLiteral("Hg"));
    c.ReleaseHandle();
    const int h = c.TextHeight(QStringLiteral("Hg"));
    const TTextMetric tm = c.GetTextMetrics();
    EXPECT_EQ(h, tm.tmAscent + tm.tmDescent);
    if (k.Height > 0) {
      EXPECT_NEAR(h, k.Height, 1);
    } else {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -k.Height);
    }
    EXPECT_EQ(InkBox(img), QRect(10, 7, c.TextWidth(QStringLiteral("Hg")), h)) << k.Height;
    EXPECT_EQ(c.PenPos(), TPoint(10 + c.TextWidth(QStringLiteral("Hg")), 7));
  }
  // A clear brush leaves the background alone.
  QImage img = White(60, 40);
  TCanvas c(&img);
  c.Brush.Style = bsClear;
  c.Font.Height = -20;
  c.TextOut(0, 0, QStringLiteral("_"));
  c.ReleaseHandle();
  EXPECT_GT(InkBox(img).top(), 5);
}

TEST(Canvas, TurnedFontRunsUpwards) {
  QImage img = White(60, 200);
  TCanvas c(&img);
  c.Font.Name = QStringLiteral("Liberation Sans");
  c.Font.Height = -20;
  c.Font.Orientation = 900;
  c.Brush.Style = bsClear;
  c.TextOut(10, 180, QStringLiteral("HHHHHH"));
  c.ReleaseHandle();
  const QRect box = InkBox(img);
  EXPECT_LT(box.top(), 120); // ran up from the point
  EXPECT_LE(box.bottom(), 180);
  EXPECT_GE(box.left(), 10); // the cell top lies to the left, the glyphs to its right
  EXPECT_LT(box.width(), 25);
}

TEST(Canvas, HatchesAndDashesKeepTheBackgroundInTheirGaps) {
  QImage img = White(32, 32);
  TCanvas c(&img);
  c.Pen.Style = psClear;
  c.Brush.Style = bsHorizontal;
  c.Brush.Color = clBlack;
  EXPECT_EQ(c.GetBkMode(), TRANSPARENT);
  c.Rectangle(0, 0, 33, 33);
  c.ReleaseHandle();
  int rows = 0;
  for (int y = 0; y < 32; ++y)
    rows += Ink(img, 5, y);
  EXPECT_GT(rows, 2);
  EXPECT_LT(rows, 10);

  img.fill(Qt::white);
  c.Pen.Style = psDot;
  c.MoveTo(0, 5);
  c.LineTo(31, 5);
  c.ReleaseHandle();
  int dots = 0;
  for (int x = 0; x < 31; ++x)
    dots += Ink(img, x, 5);
  EXPECT_GT(dots, 8);
  EXPECT_LT(dots, 24);
}

TEST(Canvas, ClipRegionIsInDevicePixels) {
  QImage img = White(20, 20);
  TCanvas c(&img);
  TRegion r = TRegion::CreateRectRgn(5, 5, 10, 10);
  EXPECT_EQ(c.SelectClipRgn(&r), SIMPLEREGION);
  c.SetWindowOrg(-3, 0);                       // moves drawing, not the clip
  EXPECT_EQ(c.ClipRect(), TRect(2, 5, 7, 10)); // in logical units
  c.Brush.Color = clBlack;
  c.FillRect(TRect(-10, -10, 30, 30));
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(5, 5, 5, 5));

  img.fill(Qt::white);
  c.SetWindowOrg(0, 0);
  c.ExcludeClipRect(5, 5, 7, 10);
  EXPECT_EQ(c.GetClipRgn()->GetRgnBox(), TRect(7, 5, 10, 10));
  c.FillRect(TRect(0, 0, 20, 20));
  c.SelectClipRgn(nullptr);
  c.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(7, 5, 3, 5));
}

TEST(Canvas, FillRectsPaintsAsFillRectEachAndKeepsThePen) {
  const std::vector<TRect> rects{TRect(1, 1, 3, 9), TRect(4, 1, 4, 9), TRect(6, 2, 9, 8),
                                 TRect(12, 0, 14, 3)};
  QImage one = White(16, 12), many = White(16, 12);
  {
    TCanvas c(&one);
    c.Brush.Color = clBlue;
    for (const TRect& r : rects)
      c.FillRect(r);
  }
  TCanvas c(&many);
  c.Pen.Color = clRed;
  c.Brush.Color = clBlue;
  c.FillRects(rects);
  c.ReleaseHandle();
  EXPECT_EQ(many, one);
  // Bars leave the pen off the painter; the next figure must still get its outline.
  c.Brush.Style = bsClear;
  c.Rectangle(0, 9, 16, 12);
  c.ReleaseHandle();
  EXPECT_EQ(many.pixelColor(0, 10), QColor(Qt::red));
  EXPECT_EQ(many.pixelColor(5, 5), QColor(Qt::white)); // the empty rectangle paints nothing
}

// Bars on an image, and lone rectangles, are rounded to pixels by the canvas itself. They must land
// exactly where Qt's own fill of each rectangle under the same transform puts them: halves of a pixel,
// negative places, mirrors, either background mode and a clip of several rectangles.
TEST(Canvas, FillRectsOnAnImageMakeTheSamePixelsAsEachRectangleDrawnByQt) {
  std::vector<TRect> bars;
  for (int i = 0; i < 40; ++i)
    bars.push_back(TRect(i * 3 - 20, i % 3 - 5, i * 3 - 19 + i % 4, 30 + i % 5));
  bars.push_back(TRect(5, 5, 5, 9)); // empty: paints nothing
  const QTransform transforms[] = {
      QTransform(),
      QTransform::fromTranslate(2.5, -3.5),
      QTransform::fromTranslate(-1.5, 0.49999),
      QTransform::fromScale(0.5, 0.5),
      QTransform::fromScale(1.5, 2.5) * QTransform::fromTranslate(0.25, 10.75),
      QTransform::fromScale(0.37, 1.13) * QTransform::fromTranslate(30.3, 4.6),
      QTransform::fromScale(-0.75, 1) * QTransform::fromTranslate(100.5, 0),
  };
  const QRegion clip = QRegion(0, 0, 50, 60) + QRegion(70, 10, 30, 30);
  const QTransform Place = QTransform::fromScale(0.7, 1.3) * QTransform::fromTranslate(3.25, -2.5);
  int index = 0;
  for (const QTransform& t : transforms) {
    for (const bool opaque : {true, false})
      for (const bool clipped : {false, true})
        for (const int way : {0, 1, 2, 3, 4}) {
          QImage ours = White(120, 60), qt = White(120, 60);
          {
            TCanvas c(&ours);
            c.Brush.Color = clBlack;
            if (!opaque) c.SetBkMode(TRANSPARENT);
            if (clipped) {
              const TRegion r(clip);
              c.SelectClipRgn(&r);
            }
            c.SetTransform(t);
            if (way == 0) c.FillRects(bars);
            if (way == 1) c.FillRectUnion(bars);
            if (way == 2)
              for (const TRect& b : bars)
                c.FillRect(b);
            // Placed as a barcode places its bars; where the canvas cannot, the caller sets the
            // placement itself.
            if (way == 3 && !c.FillRectsPlaced(Place, bars.data(), int(bars.size()))) {
              c.SetTransform(Place * t);
              c.FillRects(bars);
            }
            if (way == 4)
              for (const TRect& b : bars)
                if (!c.FillRectPlaced(Place, b)) {
                  c.SetTransform(Place * t);
                  c.FillRect(b);
                  c.SetTransform(t);
                }
          }
          {
            QPainter p(&qt);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.setBackground(Qt::black);
            p.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            if (clipped) p.setClipRegion(clip);
            p.setTransform(way >= 3 ? Place * t : t);
            for (const TRect& b : bars) {
              const QRect r(b.Left, b.Top, b.Width(), b.Height());
              if (b.IsEmpty()) continue;
              if (way == 2 || way == 4)
                p.fillRect(r, p.brush());
              else
                p.drawRect(r);
            }
          }
          EXPECT_EQ(ours, qt) << "transform " << index << (opaque ? " opaque" : " transparent")
                              << (clipped ? " clipped" : "")
                              << (way == 1   ? " union"
                                  : way == 2 ? " one by one"
                                  : way == 3 ? " placed"
                                  : way == 4 ? " placed one by one"
                                             : "");
        }
    ++index;
  }
}

TEST(Canvas, PathsFillStrokeAndClip) {
  QImage img = White(30, 30);
  TCanvas c(&img);
  c.Brush.Color = clBlack;
  c.Pen.Style = psClear;
  c.BeginPath();
  c.Rectangle(2, 2, 12, 12);
  c.Ellipse(15, 15, 28, 28);
  c.EndPath();
  c.FillPath();
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 5, 5));
  EXPECT_TRUE(Ink(img, 21, 21));
  EXPECT_FALSE(Ink(img, 13, 13));
  EXPECT_FALSE(c.InPath());

  img.fill(Qt::white);
  c.BeginPath();
  c.Rectangle(0, 0, 10, 30);
  c.EndPath();
  EXPECT_NE(c.SelectClipPath(RGN_COPY), RGN_ERROR);
  c.FillRect(TRect(0, 0, 30, 30));
  c.ReleaseHandle();
  EXPECT_FALSE(Ink(img, 15, 15));
  EXPECT_TRUE(Ink(img, 4, 15));
}

TEST(Canvas, WorldTransformMovesFiguresAndSaveDcRestores) {
  QImage img = White(40, 40);
  TCanvas c(&img);
  c.Brush.Color = clBlack;
  c.Pen.Style = psClear;
  const int saved = c.SaveDC();
  XFORM f;
  f.eDx = 20;
  f.eDy = 10;
  c.SetWorldTransform(f);
  c.Pen.Color = clRed;
  TRegion r = TRegion::CreateRectRgn(0, 0, 30, 30);
  c.SelectClipRgn(&r);
  c.FillRect(TRect(0, 0, 5, 5));
  EXPECT_EQ(c.LogicalToDevice({1, 1}), TPoint(21, 11));
  c.SetViewportOrg(5, 0);
  c.SetWindowOrg(0, 2);
  EXPECT_EQ(c.LogicalToDevice({1, 1}), TPoint(26, 9));
  EXPECT_EQ(c.DeviceToLogical({26, 9}), TPoint(1, 1));
  EXPECT_TRUE(c.RestoreDC(saved));
  EXPECT_EQ(c.Pen.Color, clBlack);
  EXPECT_FALSE(c.GetClipRgn().has_value());
  c.FillRect(TRect(0, 0, 5, 5));
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 22, 12));
  EXPECT_TRUE(Ink(img, 2, 2));
  EXPECT_FALSE(c.RestoreDC(saved));
}

// A restore sets the clip and the transform again only where they changed since the save; each
// must still come back, alone or nested.
TEST(Canvas, RestoringAStateBringsBackTheClipAndTheTransformEachOnItsOwn) {
  QImage img = White(40, 40);
  TCanvas c(&img);
  c.Brush.Color = clBlack;
  const TRegion left = TRegion::CreateRectRgn(0, 0, 20, 40);
  c.SelectClipRgn(&left);
  const int moved = c.SaveDC();
  c.SetTransform(QTransform::fromTranslate(10, 0));
  c.RestoreDC(moved);
  c.FillRect(TRect(0, 0, 40, 10)); // unmoved, and still clipped to the left half
  const int outer = c.SaveDC();
  const TRegion bottom = TRegion::CreateRectRgn(0, 20, 40, 40);
  c.SelectClipRgn(&bottom);
  const int inner = c.SaveDC();
  c.SelectClipRgn(nullptr);
  c.RestoreDC(inner);
  c.FillRect(TRect(0, 30, 40, 40)); // the bottom clip again
  c.RestoreDC(outer);
  c.FillRect(TRect(0, 15, 40, 20)); // the left clip again
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 2, 5)) << "the transform was not put back";
  EXPECT_FALSE(Ink(img, 30, 5)) << "the clip was lost";
  EXPECT_TRUE(Ink(img, 30, 35));
  EXPECT_TRUE(Ink(img, 5, 17));
  EXPECT_FALSE(Ink(img, 30, 17)) << "the outer clip was not put back";
}

TEST(Canvas, RasterOperationsOfBlockTransfers) {
  const QImage before = Noise(16, 16);
  QImage src(8, 8, QImage::Format_RGB32);
  src.fill(qRgb(0x12, 0xF0, 0x0F));
  QImage img = before;
  TCanvas c(&img);
  c.StretchBlt(TRect(2, 2, 14, 14), src, TRect(0, 0, 8, 8), SRCINVERT);
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, (before.pixel(5, 5) ^ 0x12F00F) & 0xFFFFFF);
  EXPECT_EQ(img.pixel(1, 1), before.pixel(1, 1));
  c.StretchBlt(TRect(2, 2, 14, 14), src, TRect(0, 0, 8, 8), SRCINVERT);
  c.ReleaseHandle();
  EXPECT_EQ(img, before);

  c.StretchBlt(TRect(0, 0, 16, 16), src, TRect(0, 0, 8, 8), SRCAND);
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(3, 9) & 0xFFFFFF, (before.pixel(3, 9) & 0x12F00F) & 0xFFFFFF);

  // Copying between canvases, also within one canvas.
  QImage other = White(16, 16);
  TCanvas o(&other);
  o.CopyRect(TRect(0, 0, 4, 4), c, TRect(8, 8, 12, 12));
  c.CopyRect(TRect(0, 0, 4, 4), c, TRect(8, 8, 12, 12));
  c.InvertRect(TRect(12, 12, 16, 16));
  o.ReleaseHandle();
  c.ReleaseHandle();
  EXPECT_EQ(other.pixel(1, 1), img.pixel(9, 9));
  EXPECT_EQ(img.pixel(1, 1), img.pixel(9, 9));
  EXPECT_EQ(img.pixel(13, 13) & 0xFFFFFF, ~(before.pixel(13, 13) & 0x12F00F) & 0xFFFFFF);
}

TEST(Canvas, PixelsAndBitmapCanvas) {
  TBitmap bmp(8, 8);
  TCanvas& c = bmp.Canvas();
  EXPECT_EQ(c.PixelsPerInch(), 96);
  c.SetPixel(3, 4, clRed);
  EXPECT_EQ(c.GetPixel(3, 4), clRed);
  EXPECT_EQ(c.GetPixel(0, 0), clWhite);
  EXPECT_EQ(c.GetPixel(8, 0), clNone);
  const TBitmap copy = bmp; // a copy keeps what it saw
  c.Brush.Color = clBlue;
  c.FillRect(TRect(0, 0, 8, 8));
  EXPECT_EQ(copy.Image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(bmp.Image().pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(bmp.Image().pixel(3, 4) & 0xFFFFFF, 0x0000FFu);
  bmp.SetSize(4, 4); // the canvas follows the new pixels
  c.SetPixel(0, 0, clLime);
  EXPECT_EQ(bmp.Image().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);

  TBitmap pic(2, 2);
  pic.MutableImage().fill(Qt::black);
  QImage img = White(10, 10);
  TCanvas d(&img);
  d.Draw(1, 1, pic);
  d.StretchDraw(TRect(5, 5, 9, 9), pic);
  d.ReleaseHandle();
  EXPECT_EQ(InkBox(img), QRect(1, 1, 8, 8));
  EXPECT_FALSE(Ink(img, 3, 3));
}

TEST(Canvas, ResolutionFollowsTheDevice) {
  QImage img = White(4, 4);
  EXPECT_EQ(TCanvas(&img).PixelsPerInch(), 96);
  TCanvas none;
  EXPECT_EQ(none.PixelsPerInch(), 96);
  EXPECT_GT(none.TextWidth(QStringLiteral("abc")), 0); // measures without a device

  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buf);
  pdf.setResolution(600);
  {
    TCanvas c(&pdf);
    EXPECT_EQ(c.PixelsPerInch(), 600);
    EXPECT_FALSE(c.IsRaster());
    c.Font.SetSize(10);
    EXPECT_EQ(c.Font.Height, -83);
    c.Rectangle(0, 0, 600, 600);
  }
  EXPECT_TRUE(buf.data().startsWith("%PDF"));
}

TEST(Canvas, VectorTargetsLeaveFeedbackOut) {
  QPicture pic;
  {
    TCanvas c(&pic);
    c.Brush.Color = clBlack;
    c.Pen.Mode = pmNotXor;
    c.Rectangle(0, 0, 20, 20);
    c.Pen.Mode = pmCopy;
    c.Rectangle(30, 0, 40, 10);
  }
  QImage img = White(50, 30);
  QPainter p(&img);
  p.drawPicture(0, 0, pic);
  p.end();
  EXPECT_EQ(InkBox(img), QRect(30, 0, 10, 10));
}

TEST(Canvas, DrawTextPlacesAndMeasures) {
  QImage img = White(200, 60);
  TCanvas c(&img);
  c.Font.Height = -14;
  c.Brush.Style = bsClear;
  TRect calc(0, 0, 60, 0);
  const int h = c.DrawText(QStringLiteral("one two three four"), calc, DT_WORDBREAK | DT_CALCRECT);
  const int line = c.TextHeight(QStringLiteral("x"));
  EXPECT_GE(h, 2 * line);
  EXPECT_EQ(calc.Bottom, h);
  EXPECT_LE(calc.Width(), 60);
  TRect r(0, 0, 200, 60);
  c.DrawText(QStringLiteral("&Right"), r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  c.ReleaseHandle();
  const QRect box = InkBox(img);
  EXPECT_GT(box.left(), 150);
  EXPECT_LE(box.right(), 199);
  EXPECT_GT(box.top(), 15);
}

TEST(Region, CombinesAndTests) {
  TRegion a = TRegion::CreateRectRgn(0, 0, 10, 10);
  TRegion b = TRegion::CreateRectRgn(5, 0, 15, 10);
  TRegion d;
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(d.GetRgnBox(), TRect(5, 0, 10, 10));
  EXPECT_EQ(CombineRgn(d, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(d.PtInRegion(7, 5));
  EXPECT_TRUE(d.PtInRegion(12, 5));
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(d.GetRgnBox(), TRect());
  TRegion e = TRegion::CreateEllipticRgn(0, 0, 20, 20);
  EXPECT_TRUE(e.PtInRegion(10, 10));
  EXPECT_FALSE(e.PtInRegion(1, 1));
  TPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
  TRegion t = TRegion::CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(t.PtInRegion(3, 3));
  EXPECT_FALSE(t.PtInRegion(15, 15));
  EXPECT_TRUE(TRegion::CreateRectRgn(5, 5, 5, 10).IsEmpty());
}

TEST(Canvas, EllipsesKeepToTheirBoxAndArcsRunCounterClockwise) {
  for (TRect r : {TRect(0, 0, 30, 8), TRect(2, 3, 9, 40), TRect(1, 1, 4, 4)}) {
    QImage img = White(45, 45);
    TCanvas c(&img);
    c.Ellipse(r);
    c.ReleaseHandle();
    EXPECT_EQ(InkBox(img), r.toQRect()) << r.Right << "x" << r.Bottom;
  }
  QImage img = White(45, 45);
  TCanvas c(&img);
  c.Arc(0, 0, 41, 41, 41, 20, 20, 0); // from the right ray up to the top ray
  c.ReleaseHandle();
  const QRect box = InkBox(img);
  EXPECT_GE(box.left(), 19);
  EXPECT_LE(box.bottom(), 21);
  EXPECT_EQ(box.right(), 40);
  EXPECT_EQ(box.top(), 0);

  img.fill(Qt::white);
  c.Brush.Color = clBlack;
  c.Pie(0, 0, 41, 41, 20, 0, 41, 20); // the other three quarters
  c.ReleaseHandle();
  EXPECT_TRUE(Ink(img, 10, 30));
  EXPECT_TRUE(Ink(img, 10, 10));
  EXPECT_FALSE(Ink(img, 32, 8));
}

TEST(Canvas, OnAnOpenPainterKeepsItsTransformAndClip) {
  QImage img = White(40, 40);
  QPainter p(&img);
  p.translate(10, 10);
  p.setClipRect(QRect(0, 0, 20, 20));
  {
    TCanvas c(&p, 300);
    EXPECT_EQ(c.PixelsPerInch(), 300);
    EXPECT_EQ(c.Font.PixelsPerInch, 300);
    c.Brush.Color = clBlack;
    c.FillRect(TRect(0, 0, 5, 5));
    c.FillRect(TRect(25, 25, 30, 30)); // outside the painter's own clip
    TRegion r = TRegion::CreateRectRgn(10, 0, 15, 5);
    c.SelectClipRgn(&r);
    c.FillRect(TRect(0, 0, 30, 30));
  }
  EXPECT_EQ(p.transform(), QTransform::fromTranslate(10, 10)); // the painter comes back as lent
  EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 20, 20));
  p.end();
  EXPECT_EQ(InkBox(img), QRect(10, 10, 15, 5));
  EXPECT_FALSE(Ink(img, 17, 12));

  // A font from the screen assigned to a 300-dpi canvas keeps its point size.
  TCanvas printer(static_cast<QPaintDevice*>(nullptr));
  printer.SetPixelsPerInch(300);
  TFont screen;
  screen.SetSize(12);
  printer.Font.Assign(screen);
  EXPECT_EQ(printer.Font.GetSize(), 12);
  EXPECT_EQ(printer.Font.Height, -50);
}

// Draws on an A6 PDF page at 300 dpi and rasterizes it with pdftoppm at 100 dpi; null when that fails.
static QImage PdfPageAt100Dpi(const std::function<void(TCanvas&)>& Draw) {
  QTemporaryDir dir;
  const QString pdfName = dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter pdf(pdfName);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    TCanvas c(&pdf);
    Draw(c);
  }
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
           pdfName, dir.filePath(QStringLiteral("page"))});
  if (!p.waitForFinished(30000)) return QImage();
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

TEST(Canvas, PdfPageMatchesTheDevicePixels) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const QImage img = PdfPageAt100Dpi([](TCanvas& c) {
    c.Brush.Color = clBlack;
    c.Rectangle(300, 300, 600, 450); // one inch by half an inch, an inch in from the corner
    c.Font.SetSize(36);
    c.Font.Color = clBlack;
    c.Brush.Style = bsClear;
    c.TextOut(300, 900, QStringLiteral("HH"));
  });
  ASSERT_FALSE(img.isNull());
  // At 100 dpi the rectangle covers 100..199 x 100..149.
  EXPECT_TRUE(Ink(img, 102, 102));
  EXPECT_TRUE(Ink(img, 197, 147));
  EXPECT_FALSE(Ink(img, 97, 120));
  EXPECT_FALSE(Ink(img, 150, 153));
  // 36 pt capitals are about a third of an inch tall, below the cell top at 300 px (100 at 100 dpi).
  QRect text;
  for (int y = 250; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Ink(img, x, y)) text |= QRect(x, y, 1, 1);
  EXPECT_NEAR(text.height(), 36 * 100 / 72 * 0.72, 6);
  EXPECT_GT(text.top(), 300);
  EXPECT_LT(text.top(), 320);
}

// On paper, bars and the blocks of a 2-D code are written in device units; they must land where
// the scaled figures belong, and what follows must still be drawn under the scale.
TEST(Canvas, RectanglesOnAPdfPageUnderAScale) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const QImage img = PdfPageAt100Dpi([](TCanvas& c) {
    c.Brush.Color = clBlack;
    c.SetTransform(QTransform::fromScale(30, 30)); // a unit is 10 pixels at 100 dpi
    c.FillRects({TRect(1, 1, 2, 5), TRect(3, 1, 5, 5)});
    c.FillRectUnion({TRect(1, 6, 3, 7), TRect(1, 7, 2, 8)});
    c.FillRect(TRect(6, 1, 7, 2));
  });
  ASSERT_FALSE(img.isNull());
  const struct {
    int X, Y;
    bool Inked;
  } points[] = {{15, 30, true},  {25, 30, false}, {40, 12, true}, {40, 48, true},
                {52, 30, false}, {15, 65, true},  {28, 65, true}, {15, 78, true},
                {25, 75, false}, {65, 15, true},  {3, 3, false}};
  for (const auto& pt : points)
    EXPECT_EQ(Ink(img, pt.X, pt.Y), pt.Inked) << pt.X << "," << pt.Y;
}

TEST(Canvas, OpaqueBackgroundPatternBrushAndClippedText) {
  QImage img = White(16, 16);
  TCanvas c(&img);
  c.Pen.Style = psClear;
  c.Brush.Style = bsVertical;
  c.Brush.Color = clBlack;
  c.SetBkMode(OPAQUE);
  c.SetBkColor(clRed);
  c.Rectangle(0, 0, 17, 17);
  c.ReleaseHandle();
  int red = 0, black = 0;
  for (int x = 0; x < 16; ++x) {
    red += img.pixel(x, 3) == qRgb(255, 0, 0);
    black += img.pixel(x, 3) == qRgb(0, 0, 0);
  }
  EXPECT_EQ(red + black, 16); // the gaps take the background colour
  EXPECT_GT(black, 0);
  c.Brush.Style = bsSolid; // a new brush brings back its own pairing
  EXPECT_EQ(c.GetBkMode(), OPAQUE);
  EXPECT_EQ(c.GetBkColor(), clBlack);

  TBitmap pattern(2, 2);
  pattern.MutableImage().fill(Qt::white);
  pattern.MutableImage().setPixel(0, 0, qRgb(0, 0, 255));
  c.Brush.SetBitmap(std::make_unique<TBitmap>(pattern));
  c.FillRect(TRect(0, 0, 16, 16));
  c.ReleaseHandle();
  EXPECT_EQ(img.pixel(4, 6), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(5, 6), qRgb(255, 255, 255));
  c.Brush.SetBitmap(nullptr);

  QImage text = White(100, 40);
  TCanvas t(&text);
  t.Font.Height = -30;
  t.Brush.Style = bsClear;
  t.TextRect(TRect(10, 5, 30, 25), 0, 0, QStringLiteral("WWWW"));
  t.ReleaseHandle();
  const QRect box = InkBox(text);
  EXPECT_GE(box.left(), 10);
  EXPECT_LE(box.right(), 29);
  EXPECT_LE(box.bottom(), 24);
  EXPECT_FALSE(box.isEmpty());
}

// Narrowed and widened fonts measure what they draw: the advance and the ink both follow the
// stretch, along the baseline even when the text is turned, and the height stays.
TEST(Canvas, StretchedFontsScaleTheirGlyphsAlongTheBaseline) {
  const QString text = QStringLiteral("Label 가나다 123");
  struct Measured {
    int Advance;
    QRect Ink;
  };
  auto draw = [&](int Stretch, int Orientation) {
    QImage img = White(900, 900);
    TCanvas c(&img);
    c.Font.Name = QStringLiteral("굴림");
    c.Font.Height = -40;
    c.Font.Color = clBlack;
    c.Font.Stretch = Stretch;
    c.Font.Orientation = Orientation;
    c.Brush.Style = bsClear;
    const int advance = c.TextWidth(text);
    c.TextOut(50, 850, text);
    c.ReleaseHandle();
    return Measured{advance, InkBox(img)};
  };
  const Measured plain = draw(100, 0), upright = draw(100, 900);
  ASSERT_GT(plain.Ink.width(), 200);
  for (int s : {50, 70, 150}) {
    SCOPED_TRACE(s);
    const Measured m = draw(s, 0);
    EXPECT_NEAR(m.Advance, plain.Advance * s / 100.0, 1);
    EXPECT_NEAR(m.Ink.width(), plain.Ink.width() * s / 100.0, plain.Ink.width() * s / 100.0 * 0.03);
    EXPECT_NEAR(m.Ink.height(), plain.Ink.height(), 1);
    // Turned a quarter, the baseline runs up the page.
    const Measured v = draw(s, 900);
    EXPECT_NEAR(v.Ink.height(), upright.Ink.height() * s / 100.0, upright.Ink.height() * s / 100.0 * 0.03);
    EXPECT_NEAR(v.Ink.width(), upright.Ink.width(), 1);
  }

  // Metrics and word breaks of DrawText measure the stretched text too.
  TCanvas c;
  c.Font.Height = -40;
  const TTextMetric wide = c.GetTextMetrics();
  c.Font.Stretch = 50;
  const TTextMetric narrow = c.GetTextMetrics();
  EXPECT_NEAR(narrow.tmAveCharWidth, wide.tmAveCharWidth / 2.0, 1);
  EXPECT_EQ(narrow.tmHeight, wide.tmHeight);
  TRect r(0, 0, c.TextWidth(QStringLiteral("aaaa bbbb")) + 2, 0);
  c.DrawText(QStringLiteral("aaaa bbbb"), r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Bottom, narrow.tmHeight); // fits on one line at its narrowed width
}

namespace {

// Ink of a 200 x 200 raster split into the quadrants around its centre: right-top, left-top,
// left-bottom, right-bottom.
std::array<int, 4> QuadrantInk(const QImage& Img, QPoint Centre) {
  std::array<int, 4> n{};
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x) {
      if (qGray(Img.pixel(x, y)) >= 128) continue;
      const int dx = x - Centre.x(), dy = y - Centre.y();
      if (std::abs(dx) < 4 || std::abs(dy) < 4) continue; // the rays' own ends
      n[dy < 0 ? (dx > 0 ? 0 : 1) : (dx < 0 ? 2 : 3)]++;
    }
  return n;
}

} // namespace

// The same arc, from the right ray to the top ray, one quarter counter-clockwise and three
// quarters clockwise; printed through a PDF, the ink lies where the direction says.
TEST(Canvas, ArcsRunInTheChosenDirectionOnPaper) {
  TCanvas probe;
  EXPECT_EQ(probe.GetArcDirection(), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(probe.SetArcDirection(7), 0); // refused, nothing changes
  EXPECT_EQ(probe.SetArcDirection(AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  probe.SaveDC();
  probe.SetArcDirection(AD_COUNTERCLOCKWISE);
  probe.RestoreDC(-1);
  EXPECT_EQ(probe.GetArcDirection(), AD_CLOCKWISE);

  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  QTemporaryDir dir;
  const QString pdfName = dir.filePath(QStringLiteral("arcs.pdf"));
  {
    QPdfWriter pdf(pdfName);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    TCanvas c(&pdf);
    c.Pen.Width = 8;
    // Row 1: arcs; row 2: pies, filled black.
    c.Brush.Color = clBlack;
    for (int row = 0; row < 2; ++row)
      for (int dir = 0; dir < 2; ++dir) {
        c.SetArcDirection(dir == 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
        const int l = 100 + dir * 500, t = 100 + row * 500, r = l + 400, b = t + 400, cx = l + 200,
                  cy = t + 200;
        if (row == 0)
          c.Arc(l, t, r, b, r, cy, cx, t);
        else
          c.Pie(l, t, r, b, r, cy, cx, t);
      }
  }
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), pdfName, dir.filePath(QStringLiteral("arcs"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(dir.filePath(QStringLiteral("arcs.png")));
  ASSERT_FALSE(page.isNull());
  // At 100 dpi each figure's box is 133 pixels wide from (33 + 167 col, 33 + 167 row).
  for (int row = 0; row < 2; ++row)
    for (int dir = 0; dir < 2; ++dir) {
      SCOPED_TRACE(testing::Message() << "row " << row << " direction " << dir);
      const QImage cell = page.copy(23 + dir * 167, 23 + row * 167, 153, 153);
      const std::array<int, 4> ink = QuadrantInk(cell, QPoint(77, 77));
      // Counter-clockwise: the right-top quarter alone; clockwise: the other three.
      for (int q = 0; q < 4; ++q) {
        if ((q == 0) == (dir == 0))
          EXPECT_GT(ink[q], 50 * (row + 1)) << "quadrant " << q;
        else
          EXPECT_EQ(ink[q], 0) << "quadrant " << q;
      }
    }
}

// A two-colour pattern paints its 0 bits in the text colour and its 1 bits in the background
// colour of the moment, whatever colours its picture holds; a coloured pattern keeps its own.
TEST(Canvas, TwoColourPatternsTakeTheTextAndBackgroundColours) {
  QImage bits(2, 2, QImage::Format_Mono);
  bits.setColorTable({qRgb(255, 255, 0), qRgb(0, 255, 255)}); // never shown
  bits.fill(1);
  bits.setPixel(0, 0, 0);
  auto mono = std::make_unique<TBitmap>();
  mono->SetImage(bits);
  // The same pattern kept as a one-bit bitmap of ordinary pixels: black is a 0 bit.
  auto plain = std::make_unique<TBitmap>(2, 2);
  plain->MutableImage().fill(Qt::white);
  plain->MutableImage().setPixel(0, 0, qRgb(0, 0, 0));
  plain->PixelFormat = pf1bit;

  for (auto* bmp : {&mono, &plain}) {
    QImage img = White(8, 8);
    TCanvas c(&img);
    c.Brush.SetBitmap(std::move(*bmp));
    c.Font.Color = clRed;
    c.SetBkColor(clBlue);
    c.FillRect(TRect(0, 0, 8, 8));
    c.ReleaseHandle();
    EXPECT_EQ(img.pixel(2, 4), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 4), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 5), qRgb(0, 0, 255));
    c.Font.Color = clLime; // the same brush paints in the colours of the moment
    c.FillRect(TRect(0, 0, 8, 8));
    c.ReleaseHandle();
    EXPECT_EQ(img.pixel(2, 4), qRgb(0, 255, 0));
  }
}

TEST(Canvas, TextCopiedOutOfAPdfKeepsItsSpaces) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const QStringList lines = {QStringLiteral("서울시 중구 세종대로 110"), QStringLiteral("12 Main Street")};
  // Every way a label's text reaches the page: a run, a run spaced per character, a laid-out text,
  // a rich text whose words differ in weight and colour; in the face Korean documents get and in a
  // Latin one.
  enum TWay { Run, Spaced, Laid, Rich };
  QTemporaryDir dir;
  for (const char* face : {"굴림", "Arial"}) {
    for (const TWay way : {Run, Spaced, Laid, Rich}) {
      SCOPED_TRACE(testing::Message() << face << " way " << int(way));
      const QString pdfName = dir.filePath(QStringLiteral("text.pdf"));
      {
        QPdfWriter pdf(pdfName);
        pdf.setResolution(300);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        TCanvas c(&pdf);
        c.Font.Name = QString::fromUtf8(face);
        c.Font.SetSize(14);
        c.Font.Color = clBlack;
        c.Brush.Style = bsClear;
        if (way == Spaced) c.SetTextCharacterExtra(2);
        for (int i = 0; i < lines.size(); ++i) {
          if (way == Laid) {
            TPlainTextLayout layout(lines[i], c.Font, Qt::AlignLeft);
            layout.Draw(c, TRect(100, 100 + 200 * i, 1500, 250 + 200 * i), 0, rvpTop, 1400, 150, 1);
          } else if (way == Rich) {
            QTextDocument doc;
            QTextCursor cursor(&doc);
            const QTextCharFormat plain = FontToCharFormat(c.Font);
            const QStringList words = lines[i].split(QLatin1Char(' '));
            for (qsizetype w = 0; w < words.size(); ++w) {
              QTextCharFormat f = plain;
              if (w % 2) {
                f.setFontWeight(QFont::Bold);
                f.setForeground(QColor(Qt::blue));
              }
              if (w) cursor.insertText(QStringLiteral(" "), plain);
              cursor.insertText(words[w], f);
            }
            DrawTextDocument(c, doc, TRect(100, 100 + 200 * i, 1500, 250 + 200 * i), 0, rvpTop, 1400, 150);
          } else {
            c.TextOut(100, 100 + 200 * i, lines[i]);
          }
        }
      }
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {pdfName, QStringLiteral("-")});
      ASSERT_TRUE(p.waitForFinished(30000));
      QStringList read;
      for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) read << l.trimmed();
      EXPECT_EQ(read, lines);
    }
  }
}

// Characters measured one at a time are remembered per font: a figure must never come from
// another size, style or stretch, whichever was measured first.
TEST(Canvas, SingleCharactersMeasureInTheirOwnFont) {
  struct TCase {
    int Size;
    bool Bold;
    int Stretch;
  };
  const TCase cases[] = {
      {10, false, 100}, {40, false, 100}, {40, true, 100}, {40, false, 50}, {10, false, 100}};
  TCanvas c;
  c.Font.Name = QStringLiteral("Arial");
  std::vector<int> first;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i) {
      c.Font.SetSize(cases[i].Size);
      c.Font.Style = cases[i].Bold ? TFontStyles(fsBold) : TFontStyles(0);
      c.Font.Stretch = cases[i].Stretch;
      const int w = c.TextWidth(QStringLiteral("r"));
      if (round == 0)
        first.push_back(w);
      else
        EXPECT_EQ(w, first[i]) << "case " << i;
    }
  EXPECT_EQ(first[0], first[4]);
  EXPECT_GT(first[1], first[0] * 3);
  EXPECT_GT(first[2], first[1]);
  EXPECT_NEAR(first[3], first[1] / 2.0, 1.5);
}

// On paper a text run leaves its colour behind in the painter; an outline drawn next must still
// take its own pen, and an upright four-cornered outline covers what it covers on a bitmap.
TEST(Canvas, OutlineAfterTextOnPaperKeepsItsOwnPen) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const QImage img = PdfPageAt100Dpi([](TCanvas& c) {
    c.Font.SetSize(24);
    c.Font.Color = clRed;
    c.Brush.Style = bsClear;
    c.TextOut(300, 60, QStringLiteral("Hg"));
    c.Pen.Color = clBlue;
    c.Pen.Width = 6;
    const TPoint box[] = {TPoint(300, 300), TPoint(600, 300), TPoint(600, 450), TPoint(300, 450)};
    c.Polygon(box, 4);
  });
  ASSERT_FALSE(img.isNull());
  const auto blue = [&](int X, int Y) {
    const QRgb p = img.pixel(X, Y);
    return qBlue(p) > 160 && qRed(p) < 100;
  };
  // At 100 dpi the outline runs along x 100 and 200, y 100 and 150.
  EXPECT_TRUE(blue(150, 100));
  EXPECT_TRUE(blue(200, 125));
  EXPECT_TRUE(blue(100, 125));
  EXPECT_TRUE(blue(150, 150));
  EXPECT_FALSE(Ink(img, 150, 125));
  EXPECT_FALSE(Ink(img, 205, 125));
  EXPECT_FALSE(Ink(img, 150, 155));
}

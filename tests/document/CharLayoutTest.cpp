/*
 * Checks where LayoutChars puts each character, and with which font and pen, by giving it an
 * output that records calls instead of drawing. Each test fills the shared context X, runs the
 * layout and compares the records with positions worked out from the canvas's own text measures,
 * so the numbers follow the installed font. The first part covers straight, zip-code, laid,
 * honorific and fitted text, and the second text along an ellipse. The last part goes through real
 * objects: it paints one into an image and checks what MakeCharLayoutContext takes from an object
 * and its report.
 */
#include "DocumentFixtures.h"
#include "StateContexts.h"
#include "TestSupport.h"

#include "document/frames/Frame.h"
#include "document/objects/TextCellDrawing.h"
#include "document/text/CharLayout.h"
#include "document/text/EllipseText.h"
#include "document/text/TextPlacement.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Records what the layout would draw, with the font and pen it would draw with.
struct TRecorder : TCharLayoutOutput {
  struct TText {
    TPoint At;
    QString Text;
    int Orientation;
    TColor Color;
    int Size;
  };
  struct TFigure {
    TPointArray Points;
    TColor Color;
    int Width;
    TPenStyle Style;
  };
  std::vector<TText> Texts;
  std::vector<TFigure> Polygons, Ellipses, Curves, Lines;

  // The font is read at the moment of the call, because the layout changes it between outputs and
  // has put the old one back by the time a test looks.
  void Text(TCanvas& C, const TPoint& P, const QString& S) override {
    Texts.push_back({P, S, C.Font.Orientation, C.Font.Color, C.Font.GetSize()});
  }
  void Polygon(TCanvas& C, const TPointArray& Points) override { Polygons.push_back(Figure(C, Points)); }
  // An ellipse is kept as two points, the top left and bottom right corners of its box, not as
  // points on the curve.
  void Ellipse(TCanvas& C, const TRect& R) override {
    Ellipses.push_back(Figure(C, {TPoint(R.Left, R.Top), TPoint(R.Right, R.Bottom)}));
  }
  void Curve(TCanvas& C, const TPointArray& Points) override { Curves.push_back(Figure(C, Points)); }
  void Line(TCanvas& C, const TPoint& A, const TPoint& B) override { Lines.push_back(Figure(C, {A, B})); }
  static TFigure Figure(TCanvas& C, const TPointArray& Points) {
    return {Points, C.Pen.Color, C.Pen.Width, C.Pen.Style};
  }
};

class CharLayoutTest : public ::testing::Test {
protected:
  CharLayoutTest() {
    Canvas.Font.Name = QStringLiteral("Liberation Sans");
    Canvas.Font.SetSize(12);
    // A box 400 wide and 200 high, off the origin, so that a forgotten left or top offset shows up
    // in the results.
    X.Rect = TRect(100, 50, 500, 250);
    X.FontColor = 0x112233;
    X.Design = true;
  }
  // Each run starts with an empty recorder, while X and Canvas keep their state, so a test can
  // change one setting and run again.
  TRecorder Run() {
    TRecorder r;
    LayoutChars(Canvas, X, &r);
    return r;
  }
  // Millimetres to pixels at the current zoom. At 100 percent 1 mm is 96 / 25.4 = 3.78, which
  // gives 4, and 2 mm gives 8.
  int P(double Mm) const { return LayoutPixels(96, Mm, X.ViewScale / 100.0); }
  // W and H measure with whatever font the canvas holds at the call, so a test that changes the
  // size must measure at the right moment.
  int W(const QString& S) { return Canvas.TextWidth(S); }
  int H(const QString& S) { return Canvas.TextHeight(S); }
  TCanvas Canvas; // no device: measures at 96 pixels per inch
  TCharLayoutContext X;
};

TEST_F(CharLayoutTest, StraightLineWithGapsPlacesEachCharacterByItsWidthAndTheGap) {
  X.Lines = {QStringLiteral("AB"), QStringLiteral("C")};
  X.ACharGab = 1; // 1 mm = 4 pixels at 96 dpi
  X.ALineGab = 2;
  X.CharLeftStart = 20; // 2 mm
  X.CharTopStart = 10;  // 1 mm
  const int lh = Canvas.GetTextMetrics().tmHeight;
  const TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 3u);
  // The start offsets are in tenths of a millimetre and one more pixel is added on both axes: x =
  // 100 + 8 + 1 = 109 and y = 50 + 4 + 1 = 55. The second line then starts one line height and 8
  // pixels lower.
  const int x = 100 + P(2) + 1, y = 50 + P(1) + 1;
  EXPECT_EQ(r.Texts[0].At, TPoint(x, y));
  EXPECT_EQ(r.Texts[1].At, TPoint(x + W("A") + 4, y));
  EXPECT_EQ(r.Texts[2].At, TPoint(x, y + lh + P(2)));
  EXPECT_EQ(r.Texts[0].Color, 0x112233u);
  EXPECT_EQ(r.Texts[0].Orientation, 0);
  // The canvas gets its font back.
  EXPECT_EQ(Canvas.Font.Color, TFont().Color);
}

TEST_F(CharLayoutTest, NoGapDrawsEachLineInOneOutputAlignedByTheObject) {
  X.Lines = {QStringLiteral("Hello"), QStringLiteral("World")};
  const int lh = Canvas.GetTextMetrics().tmHeight;
  // Expected start of the first line. Both lines form one block of 2 * lh: at the bottom it is
  // measured up from 250, in the centre half of the unused height goes above it. P(4 * 0.0) is
  // zero, so right alignment leaves just one pixel to the edge at 500.
  struct {
    TPqAlignment H;
    TTextLayout V;
    int X, Y;
  } cases[] = {
      {tpqRightJustify, tlBottom, 500 - W("Hello") - 1 - P(4 * 0.0), 250 + 1 - 2 * lh},
      {tpqCenter, tlCenter, 100 + (400 - W("Hello")) / 2, 50 + (200 - 2 * lh) / 2 + 1},
  };
  for (const auto& c : cases) {
    X.AlHorzPos = c.H;
    X.AlVertPos = c.V;
    const TRecorder r = Run();
    ASSERT_EQ(r.Texts.size(), 2u);
    EXPECT_EQ(r.Texts[0].Text, QStringLiteral("Hello"));
    EXPECT_EQ(r.Texts[0].At, TPoint(c.X, c.Y));
    EXPECT_EQ(r.Texts[1].At.Y, c.Y + lh);
  }
}

TEST_F(CharLayoutTest, AbridgedCopyDrawsOnlyItsFirstLineWhole) {
  X.Lines = {QStringLiteral("(Matrix(A, 1))"), QStringLiteral("more")};
  // A gap like this splits a line into single characters in the first test; the abridged form has
  // to override that and also drop the second line.
  X.ACharGab = 1;
  X.Abridged = true;
  const TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 1u);
  EXPECT_EQ(r.Texts[0].Text, QStringLiteral("(Matrix(A, 1))"));
}

TEST_F(CharLayoutTest, PlacementsWithoutTextDrawNothing) {
  X.Lines = {QStringLiteral("x")};
  // The line "x" is present each time, so it is the placement alone that keeps it from being
  // drawn.
  for (TShapeReserve r : {srTopDot, srTopEmptydot, srMidDot, srIntoCompo}) {
    X.Reserve = r;
    EXPECT_TRUE(Run().Texts.empty()) << int(r);
  }
}

TEST_F(CharLayoutTest, FiveDigitZipCodeGoesIntoFiveBoxes) {
  X.Lines = {QStringLiteral("12345")};
  X.IsZipcode = true;
  X.ZipPanelColor = 16;
  X.ViewScale = 150;
  X.AlHorzPos = tpqRightJustify;
  // Box width, box pitch and box height, all derived from the width of "Q". If that is 12 pixels,
  // w = Round(18.67) = 19, s = Round(3.02 + 19) = 22 and h = 24. The row is then 4 * 22 + 19 = 107
  // wide and starts at x = 393.
  const int w = Round(W("Q") * 14 / 9.0), s = Round(w / 6.3 + w), h = W("Q") * 2;
  const TRecorder r = Run();
  const int x = 500 - (4 * s + w), y = 51;
  ASSERT_EQ(r.Polygons.size(), 5u);
  ASSERT_EQ(r.Texts.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    // The product is rounded, not the pitch, so rounding errors do not add up from box to box.
    // With w = 19 the last box starts at 393 + Round(88.06) = 481 and ends on the edge at 500.
    const int bx = x + Round((w / 6.3 + w) * k);
    // Corners run clockwise from the top left. Later tests rely on this: point 0 gives left and
    // top, point 1 the right side, point 2 the bottom.
    EXPECT_EQ(r.Polygons[k].Points, (TPointArray{{bx, y}, {bx + w, y}, {bx + w, y + h}, {bx, y + h}})) << k;
    const QString c(QChar('1' + k));
    // Each digit is centred in its box by its own width and height, so a narrow "1" starts further
    // in than a wider digit would.
    EXPECT_EQ(r.Texts[k].At, TPoint(bx + Round((w - W(c)) / 2.0), y + Round((h - H(c)) / 2.0))) << k;
  }
  EXPECT_EQ(r.Polygons[0].Color, 0xFF9999u);
  EXPECT_EQ(r.Polygons[0].Width, 2); // Ceil of the zoom
  X.Printing = true;
  // At the same zoom of 1.5 the outline is 3 wide in print, against 2 on the screen.
  EXPECT_EQ(Run().Polygons[0].Width, 3);
}

TEST_F(CharLayoutTest, OtherZipLinesBoxEveryCharacterButSpacesAndHyphens) {
  X.IsZipcode = true;
  X.ZipPanelColor = 200; // damaged: outside the table
  const int w = Round(W("Q") * 14 / 9.0);
  // Boxed lists the character positions within Line that get a box. In "123-4 5" the hyphen at 3
  // and the space at 5 get neither a box nor an output.
  struct {
    QString Line;
    std::vector<int> Boxed;
  } cases[] = {{QStringLiteral("123456"), {0, 1, 2, 3, 4, 5}}, {QStringLiteral("123-4 5"), {0, 1, 2, 4, 6}}};
  for (const auto& c : cases) {
    X.Lines = {c.Line};
    const TRecorder r = Run();
    ASSERT_EQ(r.Polygons.size(), c.Boxed.size()) << c.Line.toStdString();
    ASSERT_EQ(r.Texts.size(), c.Boxed.size());
    for (size_t i = 0; i < c.Boxed.size(); ++i) {
      // The position counts skipped characters too, so a hyphen or space leaves its slot empty.
      // With w = 19 the "4" at index 4 stands at 101 + Round(88.06) = 189, not in the slot after
      // the "3".
      EXPECT_EQ(r.Polygons[i].Points[0].X, 101 + Round((w / 6.3 + w) * c.Boxed[i]));
      EXPECT_EQ(r.Texts[i].Text, c.Line.mid(c.Boxed[i], 1));
    }
    // A colour index outside the table falls back to 0, black, instead of reading past the end.
    EXPECT_EQ(r.Polygons[0].Color, 0u);
  }
}

TEST_F(CharLayoutTest, ZipLinesArePlacedByTheirBoxesAndTwoLinesDoNotOverlap) {
  X.IsZipcode = true;
  X.Lines = {QStringLiteral("123-456"), QStringLiteral("12345")};
  const int w = Round(W("Q") * 14 / 9.0), h = W("Q") * 2;
  for (TPqAlignment align : {tpqRightJustify, tpqCenter, tpqLeftJustify}) {
    X.AlHorzPos = align;
    for (TTextLayout vert : {tlTop, tlCenter, tlBottom}) {
      X.AlVertPos = vert;
      const TRecorder r = Run();
      // Six boxes for "123-456" and five for "12345": indices 0 to 5 belong to the first line and
      // 6 to 10 to the second.
      ASSERT_EQ(r.Polygons.size(), 11u) << align;
      // Every box lies inside the frame: the older "123-456" form ends in its last box, not at
      // its text width.
      for (const auto& box : r.Polygons) {
        EXPECT_GE(box.Points[0].X, X.Rect.Left) << align << " " << vert;
        EXPECT_LE(box.Points[1].X, X.Rect.Right) << align << " " << vert;
        EXPECT_GE(box.Points[0].Y, X.Rect.Top) << align << " " << vert;
        EXPECT_LE(box.Points[2].Y, X.Rect.Bottom) << align << " " << vert;
      }
      if (align == tpqRightJustify) {
        EXPECT_EQ(r.Polygons[5].Points[1].X, X.Rect.Right); // the last box of "123-456"
        EXPECT_EQ(r.Polygons[10].Points[1].X, X.Rect.Right);
      }
      if (align == tpqCenter) {
        const int left = r.Polygons[0].Points[0].X, right = r.Polygons[5].Points[1].X;
        // The free space left and right may differ by one pixel, since an odd remainder cannot be
        // halved evenly.
        EXPECT_LE(std::abs((left - X.Rect.Left) - (X.Rect.Right - right)), 1);
      }
      // The second line's boxes start below the first line's boxes and their outline.
      EXPECT_GT(r.Polygons[6].Points[0].Y, r.Polygons[0].Points[2].Y + r.Polygons[0].Width - 1);
      // Alignment may move the boxes but must not resize them.
      EXPECT_EQ(r.Polygons[0].Points[2].Y - r.Polygons[0].Points[0].Y, h);
      EXPECT_EQ(r.Polygons[0].Points[1].X - r.Polygons[0].Points[0].X, w);
    }
  }
}

// Extents kept across the labels of a render give the layout measured afresh, also when the font,
// its character scale or the character spacing changes between cells.
TEST_F(CharLayoutTest, KeptExtentsFollowEachFont) {
  X.IsZipcode = true;
  X.Lines = {QStringLiteral("04417"), QStringLiteral("123-4 56")};
  TTextExtents kept;
  // The steps change the size, then the character scale, then the extra spacing, and end on the
  // first cell again. An extent kept under too weak a key would return a stale width at one of
  // these steps.
  const struct {
    int Size, CharScale, Extra;
  } cells[] = {{12, 100, 0}, {30, 100, 0}, {30, 50, 0}, {30, 50, 4}, {12, 100, 0}};
  for (const auto& c : cells) {
    // Packs the cell into one number for the failure message: size 30, scale 50 and extra 4 give
    // 30054.
    SCOPED_TRACE(c.Size * 1000 + c.CharScale + c.Extra);
    Canvas.Font.SetSize(c.Size);
    Canvas.SetTextCharacterExtra(c.Extra);
    X.CharScale = c.CharScale;
    // Without a store every extent is measured anew, which gives the reference. The second run
    // shares the store with the earlier cells and must land on the same points.
    X.Extents = nullptr;
    const TRecorder fresh = Run();
    X.Extents = &kept;
    const TRecorder reused = Run();
    ASSERT_EQ(reused.Texts.size(), fresh.Texts.size());
    for (size_t i = 0; i < fresh.Texts.size(); ++i)
      EXPECT_EQ(reused.Texts[i].At, fresh.Texts[i].At) << i;
    ASSERT_EQ(reused.Polygons.size(), fresh.Polygons.size());
    for (size_t i = 0; i < fresh.Polygons.size(); ++i)
      EXPECT_EQ(reused.Polygons[i].Points, fresh.Polygons[i].Points) << i;
  }
}

TEST_F(CharLayoutTest, LaidDigitRunsAreOneUnitOnlyWithOrderNum) {
  X.Lines = {QStringLiteral("A123")};
  X.LayText = true;
  X.Switches.OrderNum = true;
  TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 2u);
  EXPECT_EQ(r.Texts[1].Text, QStringLiteral("123"));
  EXPECT_EQ(r.Texts[0].Orientation, 900); // a quarter turn
  const int descent = Canvas.GetTextMetrics().tmDescent;
  // Laid units advance by their height less the descent, plus a gap of 0.2 mm, which is 1 pixel
  // here. The character's width plays no part.
  EXPECT_EQ(r.Texts[1].At.X - r.Texts[0].At.X, H("A") - descent + P(0.2));
  X.Switches.OrderNum = false;
  // Without OrderNum the digits fall apart again into "A", "1", "2" and "3".
  EXPECT_EQ(Run().Texts.size(), 4u);
}

TEST_F(CharLayoutTest, LaidTextKeepsListedCharactersUpright) {
  X.Lines = {QStringLiteral("a(b")};
  X.LayText = true;
  X.FontAngle = 30;
  X.Switches.NoLayChar = QStringLiteral("()");
  X.Switches.cbNoLayChar = true;
  const TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 3u);
  // Orientation is in tenths of a degree. The text angle of 30 becomes 360 - 30 = 330 degrees, and
  // the quarter turn of laid text makes 420, which wraps to 60.
  EXPECT_EQ(r.Texts[0].Orientation, 3300 + 900 - 3600);
  // A listed character skips the quarter turn but keeps the text angle, so it stays at 330
  // degrees.
  EXPECT_EQ(r.Texts[1].Orientation, 3300);
  EXPECT_EQ(r.Texts[2].Orientation, 600);
  X.Switches.cbNoLayChar = false;
  // The list stays filled; with its switch off it has no effect, and the bracket turns like the
  // letters.
  EXPECT_EQ(Run().Texts[1].Orientation, 600);
}

TEST_F(CharLayoutTest, LaidHonorificNameCountsTheTitleMeasureForEveryUnit) {
  X.Lines = {QStringLiteral("Kim")};
  X.LayText = true;
  X.AlHorzPos = tpqRightJustify;
  X.HonorColumn = true;
  X.HonorTitle = QStringLiteral("Mr");
  X.HonorFont = Canvas.Font;
  X.Switches.SpaceHonor = true;
  const TTextMetric tm = Canvas.GetTextMetrics();
  // The title font equals the canvas font here, so the height of a space can be measured without
  // swapping fonts.
  const int m = H(" ");
  const int a = tm.tmAscent / 3;
  // Every unit counts its height less the descent. The "m" also loses a third of the ascent, and
  // the space measure m is added once for each of the three characters, although the space is
  // drawn once.
  const int sum = (H("K") - tm.tmDescent) + (H("i") - tm.tmDescent) + (H("m") - a - tm.tmDescent) + 3 * m;
  const int length = sum + P(2 * 0.2);
  const TRecorder r = Run();
  ASSERT_GE(r.Texts.size(), 3u);
  // Right alignment uses that full length plus the two gaps of 0.2 mm, and keeps one pixel to the
  // edge at 500.
  EXPECT_EQ(r.Texts[0].At.X, 500 - length - 1);
  // The title goes on laid after the name, space first.
  ASSERT_EQ(r.Texts.size(), 6u);
  EXPECT_EQ(r.Texts[3].Text, QStringLiteral(" "));
  EXPECT_EQ(r.Texts[5].Text, QStringLiteral("r"));
}

TEST_F(CharLayoutTest, HonorificTitleFollowsAPlainNameInItsOwnFont) {
  X.Lines = {QStringLiteral("Kim")};
  X.HonorColumn = true;
  X.HonorTitle = QStringLiteral("귀하");
  X.HonorFont = Canvas.Font;
  X.HonorFont.SetSize(8);
  X.HonorFont.Color = 0x0000FF;
  X.Switches.SpaceHonor = true;
  const int hh = H("Kim");
  TFont small = Canvas.Font;
  small.SetSize(8);
  const int wKim = W("Kim");
  // The title's height needs its 8 point font on the canvas. The size must go back to 12 before
  // the run, because the name is laid out with the canvas font.
  Canvas.Font = small;
  const int hH = H("Kim");
  Canvas.Font.SetSize(12);
  const TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 2u);
  EXPECT_EQ(r.Texts[1].Text, QStringLiteral(" 귀하"));
  // The title starts where the name ends, and is lowered by the difference of the two heights less
  // one pixel, so the smaller text sits near the bottom of the name instead of at its top.
  EXPECT_EQ(r.Texts[1].At, TPoint(101 + wKim, 51 + hh - hH - 1));
  EXPECT_EQ(r.Texts[1].Color, 0x0000FFu);
  EXPECT_EQ(r.Texts[1].Size, 8);
}

TEST_F(CharLayoutTest, FittedTextTakesTheLargestSizeThatFits) {
  X.Reserve = srFitText;
  X.Rect = TRect(0, 0, 300, 40);
  X.Lines = {QStringLiteral("Hi")};
  const TRecorder shortText = Run();
  X.Lines = {QStringLiteral("A much longer line of text for the same box")};
  const TRecorder longText = Run();
  ASSERT_EQ(shortText.Texts.size(), 1u);
  ASSERT_EQ(longText.Texts.size(), 1u);
  EXPECT_GT(shortText.Texts[0].Size, longText.Texts[0].Size);
  // The short text is limited by the height: drawn at the first size taller than the box.
  Canvas.Font.SetSize(shortText.Texts[0].Size);
  // The two limits differ: the height may be passed by one size step, while the width may not, as
  // the checks below show with the size in use and the next one up.
  EXPECT_GT(H("Hi"), 40);
  Canvas.Font.SetSize(shortText.Texts[0].Size - 1);
  EXPECT_LE(H("Hi"), 40);
  // The long one by the width.
  Canvas.Font.SetSize(longText.Texts[0].Size);
  EXPECT_LE(W(X.Lines[0]), 300);
  Canvas.Font.SetSize(longText.Texts[0].Size + 1);
  EXPECT_GT(W(X.Lines[0]), 300);
}

TEST_F(CharLayoutTest, FittedTextStillShowsAtFivePointsWhenNothingFits) {
  X.Reserve = srFitText;
  X.Rect = TRect(0, 0, 10, 400);
  X.Lines = {QStringLiteral("Far too long for a box this narrow")};
  const TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 1u);
  // Five points is the floor: the line is drawn too wide rather than left out.
  EXPECT_EQ(r.Texts[0].Size, 5);
}

TEST(CharLayoutHelpers, FontsCharactersAndColours) {
  TFont f;
  // Degrees become tenths and are brought into one full turn: 450 - 360 = 90 gives 900, and -90 +
  // 360 = 270 gives 2700.
  EXPECT_EQ(CreateCellFont(f, 30, 100).Orientation, 300);
  EXPECT_EQ(CreateCellFont(f, 450, 100).Orientation, 900);
  EXPECT_EQ(CreateCellFont(f, -90, 100).Orientation, 2700);
  TStringList l;
  l.Add(QStringLiteral("old"));
  // The list is emptied first, so "old" is gone. The emoji takes two UTF-16 units but stays one
  // entry, since splitting the pair would leave two unusable halves.
  SplitChars(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"), l);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Get(1).size(), 2);
  EXPECT_EQ(ZipPanelColor(55), 0x333333u);
  // A negative index gives black, just as one beyond the table does.
  EXPECT_EQ(ZipPanelColor(-1), 0u);
}

// --- along an ellipse

class EllipseTextTest : public CharLayoutTest {
protected:
  EllipseTextTest() {
    // The ellipse in this box has its centre at (200, 100) and radii of 200 and 100, the figures
    // used in the checks below.
    X.Rect = TRect(0, 0, 400, 200);
    X.Lines = {QStringLiteral("ABCDEFG")};
  }
  // How far P lies off the ellipse of radii A, B about (CX, CY), in pixels roughly.
  static double OffEllipse(const TPoint& P, double CX, double CY, double A, double B) {
    // Dividing by the radii first turns the ellipse into a circle, so atan2 gives the curve's own
    // parameter, not the plain angle. For P = (200, 0) it is -90 degrees, the curve point is (200,
    // 0) and the distance 0. Away from the curve the result is approximate, which is enough for a
    // tolerance of 1.5.
    const double t = std::atan2((P.Y - CY) / B, (P.X - CX) / A);
    return std::hypot(P.X - (CX + A * std::cos(t)), P.Y - (CY + B * std::sin(t)));
  }
};

TEST_F(EllipseTextTest, CharactersRunAlongTheNamedHalfTurnedByThePlacementRule) {
  X.Design = false;
  const int hl = Canvas.TextHeight(X.Lines[0]);
  // Outward glyphs hang from the outer ellipse, inward ones stand on the inner one; both
  // stay in the band between them, left to right as read.
  struct {
    TShapeReserve Reserve;
    bool Upper;
    int Inset;
    bool LeftToRight;
  } cases[] = {{srEllipseTopOut, true, 0, true},
               {srEllipseTopInto, true, hl, false},
               {srEllipseBottomInto, false, hl, true},
               {srEllipseBottomOut, false, 0, false}};
  for (const auto& c : cases) {
    X.Reserve = c.Reserve;
    const TRecorder r = Run();
    ASSERT_EQ(r.Texts.size(), 7u);
    for (size_t i = 0; i < r.Texts.size(); ++i) {
      const TPoint p = r.Texts[i].At;
      EXPECT_LT(OffEllipse(p, 200, 100, 200 - c.Inset, 100 - c.Inset), 1.5) << int(c.Reserve);
      EXPECT_EQ(p.Y < 100, c.Upper) << int(c.Reserve);
      if (i > 0) {
        EXPECT_EQ(p.X > r.Texts[i - 1].At.X, c.LeftToRight) << int(c.Reserve);
      }
    }
    // Glyphs face out (top) or in (bottom) at the middle of the arc.
    const int mid = r.Texts[3].Orientation;
    // Within 10 degrees of upright on either side; angles just below zero appear as values near
    // 3600.
    const bool upright = mid <= 100 || mid >= 3500;
    EXPECT_EQ(upright, c.Reserve == srEllipseTopOut || c.Reserve == srEllipseBottomInto) << mid;
    if (c.Reserve == srEllipseTopOut) {
      // Turned left before the middle and right after it.
      EXPECT_GT(r.Texts[0].Orientation, 0);
      EXPECT_LT(r.Texts[0].Orientation, 900);
      EXPECT_GT(r.Texts[6].Orientation, 2700);
    }
  }
}

TEST_F(EllipseTextTest, DirectPlacementsTurnGlyphsByTheArcAngle) {
  X.Design = false;
  X.Lines = {QStringLiteral("X")};
  X.Reserve = srEllipseBottomInto;
  const int w = Canvas.TextWidth(QStringLiteral("X"));
  // The half arc is taken as that of a circle with the box's half width as radius: Round(628.3) =
  // 628.
  const int half = Round(200 * M_PI);
  const int s = half / 2 - w / 2;
  // The middle of a single centred glyph is at 314 of 628 whatever its width, so q = 90 + 270 =
  // 360 and the orientation is 0, upright at the bottom of the arc.
  const int q = Round((s + w / 2) * 180.0 / half + 270);
  TRecorder r = Run();
  ASSERT_EQ(r.Texts.size(), 1u);
  EXPECT_EQ(r.Texts[0].Orientation, (q % 360) * 10);
  // The text angle and laid mode turn the glyph further.
  X.FontAngle = 20;
  X.LayText = true;
  r = Run();
  // The text angle is taken off and the laid quarter turn added: (360 - 20 + 90) % 360 = 70,
  // giving 700.
  EXPECT_EQ(r.Texts[0].Orientation, ((q - 20 + 90) % 360) * 10);
}

TEST_F(EllipseTextTest, ThreeDimensionalTextStacksLayersTowardsTheFace) {
  X.Design = false;
  X.Reserve = srEllipseTopOut;
  X.Lines = {QStringLiteral("A")};
  TRecorder flat = Run();
  ASSERT_EQ(flat.Texts.size(), 1u);
  EXPECT_EQ(flat.Texts[0].Color, 0x112233u);

  X.TVisible = true;
  X.DWidth = 10;
  X.Angle2 = 45;
  X.TEColor = 0xFFFFFF;
  X.TBColor = 0x000000;
  const TRecorder deep = Run();
  // A depth of 10 gives ten layers and then the face, all for the one character.
  ASSERT_EQ(deep.Texts.size(), 11u);
  const TPoint face = flat.Texts[0].At;
  EXPECT_EQ(deep.Texts.back().At, face);
  // The farthest layer comes first: 10 pixels at 45 degrees is 7.07 on each axis, rounded to 7
  // right and 7 up. The face comes last, so it covers the layers.
  EXPECT_EQ(deep.Texts.front().At, TPoint(face.X + 7, face.Y - 7));
  EXPECT_EQ(deep.Texts.front().Color, 0xFFFFFFu);
  // Colours run from TEColor to TBColor with the depth. Layer 5 of 10 is halfway, 127.5, rounded
  // up to 0x80 in each channel; the face keeps the font colour.
  EXPECT_EQ(deep.Texts[5].Color, 0x808080u);
  EXPECT_EQ(deep.Texts.back().Color, 0x112233u);
}

TEST_F(EllipseTextTest, GuidesInDesignViewOnlyWithEachLineInsideTheLast) {
  X.Reserve = srEllipseTopOut;
  X.Lines = {QStringLiteral("one"), QStringLiteral("two")};
  X.ALineGab = 1;
  const int hl = Canvas.TextHeight(QStringLiteral("one"));
  // Each further line moves inwards by the text height and the line gap on all sides.
  const int step = hl + P(1);
  TRecorder r = Run();
  // Two guides for each line, the outer and the inner edge of its band. The second line's outer
  // guide is inset by step, so the bands keep the gap between them.
  ASSERT_EQ(r.Ellipses.size(), 4u);
  EXPECT_EQ(r.Ellipses[0].Points, (TPointArray{{0, 0}, {400, 200}}));
  EXPECT_EQ(r.Ellipses[1].Points, (TPointArray{{hl, hl}, {400 - hl, 200 - hl}}));
  EXPECT_EQ(r.Ellipses[2].Points, (TPointArray{{step, step}, {400 - step, 200 - step}}));
  EXPECT_EQ(r.Ellipses[0].Color, 0x808000u);
  EXPECT_EQ(r.Ellipses[0].Style, psDot);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].Points, (TPointArray{{0, 100}, {400, 100}}));
  EXPECT_EQ(r.Lines[0].Color, 0x008080u);
  // The second line's characters lie on the smaller ellipse.
  for (size_t i = 3; i < r.Texts.size(); ++i)
    EXPECT_LT(OffEllipse(r.Texts[i].At, 200, 100, 200 - step, 100 - step), 1.5);

  // A turned text traces its guides as curves.
  TBlockDrawer drawer;
  // The rotation centre is the middle of the box. X keeps a bare pointer to this drawer, so the
  // drawer must live through the remaining runs.
  drawer.SetRotationType(rtRotationCenter);
  drawer.SetRotationCenter(TPoint(200, 100));
  drawer.SetAngle(30);
  X.Drawer = &drawer;
  X.FontAngle = 30;
  r = Run();
  EXPECT_TRUE(r.Ellipses.empty());
  ASSERT_EQ(r.Curves.size(), 4u);
  // An upright ellipse call cannot show a turned ellipse, so the guide arrives as a closed Bezier
  // outline whose last point repeats the first.
  EXPECT_EQ(r.Curves[0].Points.size(), 13u);
  EXPECT_EQ(r.Curves[0].Points.front(), r.Curves[0].Points.back());

  X.Design = false;
  r = Run();
  EXPECT_TRUE(r.Curves.empty() && r.Ellipses.empty() && r.Lines.empty());
}

TEST_F(EllipseTextTest, LineWiderThanTheHalfArcStartsBeforeIt) {
  X.Design = false;
  X.Reserve = srEllipseBottomOut; // the lower half, from the right end (0 degrees)
  X.Rect = TRect(0, 0, 60, 60);
  const int half = Round(30 * M_PI);
  X.Lines = {QStringLiteral("W")};
  // Grows the line until it is over 20 pixels longer than the half arc of 94. Centred on the arc,
  // it then overhangs each end by more than 10 pixels.
  while (Canvas.TextWidth(X.Lines[0]) <= half + 20)
    X.Lines[0] += QLatin1Char('W');
  TRecorder r = Run();
  ASSERT_FALSE(r.Texts.empty());
  EXPECT_LT(r.Texts[0].At.Y, 30); // above the centre line: before the arc
  EXPECT_GT(r.Texts[0].At.X, 30);
  X.Lines = {QStringLiteral("WW")};
  r = Run();
  // Two characters fit within the arc, so the first one starts past its right end, below the
  // centre line at 30.
  EXPECT_GT(r.Texts[0].At.Y, 30);
}

TEST_F(EllipseTextTest, DamagedSettingsDrawBoundedWithoutOverflow) {
  X.Lines = {QStringLiteral("ab"), QStringLiteral("cd")};
  X.ALineGab = std::numeric_limits<float>::quiet_NaN();
  X.ACharGab = 1e30f;
  X.Angle2 = std::numeric_limits<double>::infinity();
  X.TVisible = true;
  X.DWidth = 1e30f;
  for (TShapeReserve r : {srNone, srEllipseTopInto, srFitText}) {
    X.Reserve = r;
    const TRecorder rec = Run();
    EXPECT_FALSE(rec.Texts.empty()) << int(r);
    // Four characters, each with its face and at most 1000 depth layers. Without such a cap a
    // depth of 1e30 would keep the loop running practically forever.
    EXPECT_LE(rec.Texts.size(), 4u * 1001u);
  }
  X.TVisible = true;
  X.DWidth = -5; // no depth, but the face is still drawn
  X.Reserve = srEllipseTopOut;
  EXPECT_EQ(Run().Texts.size(), 4u);
}

TEST(EllipseCurve, ThirteenPointsAroundTheBox) {
  // Four Bezier pieces share their end points, hence 1 + 4 * 3 = 13. Points 0, 3, 6 and 9 lie on
  // the ellipse at the top, right, bottom and left; the others are control points. Point 1 is 50 +
  // 50 * 0.5523 = 77.6, rounded to 78.
  const TPointArray p = EllipseCurvePoints(TRect(0, 0, 100, 50));
  ASSERT_EQ(p.size(), 13u);
  EXPECT_EQ(p[0], TPoint(50, 0));
  EXPECT_EQ(p[1], TPoint(78, 0));
  EXPECT_EQ(p[3], TPoint(100, 25));
  EXPECT_EQ(p[6], TPoint(50, 50));
  EXPECT_EQ(p[9], TPoint(0, 25));
}

} // namespace

// --- through an object's text cell

namespace {

class TZipBox : public TTestObject {
  TW_DCONTROL_CLASS(TZipBox)
public:
  using TTestObject::TTestObject;
  TRect ControlRect() override { return TRect(20, 20, 380, 180); }
};

struct ObjectFixture {
  TTempProgramFolder Folder;
  // Declared before the report, so it is destroyed after it and the report's form link does not
  // outlive its target.
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = Report.GetPages()->Add();
  TZipBox* Obj = new TZipBox(Page);
  ObjectFixture() {
    Report.SetFormLink(&Main);
    Report.SetPageIndex(0);
    Report.SetPageIndexField(0);
    Obj->SetDiagram(Page);
    Obj->Name = QStringLiteral("Zip1");
    // The text cell gets the object's whole rectangle, since the layout works in the cell's
    // bounds.
    Obj->FirstTextCell()->SetBoundsRect(Obj->ControlRect());
  }
};

TEST(CharLayoutOnObjects, ZipCodeObjectDrawsItsBoxesThroughTheTextCell) {
  ObjectFixture f;
  f.Obj->IsZipcode = true;
  f.Obj->ZipPanelColor = 2; // red
  f.Obj->FirstTextCell()->SetText(QStringLiteral("12345"));
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The canvas has its own block, so it is gone before the image's pixels are read.
    TCanvas canvas(&image);
    f.Obj->DrawTextCells(canvas, f.Report.ScreenContext());
  }
  int red = 0;
  // Counts pure red pixels on a white ground. The limit of 100 is loose: it tells drawn outlines
  // from missing ones and does not depend on exact box sizes.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      red += image.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_GT(red, 100);
}

TEST(CharLayoutOnObjects, ContextTakesTheSurfaceStateAndTheRowsTitle) {
  ObjectFixture f;
  f.Obj->LinkDB = true;
  f.Obj->DBCol = 1;
  f.Obj->DBRow = 7;
  f.Obj->Reserve = srFitText;
  // The honorific column counts one higher than DBCol: a DBCol of 1 matches 2 here and no longer
  // matches 3 further down.
  f.Report.HonorCol = 2;
  // The row number 7 first stands at index 1, and the title at index 1 is the one expected below.
  // Its second 7, at index 2, has no title to match.
  f.Report.SelRow = {3, 7, 7};
  f.Report.MergeSource().HonorTitles().Add(QStringLiteral("님"));
  f.Report.MergeSource().HonorTitles().Add(QStringLiteral("귀하"));
  // The titles come with the paint, read from the document's job before it.
  TRenderContext print = TRenderContext::Print(TPqPrintAdjustInfo(), 150, true, false, {});
  print.Window = TRenderContext::TWindow::Of(f.Report);
  TCanvas canvas;
  TCharLayoutArgs args;
  args.Context = &print;
  args.Object = f.Obj;
  args.Canvas = &canvas;
  args.Lines = {QStringLiteral("Kim")};
  const TBlockDrawer turn;
  args.Drawer = &turn;
  TCharLayoutContext x = MakeCharLayoutContext(args);
  EXPECT_TRUE(x.HonorColumn);
  EXPECT_EQ(x.HonorTitle, QStringLiteral("귀하"));
  EXPECT_EQ(x.Reserve, srFitText);
  EXPECT_EQ(x.ViewScale, 150);
  EXPECT_TRUE(x.Printing);
  EXPECT_FALSE(x.Design);
  // Without a text angle the drawer is not handed on, so the layout takes its unturned path; an
  // angle of 15 passes the same pointer through.
  EXPECT_EQ(x.Drawer, nullptr);
  args.FontAngle = 15;
  // Set after the print context was built, yet the next MakeCharLayoutContext has to see it.
  f.Report.HonorCol = 3;
  x = MakeCharLayoutContext(args);
  EXPECT_EQ(x.Drawer, &turn);
  EXPECT_FALSE(x.HonorColumn);
}

// The name frames of a zip-code block (index names "ZipcodeC..." and "ZipcodeD...") carry the
// surface's title when the honorific column is theirs (2 and 3), and draw it after the name.
TEST(CharLayoutOnObjects, ZipCodeNameFramesTakeTheSurfacesTitle) {
  ObjectFixture f;
  RegisterClass(ClassOf<TdCustomFrame>());
  auto* frame = new TdCustomFrame(f.Page);
  frame->SetDiagram(f.Page);
  frame->SetBounds(20, 20, 360, 60);
  f.Report.HonorTitle = QStringLiteral("귀하");
  TCanvas canvas;
  TCharLayoutArgs args;
  args.Object = frame;
  args.Canvas = &canvas;
  args.Lines = {QStringLiteral("Kim")};
  // A title needs the right pairing of name and column: C with 2, D with 3. The swapped pairs and
  // an A frame with column 2 must come out empty.
  const struct {
    const char* Index;
    int HonorCol;
    bool Titled;
  } cases[] = {{"ZipcodeC1", 2, true},
               {"ZipcodeC1", 3, false},
               {"ZipcodeD2", 3, true},
               {"ZipcodeD2", 2, false},
               {"ZipcodeA1", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    frame->SetIndexName(QString::fromLatin1(c.Index));
    f.Report.HonorCol = c.HonorCol;
    EXPECT_EQ(MakeCharLayoutContext(args).CompanionTitle, c.Titled ? QStringLiteral("귀하") : QString());
  }
  frame->SetIndexName(QStringLiteral("ZipcodeC1"));
  f.Report.HonorCol = 2;
  TRecorder r;
  LayoutChars(canvas, MakeCharLayoutContext(args), &r);
  // The name and the title are two outputs, and the title brings its own leading space.
  ASSERT_EQ(r.Texts.size(), 2u);
  EXPECT_EQ(r.Texts[1].Text, QStringLiteral(" 귀하"));
  EXPECT_GT(r.Texts[1].At.X, r.Texts[0].At.X);
  // A data-linked frame of the honorific column shows its row's title instead.
  frame->SetIndexName(QStringLiteral("ZipcodeC1"));
  f.Report.HonorCol = 2;
  frame->LinkDB = true;
  frame->DBCol = 1;
  // With DBCol 1 the frame belongs to honorific column 2 through its data link. The companion
  // title must then be empty, or two titles could follow the name.
  EXPECT_TRUE(MakeCharLayoutContext(args).CompanionTitle.isEmpty());
}

} // namespace

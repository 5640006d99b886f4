/*
 * Checks a label stock that turns its geometry into a list of sixteen text lines and reads such a
 * list back, along with the decimal parser and writer those lines depend on. The parser keeps
 * seven characters of a number, so the writer must produce texts that survive that cut. A stock
 * also remembers the texts it read and returns them for lengths that have not changed since. The
 * remaining tests cover change events, assignment and the numbering and placing of cells.
 */
#include "document/LabelSize.h"
#include "document/ReportServices.h"

#include <gtest/gtest.h>
#include <new>

namespace {

// The lengths here take at most seven characters as decimals (11.6929 takes all seven), so a round
// trip can be compared exactly. Both spacings and the radius matter to later expectations; the
// vertical spacing is zero on purpose of showing up as "0" in its line.
TIndexLabelSize SampleStock(TShapeType Shape) {
  TIndexLabelSize s;
  s.fLabelCode = QStringLiteral("PS-3108 (주소 라벨 24칸)");
  s.SetPageWidth(8.2677f);
  s.SetPageHeight(11.6929f);
  s.fRows = 8;
  s.fColumns = 3;
  s.fLeftMargin = 0.2756f;
  s.fTopMargin = 0.5118f;
  s.SetWidth(2.5197f);
  s.SetHeight(1.3386f);
  s.fHorizSpace = 0.0984f;
  s.fVertSpace = 0;
  s.fLabelKindType = QStringLiteral("주소");
  s.fShape = Shape;
  s.fRectangleRadius = 0.1181f;
  s.fColor = 0xC0DCC0;
  s.SetOrientation(pLandscape);
  return s;
}

} // namespace

// The cut happens on the text, before the division: "254" with divisor 25.4 is read whole and then
// gives 10.
TEST(DecimalText, ReadsOnlyTheFirstSevenCharacters) {
  struct Case {
    const char* Text;
    double Divisor;
    double Expected;
  } cases[] = {
      {"210", 1, 210},
      {"99.06", 1, 99.06},
      {"12", 1, 12},
      {"0.393700787", 1, 0.3937}, // "0.39370": the rest is cut off
      {"8.2677001953125", 1, 8.2677},
      {"-0.5", 1, -0.5},
      {"254", 25.4, 10},
      {"1.5", 10, 0.15},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DecimalTextToFloat(QString::fromLatin1(c.Text), c.Divisor), c.Expected, 1e-12) << c.Text;
}

// Exponents count as errors, so "1e5" raises rather than reading as 100000. A zero divisor raises
// the same exception instead of giving an infinity.
TEST(DecimalText, RejectsTextsThatAreNoNumber) {
  for (const char* bad : {"", "abc", "1.2.3", "1e5"})
    EXPECT_THROW(DecimalTextToFloat(QString::fromLatin1(bad), 1), EConvertError) << bad;
  EXPECT_THROW(DecimalTextToFloat(QStringLiteral("5"), 0), EConvertError);
}

// Lengths are compared with EXPECT_EQ, not a tolerance: a drift in the last bit would add up over
// repeated saves.
TEST(LabelSize, SixteenInfoLinesReadBackIntoTheSameGeometry) {
  for (TShapeType shape : {stRoundRect, stRectangle, stCircle}) {
    const TIndexLabelSize s = SampleStock(shape);
    TStringList lines;
    s.GetInfoLines(lines);
    ASSERT_EQ(lines.Count(), LabelInfoLineCount);
    TIndexLabelSize r;
    r.SetInfoLines(lines);
    EXPECT_EQ(r.fLabelCode, s.fLabelCode);
    EXPECT_EQ(r.fRows, 8);
    EXPECT_EQ(r.fColumns, 3);
    EXPECT_EQ(r.fShape, shape);
    EXPECT_EQ(r.fColor, 0xC0DCC0);
    EXPECT_EQ(r.fLabelKindType, s.fLabelKindType);
    EXPECT_EQ(r.GetOrientation(), pLandscape);
    // Every length comes back as the very Single it was.
    EXPECT_EQ(r.GetPageWidth(), s.GetPageWidth());
    EXPECT_EQ(r.GetPageHeight(), s.GetPageHeight());
    EXPECT_EQ(r.GetWidth(), s.GetWidth());
    EXPECT_EQ(r.GetHeight(), s.GetHeight());
    EXPECT_EQ(r.fLeftMargin, s.fLeftMargin);
    EXPECT_EQ(r.fTopMargin, s.fTopMargin);
    EXPECT_EQ(r.fHorizSpace, s.fHorizSpace);
    EXPECT_EQ(r.fRectangleRadius, s.fRectangleRadius);
  }
}

// For example, 11.6929f widened to double is 11.6928997..., which the reader would cut to 11.6928.
// The text "0.00001" fills the seven characters exactly, so a smaller positive step would be lost.
TEST(LabelSize, LengthsAreWrittenAsPlainDecimalsThatReadBackUnchanged) {
  // Neither exponents nor widened digits: both read back as another length through the
  // seven-character rule, and the widened ones shrank a little with every save and open.
  struct {
    float Value;
    const char* Line;
  } cases[] = {{8.2677f, "8.2677"},
               {11.6929f, "11.6929"},
               {0.00001f, "0.00001"},
               {0.00004f, "0.00004"},
               {-0.5f, "-0.5"},
               {0, "0"},
               {12, "12"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SingleToText(c.Value), QString::fromLatin1(c.Line));
    EXPECT_EQ(float(DecimalTextToFloat(SingleToText(c.Value), 1)), c.Value) << c.Line;
  }
  TIndexLabelSize s = SampleStock(stRectangle);
  s.fVertSpace = 0.00002f;
  TStringList first, again;
  s.GetInfoLines(first);
  // From the second cycle on, the same list is input and output, which works because GetInfoLines
  // replaces what the list held.
  for (int cycle = 0; cycle < 3; ++cycle) {
    TIndexLabelSize r;
    r.SetInfoLines(cycle == 0 ? first : again);
    r.GetInfoLines(again);
  }
  EXPECT_EQ(again.GetText(), first.GetText());
}

// The positions are the format: readers find fields by index. The colour is written in decimal,
// 0xC0DCC0 being 12639424, and the last line is "True" for portrait only.
TEST(LabelSize, InfoLinesHoldTheirFields) {
  TStringList lines;
  SampleStock(stRectangle).GetInfoLines(lines);
  EXPECT_EQ(lines[1], QStringLiteral("8.2677"));
  EXPECT_EQ(lines[3], QStringLiteral("8"));
  EXPECT_EQ(lines[10], QStringLiteral("0"));
  EXPECT_EQ(lines[12], QStringLiteral("stRectangle"));
  EXPECT_EQ(lines[14], QStringLiteral("12639424"));
  EXPECT_EQ(lines[15], QStringLiteral("False"));
}

// An ellipse is written as a rectangle, so its shape does not survive a save, but the line count
// and the later indices stay as they are.
TEST(LabelSize, OtherShapesStillWriteSixteenLines) {
  TStringList lines;
  SampleStock(stEllipse).GetInfoLines(lines);
  ASSERT_EQ(lines.Count(), 16);
  EXPECT_EQ(lines[12], QStringLiteral("stRectangle"));
  EXPECT_EQ(lines[15], QStringLiteral("False"));
}

TEST(LabelSize, FifteenLineListsOfOlderProgramsReadWithoutTheShapeLine) {
  TStringList lines;
  SampleStock(stRectangle).GetInfoLines(lines);
  lines.Delete(12);
  TIndexLabelSize r;
  r.fShape = stEllipse;
  r.SetInfoLines(lines);
  EXPECT_EQ(r.fShape, stEllipse);
  EXPECT_NEAR(r.fRectangleRadius, 0.1181, 1e-5);
  EXPECT_EQ(r.fColor, 0xC0DCC0);
  EXPECT_EQ(r.GetOrientation(), pLandscape);
  // Fourteen lines fit neither layout and are refused.
  lines.Delete(14);
  EXPECT_THROW(r.SetInfoLines(lines), EConvertError);
}

// An orientation other than the exact "True" silently means landscape, and an unknown shape name
// leaves the field alone. A row count that is no number raises instead.
TEST(LabelSize, ShapeAndOrientationLinesCompareExactly) {
  TStringList lines;
  SampleStock(stCircle).GetInfoLines(lines);
  struct Case {
    const char* Line;
    TOrient Expected;
  } orientations[] = {{"True", pPortrait}, {"False", pLandscape}, {"true", pLandscape}, {"", pLandscape}};
  for (const Case& c : orientations) {
    lines.Put(15, QString::fromLatin1(c.Line));
    TIndexLabelSize r;
    r.SetInfoLines(lines);
    EXPECT_EQ(r.GetOrientation(), c.Expected) << c.Line;
  }
  lines.Put(12, QStringLiteral("stEllipse"));
  TIndexLabelSize r;
  r.fShape = stRoundRect;
  r.SetInfoLines(lines);
  EXPECT_EQ(r.fShape, stRoundRect);
  lines.Put(3, QStringLiteral("many"));
  EXPECT_THROW(r.SetInfoLines(lines), EConvertError);
}

TEST(LabelSize, OnlyNewSizesFireOnChange) {
  TIndexLabelSize s;
  int changes = 0;
  s.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &s);
    ++changes;
  };
  // A new stock already has width 0, so this sets nothing new.
  s.SetWidth(0);
  EXPECT_EQ(changes, 0);
  s.SetWidth(2.5f);
  EXPECT_EQ(changes, 1);
  s.SetWidth(2.5f);
  s.SetOrientation(pLandscape);
  s.fRows = 4;
  s.fLeftMargin = 1;
  EXPECT_EQ(changes, 1);
  s.SetPageHeight(11);
  EXPECT_EQ(changes, 2);
}

TEST(LabelSize, AssignCopiesTheLabelSizeOnly) {
  const TIndexLabelSize s = SampleStock(stCircle);
  TIndexLabelSize t;
  t.fRows = 2;
  t.fLabelCode = QStringLiteral("X");
  t.SetPageWidth(5);
  // The handler is attached after the setup, so the page width set above is not counted.
  int changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  t.Assign(&s);
  EXPECT_EQ(t.GetWidth(), s.GetWidth());
  EXPECT_EQ(t.GetHeight(), s.GetHeight());
  EXPECT_EQ(t.fRows, 2);
  EXPECT_EQ(t.fLabelCode, QStringLiteral("X"));
  EXPECT_EQ(t.GetPageWidth(), 5);
  // Width and height both change, yet Assign reports them as one event.
  EXPECT_EQ(changes, 1);
  TPersistent other;
  EXPECT_THROW(t.Assign(&other), EConvertError);
}

// The arguments are page, row and column from zero, the result counts from one. With 8 rows of 3
// columns, page 1, row 0, column 2 gives 24 + 0 + 2 + 1 = 27. The product code is the part of the
// label code before the blank.
TEST(LabelSize, CellsAreNumberedRowByRowOverTheDocument) {
  const TIndexLabelSize s = SampleStock(stRectangle);
  EXPECT_EQ(s.LabelNumber(0, 0, 0), 1);
  EXPECT_EQ(s.LabelNumber(0, 1, 0), 4);
  EXPECT_EQ(s.LabelNumber(1, 0, 2), 27);
  EXPECT_NEAR(s.CellLeft(2), 0.2756 + 2 * (2.5197 + 0.0984), 1e-5);
  EXPECT_NEAR(s.CellTop(1), 0.5118 + 1.3386, 1e-5);
  EXPECT_EQ(s.ProductCode(), QStringLiteral("PS-3108"));
}

// The kept text is tied to its value length by length: changing one spacing rewrites that line
// alone, while "8.267716" stays although only "8.26771" was used as the number.
TEST(LabelSize, UnchangedLengthsAreWrittenAsTheyWereRead) {
  TIndexLabelSize s = SampleStock(stRectangle);
  TStringList lines;
  s.GetInfoLines(lines);
  // Texts the writer would not choose itself: a longer fraction than the reader keeps, a zero
  // with a point, blanks around a number.
  lines.Put(1, QStringLiteral("8.267716"));
  lines.Put(10, QStringLiteral("0.0"));
  lines.Put(13, QStringLiteral(" 0.1181 "));
  TIndexLabelSize r;
  r.SetInfoLines(lines);
  TStringList again;
  r.GetInfoLines(again);
  EXPECT_EQ(again.GetText(), lines.GetText());
  // A length that changed is written as the writer writes it; the others stay as read.
  r.fVertSpace = 0.25f;
  r.GetInfoLines(again);
  EXPECT_EQ(again[10], QStringLiteral("0.25"));
  EXPECT_EQ(again[1], QStringLiteral("8.267716"));
}

TEST(LabelSize, ReadTextsBelongToTheStockThatReadThem) {
  const TIndexLabelSize made = SampleStock(stRectangle);
  TStringList own;
  made.GetInfoLines(own);
  TStringList lines;
  made.GetInfoLines(lines);
  // The same length as a text the writer would not choose.
  lines.Put(1, lines[1] + QStringLiteral("0"));
  // A stock made where one that read its texts lay, and a copy of a stock that read them, write
  // their own texts.
  alignas(TIndexLabelSize) unsigned char room[sizeof(TIndexLabelSize)];
  // Placement new puts two stocks at the same address in turn, so texts remembered by address
  // would leak into the second. A leak would show as "8.26770" where "8.2677" is expected. The raw
  // storage runs no destructors, hence the explicit calls.
  auto* read = new (room) TIndexLabelSize;
  read->SetInfoLines(lines);
  // The copy takes the lengths but not the read texts, and is written only after its source is
  // destroyed.
  const TIndexLabelSize copy(*read);
  read->~TIndexLabelSize();
  auto* later = new (room) TIndexLabelSize(made);
  TStringList written;
  later->GetInfoLines(written);
  EXPECT_EQ(written.GetText(), own.GetText());
  later->~TIndexLabelSize();
  copy.GetInfoLines(written);
  EXPECT_EQ(written.GetText(), own.GetText());
}

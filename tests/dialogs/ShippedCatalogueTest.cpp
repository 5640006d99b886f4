// The catalogue that ships: every row readable and within the 254-character cut, both languages
// describing the same products, every sheet closing geometrically, every category finding stock.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/SeparatedField.h"
#include "dialogs/LabelCatalogue.h"
#include "document/ReportServices.h"

#include <gtest/gtest.h>

namespace {

double Mm(const QString& Line, int Field) {
  return DecimalTextToFloat(GetSeparatedField(Line, ";", Field), 1);
}

} // namespace

TEST(ShippedCatalogue, EveryRowReadsAndBothLanguagesAgree) {
  TTempProgramFolder folder;
  TLabelCatalogue c;
  c.Load();
  const auto& korean = c.Rows(false);
  const auto& english = c.Rows(true);
  EXPECT_EQ(ReadIniValue("Size.ini", "LabelSize", "count").toInt(), int(korean.size()))
      << "no row was left out";
  ASSERT_GE(korean.size(), 40u);
  ASSERT_EQ(english.size(), korean.size());
  QStringList seen;
  for (size_t i = 0; i < korean.size(); ++i) {
    const TStockRow& k = korean[i];
    const TStockRow& e = english[i];
    SCOPED_TRACE(k.Product.toStdString());
    EXPECT_LT(k.Line.size(), 254);
    EXPECT_LT(e.Line.size(), 254);
    EXPECT_FALSE(k.IsUserRow());
    EXPECT_FALSE(k.Product.contains('-')) << "the list would cut the product text";
    EXPECT_FALSE(seen.contains(k.ListText())) << "two rows with one product text";
    seen << k.ListText();
    EXPECT_EQ(c.Find(k.ListText(), true), &e) << "the English lookup finds its own row";
    // Only the usage texts differ between the languages.
    for (int f : {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
      EXPECT_EQ(GetSeparatedField(k.Line, ";", f), GetSeparatedField(e.Line, ";", f)) << "field " << f;
    EXPECT_EQ(GetSeparatedField(k.Line, ";", 3), e.Usage) << "the Korean row carries the English usage";
  }
}

// Margins, labels and gaps fill the sheet across and down, with the right and bottom margins the
// row states (fields 11 and 13), each margin at least zero.
TEST(ShippedCatalogue, EverySheetCloses) {
  TTempProgramFolder folder;
  TLabelCatalogue c;
  c.Load();
  for (const TStockRow& r : c.Rows(false)) {
    SCOPED_TRACE(r.Line.toStdString());
    const QString& l = r.Line;
    const double across = Mm(l, 10) + r.Columns * Mm(l, 14) + (r.Columns - 1) * Mm(l, 16) + Mm(l, 11);
    const double down = Mm(l, 12) + r.Rows * Mm(l, 15) + (r.Rows - 1) * Mm(l, 17) + Mm(l, 13);
    EXPECT_NEAR(across, Mm(l, 6), 0.5);
    EXPECT_NEAR(down, Mm(l, 7), 0.5);
    for (int f : {10, 11, 12, 13})
      EXPECT_GE(Mm(l, f), 0) << "field " << f;
    EXPECT_GE(r.Columns, 1);
    EXPECT_GE(r.Rows, 1);
    EXPECT_NE(ShapeFromWord(r.ShapeWord, stLine), stLine) << "a shape the preview draws";
    if (ShapeFromWord(r.ShapeWord, stLine) == stCircle) {
      EXPECT_EQ(Mm(l, 14), Mm(l, 15)) << "round stock is round";
    }
    // The inch values the geometry takes agree with the millimetres.
    EXPECT_NEAR(r.PageWidth * 25.4, Mm(l, 6), 1e-3);
    EXPECT_NEAR((r.LeftMargin + r.Columns * r.Width + (r.Columns - 1) * r.HorizSpace) * 25.4,
                Mm(l, 6) - Mm(l, 11), 1e-3);
  }
}

TEST(ShippedCatalogue, EveryCategoryFindsStock) {
  TTempProgramFolder folder;
  TLabelCatalogue c;
  c.Load();
  for (bool english : {false, true}) {
    const QStringList kinds = LabelKindList("A4", english);
    ASSERT_EQ(kinds.size(), 8);
    EXPECT_EQ(c.LabelList("A4", 0, kinds[0]).size(), int(c.Rows(false).size()));
    for (int i = 1; i < kinds.size(); ++i)
      EXPECT_FALSE(c.LabelList("A4", i, kinds[i]).isEmpty()) << kinds[i].toStdString();
  }
  // The remembered default of a fresh installation is the 3 x 7 address sheet.
  const int remembered = ReadIniValue("User.ini", "Environ", "LabelList").toInt();
  EXPECT_EQ(c.LabelList("A4", 0, "제품번호로선택").value(remembered), "3121(21칸)");
}

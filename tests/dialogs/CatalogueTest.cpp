// The label-stock catalogue without widgets: reading rows, numbers and colours, the product list's
// filter and order, the row lookup, the description and the geometry a row gives.
#include "CatalogueFixtures.h"
#include "TestSupport.h"
#include "base/SeparatedField.h"
#include "dialogs/LabelCatalogue.h"
#include "document/ReportServices.h"
#include "platform/Exceptions.h"
#include "tests/common/LanguageScope.h"

#include <gtest/gtest.h>

TEST(Catalogue, SeparatedFields) {
  const struct {
    const char* Text;
    int Index;
    const char* Expected;
  } cases[] = {
      {"a;b;c", 0, "a"}, {"a;b;c", 2, "c"}, {"a;b;c", 3, ""}, {";;x", 2, "x"},     {"a;", 1, ""},
      {"a", 0, "a"},     {"", 0, ""},       {"a;b", -1, ""},  {" a ; b", 1, " b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetSeparatedField(QString::fromUtf8(c.Text), ";", c.Index), QString::fromUtf8(c.Expected))
        << c.Text << " #" << c.Index;
}

// Expected values computed apart, with Python's Decimal (lengths) and int(x, 16) (colours).
TEST(Catalogue, LengthsAndColoursAgreeWithAnIndependentReckoning) {
  const struct {
    const char* Text;
    double Inches;
  } lengths[] = {
      {"210", 8.26771653543307},
      {"297", 11.692913385826772},
      {"99.06", 3.9},
      {"63.5", 2.5},
      {"38.1", 1.5},
      {"7.2", 0.28346456692913385},
      {"15.15", 0.5964566929133859},
      {"2.54", 0.1},
      {"12.345678", 0.4860472440944882},
      {"0.001", 3.937007874015748e-05},
      {"1234567.8", 48605.0},
      {"117", 4.606299212598425},
      {"0", 0.0},
      {"45.7", 1.7992125984251968},
      {"99999.99", 3937.003937007874},
  };
  for (const auto& c : lengths)
    EXPECT_NEAR(DecimalTextToFloat(QString::fromLatin1(c.Text), 25.4), c.Inches, 1e-12 * (1 + c.Inches))
        << c.Text;

  const struct {
    const char* Text;
    TColor Value;
  } colours[] = {
      {"#FF0000", 255},      {"FF0000", 255},      {"#00FF00", 65280},
      {"0000FF", 16711680},  {"#1A2B3C", 3943194}, {"c0ffee", 15663040},
      {"#FFFFFF", 16777215}, {"000000", 0},        {"#80402010", 2113664},
  };
  for (const auto& c : colours)
    EXPECT_EQ(HexToColor(QString::fromLatin1(c.Text)), c.Value) << c.Text;
  for (const char* bad : {"white", "#FF00", "GG0000", "", "#", "12 456", "+10000"})
    EXPECT_THROW(HexToColor(QString::fromLatin1(bad)), EConvertError) << bad;

  EXPECT_EQ(StockColor(""), clWhite);
  EXPECT_EQ(StockColor(" White "), clWhite);
  EXPECT_EQ(StockColor("#FF0000"), 255);
  EXPECT_THROW(StockColor("white"), EConvertError) << "the colour name is case-sensitive";
}

TEST(Catalogue, ShapeWords) {
  const struct {
    const char* Word;
    TShapeType Shape;
  } cases[] = {{"R.Rect", stRoundRect},
               {"rect", stRoundRect},
               {"RECTANGLE", stRectangle},
               {"round", stCircle},
               {"ROUND", stCircle},
               {"Star", stLove},
               {"", stLove},
               {" round", stLove}};
  for (const auto& c : cases)
    EXPECT_EQ(ShapeFromWord(QString::fromLatin1(c.Word), stLove), c.Shape) << c.Word;
}

TEST(Catalogue, RowsThatCannotBeReadAreLeftOutNotFatal) {
  TCatalogueFolder f;
  f.Write({
      Row("3121(21칸)"),
      Row("3122(21칸)").replace(";3;7;", ";x;7;"), // column count no number
      Row("3123(21칸)").replace(";63.5;", ";;"),   // width missing
      "#GG0000" + Row("3124(24칸)"),               // colour no hex
      QStringLiteral(";TW;3125(24칸);short row"),
      Row("3126(24칸)").replace(";3;7;", ";3;300;"), // more rows than a byte holds
      Row("3127(27칸)"),
  });
  TLabelCatalogue c;
  c.Load();
  ASSERT_EQ(c.Rows(false).size(), 2u);
  EXPECT_EQ(c.LabelList("A4", 0, DefaultUseType()), QStringList({"3121(21칸)", "3127(27칸)"}));

  // A count that is no number reads as an empty catalogue, which the dialog reports.
  f.WriteRaw("[LabelSize]\ncount=many\n0=" + Row("3121(21칸)") + "\n");
  c.Load();
  EXPECT_TRUE(c.Rows(false).empty());
}

// A count far beyond the rows the section holds reads those rows, and does not look up (and report
// as missing) every number up to the count.
TEST(Catalogue, AHugeCountReadsOnlyTheRowsThere) {
  TCatalogueFolder f;
  f.WriteRaw("[LabelSize]\ncount=2147483647\n0=" + Row("3121(21칸)") + "\n1=" + Row("3127(27칸)") + "\n");
  static int missing;
  missing = 0;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("row left out"))) ++missing;
      });
  TLabelCatalogue c;
  c.Load();
  qInstallMessageHandler(previous);
  EXPECT_EQ(c.Rows(false).size(), 2u);
  EXPECT_EQ(missing, 0);
}

TEST(Catalogue, RowsAreCutAt254Characters) {
  TCatalogueFolder f;
  // The radius field pushed past the cut: what remains of it is "1" of "1234".
  QString longRow = Row("3121(21칸)", "", "가", "R.Rect", "1234");
  const qsizetype radiusAt = longRow.lastIndexOf(';') + 1;
  longRow.insert(longRow.indexOf(";A4;"), QString(253 - radiusAt, u'x'));
  ASSERT_EQ(longRow.lastIndexOf(';') + 1, 253);
  f.Write({longRow});
  TLabelCatalogue c;
  c.Load();
  ASSERT_EQ(c.Rows(false).size(), 1u);
  EXPECT_EQ(c.Rows(false)[0].Line.size(), 254);
  EXPECT_FLOAT_EQ(c.Rows(false)[0].Radius, float(1 / 25.4));
}

TEST(Catalogue, ListOrderAndCategories) {
  TCatalogueFolder f;
  f.Write({
      Row("3200(원형 24칸)", "", "다용도"),
      Row("3121(21칸)", "", "주소용"),
      Row("3300(CD 2칸)", "", "CD/DVD용"),
      Row("3120(21칸)", "", "주소용"),
      Row("3124(24칸)-B", "", "주소용"), // shown and found up to its "-"
      Row("3400 index", "", "주소용"),
      Row("3500(5칸)", "", "주소용", "R.Rect", "0", "Letter"), // another paper kind
      Row("9001(21칸)", "사용자용", "주소용"),                 // a user row
      Row("9002(21칸)", "User", "주소용"),
  });
  TLabelCatalogue c;
  c.Load();
  // Whole cell counts by label count, then round stock, then the rest; ties by product text.
  EXPECT_EQ(c.LabelList("A4", 0, DefaultUseType()),
            QStringList({"3120(21칸)", "3121(21칸)", "3124(24칸)", "3500(5칸)", "9001(21칸)", "9002(21칸)",
                         "3200(원형 24칸)", "3300(CD 2칸)", "3400 index"}));
  // A category: this paper only, no user rows, the category text anywhere in the row.
  EXPECT_EQ(c.LabelList("A4", 1, "주소용"),
            QStringList({"3120(21칸)", "3121(21칸)", "3124(24칸)", "3400 index"}));
  EXPECT_EQ(c.LabelList("Letter", 1, "주소용"), QStringList({"3500(5칸)"}));
  EXPECT_EQ(c.LabelList("A4", 2, "CD/DVD용"), QStringList({"3300(CD 2칸)"}));
  EXPECT_TRUE(c.LabelList("A4", 3, "물류용").isEmpty());

  EXPECT_EQ(TLabelCatalogue::SortKey(c.Rows(false)[0]), "B0021");
  EXPECT_EQ(TLabelCatalogue::SortKey(c.Rows(false)[1]), "A0021");
  EXPECT_EQ(TLabelCatalogue::SortKey(c.Rows(false)[2]), "C0021");
}

TEST(Catalogue, ProductsAreFoundByTheirOwnTextFirstInFileOrder) {
  TCatalogueFolder f;
  f.Write(
      {
          Row("3121(21칸)-B", "", "주소용", "R.Rect", "3", "A4", "70"),
          Row("3121(21칸)", "", "주소용", "R.Rect", "3", "A4", "63.5"),
          Row("3121(21칸)X", "", "주소용", "R.Rect", "3", "A4", "50"),
          Row("3121", "", "주소용", "R.Rect", "3", "A4", "40"), // a prefix of the others
          Row("3122(21칸)"),
      },
      {Row("3121(21칸)", "", "For Address", "R.Rect", "3", "A4", "66")});
  TLabelCatalogue c;
  c.Load();
  EXPECT_FLOAT_EQ(c.Find("3121(21칸)", false)->Width, float(70 / 25.4)) << "the first row in file order";
  EXPECT_FLOAT_EQ(c.Find("3121", false)->Width, float(40 / 25.4)) << "a prefix gets its own row";
  EXPECT_FLOAT_EQ(c.Find("3121(21칸)X", false)->Width, float(50 / 25.4));
  EXPECT_EQ(c.Find("312", false), nullptr);
  // English: its own row where there is one, else the Korean one.
  EXPECT_FLOAT_EQ(c.Find("3121(21칸)", true)->Width, float(66 / 25.4));
  ASSERT_NE(c.Find("3122(21칸)", true), nullptr);
  EXPECT_EQ(c.Find("3122(21칸)", true)->Usage, "주소용");
}

TEST(Catalogue, DescriptionInBothLanguages) {
  TCatalogueFolder f;
  f.Write({Row("3121(21칸)")});
  TLabelCatalogue c;
  c.Load();
  const TStockRow& r = c.Rows(false).at(0);
  EXPECT_EQ(TLabelCatalogue::InfoText(r, false),
            "   주소용    (용지 종류 :A4 210*297mm / 라벨 크기: 63.5 * 38.1 mm  21칸 )");
  EXPECT_EQ(TLabelCatalogue::InfoText(r, true),
            "   주소용    (Paper: A4 210*297mm / Label: 63.5 * 38.1 mm  21 labels )");
}

TEST(Catalogue, RowsBecomeGeometryAcrossOrDown) {
  // 2 x 7 labels of 99.1 x 38.1 mm, margins 4.65 / 15.15, gaps 2.5 / 1.
  const TStockRow r = TLabelCatalogue::ParseRow(
      "#FF0000;TW;3114(14칸);x;주소용;A4;210;297;2;7;4.65;4.65;15.15;15.15;99.1;38.1;2.5;1;Rect;3.5");
  TIndexLabelSize g;
  g.fShape = stStar;
  int changes = 0;
  g.OnChange = [&](TObject*) { ++changes; };
  TLabelCatalogue::Apply(r, false, g);
  EXPECT_EQ(g.GetOrientation(), pPortrait);
  EXPECT_FLOAT_EQ(g.GetPageWidth(), float(210 / 25.4));
  EXPECT_FLOAT_EQ(g.GetPageHeight(), float(297 / 25.4));
  EXPECT_EQ(g.fColumns, 2);
  EXPECT_EQ(g.fRows, 7);
  EXPECT_FLOAT_EQ(g.fLeftMargin, float(465 / 2540.0));
  EXPECT_FLOAT_EQ(g.fTopMargin, float(1515 / 2540.0));
  EXPECT_FLOAT_EQ(g.GetWidth(), float(991 / 254.0));
  EXPECT_FLOAT_EQ(g.GetHeight(), float(381 / 254.0));
  EXPECT_FLOAT_EQ(g.fHorizSpace, float(25 / 254.0));
  EXPECT_FLOAT_EQ(g.fVertSpace, float(1 / 25.4));
  EXPECT_EQ(g.fShape, stRoundRect);
  EXPECT_FLOAT_EQ(g.fRectangleRadius, float(35 / 254.0));
  EXPECT_EQ(g.fColor, 255);
  EXPECT_EQ(g.fLabelKindType, "주소용");
  EXPECT_EQ(changes, 4) << "each size changed once";
  TLabelCatalogue::Apply(r, false, g);
  EXPECT_EQ(changes, 4) << "the same sizes again signal nothing";

  TLabelCatalogue::Apply(r, true, g);
  EXPECT_EQ(g.GetOrientation(), pLandscape);
  EXPECT_FLOAT_EQ(g.GetPageWidth(), float(297 / 25.4));
  EXPECT_FLOAT_EQ(g.GetPageHeight(), float(210 / 25.4));
  EXPECT_EQ(g.fColumns, 7);
  EXPECT_EQ(g.fRows, 2);
  EXPECT_FLOAT_EQ(g.fLeftMargin, float(1515 / 2540.0));
  EXPECT_FLOAT_EQ(g.fTopMargin, float(465 / 2540.0));
  EXPECT_FLOAT_EQ(g.GetWidth(), float(381 / 254.0));
  EXPECT_FLOAT_EQ(g.GetHeight(), float(991 / 254.0));
  EXPECT_FLOAT_EQ(g.fHorizSpace, float(1 / 25.4));
  EXPECT_FLOAT_EQ(g.fVertSpace, float(25 / 254.0));

  // An unknown shape word keeps the shape the geometry had.
  TLabelCatalogue::Apply(
      TLabelCatalogue::ParseRow(";TW;3115;x;y;A4;210;297;2;7;4.65;;15.15;;99.1;38.1;2.5;1;Hexagon;0"), false,
      g);
  EXPECT_EQ(g.fShape, stRoundRect);
  EXPECT_EQ(g.fColor, clWhite);
}

TEST(Catalogue, CategoryLists) {
  TCatalogueFolder f;
  EXPECT_EQ(LabelKindList("A4", false).value(0), "제품번호로선택");
  EXPECT_EQ(LabelKindList("A4", false).size(), 8);
  EXPECT_EQ(LabelKindList("A4", true),
            QStringList({"As Product ID", "For Address", "For Logistics", "For Classification", "For Barcode",
                         "For File-Index", "For CD/DVD", "For Versatility"}));
  EXPECT_EQ(LabelKindList("사용자", false), QStringList({"사용자용"}));
  EXPECT_EQ(LabelKindList("User", true), QStringList({"User"}));
  // A paper without categories still lists everything under the unfiltered entry.
  EXPECT_EQ(LabelKindList("B5", false), QStringList({"제품번호로선택"}));
  EXPECT_EQ(ReadLabelIni("A4LabelType", "Missing"), "Null");
}

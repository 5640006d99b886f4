#include "document/barcode/BarcodeEncoders.h"
#include "BarcodeTestSupport.h"
#include "TestSupport.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace {

class TEncoder : public TBarcodeEncoder {
public:
  TEncoder(TBarCodeType Type, const QString& Text, bool CheckSum = false, double Ratio = 2.0) {
    FBarCodeType = Type;
    FText = Text;
    FCheckSum = CheckSum;
    FRatio = Ratio;
  }
  QString& Text() { return FText; }
  double Ratio() const { return FRatio; }
  TDCheckSumMethod& Method() { return FCheckSumMethod; }
  std::vector<int> ModuleList() const { return {modules[0], modules[1], modules[2], modules[3]}; }
};

// Total modules of a pattern, and its elements as module widths.
QString Widths(TEncoder& e, const QString& Pattern) {
  QString w;
  TBarKind k;
  for (QChar c : Pattern)
    w += QString::number(e.ElementWidth(c, k));
  return w;
}

} // namespace

TEST(BarcodeEncoders, SymbolTablesHaveTheirFixedWidths) {
  // Every Code 128 symbol is 11 modules (the stop 13), every Code 93 symbol 9; a mistyped row shows here.
  for (TBarCodeType t : {bcCode128B, bcCode93}) {
    TEncoder e(t, QString());
    const QString p = e.MakePattern();
    int sum = 0;
    TBarKind k;
    for (QChar c : p)
      sum += e.ElementWidth(c, k);
    EXPECT_EQ(sum, t == bcCode128B ? 11 * 2 + 13 : 9 * 4 + 1) << t; // start, check(s), stop
  }
}

TEST(BarcodeEncoders, TextRewritingAndCheckDigits) {
  struct {
    TBarCodeType type;
    const char* in;
    bool check;
    const char* out;
  } cases[] = {
      {bcCodeEAN13, "880", false, "8800000000008"}, // padded, check digit computed
      {bcCodeEAN13, "880123456789", true, "8801234567893"},
      {bcCodeEAN8, "1234567", false, "12345670"},
      {bcCodeEAN8, "123", false, "12300006"}, // a short text still gets a real check digit
      {bcCodeUPC_A, "03600029145", true, "036000291452"},
      {bcCodeUPC_E0, "425261", true, "4252614"}, // check digit of the UPC-A number 04210000526
      // Whatever the check option and a typed last digit say, the text ends in the check digit
      // that the bars carry.
      {bcCodeUPC_E0, "4252619", false, "4252614"},
      {bcCodeUPC_A, "03600029145", false, "036000291452"},
      {bcCodeUPC_A, "036000291459", false, "036000291452"},
      {bcCodeEAN8, "96385070", false, "96385074"},
      {bcCodeCodabar, "", false, ""},
      {bcCode128C, "123", false, "0123"},
      {bcCode_2_5_interleaved, "12345", false, "012345"},
      {bcCodeMSI, " 1234_ ", false, "1234"}, // numeric types trim and drop one "_"
      {bcCodeUPC_Supp5, "52495", true, "524951"},
      {bcCodeUPC_Supp2, "34", true, "342"},
  };
  for (auto c : cases) {
    TEncoder e(c.type, QString::fromLatin1(c.in), c.check);
    e.MakePattern();
    EXPECT_EQ(e.Text(), QString::fromLatin1(c.out)) << c.type << " " << c.in;
    // Drawing again must not change the text once more.
    e.MakePattern();
    EXPECT_EQ(e.Text(), QString::fromLatin1(c.out)) << c.type << " again";
  }
}

TEST(BarcodeEncoders, Gs1CheckDigitAndPadding) {
  EXPECT_EQ(TBarcodeEncoder::Gs1CheckDigit("400638133393"), 1);
  EXPECT_EQ(TBarcodeEncoder::Gs1CheckDigit(""), 0);
  EXPECT_THROW(TBarcodeEncoder::Gs1CheckDigit("12a"), EConvertError);
  TEncoder e(bcCodeUPC_A, "12");
  EXPECT_EQ(e.PadWithZeros(4), "1200");
  EXPECT_EQ(e.PadWithZeros(1), "12");
  e.Method() = csmNone;
  EXPECT_EQ(e.AddCheckDigit("123", true), "123");
  EXPECT_EQ(e.AddCheckDigit("123", false), "1236");
}

TEST(BarcodeEncoders, ModuleWidthsFollowTheRatioOnlyForTwoWidthCodes) {
  struct {
    TBarCodeType type;
    double ratio;
    std::vector<int> modules;
    double keptRatio;
  } cases[] = {
      {bcCode39, 2.5, {1, 2, 3, 4}, 2.5},            // 2.5 rounds to the even 2
      {bcCode_2_5_interleaved, 7, {1, 5, 7, 10}, 5}, // pulled to the upper limit
      {bcCode_2_5_matrix, 1, {1, 2, 3, 4}, 2.25},
      {bcCode128B, 3, {1, 2, 3, 4}, 3}, // elements of 1..4 modules whatever the ratio
      {bcCodeEAN13, 3, {1, 2, 3, 4}, 3},
      {bcCodeMSI, 3, {1, 3, 4, 6}, 3},
  };
  for (auto c : cases) {
    TEncoder e(c.type, "12", false, c.ratio);
    e.SetModules();
    EXPECT_EQ(e.ModuleList(), c.modules) << c.type;
    EXPECT_EQ(e.Ratio(), c.keptRatio) << c.type;
  }
}

// Sheets ask for the same encodings over and over; one asked for again, by the same barcode or
// another, must leave what a first encoding leaves, and any setting that changes the bars must
// give the bars of that setting.
TEST(BarcodeEncoders, AnEncodingAskedForAgainLeavesWhatAFirstOneLeaves) {
  struct TCase {
    TBarCodeType type;
    const char* text;
    bool check;
    double ratio;
    TDCheckSumMethod method;
  };
  const TCase cases[] = {
      {bcCodeEAN13, "880", false, 2.0, csmModulo10},  // text padded and given its check digit
      {bcCode39, "AB-12", false, 2.0, csmModulo10},   // ratio 2: narrow and wide of 1 and 2
      {bcCode39, "AB-12", false, 3.0, csmModulo10},   // the same text, wider bars
      {bcCode39, "AB-12", true, 2.0, csmModulo10},    // the same text with a check character
      {bcCode39, "AB-12", false, 10.0, csmModulo10},  // ratio pulled into its limits
      {bcCodeMSI, " 1234_ ", true, 2.0, csmModulo10}, // trimmed, check digit
      {bcCodeEAN13, "880123456789", true, 2.0, csmModulo10},
      {bcCode128B, "TW100000", false, 2.0, csmModulo10},
      {bcCode128C, "123", false, 2.0, csmModulo10}, // a leading zero
  };
  struct TResult {
    QString pattern, text;
    double ratio;
    std::vector<int> modules;
  };
  auto encode = [](const TCase& c) {
    TEncoder e(c.type, QString::fromLatin1(c.text), c.check, c.ratio);
    e.Method() = c.method;
    const QString p = e.MakePattern();
    return TResult{p, e.Text(), e.Ratio(), e.ModuleList()};
  };
  std::vector<TResult> first;
  for (const TCase& c : cases)
    first.push_back(encode(c));
  // Each setting of Code 39 makes other bars than the plain one.
  for (int i = 2; i <= 4; ++i)
    EXPECT_TRUE(first[size_t(i)].pattern != first[1].pattern || first[size_t(i)].modules != first[1].modules)
        << i;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i) {
      const TResult again = encode(cases[i]);
      EXPECT_EQ(again.pattern, first[i].pattern) << i;
      EXPECT_EQ(again.text, first[i].text) << i;
      EXPECT_EQ(again.ratio, first[i].ratio) << i;
      EXPECT_EQ(again.modules, first[i].modules) << i;
    }
  EXPECT_EQ(first[0].text, "8800000000008");
  EXPECT_EQ(first[4].ratio, 3.0);
  EXPECT_EQ(first[8].text, "0123");
}

TEST(BarcodeEncoders, KnownPatterns) {
  TEncoder i25(bcCode_2_5_interleaved, "12");
  // start, the pair 1 (bars WNNNW) / 2 (spaces NWNNW), stop
  EXPECT_EQ(i25.MakePattern(), "5050"
                               "6051505061"
                               "605");
  TEncoder msi(bcCodeMSI, "1234");
  // check digit 4 (the worked example: 24 doubled 48, 4 + 8 + 3 + 1 = 16)
  EXPECT_TRUE(msi.MakePattern().endsWith("51"
                                         "60"
                                         "51"
                                         "51"
                                         "515"));
  TEncoder c128(bcCode128C, "123");
  // start C, 01, 23, check (105 + 1 + 46) mod 103 = 49, stop
  EXPECT_EQ(Widths(c128, c128.MakePattern()), "211232"
                                              "222122"
                                              "312131"
                                              "211331"
                                              "2331112");
  TEncoder e13(bcCodeEAN13, "");
  EXPECT_EQ(e13.MakePattern(), "");
  TEncoder notNumber(bcCodeEAN13, "12x");
  EXPECT_EQ(notNumber.MakePattern(), "");
}

TEST(BarcodeEncoders, TextTheSymbologyCannotCarryIsRefused) {
  // Skipping or replacing such characters would make the bars carry other data than the text.
  struct {
    TBarCodeType type;
    const char* text;
  } cases[] = {{bcCode39, "abc"},        {bcCode39, "A*B"},      {bcCode128C, "12a4"},
               {bcCode128A, "abc"},      {bcCode128B, "\xe9"},   {bcCodeCodabar, "12A3"},
               {bcCodeMSI, "12-3"},      {bcCodePostNet, "1 2"}, {bcCode_2_5_industrial, "1x"},
               {bcCodeEAN8, "1234567x"}, {bcCode93, "abc"}};
  for (auto c : cases) {
    TEncoder e(c.type, QString::fromLatin1(c.text));
    EXPECT_THROW(e.MakePattern(), Exception) << c.type << " " << c.text;
  }
  TEncoder tooShort(bcCodeEAN8, "123");
  tooShort.Method() = csmNone;
  TEncoder withCheck(bcCodeEAN8, "123", true);
  withCheck.Method() = csmNone;
  try {
    withCheck.MakePattern();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("잘못된 문자열 길이 (EAN8)"));
  }
  TEncoder c93(bcCode93, "ab");
  try {
    c93.MakePattern();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TDBarcode:Code93 bad Data <ab>");
  }
  TEncoder twoD(bcCodeQRCode, "x");
  EXPECT_THROW(twoD.MakePattern(), Exception);
  TEncoder bad(bcCode39, "1");
  TBarKind k;
  EXPECT_THROW(bad.ElementWidth(u'4', k), Exception);
}

TEST(BarcodeEncoders, ExtendedTextIsRestoredAfterEncoding) {
  TEncoder e(bcCode39Extended, "a+b");
  e.MakePattern();
  EXPECT_EQ(e.Text(), "a+b");
  TEncoder bad(bcCode39Extended, QString::fromUtf8("한"));
  EXPECT_THROW(bad.MakePattern(), Exception);
  EXPECT_EQ(bad.Text(), QString::fromUtf8("한"));
}

// Codes that zbar cannot read: the bars and spaces must equal zint's for the same data.
TEST(BarcodeEncoders, MatchZintWhereNoDecoderReads) {
  struct {
    TBarCodeType type;
    const char* text;
    int zintType;
    int option2;
    const char* zintData;
  } cases[] = {
      {bcCodeMSI, "1234", BARCODE_MSI_PLESSEY, 1, "1234"},
      {bcCodeMSI, "80523", BARCODE_MSI_PLESSEY, 1, "80523"},
      {bcCodePostNet, "12345", BARCODE_POSTNET, 0, "12345"},
      {bcCodePostNet, "555551237", BARCODE_POSTNET, 0, "555551237"},
      {bcCode_2_5_industrial, "1234567890", BARCODE_C25IND, 0, "1234567890"},
      {bcCode_2_5_matrix, "1234567890", BARCODE_C25STANDARD, 0, "1234567890"},
      {bcCodeUPC_Supp2, "34", BARCODE_EANX, 0, "34"},
      {bcCodeUPC_Supp2, "07", BARCODE_EANX, 0, "07"},
      {bcCodeUPC_Supp5, "52495", BARCODE_EANX, 0, "52495"},
      {bcCodeUPC_Supp5, "86104", BARCODE_EANX, 0, "86104"},
      {bcCodeUPC_E1, "425261", BARCODE_UPCE, 0, "1425261"}, // zbar reads number system 0 only
      {bcCodeUPC_E0, "654321", BARCODE_UPCE, 0, "0654321"},
  };
  for (auto c : cases) {
    // zint draws wide elements three modules wide (MSI two); PostNet's bars and gaps are one module.
    TEncoder e(c.type, QString::fromLatin1(c.text), false,
               c.type == bcCodePostNet ? 1.0
               : c.type == bcCodeMSI   ? 2.0
                                       : 3.0);
    const QString pattern = e.MakePattern();
    const std::vector<TRun> ours = PatternRuns(pattern, e.ModuleList());
    const std::vector<TRun> zint = ZintRuns(c.zintType, c.zintData, c.option2);
    ASSERT_FALSE(zint.empty()) << c.text;
    EXPECT_EQ(RunsText(ours), RunsText(zint)) << c.type << " " << c.text;
  }
}

// Every symbology that zbar reads decodes to exactly the text, check digits included.
TEST(BarcodeEncoders, EveryCode128SymbolDecodesWithZbar) {
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  QString low, high, printable, control;
  for (int i = 0; i < 50; ++i)
    low += QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
  for (int i = 50; i < 100; ++i)
    high += QString::number(i);
  for (int c = 32; c < 128; ++c)
    printable += QChar(c);
  for (int c = 1; c < 32; ++c)
    if (c != '\n' && c != '\r') control += QChar(c);
  struct {
    TBarCodeType type;
    QString text;
  } cases[] = {{bcCode128C, low}, {bcCode128C, high}, {bcCode128B, printable}, {bcCode128A, control + "AZ_"}};
  for (auto& c : cases) {
    TEncoder e(c.type, c.text);
    const QStringList got = ZbarDecode(RenderPattern(e.MakePattern(), e.ModuleList(), 2));
    EXPECT_EQ(got, QStringList{c.text}) << c.type;
  }
}

TEST(BarcodeEncoders, DecodeWithZbar) {
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  struct {
    TBarCodeType type;
    const char* text;
    bool check;
    const char* decoded;
  } cases[] = {
      {bcCodeEAN13, "880123456789", false, "8801234567893"},
      {bcCodeEAN13, "978020137962", false, "9780201379624"},
      {bcCodeEAN8, "9638507", false, "96385074"},
      {bcCodeUPC_A, "03600029145", true, "0036000291452"}, // zbar reports UPC-A as EAN-13
      {bcCode39, "CODE-39 $/+%.0123456789", false, "CODE-39 $/+%.0123456789"},
      {bcCode39, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, nullptr},
      {bcCode93, "CODE-93 $/+%.0123456789", false, "CODE-93 $/+%.0123456789"},
      {bcCode93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {bcCode93Extended, "Code 93 full ascii!", false, "Code 93 full ascii!"},
      {bcCode128A, "CODE 128 A\t01", false, "CODE 128 A\t01"},
      {bcCode128B, "Code 128 b ~{|}", false, "Code 128 b ~{|}"},
      {bcCode128C, "12345678901234567890", false, "12345678901234567890"},
      {bcCode_2_5_interleaved, "1234567890", false, "1234567890"},
      {bcCode_2_5_interleaved, "12345", false, "012345"},
      {bcCodeCodabar, "40156-$:/.+", false, "A40156-$:/.+B"},
      {bcCodeUPC_E0, "425261", true, "0042100005264"}, // zbar reports UPC-E expanded to EAN-13
      {bcCodeUPC_E0, "654321", true, "0065100004327"},
      {bcCodeEAN128C, "0101234567890128", false, "0101234567890128"},
      {bcCodeEAN128B, "10ABC123", false, "10ABC123"},
      // GS1-128's check digit is that of the data after the application identifier (01: GTIN).
      {bcCodeEAN128C, "010880123456789", true, "0108801234567893"},
      {bcCodeEAN128B, "(01)0880123456789", true, "(01)08801234567893"},
      // Check digits typed wrong or left out do not reach the bars.
      {bcCodeUPC_A, "03600029145", false, "0036000291452"},
      {bcCodeUPC_A, "036000291450", false, "0036000291452"},
      {bcCodeEAN8, "96385070", true, "96385074"},
      {bcCode39Extended, "Code 39 ext!", false, "C+O+D+E 39 +E+X+T/A"}, // zbar leaves full ASCII undone
  };
  for (auto c : cases) {
    TEncoder e(c.type, QString::fromLatin1(c.text), c.check);
    const QString pattern = e.MakePattern();
    const QStringList got = ZbarDecode(RenderPattern(pattern, e.ModuleList()));
    const QString want = c.decoded ? QString::fromLatin1(c.decoded) : QString();
    if (c.decoded)
      EXPECT_EQ(got, QStringList{want}) << c.type << " " << c.text;
    else
      EXPECT_EQ(got.size(), 1) << c.type << " " << c.text;
  }
}

// A second reader for the check digits: zxing-cpp reads UPC-A as its twelve digits.
TEST(BarcodeEncoders, CheckDigitsDecodeWithZxing) {
  struct {
    TBarCodeType type;
    const char* text;
    bool check;
    const char* decoded;
  } cases[] = {
      {bcCodeUPC_A, "03600029145", false, "036000291452"},
      {bcCodeUPC_A, "036000291450", true, "036000291452"},
      {bcCodeEAN8, "96385070", false, "96385074"},
      {bcCodeUPC_E0, "4252619", false, "04252614"},
      {bcCodeEAN128C, "010880123456789", true, "0108801234567893"},
  };
  for (auto c : cases) {
    TEncoder e(c.type, QString::fromLatin1(c.text), c.check);
    bool ok = false;
    const QString got = ZxingDecode(RenderPattern(e.MakePattern(), e.ModuleList()), ok);
    if (!ok) GTEST_SKIP() << "zxing-cpp (python3-zxing-cpp) is not installed";
    EXPECT_EQ(got, QString::fromLatin1(c.decoded)) << c.type << " " << c.text;
  }
}

// The elements are kept with the encoding: the same text at another ratio must not take the first
// one's widths, and each element starts where the ones before it end.
TEST(BarcodeEncoders, KeptElementsFollowTheRatioAndLieEndToEnd) {
  std::vector<int> widths;
  for (const double ratio : {2.0, 3.0, 2.0}) {
    TEncoder e(bcCode39, QStringLiteral("AB1"), false, ratio);
    const auto elements = e.MakeElements();
    const QString pattern = e.MakePattern();
    ASSERT_EQ(elements->List.size(), size_t(pattern.size()));
    widths.push_back(elements->Width);
    int x = 0;
    for (size_t i = 0; i < elements->List.size(); ++i) {
      TBarKind kind;
      EXPECT_EQ(elements->List[i].X, x) << ratio << " " << i;
      EXPECT_EQ(elements->List[i].Width, e.ElementWidth(pattern[qsizetype(i)], kind)) << ratio << " " << i;
      EXPECT_EQ(elements->List[i].Kind, kind);
      x += elements->List[i].Width;
    }
    EXPECT_EQ(elements->Width, x);
    EXPECT_EQ(e.GetBWidth(), x);
    EXPECT_FALSE(elements->ShortBars);
  }
  EXPECT_GT(widths[1], widths[0]); // wider wide bars
  EXPECT_EQ(widths[2], widths[0]);
  TEncoder postnet(bcCodePostNet, QStringLiteral("12345"));
  EXPECT_TRUE(postnet.MakeElements()->ShortBars);
}

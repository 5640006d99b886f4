#include "document/barcode/BarcodeEncoders.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// What an encoding reads, and what it gives back: the pattern and the state it leaves (the text
// rewritten, the ratio pulled into its limits, the module widths).
struct TPatternKey {
  QString Text;
  double Ratio;
  int Type;
  bool CheckSum;
  int Method;
  bool operator==(const TPatternKey& O) const {
    return Type == O.Type && CheckSum == O.CheckSum && Method == O.Method && Ratio == O.Ratio &&
           Text == O.Text;
  }
};

size_t qHash(const TPatternKey& K, size_t Seed = 0) {
  return qHashMulti(Seed, K.Text, K.Type, K.CheckSum, K.Method);
}

} // namespace

struct TPatternEntry {
  QString Pattern;
  QString Text;
  double Ratio;
  std::array<int8_t, 4> Modules;
  std::shared_ptr<const TBarcodeEncoder::TElements> Elements; // made when first asked for
};

namespace {

// A sheet repaints the same barcodes again and again, each paint asking for its pattern twice;
// the encodings of the texts drawn lately are kept, per thread, up to a bound that holds many
// sheets and stays small beside the pictures they are drawn on.
QHash<TPatternKey, TPatternEntry>& RecentPatterns() {
  thread_local QHash<TPatternKey, TPatternEntry> patterns;
  return patterns;
}
constexpr qsizetype RecentPatternsKept = 4096;

const TBarcodeTypeInfo TypeTable[BarCodeTypeCount] = {
    {"2_5_interleaved(EAN14)", true, 2.0, 5.0},
    {"2_5_industrial", true, 2.0, 3.0},
    {"2_5_matrix", true, 2.25, 3.0},
    {"Code39", false, 2.0, 3.0},
    {"Code39 Extended", false, 2.0, 3.0},
    {"Code128A", false, 0, 0},
    {"Code128B", false, 0, 0},
    {"Code128C", false, 0, 0},
    {"Code93", false, 0, 0},
    {"Code93 Extended", false, 0, 0},
    {"MSI", true, 0, 0},
    {"PostNet", true, 0, 0},
    {"Codebar", false, 2.0, 3.0},
    {"EAN8", true, 2.0, 3.0},
    {"EAN13", true, 2.0, 3.0},
    {"UPC_A", true, 2.0, 3.0},
    {"UPC_E0", true, 2.0, 3.0},
    {"UPC_E1", true, 2.0, 3.0},
    {"UPC Supp2", true, 2.0, 3.0},
    {"UPC Supp5", true, 2.0, 3.0},
    {"EAN128A", false, 0, 0},
    {"EAN128B", false, 0, 0},
    {"EAN128C", true, 0, 0},
    {"Aztec Code", false, 0, 0},
    {"DataMatrix", false, 0, 0},
    {"QRCode", false, 0, 0},
    {"PDF417", false, 0, 0},
};

// Two-of-five: which of the five elements of a digit are wide.
const char* const TwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

// Code 39: characters in value order, and their nine elements (bar first), 1 = wide.
const char Code39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
const char* const Code39Table[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100"};

// Full ASCII: the character pair (or single character) standing for each code 0..127. The same
// table serves Code 93, where the four shift characters are symbols of their own.
const char* const FullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// Code 128 symbols 0..106 as element widths in modules, bar first.
const char* const Code128Table[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int C128Fnc1 = 102;
constexpr int C128StartA = 103;
constexpr int C128Stop = 106;

// Code 93: the 43 data characters in value order, then the shifts ($) (%) (/) (+) as 43..46.
const char Code93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char* const Code93Table[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Codabar: characters and their seven elements (bar first), 1 = wide.
const char CodabarChars[] = "0123456789-$:/.+ABCD";
const char* const CodabarTable[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                      "1000010", "0100001", "0100100", "0110000", "1001000",
                                      "0001100", "0011000", "1000101", "1010001", "1010100",
                                      "0010101", "0011010", "0101001", "0001011", "0001110"};

// PostNet: five bars per digit, 1 = full height.
const char* const PostNetTable[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

// EAN/UPC digit sets as element widths. Set A (odd parity) starts with a space; set C (right half)
// has the same widths starting with a bar; set C read backwards is the even-parity set.
const char* const EanWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                   "1231", "1114", "1312", "1213", "3112"};
// Parity of digits 2..7 of EAN-13 by the first digit; 'E' = even.
const char* const Ean13Parity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                     "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
// Parity of the six UPC-E digits in number system 0 by the check digit.
const char* const UpcEParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                    "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
// Parity of the five-digit add-on by its check digit.
const char* const Supp5Parity[10] = {"EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO",
                                     "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Element widths (digits 1..4) into pattern characters; the first element is a bar or a space.
QString WidthsToPattern(const char* Widths, bool BarFirst) {
  QString r;
  bool bar = BarFirst;
  for (const char* p = Widths; *p; ++p, bar = !bar)
    r += QChar(bar ? *p + 4 : *p - 1);
  return r;
}

// Odd-parity (set A) digit.
QString SetA(int d) {
  return WidthsToPattern(EanWidths[d], false);
}
// Right-half (set C) digit.
QString SetC(int d) {
  return WidthsToPattern(EanWidths[d], true);
}
// Even-parity digit: set C read backwards.
QString SetCBackwards(int d) {
  QString s = SetC(d);
  std::reverse(s.begin(), s.end());
  return s;
}

// Narrow/wide elements (1 = wide), alternating bar and space from the first element.
QString NarrowWide(const char* Elements, bool BarFirst) {
  QString r;
  bool bar = BarFirst;
  for (const char* p = Elements; *p; ++p, bar = !bar)
    r += QChar(bar ? (*p == '1' ? '6' : '5') : (*p == '1' ? '1' : '0'));
  return r;
}

int DigitValue(QChar c) {
  return c.unicode() - u'0';
}

} // namespace

const TBarcodeTypeInfo& BarcodeTypeInfo(int Type) {
  return TypeTable[std::clamp(Type, 0, BarCodeTypeCount - 1)];
}

void TBarcodeEncoder::BadData(const QString& Detail) const {
  throw Exception(
      Application.IsEnglish()
          ? QStringLiteral("%1: the barcode cannot carry this text <%2>").arg(ClassName(), Detail)
          : QStringLiteral("%1: 이 바코드에 넣을 수 없는 문자가 있습니다 <%2>").arg(ClassName(), Detail));
}

int TBarcodeEncoder::Gs1CheckDigit(const QString& Digits) {
  int sum = 0;
  int weight = 3;
  for (int i = Digits.size() - 1; i >= 0; --i) {
    if (!IsDigit(Digits[i]))
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Digits[i]));
    sum += DigitValue(Digits[i]) * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

QString TBarcodeEncoder::Gs1WithCheckDigit(const QString& Text) const {
  if (FCheckSumMethod == csmNone) return Text;
  QString data;
  if (Text.startsWith(u'(')) {
    const qsizetype close = Text.indexOf(u')');
    data = close > 0 ? Text.mid(close + 1) : QString();
  } else {
    data = Text.mid(2);
  }
  if (data.isEmpty() || !AllDigits(data)) BadData(Text);
  return Text + QChar(u'0' + Gs1CheckDigit(data));
}

QString TBarcodeEncoder::AddCheckDigit(const QString& Digits, bool UseMethod) const {
  if (UseMethod && FCheckSumMethod == csmNone) return Digits;
  return Digits + QChar(u'0' + Gs1CheckDigit(Digits));
}

QString TBarcodeEncoder::PadWithZeros(int N) const {
  QString r = FText;
  while (r.size() < N)
    r += u'0';
  return r;
}

void TBarcodeEncoder::SetModules() {
  const TBarcodeTypeInfo& info = BarcodeTypeInfo(FBarCodeType);
  if (info.MaxRatio > 0) FRatio = std::clamp(FRatio, info.MinRatio, info.MaxRatio);
  switch (FBarCodeType) {
  // These symbologies are built from elements of exactly one to four modules; any other ratio
  // gives bars that no scanner reads, so the ratio does not apply to them.
  case bcCode128A:
  case bcCode128B:
  case bcCode128C:
  case bcCode93:
  case bcCode93Extended:
  case bcCodeEAN8:
  case bcCodeEAN13:
  case bcCodeUPC_A:
  case bcCodeUPC_E0:
  case bcCodeUPC_E1:
  case bcCodeUPC_Supp2:
  case bcCodeUPC_Supp5:
  case bcCodeEAN128A:
  case bcCodeEAN128B:
  case bcCodeEAN128C:
    modules = {1, 2, 3, 4};
    return;
  default:
    break;
  }
  const int r = std::clamp(Round(FRatio), 1, 40);
  modules = {1, static_cast<int8_t>(r), static_cast<int8_t>(r * 3 / 2), static_cast<int8_t>(r * 2)};
}

int TBarcodeEncoder::ElementWidth(QChar C, TBarKind& Kind) const {
  const char16_t c = C.unicode();
  if (c >= u'0' && c <= u'3') {
    Kind = bkSpace;
    return modules[c - u'0'];
  }
  if (c >= u'5' && c <= u'8') {
    Kind = bkBar;
    return modules[c - u'5'];
  }
  if (c >= u'A' && c <= u'D') {
    Kind = bkShortBar;
    return modules[c - u'A'];
  }
  throw Exception(QStringLiteral("%1: internal Error").arg(ClassName()));
}

int TBarcodeEncoder::GetBWidth() {
  return MakeElements()->Width;
}

TPatternEntry& TBarcodeEncoder::KeptPattern() {
  QHash<TPatternKey, TPatternEntry>& recent = RecentPatterns();
  TPatternKey key{FText, FRatio, int(FBarCodeType), FCheckSum, int(FCheckSumMethod)};
  if (const auto found = recent.find(key); found != recent.end()) {
    FText = found->Text;
    FRatio = found->Ratio;
    modules = found->Modules;
    return *found;
  }
  // A text the symbology refuses raises here and is not kept.
  QString pattern = EncodePattern();
  if (recent.size() >= RecentPatternsKept) recent.clear();
  // Room for all at once: grown step by step, the table moved every entry again at each step.
  if (recent.capacity() < RecentPatternsKept) recent.reserve(RecentPatternsKept);
  return *recent.emplace(std::move(key), TPatternEntry{std::move(pattern), FText, FRatio, modules, nullptr});
}

QString TBarcodeEncoder::MakePattern() {
  return KeptPattern().Pattern;
}

void TBarcodeEncoder::ReadElements(const QString& Pattern, TElements& Out) const {
  Out.List.clear();
  Out.List.reserve(size_t(Pattern.size()));
  Out.Width = 0;
  Out.ShortBars = false;
  for (const QChar c : Pattern) {
    TElement e{Out.Width, 0, bkSpace};
    e.Width = ElementWidth(c, e.Kind);
    Out.Width += e.Width;
    Out.ShortBars = Out.ShortBars || e.Kind == bkShortBar;
    Out.List.push_back(e);
  }
}

std::shared_ptr<const TBarcodeEncoder::TElements> TBarcodeEncoder::MakeElements() {
  TPatternEntry& entry = KeptPattern();
  if (!entry.Elements) {
    auto elements = std::make_shared<TElements>();
    ReadElements(entry.Pattern, *elements);
    entry.Elements = std::move(elements);
  }
  return entry.Elements;
}

void TBarcodeEncoder::EncodeElements(TElements& Out) {
  ReadElements(EncodePattern(), Out);
}

QString TBarcodeEncoder::EncodePattern() {
  SetModules();
  if (FBarCodeType > bcCodeEAN128C)
    throw Exception(QStringLiteral("%1: 잘못된 바코드 타입입니다").arg(ClassName()));
  if (BarcodeTypeInfo(FBarCodeType).Numeric) {
    FText = FText.trimmed();
    if (FText.endsWith(u'_')) FText.chop(1);
  }
  switch (FBarCodeType) {
  case bcCode_2_5_interleaved:
    return Code_2_5_interleaved();
  case bcCode_2_5_industrial:
    return Code_2_5_industrial();
  case bcCode_2_5_matrix:
    return Code_2_5_matrix();
  case bcCode39:
    return Code_39();
  case bcCode39Extended:
    return Code_39Extended();
  case bcCode93:
    return Code_93();
  case bcCode93Extended:
    return Code_93Extended();
  case bcCodeMSI:
    return Code_MSI();
  case bcCodePostNet:
    return Code_PostNet();
  case bcCodeCodabar:
    return Code_Codabar();
  case bcCodeEAN8:
    return Code_EAN8();
  case bcCodeEAN13:
    return Code_EAN13();
  case bcCodeUPC_A:
    return Code_UPC_A();
  case bcCodeUPC_E0:
    return Code_UPC_E(false);
  case bcCodeUPC_E1:
    return Code_UPC_E(true);
  case bcCodeUPC_Supp2:
    return Code_Supp2();
  case bcCodeUPC_Supp5:
    return Code_Supp5();
  default:
    return Code_128();
  }
}

QString TBarcodeEncoder::Code_2_5_interleaved() {
  if (!AllDigits(FText)) BadData(FText);
  // An odd count gets a leading zero, as the symbology prescribes: dropping the last digit would
  // make the bars carry other data than the text printed under them.
  if (FText.size() % 2) FText.prepend(u'0');
  QString r = QStringLiteral("5050");
  for (int i = 0; i + 1 < FText.size(); i += 2) {
    const char* bars = TwoOfFive[DigitValue(FText[i])];
    const char* spaces = TwoOfFive[DigitValue(FText[i + 1])];
    for (int k = 0; k < 5; ++k) {
      r += QChar(bars[k] == '1' ? u'6' : u'5');
      r += QChar(spaces[k] == '1' ? u'1' : u'0');
    }
  }
  return r + QStringLiteral("605");
}

QString TBarcodeEncoder::Code_2_5_industrial() {
  if (!AllDigits(FText)) BadData(FText);
  QString r = QStringLiteral("606050");
  for (QChar c : FText) {
    const char* p = TwoOfFive[DigitValue(c)];
    for (int k = 0; k < 5; ++k)
      r += p[k] == '1' ? QStringLiteral("60") : QStringLiteral("50");
  }
  return r + QStringLiteral("605060");
}

QString TBarcodeEncoder::Code_2_5_matrix() {
  if (!AllDigits(FText)) BadData(FText);
  QString r = QStringLiteral("705050");
  for (QChar c : FText)
    r += NarrowWide(TwoOfFive[DigitValue(c)], true) + u'0';
  return r + QStringLiteral("70505");
}

QString TBarcodeEncoder::Code_39() {
  // The start/stop character '*' cannot stand in the data: a scanner would stop there.
  QString r = NarrowWide(Code39Table[43], true) + u'0';
  int sum = 0;
  for (QChar c : FText) {
    const char* p = c.unicode() < 128 ? strchr(Code39Chars, static_cast<char>(c.unicode())) : nullptr;
    if (!p || *p == '*' || c.unicode() == 0) BadData(FText);
    const int v = static_cast<int>(p - Code39Chars);
    sum += v;
    r += NarrowWide(Code39Table[v], true) + u'0';
  }
  if (FCheckSum) r += NarrowWide(Code39Table[sum % 43], true) + u'0';
  return r + NarrowWide(Code39Table[43], true);
}

QString TBarcodeEncoder::Code_39Extended() {
  const QString saved = FText;
  QString mapped;
  for (QChar c : saved) {
    if (c.unicode() > 127) BadData(saved);
    mapped += QLatin1String(FullAscii[c.unicode()]);
  }
  FText = mapped;
  try {
    QString r = Code_39();
    FText = saved;
    return r;
  } catch (...) {
    FText = saved;
    throw;
  }
}

QString TBarcodeEncoder::Code_128() {
  int start;
  bool gs1 = false;
  switch (FBarCodeType) {
  case bcCode128A:
    start = C128StartA;
    break;
  case bcCode128B:
    start = C128StartA + 1;
    break;
  case bcCode128C:
    start = C128StartA + 2;
    break;
  case bcCodeEAN128A:
    start = C128StartA;
    gs1 = true;
    break;
  case bcCodeEAN128B:
    start = C128StartA + 1;
    gs1 = true;
    break;
  case bcCodeEAN128C:
    start = C128StartA + 2;
    gs1 = true;
    break;
  default:
    throw Exception(QStringLiteral("%1: wrong BarcodeType in Code_128").arg(ClassName()));
  }
  // GS1 check digit: part of the encoded data. It is not stored back into the text, or every
  // drawing would add one more digit.
  QString data = FText;
  if (gs1 && FCheckSum) data = Gs1WithCheckDigit(data);
  if (start == C128StartA + 2 && data.size() % 2) {
    data.prepend(u'0');
    if (!(gs1 && FCheckSum)) FText = data;
  }
  std::vector<int> values;
  if (start == C128StartA + 2) {
    for (int i = 0; i + 1 < data.size(); i += 2) {
      if (!IsDigit(data[i]) || !IsDigit(data[i + 1])) BadData(FText);
      values.push_back(DigitValue(data[i]) * 10 + DigitValue(data[i + 1]));
    }
  } else {
    for (QChar c : data) {
      const int code = c.unicode();
      int v = -1;
      if (start == C128StartA) {
        if (code >= 32 && code <= 95)
          v = code - 32;
        else if (code < 32)
          v = code + 64;
      } else if (code >= 32 && code <= 127) {
        v = code - 32;
      }
      if (v < 0) BadData(FText);
      values.push_back(v);
    }
  }
  QString widths = QLatin1String(Code128Table[start]);
  int sum = start;
  int weight = 1;
  if (gs1) {
    widths += QLatin1String(Code128Table[C128Fnc1]);
    sum += C128Fnc1 * weight++;
  }
  for (int v : values) {
    widths += QLatin1String(Code128Table[v]);
    sum += v * weight++;
  }
  widths += QLatin1String(Code128Table[sum % 103]);
  widths += QLatin1String(Code128Table[C128Stop]);
  return WidthsToPattern(widths.toLatin1().constData(), true);
}

namespace {
// Code 93 from symbol values: start, data, the two check characters, stop and termination bar.
QString Code93FromValues(const std::vector<int>& values) {
  QString widths = QStringLiteral("111141");
  for (int v : values)
    widths += QLatin1String(Code93Table[v]);
  int c = 0, k = 0;
  int cw = 1, kw = 2;
  for (int i = static_cast<int>(values.size()) - 1; i >= 0; --i) {
    c += cw * values[i];
    k += kw * values[i];
    cw = cw == 20 ? 1 : cw + 1;
    kw = kw == 15 ? 1 : kw + 1;
  }
  c %= 47;
  k = (k + c) % 47;
  widths += QLatin1String(Code93Table[c]);
  widths += QLatin1String(Code93Table[k]);
  widths += QStringLiteral("1111411");
  return WidthsToPattern(widths.toLatin1().constData(), true);
}
} // namespace

QString TBarcodeEncoder::Code_93() {
  std::vector<int> values;
  for (QChar c : FText) {
    const char* p =
        c.unicode() > 0 && c.unicode() < 128 ? strchr(Code93Chars, static_cast<char>(c.unicode())) : nullptr;
    if (!p) throw Exception(QStringLiteral("%1:Code93 bad Data <%2>").arg(ClassName(), FText));
    values.push_back(static_cast<int>(p - Code93Chars));
  }
  return Code93FromValues(values);
}

QString TBarcodeEncoder::Code_93Extended() {
  std::vector<int> values;
  for (QChar c : FText) {
    if (c.unicode() > 127) BadData(FText);
    const char* seq = FullAscii[c.unicode()];
    if (seq[1] == 0) {
      values.push_back(static_cast<int>(strchr(Code93Chars, seq[0]) - Code93Chars));
    } else {
      // The shift characters of Code 93 are symbols of their own, not the printable $ % / +.
      values.push_back(43 + static_cast<int>(strchr("$%/+", seq[0]) - "$%/+"));
      values.push_back(static_cast<int>(strchr(Code93Chars, seq[1]) - Code93Chars));
    }
  }
  return Code93FromValues(values);
}

QString TBarcodeEncoder::Code_MSI() {
  if (!AllDigits(FText)) BadData(FText);
  // Check digit: the digits in odd positions from the right form a number that is doubled; its
  // digits are added to the remaining digits.
  QString odd;
  int evenSum = 0;
  for (int i = FText.size() - 1, pos = 1; i >= 0; --i, ++pos) {
    if (pos % 2)
      odd.prepend(FText[i]);
    else
      evenSum += DigitValue(FText[i]);
  }
  // Double the odd-position number digit by digit, so that texts of any length work.
  QString doubled;
  int carry = 0;
  for (int i = odd.size() - 1; i >= 0; --i) {
    const int v = DigitValue(odd[i]) * 2 + carry;
    doubled.prepend(QChar(u'0' + v % 10));
    carry = v / 10;
  }
  if (carry) doubled.prepend(QChar(u'0' + carry));
  int sum = evenSum;
  for (QChar c : doubled)
    sum += DigitValue(c);
  const int check = (10 - sum % 10) % 10;

  auto digit = [](int d) {
    QString r;
    for (int bit = 3; bit >= 0; --bit)
      r += (d >> bit) & 1 ? QStringLiteral("60") : QStringLiteral("51");
    return r;
  };
  QString r = QStringLiteral("60");
  for (QChar c : FText)
    r += digit(DigitValue(c));
  r += digit(check);
  return r + QStringLiteral("515");
}

QString TBarcodeEncoder::Code_PostNet() {
  if (!AllDigits(FText)) BadData(FText);
  // The correction digit is part of every PostNet symbol; sorting machines reject one without it.
  int sum = 0;
  for (QChar c : FText)
    sum += DigitValue(c);
  const QString digits = FText + QChar(u'0' + (10 - sum % 10) % 10);
  QString r = QStringLiteral("51");
  for (QChar c : digits) {
    const char* p = PostNetTable[DigitValue(c)];
    for (int k = 0; k < 5; ++k)
      r += p[k] == '1' ? QStringLiteral("51") : QStringLiteral("A1");
  }
  return r + u'5';
}

QString TBarcodeEncoder::Code_Codabar() {
  QString r = NarrowWide(CodabarTable[16], true) + u'0';
  for (QChar c : FText) {
    const char* p =
        c.unicode() > 0 && c.unicode() < 128 ? strchr(CodabarChars, static_cast<char>(c.unicode())) : nullptr;
    // The start/stop letters inside the data would end the symbol early.
    if (!p || p - CodabarChars >= 16) BadData(FText);
    r += NarrowWide(CodabarTable[p - CodabarChars], true) + u'0';
  }
  return r + NarrowWide(CodabarTable[17], true);
}

QString TBarcodeEncoder::RequireDigits(const QString& Digits) const {
  if (!AllDigits(Digits)) BadData(FText);
  return Digits;
}

namespace {
void AssertLength(bool Condition, const char* Message) {
  if (!Condition) throw Exception(QString::fromUtf8(Message));
}
} // namespace

QString TBarcodeEncoder::Code_EAN8() {
  if (FText.size() != 8) {
    // Both ways end in a computed check digit: padding a short text to eight zeros would leave a
    // check digit that no scanner accepts.
    QString seven = PadWithZeros(7).left(7);
    FText = FCheckSum ? AddCheckDigit(seven, true) : AddCheckDigit(seven, false);
  }
  if (FText.size() > 8) FText.truncate(8);
  AssertLength(FText.size() == 8, "잘못된 문자열 길이 (EAN8)");
  RequireDigits(FText);
  // A typed eighth digit is a check digit too; a wrong one would print bars no scanner reads.
  FText = AddCheckDigit(FText.left(7), false);
  QString r = QStringLiteral("505");
  for (int i = 0; i < 4; ++i)
    r += SetA(DigitValue(FText[i]));
  r += QStringLiteral("05050");
  for (int i = 4; i < 8; ++i)
    r += SetC(DigitValue(FText[i]));
  return r + QStringLiteral("505");
}

QString TBarcodeEncoder::Code_EAN13() {
  if (FText.isEmpty() || !AllDigits(FText)) return QString();
  if (FText.size() != 13) {
    FText = PadWithZeros(13);
    if (FCheckSum)
      FText = AddCheckDigit(FText.left(12), true);
    else
      FText = AddCheckDigit(FText.left(12), false);
  }
  if (FText.size() > 13) FText.truncate(13);
  AssertLength(FText.size() == 13, "잘못된 문자열 길이 (EAN13)");
  const char* parity = Ean13Parity[DigitValue(FText[0])];
  QString r = QStringLiteral("505");
  for (int i = 1; i < 7; ++i)
    r += parity[i - 1] == 'O' ? SetA(DigitValue(FText[i])) : SetCBackwards(DigitValue(FText[i]));
  r += QStringLiteral("05050");
  for (int i = 7; i < 13; ++i)
    r += SetC(DigitValue(FText[i]));
  return r + QStringLiteral("505");
}

QString TBarcodeEncoder::Code_UPC_A() {
  FText = PadWithZeros(12);
  const QString eleven = RequireDigits(FText.left(11));
  if (eleven.size() < 11) BadData(FText);
  // The twelfth digit is always the check digit of the first eleven: padded with a zero or typed
  // wrong, the symbol would not scan.
  FText = AddCheckDigit(eleven, false);
  const QString digits = FText;
  QString r = QStringLiteral("505");
  for (int i = 0; i < 6; ++i)
    r += SetA(DigitValue(digits[i]));
  r += QStringLiteral("05050");
  for (int i = 6; i < 12; ++i)
    r += SetC(DigitValue(digits[i]));
  return r + QStringLiteral("505");
}

QString TBarcodeEncoder::Code_UPC_E(bool NumberSystem1) {
  FText = PadWithZeros(7);
  const QString six = RequireDigits(FText.left(6));
  // The check digit of a UPC-E symbol is that of the UPC-A number it stands for.
  const QString d = six;
  QString expanded = NumberSystem1 ? QStringLiteral("1") : QStringLiteral("0");
  switch (DigitValue(d[5])) {
  case 0:
  case 1:
  case 2:
    expanded += d.left(2) + d[5] + QStringLiteral("0000") + d.mid(2, 3);
    break;
  case 3:
    expanded += d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    break;
  case 4:
    expanded += d.left(4) + QStringLiteral("00000") + d[4];
    break;
  default:
    expanded += d.left(5) + QStringLiteral("0000") + d[5];
    break;
  }
  const int check = Gs1CheckDigit(expanded);
  // The text shows the check digit the bars' parity carries, whatever was typed as the seventh.
  if (FCheckSumMethod != csmNone) FText = six + QChar(u'0' + check);
  QString r = QStringLiteral("505");
  const char* parity = UpcEParity[check];
  for (int i = 0; i < 6; ++i) {
    const bool even = (parity[i] == 'E') != NumberSystem1;
    r += even ? SetCBackwards(DigitValue(six[i])) : SetA(DigitValue(six[i]));
  }
  return r + QStringLiteral("050505");
}

QString TBarcodeEncoder::Code_Supp2() {
  FText = PadWithZeros(2);
  const QString two = RequireDigits(FText.left(2));
  // The parity comes from the two digits the symbol carries; the check digit appended to the text
  // replaces any earlier one, so that drawing twice does not grow the text.
  const int value = DigitValue(two[0]) * 10 + DigitValue(two[1]);
  static const char* const Supp2Parity[4] = {"OO", "OE", "EO", "EE"};
  const char* parity = Supp2Parity[value % 4];
  if (FCheckSum) FText = two + QChar(u'0' + value % 4);
  QString r = QStringLiteral("506");
  for (int i = 0; i < 2; ++i) {
    if (i) r += QStringLiteral("05");
    r += parity[i] == 'O' ? SetA(DigitValue(two[i])) : SetCBackwards(DigitValue(two[i]));
  }
  return r;
}

QString TBarcodeEncoder::Code_Supp5() {
  FText = PadWithZeros(5);
  const QString five = RequireDigits(FText.left(5));
  int sum = 0;
  for (int i = 0; i < 5; ++i)
    sum += DigitValue(five[i]) * (i % 2 ? 9 : 3);
  const int check = sum % 10;
  if (FCheckSum) FText = five + QChar(u'0' + check);
  QString r = QStringLiteral("506");
  for (int i = 0; i < 5; ++i) {
    if (i) r += QStringLiteral("05");
    r += Supp5Parity[check][i] == 'O' ? SetA(DigitValue(five[i])) : SetCBackwards(DigitValue(five[i]));
  }
  return r;
}

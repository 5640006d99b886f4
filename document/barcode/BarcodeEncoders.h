#pragma once
// The one-dimensional symbologies that the program encodes itself. Text goes in, a bar pattern
// comes out: one character per element, read left to right.
//
//   "0".."3"  space of module width 0..3
//   "5".."8"  full-height bar of module width 0..3
//   "A".."D"  short bar (two fifths of the bar height) of module width 0..3
//
// The module widths come from the wide-to-narrow ratio (see SetModules).
#include "platform/Types.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

enum TBarCodeType : Byte {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
  bcCodeAztec_Code,
  bcCodeDataMatrix,
  bcCodeQRCode,
  bcCodePDF417
};
constexpr int BarCodeTypeCount = 27;

enum TDCheckSumMethod : Byte { csmNone, csmModulo10 };

// One row of the symbology list that the barcode setup dialog also shows.
struct TBarcodeTypeInfo {
  const char* DisplayName;
  bool Numeric;    // text is trimmed and one trailing "_" removed before encoding
  double MinRatio; // 0 when the ratio is not limited
  double MaxRatio;
};
const TBarcodeTypeInfo& BarcodeTypeInfo(int Type); // Type 0..26

// Element of a bar pattern.
enum TBarKind { bkSpace, bkBar, bkShortBar };

struct TPatternEntry;

// Holds what the encoders read and rewrite; the barcode sub-part derives from it.
class TBarcodeEncoder {
public:
  virtual ~TBarcodeEncoder() = default;

  // The bar pattern of the current text and type. May rewrite the text (trimming, padding, check
  // digits). Raises Exception for text that the symbology cannot carry.
  QString MakePattern();
  // Digits with their check digit. UseMethod: csmNone leaves them as they are.
  QString AddCheckDigit(const QString& Digits, bool UseMethod) const;
  // The text followed by "0" up to N characters.
  QString PadWithZeros(int N) const;
  // The current pattern read once: where each element starts and how wide it is, in modules, and
  // its kind. Kept with the pattern, so a sheet that paints the same barcodes again reads no
  // pattern again. Raises as MakePattern and ElementWidth do.
  struct TElement {
    int X;
    int Width;
    TBarKind Kind;
  };
  struct TElements {
    std::vector<TElement> List;
    int Width = 0; // the sum of the widths
    bool ShortBars = false;
  };
  std::shared_ptr<const TElements> MakeElements();
  // The same read into Out, from an encoding made now and not kept.
  void EncodeElements(TElements& Out);
  // Sum of the module widths of the current pattern (0 for an empty pattern).
  int GetBWidth();
  // Pulls the ratio into the type's limits and derives the four module widths from it.
  void SetModules();
  // Width and kind of one pattern character; raises "internal Error" for anything else.
  int ElementWidth(QChar C, TBarKind& Kind) const;

  // The GS1 modulo-10 check digit of a digit string (weights 3, 1, 3, ... from the right).
  static int Gs1CheckDigit(const QString& Digits);
  // A GS1-128 element string with the check digit of its data appended: the digits after the
  // application identifier ("(01)..." or the leading two digits), as a GTIN carries it. Raises
  // the barcode error for data that is not digits.
  QString Gs1WithCheckDigit(const QString& Text) const;

  const std::array<int8_t, 4>& Modules() const { return modules; }

protected:
  // The kept encoding of the current state, made and kept where there is none; the state then
  // takes what the encoding left.
  TPatternEntry& KeptPattern();
  // MakePattern without the memory of recent encodings.
  QString EncodePattern();
  // A pattern read into its elements (Out emptied first).
  void ReadElements(const QString& Pattern, TElements& Out) const;
  // The name shown in the encoders' messages.
  virtual QString ClassName() const { return QStringLiteral("TDBarcode"); }

  QString FText = QStringLiteral("880");
  bool FCheckSum = false;
  TDCheckSumMethod FCheckSumMethod = csmModulo10;
  double FRatio = 2.0;
  TBarCodeType FBarCodeType = bcCodeEAN13;
  std::array<int8_t, 4> modules{1, 2, 3, 4};

  // Raises the message for a text the symbology cannot carry.
  [[noreturn]] void BadData(const QString& Detail) const;

private:
  QString Code_2_5_interleaved();
  QString Code_2_5_industrial();
  QString Code_2_5_matrix();
  QString Code_39();
  QString Code_39Extended();
  QString Code_128();
  QString Code_93();
  QString Code_93Extended();
  QString Code_MSI();
  QString Code_PostNet();
  QString Code_Codabar();
  QString Code_EAN8();
  QString Code_EAN13();
  QString Code_UPC_A();
  QString Code_UPC_E(bool NumberSystem1);
  QString Code_Supp2();
  QString Code_Supp5();
  // The digits unchanged; raises for any other character.
  QString RequireDigits(const QString& Digits) const;
};

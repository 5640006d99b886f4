#pragma once
// The barcode sub-part of a frame: its settings, its record, and the drawing of the 23
// one-dimensional codes that the program encodes itself and of the four two-dimensional codes
// that zint encodes.
#include "document/barcode/BarcodeEncoders.h"
#include "document/objects/DiagramPersistent.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <memory>

class TCanvas;
class TPqWriterStream;
class TPqReaderStream;
struct zint_symbol;

enum TTextAlign : Byte {
  poNone,
  poLeft,
  poCenter,
  poRight,
  poDivision,
  poUpLeft,
  poUpCenter,
  poUpRight,
  poUpDivision
};
enum TDOrientation : Byte { otLeft, otRight, otTop, otBottom };
enum TDPDFMode : Byte { spStandard, spHIBC, spTruncated };
enum TDPDFEccLevel : Byte {
  elLevel_0,
  elLevel_1,
  elLevel_2,
  elLevel_3,
  elLevel_4,
  elLevel_5,
  elLevel_6,
  elLevel_7,
  elLevel_8
};
enum TDQREccLevel : Byte { qelLowest, qelMedium, qelQuality, qelHighest };
enum TDDMEccLevel : Byte { dmECC000, dmECC050, dmECC080, dmECC100, dmECC140 };
enum TDSymbolMode : Byte { sStandard, sHIBC };
enum TDDmEncodeMode : Byte { emStandard, emHIBC };
// zint's Aztec sizes 1..36 in order: four compact symbols, then the full-range ones.
enum TDAzSize : Byte {
  azmSize_15C,
  azmSize_19C,
  azmSize_23C,
  azmSize_27C,
  azmSize_19,
  azmSize_23,
  azmSize_27,
  azmSize_31,
  azmSize_37,
  azmSize_41,
  azmSize_45,
  azmSize_49,
  azmSize_53,
  azmSize_57,
  azmSize_61,
  azmSize_67,
  azmSize_71,
  azmSize_75,
  azmSize_79,
  azmSize_83,
  azmSize_87,
  azmSize_91,
  azmSize_95,
  azmSize_101,
  azmSize_105,
  azmSize_109,
  azmSize_113,
  azmSize_117,
  azmSize_121,
  azmSize_125,
  azmSize_131,
  azmSize_135,
  azmSize_139,
  azmSize_143,
  azmSize_147,
  azmSize_151
};
// zint's Data Matrix sizes 0..29 (0: chosen by zint).
enum TDDmSize : Byte {
  dmSize_Auto,
  dmSize_10,
  dmSize_12,
  dmSize_14,
  dmSize_16,
  dmSize_18,
  dmSize_20,
  dmSize_22,
  dmSize_24,
  dmSize_26,
  dmSize_32,
  dmSize_36,
  dmSize_40,
  dmSize_44,
  dmSize_48,
  dmSize_52,
  dmSize_64,
  dmSize_72,
  dmSize_80,
  dmSize_88,
  dmSize_96,
  dmSize_104,
  dmSize_120,
  dmSize_132,
  dmSize_144,
  dmSize_8d18,
  dmSize_8du32,
  dmSize_12du36,
  dmSize_16du36,
  dmSize_16du48
};

class TDBarcode : public TDiagramPersistent, public TBarcodeEncoder {
public:
  // AOwner is the owning frame (may be null).
  explicit TDBarcode(TPqControl* AOwner);
  ~TDBarcode() override;
  QString ClassName() const override { return QStringLiteral("TDBarcode"); }

  // From another barcode: colours, type, text, check switches, human-readable line and
  // visibility; not the ratio nor the two-dimensional options.
  void Assign(const TPersistent* Source) override;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;

  // The record inside the frame's record: a packed 12-byte block and the text.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

  // Draws the barcode into ARect of Canvas, turned by AAngle degrees about ARect's centre. Dex is
  // not used. ShowText adds the human-readable line (one-dimensional codes). A text the symbology
  // cannot carry, or a box too low for its bars, draws no bars: the message is returned (empty
  // when the barcode was drawn) and shown once, after the painting.
  QString DrawBarcode(TCanvas& Canvas, const TRect& ARect, int Dex, bool ShowText, double AAngle) const;
  // DrawBarcode of Text in place of the barcode's own text: a data-linked box shows its record's
  // value without taking it into the document.
  QString DrawBarcodeOf(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                        double AAngle) const;
  // Why the symbology cannot carry the barcode's text with its settings; empty when it can. A
  // function of the barcode alone, whatever box it is drawn in.
  QString TextError() const;
  // The picture of Text as this barcode draws it into a box of ARect's size, upright, as a
  // metafile: in a file the person names, or on the clipboard. A text that cannot be drawn is
  // reported as a paint reports it, and nothing is saved or copied.
  void SavePicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText) const;
  void CopyPicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText) const;
  // The height, in bar units, that a drawing into ARect of Canvas gives the bars of a
  // one-dimensional code; 0 for a text that cannot be drawn.
  int BarHeight(TCanvas& Canvas, const TRect& ARect, bool ShowText) const;
  // The text printed under the bars (the text with any check digit that the bars carry and the
  // text does not).
  QString HumanReadableText() const;

  TPqControl* OwnerCompo() const { return FDControl; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  const QString& GetText() const { return FText; }
  void SetText(const QString& Value);
  double GetRatio() const { return FRatio; }
  void SetRatio(double Value) { FRatio = Value; }
  TBarCodeType GetBarCodeType() const { return FBarCodeType; }
  void SetBarCodeType(TBarCodeType Value);
  bool GetChecksum() const { return FCheckSum; }
  void SetChecksum(bool Value);
  TDCheckSumMethod GetCheckSumMethod() const { return FCheckSumMethod; }
  void SetCheckSumMethod(TDCheckSumMethod Value) { FCheckSumMethod = Value; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor GetBarColor() const { return FBarColor; }
  void SetBarColor(TColor Value);
  TTextAlign GetHumanReadable() const { return FHumanReadable; }
  void SetHumanReadable(TTextAlign Value);
  int BWidth() { return GetBWidth(); }

  // Two-dimensional options: each change is one undo step of the owner.
  bool GetQRLevelUp() const { return Options2D().QRLevelUp; }
  void SetQRLevelUp(bool Value);
  TDQREccLevel GetQREcclevel() const { return Options2D().QREcclevel; }
  void SetQREcclevel(TDQREccLevel Value);
  int GetQRMinVersion() const { return Options2D().QRMinVersion; }
  void SetQRMinVersion(int Value);
  int GetPDFColumns() const { return Options2D().PDFColumns; }
  void SetPDFColumns(int Value);
  int GetPDFRows() const { return Options2D().PDFRows; }
  void SetPDFRows(int Value);
  int GetPDFModule() const { return Options2D().PDFModule; }
  void SetPDFModule(int Value);
  TDPDFEccLevel GetPDFEcclevel() const { return Options2D().PDFEcclevel; }
  void SetPDFEcclevel(TDPDFEccLevel Value);
  TDPDFMode GetPDFMode() const { return Options2D().PDFMode; }
  void SetPDFMode(TDPDFMode Value);
  TDDMEccLevel GetDMEcclevel() const { return Options2D().DMEcclevel; }
  void SetDMEcclevel(TDDMEccLevel Value);
  TDDmSize GetDMSize() const { return Options2D().DMSize; }
  void SetDMSize(TDDmSize Value);
  TDDmEncodeMode GetDMMode() const { return Options2D().DMMode; }
  void SetDMMode(TDDmEncodeMode Value);
  TDAzSize GetAzSize() const { return Options2D().AzSize; }
  void SetAzSize(TDAzSize Value);
  TDSymbolMode GetAzMode() const { return Options2D().AzMode; }
  void SetAzMode(TDSymbolMode Value);
  TDOrientation GetOrientation() const { return Options2D().Orientation; }
  void SetOrientation(TDOrientation Value);

  // The two-dimensional symbol as zint draws it (module size 1, zint's own quiet zones).
  // Empty when the text cannot be encoded (TextError says why).
  QImage Render2D() const;
  // The bar-coloured pixels of a symbol from Render2D as rectangles in its pixel units, none
  // overlapping another.
  static std::vector<TRect> ModuleRects(const QImage& Symbol, TColor BarColor);

private:
  struct T2DOptions {
    TDOrientation Orientation = otLeft;
    TDAzSize AzSize = azmSize_15C;
    TDSymbolMode AzMode = sStandard;
    TDDmSize DMSize = dmSize_Auto;
    TDDmEncodeMode DMMode = emStandard;
    TDDMEccLevel DMEcclevel = dmECC000;
    bool QRLevelUp = false;
    TDQREccLevel QREcclevel = qelMedium;
    // Levels 0 and 1 leave a reader too few correction words to notice a misread: it may return
    // another text. Level 2 is the least that detects one.
    TDPDFEccLevel PDFEcclevel = elLevel_2;
    TDPDFMode PDFMode = spStandard;
    int QRMinVersion = 0;
    int PDFColumns = 0;
    int PDFRows = 0;
    int PDFModule = 0;
  };
  const T2DOptions& Options2D() const;

  using TZintSymbol = std::unique_ptr<zint_symbol, void (*)(zint_symbol*)>;
  // Text encoded with this barcode's settings, and drawn into zint's bitmap when Buffer is set;
  // null when zint refused the text.
  TZintSymbol Encode2D(const QString& Text, bool Buffer) const;
  QImage Render2DOf(const QString& Text) const;
  template <class T> void Set2D(T T2DOptions::*Field, T Value);
  // Plain setters: store a changed value and redraw the owner.
  template <class T> void SetPlain(T& Field, T Value);
  // The drawings take the text they show: the barcode's own, or a record's value.
  QString DrawWithText(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                       double AAngle) const;
  void Draw1D(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText, double AAngle) const;
  void Draw2D(const QString& Text, TCanvas& Canvas, const TRect& ARect, double AAngle) const;
  void PaintHumanReadable(TCanvas& C, const QString& Text, int BW, int H) const;
  // The bars' height in a picture H units high, the human-readable Line under them when ShowText.
  int BarsHigh(TCanvas& Canvas, const QString& Line, int H, bool ShowText) const;
  // Shows a drawing failure of Drawn once per distinct failure, after the current paint has
  // finished; returns the message as a person reads it.
  QString ReportDrawError(const QString& Text, const QString& Caption, const QString& Drawn) const;
  void DrawOnto(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText, double AAngle) const;
  void ExportPicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText,
                     bool IsSave) const;

  // Grouped in one place, the small ones first: most frames of a large document carry a barcode.
  bool FVisible = false;
  TTextAlign FHumanReadable = poCenter;
  TColor FColor = 0xFFFFFF;
  TColor FBarColor = 0;
  // Made when one of them is set away from its default: only the two-dimensional types read them,
  // and no record carries them.
  std::unique_ptr<T2DOptions> F2D;
};

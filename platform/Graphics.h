#pragma once
// Colours, fonts, pens, brushes and the picture base class, with the values and defaults that the
// stored records and drawing code rely on.
#include "platform/Classes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

// 0x00BBGGRR; negative values (high bit set) name system colours.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// System colours resolve to the classic fixed values, so drawing never depends on a desktop theme.
TColor ColorToRGB(TColor Color);
inline constexpr TColor RGB(int r, int g, int b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline constexpr int GetRValue(TColor c) {
  return c & 0xFF;
}
inline constexpr int GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
inline constexpr int GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

// Integer a * b / c rounded to nearest, as the platform's MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);

// A horizontal scale in percent as a factor; a damaged value never folds the text away or
// mirrors it.
inline double StretchFactor(int Percent) {
  return Percent == 100 ? 1.0 : std::max(std::abs(std::clamp(Percent, -4000, 4000)), 1) / 100.0;
}

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t; // bit set of TFontStyle
enum : uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, HANGEUL_CHARSET = 129 };
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont : public TObject {
public:
  TFont() = default;
  TFont(const TFont&) = default;
  TFont& operator=(const TFont&) = default;
  // Keeps this font's resolution; across resolutions the point size carries over, so a screen
  // font assigned to a printer canvas's font prints at the same size.
  void Assign(const TFont& Other) {
    const int ppi = PixelsPerInch;
    *this = Other;
    if (ppi != Other.PixelsPerInch && ppi > 0 && Other.PixelsPerInch > 0) {
      PixelsPerInch = ppi;
      SetSize(Other.GetSize());
    }
  }

  QString Name = QStringLiteral("굴림");
  // Negative: character height in pixels at PixelsPerInch; positive: cell height.
  int Height = -12;
  int PixelsPerInch = 96;
  Byte Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Orientation = 0; // tenths of a degree, counter-clockwise
  TFontPitch Pitch = fpDefault;
  // Horizontal scale of the glyphs and their advances in percent of the face's own width; the
  // character height stays. Only drawing uses it: no font record stores it.
  int Stretch = 100;

  // Negated in 64 bits: a height from a file may be the smallest integer, which has no negative.
  int GetSize() const { return Negated(MulDiv(Height, 72, PixelsPerInch)); }
  void SetSize(int Points) { Height = Negated(MulDiv(Points, PixelsPerInch, 72)); }
  static int Negated(int V) { return V == INT32_MIN ? INT32_MAX : -V; }
  bool HasStyle(TFontStyle s) const { return (Style & s) != 0; }
  bool operator==(const TFont& o) const {
    return Name == o.Name && Height == o.Height && PixelsPerInch == o.PixelsPerInch && Charset == o.Charset &&
           Color == o.Color && Style == o.Style && Orientation == o.Orientation && Pitch == o.Pitch &&
           Stretch == o.Stretch;
  }
  double StretchFactor() const;
};

inline double TFont::StretchFactor() const {
  return ::StretchFactor(Stretch);
}

// The font of an object. The objects of a document use few distinct fonts, so each holds a
// pointer to one shared copy per distinct font instead of a whole font of its own. The shared
// copy never changes: it reads as a const TFont, and giving a holder another font (by assigning
// or through Change) leaves every other holder with the font it had.
class TSharedFont {
public:
  // The default font.
  TSharedFont();
  explicit TSharedFont(const TFont& Value);
  TSharedFont(const TSharedFont& Other) noexcept;
  TSharedFont& operator=(const TSharedFont& Other) noexcept;
  TSharedFont& operator=(const TFont& Value);
  ~TSharedFont();

  const TFont* get() const { return &FBlock->Font; }
  const TFont* operator->() const { return &FBlock->Font; }
  const TFont& operator*() const { return FBlock->Font; }
  // A holder always has a font; code written for fonts held by pointer may still ask.
  explicit operator bool() const { return true; }
  // Takes Value as TFont::Assign does: the holder's resolution stays.
  void Assign(const TFont& Value) {
    Change([&](TFont& Font) { Font.Assign(Value); });
  }
  // Gives the holder the font Edit makes of a copy of its own.
  template <class F> void Change(F&& Edit) {
    TFont font = FBlock->Font;
    Edit(font);
    *this = font;
  }

  // The distinct fonts held at present (fonts no holder uses any more may still be counted until
  // the table is next tidied).
  static int DistinctCount();

  // The shared copy with its count of holders.
  struct TBlock {
    explicit TBlock(const TFont& Value) : Font(Value) {}
    std::atomic<int> Ref{1};
    const TFont Font;
  };

private:
  // Holders of equal fonts share one block; a font no one held before gets a block of its own.
  static TBlock* Share(const TFont& Value);
  static void Release(TBlock* Block) noexcept;
  TBlock* FBlock;
};

// The pen's enumerations take a byte each: every object of a document holds a pen.
enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TPenEndCap : uint8_t { pecRound, pecSquare, pecFlat };
enum TPenJoinStyle : uint8_t { pjsRound, pjsBevel, pjsMiter };

class TPen : public TObject {
public:
  void Assign(const TPen& Other) { *this = Other; }
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  // A geometric pen keeps its end caps and joins; a cosmetic one is GDI's default (round).
  bool Geometric = false;
  TPenEndCap EndCap = pecRound;
  TPenJoinStyle JoinStyle = pjsRound;
  bool operator==(const TPen& o) const {
    return Color == o.Color && Width == o.Width && Style == o.Style && Mode == o.Mode &&
           Geometric == o.Geometric && EndCap == o.EndCap && JoinStyle == o.JoinStyle;
  }
};

enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBitmap;
class TCanvas;

class TBrush : public TObject {
public:
  TBrush();
  TBrush(const TBrush& Other);
  TBrush& operator=(const TBrush& Other);
  ~TBrush() override;
  void Assign(const TBrush& Other) { *this = Other; }

  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  // The pattern bitmap; owned by the brush. Null when the brush has none.
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  void SetBitmap(std::unique_ptr<TBitmap> Bitmap);
  // Gives the brush a bitmap when it has none and returns it.
  TBitmap& EnsureBitmap();

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// A picture that keeps the bytes of its own file format so that it is written back unchanged.
class TGraphic : public TObject {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) const = 0;
  // Draws the picture stretched onto Target.
  virtual void Draw(QPainter& Painter, const QRectF& Target) const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  // File extension of the format, lower case, without the dot.
  virtual QString DefaultExtension() const = 0;
  // The picture as pixels at its own size (transparent parts stay transparent).
  virtual QImage ToImage() const;

  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;

  bool Transparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int W, int H);
  TBitmap(const TBitmap& Other);
  TBitmap& operator=(const TBitmap& Other);
  ~TBitmap() override;
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetSize(int W, int H);
  void SetWidth(int W) { SetSize(W, Height()); }
  void SetHeight(int H) { SetSize(Width(), H); }
  TPixelFormat PixelFormat = pf24bit;
  TColor TransparentColor = clDefault;

  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(QPainter& Painter, const QRectF& Target) const override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("bmp"); }
  QImage ToImage() const override { return Image(); }

  // The pixels. Asking for them writable forgets the loaded file bytes: the picture has changed.
  // Either ends the canvas's painting first, so a copy never changes behind its holder's back.
  const QImage& Image() const;
  QImage& MutableImage();
  // A canvas painting on the pixels (96 pixels per inch); drawing on it forgets the file bytes.
  TCanvas& Canvas();
  void SetImage(const QImage& Image);
  void Assign(const TGraphic& Source);

private:
  void ReleaseCanvas() const;
  QImage FImage;
  QByteArray FOriginal;
  mutable std::unique_ptr<TCanvas> FCanvas;
};

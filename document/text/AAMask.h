#pragma once
// The coverage mask of anti-aliased art text: a line of text rasterised at a multiple of its size,
// reduced to 8-bit coverage, reshaped in place by the mask effects, and the fill pictures and
// blending that put it on a page.
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

TW_EXCEPTION(EInvalidLine, Exception)
TW_EXCEPTION(EInvalidForeBmp, Exception)

enum TAAEQuality : uint8_t { aqHigh, aqNormal, aqLow, aqNone };
enum TGradualStyle : uint8_t {
  gsLeftToRight,
  gsRightToLeft,
  gsTopToBottom,
  gsBottomToTop,
  gsCenterToLR,
  gsCenterToTB
};
enum TTextureMode : uint8_t { tmTiled, tmStretched, tmCenter, tmNormal };

// Supersampling factor of a quality.
int AAQualityScale(TAAEQuality Quality);

// Spray and noise draw from one generator that each drawing seeds afresh, so a label prints exactly
// as it was previewed and two drawings of the same text look the same.
class TAARandom {
public:
  explicit TAARandom(uint32_t Seed = 0x7A6E5EEDu) : FState(Seed ? Seed : 1u) {}
  // A whole number in 0..Range-1; 0 when Range is not positive.
  int Next(int Range);

private:
  uint64_t FState;
};

class TAAMask {
public:
  TAAMask() = default;

  TAAEQuality GetQuality() const { return FEQuality; }
  void SetQuality(TAAEQuality Value);
  int Scale = 3;
  TPoint TextDPoint;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int BytesLineMask = 0;
  // Line 0 is the top line; any other line than 0..Height-1 raises EInvalidLine.
  uint8_t* ScanLine(int Line);
  const uint8_t* ScanLine(int Line) const;
  // Makes an empty (all zero) mask of the given size; tests and the shadow copy use it.
  void SetSize(int W, int H);

  // Size in device pixels of Text in Font (pixel-sized, for the target device), measured at the
  // supersampled size; Escapement in tenths of a degree counter-clockwise gives the turned box.
  TSize TextExtent(const QFont& Font, int Escapement, const QString& Text) const;
  // Rasterises Text into the mask at the size TextExtent gives.
  void DrawMask(const QFont& Font, int Escapement, const QString& Text);

  // The mask effects, in place.
  void EOutline();
  void ESpray(int Amount, TAARandom& Random);
  void EaHMirror();
  void EaVMirror();
  void Blur(int Amount);

  // Coverage as an 8-bit grey picture (tests and diagnostics).
  QImage ToImage() const;

private:
  void Rasterise(const QFont& Font, int Escapement, const QString& Text, TSize Size);
  TSize RotatedExtent(TSize Size, int Escapement, TPoint* Origin) const;

  TAAEQuality FEQuality = aqNormal;
  std::vector<uint8_t> FpMaskBuff;
  int FWidth = 0;
  int FHeight = 0;
};

// Fill pictures, made at the mask's size as 24-bit pixels (RGB32 with opaque alpha).
QImage AAGradientPicture(int W, int H, TGradualStyle Style, TColor BeginColor, TColor EndColor);
// Texture: the font colour under the picture placed by Mode. Picture may be null (plain colour).
QImage AATexturePicture(int W, int H, const TGraphic* Picture, TTextureMode Mode, TColor FontColor);
QImage AANoisePicture(int W, int H, TColor FontColor, int Noise, TAARandom& Random);
// Adds an independent jitter of the same range to every colour byte of a gradient or texture.
void AAAddNoise(QImage& Picture, int Noise, TAARandom& Random);

// Blending: the mask's weight per pixel, t = (coverage x (Alpha x 256 div 100)) >> 8, becomes the
// opacity of a layer in the fill colour. The layer has a true alpha channel, so any colour (white
// included) shows over any background. Colour form: one colour; picture form: the colour of each
// pixel from ForeBmp, which must have the mask's size (else EInvalidForeBmp).
QImage AABlendLayer(const TAAMask& Mask, int Alpha, TColor Color);
QImage AABlendLayerEx(const TAAMask& Mask, int Alpha, const QImage& ForeBmp);

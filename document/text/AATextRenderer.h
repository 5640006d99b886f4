#pragma once
// The anti-aliased text renderer of art text: one line at a time, rasterised into a coverage mask,
// reshaped by the mask effects and blended onto the target in a plain colour, a gradient, a texture
// or a noisy colour, optionally over a blurred, offset, semi-transparent shadow.
#include "document/text/AAMask.h"
#include "document/text/TextEffects.h"
#include "platform/Canvas.h"

#include <QPainter>
#include <memory>

// Puts masks onto a painter as layers with a true alpha channel.
class TAABlend {
public:
  // The mask at (X, Y) in one colour, Alpha 0..100.
  void Blend(QPainter& Painter, int X, int Y, const TAAMask& Mask, int Alpha, TColor Color);
  // The mask at (X, Y) with each pixel's colour from FForeBmp, which must have the mask's size.
  void BlendEx(QPainter& Painter, int X, int Y, const TAAMask& Mask, int Alpha);
  QImage FForeBmp;
  TPoint ShadowP;
};

class TAAFont : public TObject {
public:
  TAAFont(TCanvas* Canvas, TTextOwner* DControl);
  ~TAAFont() override;

  TCanvas* GetCanvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  TTextOwner* DControl() const { return FDControl; }
  void SetDControl(TTextOwner* Value) { FDControl = Value; }

  TAAEQuality GetQuality() const { return Mask.GetQuality(); }
  // Forwards to the mask; a new value redraws the owning frame.
  void SetQuality(TAAEQuality Value);

  // Size of Text in the given font (pixel-sized for the target device).
  virtual TSize TextExtent(const QFont& Font, int Escapement, const QString& Text);
  // The same in the canvas's font; nothing without a canvas.
  TSize TextExtent(const QString& Text);
  int TextHeight(const QString& Text) { return TextExtent(Text).cy; }
  int TextWidth(const QString& Text) { return TextExtent(Text).cx; }

  // One undo or redo block with the owning frame's whole record.
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

  TAAMask Mask;
  TAABlend Blend;

protected:
  TCanvas* FCanvas;
  TTextOwner* FDControl;
};

// The renderer with its effect settings.
class TAAFontEx : public TAAFont {
public:
  TAAFontEx(TCanvas* Canvas, TTextOwner* DControl);

  TAAEffect& Effect() { return *FEffect; }
  const TAAEffect& Effect() const { return *FEffect; }
  void SetEffect(const TAAEffect& Value) { FEffect->Assign(&Value); }

  // Measures with the font turned by the effect angle and adds room for the shadow offsets.
  TSize TextExtent(const QFont& Font, int Escapement, const QString& Text) override;
  using TAAFont::TextExtent;

  // Draws one line with every effect. (X, Y) is where the unturned text's top-left corner goes;
  // Scale multiplies the shadow offsets (1, 1 on screen, the print scales when printing).
  // FontEscapement is the font's own turn, replaced by the effect angle when that is not zero.
  void Render(QPainter& Painter, const QFont& Font, int FontEscapement, TColor FontColor, int X, int Y,
              TPointX Scale, const QString& Text);
  // Render on a canvas in its font and font colour; the canvas becomes the renderer's canvas.
  void TextOut(int X, int Y, TPointX Scale, TCanvas* Canvas, const QString& Text);

  TPoint DrawPoint;
  TPointX MulPoint;

private:
  std::unique_ptr<TAAEffect> FEffect;
};

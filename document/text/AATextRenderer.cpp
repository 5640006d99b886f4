/*
 * Draws one line of art text: the text is rasterised into the mask, the mask is reshaped in place,
 * and the result is blended onto the painter as a shadow layer, if there is one, and a text layer.
 * TextOut takes the font, turn and colour from a canvas and passes them to Render, which does the
 * drawing. The mask and the fill picture are working state that drawings overwrite, so a fill must
 * be made for the current mask before BlendEx reads it.
 */
#include "document/text/AATextRenderer.h"

#include <cmath>
#include <cstdlib>

namespace {

void PutLayer(QPainter& Painter, int X, int Y, const QImage& Layer) {
  if (Layer.isNull()) return;
  // Saved and restored so that the source-over mode set here does not stay on the caller's
  // painter.
  Painter.save();
  Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  Painter.drawImage(QPoint(X, Y), Layer);
  Painter.restore();
}

// Every drawing starts its generator from the same seed: spray and noise come out the same on the
// screen, in the preview and on paper.
constexpr uint32_t DrawingSeed = 0x5EED1234u;

} // namespace

// ---------------------------------------------------------------- TAABlend

void TAABlend::Blend(QPainter& Painter, int X, int Y, const TAAMask& Mask, int Alpha, TColor Color) {
  PutLayer(Painter, X, Y, AABlendLayer(Mask, Alpha, Color));
}

void TAABlend::BlendEx(QPainter& Painter, int X, int Y, const TAAMask& Mask, int Alpha) {
  PutLayer(Painter, X, Y, AABlendLayerEx(Mask, Alpha, FForeBmp));
}

// ---------------------------------------------------------------- TAAFont

TAAFont::TAAFont(TCanvas* Canvas, TTextOwner* DControl) : FCanvas(Canvas), FDControl(DControl) {}

TAAFont::~TAAFont() = default;

void TAAFont::SetQuality(TAAEQuality Value) {
  // Setting the same value again asks for no redraw.
  if (Mask.GetQuality() == Value) return;
  Mask.SetQuality(Value);
  RedrawControl(FDControl);
}

void TAAFont::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("문자효과"));
}

TSize TAAFont::TextExtent(const QFont& Font, int Escapement, const QString& Text) {
  return Mask.TextExtent(Font, Escapement, Text);
}

TSize TAAFont::TextExtent(const QString& Text) {
  if (!FCanvas) return {};
  // This call is virtual, so a TAAFontEx measured by its canvas font still counts its effect angle
  // and shadow.
  return TextExtent(FCanvas->RealizedFont(), FCanvas->Font.Orientation, Text);
}

// ---------------------------------------------------------------- TAAFontEx

TAAFontEx::TAAFontEx(TCanvas* Canvas, TTextOwner* DControl)
    // The renderer's effect is a working copy that each drawing overwrites; it has no frame to
    // redraw, or copying it in the middle of painting would ask for another paint.
    : TAAFont(Canvas, DControl), MulPoint(1, 1), FEffect(std::make_unique<TAAEffect>(nullptr, nullptr)) {}

TSize TAAFontEx::TextExtent(const QFont& Font, int Escapement, const QString& Text) {
  // Degrees become tenths with the sign reversed: an angle of 30 gives -300. Render uses the same
  // rule, so both work on the same turn.
  const int esc = FEffect->GetAngle() != 0 ? Round(FEffect->GetAngle() * -10) : Escapement;
  TSize size = TAAFont::TextExtent(Font, esc, Text);
  const TAAShadow& s = FEffect->Shadow();
  if (s.GetAEnabled()) {
    // Absolute, because a shadow to the left or above needs as much room as one to the right or
    // below.
    size.cx += std::abs(s.GetOffsetX());
    size.cy += std::abs(s.GetOffsetY());
  }
  return size;
}

void TAAFontEx::Render(QPainter& Painter, const QFont& Font, int FontEscapement, TColor FontColor, int X,
                       int Y, TPointX Scale, const QString& Text) {
  if (Text.isEmpty()) return;
  const TAAEffect& e = *FEffect;
  const TAAShadow& shadow = e.Shadow();
  const int esc = e.GetAngle() != 0 ? Round(e.GetAngle() * -10) : FontEscapement;

  // Neither the text nor its shadow lies left of or above (X, Y).
  TPoint textAt(X, Y), shadowAt(X, Y);
  // Each axis is handled alone. With OffsetX -3 and Scale.X 2, ox is -6: the text moves to X + 6
  // and the shadow stays at X. With +3 the text stays and the shadow moves.
  if (shadow.GetAEnabled()) {
    const int ox = Trunc(shadow.GetOffsetX() * Scale.X);
    const int oy = Trunc(shadow.GetOffsetY() * Scale.Y);
    textAt = TPoint(X + (ox < 0 ? -ox : 0), Y + (oy < 0 ? -oy : 0));
    shadowAt = TPoint(X + (ox > 0 ? ox : 0), Y + (oy > 0 ? oy : 0));
  }

  TAARandom random(DrawingSeed);
  Mask.DrawMask(Font, esc, Text);
  if (Mask.Width() <= 0 || Mask.Height() <= 0) return;
  // Each effect works on the result of the one before, so the mirrors also flip the outline and
  // the spray.
  if (e.GetEOutline()) Mask.EOutline();
  if (e.GetESpray() > 0) Mask.ESpray(e.GetESpray(), random);
  if (e.GetEaHMirror()) Mask.EaHMirror();
  if (e.GetEaVMirror()) Mask.EaVMirror();
  const TPoint d = Mask.TextDPoint;

  if (shadow.GetAEnabled()) {
    // Blur works in place, so the shadow blurs its own copy. It shares the outline, spray and
    // mirrors, but not the text's blur, which comes later.
    TAAMask shade = Mask;
    if (shadow.GetBlur() > 0) shade.Blur(shadow.GetBlur());
    Blend.ShadowP = shadowAt;
    // The two opacities multiply: text at 50 and shadow at 60 give 30.
    Blend.Blend(Painter, shadowAt.X - d.X, shadowAt.Y - d.Y, shade, e.GetAlpha() * shadow.GetAlpha() / 100,
                shadow.GetColor());
  }

  if (e.GetBlur() > 0) Mask.Blur(e.GetBlur());

  const int x = textAt.X - d.X, y = textAt.Y - d.Y;
  const int noise = e.GetENoise();
  const TAATexture& texture = e.Texture();
  const TAAGradual& gradual = e.Gradual();
  // The first fill that applies wins: texture, gradient, noise, then plain colour. An enabled
  // texture without a picture falls through to the gradient.
  if (texture.GetAEnabled() && texture.HasPicture()) {
    Blend.FForeBmp =
        AATexturePicture(Mask.Width(), Mask.Height(), texture.GetPicture(), texture.GetMode(), FontColor);
    if (noise > 0) AAAddNoise(Blend.FForeBmp, noise, random);
    Blend.BlendEx(Painter, x, y, Mask, e.GetAlpha());
  } else if (gradual.GetAEnabled()) {
    Blend.FForeBmp = AAGradientPicture(Mask.Width(), Mask.Height(), gradual.GetStyle(),
                                       gradual.GetBeginColor(), gradual.GetEndColor());
    if (noise > 0) AAAddNoise(Blend.FForeBmp, noise, random);
    Blend.BlendEx(Painter, x, y, Mask, e.GetAlpha());
  } else if (noise > 0) {
    Blend.FForeBmp = AANoisePicture(Mask.Width(), Mask.Height(), FontColor, noise, random);
    Blend.BlendEx(Painter, x, y, Mask, e.GetAlpha());
  } else {
    Blend.Blend(Painter, x, y, Mask, e.GetAlpha(), FontColor);
  }
}

void TAAFontEx::TextOut(int X, int Y, TPointX Scale, TCanvas* Canvas, const QString& Text) {
  // A null Canvas keeps the one already set.
  if (Canvas) FCanvas = Canvas;
  if (!FCanvas || Text.isEmpty()) return;
  QPainter* painter = FCanvas->Painter();
  if (!painter) return;
  Render(*painter, FCanvas->RealizedFont(), FCanvas->Font.Orientation, FCanvas->Font.Color, X, Y, Scale,
         Text);
}

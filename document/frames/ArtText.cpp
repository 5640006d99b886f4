/*
 * Holds the effect settings of a frame's text, carries them to and from the document record, and
 * draws the text lines with them. The settings live in FEffect, while the renderer belongs to the
 * text host in FCText; DrawArt hands the effect to the renderer before each drawing and sets the
 * angle there. Changes to the shadow or to the renderer's effect are passed to the host's Changed.
 * WriteData and ReadData mirror each other: the packed record, a picture flag, then the picture if
 * there is one.
 */
#include "document/frames/ArtText.h"

#include "base/BlockDrawer.h"
#include "document/objects/Control.h"

#include <algorithm>

namespace {

// A stored byte past the last known value becomes 0, so a number outside the enum's range does not
// reach the setters.
template <typename E> E Enumerated(uint8_t Value, E Last) {
  return static_cast<E>(Value > Last ? 0 : Value);
}

} // namespace

TArt::TArt(TPqControl* Owner) : TDiagramPersistent(Owner), FCText(std::make_unique<TAACustomText>(Owner)) {
  MemBmp.PixelFormat = pf24bit;
  // The callback holds the host's raw pointer, not this. FCText is declared before FEffect, so the
  // host is destroyed after the effect that may still call it.
  auto hostChanged = [host = FCText.get()](TObject* Sender) { host->Changed(Sender); };
  FEffect = std::make_unique<TCustomParam>(FCText.get(), Owner, hostChanged);
  FEffect->SetOwnerCompo(Owner);
  FEffect->FontEffect().Shadow().SetOnChanged(hostChanged);
  AAFont().Effect().SetOnChanged(hostChanged);
  AAFont().SetDControl(Owner);
  // The renderer starts at the holder's quality, so a new art text looks as it will after the
  // document has been saved and opened again.
  AAFont().Mask.SetQuality(FEffect->GetEQuality());
}

TArt::~TArt() = default;

void TArt::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TArt::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreOwnerRecord(AStore, AIsUndoData, QStringLiteral("꾸밈글"));
}

void TArt::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TArt*>(Source);
  if (!src) return TDiagramPersistent::Assign(Source);
  // Self-assignment would change no value, so it returns before Changed can report one.
  if (src == this) return;
  FVisible = src->FVisible;
  TCustomParam& p = *FEffect;
  const TCustomParam& sp = *src->FEffect;
  TAAEffect& e = p.FontEffect();
  const TAAEffect& se = sp.FontEffect();
  p.SetEQuality(sp.GetEQuality());
  e.SetEOutline(se.GetEOutline());
  e.SetENoise(se.GetENoise());
  e.SetESpray(se.GetESpray());
  e.SetEaHMirror(se.GetEaHMirror());
  e.SetEaVMirror(se.GetEaVMirror());
  e.SetAlpha(se.GetAlpha());
  e.SetBlur(se.GetBlur());
  e.Gradual().SetAEnabled(se.Gradual().GetAEnabled());
  e.Gradual().SetStyle(se.Gradual().GetStyle());
  e.Gradual().SetBeginColor(se.Gradual().GetBeginColor());
  e.Gradual().SetEndColor(se.Gradual().GetEndColor());
  e.Shadow().SetAEnabled(se.Shadow().GetAEnabled());
  e.Shadow().SetBlur(se.Shadow().GetBlur());
  e.Shadow().SetAlpha(se.Shadow().GetAlpha());
  e.Shadow().SetColor(se.Shadow().GetColor());
  e.Shadow().SetOffsetX(se.Shadow().GetOffsetX());
  e.Shadow().SetOffsetY(se.Shadow().GetOffsetY());
  e.Texture().SetAEnabled(se.Texture().GetAEnabled());
  e.Texture().SetMode(se.Texture().GetMode());
  Changed();
}

void TArt::WriteData(TPqWriterStream& Writer) const {
  const TAAEffect& e = FEffect->FontEffect();
  // Alpha, blur, noise and spray take one unsigned byte each and the shadow offsets one signed
  // byte, so an offset has to lie within -128 to 127 to be read back unchanged.
  TArtRecord r{};
  r.Alpha = static_cast<uint8_t>(e.GetAlpha());
  r.Blur = static_cast<uint8_t>(e.GetBlur());
  r.GradualOn = e.Gradual().GetAEnabled();
  r.GradualStyle = e.Gradual().GetStyle();
  r.BeginColor = e.Gradual().GetBeginColor();
  r.EndColor = e.Gradual().GetEndColor();
  r.ShadowOn = e.Shadow().GetAEnabled();
  r.ShadowBlur = static_cast<uint8_t>(e.Shadow().GetBlur());
  r.ShadowAlpha = static_cast<uint8_t>(e.Shadow().GetAlpha());
  r.ShadowColor = e.Shadow().GetColor();
  r.OffsetX = static_cast<int8_t>(e.Shadow().GetOffsetX());
  r.OffsetY = static_cast<int8_t>(e.Shadow().GetOffsetY());
  r.TextureOn = e.Texture().GetAEnabled();
  r.TextureMode = e.Texture().GetMode();
  r.EOutline = e.GetEOutline();
  r.ENoise = static_cast<uint8_t>(e.GetENoise());
  r.ESpray = static_cast<uint8_t>(e.GetESpray());
  r.EaHMirror = e.GetEaHMirror();
  r.EaVMirror = e.GetEaVMirror();
  r.EQuality = FEffect->GetEQuality();
  r.Visible = FVisible;
  Writer.WriteRecord(r);
  const bool hasPicture = e.Texture().HasPicture();
  Writer.WriteBoolean(hasPicture);
  if (hasPicture) Writer.WriteImage(e.Texture().Image());
}

void TArt::ReadData(TPqReaderStream& Reader) {
  const TArtRecord r = Reader.ReadRecord<TArtRecord>();
  const bool hasPicture = Reader.ReadBoolean();
  TAAEffect& e = FEffect->FontEffect();
  // A picture that cannot be loaded leaves the texture as it was.
  TImage texture = e.Texture().Image();
  if (hasPicture) Reader.ReadImage(texture);

  e.SetAlpha(r.Alpha);
  e.SetBlur(r.Blur);
  e.Gradual().SetAEnabled(r.GradualOn != 0);
  e.Gradual().SetStyle(Enumerated(r.GradualStyle, gsCenterToTB));
  e.Gradual().SetBeginColor(r.BeginColor);
  e.Gradual().SetEndColor(r.EndColor);
  e.Shadow().SetAEnabled(r.ShadowOn != 0);
  e.Shadow().SetBlur(r.ShadowBlur);
  e.Shadow().SetAlpha(r.ShadowAlpha);
  e.Shadow().SetColor(r.ShadowColor);
  e.Shadow().SetOffsetX(r.OffsetX);
  e.Shadow().SetOffsetY(r.OffsetY);
  e.Texture().SetAEnabled(r.TextureOn != 0);
  e.Texture().SetMode(Enumerated(r.TextureMode, tmNormal));
  e.SetEOutline(r.EOutline != 0);
  e.SetENoise(r.ENoise);
  e.SetESpray(r.ESpray);
  e.SetEaHMirror(r.EaHMirror != 0);
  e.SetEaVMirror(r.EaVMirror != 0);
  FEffect->SetEQuality(Enumerated(r.EQuality, aqNone));
  FVisible = r.Visible != 0;
  AAFont().SetDControl(dynamic_cast<TPqControl*>(FEffect->OwnerCompo()));
  // A record without a picture clears it, so undoing the picture's arrival takes it away again.
  if (hasPicture)
    e.Texture().SetImage(texture);
  else if (e.Texture().HasPicture())
    e.Texture().SetPicture(TPicture());
}

void TArt::DrawArt(TCanvas& ACanvas, const TRect& ARect, int VAlign, int HAlign, float AGab,
                   const TStrings& Lines, TPointX APointX, const TFont& AFont, double AAngle) {
  // Lines that are all empty leave nothing to draw, and returning here leaves the canvas and the
  // renderer untouched.
  if (Lines.Count() == 0 || Lines.ToQStringList().join(QString()).isEmpty()) return;
  TCanvasObjectsSaver saver(ACanvas);
  TAAFontEx& renderer = AAFont();
  renderer.SetEffect(FEffect->FontEffect());
  renderer.Effect().SetAngle(AAngle);
  renderer.SetCanvas(&ACanvas);
  // The canvas is only lent for this drawing; the renderer must not keep it.
  struct TLend {
    TAAFontEx& R;
    ~TLend() { R.SetCanvas(nullptr); }
  } lend{renderer};
  // The canvas keeps its own resolution: a font made for another one keeps its point size.
  const int ppi = ACanvas.Font.PixelsPerInch;
  ACanvas.Font = AFont;
  // A negative Height counts pixels at the font's own resolution, so it is worked out again from
  // the point size: 10 points are -13 at 96 pixels per inch but -83 at 600.
  if (AFont.PixelsPerInch != ppi && AFont.Height < 0) {
    ACanvas.Font.PixelsPerInch = ppi;
    ACanvas.Font.SetSize(AFont.GetSize());
  }
  if (ACanvas.Font.Color == clNone) ACanvas.Font.Color = clBlack;

  const int n = Lines.Count();
  // The first line's height serves for all the lines.
  const int lineHeight = ACanvas.TextHeight(Lines[0]);
  ACanvas.Brush.Color = ACanvas.Font.Color;
  ACanvas.Brush.Style = bsClear;

  const double d = ACanvas.PixelsPerInch();
  // AGab is in millimetres and d / 2.54 is pixels per centimetre, hence the division by 10. With d
  // 96, AGab 2 and three lines of height 20, the two gaps give 15 and total is 75. The step used
  // between lines rounds a single gap to 8, so the same lines cover 76.
  const int total = Round(d / 2.54 * (n - 1) * AGab / 10) + n * lineHeight;
  int y;
  switch (VAlign) {
  case 1:
    y = ARect.Top + (ARect.Bottom - ARect.Top - total) / 2 + 1;
    break;
  case 2:
    y = ARect.Bottom - total + 1;
    break;
  default:
    y = ARect.Top + 1;
    break;
  }

  // Each line is laid out as if upright, then its start point is turned about the centre of ARect.
  // The renderer has been given the same angle for the text itself, so the block turns as a whole.
  TBlockDrawer drawer;
  drawer.SetOriginalRect(Rect(0, 0, 100, 100));
  drawer.SetAngle(AAngle);
  drawer.SetCurRect(ARect);
  drawer.SetRotationCenter(Point((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2));
  drawer.SetRotationType(rtRotationCenter);
  const int step = Round(AGab * (d / 2.54) / 10) + lineHeight;
  for (int i = 0; i < n; ++i) {
    const QString line = Lines[i];
    const int w = ACanvas.TextWidth(line);
    int x;
    switch (HAlign) {
    case 1:
      x = ARect.Right - w - 1;
      break;
    case 2:
      x = ARect.Left + (ARect.Right - ARect.Left - w) / 2;
      break;
    default:
      x = ARect.Left + 1;
      break;
    }
    const TPoint p = drawer.Rot(Point(x, y));
    renderer.TextOut(p.X, p.Y, APointX, &ACanvas, line);
    y += step;
  }
}

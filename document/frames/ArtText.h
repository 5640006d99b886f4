#pragma once
// Art text: the sub-part of a frame that draws the frame's text anti-aliased with effects
// (transparency, blur, outline, noise, spray, mirrors, gradient or texture fill, drop shadow).
#include "base/ValueStream.h"
#include "document/objects/DiagramPersistent.h"
#include "document/text/AAHostControl.h"
#include "document/text/TextEffects.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"

#include <memory>

// The fixed part of the art record, as documents and undo blocks hold it.
#pragma pack(push, 1)
struct TArtRecord {
  uint8_t Alpha;
  uint8_t Blur;
  uint8_t GradualOn;
  uint8_t GradualStyle;
  int32_t BeginColor;
  int32_t EndColor;
  uint8_t ShadowOn;
  uint8_t ShadowBlur;
  uint8_t ShadowAlpha;
  int32_t ShadowColor;
  int8_t OffsetX;
  int8_t OffsetY;
  uint8_t TextureOn;
  uint8_t TextureMode;
  uint8_t EOutline;
  uint8_t ENoise;
  uint8_t ESpray;
  uint8_t EaHMirror;
  uint8_t EaVMirror;
  uint8_t EQuality;
  uint8_t Visible;
};
#pragma pack(pop)
static_assert(sizeof(TArtRecord) == 30);

class TArt : public TDiagramPersistent {
public:
  explicit TArt(TPqControl* Owner);
  ~TArt() override;
  QString ClassName() const override { return QStringLiteral("TArt"); }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  TCustomParam& Effect() { return *FEffect; }
  const TCustomParam& Effect() const { return *FEffect; }
  // Copies only the holder's word-wrap flag.
  void SetEffect(const TCustomParam& Value) { FEffect->Assign(&Value); }
  TAAFontEx& AAFont() { return *FCText->AAFont(); }
  TAACustomText& Host() { return *FCText; }
  TPqControl* OwnerCompo() const { return FDControl; }

  // From another art text: the visibility and every effect setting through the setters (not the
  // texture picture and not the angle), then the change is reported.
  void Assign(const TPersistent* Source) override;
  // One undo or redo block with the owning frame's whole record.
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;

  // The art record: 30 bytes, a texture-present flag and, when set, the texture picture.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

  // Draws Lines in ARect: VAlign 0 top, 1 centre, 2 bottom; HAlign 1 right, 2 centre, else left;
  // AGab the line gap in millimetres; APointX the output scale of the shadow offsets; AFont the
  // frame's font already scaled to the zoom; AAngle the frame's angle, which turns the lines about
  // the centre. The effect keeps no angle of its own: one art text is drawn at every angle its
  // frame takes without changing.
  void DrawArt(TCanvas& ACanvas, const TRect& ARect, int VAlign, int HAlign, float AGab,
               const TStrings& Lines, TPointX APointX, const TFont& AFont, double AAngle);

private:
  bool FVisible = false;
  std::unique_ptr<TAACustomText> FCText;
  std::unique_ptr<TCustomParam> FEffect;
  TBitmap MemBmp;
};

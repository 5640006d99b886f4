#pragma once
// The settings of anti-aliased art text: an effect with three switchable parts (shadow, gradient,
// texture), wrapped in a parameter holder that also carries the rendering quality. Every setter
// leaves an unchanged value alone; otherwise it stores the value and redraws the owning frame.
#include "document/Collections.h"
#include "document/text/AAMask.h"
#include "document/text/TextOwner.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/Pictures.h"

#include <functional>
#include <memory>

class TPqStoreMgr;
class TAAGraphicControl;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Redraws a frame on its surface; nothing for a frame that is not on a page.
void RedrawControl(TTextOwner* Control);
// Fills one block of an undo entry with the frame's whole record, under the kind word Depict.
// Nothing unless undo recording is on.
void StoreControlData(TTextOwner* Control, TPqStoreMgr& AStore, bool AIsUndoData, const QString& Depict);

class TNotifyClass : public TPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TNotifyClass"); }
  TNotifyClass(TTextOwner* Owner, TNotifyEvent OnChanged)
      : FOnChanged(std::move(OnChanged)), FDControl(Owner) {}
  TNotifyClass(const TNotifyClass&) = delete;
  TNotifyClass& operator=(const TNotifyClass&) = delete;

  virtual void Changed();
  // A part's notification; passes on as this object's own change.
  virtual void ChildChanged(TObject* Sender);

  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
  TTextOwner* OwnerCompo() const { return FDControl; }
  void SetOwnerCompo(TTextOwner* Value) { FDControl = Value; }

protected:
  // Stores Value into Field and redraws the owning frame; false when nothing changed.
  template <typename T, typename V> bool Change(T& Field, V Value) {
    if (Field == static_cast<T>(Value)) return false;
    Field = static_cast<T>(Value);
    RedrawOwner();
    return true;
  }
  void RedrawOwner();

  TNotifyEvent FOnChanged;
  TTextOwner* FDControl;
};

// A part that can be switched off: while it is off, its changes are not passed on (its setters
// still redraw the frame).
class TEnabledClass : public TNotifyClass {
public:
  QString ClassName() const override { return QStringLiteral("TEnabledClass"); }
  using TNotifyClass::TNotifyClass;
  void Changed() override;
  bool GetAEnabled() const { return FAEnabled; }
  virtual void SetAEnabled(bool Value);
  // Copies the switch.
  void Assign(const TPersistent* Source) override;
  virtual void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

protected:
  bool FAEnabled = false;
};

class TAAShadow : public TEnabledClass {
  friend class TAAEffect;

public:
  QString ClassName() const override { return QStringLiteral("TAAShadow"); }
  using TEnabledClass::TEnabledClass;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;
  int GetBlur() const { return FBlur; }
  int GetAlpha() const { return FAlpha; }
  TColor GetColor() const { return FColor; }
  int GetOffsetX() const { return FOffsetX; }
  int GetOffsetY() const { return FOffsetY; }
  void SetBlur(int Value);
  void SetAlpha(int Value);
  void SetColor(TColor Value);
  void SetOffsetX(int Value);
  void SetOffsetY(int Value);
  void Assign(const TPersistent* Source) override;

private:
  uint8_t FBlur = 80;
  uint8_t FAlpha = 100;
  TColor FColor = 0x808080;
  int8_t FOffsetX = 2;
  int8_t FOffsetY = 2;
};

class TAAGradual : public TEnabledClass {
  friend class TAAEffect;

public:
  QString ClassName() const override { return QStringLiteral("TAAGradual"); }
  using TEnabledClass::TEnabledClass;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;
  TGradualStyle GetStyle() const { return FStyle; }
  TColor GetBeginColor() const { return FBeginColor; }
  TColor GetEndColor() const { return FEndColor; }
  void SetStyle(TGradualStyle Value);
  void SetBeginColor(TColor Value);
  void SetEndColor(TColor Value);
  void Assign(const TPersistent* Source) override;

private:
  TGradualStyle FStyle = gsLeftToRight;
  TColor FBeginColor = 0xFFFFFF;
  TColor FEndColor = 0;
};

class TAATexture : public TEnabledClass {
  friend class TAAEffect;

public:
  QString ClassName() const override { return QStringLiteral("TAATexture"); }
  using TEnabledClass::TEnabledClass;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;
  TTextureMode GetMode() const { return FMode; }
  void SetMode(TTextureMode Value);
  // The picture holder; its picture is the texture.
  const TImage& Image() const { return FImage; }
  // The texture picture; null when there is none.
  const TGraphic* GetPicture() const { return FImage.Picture.Graphic(); }
  bool HasPicture() const { return !FImage.Picture.Empty(); }
  // Take a copy of the picture (an empty one clears it) and redraw.
  void SetPicture(const TPicture& Value);
  void SetImage(const TImage& Value) { SetPicture(Value.Picture); }
  // Copies the mode and the picture.
  void Assign(const TPersistent* Source) override;

private:
  TImage FImage = [] {
    TImage image;
    image.Stretch = true;
    return image;
  }();
  TTextureMode FMode = tmStretched;
};

class TAAEffect : public TNotifyClass {
public:
  QString ClassName() const override { return QStringLiteral("TAAEffect"); }
  TAAEffect(TTextOwner* Owner, TNotifyEvent OnChanged);

  int GetAlpha() const { return FAlpha; }
  int GetBlur() const { return FBlur; }
  bool GetEOutline() const { return FEOutline; }
  int GetENoise() const { return FENoise; }
  int GetESpray() const { return FESpray; }
  double GetAngle() const { return FAngle; }
  bool GetEaHMirror() const { return FEaHMirror; }
  bool GetEaVMirror() const { return FEaVMirror; }
  void SetAlpha(int Value);
  void SetBlur(int Value);
  void SetEOutline(bool Value);
  void SetENoise(int Value);
  void SetESpray(int Value);
  void SetAngle(double Value);
  void SetEaHMirror(bool Value);
  void SetEaVMirror(bool Value);

  TAAShadow& Shadow() { return *FShadow; }
  TAAGradual& Gradual() { return *FGradual; }
  TAATexture& Texture() { return *FTexture; }
  const TAAShadow& Shadow() const { return *FShadow; }
  const TAAGradual& Gradual() const { return *FGradual; }
  const TAATexture& Texture() const { return *FTexture; }
  void SetShadow(const TAAShadow& Value) { FShadow->Assign(&Value); }
  void SetGradual(const TAAGradual& Value) { FGradual->Assign(&Value); }
  void SetTexture(const TAATexture& Value) { FTexture->Assign(&Value); }

  // Copies every setting and the three parts (the texture with its picture).
  void Assign(const TPersistent* Source) override;

  // The effect as keys of one INI section; reading keeps the current values for missing keys and
  // does not redraw. The angle and the texture picture are not part of it.
  virtual void LoadFromIni(const TIniFile& Ini, const QString& Section);
  virtual bool SaveToIni(TIniFile& Ini, const QString& Section) const;
  virtual void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

private:
  uint8_t FAlpha = 100;
  uint8_t FBlur = 0;
  std::unique_ptr<TAAGradual> FGradual;
  std::unique_ptr<TAAShadow> FShadow;
  std::unique_ptr<TAATexture> FTexture;
  bool FEOutline = false;
  uint8_t FENoise = 0;
  uint8_t FESpray = 0;
  double FAngle = 0;
  bool FEaHMirror = false;
  bool FEaVMirror = false;
};

class TCustomParam : public TNotifyClass {
public:
  QString ClassName() const override { return QStringLiteral("TCustomParam"); }
  TCustomParam(TAAGraphicControl* Owner, TTextOwner* DControl, TNotifyEvent OnChanged);

  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAAEQuality GetEQuality() const { return FEQuality; }
  // Follows the host renderer's quality: a value the renderer already has changes nothing.
  void SetEQuality(TAAEQuality Value);
  TAAEffect& FontEffect() { return *FFontEffect; }
  const TAAEffect& FontEffect() const { return *FFontEffect; }
  void SetFontEffect(const TAAEffect& Value) { FFontEffect->Assign(&Value); }
  TAAGraphicControl* Host() const { return FOwner; }
  // Copies only the word-wrap flag.
  void Assign(const TPersistent* Source) override;
  virtual void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

private:
  bool FWordWrap = false;
  TAAGraphicControl* FOwner;
  TAAEQuality FEQuality = aqHigh;
  std::unique_ptr<TAAEffect> FFontEffect;
};

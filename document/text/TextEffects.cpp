/*
 * A typical setter here brings its value into range, stores it only if it differs, redraws the
 * owning frame and then reports the change upward. A shadow, gradient or texture part reports to
 * its effect, and the effect to whoever built it, such as TCustomParam, which reports to its own
 * listener. A part that is switched off stops the chain at itself. Assign goes through the same
 * setters, so copying redraws and notifies, while loading from INI writes the fields directly and
 * does neither.
 */
#include "document/text/TextEffects.h"

#include "document/Store.h"
#include "document/text/AAHostControl.h"

#include <algorithm>

namespace {

// Clamping comes before the narrowing cast: 300 becomes 100, where the bare cast would wrap to 44.
uint8_t Percent(int Value) {
  return static_cast<uint8_t>(std::clamp(Value, 0, 100));
}
// The range fits int8_t with its sign: -35 becomes -20 and 200 becomes 20, not the -56 a bare cast
// gives.
int8_t Offset(int Value) {
  return static_cast<int8_t>(std::clamp(Value, -20, 20));
}

QString BoolText(bool Value) {
  return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// Booleans are written as True/False; a hand-edited 1/0 is understood as well.
bool ReadBool(const TIniFile& Ini, const QString& Section, const QString& Key, bool Default) {
  // A missing key reads as blank, so it and a blank value both end in Default.
  const QString v = Ini.ReadString(Section, Key, QString()).trimmed();
  if (v.isEmpty()) return Default;
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  const int n = v.toInt(&ok);
  // Text that is neither word nor number counts as false, not as Default; a nonzero integer such
  // as 2 counts as true.
  return ok && n != 0;
}

} // namespace

void RedrawControl(TTextOwner* Control) {
  if (Control) Control->Redraw();
}

void StoreControlData(TTextOwner* Control, TPqStoreMgr& AStore, bool AIsUndoData, const QString& Depict) {
  // Tested here once for the StoreData methods below, which pass their FDControl unchecked.
  if (!Control || !UndoRedoEnabled()) return;
  Control->WriteStoreBlock(AStore, AIsUndoData, QStringLiteral("Update"), 0, Depict);
}

// ---------------------------------------------------------------- TNotifyClass

void TNotifyClass::RedrawOwner() {
  RedrawControl(FDControl);
}

void TNotifyClass::Changed() {
  // Calling an empty std::function throws, so an object without a listener has to stop here.
  if (FOnChanged) FOnChanged(this);
}

// The sending part is dropped: the virtual Changed makes this object the sender for the next
// listener up.
void TNotifyClass::ChildChanged(TObject*) {
  Changed();
}

// ---------------------------------------------------------------- TEnabledClass

void TEnabledClass::Changed() {
  if (FAEnabled) TNotifyClass::Changed();
}

// The switch is stored before Changed tests it, so switching on redraws and notifies, while
// switching off only redraws.
void TEnabledClass::SetAEnabled(bool Value) {
  if (FAEnabled == Value) return;
  FAEnabled = Value;
  RedrawOwner();
  Changed();
}

// The cast accepts any kind of part: a gradient assigned to a shadow copies its switch here, then
// fails the shadow's own cast and gives nothing more.
void TEnabledClass::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TEnabledClass*>(Source))
    SetAEnabled(src->FAEnabled);
  else
    TNotifyClass::Assign(Source);
}

void TEnabledClass::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("적용"));
}

// ---------------------------------------------------------------- TAAShadow

void TAAShadow::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("그림자"));
}

// The clamped value is what gets compared, so SetBlur(150) on a blur of 100 neither redraws nor
// notifies.
void TAAShadow::SetBlur(int Value) {
  if (Change(FBlur, Percent(Value))) Changed();
}
void TAAShadow::SetAlpha(int Value) {
  if (Change(FAlpha, Percent(Value))) Changed();
}
void TAAShadow::SetColor(TColor Value) {
  if (Change(FColor, Value)) Changed();
}
void TAAShadow::SetOffsetX(int Value) {
  if (Change(FOffsetX, Offset(Value))) Changed();
}
void TAAShadow::SetOffsetY(int Value) {
  if (Change(FOffsetY, Offset(Value))) Changed();
}

void TAAShadow::Assign(const TPersistent* Source) {
  // The switch goes first, so the source's state decides whether the changes below are passed on.
  // Copying an enabled shadow with three differing values into a disabled one notifies four times;
  // copying a disabled one notifies not at all.
  TEnabledClass::Assign(Source);
  if (auto* src = dynamic_cast<const TAAShadow*>(Source)) {
    SetBlur(src->FBlur);
    SetAlpha(src->FAlpha);
    SetColor(src->FColor);
    SetOffsetX(src->FOffsetX);
    SetOffsetY(src->FOffsetY);
  }
}

// ---------------------------------------------------------------- TAAGradual

void TAAGradual::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("그라데이션"));
}

void TAAGradual::SetStyle(TGradualStyle Value) {
  if (Change(FStyle, Value)) Changed();
}
void TAAGradual::SetBeginColor(TColor Value) {
  if (Change(FBeginColor, Value)) Changed();
}
void TAAGradual::SetEndColor(TColor Value) {
  if (Change(FEndColor, Value)) Changed();
}

void TAAGradual::Assign(const TPersistent* Source) {
  TEnabledClass::Assign(Source);
  if (auto* src = dynamic_cast<const TAAGradual*>(Source)) {
    SetStyle(src->FStyle);
    SetBeginColor(src->FBeginColor);
    SetEndColor(src->FEndColor);
  }
}

// ---------------------------------------------------------------- TAATexture

void TAATexture::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("무늬"));
}

void TAATexture::SetMode(TTextureMode Value) {
  if (Change(FMode, Value)) Changed();
}

void TAATexture::SetPicture(const TPicture& Value) {
  // Only the copy is skipped when the part is handed its own picture. Pictures are not compared,
  // so the redraw and Changed follow on every call.
  if (&Value != &FImage.Picture) FImage.Picture.Assign(Value);
  RedrawOwner();
  Changed();
}

void TAATexture::Assign(const TPersistent* Source) {
  TEnabledClass::Assign(Source);
  if (auto* src = dynamic_cast<const TAATexture*>(Source)) {
    SetMode(src->FMode);
    // Redraws even when both textures already match, because SetPicture has no equality test.
    SetPicture(src->FImage.Picture);
  }
}

// ---------------------------------------------------------------- TAAEffect

TAAEffect::TAAEffect(TTextOwner* Owner, TNotifyEvent OnChanged) : TNotifyClass(Owner, std::move(OnChanged)) {
  // Each part gets a copy of this callback, which holds a bare this. That stays valid because the
  // effect owns its parts and can't be copied.
  auto child = [this](TObject* Sender) { ChildChanged(Sender); };
  FGradual = std::make_unique<TAAGradual>(Owner, child);
  FShadow = std::make_unique<TAAShadow>(Owner, child);
  FTexture = std::make_unique<TAATexture>(Owner, child);
}

void TAAEffect::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("문자효과"));
}

void TAAEffect::SetAlpha(int Value) {
  if (Change(FAlpha, Percent(Value))) Changed();
}
void TAAEffect::SetBlur(int Value) {
  if (Change(FBlur, Percent(Value))) Changed();
}
void TAAEffect::SetEOutline(bool Value) {
  if (Change(FEOutline, Value)) Changed();
}
void TAAEffect::SetENoise(int Value) {
  if (Change(FENoise, Percent(Value))) Changed();
}
void TAAEffect::SetESpray(int Value) {
  if (Change(FESpray, Percent(Value))) Changed();
}
// Stored as given, with no clamp or wrap: 370 stays 370.
void TAAEffect::SetAngle(double Value) {
  if (Change(FAngle, Value)) Changed();
}
void TAAEffect::SetEaHMirror(bool Value) {
  if (Change(FEaHMirror, Value)) Changed();
}
void TAAEffect::SetEaVMirror(bool Value) {
  if (Change(FEaVMirror, Value)) Changed();
}

void TAAEffect::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TAAEffect*>(Source);
  // A null source fails the cast too and goes to the base class with the foreign ones.
  if (!src) return TNotifyClass::Assign(Source);
  if (src == this) return;
  // Each differing value redraws and notifies by itself, so a listener can be called while the
  // effect is only half copied.
  SetAlpha(src->FAlpha);
  SetBlur(src->FBlur);
  SetENoise(src->FENoise);
  SetEOutline(src->FEOutline);
  SetEaHMirror(src->FEaHMirror);
  SetEaVMirror(src->FEaVMirror);
  SetESpray(src->FESpray);
  SetAngle(src->FAngle);
  FShadow->Assign(src->FShadow.get());
  FGradual->Assign(src->FGradual.get());
  FTexture->Assign(src->FTexture.get());
}

// Listeners are not told either, so a caller that needs the new values shown has to redraw by
// itself.
void TAAEffect::LoadFromIni(const TIniFile& Ini, const QString& Section) {
  // The current field serves as the default, and what is read passes the same clamp as in the
  // setter: Alpha=250 loads as 100.
  FAlpha = Percent(Ini.ReadInteger(Section, QStringLiteral("Alpha"), FAlpha));
  FBlur = Percent(Ini.ReadInteger(Section, QStringLiteral("Blur"), FBlur));
  FENoise = Percent(Ini.ReadInteger(Section, QStringLiteral("ENoise"), FENoise));
  FESpray = Percent(Ini.ReadInteger(Section, QStringLiteral("ESpray"), FESpray));
  FEOutline = ReadBool(Ini, Section, QStringLiteral("EOutline"), FEOutline);
  FEaHMirror = ReadBool(Ini, Section, QStringLiteral("EaHMirror"), FEaHMirror);
  FEaVMirror = ReadBool(Ini, Section, QStringLiteral("EaVMirror"), FEaVMirror);

  // The part's fields are set directly, as a friend, since its setters would redraw and notify key
  // by key.
  TAAShadow& s = *FShadow;
  s.FAEnabled = ReadBool(Ini, Section, QStringLiteral("Shadow"), s.FAEnabled);
  s.FAlpha = Percent(Ini.ReadInteger(Section, QStringLiteral("ShadowAlpha"), s.FAlpha));
  s.FBlur = Percent(Ini.ReadInteger(Section, QStringLiteral("ShadowBlur"), s.FBlur));
  s.FColor = Ini.ReadInteger(Section, QStringLiteral("ShadowColor"), s.FColor);
  s.FOffsetX = Offset(Ini.ReadInteger(Section, QStringLiteral("ShadowOffsetX"), s.FOffsetX));
  s.FOffsetY = Offset(Ini.ReadInteger(Section, QStringLiteral("ShadowOffsetY"), s.FOffsetY));

  TAAGradual& g = *FGradual;
  g.FAEnabled = ReadBool(Ini, Section, QStringLiteral("Gradual"), g.FAEnabled);
  g.FBeginColor = Ini.ReadInteger(Section, QStringLiteral("GradualBeginColor"), g.FBeginColor);
  g.FEndColor = Ini.ReadInteger(Section, QStringLiteral("GradualEndColor"), g.FEndColor);
  const int style = Ini.ReadInteger(Section, QStringLiteral("GradualStyle"), g.FStyle);
  // An out-of-range number gives style 0, not the current style. A style added after gsCenterToTB
  // would load as 0 until this limit moves with it.
  g.FStyle = static_cast<TGradualStyle>(style < 0 || style > gsCenterToTB ? 0 : style);

  TAATexture& t = *FTexture;
  t.FAEnabled = ReadBool(Ini, Section, QStringLiteral("Texture"), t.FAEnabled);
  const int mode = Ini.ReadInteger(Section, QStringLiteral("TextureMode"), t.FMode);
  // The same rule with tmNormal as the upper limit: -1 loads as mode 0.
  t.FMode = static_cast<TTextureMode>(mode < 0 || mode > tmNormal ? 0 : mode);
}

bool TAAEffect::SaveToIni(TIniFile& Ini, const QString& Section) const {
  bool ok = true;
  // The &= evaluates its right side even when ok is already false, so one failed write doesn't
  // keep the later keys from being written.
  auto num = [&](const char* Key, int Value) { ok &= Ini.WriteInteger(Section, QLatin1String(Key), Value); };
  auto flag = [&](const char* Key, bool Value) {
    ok &= Ini.WriteString(Section, QLatin1String(Key), BoolText(Value));
  };
  // The key names must match those in LoadFromIni, where an unknown name would silently leave the
  // current value in place.
  num("Alpha", FAlpha);
  num("Blur", FBlur);
  num("ENoise", FENoise);
  num("ESpray", FESpray);
  flag("EOutline", FEOutline);
  flag("EaHMirror", FEaHMirror);
  flag("EaVMirror", FEaVMirror);
  flag("Shadow", FShadow->GetAEnabled());
  num("ShadowAlpha", FShadow->GetAlpha());
  num("ShadowBlur", FShadow->GetBlur());
  num("ShadowColor", FShadow->GetColor());
  num("ShadowOffsetX", FShadow->GetOffsetX());
  num("ShadowOffsetY", FShadow->GetOffsetY());
  flag("Gradual", FGradual->GetAEnabled());
  num("GradualBeginColor", FGradual->GetBeginColor());
  num("GradualEndColor", FGradual->GetEndColor());
  // Written as the enumerator's number, so reordering TGradualStyle would change what saved
  // sections mean; TextureMode below depends on its enum likewise.
  num("GradualStyle", FGradual->GetStyle());
  flag("Texture", FTexture->GetAEnabled());
  num("TextureMode", FTexture->GetMode());
  return ok;
}

// ---------------------------------------------------------------- TCustomParam

TCustomParam::TCustomParam(TAAGraphicControl* Owner, TTextOwner* DControl, TNotifyEvent OnChanged)
    : TNotifyClass(DControl, std::move(OnChanged)), FOwner(Owner) {
  // A change in a part thus climbs two levels, part to effect to this holder, before OnChanged is
  // called with the holder as sender.
  FFontEffect = std::make_unique<TAAEffect>(DControl, [this](TObject* Sender) { ChildChanged(Sender); });
}

void TCustomParam::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreControlData(FDControl, AStore, AIsUndoData, QStringLiteral("테두리"));
}

void TCustomParam::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TCustomParam*>(Source))
    SetWordWrap(src->FWordWrap);
  else
    TNotifyClass::Assign(Source);
}

void TCustomParam::SetWordWrap(bool Value) {
  if (Change(FWordWrap, Value)) Changed();
}

void TCustomParam::SetEQuality(TAAEQuality Value) {
  // With a renderer, its quality decides whether Value is new; FEQuality is compared only when
  // there is no host or the host has no renderer.
  TAAFontEx* renderer = FOwner ? FOwner->AAFont() : nullptr;
  const TAAEQuality current = renderer ? renderer->GetQuality() : FEQuality;
  if (Value == current) return;
  FEQuality = Value;
  // The renderer is updated before Changed, so a listener already finds the new quality there.
  if (renderer) renderer->SetQuality(Value);
  Changed();
}

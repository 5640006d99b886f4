/*
 * Keeps each text cell's font, angle, rectangle and text, with font and angle following the owning
 * object until set directly. Every setter returns early on an equal value, otherwise stores it and
 * calls Changed. The object's own changes come in through ObjectAngleChanged and
 * ObjectFontChanged, which use the same setters.
 */
#include "document/TextCells.h"

#include "document/Control.h"

#include <algorithm>

namespace {
bool SameFont(const TFont& A, const TFont& B) {
  return A.Name == B.Name && A.Height == B.Height && A.PixelsPerInch == B.PixelsPerInch &&
         A.Charset == B.Charset && A.Color == B.Color && A.Style == B.Style &&
         A.Orientation == B.Orientation && A.Pitch == B.Pitch;
}
} // namespace

// Without an owning object the cell keeps the default font and angle 0.
TTextCell::TTextCell(TCollection* Collection) : TCollectionItem(Collection) {
  if (TPqControl* owner = GetOwnerCompo()) {
    FFont = *owner->Font;
    FAngle = owner->GetAngle();
  }
}

TPqControl* TTextCell::GetOwnerCompo() const {
  auto* cells = dynamic_cast<TTextCells*>(GetCollection());
  return cells ? cells->GetOwnerCompo() : nullptr;
}

void TTextCell::SetAngle(double Value) {
  if (FAngle == Value) return;
  FAngle = Value;
  FDControlAngle = false;
  Changed(false);
}

void TTextCell::SetDControlAngle(bool Value) {
  if (FDControlAngle == Value) return;
  FDControlAngle = Value;
  // Following again takes the object's angle at once; switching it off keeps the current one.
  if (FDControlAngle) ObjectAngleChanged();
}

void TTextCell::SetFont(const TFont& Value) {
  if (SameFont(FFont, Value)) return;
  FFont = Value;
  FDControlFont = false;
  Changed(false);
}

void TTextCell::SetDControlFont(bool Value) {
  if (FDControlFont == Value) return;
  FDControlFont = Value;
  if (FDControlFont) ObjectFontChanged();
}

void TTextCell::ObjectAngleChanged() {
  TPqControl* owner = GetOwnerCompo();
  if (!owner || !FDControlAngle) return;
  SetAngle(owner->GetAngle());
  // SetAngle clears the flag when the angle differs; unless restored, the cell would follow only
  // one change.
  FDControlAngle = true;
}

void TTextCell::ObjectFontChanged() {
  TPqControl* owner = GetOwnerCompo();
  if (!owner || !FDControlFont) return;
  SetFont(*owner->Font);
  FDControlFont = true;
}

void TTextCell::SetBoundsRect(const TRect& Value) {
  // Corners (10, 20, 4, 5) become left 4, top 5, width 6, height 15.
  const TRect r(std::min(Value.Left, Value.Right), std::min(Value.Top, Value.Bottom),
                std::max(Value.Left, Value.Right), std::max(Value.Top, Value.Bottom));
  if (r == GetBoundsRect()) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  Changed(false);
}

void TTextCell::SetText(const QString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

// The item is ignored: a change to one cell redraws the whole object.
void TTextCells::Update(TCollectionItem*) {
  if (FDControl && FDControl->Diagram) FDControl->Redraw();
}

/*
 * Holds the texts of a drawn object as cells in a collection, with their undo steps and stored
 * form. A cell takes its object's angle and font while its two follow flags are on, and setting a
 * different one through the cell's setters turns the flag off. Block settings live in the
 * collection, and several are copied to the first cell. Reading and writing must keep the same
 * field order: block settings, cell count, then the cells, with the version rule deciding which
 * fields and which string form are read.
 */
#include "document/text/TextCells.h"
#include "document/ReadLimits.h"

#include "document/AboutSettings.h"
#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/Store.h"

#include "base/ValueStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Compares fewer fields than the full comparison in KeepFont. SetFont therefore ignores a font
// that differs only in a field not listed here, and the cell goes on following its object.
bool SameFont(const TFont& A, const TFont& B) {
  return A.Name == B.Name && A.Height == B.Height && A.PixelsPerInch == B.PixelsPerInch &&
         A.Charset == B.Charset && A.Color == B.Color && A.Style == B.Style &&
         A.Orientation == B.Orientation && A.Pitch == B.Pitch;
}

// True when either the owner itself or its document is loading. A cell without an owner never
// counts as loading.
bool OwnerLoading(const TTextOwner* Owner) {
  if (!Owner) return false;
  if (Owner->OwnerLoadSave()) return true;
  TDocumentServices* report = Owner->GetDocument();
  return report && report->IsLoading();
}

// The cell record's fixed part, as documents store it.
#pragma pack(push, 1)
struct TCellBlock {
  Byte WordWrap;
  Byte Clip;
  double Angle;
  // Height comes first and Width last, unlike the usual left, top, width, height; the order is
  // part of the stored form.
  int32_t Height, Top, Left, Width;
  Byte DControlFont;
  Byte Alignment;
  Byte AlignVert;
  Byte RotateFont;
  Byte DControlAngle;
};
#pragma pack(pop)
// 2 flag bytes + 8 for the angle + 4 * 4 for the bounds + 5 trailing bytes = 31. Without the
// packing, alignment padding would make the block larger and shift its fields.
static_assert(sizeof(TCellBlock) == 31);

} // namespace

// ---------------------------------------------------------------- version rule

bool TextCellsNewForm(const TTextOwner* Owner) {
  const int threshold = ConvertDateThreshold();
  TDocumentServices* report = Owner ? Owner->GetDocument() : nullptr;
  // A label template reads as the document in the window was written.
  if (report && report->IsLabelTemplate()) {
    // Only a new enough shown document settles the answer here; otherwise the template falls
    // through to the rules below, its own version included.
    const TDocumentServices* shown = report->ShownDocument();
    if (shown && shown->WriterVersion() >= threshold) return true;
  }
  // Asked before the rule for cells without a document, so sample conversion selects the older
  // form for them too.
  if (FormLinkOf(report).IsConvertSample) return false;
  // Cells outside any document are this program's own.
  if (!report) return true;
  // A writer version equal to the threshold already counts as the newer form.
  return report->WriterVersion() >= threshold;
}

// ---------------------------------------------------------------- cell

TTextCell::TTextCell(TCollection* Collection) : TCollectionItem(Collection) {
  // KeepAngle rather than SetAngle: the latter would turn off the follow flag, which a new cell
  // has on, and report a change.
  if (TTextOwner* owner = GetOwnerCompo()) KeepAngle(owner->GetAngle());
}

// Only stores the value: the follow flag stays as it is and no change is reported, so callers look
// after both.
void TTextCell::KeepAngle(double Value) {
  // A negative zero is kept as well: the record writes the angle back bit for bit.
  if (FRare)
    FRare->Angle = Value;
  else if (Value != 0 || std::signbit(Value))
    Rare().Angle = Value;
}

const TFont& TTextCell::SharedFont() const {
  static const TFont none;
  TTextOwner* owner = GetOwnerCompo();
  return owner ? owner->OwnerFont() : none;
}

// Depends on FDControlFont, which must be set before the call. A cell that has an owner but does
// not follow it gets its own copy even of an equal font, so that later changes to the object's
// font don't reach it. A following cell may also hold a copy, when the fonts differ, until
// ObjectFontChanged drops it.
void TTextCell::KeepFont(const TFont& Value) {
  // Every field counts here, also those no record stores: a shared font must be the very same.
  if ((FDControlFont || !GetOwnerCompo()) && Value == SharedFont()) {
    if (FRare) FRare->OwnFont.reset();
  } else if (FRare && FRare->OwnFont) {
    *FRare->OwnFont = Value;
  } else {
    Rare().OwnFont = std::make_unique<TFont>(Value);
  }
}

// The cast gives nullptr both for a cell without a collection and for one in another kind of
// collection.
TTextOwner* TTextCell::GetOwnerCompo() const {
  auto* cells = dynamic_cast<TTextCells*>(GetCollection());
  return cells ? cells->GetOwnerCompo() : nullptr;
}

void TTextCell::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TTextCell*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FLeft = other->FLeft;
  FTop = other->FTop;
  FWidth = other->FWidth;
  FHeight = other->FHeight;
  FText = other->FText;
  FClip = other->FClip;
  FWordWrap = other->FWordWrap;
  FAlignment = other->FAlignment;
  FAlignVert = other->FAlignVert;
  FRotateFont = other->FRotateFont;
  // Copying the font is a change of the cell's font: the copy stops following its own object.
  FDControlFont = false;
  KeepFont(other->GetFont());
  // The angle goes before its flag, because SetAngle clears the flag. If a following source at 90
  // is copied to a cell at 30 whose object is at 30, the cell holds 90 briefly, then the flag
  // comes back on and it returns to 30.
  SetAngle(other->GetAngle());
  SetDControlAngle(other->FDControlAngle);
  Changed(false);
}

// Setting the angle the cell already has changes nothing, so a following cell goes on following.
// Negative zero equals zero here.
void TTextCell::SetAngle(double Value) {
  if (GetAngle() == Value) return;
  KeepAngle(Value);
  FDControlAngle = false;
  Changed(false);
}

void TTextCell::SetDControlAngle(bool Value) {
  if (FDControlAngle == Value) return;
  FDControlAngle = Value;
  // Normally a cell that stops following keeps its angle, but during loading it goes back to 0.
  // Without the rare part the angle is 0 already.
  if (!Value && OwnerLoading(GetOwnerCompo()) && FRare) FRare->Angle = 0;
  if (FDControlAngle) ObjectAngleChanged();
}

void TTextCell::SetFont(const TFont& Value) {
  if (SameFont(GetFont(), Value)) return;
  FDControlFont = false;
  KeepFont(Value);
  Changed(false);
}

void TTextCell::SetDControlFont(bool Value) {
  if (FDControlFont == Value) return;
  // A cell that stops following keeps the font it has.
  if (!Value && !(FRare && FRare->OwnFont) && GetOwnerCompo())
    Rare().OwnFont = std::make_unique<TFont>(GetFont());
  FDControlFont = Value;
  // The flag has to be on by now, since ObjectFontChanged does nothing for a cell that doesn't
  // follow.
  if (FDControlFont) ObjectFontChanged();
}

void TTextCell::ObjectAngleChanged() {
  TTextOwner* owner = GetOwnerCompo();
  if (!owner || !FDControlAngle) return;
  SetAngle(owner->GetAngle());
  // SetAngle has just cleared the flag if the angle differed; without this line the cell would
  // follow its object only once.
  FDControlAngle = true;
}

void TTextCell::ObjectFontChanged() {
  TTextOwner* owner = GetOwnerCompo();
  if (!owner || !FDControlFont) return;
  // Compared before the cell's own copy is dropped, as afterwards both sides would be the object's
  // font. A cell already sharing that font finds no difference and reports no change.
  const bool differs = !SameFont(GetFont(), owner->OwnerFont());
  if (FRare) FRare->OwnFont.reset();
  if (differs) Changed(false);
}

void TTextCell::SetBoundsRect(const TRect& Value) {
  // Swapped edges are put in order, so width and height never come out negative for ordinary
  // coordinates: Left 50 and Right 20 become left 20 and width 30.
  const TRect r(std::min(Value.Left, Value.Right), std::min(Value.Top, Value.Bottom),
                std::max(Value.Left, Value.Right), std::max(Value.Top, Value.Bottom));
  if (r == GetBoundsRect()) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  Changed(false);
}

TRect TTextCell::GetDiagramRect() const {
  TTextOwner* owner = GetOwnerCompo();
  return owner ? owner->CellToSurfaceRect(GetBoundsRect()) : GetBoundsRect();
}

void TTextCell::RecordedChange(const std::function<void()>& Change) {
  TTextOwner* owner = GetOwnerCompo();
  TDocumentServices* report = owner ? owner->GetDocument() : nullptr;
  if (!report) {
    Change();
    return;
  }
  // The store gets a callback that writes the snapshot and the change to run. Without a document
  // there is no store to reach, and the change runs directly above.
  report->Store->RecordChange([this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, IsUndo); }, Change);
}

void TTextCell::SetText(const QString& Value) {
  // Tested before recording, so setting the same text leaves no empty undo step.
  if (FText == Value) return;
  RecordedChange([&] {
    FText = Value;
    Changed(false);
  });
}

void TTextCell::SetAlignVert(TTextLayout Value) {
  if (FAlignVert == Value) return;
  RecordedChange([&] {
    FAlignVert = Value;
    Changed(false);
  });
}

void TTextCell::SetAlignment(TPqAlignment Value) {
  // The field is a byte, and SetField needs both arguments of one type, hence the cast. Unlike
  // text and vertical alignment, this change is not recorded for undo.
  SetField(FAlignment, Byte(Value));
}
void TTextCell::SetClip(bool Value) {
  SetField(FClip, Value);
}
void TTextCell::SetRotateFont(bool Value) {
  SetField(FRotateFont, Value);
}
void TTextCell::SetWordWrap(bool Value) {
  SetField(FWordWrap, Value);
}
void TTextCell::SetALineGab(float Value) {
  SetMirror(&TMirrors::ALineGab, Value);
}
void TTextCell::SetAngle2(double Value) {
  SetMirror(&TMirrors::Angle2, Value);
}
void TTextCell::SetDWidth(float Value) {
  SetMirror(&TMirrors::DWidth, Value);
}
void TTextCell::SetTBColor(TColor Value) {
  SetMirror(&TMirrors::TBColor, Value);
}
void TTextCell::SetTEColor(TColor Value) {
  SetMirror(&TMirrors::TEColor, Value);
}
void TTextCell::SetTVisible(bool Value) {
  SetMirror(&TMirrors::TVisible, Value);
}

void TTextCell::WriteData(TPqWriterStream& Writer) {
  TCellBlock b{};
  b.WordWrap = FWordWrap;
  b.Clip = FClip;
  // The angle, like the font below, is written as currently in effect, even when it comes from the
  // object.
  b.Angle = GetAngle();
  b.Height = FHeight;
  b.Top = FTop;
  b.Left = FLeft;
  b.Width = FWidth;
  b.DControlFont = FDControlFont;
  b.Alignment = Byte(FAlignment);
  b.AlignVert = Byte(FAlignVert);
  b.RotateFont = FRotateFont;
  b.DControlAngle = FDControlAngle;
  Writer.WriteRecord(b);
  Writer.WriteStringW(FText);
  Writer.WriteFont(GetFont());
}

// Fills the fields directly instead of through the setters, which would clear the follow flags
// just read and report changes midway.
void TTextCell::ReadData(TPqReaderStream& Reader) {
  const auto b = Reader.ReadRecord<TCellBlock>();
  FWordWrap = b.WordWrap != 0;
  FClip = b.Clip != 0;
  // A damaged angle would poison every later computation with it.
  KeepAngle(std::isfinite(b.Angle) ? b.Angle : 0);
  FHeight = b.Height;
  FTop = b.Top;
  FLeft = b.Left;
  FWidth = b.Width;
  FDControlFont = b.DControlFont != 0;
  // Ordinals beyond the known values come from damage; they read as the defaults.
  FAlignment = b.Alignment <= Byte(tpqSame) ? TPqAlignment(b.Alignment) : tpqCenter;
  FAlignVert = b.AlignVert <= Byte(tlBottom) ? TTextLayout(b.AlignVert) : tlCenter;
  FRotateFont = b.RotateFont != 0;
  FDControlAngle = b.DControlAngle != 0;
  // Both forms carry the same encoding today; the older one is the narrow-string overload.
  FText = TextCellsNewForm(GetOwnerCompo()) ? Reader.ReadStringW(MaxLabelTextChars)
                                            : Reader.ReadString(MaxLabelTextChars);
  // Starts from the current font, so anything ReadFont leaves alone keeps its value. KeepFont then
  // shares the object's font again if the cell follows it and the two are identical.
  TFont font = GetFont();
  Reader.ReadFont(font);
  KeepFont(font);
}

void TTextCell::StoreData(TPqStoreMgr& Store, bool IsUndo) {
  if (!UndoRedoEnabled()) return;
  if (TTextOwner* owner = GetOwnerCompo())
    owner->WriteStoreBlock(Store, IsUndo, QStringLiteral("Update"), 0, QStringLiteral("문자열"));
}

// ---------------------------------------------------------------- collection

void TTextCells::Update(TCollectionItem*) {
  // The item is ignored: a change to one cell redraws the whole object.
  if (FDControl && FDControl->OwnerOnPage()) FDControl->Redraw();
}

// The collection's value is the one that gets stored; the first cell only mirrors it. An empty
// collection just keeps the value.
void TTextCells::SetALineGab(float Value) {
  Keep3D(&T3D::ALineGab, Value);
  if (TTextCell* c = First()) c->SetALineGab(Value);
  Changed();
}

void TTextCells::SetAngle2(double Value) {
  Keep3D(&T3D::Angle2, Value);
  if (TTextCell* c = First()) c->SetAngle2(Value);
  Changed();
}

void TTextCells::SetDWidth(float Value) {
  // An equal depth returns before reaching the first cell, so a newly made first cell must be
  // given its depth separately, as ReadData does.
  if (GetDWidth() == Value) return;
  Keep3D(&T3D::DWidth, Value);
  if (TTextCell* c = First()) c->SetDWidth(Value);
  Changed();
}

void TTextCells::SetTBColor(TColor Value) {
  Keep3D(&T3D::TBColor, Value);
  if (TTextCell* c = First()) c->SetTBColor(Value);
  Changed();
}

void TTextCells::SetTEColor(TColor Value) {
  Keep3D(&T3D::TEColor, Value);
  if (TTextCell* c = First()) c->SetTEColor(Value);
  Changed();
}

void TTextCells::SetTVisible(bool Value) {
  Keep3D(&T3D::TVisible, Value);
  if (TTextCell* c = First()) c->SetTVisible(Value);
  Changed();
}

void TTextCells::SetACharGab(float Value) {
  Keep3D(&T3D::ACharGab, Value);
  Changed();
}

void TTextCells::SetEqualHoriz(bool Value) {
  Keep3D(&T3D::EqualHoriz, Value);
  Changed();
}

void TTextCells::SetEqualVert(bool Value) {
  Keep3D(&T3D::EqualVert, Value);
  Changed();
}

void TTextCells::SetCharScale(int16_t Value) {
  Keep3D(&T3D::CharScale, Value);
  Changed();
}

void TTextCells::SetCharLeftStart(Byte Value) {
  Keep3D(&T3D::CharLeftStart, Value);
  Changed();
}

void TTextCells::SetCharTopStart(Byte Value) {
  Keep3D(&T3D::CharTopStart, Value);
  Changed();
}

const TTextCells::T3D& TTextCells::ThreeD() const {
  // One shared set of defaults answers for collections that changed nothing, so reading a setting
  // never allocates.
  static const T3D defaults;
  return F3D ? *F3D : defaults;
}

TTextCells3DBlock TTextCells::Get3DBlock() const {
  const T3D& d = ThreeD();
  return TTextCells3DBlock{d.Angle2, d.DWidth, d.TBColor, d.TEColor};
}

void TTextCells::Set3DBlock(const TTextCells3DBlock& Block) {
  // Values that are not finite fall back to the defaults of T3D, 45 degrees and a depth of 10.
  // Neither the first cell nor the owner is told.
  Keep3D(&T3D::Angle2, std::isfinite(Block.Angle2) ? Block.Angle2 : 45.0);
  Keep3D(&T3D::DWidth, std::isfinite(Block.DWidth) ? Block.DWidth : 10.0f);
  Keep3D(&T3D::TBColor, TColor(Block.TBColor));
  Keep3D(&T3D::TEColor, TColor(Block.TEColor));
}

void TTextCells::WriteData(TPqWriterStream& Writer) {
  Writer.WriteBoolean(GetTVisible());
  // The block is present only when 3D text is visible, so the flag before it tells the reader
  // whether to expect it.
  if (GetTVisible()) Writer.WriteRecord(Get3DBlock());
  const T3D& s = ThreeD();
  Writer.WriteFloat(s.ALineGab);
  Writer.WriteFloat(s.ACharGab);
  Writer.WriteBoolean(s.EqualHoriz);
  Writer.WriteBoolean(s.EqualVert);
  Writer.WriteBoolean(s.ChangeCharScale);
  Writer.WriteInteger(s.CharScale);
  Writer.WriteByte(s.CharLeftStart);
  Writer.WriteByte(s.CharTopStart);
  Writer.WriteInteger(Count());
  for (int i = 0; i < Count(); ++i)
    Items(i)->WriteData(Writer);
}

void TTextCells::ReadData(TPqReaderStream& Reader) {
  const bool visible = Reader.ReadBoolean();
  Keep3D(&T3D::TVisible, visible);
  if (visible) Set3DBlock(Reader.ReadRecord<TTextCells3DBlock>());
  // Gaps are stored as doubles and held as floats: a stored 1e300 or not-a-number is damage, and
  // the narrowing itself must not overflow.
  Keep3D(&T3D::ALineGab, float(ClampCoord(Reader.ReadFloat())));
  // The older form has none of these fields and goes straight to the cell count; the collection
  // then keeps the values it had.
  if (TextCellsNewForm(FDControl)) {
    Keep3D(&T3D::ACharGab, float(ClampCoord(Reader.ReadFloat())));
    Keep3D(&T3D::EqualHoriz, Reader.ReadBoolean());
    Keep3D(&T3D::EqualVert, Reader.ReadBoolean());
    Keep3D(&T3D::ChangeCharScale, Reader.ReadBoolean());
    Keep3D(&T3D::CharScale, int16_t(Reader.ReadInteger()));
    Keep3D(&T3D::CharLeftStart, Reader.ReadByte());
    Keep3D(&T3D::CharTopStart, Reader.ReadByte());
  }
  // A scale of 0 means full size here. The check follows the narrowing to 16 bits, so a stored
  // 65536, which becomes 0, also ends as 100.
  if (GetCharScale() == 0) Keep3D(&T3D::CharScale, int16_t(100));
  const int32_t count = Reader.ReadInteger();
  // A cell record is at least its block, an empty text and a font: a count beyond what the
  // stream can hold is damage, found before anything is made.
  constexpr int64_t MinCell = 31 + 4 + 4 + 4 + 4 + 4 + 1;
  // MinCell comes to 52 bytes, so 520 remaining bytes allow at most 10 cells. Dividing the
  // remainder avoids multiplying an unchecked count.
  if (count < 0 || count > Reader.Stream().Remaining() / MinCell)
    throw EReadError(QStringLiteral("Stream read error"));
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < count; ++i)
      Add()->ReadData(Reader);
  } catch (...) {
    // The update must be closed on failure too, or the collection would stay in its updating
    // state. Cells read before the failure remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Clear removed the old first cell, so the settings are set again to reach the new one.
  SetALineGab(GetALineGab());
  SetTVisible(visible);
  if (visible) {
    const TTextCells3DBlock b = Get3DBlock();
    SetAngle2(b.Angle2);
    // The stored depth is the collection's already; the first cell still takes it.
    if (TTextCell* c = First()) c->SetDWidth(b.DWidth);
    SetTBColor(b.TBColor);
    SetTEColor(b.TEColor);
  }
}

void TTextCells::StoreData(TPqStoreMgr& Store, bool IsUndo) {
  if (!UndoRedoEnabled()) return;
  if (FDControl)
    FDControl->WriteStoreBlock(Store, IsUndo, QStringLiteral("Update"), 0, QStringLiteral("문자열"));
}

bool TTextCells::IsTextGroup(int Number) {
  // Both ends are included: 111 and 220 are text groups, 112 and 219 are not.
  return (Number >= 100 && Number <= 111) || (Number >= 220 && Number <= 223);
}

bool TTextCells::WriteGroup(TPqWriterStream& Writer, int Number) {
  if (!IsTextGroup(Number)) return false;
  if (Number == 110)
    Writer.WriteInteger(FDControl ? int32_t(FDControl->OwnerReserve()) : 0);
  else if (Number == 111)
    Writer.WriteRecord(Get3DBlock());
  else
    WriteData(Writer);
  return true;
}

bool TTextCells::RestoreGroup(TPqReaderStream& Reader, int Number) {
  // Returns before reading anything, so the stream is still at the group's start for the caller.
  if (!IsTextGroup(Number)) return false;
  if (Number == 110) {
    // Read even without an owner, so the stream moves past the value; one out of range becomes
    // srNone.
    const int32_t reserve = Reader.ReadInteger();
    if (FDControl)
      FDControl->SetOwnerReserve(reserve >= 0 && reserve <= int32_t(srFitText) ? TShapeReserve(reserve)
                                                                               : srNone);
  } else if (Number == 111) {
    Set3DBlock(Reader.ReadRecord<TTextCells3DBlock>());
  } else {
    ReadData(Reader);
  }
  return true;
}

/*
 * Keeps a control's stretch handles and draw points, and stores the handles as fixed little-endian
 * records. Handle setters call Changed only when a value differs, and the collection's Update
 * override passes the news to the owning control. ReadData and Assign write the fields directly
 * and so bypass the setters. Writing may shift positions by the registration point; reading adds
 * nothing back.
 */
#include "document/objects/StretchHandles.h"
#include "document/ReadLimits.h"

#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/objects/Control.h"

#include <QtEndian>
#include <cstring>

void TStretchHandle::SetOrX(double Value) {
  if (FOrX == Value) return;
  FOrX = Value;
  Changed(false);
}

void TStretchHandle::SetOrY(double Value) {
  if (FOrY == Value) return;
  FOrY = Value;
  Changed(false);
}

void TStretchHandle::SetOrPoint(const TPointX& Value) {
  if (FOrX == Value.X && FOrY == Value.Y) return;
  FOrX = Value.X;
  FOrY = Value.Y;
  // Both coordinates are in place before the single notification, so the owner is not told of a
  // half-moved point, as it could be with SetOrX followed by SetOrY.
  Changed(false);
}

void TStretchHandle::SetStyle(THandleStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}

void TStretchHandle::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

TPqControl* TStretchHandle::GetDControl() const {
  // The cast also gives nullptr for a handle without a collection, so DiagramPoint can rely on the
  // result alone.
  auto* handles = dynamic_cast<TStretchHandles*>(GetCollection());
  return handles ? handles->GetDControl() : nullptr;
}

TPoint TStretchHandle::DiagramPoint() const {
  if (TPqControl* owner = GetDControl()) return owner->HandleSurfacePoint(this);
  return TPoint(Round(FOrX), Round(FOrY));
}

void TStretchHandle::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TStretchHandle*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FOrX = other->FOrX;
  FOrY = other->FOrY;
  Cursor = other->Cursor;
  Data = other->Data;
}

// A new handle starts at 0, 0 with hsSize, so setters given those values report nothing; Cursor
// and Data are plain fields and never notify.
TStretchHandle* TStretchHandles::Add(int OrX, int OrY, TCursor Cursor, int Data, THandleStyle Style) {
  TStretchHandle* h = Add();
  h->SetOrX(OrX);
  h->SetOrY(OrY);
  h->Cursor = Cursor;
  h->Data = Data;
  h->SetStyle(Style);
  return h;
}

TStretchHandle* TStretchHandles::FindByData(int Data) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Data == Data) return Items(i);
  return nullptr;
}

void TStretchHandles::Update(TCollectionItem*) {
  // The item is ignored: the owner learns that something changed, not which handle.
  if (FDControl) FDControl->HandlesMoved();
}

void TDrawPoint::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TDrawPoint*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FX = other->FX;
  FY = other->FY;
}

TDrawPoint* TDrawPoints::Add(int X, int Y) {
  TDrawPoint* p = Add();
  p->SetX(X);
  p->SetY(Y);
  return p;
}

void TDrawPoints::Append(const TDrawPoints& Other) {
  // The count is fixed first because Add lengthens Other when it is this list: 3 points become 6,
  // while a live Count() would keep moving ahead of i.
  const int n = Other.Count(); // Other may be this list
  for (int i = 0; i < n; ++i)
    Add()->Assign(Other.Items(i));
}

namespace {
void PutBytes(Byte* Block, int Offset, const void* Value, int Size) {
  std::memcpy(Block + Offset, Value, Size);
}
} // namespace

namespace {

// A user sample of a line is stored relative to the surface's registration point.
TPoint RegOffsetOf(const TPqControl* Owner) {
  if (TDocumentServices* report = Owner ? Owner->GetDocument() : nullptr)
    if (report->IsRegUser && report->IsRegLine) return report->RegPoint;
  return TPoint(0, 0);
}

void WriteOneHandle(TPqWriterStream& Writer, double OrX, double OrY, TCursor Cursor, int Data,
                    THandleStyle Style, bool Visible) {
  // The fields fill the record without padding: 8 + 8 + 2 + 4 + 4 + 1 = 27 bytes. Data at 18 and
  // style at 22 are not aligned to their size, hence the byte copies.
  Byte block[StretchHandleRecordSize];
  const double x = qToLittleEndian(OrX);
  const double y = qToLittleEndian(OrY);
  const int16_t cursor = qToLittleEndian<int16_t>(Cursor);
  const int32_t data = qToLittleEndian<int32_t>(Data);
  const uint32_t style = qToLittleEndian<uint32_t>(Style);
  PutBytes(block, 0, &x, 8);
  PutBytes(block, 8, &y, 8);
  PutBytes(block, 16, &cursor, 2);
  PutBytes(block, 18, &data, 4);
  PutBytes(block, 22, &style, 4);
  block[26] = Visible ? 1 : 0;
  Writer.WriteBuffer(block, sizeof block);
}

} // namespace

void TStretchHandles::WriteHandleRecord(TPqWriterStream& Writer, const TPqControl* Owner, double OrX,
                                        double OrY, TCursor Cursor, int Data, THandleStyle Style,
                                        bool Visible) {
  // Subtracts the same offset as WriteData, so a record written singly matches one from the list;
  // a null Owner gives no offset.
  const TPoint d = RegOffsetOf(Owner);
  WriteOneHandle(Writer, OrX - d.X, OrY - d.Y, Cursor, Data, Style, Visible);
}

void TStretchHandles::WriteData(TPqWriterStream& Writer) const {
  const TPoint d = RegOffsetOf(FDControl);
  Writer.WriteInteger(Count());
  for (int i = 0; i < Count(); ++i) {
    const TStretchHandle* h = Items(i);
    WriteOneHandle(Writer, h->FOrX - d.X, h->FOrY - d.Y, h->Cursor, h->Data, h->FStyle, h->FVisible);
  }
}

void TStretchHandles::ReadData(TPqReaderStream& Reader) {
  // Clearing comes first, so a zero or negative count, or a refused one, leaves the list empty.
  Clear();
  const int count = Reader.ReadInteger();
  if (count <= 0) return;
  // The product is taken in 64 bits: a count of 100,000,000 needs 2,700,000,000 bytes, more than
  // an int holds. An impossible count is refused before any handle is created.
  if (static_cast<int64_t>(count) * StretchHandleRecordSize > Reader.Stream().Remaining())
    throw EReadError(SReadError);
  BeginUpdate();
  try {
    for (int i = 0; i < count; ++i) {
      Byte block[StretchHandleRecordSize];
      Reader.ReadBuffer(block, sizeof block);
      TStretchHandle* h = Add();
      h->FOrX = ClampCoord(qFromLittleEndian<double>(block));
      h->FOrY = ClampCoord(qFromLittleEndian<double>(block + 8));
      h->Cursor = qFromLittleEndian<int16_t>(block + 16);
      h->Data = qFromLittleEndian<int32_t>(block + 18);
      // Only the lowest byte of the stored style counts.
      const Byte style = block[22];
      // Styles run from 0 to hsxy, which is 4: a stored 3 gives hsTitude, a stored 7 falls back to
      // hsSize.
      h->FStyle = style <= hsxy ? static_cast<THandleStyle>(style) : hsSize;
      h->FVisible = block[26] != 0;
    }
  } catch (...) {
    // BeginUpdate must be matched on failure too; the handles read so far stay in the list.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

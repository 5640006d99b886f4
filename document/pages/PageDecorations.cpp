/*
 * Holds the settings behind the page decorations and keeps window and document in step with them.
 * A setter returns early on an equal value; otherwise it stores the new one and, when there is an
 * owner, turns to that TDocumentServices for the refresh. Drawing comes later, when TPqPage's
 * rendering code reads the colours or calls Paint. WriteData and ReadData move the fields through
 * a byte block whose offsets must agree within each pair, and reading fills the fields directly,
 * without asking for a repaint.
 */
#include "document/pages/PageDecorations.h"

#include "base/PqGraphicFun_Lib.h"
#include "base/ValueStream.h"
#include "document/AboutSettings.h"
#include "document/DocumentServices.h"
#include "document/EditScope.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Canvas.h"

#include <cstring>

namespace {
// Stores the low byte first, so the block does not depend on the machine's byte order: 0x01020304
// at offset 4 puts 04, 03, 02, 01 into bytes 4 to 7. The caller must leave four bytes free from
// Offset on.
void PutInt(Byte* Block, int Offset, int32_t Value) {
  for (int i = 0; i < 4; ++i)
    Block[Offset + i] = static_cast<Byte>(static_cast<uint32_t>(Value) >> (8 * i));
}
// Reverses PutInt. Each byte is widened to unsigned before the shift, so a high top byte cannot
// overflow a signed int; four FF bytes come back as -1.
int32_t GetInt(const Byte* Block, int Offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(Block[Offset + i]) << (8 * i);
  return static_cast<int32_t>(v);
}
// The document is always in its design view: drawing for output goes through a render context.
bool InDesign(const TDocumentServices* Owner) {
  return Owner != nullptr;
}
} // namespace

// ---- page colours ----

void TPqPageInfo::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TPqPageInfo*>(Source);
  // The cast also gives null for a null Source, so that case goes to the base class too.
  if (!other) return TPersistent::Assign(Source);
  // Going through the setters gives this object's own owner its refresh; the label size pointer is
  // not copied.
  SetColor(other->FColor);
  SetFrameColor(other->FFrameColor);
}

void TPqPageInfo::SetColor(TColor Value) {
  if (FColor == Value) return;
  if (!FOwner) {
    FColor = Value;
    return;
  }
  // A page colour is a view setting, not an editing step.
  TEditScope quiet(FOwner->Store.get(), TEditMode::Quiet);
  // The quiet scope lasts until the method returns, so it covers both the assignment and the
  // update pair below.
  FColor = Value;
  FOwner->BeginUpdate();
  FOwner->GetSelectedPage();
  FOwner->EndUpdate();
}

void TPqPageInfo::SetFrameColor(TColor Value) {
  if (FFrameColor == Value) return;
  FFrameColor = Value;
  // The window draws the frame when it repaints; a setter never paints.
  if (FOwner) FOwner->Invalidate();
}

void TPqPageInfo::WriteData(TPqWriterStream& Writer) const {
  Byte block[PageInfoRecordSize];
  PutInt(block, 0, FColor);
  PutInt(block, 4, FFrameColor);
  Writer.WriteBuffer(block, sizeof block);
}

void TPqPageInfo::ReadData(TPqReaderStream& Reader) {
  Byte block[PageInfoRecordSize];
  Reader.ReadBuffer(block, sizeof block);
  FColor = GetInt(block, 0);
  FFrameColor = GetInt(block, 4);
}

// ---- margins ----

void TPqMarginSize::SetLeftRight(int Value) {
  if (FLeftRight == Value) return;
  FLeftRight = Value;
  if (FOwner) FOwner->Invalidate();
}

void TPqMarginSize::SetTopBottom(int Value) {
  if (FTopBottom == Value) return;
  FTopBottom = Value;
  if (FOwner) FOwner->Invalidate();
}

void TPqMarginSize::WriteData(TPqWriterStream& Writer) const {
  Byte block[MarginSizeRecordSize];
  PutInt(block, 0, FLeftRight);
  PutInt(block, 4, FTopBottom);
  Writer.WriteBuffer(block, sizeof block);
}

// A margin that was never changed comes back as the 20 that WriteData stored, since both fields
// are always in the block.
void TPqMarginSize::ReadData(TPqReaderStream& Reader) {
  Byte block[MarginSizeRecordSize];
  Reader.ReadBuffer(block, sizeof block);
  FLeftRight = GetInt(block, 0);
  FTopBottom = GetInt(block, 4);
}

// ---- corner marks ----

void TPqFourCorner::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TPqFourCorner::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Invalidate does not look at FVisible, so switching the marks off also repaints the places
  // where they stood.
  FVisible = Value;
  Invalidate();
}

void TPqFourCorner::Paint(TCanvas& Canvas) {
  if (!FVisible || !InDesign(FOwner)) return;
  Canvas.Pen.Color = FColor;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Mode = pmCopy;
}

void TPqFourCorner::Invalidate() {
  if (!InDesign(FOwner)) return;
  const TRect c = FOwner->GetClientRect();
  const int L = c.Left, T = c.Top, R = c.Right, B = c.Bottom;
  // Each pair of rectangles makes one L, a level bar and an upright one, both one pixel thick.
  // With L = 0 and B = 100 the bottom-left pair is (8, 72, 28, 73) and (27, 72, 28, 92).
  const TRect marks[8] = {
      TRect(L + 8, T + 15, L + 28, T + 16), TRect(L + 27, T + 8, L + 28, T + 16),
      TRect(R - 28, T + 15, R - 8, T + 16), TRect(R - 9, T + 8, R - 8, T + 16),
      TRect(L + 8, B - 28, L + 28, B - 27), TRect(L + 27, B - 28, L + 28, B - 8),
      TRect(R - 28, B - 28, R - 8, B - 27), TRect(R - 28, B - 28, R - 27, B - 8),
  };
  for (const TRect& r : marks)
    FOwner->InvalidateRect(r, true);
}

void TPqFourCorner::WriteData(TPqWriterStream& Writer) const {
  Byte block[FourCornerRecordSize];
  PutInt(block, 0, FColor);
  // The flag takes the single byte after the colour, which fills the five-byte block exactly.
  block[4] = FVisible ? 1 : 0;
  Writer.WriteBuffer(block, sizeof block);
}

void TPqFourCorner::ReadData(TPqReaderStream& Reader) {
  Byte block[FourCornerRecordSize];
  Reader.ReadBuffer(block, sizeof block);
  FColor = GetInt(block, 0);
  FVisible = block[4] != 0;
}

// ---- grid ----

TPqGridding::TPqGridding(TDocumentServices* AOwner) : FOwner(AOwner), FSpaceSize(ProgramVersion()) {}

void TPqGridding::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TPqGridding*>(Source);
  // A source of another type, or null, leaves the grid unchanged.
  if (!other) return;
  SetColor(other->FColor);
  SetVisible(other->FVisible);
  SetSpaceSize(other->FSpaceSize);
}

void TPqGridding::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TPqGridding::SetSpaceSize(int Value) {
  if (FSpaceSize == Value) return;
  FSpaceSize = Value;
  Invalidate();
}

void TPqGridding::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Invalidate();
}

void TPqGridding::Invalidate() {
  if (InDesign(FOwner) && FOwner->CanPaint()) FOwner->Invalidate();
}

void TPqGridding::Paint(TCanvas& Canvas, const TRenderContext& Context) {
  // The paper-grid switch decides, not Visible.
  if (!InDesign(FOwner) || !Context.IsScreen() || !Context.Window.PaperGrid) return;
  TCanvas* canvas = &Canvas;
  TPqPage* page = FOwner->GetPages()->GetPage(0);
  if (!page) return;
  // The canvas is shared with the objects drawn after the grid, so its pen is put back on both the
  // normal and the exception path.
  const TPen saved = canvas->Pen;
  try {
    canvas->Pen.Width = 1;
    canvas->Pen.Mode = pmCopy;
    canvas->Pen.Style = psDot;
    canvas->Pen.Color = FColor;
    // This is the same rectangle that TPqPage::DrawBackground fills, so the grid covers the area
    // of the page colour.
    const TRect r = TPqRectFun::ZoomRect(FOwner->GetClientRect(), -1);
    // A centimetre of the design resolution, whatever the page was last drawn for.
    TPqPaintFun::Draw_Gridding(*canvas, r, Context.PixelsPerInch() / 2.54, Context.Zoom);
  } catch (...) {
    canvas->Pen = saved;
    throw;
  }
  canvas->Pen = saved;
}

void TPqGridding::WriteData(TPqWriterStream& Writer) {
  // Overwrites the version that ReadData or Assign left here, so code that needs the loaded
  // document's version must read it before saving. This is also why the method is not const.
  FSpaceSize = ProgramVersion();
  Byte block[GriddingRecordSize];
  PutInt(block, 0, FColor);
  PutInt(block, 4, FSpaceSize);
  block[8] = FVisible ? 1 : 0;
  Writer.WriteBuffer(block, sizeof block);
}

void TPqGridding::ReadData(TPqReaderStream& Reader) {
  Byte block[GriddingRecordSize];
  Reader.ReadBuffer(block, sizeof block);
  FColor = GetInt(block, 0);
  FSpaceSize = GetInt(block, 4);
  FVisible = block[8] != 0;
}

// The cell's property setters: each change is one undo step holding the cell's record before and
// after it, and asks for the smallest repaint that shows it.
#include "tables/DrawGrid.h"

#include "document/Document.h"
#include "document/Store.h"

namespace {
TRect Shrunk(const TRect& R, int N) {
  return TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N);
}
} // namespace

void TDrawGridCell::RecordChange(const std::function<void()>& Change) {
  TDrawGrid* grid = Grid();
  TPqCustomReportPmm* report = grid ? grid->GetReport() : nullptr;
  if (!report || !report->Store) {
    Change();
    return;
  }
  report->Store->RecordChange([this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, IsUndo); }, Change);
}

void TDrawGridCell::InvalidateRect(const TRect& R) {
  TDrawGrid* grid = Grid();
  if (TPqCustomReportPmm* report = grid ? grid->GetReport() : nullptr) report->InvalidateRect(R, false);
}

void TDrawGridCell::Invalidate() {
  InvalidateRect(CanvasRect());
}

void TDrawGridCell::InvalidateContent() {
  const TRect c = CanvasRect();
  InvalidateRect(TRect(c.Left + 3, c.Top + 3, c.Right - 2, c.Bottom - 2));
}

void TDrawGridCell::SetText(const QString& Value) {
  if (Change(Text, Value)) InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetInnerText(const QString& Value) {
  if (InnerText == Value) return;
  RecordChange([&] {
    InnerText = Value;
    Text.clear();
  });
  InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetFont(const TFont& Value) {
  RecordChange([&] {
    Font->Assign(Value);
    ParentFont = false;
  });
  InvalidateContent();
}

void TDrawGridCell::SetAlHorzPos(TPqAlignment Value) {
  if (Change(AlHorzPos, Value)) InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetAlVertPos(TTextLayout Value) {
  if (Change(AlVertPos, Value)) InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetVisible(bool Value) {
  if (Change(Visible, Value)) InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetWordWrap(bool Value) {
  if (Change(WordWrap, Value) && !(PrefixStr + Text + PostfixStr).isEmpty())
    InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetColor(TColor Value) {
  if (Color == Value) return;
  TDrawGrid* grid = Grid();
  RecordChange([&] {
    ParentColor = ParentColor && grid && Value == grid->GetColor();
    Color = Value;
  });
  const TRect c = CanvasRect();
  InvalidateRect(TRect(c.Left + 1, c.Top + 1, c.Right, c.Bottom));
}

void TDrawGridCell::SetEColor(TColor Value) {
  if (EColor == Value) return;
  TDrawGrid* grid = Grid();
  RecordChange([&] {
    ParentColor = ParentColor && grid && Value == grid->GetColor();
    EColor = Value;
  });
  const TRect c = CanvasRect();
  InvalidateRect(TRect(c.Left + 1, c.Top + 1, c.Right, c.Bottom));
}

void TDrawGridCell::SetParentColor(bool Value) {
  if (ParentColor == Value) return;
  TDrawGrid* grid = Grid();
  bool recoloured = false;
  RecordChange([&] {
    ParentColor = Value;
    if (Value && grid && grid->GetColor() != Color) {
      Color = grid->GetColor();
      recoloured = true;
    }
  });
  if (recoloured) InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetParentFont(bool Value) {
  if (ParentFont == Value) return;
  TDrawGrid* grid = Grid();
  RecordChange([&] {
    ParentFont = Value;
    if (Value && grid) Font->Assign(*grid->Font);
  });
  if (Value) InvalidateContent();
}

void TDrawGridCell::SetGradiIs(bool Value) {
  if (Change(GradiIs, Value)) Invalidate();
}

void TDrawGridCell::SetDiagonalLeft(bool Value) {
  if (Change(DiagonalLeft, Value)) InvalidateRect(Shrunk(CanvasRect(), Value ? 0 : 1));
}

void TDrawGridCell::SetDiagonalRight(bool Value) {
  if (Change(DiagonalRight, Value)) InvalidateRect(Shrunk(CanvasRect(), Value ? 0 : 1));
}

void TDrawGridCell::SetFrameIs(int Side, bool Value) {
  bool* fields[4] = {&FrameIsL, &FrameIsT, &FrameIsR, &FrameIsB};
  if (Side < 0 || Side > 3 || !Change(*fields[Side], Value)) return;
  const TRect c = CanvasRect();
  const TRect strips[4] = {
      TRect(c.Left, c.Top, c.Left + 1, c.Bottom), TRect(c.Left, c.Top, c.Right, c.Top + 1),
      TRect(c.Right - 1, c.Top, c.Right, c.Bottom), TRect(c.Left, c.Bottom - 1, c.Right, c.Bottom)};
  InvalidateRect(strips[Side]);
}

void TDrawGridCell::SetFrameWidthCode(int Side, Byte Value) {
  Byte* codes[4] = {&FrameLLPenW, &FrameLTPenW, &FrameLRPenW, &FrameLBPenW};
  TPen* pens[4] = {&FrameLLPen, &FrameLTPen, &FrameLRPen, &FrameLBPen};
  if (Side < 0 || Side > 3 || *codes[Side] == Value) return;
  RecordChange([&] {
    *codes[Side] = Value;
    pens[Side]->Width = Value;
  });
  Invalidate();
}

void TDrawGridCell::SetCellType(TPqGridCellType Value) {
  if (Change(CellType, Value)) Invalidate();
}

void TDrawGridCell::SetPrefixStr(const QString& Value) {
  if (Change(PrefixStr, Value)) InvalidateContent();
}

void TDrawGridCell::SetPostfixStr(const QString& Value) {
  if (Change(PostfixStr, Value)) InvalidateContent();
}

void TDrawGridCell::SetPictureAlign(TPqImageAlign Value) {
  if (Change(PictureAlign, Value) && CellType == pgctImage) Invalidate();
}

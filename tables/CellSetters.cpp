// The cell's property setters: each change is one undo step holding the cell's record before and
// after it, and asks for the smallest repaint that shows it.
#include "tables/DrawGrid.h"

#include "document/Document.h"
#include "document/Store.h"

namespace {
// The setters mostly shrink by 2, which keeps the frame out of the repaint when only the inside
// changed.
TRect Shrunk(const TRect& R, int N) {
  return TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N);
}
} // namespace

// Without a report or its store the change is still made, just without an undo step. Callers can
// therefore put their whole change into the function and need not ask whether undo is available.
void TDrawGridCell::RecordChange(const std::function<void()>& Change) {
  TDrawGrid* grid = Grid();
  TPqCustomReportPmm* report = grid ? grid->GetReport() : nullptr;
  if (!report || !report->Store) {
    Change();
    return;
  }
  report->Store->RecordChange([this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, IsUndo); }, Change);
}

// Takes canvas coordinates. Without a report there is nothing to repaint and the call does
// nothing.
void TDrawGridCell::InvalidateRect(const TRect& R) {
  TDrawGrid* grid = Grid();
  if (TPqCustomReportPmm* report = grid ? grid->GetReport() : nullptr) report->InvalidateRect(R, false);
}

void TDrawGridCell::Invalidate() {
  InvalidateRect(CanvasRect());
}

// The margins match the text area in Paint, so frame and diagonals near the edge are left out.
void TDrawGridCell::InvalidateContent() {
  const TRect c = CanvasRect();
  InvalidateRect(TRect(c.Left + 3, c.Top + 3, c.Right - 2, c.Bottom - 2));
}

void TDrawGridCell::SetText(const QString& Value) {
  if (!Change(Text, Value)) return;
  // The shown text is derived from the stored ones, so it is refilled after the change and stays
  // outside the undo step.
  FillShownText();
  InvalidateRect(Shrunk(CanvasRect(), 2));
}

// A new InnerText drops the current Text in the same step, so one undo brings both back. Setting
// the same InnerText again returns early and leaves Text alone.
void TDrawGridCell::SetInnerText(const QString& Value) {
  if (InnerText == Value) return;
  RecordChange([&] {
    InnerText = Value;
    Text.clear();
  });
  FillShownText();
  InvalidateRect(Shrunk(CanvasRect(), 2));
}

// Fonts are not compared: setting an equal font still makes an undo step and still cuts the tie to
// the table's font.
void TDrawGridCell::SetFont(const TFont& Value) {
  RecordChange([&] {
    Font.Assign(Value);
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
  // Wrapping has nothing to show while prefix, text and postfix are all empty, so the repaint is
  // spared.
  if (Change(WordWrap, Value) && !(PrefixStr + Text + PostfixStr).isEmpty())
    InvalidateRect(Shrunk(CanvasRect(), 2));
}

void TDrawGridCell::SetColor(TColor Value) {
  if (Color == Value) return;
  TDrawGrid* grid = Grid();
  RecordChange([&] {
    // The tie to the table's colour survives only if it was there before and the new colour is the
    // table's own. Choosing the table's colour by hand does not create the tie.
    ParentColor = ParentColor && grid && Value == grid->GetColor();
    Color = Value;
  });
  const TRect c = CanvasRect();
  InvalidateRect(TRect(c.Left + 1, c.Top + 1, c.Right, c.Bottom));
}

void TDrawGridCell::SetEColor(TColor Value) {
  if (EColor == Value) return;
  TDrawGrid* grid = Grid();
  // The gradient's end colour obeys the same tie as Color: a value other than the table's colour
  // clears ParentColor.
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
  // Set inside the recorded change and read after it, so that switching the tie without a change
  // of colour costs no repaint. Switching it off keeps the present colour.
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
    // The font is copied when the tie is switched on; switching it off leaves the copy in place
    // and needs no repaint.
    if (Value && grid) Font.Assign(*grid->Font);
  });
  if (Value) InvalidateContent();
}

void TDrawGridCell::SetGradiIs(bool Value) {
  if (Change(GradiIs, Value)) Invalidate();
}

void TDrawGridCell::SetDiagonalLeft(bool Value) {
  // The line runs from corner to corner, so switching it on repaints up to the edge.
  if (Change(DiagonalLeft, Value)) InvalidateRect(Shrunk(CanvasRect(), Value ? 0 : 1));
}

void TDrawGridCell::SetDiagonalRight(bool Value) {
  if (Change(DiagonalRight, Value)) InvalidateRect(Shrunk(CanvasRect(), Value ? 0 : 1));
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, and the arrays here and in the other side
// setters must keep that order. The range is tested before the index is used; a side outside it is
// ignored.
void TDrawGridCell::SetFrameIs(int Side, bool Value) {
  bool* fields[4] = {&FrameIsL, &FrameIsT, &FrameIsR, &FrameIsB};
  if (Side < 0 || Side > 3 || !Change(*fields[Side], Value)) return;
  const TRect c = CanvasRect();
  // One pixel strips along the edges, in the same order as the fields.
  const TRect strips[4] = {
      TRect(c.Left, c.Top, c.Left + 1, c.Bottom), TRect(c.Left, c.Top, c.Right, c.Top + 1),
      TRect(c.Right - 1, c.Top, c.Right, c.Bottom), TRect(c.Left, c.Bottom - 1, c.Right, c.Bottom)};
  InvalidateRect(strips[Side]);
}

// The code is held twice, in its own field and as the pen's Width. Paint reads the pen's, so both
// change in one step.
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
  if (!Change(CellType, Value)) return;
  // What the cell shows depends on more than the stored text, so it is worked out again for the
  // new type.
  FillShownText();
  Invalidate();
}

void TDrawGridCell::SetPrefixStr(const QString& Value) {
  if (Change(PrefixStr, Value)) InvalidateContent();
}

void TDrawGridCell::SetPostfixStr(const QString& Value) {
  if (Change(PostfixStr, Value)) InvalidateContent();
}

void TDrawGridCell::SetPictureAlign(TPqImageAlign Value) {
  // Other cell types keep the value but do not draw by it, so they are not repainted.
  if (Change(PictureAlign, Value) && CellType == pgctImage) Invalidate();
}

// ---- data settings ---------------------------------------------------------------------------------

void TDrawGridCell::SetCellFormat(const QString& Value) {
  if (Change(CellFormat, Value) && (CellType == pgctNumber || CellType == pgctDate)) InvalidateContent();
}

void TDrawGridCell::SetDecimalLen(int32_t Value) {
  // This setter and the ones for limits below store the value for any cell type, but repaint only
  // the type the setting belongs to.
  if (Change(DecimalLen, Value) && CellType == pgctNumber) InvalidateContent();
}

void TDrawGridCell::SetFreeNumber(bool Value) {
  if (Change(FreeNumber, Value) && CellType == pgctNumber) InvalidateContent();
}

void TDrawGridCell::SetMinNumber(double Value) {
  if (Change(MinNumber, Value) && CellType == pgctNumber) InvalidateContent();
}

void TDrawGridCell::SetMaxNumber(double Value) {
  if (Change(MaxNumber, Value) && CellType == pgctNumber) InvalidateContent();
}

void TDrawGridCell::SetMinDate(double Value) {
  if (Change(MinDate, Value) && CellType == pgctDate) InvalidateContent();
}

void TDrawGridCell::SetMaxDate(double Value) {
  if (Change(MaxDate, Value) && CellType == pgctDate) InvalidateContent();
}

void TDrawGridCell::SetMaxLength(int32_t Value) {
  // Relies on the order of the cell types: those up to pgctDate are taken as the ones a length
  // applies to. A type inserted before it would join them.
  if (Change(MaxLength, Value) && CellType <= pgctDate) InvalidateContent();
}

void TDrawGridCell::SetLayText(bool Value) {
  if (Change(LayText, Value)) InvalidateContent();
}

void TDrawGridCell::SetGradiDirection(Byte Value) {
  if (Change(GradiDirection, Value)) Invalidate();
}

// ---- frame styles, pens, brush and picture (no undo) -------------------------------------------------

void TDrawGridCell::SetFrameStyleOf(int Side, Byte Value) {
  Byte* styles[4] = {&FrameSL, &FrameST, &FrameSR, &FrameSB};
  TPen* pens[4] = {&FrameLLPen, &FrameLTPen, &FrameLRPen, &FrameLBPen};
  if (Side < 0 || Side > 3) return;
  // The pen is passed along with the style because both may change together: Paint draws compound
  // lines only with a psInsideFrame pen.
  SetFrameStyle(*styles[Side], *pens[Side], Value);
  Invalidate();
}

void TDrawGridCell::SetFramePen(int Side, const TPen& Value) {
  TPen* pens[4] = {&FrameLLPen, &FrameLTPen, &FrameLRPen, &FrameLBPen};
  if (Side < 0 || Side > 3) return;
  pens[Side]->Assign(Value);
  Invalidate();
}

void TDrawGridCell::SetBkBrush(const TBrush& Value) {
  BkBrush.Assign(Value);
  Invalidate();
}

// Not a plain read: each call also asks for a repaint of the cell.
const TPicture& TDrawGridCell::GetPicture() {
  Invalidate();
  return Image.Picture;
}

void TDrawGridCell::SetPicture(const TPicture& Value) {
  Image.Picture.Assign(Value);
}

void TDrawGridCell::SetImage(const TImage& Value) {
  Image.Picture.Assign(Value.Picture);
}

// ---- geometry: borders moved through the table ---------------------------------------------------

// The move changes the neighbours too, so the step holds the whole table: a step of this cell
// alone would, when undone, leave its neighbours where the move put them.
void TDrawGridCell::MoveEdge(int32_t& Field, int32_t Value, const std::function<void()>& Move) {
  // An equal value returns before the table records anything, so no empty step is made.
  TDrawGrid* grid = Grid();
  if (!grid || Field == Value) return;
  grid->RecordUpdate([&] {
    // The move must come first, because it reads the border's old place from the field. The value
    // is then stored as given, which undoes the loss from scaling: 101 at 50 percent moves the
    // border to 50, which alone would stand for 100.
    Move();
    Field = Value;
  });
}

void TDrawGridCell::SetLeft(int32_t Value) {
  TDrawGrid* grid = Grid();
  if (!grid) return;
  // The table moves borders in scaled units: a Value of 120 at 150 percent goes in as 180. The
  // point one below the cell's top tells which row is meant.
  const int s = ViewScale();
  MoveEdge(Left, Value,
           [&] { grid->MoveHorzCurPosToNewPos(ScaledTop() + 1, ScaledLeft(), Value * s / 100, this); });
}

void TDrawGridCell::SetTop(int32_t Value) {
  TDrawGrid* grid = Grid();
  if (!grid) return;
  const int s = ViewScale();
  MoveEdge(Top, Value,
           [&] { grid->MoveVertCurPosToNewPos(ScaledLeft() + 1, ScaledTop(), Value * s / 100, this); });
}

void TDrawGridCell::SetWidth(int32_t Value) {
  TDrawGrid* grid = Grid();
  if (!grid || Width() == Value) return;
  const int s = ViewScale();
  // The left border stays and the right one moves. With the left at 30 on the canvas, a width of
  // 80 at 150 percent puts it at 30 + 120 = 150. Right is then set from the unscaled width, free
  // of rounding.
  grid->RecordUpdate([&] {
    grid->MoveHorzCurPosToNewPos(ScaledTop() + 1, ScaledRight(), ScaledLeft() + Value * s / 100, this);
    Right = Left + Value;
  });
}

void TDrawGridCell::SetHeight(int32_t Value) {
  TDrawGrid* grid = Grid();
  if (!grid || Height() == Value) return;
  const int s = ViewScale();
  // Works as SetWidth does, with the top fixed and the bottom border moved.
  grid->RecordUpdate([&] {
    grid->MoveVertCurPosToNewPos(ScaledLeft() + 1, ScaledBottom(), ScaledTop() + Value * s / 100, this);
    Bottom = Top + Value;
  });
}

void TDrawGridCell::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Cells made by a row's Add take the rectangle they are given.
  RecordChange([&] {
    Left = ALeft;
    Top = ATop;
    Right = ALeft + AWidth;
    Bottom = ATop + AHeight;
  });
}

void TDrawGridCell::Assign(const TDrawGridCell& Source) {
  // Taken before the copy, since the cell may move: the repaint at the end covers the old place
  // and the new one together.
  const TRect old = CanvasRect();
  // Assigning a cell to itself records no step, but still refills the shown text and repaints.
  if (&Source != this)
    RecordChange([&] {
      // Not a full copy: colours, gradient, frame pens and styles, MaxLength and the ties to the
      // table's font and colour stay the cell's own.
      Left = Source.Left, Right = Source.Right, Top = Source.Top, Bottom = Source.Bottom;
      FrameIsL = Source.FrameIsL, FrameIsR = Source.FrameIsR, FrameIsT = Source.FrameIsT;
      FrameIsB = Source.FrameIsB;
      DiagonalLeft = Source.DiagonalLeft, DiagonalRight = Source.DiagonalRight;
      InnerText = Source.InnerText, Text = Source.Text;
      Font.Assign(*Source.Font);
      ReadOnly = Source.ReadOnly, Visible = Source.Visible;
      AlHorzPos = Source.AlHorzPos, AlVertPos = Source.AlVertPos, WordWrap = Source.WordWrap;
      Image.Picture.Assign(Source.Image.Picture);
      PictureAlign = Source.PictureAlign, CellType = Source.CellType;
      PrefixStr = Source.PrefixStr, PostfixStr = Source.PostfixStr, CellFormat = Source.CellFormat;
      MaxDate = Source.MaxDate, MinDate = Source.MinDate, FreeNumber = Source.FreeNumber;
      MinNumber = Source.MinNumber, MaxNumber = Source.MaxNumber, DecimalLen = Source.DecimalLen;
      Obj = Source.Obj;
    });
  FillShownText();
  const TRect now = CanvasRect();
  InvalidateRect(TRect(std::min(old.Left, now.Left), std::min(old.Top, now.Top),
                       std::max(old.Right, now.Right), std::max(old.Bottom, now.Bottom)));
}

void TDrawGridCell::ClearData() {
  // What counts as data depends on the type: the picture, the data table's content or the text.
  // InnerText is emptied for every type, while Text is left alone in picture and data-table cells.
  RecordChange([&] {
    if (CellType == pgctImage)
      Image.Picture.SetGraphic(nullptr);
    else if (CellType == pgctStaticGrid)
      StaticGrid.Clear();
    else
      Text.clear();
    InnerText.clear();
  });
  InvalidateContent();
}

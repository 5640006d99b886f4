// The frame's setters (which changes are undo steps, which redraw), its keys, double click and
// in-place editing, the text search and the picture holder.
#include "document/frames/Frame.h"

#include "document/DocumentServices.h"
#include "document/EditScope.h"
#include "document/Store.h"

#include "base/PqGraphicFun_Lib.h"
#include "platform/Canvas.h"

// ---- undoable setters ----------------------------------------------------------------------------

void TdCustomFrame::SetText(const QString& Value) {
  if (Value == Text) return;
  RecordChange(TChange::Whole, [this, &Value] {
    Text = Value;
    Redraw();
  });
}

void TdCustomFrame::SetInnerText(const QString& Value) {
  if (Value == InnerText) return;
  RecordChange(TChange::Whole, [this, &Value] {
    InnerText = Value;
    Text.clear();
    Redraw();
  });
}

void TdCustomFrame::SetReserve(TShapeReserve Value) {
  if (Value == Reserve) return;
  RecordChange(TChange::Whole, [this, Value] { Reserve = Value; });
}

void TdCustomFrame::SetZipPanelColor(Byte Value) {
  if (Value == ZipPanelColor) return;
  RecordChange(TChange::Whole, [this, Value] {
    ZipPanelColor = Value;
    Redraw();
  });
}

void TdCustomFrame::SetFont(const TFont& Value) {
  const TFont copy = Value; // Value may be this frame's own font
  RecordChange(TChange::Whole, [this, &copy] {
    Font = copy;
    FontChanged();
    if (TDocumentServices* report = GetDocument()) report->InvalidateRect(RotateRect(DisplayRect()), false);
  });
  if (!InnerText.isEmpty())
    if (TDocumentServices* report = GetDocument()) report->InvalidateRect(GetZoomedTextRect(), false);
}

void TdCustomFrame::SetOptions(TPqReportFrameOptions Value) {
  if (Value == Options) return;
  const TPqReportFrameOptions old = Options;
  RecordChange(TChange::Whole, [this, Value] { Options = Value; });
  auto newlyOn = [old, Value](TPqReportFrameOption O) { return !((old >> O) & 1) && ((Value >> O) & 1); };
  if (newlyOn(prfoCanSelect) || newlyOn(prfoCanDrag)) Invalidate();
}

void TdCustomFrame::SetReadOnly(bool Value) {
  if (Value == Rare().ReadOnly) return;
  RecordChange(TChange::Whole, [this, Value] { EditRare().ReadOnly = Value; });
}

void TdCustomFrame::SetVisible(bool Value) {
  if (Value == Visible) return;
  RecordChange(TChange::Whole, [this, Value] { Visible = Value; });
  Invalidate();
}

void TdCustomFrame::SetWordWrap(bool Value) {
  if (Value == WordWrap) return;
  RecordChange(TChange::Whole, [this, Value] {
    WordWrap = Value;
    if (!Value && HasTextCells() && !TextCells->Items(0)->GetText().isEmpty()) CompoSizing();
    Redraw();
  });
  if (!InnerText.isEmpty()) Redraw();
}

void TdCustomFrame::SetParentColor(bool Value) {
  if (Value == ParentColor) return;
  RecordChange(TChange::Whole, [this, Value] {
    if (Value)
      if (TDocumentServices* report = GetDocument()) {
        // The colour belongs to the same step: the store stays stopped while it changes.
        TEditScope quiet(report->Store.get(), TEditMode::Quiet);
        SetColor(report->PageColor());
      }
    ParentColor = Value;
  });
}

void TdCustomFrame::SetMaxLength(int Value) {
  if (Value == Rare().MaxLength) return;
  RecordChange(TChange::Whole, [this, Value] { EditRare().MaxLength = Value; });
}

void TdCustomFrame::SetLayText(bool Value) {
  if (Value == LayText) return;
  RecordChange(TChange::Whole, [this, Value] {
    LayText = Value;
    Redraw();
  });
}

void TdCustomFrame::SetFitText(bool Value) {
  if (Value == FitText) return;
  RecordChange(TChange::Whole, [this, Value] {
    FitText = Value;
    Redraw();
  });
}

void TdCustomFrame::SetPictureAlign(TPqImageAlign Value) {
  if (Value == PictureAlign) return;
  RecordChange(TChange::Whole, [this, Value] { PictureAlign = Value; });
}

void TdCustomFrame::SetRestrictions(TfrxRestrictions Value) {
  if (Value == Restrictions) return;
  RecordChange(TChange::Restrictions, [this, Value] { Restrictions = Value; });
  Invalidate();
}

// ---- plain setters -------------------------------------------------------------------------------

void TdCustomFrame::SetColor(TColor Value) {
  if (Value == Color) return;
  Color = Value;
  Redraw();
}

void TdCustomFrame::SetSelColor(TColor Value) {
  if (Value == Rare().SelColor) return;
  EditRare().SelColor = Value;
  Redraw();
}

void TdCustomFrame::SetTransparent(bool Value) {
  if (Value == Transparent) return;
  Transparent = Value;
  Redraw();
}

void TdCustomFrame::SetUpturn(bool Value) {
  if (Value == Upturn) return;
  Upturn = Value;
  WordWrap = !Value;
  Redraw();
}

void TdCustomFrame::SetBrush(const TBrush& Value) {
  *Brush = Value;
  StyleChanged();
}

void TdCustomFrame::SetSelBrush(const TBrush& Value) {
  EditRare().SelBrush = Value;
  StyleChanged();
}

void TdCustomFrame::SetPen(const TPen& Value) {
  *Pen = Value;
  StyleChanged();
}

void TdCustomFrame::SetPicture(const TPicture& Value) {
  Image->Picture.Assign(Value);
  Redraw();
}

// ---- selection, printing, keys, editing ----------------------------------------------------------

void TdCustomFrame::SelectedStateChanged() {
  if (Page()) Redraw();
}

void TdCustomFrame::KeyDown(Word& Key, TShiftState Shift) {
  if (Shift == ssShift) return;
  if (Key != VK_ESCAPE || !GetSelected()) return;
  EditRare().IsKeyEsc = true;
  // The drag cursor is the surface's, not this frame's: put it back even when the release fails.
  struct TEnd {
    TdCustomFrame* F;
    ~TEnd() {
      if (TDocumentServices* report = F->GetDocument()) report->ResetCursor();
      F->EditRare().IsKeyEsc = false;
    }
  } end{this};
  MouseUp(mbLeft, 0, MovePt);
}

void TdCustomFrame::KeyPress(QChar& Key) {
  TObjectPage* page = Page();
  if (Key == QChar(13) && GetSelected() && page && page->SelectedCount() == 1) EditText();
}

void TdCustomFrame::DblClick(const TPoint& /*P*/) {
  TObjectPage* page = Page();
  if (GetSelected() && page && page->GetSelectedObject(0) == this) ShowEditor();
}

bool TdCustomFrame::GetEdited() const {
  TObjectPage* page = Page();
  return page && page->IsEditingObject(this);
}

void TdCustomFrame::SetEdited(bool Value) {
  if (Value == GetEdited()) return;
  if (Value) {
    ShowEditor();
  } else if (TDocumentServices* report = GetDocument()) {
    report->HideEditor();
  }
}

void TdCustomFrame::ShowEditor() {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  TPqEditorParam param;
  param.DataType = 0;
  param.EditObj = this;
  param.FormatStr.clear();
  TRect r = GetZoomedRect();
  r.Left += 1;
  r.Top += 1;
  param.DisplayRect = r;
  param.MaxLength = Rare().MaxLength;
  report->ShowEditor(param);
}

TPqControl* TdCustomFrame::FindCompValue(TPqControl* /*Start*/, const QString& AText, bool MatchCase,
                                         bool WholeText) {
  const QString searched = MatchCase ? Text : Text.toUpper();
  const QString wanted = MatchCase ? AText : AText.toUpper();
  if (WholeText) return searched == wanted ? this : nullptr;
  return searched.contains(wanted) ? this : nullptr;
}

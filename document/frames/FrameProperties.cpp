// The frame's setters (which changes are undo steps, which redraw), its keys, double click and
// in-place editing, the text search and the picture holder.
#include "document/frames/Frame.h"

#include "document/DocumentServices.h"
#include "document/EditScope.h"
#include "document/Store.h"

#include "document/frames/ArtText.h"

#include "base/PqGraphicFun_Lib.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"

#include <QTextCursor>
#include <QTextDocument>

// ---- undoable setters ----------------------------------------------------------------------------

void TdCustomFrame::SetText(const QString& Value) {
  // An equal value returns before RecordChange, so setting the same text again makes no undo step.
  // The change captures Value by reference, which holds only while this call runs.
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
    // The plain text is dropped inside the same recorded change, so one step covers both fields.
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

// Unlike the neighbouring setters this has no test for an equal value, so each call records a
// change. FontChanged runs after the assignment and so finds the new font in place.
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
  // True only for an option that goes from off to on: for option 3, Options going from 0 to 8
  // counts, while 8 to 0 or 8 to 8 does not. Switching either option off therefore repaints
  // nothing here.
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
    // WordWrap is already off when the sizing runs. A frame without text cells, or with an empty
    // first one, keeps its size.
    if (!Value && HasTextCells() && !TextCells->Items(0)->GetText().isEmpty()) CompoSizing();
    Redraw();
  });
  if (!InnerText.isEmpty()) Redraw();
}

void TdCustomFrame::SetParentColor(bool Value) {
  if (Value == ParentColor) return;
  RecordChange(TChange::Whole, [this, Value] {
    // Switching on copies the page's colour into the frame; switching off keeps the colour the
    // frame has. Without a document just the flag changes.
    if (Value)
      if (TDocumentServices* report = GetDocument()) {
        // The colour belongs to the same step: the store stays stopped while it changes.
        TEditScope quiet(report->Store.get(), TEditMode::Quiet);
        SetColor(report->PageColor());
      }
    ParentColor = Value;
  });
}

// The limit takes effect through ShowEditor, which hands it to the editor; text the frame already
// holds is not cut here.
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

// ---- the format commands' setters -------------------------------------------------------------

namespace {

// A rich text carries its horizontal place in its own paragraphs.
bool IsRichText(const QString& Text) {
  return Text.contains(QLatin1String("{\\rtf1\\ansi"));
}

// Every paragraph of the rich text takes the alignment; the rest of its formatting stays.
QString RealignedRtf(const QString& Rtf, int H) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  QTextCursor cursor(&doc);
  cursor.select(QTextCursor::Document);
  // This format holds nothing but the alignment. mergeBlockFormat leaves properties the format
  // does not set alone, where setBlockFormat would replace indents and spacing too.
  QTextBlockFormat fmt;
  fmt.setAlignment(QtAlignment(H));
  cursor.mergeBlockFormat(fmt);
  return DocumentToRtf(doc);
}

} // namespace

void TdCustomFrame::SetBorderWidth(int Code, int Width) {
  Frame->SetWidth(Word(Width));
  Frame->SetMilli(Byte(Code));
}

void TdCustomFrame::SetBorderStyle(int Code) {
  // "None" only hides the border: the style comes back with it.
  if (Code == 5) {
    Frame->SetVisible(false);
  } else {
    // The code is cast as it stands, so callers pass TfrxFrameStyle's own numbers; 5 is caught
    // above and does not reach the style.
    Frame->SetStyle(TfrxFrameStyle(Code));
    Frame->SetVisible(true);
  }
}

void TdCustomFrame::SetBorderColor(TColor Color) {
  Frame->SetColor(Color);
  Frame->SetVisible(true);
}

void TdCustomFrame::SetTextShadowColor(TColor Color) {
  Art->Effect().FontEffect().Shadow().SetColor(Color);
}

void TdCustomFrame::SetTransparency(bool On) {
  SetTransparent(On);
  // Made() is asked before the image is touched; a frame with no image, or an empty picture,
  // changes just its own flag.
  if (Image.Made() && !Image->Picture.Empty()) Image->Transparent = On;
}

// Tells which kind of change SetFaceColor is about to make with the same First and OnText. Both
// test text, visible barcode, visible gradient and plain face in this order, and must stay in
// step: with a visible barcode and First false this gives BarBackColor, and SetFaceColor sets the
// barcode's own colour. A different order would record one kind and change another.
std::optional<TChange> TdCustomFrame::FaceColorChange(bool First, bool OnText) const {
  if (OnText) return TChange::TextGradual;
  if (Barcode.Made() && Barcode->GetVisible()) return First ? TChange::BarColor : TChange::BarBackColor;
  if (Gradient.Made() && Gradient->GetVisible()) return First ? TChange::GradientBegin : TChange::GradientEnd;
  return First ? TChange::Color : TChange::SelColor;
}

void TdCustomFrame::SetFaceColor(TColor Color, bool First, bool OnText) {
  if (OnText) {
    if (Art.Made() && Art->GetVisible()) {
      TAAGradual& g = Art->Effect().FontEffect().Gradual();
      First ? g.SetBeginColor(Color) : g.SetEndColor(Color);
    } else {
      First ? TextCells->SetTBColor(Color) : TextCells->SetTEColor(Color);
    }
  } else if (Barcode.Made() && Barcode->GetVisible()) {
    if (First) {
      Barcode->SetBarColor(Color);
      // A new bar colour also turns both face colours of the frame white; the barcode's back
      // colour below leaves them alone.
      SetColor(0xFFFFFF);
      SetSelColor(0xFFFFFF);
    } else {
      Barcode->SetColor(Color);
    }
  } else if (Gradient.Made() && Gradient->GetVisible()) {
    First ? Gradient->SetBeginColor(Color) : Gradient->SetEndColor(Color);
  } else if (First) {
    SetColor(Color);
    // Choosing the first face colour ends transparency as well; the second colour leaves it as it
    // is.
    SetTransparent(false);
  } else {
    SetSelColor(Color);
  }
}

void TdCustomFrame::SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool Upturn) {
  // A missing H stands for the present alignment, so a rich text is rewritten with it even when
  // just V or Upturn is given.
  const TPqAlignment h = H.value_or(AlHorzPos);
  TTextCell* cell = TextCells->Count() > 0 ? TextCells->Items(0) : nullptr;
  SetAlHorzPos(h);
  SetAlVertPos(V.value_or(AlVertPos));
  if (cell && IsRichText(cell->GetText())) cell->SetText(RealignedRtf(cell->GetText(), int(h)));
  SetUpturn(Upturn);
}

void TdCustomFrame::TakeTextPlace(const TdCustomFrame& Source) {
  SetUpturn(Source.Upturn);
  SetAlHorzPos(Source.AlHorzPos);
  SetAlVertPos(Source.AlVertPos);
  TTextCell* own = TextCells->Count() > 0 ? TextCells->Items(0) : nullptr;
  if (!own || !IsRichText(own->GetText())) return;
  const int h = int(Source.AlHorzPos);
  // Both texts are compared after the same conversion with the source's alignment, so a difference
  // in alignment alone does not count. If they agree, the source's text is taken word for word and
  // both frames hold the identical string; otherwise this frame keeps its own words, realigned.
  const QString placed = RealignedRtf(own->GetText(), h);
  const TTextCell* theirs = Source.TextCells->Count() > 0 ? Source.TextCells->Items(0) : nullptr;
  if (theirs && IsRichText(theirs->GetText()) && RealignedRtf(theirs->GetText(), h) == placed)
    own->SetText(theirs->GetText());
  else
    own->SetText(placed);
}

TPqControl::TFormatRecord TdCustomFrame::FormatRecord(TChange Kind) const {
  // The place a rich text takes lies in its text too: the whole box is recorded, so that undo gives
  // the text back as well.
  if (Kind == TChange::TextPosition && TextCells->Count() > 0 && IsRichText(TextCells->Items(0)->GetText()))
    return TFormatRecord::Whole;
  return TFormatRecord::Group;
}

void TdCustomFrame::SetUpturn(bool Value) {
  if (Value == Upturn) return;
  Upturn = Value;
  // Upturned text and word wrap exclude each other when Upturn changes. The field is set directly,
  // so neither the undo step nor the sizing of SetWordWrap happens.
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
  // The flag stands for just the length of the MouseUp call below, which ends the drag at the last
  // move point. The destructor of TEnd clears it, also when MouseUp throws.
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
  // Enter opens the text only when this frame is the whole selection; a double click asks merely
  // that it be the first selected object.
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
  // The state is asked of the page, not stored here, so a frame without a page counts as not
  // edited.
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
  // The left and top edges move in by one while right and bottom stay: 10,20 to 110,60 becomes
  // 11,21 to 110,60.
  r.Left += 1;
  r.Top += 1;
  param.DisplayRect = r;
  param.MaxLength = Rare().MaxLength;
  report->ShowEditor(param);
}

TPqControl* TdCustomFrame::FindCompValue(TPqControl* /*Start*/, const QString& AText, bool MatchCase,
                                         bool WholeText) {
  // Looks in Text alone, not in InnerText. Without MatchCase both sides are put in upper case. An
  // empty AText is found in every frame when part of the text is enough, but with WholeText just
  // in a frame whose Text is empty.
  const QString searched = MatchCase ? Text : Text.toUpper();
  const QString wanted = MatchCase ? AText : AText.toUpper();
  if (WholeText) return searched == wanted ? this : nullptr;
  return searched.contains(wanted) ? this : nullptr;
}

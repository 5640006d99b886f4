// The font name and size chosen on the property bar for every selected object: one undo step,
// carried on to the objects' linked copies.
#include "job/LabelJob.h"

#include "document/EditScope.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "platform/RichText.h"

namespace {

// A rich text carries its own faces and sizes; the object's font alone would leave it as it was.
bool HoldsRichText(TPqControl& Obj) {
  return dynamic_cast<TdCustomFrame*>(&Obj) && Obj.HasTextCells() &&
         IsRtfText(Obj.FirstTextCell()->GetText());
}

} // namespace

void TLabelJob::ChangeSelectedFonts(const std::function<void(TFont&)>& Change, const QString& RichFamily,
                                    int RichSize, TChange Carried) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    const bool rich = HoldsRichText(*obj);
    auto apply = [&] {
      TFont f = *obj->Font;
      Change(f);
      obj->ChangeFont(f);
      if (rich) {
        TEditScope quiet(*FShown, TEditMode::Quiet);
        TTextCell* cell = obj->FirstTextCell();
        cell->SetText(RtfWithFont(cell->GetText(), RichFamily, RichSize));
      }
      if (auto* frame = dynamic_cast<TdCustomFrame*>(obj);
          frame && !frame->WordWrap && frame->Reserve == srNone)
        frame->CompoSizing();
    };
    // A table's cells and a template twin's carry record the change; any other object keeps its
    // font's record, a rich text the whole object, since its text changes with the font.
    if (IsTable(obj) || HasTemplateTwin(*obj))
      apply();
    else
      gesture.Update(*obj, rich ? TChange::Whole : TChange::FontName, apply);
    gesture.Carry(*obj, Carried);
  }
}

void TLabelJob::SetFontName(const QString& Name) {
  ChangeSelectedFonts([&](TFont& F) { F.Name = Name; }, Name, 0, TChange::FontName);
}

void TLabelJob::SetFontSize(int Size) {
  ChangeSelectedFonts([&](TFont& F) { F.SetSize(Size); }, QString(), Size, TChange::FontSize);
}

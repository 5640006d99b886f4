// The font name and size chosen on the property bar: they go to the open editor, or to every
// selected object, all of them as one undo step, and on to the objects' linked copies.
#include "base/PqIni.h"
#include "document/EditScope.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "platform/RichText.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

namespace {

// A rich text carries its own faces and sizes; the object's font alone would leave it as it was.
bool HoldsRichText(TPqControl* Obj) {
  return dynamic_cast<TdCustomFrame*>(Obj) && Obj->HasTextCells() &&
         IsRtfText(Obj->FirstTextCell()->GetText());
}

} // namespace

void TPqReportPmm::ApplyObjectFont(const std::function<void(TFont&)>& Change, const QString& RichFamily,
                                   int RichSize, TChange ChangeNumber) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  std::vector<TPqControl*> selected;
  for (int i = 0; i < page->SelectedCount(); ++i)
    selected.push_back(page->GetSelectedObject(i));
  TGesture gesture(Document());
  for (size_t i = 0; i < selected.size(); ++i) {
    TPqControl* obj = selected[i];
    const bool rich = HoldsRichText(obj);
    auto apply = [&] {
      TFont f = *obj->Font;
      Change(f);
      obj->ChangeFont(f);
      if (rich) {
        TEditScope quiet(Document(), TEditMode::Quiet);
        TTextCell* cell = obj->FirstTextCell();
        cell->SetText(RtfWithFont(cell->GetText(), RichFamily, RichSize));
      }
      if (auto* frame = dynamic_cast<TdCustomFrame*>(obj);
          frame && !frame->WordWrap && frame->Reserve == srNone)
        frame->CompoSizing();
    };
    if (IsTable(obj) || IsVirtualComp(obj))
      apply();
    else
      // A rich text changes with the font, so its entry keeps the whole object; any other keeps
      // the font's record.
      gesture.Update(*obj, rich ? TChange::Whole : TChange::FontName, apply);
    gesture.Carry(*obj, ChangeNumber);
  }
  Invalidate();
}

void TPqReportPmm::ApplyFontName(const QString& Name) {
  if (!Document().GetSelectedPage() || Name.isEmpty()) return;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Name"), Name);
  if (FInplaceMemo && FInplaceMemo->isVisible()) {
    QFont f = FInplaceMemo->font();
    f.setFamily(Name);
    FInplaceMemo->setFont(f);
    GrowMemo(false);
    FInplaceMemo->setFocus();
  } else if (FInplaceRTF && FInplaceRTF->isVisible()) {
    QTextCharFormat fmt;
    fmt.setFontFamilies({Name});
    FInplaceRTF->mergeCurrentCharFormat(fmt);
    FInplaceRTF->setFocus();
  } else {
    ApplyObjectFont([&](TFont& F) { F.Name = Name; }, Name, 0, TChange::FontName);
  }
}

void TPqReportPmm::ApplyFontSize(QString& SizeText) {
  if (!Document().GetSelectedPage() || SizeText.isEmpty()) return;
  bool ok = false;
  int size = SizeText.toInt(&ok);
  const bool replaced = !ok;
  if (!ok) {
    SizeText = ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Size"));
    size = SizeText.toInt(&ok);
    if (!ok) return;
  }
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Size"),
                QString::number(size));
  if (FInplaceMemo && FInplaceMemo->isVisible()) {
    TFont f = *FInplaceMemo->FDControl->Font;
    f.SetSize(size);
    QFont q = FInplaceMemo->font();
    q.setPixelSize(std::max(1, Round(std::abs(f.Height) * Document().GetViewScale() / 100.0)));
    FInplaceMemo->setFont(q);
    GrowMemo(false);
    if (replaced) FInplaceMemo->setFocus();
  } else if (FInplaceRTF && FInplaceRTF->isVisible()) {
    QTextCharFormat fmt;
    fmt.setFontPointSize(size * Document().GetViewScale() / 100.0);
    FInplaceRTF->mergeCurrentCharFormat(fmt);
    FInplaceRTF->setFocus();
  } else {
    ApplyObjectFont([&](TFont& F) { F.SetSize(size); }, QString(), size, TChange::FontSize);
  }
}

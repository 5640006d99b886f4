// The font name and size chosen on the property bar: they go to the open editor, or to every
// selected object as one undo step each, and on to the objects' linked copies.
#include "base/PqIni.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

namespace {} // namespace

void TPqReportPmm::ApplyObjectFont(const std::function<void(TFont&)>& Change, int ChangeNumber) {
  TPqPage* page = GetSelectedPage();
  if (!page) return;
  std::vector<TPqControl*> selected;
  for (int i = 0; i < page->SelectedCount(); ++i)
    selected.push_back(page->GetSelectedObject(i));
  for (size_t i = 0; i < selected.size(); ++i) {
    TPqControl* obj = selected[i];
    auto apply = [&] {
      TFont f = *obj->Font;
      Change(f);
      obj->ChangeFont(f);
      if (auto* frame = dynamic_cast<TdCustomFrame*>(obj);
          frame && !frame->WordWrap && frame->Reserve == srNone)
        frame->CompoSizing();
    };
    if (IsTable(obj) || IsVirtualComp(obj)) {
      apply();
    } else {
      // One step per object, whatever the store's flag was: the flag is put back afterwards.
      const bool stopped = Store->StopStore;
      auto entry = std::make_unique<TPqStoreMgr>();
      Store->StopStore = true;
      StoreData(*entry, QStringLiteral("Update"), 192, true, obj, false);
      apply();
      StoreData(*entry, QStringLiteral("Update"), 192, false, obj, false);
      Store->StopStore = stopped;
      Store->Store(entry.release());
    }
    MainLink().LinkSelObjApply(int(i), ChangeNumber);
  }
  Invalidate();
}

void TPqReportPmm::ApplyFontName(const QString& Name) {
  MainLink().ListApplyed().clear();
  if (!GetSelectedPage() || Name.isEmpty()) return;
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
    ApplyObjectFont([&](TFont& F) { F.Name = Name; }, 192);
  }
}

void TPqReportPmm::ApplyFontSize(QString& SizeText) {
  MainLink().ListApplyed().clear();
  if (!GetSelectedPage() || SizeText.isEmpty()) return;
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
    q.setPixelSize(std::max(1, Round(std::abs(f.Height) * FViewScale / 100.0)));
    FInplaceMemo->setFont(q);
    GrowMemo(false);
    if (replaced) FInplaceMemo->setFocus();
  } else if (FInplaceRTF && FInplaceRTF->isVisible()) {
    QTextCharFormat fmt;
    fmt.setFontPointSize(size * FViewScale / 100.0);
    FInplaceRTF->mergeCurrentCharFormat(fmt);
    FInplaceRTF->setFocus();
  } else {
    ApplyObjectFont([&](TFont& F) { F.SetSize(size); }, 194);
  }
}

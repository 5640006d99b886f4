// The font name and size chosen on the property bar: they go to the open editor, or, through the
// label job, to every selected object.
#include "base/PqIni.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/LabelJob.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

void TPqReportPmm::ApplyFontName(const QString& Name) {
  if (!Document().GetSelectedPage() || Name.isEmpty()) return;
  // Stored before a target is chosen, so the name is remembered even when no editor is open and no
  // label job exists.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Name"), Name);
  if (FInplaceMemo && FInplaceMemo->isVisible()) {
    QFont f = FInplaceMemo->font();
    f.setFamily(Name);
    FInplaceMemo->setFont(f);
    // Must follow setFont: GrowMemo measures line height from the memo's current font.
    GrowMemo(false);
    FInplaceMemo->setFocus();
  } else if (FInplaceRTF && FInplaceRTF->isVisible()) {
    QTextCharFormat fmt;
    fmt.setFontFamilies({Name});
    FInplaceRTF->mergeCurrentCharFormat(fmt);
    FInplaceRTF->setFocus();
  } else {
    if (TLabelJob* job = LabelJobOf(&Document())) job->SetFontName(Name);
  }
}

// SizeText is also an output: text that isn't a whole number is overwritten with the stored size,
// and if that fails too, nothing is applied.
void TPqReportPmm::ApplyFontSize(QString& SizeText) {
  if (!Document().GetSelectedPage() || SizeText.isEmpty()) return;
  bool ok = false;
  int size = SizeText.toInt(&ok);
  // Kept apart because the second toInt overwrites ok.
  const bool replaced = !ok;
  if (!ok) {
    SizeText = ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Size"));
    size = SizeText.toInt(&ok);
    if (!ok) return;
  }
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Size"),
                QString::number(size));
  if (FInplaceMemo && FInplaceMemo->isVisible()) {
    // Works on a copy; the object's own font changes only when CloseEditor calls GiveChosenFormat,
    // which turns pixels back into a height. Height -20 at 150 % zoom shows as 30 pixels and
    // returns as -20.
    TFont f = *FInplaceMemo->FDControl->Font;
    f.SetSize(size);
    QFont q = FInplaceMemo->font();
    q.setPixelSize(std::max(1, Round(std::abs(f.Height) * Document().GetViewScale() / 100.0)));
    FInplaceMemo->setFont(q);
    GrowMemo(false);
    if (replaced) FInplaceMemo->setFocus();
  } else if (FInplaceRTF && FInplaceRTF->isVisible()) {
    QTextCharFormat fmt;
    // The editor holds zoomed sizes, 10 points at 200 % being 20; CloseRTFEditor scales them back.
    fmt.setFontPointSize(size * Document().GetViewScale() / 100.0);
    FInplaceRTF->mergeCurrentCharFormat(fmt);
    FInplaceRTF->setFocus();
  } else {
    if (TLabelJob* job = LabelJobOf(&Document())) job->SetFontSize(size);
  }
}

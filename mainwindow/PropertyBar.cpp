// The property bar and the status bar follow the selection of the design surface; the font boxes
// change the open editor or the selected objects.
#include "mainwindow/MainForm.h"
#include "mainwindow/PropertyDisplay.h"
#include "platform/Application.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QAction>
#include <QComboBox>
#include <QTextCursor>

namespace {

TPqReportPmm* Surface(const TMainForm& F) {
  return dynamic_cast<TPqReportPmm*>(F.drReport);
}

} // namespace

void TMainForm::ApplyPropertyView(const TPropertyView& View) {
  TSurfaceMainLink& link = SurfaceMainLink();
  for (const auto& [button, down] : View.Down)
    link.SetButtonDown(button, down);
  for (const auto& [action, on] : View.Enabled)
    link.SetActionEnabled(action, on);
  for (const auto& [action, on] : View.Checked)
    link.SetActionChecked(action, on);
  for (const auto& [action, image] : View.Image)
    link.SetActionImageIndex(action, image);
  for (const auto& [action, caption] : View.Caption)
    if (QAction* a = Action(action)) a->setText(caption);
  for (const auto& [action, hint] : View.Hint)
    if (QAction* a = Action(action)) a->setToolTip(hint);
  // The alignment commands show the alignment buttons' state.
  for (auto [button, action] : {std::pair{"btnLeft", "ActFormat_AlignL"},
                                {"btnCenter", "ActFormat_AlignC"},
                                {"btnRight", "ActFormat_AlignR"},
                                {"btnTop", "ActFormat_AlignT"},
                                {"btnMiddle", "ActFormat_AlignM"},
                                {"btnBottom", "ActFormat_AlignB"}})
    if (auto it = View.Down.find(QString::fromLatin1(button)); it != View.Down.end())
      if (QAction* a = Action(QString::fromLatin1(action))) {
        a->setCheckable(true);
        a->setChecked(it->second);
      }
  const QSignalBlocker quietName(findChild<QComboBox*>(QStringLiteral("cboFN")));
  const QSignalBlocker quietSize(findChild<QComboBox*>(QStringLiteral("cmbFS")));
  if (View.FontName)
    if (auto* box = findChild<QComboBox*>(QStringLiteral("cboFN"))) box->setEditText(*View.FontName);
  if (View.FontSize)
    if (auto* box = findChild<QComboBox*>(QStringLiteral("cmbFS")))
      box->setEditText(QString::number(*View.FontSize));
}

void TMainForm::ShowProperty() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) {
    if (surface) surface->setFocus();
    SetStatusText(2, QString());
    return;
  }
  IsShowProp = true;
  if (page->SelectedCount() >= 2) {
    surface->setFocus();
  } else {
    const bool shapeMode = SurfaceMainLink().GetActionImageIndex(QStringLiteral("btnShapeText")) == 161;
    const TPropertyView view = ComputePropertyView(*surface, shapeMode, Application.IsEnglish());
    ApplyPropertyView(view);
    if (!view.Geometry.isEmpty()) SetStatusText(2, view.Geometry);
  }
  IsShowProp = false;
}

void TMainForm::OnRTFSelectionChanged() {
  TPqReportPmm* surface = Surface(*this);
  TDiagramRTF* rtf = surface ? surface->InplaceRTFEditor() : nullptr;
  if (!rtf) return;
  const QString text = rtf->toPlainText();
  if (text.isEmpty() || text == QStringLiteral("문자열을 입력하십시오")) return;
  TPropertyView view;
  RichSelectionView(rtf->currentCharFormat(), rtf->alignment(), view);
  ApplyPropertyView(view);
}

void TMainForm::FontNameChange() {
  auto* box = findChild<QComboBox*>(QStringLiteral("cboFN"));
  if (TPqReportPmm* surface = Surface(*this); surface && box) surface->ApplyFontName(box->currentText());
}

void TMainForm::FontSizeChange() {
  auto* box = findChild<QComboBox*>(QStringLiteral("cmbFS"));
  TPqReportPmm* surface = Surface(*this);
  if (!surface || !box) return;
  QString text = box->currentText();
  const QString typed = text;
  surface->ApplyFontSize(text);
  if (text != typed) {
    const QSignalBlocker quiet(box);
    box->setEditText(text);
  }
}

void TMainForm::RepaintObjectArea(const TRect& ARect) {
  if (TPqReportPmm* surface = Surface(*this))
    surface->InvalidateRect(ObjectRepaintArea(ARect, surface->GetViewScale()), false);
}

void TMainForm::ActEdit_TextExecute() {
  if (TPqReportPmm* surface = Surface(*this)) surface->DblClick();
}

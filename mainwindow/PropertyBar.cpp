// The property bar and the status bar follow the selection of the design surface; the font boxes
// change the open editor or the selected objects.
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/DataLinkPanel.h"
#include "document/DataWindowLink.h"
#include "document/LabelSize.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/BarcodeCheck.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Commands.h"
#include "mainwindow/FontBoxText.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PropertyDisplay.h"
#include "platform/Application.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>

namespace {

// Hands every key pressed in a widget to a handler and lets the widget have it too.
class TKeyWatch : public QObject {
public:
  TKeyWatch(QObject* Parent, std::function<void(int)> OnKey) : QObject(Parent), FOnKey(std::move(OnKey)) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) FOnKey(static_cast<QKeyEvent*>(Event)->key());
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void(int)> FOnKey;
};

} // namespace

void TMainForm::ApplyPropertyView(const TPropertyView& View) {
  if (View.Angle) ShowAngle(*View.Angle);
  for (const auto& [button, down] : View.Down)
    SetButtonDown(button, down);
  for (const auto& [action, on] : View.Checked)
    SetCommandChecked(action, on);
  for (const auto& [action, image] : View.Image)
    SetCommandImage(action, image);
  for (const auto& [action, caption] : View.Caption)
    if (QAction* a = Action(action)) a->setText(caption);
  for (const auto& [action, hint] : View.Hint)
    if (QAction* a = Action(action)) a->setToolTip(hint);
  // The alignment commands show the alignment buttons' state.
  for (auto [button, action] : {std::pair{TCommand::btnLeft, TCommand::ActFormat_AlignL},
                                {TCommand::btnCenter, TCommand::ActFormat_AlignC},
                                {TCommand::btnRight, TCommand::ActFormat_AlignR},
                                {TCommand::btnTop, TCommand::ActFormat_AlignT},
                                {TCommand::btnMiddle, TCommand::ActFormat_AlignM},
                                {TCommand::btnBottom, TCommand::ActFormat_AlignB}})
    if (auto it = View.Down.find(button); it != View.Down.end())
      if (QAction* a = Action(action)) {
        a->setCheckable(true);
        a->setChecked(it->second);
      }
  if (View.LineStyleItem) ShowMenuItemOnButton(btnLS, pmLSPopup, *View.LineStyleItem);
  if (View.LineWidthItem) ShowMenuItemOnButton(btnLW, pmLWPopup, *View.LineWidthItem);
  if (View.GradientItem && pmGDirection) {
    for (QAction* a : pmGDirection->actions())
      a->setChecked(false);
    ShowMenuItemOnButton(btnGrade, pmGDirection, *View.GradientItem);
  }
  if (View.TextMethodItem) ShowTextMethod(*View.TextMethodItem, View.TextMethodImage.value_or(-1));
  for (auto [button, colour] : {std::pair{LineColorBtn, View.LineColor},
                                {btnSColor, View.StartColor},
                                {btnEColor, View.EndColor},
                                {FontColor, View.FontColor}})
    if (button && colour) button->SetColor(*colour);
  ShowSpacing(View);
  const QSignalBlocker quietName(FindControl<QComboBox>(this, TCommand::cboFN));
  const QSignalBlocker quietSize(FindControl<QComboBox>(this, TCommand::cmbFS));
  if (View.FontName)
    if (auto* box = FindControl<QComboBox>(this, TCommand::cboFN))
      ShowFontBoxText(*box, FontNameInLanguage(*View.FontName, Application.IsEnglish()));
  if (View.FontSize)
    if (auto* box = FindControl<QComboBox>(this, TCommand::cmbFS))
      ShowFontBoxText(*box, QString::number(*View.FontSize));
}

void TMainForm::ShowProperty() {
  // The bar is shown again whenever the selected box may have changed what it holds.
  ShowSelectedObjectCommands();
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) {
    if (surface) FocusReportUnlessTaken();
    ShowNothingSelected();
    return;
  }
  IsShowProp = true;
  if (page->SelectedCount() >= 2) {
    FocusReportUnlessTaken();
    SetStatusText(2, ComputePropertyView(*surface, false, Application.IsEnglish()).Geometry);
  } else {
    const bool shapeMode = CommandImage(TCommand::btnShapeText) == 161;
    const TPropertyView view = ComputePropertyView(*surface, shapeMode, Application.IsEnglish());
    ApplyPropertyView(view);
    if (!view.Geometry.isEmpty()) SetStatusText(2, view.Geometry);
    ShowHonorTitle(page->GetSelectedObject(0));
  }
  IsShowProp = false;
}

void TMainForm::ShowNothingSelected() {
  // The settings file is read once, not once for each value.
  const TIniReadScope once;
  SetStatusText(2, QString());
  // Left as the last box showed it, the bar offered that box's bold and colour as the format of
  // the next text, which takes what the bar shows, and its transparency and lock as though some
  // box had them.
  ApplyPropertyView(NextTextView([](const char* Key) {
    return ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QString::fromLatin1(Key));
  }));
}

void TMainForm::FollowShownSelection() {
  RefreshInspector();
  // The bar looks once the command or the gesture that changed the selection is done: one that
  // empties the selection on its way to another would show nothing selected over what it then
  // selects, and a run over many sheets would show each.
  if (FSelectionLookPosted) return;
  FSelectionLookPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FSelectionLookPosted = false;
        // Only an emptied selection is shown here: one that a command or a gesture makes, it
        // shows. A copy over labels, a paper change or a sheet switched to leave none selected,
        // with no click on the page that would show it.
        TPqReportPmm* surface = Surface(*this);
        TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
        if (!page || page->SelectedCount() > 0) return;
        // While a text is typed the bar shows the editor's format.
        const TDiagramMemo* memo = surface->InplaceMemoEditor();
        const TDiagramRTF* rtf = surface->InplaceRTFEditor();
        if ((memo && memo->isVisible()) || (rtf && rtf->isVisible()) || surface->EditorVisible()) return;
        ShowSelectedObjectCommands();
        ShowNothingSelected();
      },
      Qt::QueuedConnection);
}

void TMainForm::ShowSelectionGeometry() {
  if (TPqReportPmm* surface = Surface(*this))
    SetStatusText(2, SelectionGeometry(*surface, Application.IsEnglish()));
}

void TMainForm::RefreshShownState() {
  if (!drReport()) return;
  if (cbMovePage && drReport()->GetPageIndex() >= 0) UpdatePageControls();
  ShowProperty();
}

void TMainForm::ShowHonorTitle(TPqControl* Obj) {
  auto* frame = dynamic_cast<TdCustomFrame*>(Obj);
  if (!DBPanel || !frame || dynamic_cast<TDrawGrid*>(Obj) || !frame->LinkDB) return;
  if (!drReport()->TakesHonorTitle(*frame) || drReport()->TickedIndexOf(frame->DBRow) < 0) return;
  const QString title =
      drReport()->HonorTitleOf(Job.Source().HonorTitles(), *frame, frame->DBRow).value_or(QString());
  // The panel's own handlers must not take this for a choice of the user.
  ISSelZonCompo = DBPanel->ISSelZonCompo = true;
  const int item = DBPanel->cbZon->findText(title, Qt::MatchExactly);
  if (item >= 0) {
    const QSignalBlocker quiet(DBPanel->cbZon);
    DBPanel->cbZon->setCurrentIndex(item);
  }
  {
    const QSignalBlocker quiet(DBPanel->chkHonorAll);
    DBPanel->chkHonorAll->setChecked(item >= 0 && DBPanel->cbZon->itemText(item) == drReport()->HonorTitle);
  }
  ISSelZonCompo = DBPanel->ISSelZonCompo = false;
}

bool TMainForm::FontSizeKeyDown(int Key) {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return false;
  TDiagramMemo* memo = surface->InplaceMemoEditor();
  if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && memo && memo->isVisible()) {
    memo->setFocus();
    return true;
  }
  if (TDiagramRTF* rtf = surface->InplaceRTFEditor(); rtf && rtf->isVisible()) {
    rtf->setFocus();
    return true;
  }
  return false;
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
  auto* box = FindControl<QComboBox>(this, TCommand::cboFN);
  TPqReportPmm* surface = Surface(*this);
  if (!surface || !box) return;
  surface->ApplyFontName(box->currentText());
  if (surface->InplaceMemoEditor() && surface->InplaceMemoEditor()->isVisible()) FitInplaceMemo();
  // A box that follows its text took a new size.
  ShowSelectionGeometry();
}

void TMainForm::FontSizeChange() {
  auto* box = FindControl<QComboBox>(this, TCommand::cmbFS);
  TPqReportPmm* surface = Surface(*this);
  if (!surface || !box) return;
  QString text = box->currentText();
  const QString typed = text;
  surface->ApplyFontSize(text);
  if (surface->InplaceMemoEditor() && surface->InplaceMemoEditor()->isVisible()) FitInplaceMemo();
  if (text != typed) {
    const QSignalBlocker quiet(box);
    ShowFontBoxText(*box, text);
  }
  ShowSelectionGeometry();
}

void TMainForm::RepaintObjectArea(const TRect& ARect) {
  if (TPqReportPmm* surface = Surface(*this))
    surface->InvalidateRect(ObjectRepaintArea(ARect, surface->Document().GetViewScale()), false);
}

void TMainForm::ActEdit_TextExecute() {
  if (TPqReportPmm* surface = Surface(*this)) surface->DblClick();
}

void TMainForm::ActEdit_ImageExecute() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || !FInspector) return;
  // The picture row of the data window's property list: tables keep it further down.
  for (int i = 0; i < page->SelectedCount(); ++i)
    FInspector->SetItemIndex(dynamic_cast<TDrawGrid*>(page->GetSelectedObject(i)) ? 29 : 10);
}

void TMainForm::ActEdit_BarcodeExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  TdCustomFrame* frame = nullptr;
  int index = 0;
  for (; index < page->SelectedCount(); ++index) {
    TPqControl* obj = page->GetSelectedObject(index);
    if (!dynamic_cast<TDrawGrid*>(obj) && (frame = dynamic_cast<TdCustomFrame*>(obj))) break;
  }
  if (!frame) return;
  const bool sameText = TPqStrUtils().StrToBool(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SameText")));
  TDBarcode& barcode = *frame->Barcode;
  const QString keptText = barcode.GetText();
  const TBarCodeType keptType = barcode.GetBarCodeType();
  const bool keptVisible = barcode.GetVisible();
  TBarcodeSetupParam in;
  in.Barcode = &barcode;
  in.IsCreateBarcode = false;
  in.FromLabel = frame->SerialSNum;
  in.EndLabel = frame->SerialENum;
  in.SelPageIndex = Word(surface->Document().GetPageIndex());
  in.PageCount = Word(surface->Document().GetPages()->Count());
  const TIndexLabelSize* stock = page->GetLabelSize();
  in.LabelNumPerPage = Word(stock ? std::max(1, stock->fColumns * stock->fRows) : 1);
  in.MaxVal = Word(std::clamp(int(in.LabelNumPerPage) * int(in.PageCount), 1, 65535));
  in.Changed = false;
  TBarcodeSetupParam out;
  ShowBarcodeSetup(in, out);
  // A text the symbology refuses is not taken: the box keeps the barcode it had, and the message
  // of the refusal says why.
  if (!out.Changed || BarcodeRefusesItsText(barcode)) {
    barcode.SetText(keptText);
    barcode.SetBarCodeType(keptType);
    barcode.SetVisible(keptVisible);
    frame->Invalidate();
    return;
  }
  frame->Invalidate();
  if (sameText && surface->HasLinkedCopy(frame)) {
    QString question;
    MsgText(QStringLiteral("AppliedObj"), question);
    if (MessageBox(question, Application.Title, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // The copies follow the frame that was edited, wherever it stands in the selection.
      Job.CarryObject(*frame, TChange::Barcode);
    }
  }
}

void TMainForm::ExportBarcode(bool Save) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() != 1) return;
  auto* frame = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0));
  if (!frame || dynamic_cast<TDrawGrid*>(frame) || !frame->Barcode.Made() || !frame->Barcode->GetVisible())
    return;
  const TDBarcode& barcode = *frame->Barcode;
  // A data-linked box's picture shows its record's value, which the box itself keeps out of the
  // document: copying a picture changes nothing in what is saved.
  QString text = barcode.GetText();
  if (frame->LinkDB) {
    TMergeCell cell;
    if (DataWindow().GetCell(frame->DBRow, frame->DBCol, cell) && !cell.DisplayText.isEmpty())
      text = cell.DisplayText;
  }
  TFont font;
  font.Assign(*frame->Font);
  const bool showText = barcode.GetHumanReadable() != poNone;
  if (Save)
    barcode.SavePicture(text, font, frame->DisplayRect(), showText);
  else
    barcode.CopyPicture(text, font, frame->DisplayRect(), showText);
}

void TMainForm::ActSave_BarcodeExecute() {
  ExportBarcode(true);
}

void TMainForm::ActCopy_BarcodeExecute() {
  ExportBarcode(false);
}

void TMainForm::CreateObjectEditCommands() {
  const std::pair<const char*, void (TMainForm::*)()> commands[] = {
      {NameOf(TCommand::ActEdit_Image), &TMainForm::ActEdit_ImageExecute},
      {NameOf(TCommand::ActEdit_Barcode), &TMainForm::ActEdit_BarcodeExecute},
      {NameOf(TCommand::ActSave_Barcode), &TMainForm::ActSave_BarcodeExecute},
      {NameOf(TCommand::ActCopy_Barcode), &TMainForm::ActCopy_BarcodeExecute}};
  for (const auto& [name, handler] : commands)
    if (QAction* a = Action(QString::fromLatin1(name)))
      connect(a, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
  if (cmbFS && cmbFS->lineEdit())
    cmbFS->lineEdit()->installEventFilter(new TKeyWatch(cmbFS, [this](int Key) { FontSizeKeyDown(Key); }));
}

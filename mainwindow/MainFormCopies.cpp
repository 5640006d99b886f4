// Repeating the selected objects over other labels as linked copies.
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/LabelCopiesPropagation.h"
#include "surface/MsgTexts.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A plain range chooser that stands in for the apply-to-labels dialog until that dialog exists:
// the four range choices, the label numbers and the size choice.
class TApplyRangeStandIn : public QDialog {
public:
  TApplyRangeStandIn(QWidget* Parent, int MaxLabel, int FirstOfSheet, bool ResizeEnabled) : QDialog(Parent) {
    const bool en = Application.IsEnglish();
    setObjectName(QStringLiteral("ApplyTextImageForm"));
    setWindowTitle(en ? QStringLiteral("Apply to other labels") : QStringLiteral("다른 라벨에도 만들기"));
    auto* layout = new QVBoxLayout(this);
    auto radio = [&](const char* Name, const QString& Text) {
      auto* r = new QRadioButton(Text, this);
      r->setObjectName(QString::fromLatin1(Name));
      layout->addWidget(r);
      return r;
    };
    All = radio("AllCaption",
                en ? QStringLiteral("All labels of all pages") : QStringLiteral("모든 페이지의 라벨"));
    Sheet = radio("SelPageAll",
                  en ? QStringLiteral("All labels of this page") : QStringLiteral("현재 페이지의 라벨"));
    One = radio("SheetCaption", en ? QStringLiteral("One label") : QStringLiteral("한 라벨"));
    Run = radio("RangeCaption", en ? QStringLiteral("Consecutive labels") : QStringLiteral("연속된 라벨"));
    auto* form = new QFormLayout;
    auto spin = [&](const char* Name, int Value) {
      auto* s = new QSpinBox(this);
      s->setObjectName(QString::fromLatin1(Name));
      s->setRange(1, std::max(1, MaxLabel));
      s->setValue(Value);
      return s;
    };
    SheetEdit = spin("SheetEdit", FirstOfSheet);
    RangeEdit1 = spin("RangeEdit1", FirstOfSheet);
    RangeEdit2 = spin("RangeEdit2", 1);
    form->addRow(en ? QStringLiteral("Label") : QStringLiteral("라벨 번호"), SheetEdit);
    form->addRow(en ? QStringLiteral("From label") : QStringLiteral("시작 라벨"), RangeEdit1);
    form->addRow(en ? QStringLiteral("Number of labels") : QStringLiteral("라벨 수"), RangeEdit2);
    rdoResize = new QComboBox(this);
    rdoResize->setObjectName(QStringLiteral("rdoResize"));
    rdoResize->addItems(en ? QStringList{QStringLiteral("As it is"), QStringLiteral("As label size"),
                                         QStringLiteral("Larger than label size")}
                           : QStringList{QStringLiteral("개체 크기 그대로"),
                                         QStringLiteral("개체 크기를 라벨 크기에 맞게"),
                                         QStringLiteral("개체 크기를 라벨보다 약간 크게")});
    rdoResize->setEnabled(ResizeEnabled);
    form->addRow(en ? QStringLiteral("Size") : QStringLiteral("크기"), rdoResize);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(en ? QStringLiteral("OK") : QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(en ? QStringLiteral("Cancel") : QStringLiteral("취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Sheet->setChecked(true);
    // Touching a number chooses its range.
    connect(SheetEdit, &QSpinBox::valueChanged, One, [this] { One->setChecked(true); });
    connect(RangeEdit1, &QSpinBox::valueChanged, Run, [this] { Run->setChecked(true); });
    connect(RangeEdit2, &QSpinBox::valueChanged, Run, [this] { Run->setChecked(true); });
  }
  TApplyChoice Choice() const {
    TApplyChoice c;
    c.Kind = All->isChecked()     ? TApplyChoice::All
             : Sheet->isChecked() ? TApplyChoice::CurrentSheet
             : One->isChecked()   ? TApplyChoice::OneLabel
                                  : TApplyChoice::Run;
    c.SheetLabel = SheetEdit->value();
    c.RunFirst = RangeEdit1->value();
    c.RunCount = RangeEdit2->value();
    c.SizeMode = rdoResize->currentIndex();
    return c;
  }
  QRadioButton *All, *Sheet, *One, *Run;
  QSpinBox *SheetEdit, *RangeEdit1, *RangeEdit2;
  QComboBox* rdoResize;
};

} // namespace

bool TMainForm::AskApplyChoice(TApplyChoice& Choice, int MaxLabel, int FirstOfSheet, bool ResizeEnabled) {
  TApplyRangeStandIn dialog(this, MaxLabel, FirstOfSheet, ResizeEnabled);
  dialog.setFont(font());
  if (ShowModal(dialog) != mrOk) return false;
  Choice = dialog.Choice();
  return true;
}

void TMainForm::ActEdit_ApplyExecute() {
  ShowExplain(-1, false);
  ListApplyed.Clear();
  auto* report = dynamic_cast<TPqReportPmm*>(drReport);
  TPqPage* page = report ? report->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0 || !page->GetLabelSize()) return;
  FSurface.Widget->setFocus();
  bool anyBox = false;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    TPqControl* o = page->GetSelectedObject(i);
    const bool box = dynamic_cast<TdCustomFrame*>(o) != nullptr;
    anyBox = anyBox || box;
    if (box && o->LinkDB) {
      QString question;
      MsgText(QStringLiteral("ApplyCompLinkDB"), question);
      if (MessageBox(question, QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      break;
    }
  }
  const int pages = report->GetPages()->Count();
  const TIndexLabelSize& ls = *page->GetLabelSize();
  const int perSheet = std::max(1, int(ls.fRows) * ls.fColumns);
  const int pageIndex = report->GetPageIndex();
  TApplyChoice choice;
  if (!AskApplyChoice(choice, pages * perSheet, pageIndex * perSheet + 1, anyBox)) return;
  if (!anyBox) choice.SizeMode = 0;
  const TLabelRange range = RangeOfChoice(choice, pages, perSheet, pageIndex);

  TLabelCopies copies(*report, VirtualReport);
  copies.PaperResize = PaperResize;
  copies.AddPage = [this] {
    DirectAdd = true;
    ActPage_AddExecute();
    DirectAdd = false;
  };
  const bool loading = report->Store->IsLoadSave;
  report->Store->IsLoadSave = true;
  const int copied = copies.ApplySelection(range, choice.SizeMode);
  report->Store->IsLoadSave = loading;
  report->SetPageIndex(pageIndex);
  SelectPageTab(pageIndex);
  page->IsSelPageChange = true;
  report->Invalidate();
  if (copied > 0) report->Store->SetModified(true);
  if (!copies.LastError.isEmpty() && copied == 0) {
    MessageBox(Application.IsEnglish() ? QStringLiteral("The object could not be copied to the labels.")
                                       : QStringLiteral("개체를 다른 라벨에 복사하지 못했습니다."),
               QStringLiteral("TAGWELL"), MB_ICONERROR);
    return;
  }
  if (copied > 0 && mnuShowMsg && mnuShowMsg->isChecked()) {
    QString text;
    MsgText(QStringLiteral("MoveAll"), text);
    MessageBox(text,
               Application.IsEnglish() ? QStringLiteral("Object Moving") : QStringLiteral("개체 옮기기"),
               MB_ICONINFORMATION);
  }
}

void TMainForm::ConnectCopies() {
  QAction* apply = Action(QStringLiteral("ActEdit_Apply"));
  apply->setEnabled(true);
  connect(apply, &QAction::triggered, this, [this] { ActEdit_ApplyExecute(); });
}

namespace {

TLinkedCopies LinkedCopiesOf(TMainForm& F, TPqReportPmm& Report) {
  TLinkedCopies copies(Report, F.VirtualReport);
  copies.ListApplyed = &F.ListApplyed;
  copies.IsArtChanging = F.IsArtChanging;
  return copies;
}

} // namespace

void TMainForm::LinkSelObjApply(int SelIndex, int Change) {
  auto* report = dynamic_cast<TPqReportPmm*>(drReport);
  if (!report) return;
  LinkedCopiesOf(*this, *report).LinkSelObjApply(SelIndex, Change);
}

void TMainForm::MoveAllVisibleFrame(const QString& OnlyName, int DX, int DY) {
  if (auto* report = dynamic_cast<TPqReportPmm*>(drReport))
    LinkedCopiesOf(*this, *report).MoveAllVisibleFrame(OnlyName, DX, DY);
}

void TMainForm::MoveAllVisibleDLine(const QString& OnlyName, int DX, int DY) {
  if (auto* report = dynamic_cast<TPqReportPmm*>(drReport))
    LinkedCopiesOf(*this, *report).MoveAllVisibleDLine(OnlyName, DX, DY);
}

void TMainForm::MoveAllVisiblePolygon(const QString& OnlyName, int DX, int DY) {
  if (auto* report = dynamic_cast<TPqReportPmm*>(drReport))
    LinkedCopiesOf(*this, *report).MoveAllVisiblePolygon(OnlyName, DX, DY);
}

void TMainForm::MoveAllVisibleGrid(const QString& OnlyName, int DX, int DY) {
  if (auto* report = dynamic_cast<TPqReportPmm*>(drReport))
    LinkedCopiesOf(*this, *report).MoveAllVisibleGrid(OnlyName, DX, DY);
}

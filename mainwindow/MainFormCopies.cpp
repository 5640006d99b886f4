// Repeating the selected objects over other labels as linked copies.
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/MsgTexts.h"
#include "surface/PqReportPmm.h"
#include "tables/ApplyTextImage.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

bool TMainForm::AskApplyChoice(TApplyChoice& Choice, int MaxLabel, int FirstOfSheet, bool ResizeEnabled) {
  TApplyTextImageParam param;
  param.LabelCount = MaxLabel;
  param.FirstOfPage = FirstOfSheet;
  param.AnyBox = ResizeEnabled;
  TApplyTextImageResult r;
  if (!AskApplyTextImage(this, param, r)) return false;
  Choice.Kind = r.Kind == TApplyTextImageResult::All           ? TApplyChoice::All
                : r.Kind == TApplyTextImageResult::CurrentPage ? TApplyChoice::CurrentSheet
                : r.Kind == TApplyTextImageResult::OneLabel    ? TApplyChoice::OneLabel
                                                               : TApplyChoice::Run;
  Choice.SheetLabel = r.FirstLabel;
  Choice.RunFirst = r.FirstLabel;
  Choice.RunCount = r.LastLabel - r.FirstLabel + 1;
  Choice.SizeMode = r.SizeMode;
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

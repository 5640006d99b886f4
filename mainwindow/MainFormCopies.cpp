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
#include "tables/ApplyTextImage.h"

#include <QAction>

bool TMainForm::AskApplyChoice(TApplyChoice& Choice, int MaxLabel, int FirstOfSheet, int PerSheet,
                               bool ResizeEnabled) {
  TApplyTextImageParam param;
  param.LabelCount = MaxLabel;
  param.FirstOfPage = FirstOfSheet;
  param.LabelsPerPage = PerSheet;
  param.AnyBox = ResizeEnabled;
  TApplyTextImageResult answer;
  if (!AskApplyTextImage(this, param, answer)) return false;
  Choice = TApplyChoice();
  switch (answer.Kind) {
  case TApplyTextImageResult::All:
    Choice.Kind = TApplyChoice::All;
    break;
  case TApplyTextImageResult::CurrentPage:
    Choice.Kind = TApplyChoice::CurrentSheet;
    break;
  case TApplyTextImageResult::OneLabel:
    Choice.Kind = TApplyChoice::OneLabel;
    Choice.SheetLabel = answer.FirstLabel;
    break;
  case TApplyTextImageResult::Run:
    Choice.Kind = TApplyChoice::Run;
    Choice.RunFirst = answer.FirstLabel;
    Choice.RunCount = answer.LastLabel - answer.FirstLabel + 1;
    break;
  }
  Choice.SizeMode = answer.SizeMode;
  Choice.AlignTags = answer.AlignTags;
  return true;
}

TLabelCopies TMainForm::LabelCopiesOn(TPqReportPmm& Report) {
  TLabelCopies copies(Report, VirtualReport);
  copies.PaperResize = PaperResize;
  copies.AddPage = [this] {
    DirectAdd = true;
    ActPage_AddExecute();
    DirectAdd = false;
  };
  return copies;
}

bool TMainForm::CopyFrameToLabels(TPqControl* AControl, int FromLabel, int EndLabel, int SizeMode) {
  auto* report = dynamic_cast<TPqReportPmm*>(drReport);
  if (!report || !dynamic_cast<TdCustomFrame*>(AControl) || FromLabel < 1 || EndLabel < FromLabel)
    return false;
  const int pageIndex = report->GetPageIndex();
  TLabelCopies copies = LabelCopiesOn(*report);
  const bool loading = report->Store->IsLoadSave;
  report->Store->IsLoadSave = true;
  const bool copied = copies.CopyToLabels(AControl, TLabelRange{FromLabel, EndLabel}, SizeMode);
  report->Store->IsLoadSave = loading;
  report->SetPageIndex(pageIndex);
  SelectPageTab(pageIndex);
  if (copied) report->Store->SetModified(true);
  return copied;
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
  if (!AskApplyChoice(choice, pages * perSheet, pageIndex * perSheet + 1, perSheet, anyBox)) return;
  if (!anyBox) choice.SizeMode = 0;
  // The objects are aligned inside their labels first, so that every copy takes that place.
  if (choice.SizeMode == 0)
    for (int tag : choice.AlignTags)
      AlignLbtnClick(tag);
  const TLabelRange range = RangeOfChoice(choice, pages, perSheet, pageIndex);

  TLabelCopies copies = LabelCopiesOn(*report);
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

// Repeating the selected objects over other labels as linked copies.
#include "base/MsgTexts.h"
#include "document/DataWindowLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "mainwindow/ApplyPanel.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "mainwindow/SidePanels.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tables/ApplyTextImage.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

// Rows times columns, never below 1, so a missing page or label size still gives callers a usable
// factor for label numbers.
int LabelsPerSheet(const TPqPage* Page) {
  const TIndexLabelSize* ls = Page ? Page->GetLabelSize() : nullptr;
  return ls ? std::max(1, int(ls->fRows) * ls->fColumns) : 1;
}

} // namespace

// Translates the dialog's answer into Choice. Cancelling returns false before Choice is touched,
// so the caller's value stays as it was.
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
    // Both ends count: labels 3 to 7 make a run of 5.
    Choice.RunCount = answer.LastLabel - answer.FirstLabel + 1;
    break;
  }
  Choice.SizeMode = answer.SizeMode;
  Choice.AlignTags = answer.AlignTags;
  return true;
}

// The AddPage hook captures this form, so the returned object must not be used after the form is
// gone. DirectAdd is raised just for the one page command and lowered right after it.
TLabelCopies TMainForm::LabelCopiesOn(TPqReportPmm& Report) {
  TLabelCopies copies(Report, VirtualReport());
  copies.AddPage = [this] {
    DirectAdd = true;
    ActPage_AddExecute();
    DirectAdd = false;
  };
  return copies;
}

// Asks once, at the first data-linked frame in the selection, and takes the row from that frame;
// linked frames after it aren't looked at. Row stays -1 when none is linked. False means the user
// declined, and the callers then stop.
bool TMainForm::AskApplyCompLinkDB(TPqPage& Page, int& Row) {
  Row = -1;
  for (int i = 0; i < Page.SelectedCount(); ++i) {
    TPqControl* o = Page.GetSelectedObject(i);
    if (!o->LinkDB || !dynamic_cast<TdCustomFrame*>(o)) continue;
    QString question;
    MsgText(QStringLiteral("ApplyCompLinkDB"), question);
    if (MessageBox(question, QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    Row = o->DBRow;
    return true;
  }
  return true;
}

// Runs the copy through the job and hands back the job's count. A Row of 0 or more repeats a data
// row; -1 makes plain copies. Without a surface or a selected page it returns 0 before anything is
// changed.
int TMainForm::ApplyToLabels(const TLabelRange& Range, int SizeMode, int Row,
                             const std::vector<int>& AlignTags) {
  auto* report = ShownSurface();
  if (!report || !report->Document().GetSelectedPage()) return 0;
  // Read before the run, so that plain copies end on the sheet where the command started.
  const int pageIndex = report->Document().GetPageIndex();
  TLabelApply apply;
  apply.Range = Range;
  apply.SizeMode = SizeMode;
  apply.AlignTags = AlignTags;
  apply.Row = Row;
  TCopyRunResult last;
  const int copied = Job.ApplyToLabels(apply, LabelCopiesOn(*report).RunHooks(), last);
  // Showing the first sheet builds its data-linked boxes anew from the repeated row.
  if (Row >= 0) {
    PagesChange(0);
    SelectPageTab(0);
  } else {
    report->SetPageIndex(pageIndex);
    SelectPageTab(pageIndex);
  }
  report->Document().GetSelectedPage()->IsSelPageChange = true;
  report->Invalidate();
  if (!AlignTags.empty()) RefreshShownState();
  // The error shows only when nothing was copied; after a partial run the caller just gets the
  // count.
  if (!last.Error.isEmpty() && copied == 0)
    MessageBox(Application.IsEnglish() ? QStringLiteral("The object could not be copied to the labels.")
                                       : QStringLiteral("개체를 다른 라벨에 복사하지 못했습니다."),
               QStringLiteral("TAGWELL"), MB_ICONERROR);
  return copied;
}

// The start both copy commands share: the selection on a label sheet and the data-linked question.
TPqPage* TMainForm::BeginApply(int& Row) {
  ShowExplain(-1, false);
  auto* report = ShownSurface();
  TPqPage* page = report ? report->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0 || !page->GetLabelSize()) return nullptr;
  FSurface.Widget->setFocus();
  // Null covers an unusable selection and a declined question alike, so callers need to test only
  // the page.
  return AskApplyCompLinkDB(*page, Row) ? page : nullptr;
}

void TMainForm::ActEdit_ApplyExecute() {
  auto* report = ShownSurface();
  int row = -1;
  TPqPage* page = BeginApply(row);
  // A page implies a shown surface, so report needs no check of its own below.
  if (!page) return;
  bool anyBox = false;
  for (int i = 0; i < page->SelectedCount(); ++i)
    anyBox = anyBox || dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i)) != nullptr;
  const int pages = report->Document().GetPages()->Count();
  const int perSheet = LabelsPerSheet(page);
  const int pageIndex = report->Document().GetPageIndex();
  TApplyChoice choice;
  // Label numbers run on through the sheets from 1: with 12 labels a sheet, the second sheet
  // (index 1) starts at 13, and 3 sheets hold 36.
  if (!AskApplyChoice(choice, pages * perSheet, pageIndex * perSheet + 1, perSheet, anyBox)) return;
  // Size modes concern frames; a selection without one is copied with mode 0.
  if (!anyBox) choice.SizeMode = 0;
  // The objects are aligned inside their labels first, so that every copy takes that place.
  const std::vector<int> aligned = choice.SizeMode == 0 ? choice.AlignTags : std::vector<int>();
  if (!aligned.empty()) HideAlignPanel();
  const int copied =
      ApplyToLabels(RangeOfChoice(choice, pages, perSheet, pageIndex), choice.SizeMode, row, aligned);
  if (copied > 0 && mnuShowMsg && mnuShowMsg->isChecked()) {
    QString text;
    MsgText(QStringLiteral("MoveAll"), text);
    MessageBox(text,
               Application.IsEnglish() ? QStringLiteral("Moving objects") : QStringLiteral("개체 옮기기"),
               MB_ICONINFORMATION);
  }
}

// Runs after the toggle's state has changed: unchecked hides the panel, checked asks the data-link
// question before showing it. The row found here is dropped; the OK button asks again through
// BeginApply, so its row belongs to the selection at that moment.
void TMainForm::btnApply2Click() {
  if (pnlShape) pnlShape->worktmrpnlShape = false;
  auto* report = ShownSurface();
  TPqPage* page = report ? report->Document().GetSelectedPage() : nullptr;
  if (!btnApply2->isChecked()) {
    pnApply->hide();
    return;
  }
  int row = -1;
  if (page && !AskApplyCompLinkDB(*page, row)) {
    // setChecked doesn't emit clicked, so this handler isn't entered again.
    btnApply2->setChecked(false);
    return;
  }
  const int perSheet = LabelsPerSheet(page);
  pnApply->Prepare(report ? report->Document().GetPages()->Count() * perSheet : 1,
                   report ? report->Document().GetPageIndex() * perSheet + 1 : 1);
  pnApply->show();
}

void TMainForm::bynApplyOKClick() {
  auto* report = ShownSurface();
  int row = -1;
  TPqPage* page = BeginApply(row);
  // With nothing usable selected or the question declined, the panel stays open and the toggle
  // stays down.
  if (!page) return;
  ApplyToLabels(RangeOfChoice(pnApply->Choice(), report->Document().GetPages()->Count(), LabelsPerSheet(page),
                              report->Document().GetPageIndex()),
                0, row);
  pnApply->hide();
  btnApply2->setChecked(false);
  report->UpdatePopupMenu(0);
}

// Needs pnlLeft, pnlReportMain and pnlSidePanels to exist already. It makes btnApply2 and pnApply,
// which the click handlers use without a null check.
void TMainForm::ConnectCopies() {
  QAction* apply = Action(TCommand::ActEdit_Apply);
  apply->setEnabled(true);
  connect(apply, &QAction::triggered, this, [this] { ActEdit_ApplyExecute(); });

  // The panel's toggle is kept out of sight, as the layout has it; the panel works when shown.
  btnApply2 = new QToolButton(pnlLeft);
  btnApply2->setObjectName(NameOf(TCommand::btnApply2));
  btnApply2->setText(QStringLiteral("반복적용"));
  btnApply2->setIcon(ButtonImage(NameOf(TCommand::btnApply)));
  btnApply2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnApply2->setAutoRaise(true);
  btnApply2->setCheckable(true);
  btnApply2->setEnabled(false);
  btnApply2->hide();
  if (auto* left = qobject_cast<QBoxLayout*>(pnlLeft->layout())) {
    auto* lock = FindControl<QWidget>(pnlLeft, TCommand::btnLock);
    // Goes right after the lock button if there is one, otherwise at the end of the layout.
    left->insertWidget(lock ? left->indexOf(lock) + 1 : left->count(), btnApply2);
  }
  connect(btnApply2, &QToolButton::clicked, this, [this] { btnApply2Click(); });
  pnApply = new TApplyPanel(pnlReportMain);
  pnlSidePanels->AddPanel(pnApply, [] {
    return Application.IsEnglish() ? QStringLiteral("Copy to labels") : QStringLiteral("반복적용");
  });
  connect(pnApply->bynApplyOK, &QPushButton::clicked, this, [this] { bynApplyOKClick(); });
}

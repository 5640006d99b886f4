// Making a table on the labels: one table laid out in the first label of the shown sheet, copied
// as linked copies into the chosen labels; the laid-out table itself does not stay.
#include "document/EditScope.h"
#include "document/LabelSize.h"
#include "document/Store.h"
#include "document/pages/Pages.h"
#include "job/WizardRunExtras.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"

#include <QAction>
#include <QTabBar>
#include <cmath>
#include <set>

namespace {
int RoundI(double V) {
  return int(std::nearbyint(V));
}

} // namespace

bool TMainForm::FillAddGridParam(TDrawReportDesignAddGridParam& AParam) {
  auto* report = ShownSurface();
  const int index = tabPages ? tabPages->currentIndex() : -1;
  TPqPage* page = report && index >= 0 && index < report->Document().GetPages()->Count()
                      ? report->Document().GetPages()->GetPage(index)
                  : report ? report->Document().GetSelectedPage()
                           : nullptr;
  if (!page || !page->GetLabelSize()) return false;
  const TIndexLabelSize& ls = *page->GetLabelSize();
  const int perSheet = std::max(1, int(ls.fRows) * ls.fColumns);
  const int sheet = std::max(0, index);
  AParam.PageWidth = RoundI(ls.GetWidth() * 254);
  AParam.PageHeight = RoundI(ls.GetHeight() * 254);
  AParam.CellSpace = 100;
  AParam.LabelGab = 40;
  AParam.Labels = report->Document().GetPages()->Count() * perSheet;
  AParam.SLabelNo = sheet * perSheet + 1;
  AParam.ELabelNo = (sheet + 1) * perSheet;
  AParam.SheetIndex = sheet;
  AParam.LabelsPerSheet = perSheet;
  return true;
}

void TMainForm::ActGrid_AddGridExecute() {
  ShowExplain(-1, false);
  TDrawReportDesignAddGridParam p;
  if (!FillAddGridParam(p)) return;
  if (!ShowDrawReportDesignAddGrid(p)) return;
  MakeTableOnLabels(p);
}

bool TMainForm::MakeTableOnLabels(const TDrawReportDesignAddGridParam& AParam) {
  auto* report = ShownSurface();
  if (!report) return false;
  if (tabPages && tabPages->currentIndex() < 0 && tabPages->count() > 0) tabPages->setCurrentIndex(0);
  const int pageIndex = tabPages ? std::max(0, tabPages->currentIndex()) : report->Document().GetPageIndex();
  if (pageIndex >= report->Document().GetPages()->Count()) return false;
  report->SetPageIndex(pageIndex);
  TPqPage* page = report->Document().GetPages()->GetPage(pageIndex);
  if (!page || !page->GetLabelSize()) return false;
  const TIndexLabelSize& ls = *page->GetLabelSize();
  const double ppi = report->Document().DesignPixelsPerInch();

  TDrawGrid* model = nullptr;
  {
    // The laid-out table is only the model of the copies and is removed again: it leaves no
    // undo step of its own.
    TEditScope quiet(report->Document(), TEditMode::Quiet);
    if (AParam.IsFixCellSize) {
      const int width = RoundI(AParam.Cols * AParam.ColWidth * ppi / 254);
      const int height = RoundI(AParam.Rows * AParam.RowHeight * ppi / 254);
      const int left =
          RoundI(ppi * ls.fLeftMargin + (AParam.PageWidth - AParam.Cols * AParam.ColWidth) / 2.0 * ppi / 254);
      const int top = RoundI(ppi * ls.fTopMargin +
                             (AParam.PageHeight - AParam.Rows * AParam.RowHeight) / 2.0 * ppi / 254);
      model = TDrawGrid::CreateDrawGrid(page, left, top, width, height, AParam.Rows, AParam.Cols,
                                        AParam.HAlign, AParam.VAlign);
    } else {
      const double gap = ppi / 2.54 * AParam.LabelGab / 100;
      const double labelW = ppi * ls.GetWidth(), labelH = ppi * ls.GetHeight();
      if (labelW - 2 * gap <= 10 || labelH - 2 * gap <= 10) {
        MessageBox(Tr("표를 만드는 위치가 라벨 절단선에서 너무 안쪽이어서 표를 만들 수 없습니다\r\n"
                      "표를 만들 위치를 조정하고 다시 시도하십시오",
                      "The table cannot be made so far inside the label's cut line.\r\n"
                      "Change where the table is made and try again."),
                   Tr("표 만드는 위치 오류", "Table position error"), MB_ICONERROR);
        return false;
      }
      model = TDrawGrid::CreateDrawGrid(
          page, RoundI(ppi * ls.fLeftMargin + gap), RoundI(gap + ppi * ls.fTopMargin),
          RoundI(labelW - 2 * gap), RoundI(labelH - 2 * gap), AParam.Rows, AParam.Cols, tpqCenter, tlCenter);
    }
  }
  if (!model) return false;

  TLabelCopies copies(*report, VirtualReport());
  copies.AddPage = [this] {
    DirectAdd = true;
    ActPage_AddExecute();
    DirectAdd = false;
  };
  // The copies, the template's twin and the sheets added for them are one step: one undo takes the
  // table away from every label.
  TPqStore& store = *report->Document().Store;
  TPqPage* templatePage = VirtualReport() ? VirtualReport()->GetSelectedPage() : nullptr;
  auto extras = std::make_shared<TWizardRunExtras>();
  extras->Before(templatePage, *report->Document().GetPages(), report->Document().FromLabel);
  const int run = store.BeginGroup();
  TEditScope loading(store, TEditMode::Load);
  MultiApply = 1;
  TLabelRange range;
  range.FromLabel = AParam.SLabelNo;
  range.EndLabel = std::max(AParam.SLabelNo, AParam.ELabelNo);
  bool copied = false;
  try {
    copied = copies.CopyToLabels(model, range, 0);
  } catch (...) {
    MultiApply = 0;
    loading.Switch(TEditMode::Keep);
    store.EndGroup();
    throw;
  }
  MultiApply = 0;
  store.EndGroup();
  if (TPqStoreMgr* first = store.FirstOfGroup(run)) {
    extras->After(templatePage, *report->Document().GetPages());
    first->AroundGroup = [this, extras](bool IsUndo) { WizardRunAround(*extras, IsUndo); };
  }
  {
    TEditScope quiet(report->Document(), TEditMode::Quiet);
    report->SetPageIndex(pageIndex);
    page->DeleteSelected(model);
    page->Remove(model);
  }
  loading.Switch(TEditMode::Keep);
  page->IsSelPageChange = true;
  report->SetPageIndex(pageIndex);
  SelectPageTab(pageIndex);
  report->Invalidate();
  if (copied) report->Document().Store->SetModified(true);
  return copied;
}

void TMainForm::ConnectGrid() {
  QAction* add = Action(TCommand::ActGrid_AddGrid);
  add->setEnabled(true);
  connect(add, &QAction::triggered, this, [this] { ActGrid_AddGridExecute(); });
}

// Making a table on the labels: one table laid out in the first label of the shown sheet, copied
// as linked copies into the chosen labels; the laid-out table itself does not stay.
#include "document/LabelSize.h"
#include "document/pages/Pages.h"
#include "job/LabelFill.h"
#include "job/LabelJob.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tables/MakeTableDialog.h"

#include <QAction>
#include <QTabBar>
#include <cmath>

namespace {
// Turns the command for adding a table into filled labels. ActGrid_AddGridExecute has
// FillAddGridParam describe the shown sheet, lets the dialog change those values, and hands them
// to MakeTableOnLabels. There the job does the filling and calls back through TTableRepeat, which
// copies the table with the window's own surface. Label numbers count from 1 through all sheets,
// while sheet and tab indexes count from 0.
int RoundI(double V) {
  return int(std::nearbyint(V));
}

} // namespace

// Takes the page of the current tab, or the document's selected page when the tab index is out of
// range. Without a surface, a page or a label size it returns false before AParam is touched.
bool TMainForm::FillAddGridParam(TDrawReportDesignAddGridParam& AParam) {
  auto* report = ShownSurface();
  const int index = tabPages ? tabPages->currentIndex() : -1;
  TPqPage* page = report && index >= 0 && index < report->Document().GetPages()->Count()
                      ? report->Document().GetPages()->GetPage(index)
                  : report ? report->Document().GetSelectedPage()
                           : nullptr;
  if (!page || !page->GetLabelSize()) return false;
  const TIndexLabelSize& ls = *page->GetLabelSize();
  // At least 1, because 0 labels a sheet would put the last label before the first.
  const int perSheet = std::max(1, int(ls.fRows) * ls.fColumns);
  const int sheet = std::max(0, index);
  AParam.PageWidth = RoundI(ls.GetWidth() * 254);
  AParam.PageHeight = RoundI(ls.GetHeight() * 254);
  AParam.CellSpace = 100;
  AParam.LabelGab = 40;
  AParam.Labels = report->Document().GetPages()->Count() * perSheet;
  // With 10 labels a sheet and sheet index 2, the range offered runs from label 21 to label 30.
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

namespace {

// The window's surface repeats the table over the labels, adding sheets as the page command does.
class TTableRepeat : public TLabelRepeat {
public:
  explicit TTableRepeat(TLabelCopies Copies) : FCopies(std::move(Copies)) {}
  bool CopyToLabels(TPqControl& Template, int FromLabel, int EndLabel) override {
    return FCopies.CopyToLabels(&Template, TLabelRange{FromLabel, EndLabel}, 0);
  }
  bool SheetsProgress(int /*Done*/, int /*Total*/) override { return true; }

private:
  TLabelCopies FCopies;
};

} // namespace

bool TMainForm::MakeTableOnLabels(const TDrawReportDesignAddGridParam& AParam) {
  auto* report = ShownSurface();
  if (!report) return false;
  // Without a current tab the index is -1, so the first tab is chosen before the index is read.
  if (tabPages && tabPages->currentIndex() < 0 && tabPages->count() > 0) tabPages->setCurrentIndex(0);
  const int pageIndex = tabPages ? std::max(0, tabPages->currentIndex()) : report->Document().GetPageIndex();
  TTableRepeat repeat(LabelCopiesOn(*report));
  const TFilled made = Job.MakeTableOnLabels(AParam, pageIndex, repeat);
  if (made.Result == TFillResult::NoRoomForTable) {
    MessageBox(Tr("표를 만드는 위치가 라벨 절단선에서 너무 안쪽이어서 표를 만들 수 없습니다\r\n"
                  "표를 만들 위치를 조정하고 다시 시도하십시오",
                  "The table cannot be made so far inside the label's cut line.\r\n"
                  "Change where the table is made and try again."),
               Tr("표 만드는 위치 오류", "Table position error"), MB_ICONERROR);
    return false;
  }
  if (made.First) FollowRunSteps(*made.First);
  // Goes back to the sheet noted before the filling, provided the document still has a page at
  // that index.
  if (pageIndex < report->Document().GetPages()->Count()) SelectPageTab(pageIndex);
  report->Invalidate();
  return made.Result == TFillResult::Filled;
}

void TMainForm::ConnectGrid() {
  QAction* add = Action(TCommand::ActGrid_AddGrid);
  add->setEnabled(true);
  connect(add, &QAction::triggered, this, [this] { ActGrid_AddGridExecute(); });
}

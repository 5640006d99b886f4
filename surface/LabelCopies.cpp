#include "surface/LabelCopies.h"

#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "surface/PqReportPmm.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The run's progress bar along the surface's top edge; it goes with the run, however that ends.
class TRunProgress {
public:
  TRunProgress(TPqReportPmm& Report, int Max) : FReport(Report), FPrevious(Report.PBar) {
    auto* bar = new QProgressBar(&Report);
    bar->setObjectName(QStringLiteral("PBar"));
    bar->setTextVisible(false);
    bar->setGeometry(1, 1, std::max(1, Report.width() - 3), bar->sizeHint().height());
    bar->setRange(0, std::max(1, Max));
    bar->setValue(0);
    bar->show();
    bar->raise();
    Report.PBar = bar;
  }
  ~TRunProgress() {
    delete FReport.PBar;
    FReport.PBar = FPrevious;
  }
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;
  void Set(int Done) { FReport.PBar->setValue(Done); }

private:
  TPqReportPmm& FReport;
  QProgressBar* FPrevious;
};

} // namespace

TCopyRunHooks ShowCopyRun(TPqReportPmm& Report, const std::function<void()>& AddPage) {
  // The bar is made as the run starts and goes when it ends.
  auto bar = std::make_shared<std::optional<TRunProgress>>();
  TCopyRunHooks hooks;
  hooks.AddSheet = AddPage;
  // The bar paints itself at once on every value it takes; a run of a thousand copies made it
  // paint far more often than a person can see it move. It moves at screen pace, and shows each
  // run's end.
  auto shown = std::make_shared<QElapsedTimer>();
  hooks.Progress = [&Report, bar, shown](int Done, int Total) {
    if (!*bar) {
      bar->emplace(Report, Total);
      shown->start();
    } else if (Done >= Total || shown->elapsed() >= 40) {
      (*bar)->Set(Done);
      shown->start();
    }
  };
  // No repaint while a run makes its copies: its progress bar repaints itself at every step, and a
  // repaint then would render the whole changing sheet under it. The sheet is shown once, at the end.
  hooks.Begins = [&Report] { Report.BeginUpdate(); };
  hooks.Ends = [&Report, bar] {
    bar->reset();
    Report.EndUpdate();
  };
  return hooks;
}

TLabelRange RangeOfChoice(const TApplyChoice& Choice, int PageCount, int PerSheet, int PageIndex) {
  switch (Choice.Kind) {
  case TApplyChoice::All:
    return {1, std::max(1, PageCount * PerSheet)};
  case TApplyChoice::CurrentSheet:
    return {PerSheet * PageIndex + 1, PerSheet * (PageIndex + 1)};
  case TApplyChoice::OneLabel:
    return {Choice.SheetLabel, Choice.SheetLabel};
  case TApplyChoice::Run:
    return {Choice.RunFirst, Choice.RunFirst + Choice.RunCount - 1};
  }
  return {1, 1};
}

TLabelCopies::TLabelCopies(TPqReportPmm& Report, TPqCustomReportPmm* Template)
    : FReport(Report), FTemplate(Template) {
  AddPage = [this] {
    TPqPages* pages = FReport.Document().GetPages();
    TPqPage* added = pages->Add(QString::number(pages->Count() + 1));
    added->SetLabelSize(pages->GetPage(0)->GetSharedLabelSize());
  };
}

int TLabelCopies::PerSheet() const {
  TPqPage* page = FReport.Document().GetSelectedPage();
  TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  return ls ? std::max(1, int(ls->fRows) * ls->fColumns) : 1;
}

TPointX TLabelCopies::IndexlabelRealPosition(int Rows, int Cols, const TPointX& LeftTopGap) const {
  return LabelCorner(FReport.Document(), Rows, Cols, LeftTopGap);
}

TPointX TLabelCopies::LabelAtPos(int& LabelNo, int X, int Y) {
  return LabelAtPoint(FReport.Document(), LabelNo, X, Y);
}

bool TLabelCopies::CopyToLabels(TPqControl* Source, const TLabelRange& Range, int SizeMode,
                                bool PlacedInLabel) {
  LastError.clear();
  if (!Source) {
    LastError = QStringLiteral("nothing to copy");
    return false;
  }
  const TCopyRunResult run =
      CopyObjectToLabels(FReport.Document(), FTemplate, *Source, Range, SizeMode, PlacedInLabel, RunHooks());
  LastError = run.Error;
  if (!run.Error.isEmpty()) return false;
  LastLinkName = run.LinkName;
  return true;
}

TCopyRunHooks TLabelCopies::RunHooks() const {
  return ShowCopyRun(FReport, AddPage);
}

std::vector<TPqControl*> TLabelCopies::SelectedSources() const {
  TPqPage* page = FReport.Document().GetSelectedPage();
  return page ? CopiedSources(*page) : std::vector<TPqControl*>();
}

int TLabelCopies::ApplyObjects(int PageIndex, const std::vector<TPqControl*>& Sources,
                               const TLabelRange& Range, int SizeMode) {
  TCopyRunResult last;
  last.LinkName = LastLinkName;
  const int copied = CopyObjectsToLabels(FReport.Document(), FTemplate, PageIndex, Sources, Range, SizeMode,
                                         RunHooks(), last);
  LastError = last.Error;
  LastLinkName = last.LinkName;
  return copied;
}

int TLabelCopies::ApplySelection(const TLabelRange& Range, int SizeMode) {
  return ApplyObjects(FReport.Document().GetPageIndex(), SelectedSources(), Range, SizeMode);
}

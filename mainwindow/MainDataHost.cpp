/*
 * Answers the data window's calls by acting on the main form, its two reports and, where there is
 * one, the merge engine. The selected rows and columns exist twice, as numbers in the report and
 * as texts here, and Sync reconciles them. Methods that depend on the selection, or may change it,
 * call Sync before doing their work, so edits made through the returned lists are applied first.
 * Most queries fall back to a neutral value when the report or widget they need is absent.
 */
#include "mainwindow/MainDataHost.h"
#include "mainwindow/MainForm.h"
#include "surface/MergeEngine.h"
#include "surface/PqReportPmm.h"

#include "document/pages/LabelSize.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"

#include <QAction>
#include <QFileDialog>
#include <QScrollArea>

QStringList QtNameFilters(const QString& Filter) {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  // Label and pattern come in pairs, and a last part without a partner is dropped.
  // "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

// Const because the queries need it too, hence the mutable lists. Without a report it returns
// early and edited texts stay pending.
void TMainDataHost::Sync() const {
  TPqCustomReportPmm* r = F.drReport;
  if (!r) return;
  // A difference from the last texts handed out means the data window edited them, and its version
  // then replaces the report's. If "2", "5" was given and "5" was removed, SelRow becomes just 2.
  // A text that is no number turns into 0.
  if (FRows != FRowsGiven) {
    r->SelRow.clear();
    for (const QString& s : FRows)
      r->SelRow.push_back(s.toInt());
  }
  if (FCols != FColsGiven) {
    r->SelCol.clear();
    for (const QString& s : FCols)
      r->SelCol.push_back(static_cast<int16_t>(s.toInt()));
  }
  // Reloading from the report picks up changes made there and normalises the texts; the copies
  // taken afterwards are what the next call compares with.
  FRows.clear();
  for (int v : r->SelRow)
    FRows << QString::number(v);
  FCols.clear();
  for (int v : r->SelCol)
    FCols << QString::number(v);
  FRowsGiven = FRows;
  FColsGiven = FCols;
}

bool TMainDataHost::Wizarding() const {
  return F.Wizarding;
}

void TMainDataHost::ActTool_NoneExecute() {
  Sync();
  // Triggering the action runs everything connected to it, as if the person had picked the tool.
  if (QAction* a = F.Action(QStringLiteral("ActTool_None"))) a->trigger();
}

void TMainDataHost::ShowExplain(int Index, bool Show) {
  F.ShowExplain(Index, Show);
}

// The merge engine takes the page change when it exists; otherwise the surface is switched
// directly.
void TMainDataHost::PagesChange(int PageIndex) {
  Sync();
  if (TPqMergeEngine* engine = MergeEngine())
    engine->PagesChange(PageIndex);
  else if (auto* r = dynamic_cast<TPqReportPmm*>(F.drReport))
    r->SetPageIndex(PageIndex);
}

int TMainDataHost::MainWindowWidth() const {
  // Includes the window frame, unlike the client width below.
  return F.frameGeometry().width();
}

int TMainDataHost::MainWindowClientWidth() const {
  return F.width();
}

int TMainDataHost::SurfaceWidth() const {
  return F.scrollReport && F.scrollReport->widget() ? F.scrollReport->widget()->width() : 0;
}

int TMainDataHost::LeftPanelWidth() const {
  return F.pnlLeft ? F.pnlLeft->width() : 0;
}

void TMainDataHost::CloseDataLinkPanel() {
  F.SetChecked(TMainControl::btnDBProp, false);
  F.SetChecked(TMainControl::mnuDBProp, false);
  F.SetVisible(TMainControl::DBPanel, false);
}

// Hides the panel and greys its button but, unlike CloseDataLinkPanel, leaves the checked states
// alone.
void TMainDataHost::DisableDataLink() {
  F.SetEnabled(TMainControl::btnDBProp, false);
  F.SetVisible(TMainControl::DBPanel, false);
}

void TMainDataHost::FocusSurface() {
  Sync();
  if (F.scrollReport && F.scrollReport->widget()) F.scrollReport->widget()->setFocus();
}

bool TMainDataHost::TemplateLinked() const {
  // Only the first page of VirtualReport is looked at.
  TPqPage* t = F.VirtualReport ? F.VirtualReport->GetPages()->GetPage(0) : nullptr;
  if (!t) return false;
  for (int i = 0; i < t->Count(); ++i)
    if (t->GetObj(i)->LinkDB) return true;
  return false;
}

void TMainDataHost::RemoveDataLinkedObjects() {
  Sync();
  for (TPqCustomReportPmm* report : {F.VirtualReport, F.drReport}) {
    if (!report) continue;
    for (int p = 0; p < report->GetPages()->Count(); ++p) {
      TPqPage* page = report->GetPages()->GetPage(p);
      // Runs backwards because extracting an object shifts the ones after it.
      for (int i = page->Count() - 1; i >= 0; --i)
        if (page->GetObj(i)->LinkDB) {
          // Extract hands over ownership, so the object is destroyed at the end of this statement,
          // after it has been detached from its diagram.
          if (std::unique_ptr<TPqControl> gone = page->Extract(page->GetObj(i))) gone->SetDiagram(nullptr);
        }
      // For VirtualReport the work ends with the first page; drReport is cleared on all its pages.
      if (report == F.VirtualReport) break;
    }
  }
  F.RefreshInspector();
}

// The caller gets the live list, not a copy. A later call that runs Sync clears and refills it, so
// iterators into it must not be kept across such calls.
QStringList& TMainDataHost::SelRow() {
  Sync();
  return FRows;
}

QStringList& TMainDataHost::SelCol() {
  Sync();
  return FCols;
}

int TMainDataHost::FromLabel() const {
  Sync();
  return F.drReport ? F.drReport->FromLabel : 1;
}

int TMainDataHost::LabelsPerPage() const {
  TPqPage* first = F.drReport ? F.drReport->GetPages()->GetPage(0) : nullptr;
  const TIndexLabelSize* size = first ? first->GetLabelSize() : nullptr;
  // A sheet of 3 columns and 8 rows gives 24; without a label size the page counts as one label.
  return size ? size->fColumns * size->fRows : 1;
}

int TMainDataHost::PageCount() const {
  Sync();
  return F.drReport ? F.drReport->GetPages()->Count() : 0;
}

int TMainDataHost::PageObjectCount(int PageIndex) const {
  TPqPage* page = F.drReport ? F.drReport->GetPages()->GetPage(PageIndex) : nullptr;
  return page ? page->Count() : 0;
}

void TMainDataHost::DeletePage(int PageIndex) {
  Sync();
  // An index out of range is ignored, so the tabs and the inspector are refreshed only after a
  // real deletion.
  if (!F.drReport || PageIndex < 0 || PageIndex >= F.drReport->GetPages()->Count()) return;
  F.drReport->GetPages()->Delete(PageIndex);
  F.UpdatePageTabs();
  F.RefreshInspector();
}

// The leading :: selects the free function; without it the method would call itself endlessly.
void TMainDataHost::RepaintSelectedPage() {
  ::RepaintSelectedPage();
}

void TMainDataHost::ResetNewFieldTop() {
  if (TPqMergeEngine* engine = MergeEngine()) engine->SheetLinkTop = 0;
}

// The first Sync gives the report the pending edits before the selection is applied, and the
// second brings the outcome back into the texts.
void TMainDataHost::ApplySheetSelection(int Kind) {
  Sync();
  ::ApplySheetSelection(Kind);
  Sync();
}

// Returns an empty string when the dialog is cancelled.
QString TMainDataHost::OpenFileName(const QString& Filter) {
  QFileDialog dialog(&F);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(Filter));
  if (ShowModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

QString TMainDataHost::SaveFileName(const QString& Filter, int& FilterIndex) {
  QFileDialog dialog(&F);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = QtNameFilters(Filter);
  dialog.setNameFilters(filters);
  if (ShowModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return QString();
  // FilterIndex counts from 1, so the second filter gives 2; a filter not found gives 1. On cancel
  // it keeps the caller's value.
  FilterIndex = std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
  return dialog.selectedFiles().constFirst();
}

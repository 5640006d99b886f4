/*
 * Answers the data window's requests from the merge engine, its visible report and its template.
 * Most methods pass a call straight on, and panel states go out through the form link. The row and
 * column lists are handed out as text copies rebuilt from the report. The larger work is keeping
 * links to data columns right: RemoveDataLinkedObjects drops linked objects, and ColumnsMoved
 * renumbers them when sheet columns shift.
 */
#include "datawindow/MergeHost.h"
#include "datawindow/SheetCommands.h"
#include "document/EditScope.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/objects/Control.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "merge/MergeEngine.h"

void TMergeDataWindowHost::PagesChange(int PageIndex) {
  FEngine.PagesChange(PageIndex);
}

TMainFormLink& TMergeDataWindowHost::FormLink() {
  return FEngine.Report().FormLink();
}

TLabelJob* TMergeDataWindowHost::Job() {
  return LabelJobOf(&FEngine.Report());
}

void TMergeDataWindowHost::CloseDataLinkPanel() {
  FormLink().DataLinkPanelChanged(TDataLinkPanel::Closed);
}

void TMergeDataWindowHost::DisableDataLink() {
  FormLink().DataLinkPanelChanged(TDataLinkPanel::Unavailable);
}

bool TMergeDataWindowHost::TemplateLinked() const {
  TPqPage& t = FEngine.TemplatePage();
  for (int i = 0; i < t.Count(); ++i)
    if (t.GetObj(i)->LinkDB) return true;
  return false;
}

// The visible report and the template each hold objects of their own, so both are swept.
void TMergeDataWindowHost::RemoveDataLinkedObjects() {
  auto sweep = [](TPqCustomReportPmm& R) {
    TPqPages& pages = *R.GetPages();
    TEditScope quiet(R, TEditMode::Quiet);
    for (int p = 0; p < pages.Count(); ++p) {
      TPqPage& page = *pages.GetPage(p);
      // Deleting an object moves the later ones down by one, so the loop runs backwards and skips
      // none. DeletePage takes an object's index here.
      for (int i = page.Count() - 1; i >= 0; --i)
        if (page.GetObj(i)->LinkDB) page.DeletePage(i);
    }
  };
  sweep(FEngine.Report());
  sweep(FEngine.Template());
  FEngine.Report().Invalidate();
}

// The result refers to a member that is filled again on each call, so a reference kept from before
// changes with it. Edits made to it do not reach the report.
QStringList& TMergeDataWindowHost::SelRow() {
  FRows.clear();
  for (int r : FEngine.Report().SelRow)
    FRows << QString::number(r);
  return FRows;
}

QStringList& TMergeDataWindowHost::SelCol() {
  FCols.clear();
  for (int c : FEngine.Report().SelCol)
    FCols << QString::number(c);
  return FCols;
}

// The text mirrors are emptied too, because callers may still hold references to them.
void TMergeDataWindowHost::ClearMergeLists() {
  SetLabelRows(FEngine.Report(), {});
  FEngine.Report().SelCol.clear();
  FRows.clear();
  FCols.clear();
}

int TMergeDataWindowHost::FromLabel() const {
  return FEngine.FirstLabel();
}
int TMergeDataWindowHost::LabelsPerPage() const {
  return FEngine.LabelsPerSheet();
}
int TMergeDataWindowHost::PageCount() const {
  return FEngine.Report().GetPages()->Count();
}
int TMergeDataWindowHost::PageObjectCount(int PageIndex) const {
  TPqPage* p = FEngine.Report().GetPages()->GetPage(PageIndex);
  return p ? p->Count() : 0;
}
void TMergeDataWindowHost::DeletePage(int PageIndex) {
  if (FEngine.Report().GetPages()->GetPage(PageIndex)) FEngine.Report().GetPages()->Delete(PageIndex);
}
void TMergeDataWindowHost::RepaintSelectedPage() {
  FEngine.RepaintSelectedPage();
}
void TMergeDataWindowHost::ResetNewFieldTop() {
  FEngine.SheetLinkTop = 0;
}
void TMergeDataWindowHost::ApplySheetSelection(int Kind) {
  FEngine.ApplySheetSelection(Kind);
}

bool TMergeDataWindowHost::DocumentModified() const {
  return FEngine.Report().Store->GetModified();
}

void TMergeDataWindowHost::SetDocumentModified(bool Value) {
  FEngine.Report().Store->SetModified(Value);
}

void TMergeDataWindowHost::ColumnsMoved(int At, int Count) {
  TPqCustomReportPmm& R = FEngine.Report();
  // A linked column's new number; -1 when it was deleted or moved past the last one a box names.
  auto moved = [At, Count](int Column) {
    const int n = ShiftedIndex(Column, At, Count);
    // DBCol is stored as a Byte, where column 256 would wrap to 0 and link the box to the first
    // column. Such a link counts as lost instead.
    return n > 255 ? -1 : n;
  };
  TPqPage& t = FEngine.TemplatePage();
  {
    TEditScope quiet(FEngine.Template(), TEditMode::Quiet);
    // Boxes whose column is gone are deleted on the way, hence the backward loop.
    for (int i = t.Count() - 1; i >= 0; --i) {
      TPqControl* obj = t.GetObj(i);
      if (!obj->LinkDB) continue;
      if (const int n = moved(obj->DBCol); n >= 0)
        obj->DBCol = static_cast<Byte>(n);
      else
        t.DeletePage(i);
    }
  }
  std::vector<int16_t> columns;
  for (int16_t c : R.SelCol)
    if (const int n = moved(c); n >= 0) columns.push_back(static_cast<int16_t>(n));
  R.SelCol = columns;
  // The panel's column settings count from 1, 0 being none.
  auto setting = [&moved](int Column) { return Column > 0 ? moved(Column - 1) + 1 : 0; };
  FEngine.SetHonorCol(setting(R.HonorCol));
  // A bar whose column has just vanished is switched off. The check needs the old number, so it
  // comes before the new one is set.
  if (R.ZipCol > 0 && setting(R.ZipCol) == 0) FEngine.SetZipBar(false);
  FEngine.SetZipCol(setting(R.ZipCol));
  if (R.BarCol > 0 && setting(R.BarCol) == 0) FEngine.SetBar(false);
  FEngine.SetBarCol(setting(R.BarCol));
  FEngine.MarkModified();
  // Without a chosen column or row there is nothing left to link.
  if (R.SelCol.empty() || R.SelRow.empty()) DisableDataLink();
  FEngine.PagesChange(R.GetPageIndex());
  R.Invalidate();
  FEngine.UpdateDBPanel();
}

// Data merge: the merge settings, adding sheets for the ticked rows, the data-linked copies of one
// sheet, the data sheet's ticking carried into template and sheets, and the plain forms of what
// the main window does for the engine.
#include "merge/MergeEngine.h"

#include <QSet>

#include "merge/PrintJob.h"

#include "job/Sheets.h"

#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/FrameNames.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"

#include <QSet>
#include <optional>

namespace {

// The copies being made for one sheet are named by one namer: a look over the sheet's names for
// each copy made building a sheet cost as much as the rest of it.
struct TSheetNames {
  TPqPage* Page;
  std::optional<TFrameNames> Names;
};
TSheetNames* SheetNames = nullptr;
class TSheetNamesScope {
public:
  explicit TSheetNamesScope(TSheetNames& Names) : FPrevious(SheetNames) { SheetNames = &Names; }
  ~TSheetNamesScope() { SheetNames = FPrevious; }
  TSheetNamesScope(const TSheetNamesScope&) = delete;
  TSheetNamesScope& operator=(const TSheetNamesScope&) = delete;

private:
  TSheetNames* FPrevious;
};

} // namespace

TPqMergeEngine::TPqMergeEngine(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template)
    : FReport(Report), FTemplate(Template) {}

TPqMergeEngine::~TPqMergeEngine() = default;

TPqPage& TPqMergeEngine::TemplatePage() {
  return MergeTemplatePage(FTemplate);
}

// ---- settings ----

void TPqMergeEngine::SetFromLabel(int Value) {
  if (FReport.FromLabel != Value) FReport.FromLabel = Value;
}
void TPqMergeEngine::SetZipCol(int Value) {
  if (FReport.ZipCol != Value) FReport.ZipCol = Value;
}
void TPqMergeEngine::SetZipColor(TColor Value) {
  if (FReport.ZipColor != Value) FReport.ZipColor = Value;
}
void TPqMergeEngine::SetZipPanelColor(Byte Value) {
  if (FReport.ZipPanelColor != Value) FReport.ZipPanelColor = Value;
}
void TPqMergeEngine::SetFixedZipRect(bool Value) {
  if (FReport.FixedZipRect != Value) FReport.FixedZipRect = Value;
}
void TPqMergeEngine::SetZipBar(bool Value) {
  if (FReport.ZipBar != Value) FReport.ZipBar = Value;
}
void TPqMergeEngine::SetBar(bool Value) {
  if (FReport.Bar != Value) FReport.Bar = Value;
}
void TPqMergeEngine::SetBarCol(int Value) {
  if (FReport.BarCol != Value) FReport.BarCol = Value;
}
void TPqMergeEngine::SetBarType(int Value) {
  if (FReport.BarType != Value) FReport.BarType = Value;
}
void TPqMergeEngine::SetBarText(bool Value) {
  if (FReport.BarText != Value) FReport.BarText = Value;
}
void TPqMergeEngine::SetHonorCol(int Value) {
  if (FReport.HonorCol != Value) FReport.HonorCol = Value;
}
void TPqMergeEngine::SetHonorTitle(const QString& Value) {
  if (FReport.HonorTitle != Value) FReport.HonorTitle = Value;
}
void TPqMergeEngine::SetFileVer(int Value) {
  if (FReport.FileVer != Value) FReport.FileVer = Value;
}

int TPqMergeEngine::LabelsPerSheet() const {
  TPqPage* first = FReport.GetPages()->GetPage(0);
  TIndexLabelSize* stock = first ? first->GetLabelSize() : nullptr;
  return stock ? int(stock->fColumns) * int(stock->fRows) : 0;
}

int TPqMergeEngine::FirstLabel() const {
  return MergeFirstLabel(FReport);
}

// ---- boxes ----

TdCustomFrame* TPqMergeEngine::NewBox(TPqPage& APage) {
  std::unique_ptr<TdCustomFrame> box =
      NewMergeBox(APage, SheetNames && SheetNames->Page == &APage ? &SheetNames->Names : nullptr);
  APage.AddObject(box.get());
  TdCustomFrame* added = box.release();
  added->SetDiagram(&APage);
  return added;
}

void TPqMergeEngine::RemoveBox(TPqPage& APage, TPqControl* Box) {
  APage.DeleteSelected(Box);
  for (int i = APage.Count() - 1; i >= 0; --i)
    if (APage.GetObj(i) == Box) APage.DeletePage(i);
}

// ---- what the main window does, in its plain form ----

TPqPage* TPqMergeEngine::AddSheet(const QString& Name) {
  return AppendSheet(FReport, Name);
}

void TPqMergeEngine::ActPage_AddExecute(bool Bulk) {
  TPqPages& pages = *FReport.GetPages();
  const int previous = FReport.GetPageIndex();
  int n = pages.Count() + 1;
  if (pages.FindOfPageName(NewSheetName(n))) {
    n = 1;
    while (pages.FindOfPageName(NewSheetName(n)))
      ++n;
  }
  AddSheet(NewSheetName(n));
  if (Bulk) {
    if (previous >= 0) FReport.SetPageIndexField(previous);
    return;
  }
  PagesChange(pages.Count() - 1);
}

void TPqMergeEngine::RemovePageDBCompo(TPqPage& APage) {
  // The copies are transient: their going is no user edit.
  TEditScope quiet(FReport, TEditMode::Quiet);
  for (int i = APage.Count() - 1; i >= 0; --i)
    if (IsMergeBox(APage.GetObj(i))) APage.DeletePage(i);
}

void TPqMergeEngine::PagesChange(int Index) {
  TPqPage* current = FReport.GetSelectedPage();
  if (!current || !FReport.GetPages()->GetPage(Index)) return;
  if (FReport.GetPageIndex() != Index) {
    RemovePageDBCompo(*current);
    FReport.SetPageIndex(Index);
  }
  RemovePageDBCompo(*FReport.GetSelectedPage());
  CreatePageDBCompo(Index);
}

// ---- the merge ----

bool TPqMergeEngine::AddPagesUpTo(int Need) {
  if (Need <= FReport.GetPages()->Count()) return true;
  // The window hears of the sheets once, when all are there.
  const bool whole =
      AddSheetsUpTo(FReport, Need, [this](int Done, int Total) { return SheetsProgress(Done, Total); });
  PagesAdded();
  return whole;
}

void TPqMergeEngine::ConnectDB(bool IsPaperResize, TLinkFrom From) {
  const int perSheet = LabelsPerSheet();
  // A stock without labels holds no record: no sheet is added for it. Nor does a paper change over
  // data that is open but not linked: its rows print on no label.
  if (perSheet > 0 && (!IsPaperResize || !FReport.SelCol.empty())) {
    const int n = FReport.MergeSource().FSelRowList().Count();
    if (n > 0) AddPagesUpTo(CeilDiv(static_cast<long long>(FirstLabel()) + n - 1, perSheet));
  }
  if (!IsPaperResize) CreateDBCompo(false, From);
  EndRedoList();
  MarkModified();
}

void TPqMergeEngine::EndRedoList() {
  // The steps undone before a link were taken on the sheets as they stood then: replayed over the
  // linked labels they would number and add sheets over records they never saw.
  TPqStore& store = *FReport.Store;
  if (store.IsLoadSave) return;
  while (store.EntryCount() > store.GetPointer() + 1)
    store.Delete(store.EntryCount() - 1);
  store.SetPointer(store.GetPointer());
}

void TPqMergeEngine::MarkModified() {
  // Reading a document links its own data; that is no change of the user's.
  if (!FReport.Store->IsLoadSave) FReport.Store->SetModified(true);
}

void TPqMergeEngine::CreatePageDBCompo(int APage) {
  int perSheet = 0, firstRecord = 0;
  if (!SheetRecords(FReport, APage, perSheet, firstRecord)) return;
  const TIndexLabelSize& stock = *FReport.GetPages()->GetPage(0)->GetLabelSize();
  const TStrings& rows = FReport.MergeSource().FSelRowList();
  const int count = rows.Count();
  const TIndexLabelGeometry geometry = SetIndexLabel();
  const bool isIndex = IsIndexLabel();
  TPqPage& tpage = TemplatePage();
  TPqPage& page = *FReport.GetPages()->GetPage(APage);
  bool later = false;
  // The copies are named as they come, with one look over the sheet's names for all of them.
  TSheetNames names{&page, std::nullopt};
  const TSheetNamesScope naming(names);
  for (int t = 0; t < tpage.Count(); later = true, ++t) {
    auto* box = dynamic_cast<TdCustomFrame*>(tpage.GetObj(t));
    if (!box || !IsMergeBox(box)) continue;
    FReport.SetPageIndex(APage);
    int i = firstRecord;
    for (int r = 0; r < stock.fRows; ++r) {
      for (int c = 0; c < stock.fColumns; ++c, ++i) {
        if (i > count) break;
        if (i > 0) MakePageCopy(page, *box, r, c, i, later, isIndex, geometry, rows);
      }
      if (i > count) break;
    }
  }
}

TdCustomFrame* TPqMergeEngine::MakePageCopy(TPqPage& APage, TdCustomFrame& T, int r, int c, int Record,
                                            bool Later, bool IsIndex, const TIndexLabelGeometry& G,
                                            const TStrings& Rows) {
  TEditScope build(FReport, TEditMode::Build);
  TdCustomFrame* b = NewBox(APage);
  FillCopy(FReport, *b, APage.GetLabelSize(), T, r, c, Record, Later, IsIndex, G, Rows);
  // The shown sheet's copies carry their record as text, for search, copying and sizing.
  StoreLinkedText(*b);
  return b;
}

// ---- the data sheet's ticking ----

void TPqMergeEngine::ApplySheetSelection(int Kind) {
  if (Kind < 0 || Kind > 2) return;
  TPqPage& tpage = TemplatePage();
  auto anyLinked = [&tpage] {
    for (int i = 0; i < tpage.Count(); ++i)
      if (tpage.GetObj(i)->LinkDB) return true;
    return false;
  };
  if (!anyLinked()) return;
  // What prints changes with the ticks, and the ticks are saved with the document.
  MarkModified();
  TDataWindowLink& data = FReport.DataWindow();
  TMergeSource& source = FReport.MergeSource();
  TMainFormLink& main = FReport.FormLink();
  if (Kind != 1) {
    if (FReport.SelRow.empty()) return;
    std::vector<int> previous(FReport.SelCol.begin(), FReport.SelCol.end());
    if (previous.empty()) previous.push_back(-1);
    FReport.SelCol.clear();
    for (int i = 0; i < source.FSelColList().Count(); ++i) {
      bool ok = false;
      const int col = source.FSelColList()[i].trimmed().toInt(&ok);
      if (ok && col >= 0 && col <= 255) FReport.SelCol.push_back(static_cast<int16_t>(col));
    }
    auto inSelCol = [this](int col) {
      return std::find(FReport.SelCol.begin(), FReport.SelCol.end(), col) != FReport.SelCol.end();
    };
    {
      TEditScope quiet(FTemplate, TEditMode::Quiet);
      for (int i = tpage.Count() - 1; i >= 0; --i) {
        if (i >= tpage.Count()) continue;
        TPqControl* obj = tpage.GetObj(i);
        if (!obj->IsFrameKind() || !obj->LinkDB) continue;
        if (FReport.SelCol.empty() || !inSelCol(obj->DBCol)) {
          tpage.DeletePage(i);
          PagesChange(FReport.GetPageIndex());
        }
      }
    }
    if (FReport.SelCol.empty() || FReport.SelRow.empty())
      main.DataLinkPanelChanged(TDataLinkPanel::Unavailable);
    TPqPage* visibleFirst = FReport.GetPages()->GetPage(0);
    if (visibleFirst) {
      if (visibleFirst->GetSharedLabelSize())
        tpage.SetLabelSize(visibleFirst->GetSharedLabelSize());
      else
        tpage.SetLabelSizeDirect(visibleFirst->GetLabelSize());
    }
    TIndexLabelSize* stock = tpage.GetLabelSize();
    const double ppi = FReport.DesignPixelsPerInch();
    const int lh = stock ? Round(ppi * stock->GetHeight()) : 0;
    auto k = [&main](int n) { return Round(main.MainDPI * n / 96.0); };
    SheetLinkTop += k(10);
    int added = 0, lastTop = 0;
    for (int16_t col : FReport.SelCol) {
      if (std::find(previous.begin(), previous.end(), col) != previous.end()) continue;
      ++added;
      // Every new box has a link name of its own, from the one generator of fresh names.
      const QString name = NewOnlyName(&FTemplate);
      TEditScope build(FTemplate, TEditMode::Build);
      TdCustomFrame* b = NewBox(tpage);
      b->SetAlHorzPos(tpqLeftJustify);
      b->SetAlVertPos(tlTop);
      b->SetOnlyName(name);
      double x0 = 0, y0 = 0;
      LabelCellPosition(&FReport, 0, 0, 0, 0, x0, y0);
      // Past the label's bottom the boxes start again at its top.
      if (SheetLinkTop + (added - 1) * k(25) > lh - k(10)) SheetLinkTop = (1 - added) * k(25);
      const int left = Round(k(20) + x0);
      const int top = Round(SheetLinkTop + y0 + (added - 1) * 25);
      lastTop = top - Round(y0);
      const int width = (stock ? Round(ppi * stock->GetWidth()) : 0) - k(40);
      b->SetBounds(left, top, width, k(15));
      b->Right = b->GetRight();
      b->Bottom = b->GetBottom();
      b->IndexLeft = left;
      b->IndexTop = top;
      b->DBCol = static_cast<Byte>(col);
      b->LinkDB = true;
      main.DataLinkPanelChanged(TDataLinkPanel::Available);
      data.ShowLinkButton(true);
      main.DataLinkedChanged(data.LinkDBChecked);
      b->Frame->SetVisible(false);
      b->SetTransparent(true);
    }
    // Kept from the top of the label, so that the next call does not add the label's place again.
    if (added > 0) SheetLinkTop = lastTop;
    // Boxes come back for columns ticked again (a column the link left out comes back with any
    // change of the ticks): they are put where they would land on no other field.
    if (added > 0 && !IsIndexLabel()) FitLinkedBoxesOrTell();
    PagesChange(FReport.GetPageIndex());
    FReport.Invalidate();
    UpdateDBPanel();
    if (Kind == 0) return;
  }
  if (!anyLinked()) return;
  LinkLabelRows(FReport, TickedRowsOf(source.FSelRowList()));
  TPqPage* selected = FReport.GetSelectedPage();
  TIndexLabelSize* stock = selected ? selected->GetLabelSize() : nullptr;
  const int perSheet = stock ? int(stock->fColumns) * int(stock->fRows) : 0;
  if (perSheet <= 0) return;
  if (!FReport.SelRow.empty())
    AddPagesUpTo(CeilDiv(static_cast<long long>(FirstLabel()) + int(FReport.SelRow.size()) - 1, perSheet));
  const int show = CeilDiv(FirstLabel(), perSheet) - 1;
  if (FReport.GetPages()->GetPage(show)) {
    FReport.SetPageIndex(show);
    PagesChange(show);
  }
  FReport.Invalidate();
}

// ---- printing ----

void TPqMergeEngine::Print(TPqReportPrintJob& Job, bool FromPreview) {
  TMergedLabels records(FReport, FTemplate);
  Job.Print(FromPreview, &records);
}

// ---- for the data window ----

void TPqMergeEngine::RepaintSelectedPage() {
  TPqPage* page = FReport.GetSelectedPage();
  if (!page || page->Count() == 0) return;
  // The data changed: the linked boxes' texts follow it before the sheet is drawn again.
  for (int i = 0; i < page->Count(); ++i)
    StoreLinkedText(*page->GetObj(i));
  FReport.Invalidate();
}

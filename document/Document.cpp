#include "document/Document.h"

#include "document/AboutSettings.h"
#include "document/EditScope.h"
#include "document/JobLink.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/barcode/BarcodeEncoders.h"
#include "document/frames/LinkedCopy.h"
#include "document/objects/Registry.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {
// Report's name index, counting: the index counts the objects of its pages on the first question,
// and from then on the pages and names keep it in step.
const TOnlyNameIndex* CountedNames(const TPqCustomReportPmm* Report) {
  if (!Report) return nullptr;
  TOnlyNameIndex& index = *Report->OnlyNameIndex();
  if (!index.Counting()) {
    index.Begin();
    if (TPqPages* pages = Report->GetPages()) {
      size_t objects = 0;
      for (int p = 0; p < pages->Count(); ++p)
        objects += size_t(pages->GetPage(p)->Count());
      index.Reserve(objects);
      for (int p = 0; p < pages->Count(); ++p) {
        TPqPage* page = pages->GetPage(p);
        for (int i = 0; i < page->Count(); ++i)
          index.Add(page->GetObj(i)->OnlyName);
      }
    }
  }
  return &index;
}
} // namespace

std::array<const TOnlyNameIndex*, 2> TDocumentServices::OpenNameIndexes() const {
  if (!FJob) return {nullptr, nullptr};
  return {CountedNames(FJob->Shown()), CountedNames(FJob->Template())};
}

bool TDocumentServices::OpenNameTaken(const QString& Name) const {
  for (const TOnlyNameIndex* index : OpenNameIndexes())
    if (index && index->Has(Name)) return true;
  return false;
}

// The label template of the job this document belongs to.
static TPqCustomReportPmm* JobTemplate(const TDocumentServices& Document) {
  TJobLink* job = Document.Job();
  return job ? job->Template() : nullptr;
}

TPqCustomReportPmm::TPqCustomReportPmm()
    : TDocumentServices(std::make_unique<TPqStore>(
          TStorePages{[this](const QString& PageName) { return StorePage(PageName) != nullptr; },
                      [this](TPqStoreMgr& Entry, TPqStoreItem& Item) { ApplyStoreItem(Entry, Item); }})),
      PageInfo(std::make_unique<TPqPageInfo>(this)), MarginSize(std::make_unique<TPqMarginSize>(this)),
      FourCorner(std::make_unique<TPqFourCorner>(this)), Gridding(std::make_unique<TPqGridding>(this)),
      DHandles(std::make_unique<TStretchHandles>()), FPages(std::make_unique<TPqPages>(this)) {
  Version = ProgramVersion();
}

void TPqCustomReportPmm::SetDesignerDefaults() {
  SetPageIndexField(-1);
  ShowVisible = true;
  Options = (1 << proCanSelect) | (1 << proCanMultiSel) | (1 << proCanDrag) | (1 << proSelectedForefront);
  SetViewScale(100);

  ZipCol = 0;
  FixedZipRect = false;
  BarCol = 0;
  BarType = bcCodeEAN13;
  ZipColor = 255;
  ZipPanelColor = 2;
  ZipBar = false;
  Bar = false;
  HonorCol = 0;
  HonorTitle.clear();
  SelCol.clear();
  FromLabel = 1;

  FPrintSetup.PageWidth = 19;
  FPrintSetup.PageHeight = 24;
  FPrintSetup.PageOrientation = ppoPortrait;
  FPrintSetup.Copies = 1;
  FPrintSetup.Collate = false;
  FPrintSetup.PageCount = 1;
  FPrintSetup.CurrPage = 1;
  FPrintSetup.LabelCount = 1;
}

TPqCustomReportPmm::~TPqCustomReportPmm() {
  FDestroying = true;
  // The undo store goes with the document: objects freed now have nothing to record, and a
  // record for each of them would make closing a large document take seconds.
  TEditScope quiet(Store.get(), TEditMode::Quiet);
  quiet.KeepUntilFreed();
  FPages->ClearInner();
}

// Every page list and object hangs under a document, the one implementation of its services.
TPqCustomReportPmm* TPqPage::GetReportPmm() const {
  return static_cast<TPqCustomReportPmm*>(GetDocument());
}

TPqCustomReportPmm* TPqControl::GetReport() const {
  return static_cast<TPqCustomReportPmm*>(GetDocument());
}

void TPqCustomReportPmm::SetPageIndex(int Value) {
  if (Value == FPageIndex || Value < 0 || Value >= FPages->Count()) return;
  FPageIndex = Value;
  View().PageIndexChanged(Value);
}

TPqPage* TPqCustomReportPmm::GetSelectedPage() const {
  return FPages->GetPage(FPageIndex);
}

bool TPqCustomReportPmm::IsLabelTemplate() const {
  return FPages->Count() > 0 && FPages->GetPage(0)->GetName().isEmpty();
}

TDocumentServices* TPqCustomReportPmm::ShownDocument() const {
  return ShownOf(this);
}

TPqControl* TPqCustomReportPmm::TemplateCopy(const QString& OnlyName, const TPqControl* Except) const {
  TPqCustomReportPmm* templ = JobTemplate(*this);
  TPqPage* page = templ ? templ->GetSelectedPage() : nullptr;
  if (!page) return nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* copy = page->GetObj(i);
    if (copy != Except && copy->OnlyName == OnlyName) return copy;
  }
  return nullptr;
}

// The selection list of the object's own page when it lies on this surface: an object of another
// page must not end up in the current page's selection.
static TPqPage* SelectionPageOf(const TPqCustomReportPmm* Report, TPqControl* ADControl) {
  TPqPage* own = ADControl ? AsPage(ADControl->Diagram) : nullptr;
  return own && own->GetReportPmm() == Report ? own : Report->GetSelectedPage();
}

// Selecting an object that is already selected adds no entry, but its events come again: the
// window's followers (property display, command states) rely on hearing every selection.
void TPqCustomReportPmm::SelectDControl(TPqControl* ADControl) {
  TPqPage* page = SelectionPageOf(this, ADControl);
  if (!page || !ADControl) return;
  if (page->IndexOfSelecteds(ADControl) < 0) page->AddSelected(ADControl);
  SelectionEvent(ADControl, true);
}

void TPqCustomReportPmm::UnselectDControl(TPqControl* ADControl) {
  TPqPage* page = SelectionPageOf(this, ADControl);
  if (!page || page->IndexOfSelecteds(ADControl) < 0) return;
  page->DeleteSelected(ADControl);
  SelectionEvent(ADControl, false);
}

void TPqCustomReportPmm::StoreData(TPqStoreMgr& AStore, const QString& AScript, int ANumber, bool AIsUndoData,
                                   TPqControl* DControl, bool /*ASaveStream*/) {
  if (!UndoRedoEnabled() || !DControl || !DControl->Diagram) return;
  // A partial change of an object that has a twin on the template page is carried to the sheets
  // by the template's followers; recording it here as well would undo it twice.
  if (ANumber != 0 && !DControl->Diagram->GetName().isEmpty())
    if (TPqCustomReportPmm* templ = JobTemplate(*this))
      if (HoldsCopyOf(templ->GetSelectedPage(), *DControl)) return;
  DControl->WriteStoreBlock(AStore, AIsUndoData, AScript, ANumber, QStringLiteral("개체"));
}

namespace {
// Puts back the surface's and the store's flags when a step ends, also when it fails. Applying a
// step is no step of its own: the setters it goes through record nothing.
class TApplyScope {
public:
  TApplyScope(TPqCustomReportPmm& Report, bool IsSaveData, bool& Applying)
      : FReport(Report), FApplying(Applying), FSaveDataInfo(Report.SaveDataInfo), FWasApplying(Applying),
        FQuiet(Report, TEditMode::Quiet) {
    Report.SaveDataInfo = IsSaveData;
    Applying = true;
  }
  ~TApplyScope() {
    FReport.SaveDataInfo = FSaveDataInfo;
    FApplying = FWasApplying;
  }
  TApplyScope(const TApplyScope&) = delete;
  TApplyScope& operator=(const TApplyScope&) = delete;

private:
  TPqCustomReportPmm& FReport;
  bool& FApplying;
  bool FSaveDataInfo, FWasApplying;
  TEditScope FQuiet;
};

const QLatin1String CreatePrefix("Create.");
const QLatin1String RenamePrefix("Update.Rename=");
const QLatin1String UpdatePrefix("Update");
const QLatin1String DeleteScript("Delete");
} // namespace

TPqPage* TPqCustomReportPmm::StorePage(const QString& PageName) const {
  if (TPqPage* page = FPages->FindOfPageName(PageName)) return page;
  if (!PageName.isEmpty()) return nullptr;
  TPqCustomReportPmm* templ = JobTemplate(*this);
  return templ && templ != this ? templ->GetSelectedPage() : nullptr;
}

bool TPqCustomReportPmm::ApplyStoreItem(TPqStoreMgr& Entry, TPqStoreItem& Item) {
  // Scripts are told apart by their start only: a rename carries a user's name, which may hold
  // any of the other words.
  TPqPage* page = StorePage(Entry.PageName);
  if (!page) return false;
  const bool onTemplate = FPages->IndexOf(page) < 0;
  {
    TApplyScope scope(*this, Entry.IsSaveData, FApplyingStore);
    // The template's own setters record nothing while its step is applied either.
    TEditScope templateQuiet(onTemplate ? JobTemplate(*this) : nullptr, TEditMode::Quiet);
    if (Store->SelectedStorePage && !onTemplate) SetPageIndex(page->GetIndex());
    const QString& script = Item.Script;
    if (script.startsWith(CreatePrefix)) {
      TEditScope loading(*this, TEditMode::Load);
      if (std::unique_ptr<TPqControl> obj = CreateDControlForRecord(script.mid(CreatePrefix.size()), page)) {
        TPqControl* raw = obj.get();
        page->AddObject(obj.release());
        raw->SetDiagram(page);
        raw->RestoreData(QStringLiteral("Update"), 0, Item.Stream);
        // A table's record holds no name: it takes back the one the opposite step looks for.
        if (!Entry.CompClass.isEmpty() && raw->GetName() != Entry.CompClass &&
            !page->FindObject(Entry.CompClass))
          raw->SetName(Entry.CompClass);
        // Back to its place in the drawing order, not in front of the objects it lay under.
        const int at = page->IndexOf(raw);
        if (Entry.CompIndex >= 0 && Entry.CompIndex < at) page->MoveObject(at, Entry.CompIndex);
        raw->Invalidate();
      }
      loading.Switch(TEditMode::Keep);
      FormLink().RefreshDataWindow(page);
    } else if (Entry.CompClass != QLatin1String("TPqPage")) {
      if (TPqControl* obj = page->FindObject(Entry.CompClass)) {
        if (script.startsWith(RenamePrefix)) {
          Entry.CompClass = script.mid(RenamePrefix.size());
          obj->SetName(Entry.CompClass);
        } else if (script == DeleteScript) {
          if (std::unique_ptr<TPqControl> gone = page->Extract(obj)) {
            gone->SetDiagram(nullptr);
            gone.reset();
          }
          FormLink().RefreshDataWindow(page);
        } else if (script.startsWith(UpdatePrefix)) {
          obj->RestoreData(script, Item.Number, Item.Stream);
        }
      }
    } else if (script.startsWith(RenamePrefix)) {
      // The entry follows the page's name, so that the opposite step finds it again.
      Entry.PageName = script.mid(RenamePrefix.size());
      page->SetNameDirect(Entry.PageName);
      RestorePage(*page, Item);
    } else if (script.startsWith(UpdatePrefix)) {
      const bool selected = page == GetSelectedPage();
      if (selected) BeginUpdate();
      try {
        RestorePage(*page, Item);
      } catch (...) {
        if (selected) EndUpdate();
        throw;
      }
      if (selected) EndUpdate();
    }
  }
  Invalidate();
  return true;
}

void TPqCustomReportPmm::AddLink(TPqControl* ALink) {
  if (TPqPage* page = GetSelectedPage()) page->AddLink(ALink);
}

void TPqCustomReportPmm::RemoveLink(TPqControl* ALink) {
  if (TPqPage* page = GetSelectedPage()) page->RemoveLink(ALink);
}

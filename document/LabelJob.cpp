#include "document/LabelJob.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/LabelCells.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"

namespace {

// The template is never shown, but the person's page tab follows its page as it follows the shown
// document's, except while a file is read or written.
class TTemplateView : public TUnshownView {
public:
  explicit TTemplateView(TPqCustomReportPmm& Template) : TUnshownView(Template), FTemplate(Template) {}
  void PageIndexChanged(int Index) override {
    if (!FTemplate.Store->IsLoadSave) FTemplate.FormLink().SelectPageTab(Index);
  }

private:
  TPqCustomReportPmm& FTemplate;
};

} // namespace

struct TLabelJob::TOwnTemplate {
  TPqCustomReportPmm Document;
  TTemplateView View{Document};
  TOwnTemplate() { Document.SetView(&View); }
  ~TOwnTemplate() {
    // The view goes first; what the document's pages report as they go reaches the plain answers.
    Document.SetView(nullptr);
    Document.SetFormLink(nullptr);
  }
  TOwnTemplate(const TOwnTemplate&) = delete;
  TOwnTemplate& operator=(const TOwnTemplate&) = delete;
};

TLabelJob::TLabelJob() = default;

TLabelJob::~TLabelJob() {
  SetDocuments(nullptr, nullptr);
}

// The job holds a document only while the document names it as its job, so that neither is left
// pointing at the other once one of them goes.
void TLabelJob::SetDocuments(TPqCustomReportPmm* Shown, TPqCustomReportPmm* Template) {
  TPqCustomReportPmm* const before[] = {FShown, FTemplate};
  FShown = Shown;
  FTemplate = Template;
  for (TPqCustomReportPmm* old : before)
    if (old && old != Shown && old != Template) old->SetJob(nullptr);
  for (TPqCustomReportPmm* now : {Shown, Template})
    if (now) now->SetJob(this);
}

TPqCustomReportPmm& TLabelJob::MakeShown() {
  FOwnShown = std::make_unique<TPqCustomReportPmm>();
  return *FOwnShown;
}

TPqCustomReportPmm& TLabelJob::MakeTemplate(TMainFormLink* FormLink) {
  auto made = std::make_unique<TOwnTemplate>();
  TPqCustomReportPmm& doc = made->Document;
  doc.SetFormLink(FormLink);
  // The size a design surface starts at: what the template measured against before it stood
  // alone.
  doc.SetClientRect(TRect(0, 0, 300, 200));
  doc.SetDesignerDefaults();
  doc.GetPages()->Add(QString());
  doc.SetPageIndex(0);
  FOwnTemplate = std::move(made);
  return doc;
}

void TLabelJob::Forget(const TDocumentServices& Document) {
  if (FShown == &Document) FShown = nullptr;
  if (FTemplate == &Document) FTemplate = nullptr;
}

TPqPage* TLabelJob::TemplatePage() const {
  return FTemplate ? FTemplate->GetSelectedPage() : nullptr;
}

bool TLabelJob::WithCopies(const std::function<void(TLinkedCopies&)>& Run) {
  if (!FShown) return false;
  TLinkedCopies copies(*FShown, FTemplate, FTables);
  Run(copies);
  return true;
}

void TLabelJob::LinkSelObjApply(int SelIndex, int Change) {
  ChangeNum = Change;
  WithCopies([&](TLinkedCopies& C) { C.LinkSelObjApply(SelIndex, Change); });
}

void TLabelJob::CarryLive(int SelIndex, int Change) {
  ChangeNum = Change;
  WithCopies([&](TLinkedCopies& C) { C.LinkSelObjApply(SelIndex, Change, true); });
}

void TLabelJob::MoveAllVisibleFrame(const QString& OnlyName, int Change, int DX, int DY) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleFrame(OnlyName, Change, DX, DY); });
}

void TLabelJob::MoveAllVisibleDLine(const QString& OnlyName, int Change, const std::vector<TPointX>& Moves) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleDLine(OnlyName, Change, Moves); });
}

void TLabelJob::MoveAllVisiblePolygon(const QString& OnlyName, int Change, int DX, int DY,
                                      const std::vector<TPoint>& VertexMoves) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisiblePolygon(OnlyName, Change, DX, DY, VertexMoves); });
}

void TLabelJob::MoveAllVisibleGrid(const QString& OnlyName, int Change, int DX, int DY) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleGrid(OnlyName, Change, DX, DY); });
}

// ---- operations on the shown sheet ----

bool TLabelJob::FitSelectionToLabels(int Bleed) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page || !page->GetLabelSize()) return false;
  bool fitted = false;
  // The selection is taken first: the rule carrying each change to the copies may reselect.
  const std::vector<TPqControl*> selected = SelectedObjects(page);
  for (size_t i = 0; i < selected.size(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(selected[i]);
    if (!frame) continue;
    const std::optional<TLabelCellHit> cell = LabelCellHolding(FShown, frame->Left + 1, frame->Top + 1);
    if (!cell) continue;
    RecordObjectUpdate(*FShown, frame, 0, [&] {
      frame->SetBounds(Round(cell->X) - Bleed, Round(cell->Y) - Bleed, cell->Width + 2 * Bleed,
                       cell->Height + 2 * Bleed);
      frame->SetWordWrap(true);
    });
    LinkSelObjApply(int(i), 202);
    fitted = true;
  }
  return fitted;
}

TLabelJob* JobOf(const TDocumentServices* Document) {
  return Document ? Document->Job() : nullptr;
}

TPqCustomReportPmm* ShownOf(const TDocumentServices* Document) {
  const TLabelJob* job = JobOf(Document);
  return job ? job->Shown() : nullptr;
}

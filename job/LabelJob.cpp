#include "job/LabelJob.h"

#include "job/Gesture.h"

#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/LabelCells.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/objects/Control.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/WizardRunExtras.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <numeric>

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
  TLinkedCopies copies(*FShown, FTemplate);
  Run(copies);
  return true;
}

void TLabelJob::LinkSelObjApply(int SelIndex, int Change) {
  ChangeNum = LastChange = Change;
  WithCopies([&](TLinkedCopies& C) { C.LinkSelObjApply(SelIndex, Change); });
}

void TLabelJob::CarryLive(int SelIndex, int Change) {
  ChangeNum = LastChange = Change;
  WithCopies([&](TLinkedCopies& C) { C.LinkSelObjApply(SelIndex, Change, true); });
}

void TLabelJob::ChangeMade(int Change) {
  LastChange = Change;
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
  TGesture gesture(*this);
  for (size_t i = 0; i < selected.size(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(selected[i]);
    if (!frame) continue;
    const std::optional<TLabelCellHit> cell = LabelCellHolding(FShown, frame->Left + 1, frame->Top + 1);
    if (!cell) continue;
    gesture.Update(*frame, TChange::Whole, [&] {
      frame->SetBounds(Round(cell->X) - Bleed, Round(cell->Y) - Bleed, cell->Width + 2 * Bleed,
                       cell->Height + 2 * Bleed);
      frame->SetWordWrap(true);
    });
    gesture.Carry(int(i), TChange::Bounds);
    fitted = true;
  }
  return fitted;
}

namespace {

// An object's left, top, width and height at 100 %, and its place in the selection.
struct TPlace {
  TPqControl* Obj = nullptr;
  int Index = 0;
  bool Table = false;
  int X = 0, Y = 0, W = 0, H = 0;
};

bool AlignsInLabel(int Kind) {
  return Kind <= 2 || (Kind >= 7 && Kind <= 9) || (Kind >= 20 && Kind <= 22);
}

// Where the arrange command Kind puts P among Places (its position Rank in Order, the places
// in the order they are changed); Cell: the label holding P's top-left corner, if any.
TPlace Arranged(int Kind, const TPlace& P, int Rank, const std::vector<TPlace>& Order,
                const std::optional<TLabelCellHit>& Cell) {
  const auto byX = [](const TPlace& a, const TPlace& b) { return a.X < b.X; };
  const auto byY = [](const TPlace& a, const TPlace& b) { return a.Y < b.Y; };
  const TPlace& minX = *std::min_element(Order.begin(), Order.end(), byX);
  const TPlace& maxX = *std::max_element(Order.begin(), Order.end(), byX);
  const TPlace& minY = *std::min_element(Order.begin(), Order.end(), byY);
  const TPlace& maxY = *std::max_element(Order.begin(), Order.end(), byY);
  TPlace to = P;
  if (Cell) {
    const int lw = Cell->Width, lh = Cell->Height;
    const int x0 = Round(Cell->X), y0 = Round(Cell->Y);
    if (Kind == 0) to.X = x0;
    if (Kind == 1) to.X = x0 + Round((lw - P.W) / 2.0);
    if (Kind == 2) to.X = x0 + lw - P.W - 1;
    if (!(Kind >= 7 && Kind <= 9 && P.Table)) {
      if (Kind == 7 || Kind == 20) to.Y = y0;
      if (Kind == 8 || Kind == 21) to.Y = y0 + Round((lh - P.H) / 2.0);
      if (Kind == 9 || Kind == 22) to.Y = y0 + lh - P.H - 1;
    }
  }
  const int n = int(Order.size());
  const auto width = [&](bool Least) {
    int w = Order[0].W;
    for (const TPlace& o : Order)
      w = Least ? std::min(w, o.W) : std::max(w, o.W);
    return w;
  };
  const auto height = [&](bool Least) {
    int h = Order[0].H;
    for (const TPlace& o : Order)
      h = Least ? std::min(h, o.H) : std::max(h, o.H);
    return h;
  };
  switch (Kind) {
  case 10:
    to.X = minX.X;
    break;
  case 11:
    to.X = minX.X + minX.W - P.W;
    break;
  case 12:
    to.X = maxX.X;
    break;
  case 13:
    to.X = maxX.X + maxX.W - P.W;
    break;
  case 30:
    to.Y = minY.Y;
    break;
  case 31:
    to.Y = minY.Y + minY.H - P.H;
    break;
  case 32:
    to.Y = maxY.Y;
    break;
  case 33:
    to.Y = maxY.Y + maxY.H - P.H;
    break;
  case 40:
    if (n > 1) to.X = minX.X + Round(double(maxX.X - minX.X) * Rank / (n - 1));
    break;
  case 41:
    if (n > 1) to.Y = minY.Y + Round(double(maxY.Y - minY.Y) * Rank / (n - 1));
    break;
  case 50:
  case 51:
    to.W = width(Kind == 50);
    break;
  case 52:
  case 53:
    to.H = height(Kind == 52);
    break;
  default:
    break;
  }
  return to;
}

} // namespace

bool TLabelJob::ArrangeSelection(int Kind) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return false;
  std::vector<TPlace> order;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    TPqControl* obj = page->GetSelectedObject(i);
    TPlace p{obj, i};
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      p.Table = true;
      p.X = grid->GetLeft();
      p.Y = grid->GetTop();
      p.W = grid->GetWidth();
      p.H = grid->GetHeight();
    } else if (auto* frame = dynamic_cast<TdCustomFrame*>(obj)) {
      p.X = frame->Left;
      p.Y = frame->Top;
      p.W = frame->Width;
      p.H = frame->Height;
    } else {
      continue;
    }
    order.push_back(p);
  }
  if (order.empty()) return false;
  // Spreading goes by where the objects stand, so the outermost ones stay and every other one
  // gets its share of the gap.
  if (Kind == 40) std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.X < b.X; });
  if (Kind == 41) std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
  const bool size = Kind >= 50 && Kind <= 53;
  const TChange change = size ? TChange::Bounds : TChange::Move;
  TGesture gesture(*this);
  const int scale = FShown->GetViewScale();
  const auto canvas = [scale](int V) { return Round(double(V) * scale / 100); };
  for (int k = 0; k < int(order.size()); ++k) {
    const TPlace& p = order[k];
    // An object beyond every label stays where it is.
    const std::optional<TLabelCellHit> cell = AlignsInLabel(Kind) && page->GetLabelSize()
                                                  ? LabelCellHolding(FShown, p.X + 1, p.Y + 1)
                                                  : std::nullopt;
    const TPlace to = Arranged(Kind, p, k, order, cell);
    if (to.X == p.X && to.Y == p.Y && to.W == p.W && to.H == p.H) {
      gesture.Carry(p.Index, change);
      continue;
    }
    gesture.Update(*p.Obj, change, [&] {
      if (p.Table) {
        if (size)
          static_cast<TDrawGrid*>(p.Obj)->ResizeToRightBottom(canvas(to.X + to.W), canvas(to.Y + to.H));
        else
          static_cast<TDrawGrid*>(p.Obj)->MoveToLeftTop(canvas(to.X), canvas(to.Y));
      } else if (auto* frame = dynamic_cast<TdCustomFrame*>(p.Obj)) {
        if (size) {
          frame->SetWidth(to.W);
          frame->SetHeight(to.H);
        } else {
          frame->SetBounds(to.X, to.Y, frame->Width, frame->Height);
        }
      }
    });
    gesture.Carry(p.Index, change);
  }
  return true;
}

bool TLabelJob::RepeatDataRow(TDataWindowLink& Data, TStrings& Titles, int Row, int Count) {
  if (!FShown || Count < 1) return false;
  const int target = Data.AppendSheet();
  if (target < 0) return false;
  TPqCustomReportPmm& shown = *FShown;
  if (shown.TickedIndexOf(Row) >= 0) {
    const QString title = shown.TitleOfRow(Titles, Row).value_or(QString());
    Titles.Clear();
    for (int k = 0; k < Count; ++k)
      Titles.Add(title);
  }
  std::vector<QString> texts;
  for (int16_t c : shown.SelCol) {
    TMergeCell cell;
    texts.push_back(Data.GetCell(Row, c, cell) ? cell.DisplayText : QString());
  }
  std::vector<int> labelRows(static_cast<size_t>(Count));
  std::iota(labelRows.begin(), labelRows.end(), 0);
  SetLabelRows(shown, std::move(labelRows));
  // The merge reads the active worksheet.
  Data.SetActiveSheetIndex(target);
  for (size_t c = 0; c < texts.size(); ++c)
    if (!texts[c].isEmpty())
      for (int k = 0; k < Count; ++k)
        Data.SetCellText(k, shown.SelCol[c], texts[c]);
  TStrings& cols = Data.FSelColList();
  cols.Clear();
  for (int16_t c : shown.SelCol)
    cols.Add(QString::number(c));
  TStrings& rows = Data.FSelRowList();
  rows.Clear();
  for (int k = 0; k < Count; ++k)
    rows.Add(QString::number(k));
  return true;
}

void TLabelJob::RestoreRun(TWizardRunExtras& Run, bool IsUndo) {
  if (!FShown) return;
  TPqPages* pages = FShown->GetPages();
  TPqPage* tpl = TemplatePage();
  if (IsUndo) {
    if (tpl) {
      TEditScope quiet(FTemplate->Store.get(), TEditMode::Quiet);
      for (int i = tpl->Count() - 1; i >= 0; --i) {
        TPqControl* o = tpl->GetObj(i);
        if (!Run.TemplateNames.contains(o->OnlyName)) continue;
        TMemoryStream m;
        {
          TPqWriterStream w(m, true);
          w.WriteStringW(o->ClassName());
          o->SaveToStream(w, 0);
        }
        Run.HeldObjects.push_back({o->GetName(), m.Bytes()});
        tpl->DeleteSelected(o);
        tpl->Remove(o);
      }
    }
    // Only sheets the run added and left empty go; anything put there since keeps its sheet. They
    // are taken out, not deleted, so that the undone steps on them stay to be redone.
    while (pages->Count() > std::max(1, Run.PagesBefore)) {
      TPqPage* last = pages->GetPage(pages->Count() - 1);
      if (last->Count() > 0 || !Run.AddedPages.contains(last->GetName())) break;
      Run.HeldPages.emplace_back(pages->ExtractPage(last));
    }
    if (FShown->GetPageIndex() >= pages->Count()) {
      FShown->SetPageIndexField(-1);
      FShown->SetPageIndex(pages->Count() - 1);
    }
  } else {
    // The sheets come back first, so that the redone steps find the sheets they name.
    for (auto it = Run.HeldPages.rbegin(); it != Run.HeldPages.rend(); ++it)
      pages->Insert(pages->Count(), it->release());
    Run.HeldPages.clear();
    if (tpl) {
      TEditScope building(FTemplate->Store.get(), TEditMode::Build);
      for (auto it = Run.HeldObjects.rbegin(); it != Run.HeldObjects.rend(); ++it) {
        TMemoryStream m(it->Bytes);
        m.SetPosition(0);
        TPqReaderStream r(m);
        const QString name = it->Name;
        ReadObjectRecord(r, *tpl, [&name] { return name; });
      }
    }
    Run.HeldObjects.clear();
  }
  FShown->FromLabel = IsUndo ? Run.FromLabelBefore : Run.FromLabelAfter;
}

TLabelJob* LabelJobOf(const TDocumentServices* Document) {
  return dynamic_cast<TLabelJob*>(JobOf(Document));
}

#include "job/LabelJob.h"

#include "job/Gesture.h"

#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/LabelCells.h"
#include "document/LabelRows.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/objects/Control.h"
#include "document/objects/ObjectPage.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/WizardRunExtras.h"
#include "platform/Application.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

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

TDataWindowLink& TLabelJob::PlainDataWindow() {
  if (!FPlainWindow) FPlainWindow = std::make_unique<TPlainDataWindow>(&FSource);
  return *FPlainWindow;
}

TPqPage* TLabelJob::TemplatePage() const {
  return FTemplate ? FTemplate->GetSelectedPage() : nullptr;
}

bool TLabelJob::HasTemplateTwin(const TPqControl& Object) const {
  return HoldsCopyOf(TemplatePage(), Object);
}

std::vector<TPqControl*> TLabelJob::LinkedCopiesOf(const TPqControl& Object) const {
  std::vector<TPqPage*> pages;
  for (int p = 0; FShown && p < FShown->GetPages()->Count(); ++p)
    pages.push_back(FShown->GetPages()->GetPage(p));
  pages.push_back(TemplatePage());
  std::vector<TPqControl*> copies;
  for (TPqPage* page : pages)
    for (TPqControl* o : LinkedOn<TPqControl>(page, Object))
      copies.push_back(o);
  return copies;
}

bool TLabelJob::WithCopies(const std::function<void(TLinkedCopies&)>& Run) {
  if (!FShown) return false;
  TLinkedCopies copies(*FShown, FTemplate);
  Run(copies);
  return true;
}

void TLabelJob::CarryObject(TPqControl& Object, TChange Change) {
  WithCopies([&](TLinkedCopies& C) { C.LinkObjApply(Object, Change); });
}

void TLabelJob::CarryLive(TPqControl& Object, TChange Change) {
  WithCopies([&](TLinkedCopies& C) { C.LinkObjApply(Object, Change, true); });
}

void TLabelJob::MoveAllVisibleFrame(const QString& OnlyName, TChange Change, int DX, int DY) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleFrame(OnlyName, Change, DX, DY); });
}

void TLabelJob::MoveAllVisibleDLine(const QString& OnlyName, TChange Change,
                                    const std::vector<TPointX>& Moves) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleDLine(OnlyName, Change, Moves); });
}

void TLabelJob::MoveAllVisiblePolygon(const QString& OnlyName, TChange Change, int DX, int DY,
                                      const std::vector<TPoint>& VertexMoves) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisiblePolygon(OnlyName, Change, DX, DY, VertexMoves); });
}

void TLabelJob::MoveAllVisibleGrid(const QString& OnlyName, TChange Change, int DX, int DY) {
  WithCopies([&](TLinkedCopies& C) { C.MoveAllVisibleGrid(OnlyName, Change, DX, DY); });
}

// ---- operations on the shown sheet ----

namespace {
struct TOrderMove {
  TPqControl* Object;
  int From, To;
};

// The single moves that take a page's drawing order from Before to After (the same objects), one
// after the other. The longest run of objects that kept their order among themselves stays put,
// so a move to the front moves that one object, not the ones it passed.
std::vector<TOrderMove> OrderMoves(const std::vector<TPqControl*>& Before,
                                   const std::vector<TPqControl*>& After) {
  std::vector<TOrderMove> moves;
  if (Before == After || Before.size() != After.size()) return moves;
  std::vector<int> was(After.size());
  for (size_t i = 0; i < After.size(); ++i) {
    const auto it = std::find(Before.begin(), Before.end(), After[i]);
    if (it == Before.end()) return moves;
    was[i] = int(it - Before.begin());
  }
  // The longest increasing run of former places, by patience sorting.
  std::vector<int> tails, previous(was.size(), -1);
  for (int i = 0; i < int(was.size()); ++i) {
    const auto at =
        std::lower_bound(tails.begin(), tails.end(), i, [&](int t, int v) { return was[t] < was[v]; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<bool> stays(was.size(), false);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
    stays[i] = true;
  // Each mover goes right behind the object before it in the new order, which is already in place.
  std::vector<TPqControl*> now = Before;
  for (size_t i = 0; i < After.size(); ++i) {
    if (stays[i]) continue;
    const int from = int(std::find(now.begin(), now.end(), After[i]) - now.begin());
    now.erase(now.begin() + from);
    const int to = i == 0 ? 0 : int(std::find(now.begin(), now.end(), After[i - 1]) - now.begin()) + 1;
    now.insert(now.begin() + to, After[i]);
    moves.push_back({After[i], from, to});
  }
  return moves;
}
} // namespace

void TLabelJob::Reorder(TReorder How) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  std::vector<TPqPage*> pages;
  WithCopies([&](TLinkedCopies& C) {
    pages = C.Sheets();
    if (TPqPage* t = C.TemplatePage()) pages.push_back(t);
  });
  std::vector<std::vector<TPqControl*>> before;
  for (TPqPage* p : pages)
    before.push_back(ObjectsOn(p));
  TGesture gesture(*this);
  TPqControl* object = page->GetSelectedObject(0);
  switch (How) {
  case TReorder::ToFront:
    page->BringToFront(object);
    break;
  case TReorder::StepFront:
    page->BringToStepFront(object);
    break;
  case TReorder::StepBack:
    page->SendToStepBack(object);
    break;
  case TReorder::ToBack:
    page->SendToBack(object);
    break;
  }
  // The copies' own entries would replay the move to the front on every copy, whatever place
  // each had: the orders recorded below are the whole step. An object with no link name has no
  // copies, and the carry would give it a name no step records.
  if (!object->OnlyName.isEmpty() && (How == TReorder::ToFront || How == TReorder::ToBack))
    CarryLive(*object, How == TReorder::ToFront ? TChange::ToFront : TChange::ToBack);
  std::vector<TOrderMove> shown, others;
  for (size_t i = 0; i < pages.size(); ++i)
    for (const TOrderMove& m : OrderMoves(before[i], ObjectsOn(pages[i])))
      (pages[i] == page ? shown : others).push_back(m);
  const auto recordOthers = [&] {
    for (const TOrderMove& m : others)
      gesture.Reordered(*m.Object, m.From, m.To);
  };
  if (shown.empty()) recordOthers();
  for (size_t i = 0; i < shown.size(); ++i)
    gesture.Reordered(*shown[i].Object, shown[i].From, shown[i].To,
                      i + 1 == shown.size() ? std::function<void()>(recordOthers) : nullptr);
  gesture.Changed();
}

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
    // The fit moves the box, sizes it and wraps its text. A box with no template twin keeps all of
    // it in its own entry. One with a twin keeps none, as when its grips are dragged: the twin's
    // entries of the move, the wrapping and the size take every copy back and forth, this box
    // among them, where an entry of its own would replay the move a second time. The wrapping goes
    // before the size, whose carry wraps the twin too but whose entry gives back the size alone.
    const bool wrapped = frame->WordWrap;
    gesture.Dragged(*frame, TChange::Whole, [&] {
      // The box's own setters would record the wrapping again, as an entry of the box's own.
      TEditScope quiet(*FShown, TEditMode::Quiet);
      frame->SetBounds(Round(cell->X) - Bleed, Round(cell->Y) - Bleed, cell->Width + 2 * Bleed,
                       cell->Height + 2 * Bleed);
      frame->SetWordWrap(true);
    });
    gesture.Carry(*frame, TChange::Move);
    if (!wrapped) gesture.Carry(*frame, TChange::WordWrap);
    gesture.Carry(*frame, TChange::Bounds);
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

bool AlignsInLabel(TArrange Kind) {
  switch (Kind) {
  case TArrange::LabelLeft:
  case TArrange::LabelCentre:
  case TArrange::LabelRight:
  case TArrange::LabelTopBoxes:
  case TArrange::LabelMiddleBoxes:
  case TArrange::LabelBottomBoxes:
  case TArrange::LabelTop:
  case TArrange::LabelMiddle:
  case TArrange::LabelBottom:
    return true;
  default:
    return false;
  }
}

// Where the arrange command Kind puts P among Places (its position Rank in Order, the places
// in the order they are changed); Cell: the label holding P's top-left corner, if any.
TPlace Arranged(TArrange Kind, const TPlace& P, int Rank, const std::vector<TPlace>& Order,
                const std::optional<TLabelCellHit>& Cell) {
  using enum TArrange;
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
    if (Kind == LabelLeft) to.X = x0;
    if (Kind == LabelCentre) to.X = x0 + Round((lw - P.W) / 2.0);
    if (Kind == LabelRight) to.X = x0 + lw - P.W - 1;
    const bool boxesOnly = Kind == LabelTopBoxes || Kind == LabelMiddleBoxes || Kind == LabelBottomBoxes;
    if (!(boxesOnly && P.Table)) {
      if (Kind == LabelTopBoxes || Kind == LabelTop) to.Y = y0;
      if (Kind == LabelMiddleBoxes || Kind == LabelMiddle) to.Y = y0 + Round((lh - P.H) / 2.0);
      if (Kind == LabelBottomBoxes || Kind == LabelBottom) to.Y = y0 + lh - P.H - 1;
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
  case LeftToLeftmost:
    to.X = minX.X;
    break;
  case RightToLeftmost:
    to.X = minX.X + minX.W - P.W;
    break;
  case LeftToRightmost:
    to.X = maxX.X;
    break;
  case RightToRightmost:
    to.X = maxX.X + maxX.W - P.W;
    break;
  case TopToTopmost:
    to.Y = minY.Y;
    break;
  case BottomToTopmost:
    to.Y = minY.Y + minY.H - P.H;
    break;
  case TopToLowest:
    to.Y = maxY.Y;
    break;
  case BottomToLowest:
    to.Y = maxY.Y + maxY.H - P.H;
    break;
  case SpreadAcross:
    if (n > 1) to.X = minX.X + Round(double(maxX.X - minX.X) * Rank / (n - 1));
    break;
  case SpreadDown:
    if (n > 1) to.Y = minY.Y + Round(double(maxY.Y - minY.Y) * Rank / (n - 1));
    break;
  case NarrowestWidth:
  case WidestWidth:
    to.W = width(Kind == NarrowestWidth);
    break;
  case LowestHeight:
  case TallestHeight:
    to.H = height(Kind == LowestHeight);
    break;
  default:
    break;
  }
  return to;
}

} // namespace

int TLabelJob::DeleteObjects(const std::vector<TPqControl*>& Alone, const QStringList& Everywhere) {
  TPqPage* shown = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!shown) return 0;
  TGesture gesture(*this);
  int removed = 0;
  // Each object's place is written just before it goes, so the undo, taking them back newest
  // first, finds every page as it was when that object left it.
  const auto take = [&](TPqCustomReportPmm& Document, TPqPage& Page, int Index) {
    TPqControl* obj = Page.GetObj(Index);
    if (obj->HasRestriction(crNoDelete)) return;
    gesture.Deleting(*obj);
    TEditScope quiet(Document, TEditMode::Quiet);
    Page.DeletePage(Index);
    ++removed;
  };
  for (TPqControl* obj : Alone)
    if (const int i = shown->IndexOf(obj); i >= 0) take(*FShown, *shown, i);
  if (Everywhere.isEmpty()) return removed;
  const auto fromEvery = [&](TPqCustomReportPmm& Document, TPqPage& Page) {
    for (int i = Page.Count() - 1; i >= 0; --i)
      if (i < Page.Count() && Everywhere.contains(Page.GetObj(i)->OnlyName)) take(Document, Page, i);
  };
  // The shown page first: an undo shows the sheet of the step it ends on.
  fromEvery(*FShown, *shown);
  for (int p = FShown->GetPages()->Count() - 1; p >= 0; --p)
    if (TPqPage* page = FShown->GetPages()->GetPage(p); page != shown) fromEvery(*FShown, *page);
  // The template's twin goes too: left there, the next paper change would lay every copy back.
  if (TPqPage* t = TemplatePage(); t && FTemplate) fromEvery(*FTemplate, *t);
  return removed;
}

std::optional<TArrange> ArrangeOfTag(int Tag) {
  static constexpr TArrange kinds[] = {
      TArrange::LabelLeft,        TArrange::LabelCentre,      TArrange::LabelRight,
      TArrange::LabelTopBoxes,    TArrange::LabelMiddleBoxes, TArrange::LabelBottomBoxes,
      TArrange::LeftToLeftmost,   TArrange::RightToLeftmost,  TArrange::LeftToRightmost,
      TArrange::RightToRightmost, TArrange::LabelTop,         TArrange::LabelMiddle,
      TArrange::LabelBottom,      TArrange::TopToTopmost,     TArrange::BottomToTopmost,
      TArrange::TopToLowest,      TArrange::BottomToLowest,   TArrange::SpreadAcross,
      TArrange::SpreadDown,       TArrange::NarrowestWidth,   TArrange::WidestWidth,
      TArrange::LowestHeight,     TArrange::TallestHeight};
  for (TArrange k : kinds)
    if (int(k) == Tag) return k;
  return std::nullopt;
}

bool TLabelJob::ArrangeSelection(TArrange Kind) {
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
  if (Kind == TArrange::SpreadAcross)
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.X < b.X; });
  if (Kind == TArrange::SpreadDown)
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
  const bool size = Kind == TArrange::NarrowestWidth || Kind == TArrange::WidestWidth ||
                    Kind == TArrange::LowestHeight || Kind == TArrange::TallestHeight;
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
      gesture.Carry(*p.Obj, change);
      continue;
    }
    gesture.Edit(*p.Obj, change, [&] {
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
  }
  return true;
}

bool TLabelJob::RepeatDataRow(int Row, int Count) {
  if (!FShown || Count < 1) return false;
  TDataWindowLink& Data = FShown->DataWindow();
  TStrings& Titles = FSource.HonorTitles();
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

namespace {

// The corner an object is placed by: a box's top-left, a line's first handle, a table's top-left.
TPointX PlaceCorner(TPqControl& O) {
  if (auto* frame = dynamic_cast<TdCustomFrame*>(&O)) return TPointX(frame->Left, frame->Top);
  if (auto* line = dynamic_cast<TCustomDiagramLine*>(&O)) {
    const TStretchHandle* h = line->Handles->Count() > 0 ? line->Handles->Items(0) : nullptr;
    return h ? TPointX(h->GetOrX(), h->GetOrY()) : TPointX(0, 0);
  }
  if (auto* grid = dynamic_cast<TDrawGrid*>(&O)) return TPointX(grid->GetLeft(), grid->GetTop());
  const TRect r = O.DisplayRect();
  return TPointX(r.Left, r.Top);
}

int Rounded(double V) {
  return int(std::lround(V));
}

// Moves O so that its placing corner lands on (X, Y) of a document shown at Scale percent. A line
// keeps fractions: its points are not whole pixels once copied over labels.
void PlaceAt(TPqControl& O, double X, double Y, int Scale) {
  if (auto* frame = dynamic_cast<TdCustomFrame*>(&O)) {
    frame->SetBounds(Rounded(X), Rounded(Y), frame->Width, frame->Height);
  } else if (auto* grid = dynamic_cast<TDrawGrid*>(&O)) {
    grid->MoveToLeftTop(Rounded(X * Scale / 100.0), Rounded(Y * Scale / 100.0));
  } else if (auto* line = dynamic_cast<TCustomDiagramLine*>(&O)) {
    const TPointX at = PlaceCorner(O);
    for (int i = 0; i < line->Handles->Count(); ++i) {
      TStretchHandle* h = line->Handles->Items(i);
      h->SetOrPoint(TPointX(h->GetOrX() + X - at.X, h->GetOrY() + Y - at.Y));
    }
    line->KeepHandlesAsOld();
  } else {
    const TPointX at = PlaceCorner(O);
    O.ShiftHandles(Rounded(X - at.X), Rounded(Y - at.Y));
  }
  const TPointX at = PlaceCorner(O);
  O.IndexLeft = Rounded(at.X);
  O.IndexTop = Rounded(at.Y);
}

bool IsNumbered(const TPqControl& O) {
  return O.IsSerialNum || O.IsSerialBarcode;
}

bool IsDataLinkedBox(TPqControl& O) {
  return O.LinkDB && dynamic_cast<TdCustomFrame*>(&O);
}

// The top-left corner of the first label of the shown document's selected page.
TPointX FirstLabelCorner(const TPqCustomReportPmm& Shown) {
  double mx = 0, my = 0, x = 0, y = 0;
  LoopLabelMargin(&Shown, mx, my);
  LabelCellPosition(&Shown, 0, 0, mx, my, x, y);
  return TPointX(x, y);
}

} // namespace

void TLabelJob::FollowStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!FShown || !Stock) return;
  FShown->PageInfo->SetLabelSize(Stock.get());
  if (!FTemplate) return;
  TPqPages* templ = FTemplate->GetPages();
  if (templ->Count() == 0) templ->Add(QString());
  templ->GetPage(0)->SetLabelSize(Stock);
}

void TLabelJob::SetStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!FShown || !Stock) return;
  TPqPages* pages = FShown->GetPages();
  if (pages->Count() == 0)
    pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  // Every sheet of a document is cut alike.
  for (int i = 0; i < pages->Count(); ++i)
    pages->GetPage(i)->SetLabelSize(Stock);
  pages->GetPage(0)->UpdateLabelCodeNumber();
  // A chosen stock starts on a white sheet; an opened document keeps the colour it was stored with.
  FShown->PageInfo->SetColor(clWhite);
  FollowStock(Stock);
  // The label codes are the stock's only when a stock is chosen: an opened document keeps the ones
  // it was stored with, and saves them unchanged.
  if (FTemplate) FTemplate->GetPages()->GetPage(0)->LabelCodeNumber = pages->GetPage(0)->LabelCodeNumber;
}

void TLabelJob::ChangeStock(const std::shared_ptr<TIndexLabelSize>& Stock, TStockRelayout* Relayout) {
  if (!FShown || !Stock) return;
  // The new stock's objects are laid out as a person's edits are, whatever was loading before.
  EndLoading(*FShown->Store);
  std::vector<TKeptCopy> kept;
  if (Relayout) {
    kept = MoveObjectsToTemplate(*Relayout);
  } else if (FTemplate) {
    TPqPages* templ = FTemplate->GetPages();
    while (templ->Count() > 0)
      templ->Delete(templ->Count() - 1);
    templ->Add(QString());
    FTemplate->SetPageIndexField(-1);
    FTemplate->SetPageIndex(0);
  }
  SetStock(Stock);
  if (Relayout) RebuildFromTemplate(*Relayout, kept);
  FShown->Store->ClearEntries();
  FShown->Store->SetModified(Relayout != nullptr);
  FShown->SetPageIndex(0);
}

std::vector<TLabelJob::TKeptCopy> TLabelJob::MoveObjectsToTemplate(TStockRelayout& Relayout) {
  std::vector<TKeptCopy> kept;
  TPqPages* pages = FShown->GetPages();
  if (!FTemplate || pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return kept;
  TPqPages* templPages = FTemplate->GetPages();
  if (templPages->Count() == 0) templPages->Add(QString());
  TPqPage* templ = templPages->GetPage(0);
  const TEditScope hold = Edit(TEditMode::Build);

  const TIndexLabelSize& old = *pages->GetPage(0)->GetLabelSize();
  const double dpi = FShown->DesignPixelsPerInch();
  const int pageRight = Rounded(dpi * old.GetPageWidth());
  const int pageBottom = Rounded(dpi * old.GetPageHeight());
  const int templateScale = FTemplate->GetViewScale();
  // The label of a sheet's object: something lying beyond the sheet's edge belongs to the last
  // label of its row or column.
  auto labelOf = [&](TPqControl& O, TPointX* Offset = nullptr) {
    const TPointX at = PlaceCorner(O);
    int label = 1;
    const TPointX off =
        Relayout.LabelAt(label, std::min(Rounded(at.X), pageRight), std::min(Rounded(at.Y), pageBottom));
    if (Offset) *Offset = off;
    return label;
  };

  // Linked copies are made anew from their template object once the stock has changed. What a
  // person typed into one of them (a table's cells) is that copy's own: the copy is kept aside and
  // takes the place of the new copy on its label. A numbered or a data-linked copy is made from
  // its numbers or its record again.
  std::unordered_set<QString> linked;
  for (int i = 0; i < templ->Count(); ++i)
    if (!templ->GetObj(i)->OnlyName.isEmpty()) linked.insert(templ->GetObj(i)->OnlyName);
  for (int p = 0; p < pages->Count(); ++p) {
    FShown->SetPageIndex(p);
    TPqPage* page = pages->GetPage(p);
    page->ClearSelecteds();
    for (int i = page->Count() - 1; i >= 0; --i) {
      TPqControl* o = page->GetObj(i);
      if (!linked.count(o->OnlyName)) continue;
      if (IsNumbered(*o) || o->LinkDB) {
        page->Remove(o);
        continue;
      }
      const int label = labelOf(*o);
      std::unique_ptr<TPqControl> owned = page->Extract(o);
      // Off every sheet until it goes back: its sheet may go before then.
      o->SetDiagram(nullptr);
      kept.push_back({o->OnlyName, label, std::move(owned)});
    }
  }

  // A template object stands on the first label; what is kept is its place inside that label,
  // so that its copies land at the same place on every label of the new stock. The data-linked
  // boxes too: the new stock's first label may lie elsewhere on the sheet.
  FShown->SetPageIndex(0);
  const TPointX first = FirstLabelCorner(*FShown);
  for (int i = 0; i < templ->Count(); ++i) {
    TPqControl& t = *templ->GetObj(i);
    if (IsNumbered(t)) continue;
    const TPointX at = PlaceCorner(t);
    PlaceAt(t, at.X - first.X, at.Y - first.Y, templateScale);
  }

  for (int p = 0; p < pages->Count(); ++p) {
    FShown->SetPageIndex(p);
    TPqPage* page = pages->GetPage(p);
    std::vector<TPqControl*> objects;
    for (int i = 0; i < page->Count(); ++i)
      objects.push_back(page->GetObj(i));
    for (TPqControl* o : objects) {
      TPointX off;
      const int label = labelOf(*o, &off);
      o->IsZipBar = o->IsBarcode = o->IsZipcode = o->IsSerialNum = o->IsSerialBarcode = false;
      o->SetSerialNum(Word(0));
      o->SerialSNum = o->SerialENum = label;
      o->SetSerialStartLabel(Word(label));
      std::unique_ptr<TPqControl> owned = page->Extract(o);
      o->SetDiagram(templ);
      templ->AddObject(owned.release());
      for (int i = 0; i < templ->Count(); ++i)
        if (templ->GetObj(i) != o && templ->GetObj(i)->GetName() == o->GetName()) {
          o->SetName(templ->NewDefaultName(o->ClassName().mid(1)));
          break;
        }
      PlaceAt(*o, std::max(0, Rounded(off.X)), std::max(0, Rounded(off.Y)), templateScale);
    }
  }
  // The sheets are laid anew from the template.
  while (pages->Count() > 1)
    pages->Delete(pages->Count() - 1);
  FShown->SetPageIndex(0);
  return kept;
}

void TLabelJob::PutBackKeptCopies(TStockRelayout& Relayout, std::vector<TKeptCopy>& Kept,
                                  const QString& OldName, const QString& NewName) {
  if (OldName.isEmpty() || std::none_of(Kept.begin(), Kept.end(), [&](const TKeptCopy& K) {
        return K.Object && K.OnlyName == OldName;
      }))
    return;
  const TEditScope hold = Edit(TEditMode::Build);
  const int scale = FShown->GetViewScale();
  for (int p = 0; p < FShown->GetPages()->Count(); ++p) {
    FShown->SetPageIndex(p);
    TPqPage* page = FShown->GetPages()->GetPage(p);
    std::vector<TPqControl*> copies;
    for (int i = 0; i < page->Count(); ++i)
      if (page->GetObj(i)->OnlyName == NewName) copies.push_back(page->GetObj(i));
    for (TPqControl* n : copies) {
      const TPointX at = PlaceCorner(*n);
      int label = 1;
      Relayout.LabelAt(label, Rounded(at.X), Rounded(at.Y));
      auto k = std::find_if(Kept.begin(), Kept.end(), [&](const TKeptCopy& K) {
        return K.Object && K.OnlyName == OldName && K.Label == label &&
               K.Object->ClassName() == n->ClassName();
      });
      if (k == Kept.end()) continue;
      const int index = page->IndexOf(n);
      const QString name = n->GetName();
      const int indexLeft = n->IndexLeft, indexTop = n->IndexTop;
      const Word serial = n->SerialNum;
      page->Remove(n);
      TPqControl* own = k->Object.release();
      // Named before it arrives: the page counts the link names of what it holds.
      own->SetOnlyName(NewName);
      own->SetDiagram(page);
      // In the new copy's place in the drawing order (the page lists no arriving object while
      // objects are built).
      if (page->IndexOf(own) >= 0) (void)page->Extract(own).release();
      page->InsertObject(index, own);
      own->SetName(name);
      own->SetSerialNum(serial);
      PlaceAt(*own, at.X, at.Y, scale);
      own->IndexLeft = indexLeft;
      own->IndexTop = indexTop;
    }
  }
}

void TLabelJob::RebuildFromTemplate(TStockRelayout& Relayout, std::vector<TKeptCopy>& Kept) {
  TPqPages* templPages = FTemplate ? FTemplate->GetPages() : nullptr;
  if (!templPages || templPages->Count() == 0 || FShown->GetPages()->Count() == 0) return;
  TPqPage* templ = templPages->GetPage(0);
  Relayout.AddRecordSheets();
  auto ForEachSheetObject = [&](const std::function<void(TPqControl&)>& Visit) {
    for (int p = 0; p < FShown->GetPages()->Count(); ++p) {
      TPqPage* page = FShown->GetPages()->GetPage(p);
      for (int i = 0; i < page->Count(); ++i)
        Visit(*page->GetObj(i));
    }
  };
  FShown->SetPageIndex(0);
  const TPointX first = FirstLabelCorner(*FShown);
  const int templateScale = FTemplate->GetViewScale();
  std::vector<TPqControl*> objects;
  for (int i = 0; i < templ->Count(); ++i)
    objects.push_back(templ->GetObj(i));
  // In the template's order, so that the copies stack on each label as the objects did before.
  for (TPqControl* o : objects) {
    auto* box = dynamic_cast<TdCustomFrame*>(o);
    if (IsNumbered(*o)) {
      if (box && o->IsSerialNum != o->IsSerialBarcode) {
        std::unordered_set<QString> before;
        ForEachSheetObject([&](TPqControl& C) { before.insert(C.OnlyName); });
        FShown->SetPageIndex(0);
        NumberLabels(*box, true,
                     [&Relayout](int Done, int Total) { return Relayout.SheetsProgress(Done, Total); });
        // The template box takes the new copies' link name, so that the next paper change finds
        // them as its copies.
        ForEachSheetObject([&](TPqControl& C) {
          if (IsNumbered(C) && !before.count(C.OnlyName)) box->SetOnlyName(C.OnlyName);
        });
      }
      continue;
    }
    if (IsDataLinkedBox(*o)) {
      const TPointX at = PlaceCorner(*o);
      PlaceAt(*o, at.X + first.X, at.Y + first.Y, templateScale);
      continue;
    }
    if (o->SerialSNum == 0) o->SerialSNum = 1;
    if (o->SerialENum == 0) o->SerialENum = 1;
    const int from = o->SerialSNum, end = std::max(o->SerialSNum, o->SerialENum);
    FShown->SetPageIndex(0);
    const QString oldName = o->OnlyName;
    const bool copied = Relayout.CopyToLabels(*o, from, end);
    if (copied) PutBackKeptCopies(Relayout, Kept, oldName, o->OnlyName);
    const TPointX at = PlaceCorner(*o);
    if (from == end && copied) {
      TEditScope hold(FTemplate, TEditMode::Build);
      templ->Remove(o);
    } else {
      PlaceAt(*o, at.X + first.X, at.Y + first.Y, templateScale);
    }
  }
  FShown->SetPageIndex(0);
  Relayout.LayLinkedFields();
  FShown->SetPageIndex(0);
}

TLabelJob* LabelJobOf(const TDocumentServices* Document) {
  return dynamic_cast<TLabelJob*>(JobOf(Document));
}

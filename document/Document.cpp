#include "document/Document.h"

#include "document/MainFormLink.h"
#include "document/objects/Registry.h"
#include "platform/Canvas.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

TPqCustomReportPmm::TPqCustomReportPmm()
    : Store(std::make_unique<TPqStore>()), PageInfo(std::make_unique<TPqPageInfo>(this)),
      MarginSize(std::make_unique<TPqMarginSize>(this)), FourCorner(std::make_unique<TPqFourCorner>(this)),
      Gridding(std::make_unique<TPqGridding>(this)), DHandles(std::make_unique<TStretchHandles>()),
      FPages(std::make_unique<TPqPages>(this)) {
  Version = ProgramVersion();
}

TPqCustomReportPmm::~TPqCustomReportPmm() {
  FDestroying = true;
  // The undo store goes with the document: objects freed now have nothing to record, and a
  // record for each of them would make closing a large document take seconds.
  if (Store) Store->StopStore = true;
  FPages->ClearInner();
}

void TPqCustomReportPmm::SetPageIndex(int Value) {
  if (Value == FPageIndex || Value < 0 || Value >= FPages->Count()) return;
  FPageIndex = Value;
  if (!FApplyingStore) MainFormLink().SelectPageTab(Value);
  Invalidate();
}

TPqPage* TPqCustomReportPmm::GetSelectedPage() const {
  return FPages->GetPage(FPageIndex);
}

void TPqCustomReportPmm::EndUpdate() {
  if (FLockUpdates > 0) --FLockUpdates;
  if (FLockUpdates == 0) Invalidate();
}

// The selection list of the object's own page when it lies on this surface: an object of another
// page must not end up in the current page's selection.
static TPqPage* SelectionPageOf(const TPqCustomReportPmm* Report, TPqControl* ADControl) {
  TPqPage* own = ADControl ? ADControl->Diagram : nullptr;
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

TPoint TPqCustomReportPmm::ClientToCanvas(const TPointX& P) const {
  double x = P.X, y = P.Y;
  if (FState == prsPrint) {
    x = x * PrintAdjustInfo.ScaleX * FViewScale / 100 - PrintAdjustInfo.OffX;
    y = y * PrintAdjustInfo.ScaleY * FViewScale / 100 - PrintAdjustInfo.OffY;
  } else {
    if (FViewScale != 100) {
      x = x * FViewScale / 100;
      y = y * FViewScale / 100;
    }
    x -= ScrollPos.X;
    y -= ScrollPos.Y;
  }
  return TPoint(Round(x), Round(y));
}

TPoint TPqCustomReportPmm::ClientToCanvas(const TPoint& P) const {
  return ClientToCanvas(TPointX(P.X, P.Y));
}

TRect TPqCustomReportPmm::ClientToCanvas(const TRect& R) const {
  return TRect(ClientToCanvas(R.TopLeft()), ClientToCanvas(R.BottomRight()));
}

std::vector<TPoint> TPqCustomReportPmm::PolygonToCanvas(const std::vector<TPoint>& Points) const {
  std::vector<TPoint> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points)
    result.push_back(ClientToCanvas(p));
  return result;
}

void TPqCustomReportPmm::ApplyStoreItem(TPqStoreMgr& Entry, TPqStoreItem& Item) {
  TPqPage* page = FPages->FindOfPageName(Entry.PageName);
  if (!page) {
    TPqCustomReportPmm* templ = MainFormLink().VirtualReport;
    if (templ) page = templ->GetPages()->GetPage(0);
  }
  if (!page) return;
  const bool wasStopped = Store->StopStore;
  Store->StopStore = true;
  FApplyingStore = true;
  try {
    const QString& script = Item.Script;
    if (script.startsWith(QLatin1String("Create."))) {
      const QString kind = script.mid(7);
      TRegDControl* reg = RegDControls().FindByID(kind);
      TDControlClass cls = reg ? reg->DControlClass : GetClass(kind);
      if (cls) {
        std::unique_ptr<TPqControl> obj = cls->Create(page);
        TPqControl* raw = obj.get();
        page->AddObject(obj.release());
        raw->SetDiagram(page);
        raw->RestoreData(QStringLiteral("Update"), Item.Number, Item.Stream);
      }
    } else if (Entry.CompClass == QLatin1String("TPqPage")) {
      if (script.startsWith(QLatin1String("Update.Rename="))) page->SetNameDirect(script.mid(14));
      RestorePage(*page, Item);
    } else if (TPqControl* obj = page->FindObject(Entry.CompClass)) {
      if (script.startsWith(QLatin1String("Update.Rename="))) {
        obj->SetName(script.mid(14));
      } else if (script == QLatin1String("Delete")) {
        if (std::unique_ptr<TPqControl> gone = page->Extract(obj)) {
          gone->SetDiagram(nullptr);
          gone.reset();
        }
      } else if (script.startsWith(QLatin1String("Update"))) {
        obj->RestoreData(script, Item.Number, Item.Stream);
      }
    }
  } catch (...) {
    Store->StopStore = wasStopped;
    FApplyingStore = false;
    throw;
  }
  Store->StopStore = wasStopped;
  FApplyingStore = false;
  Invalidate();
}

void TPqCustomReportPmm::DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType) {
  if (OnButtonClick) OnButtonClick(this, ASelectedObj, AObjType);
}

void TPqCustomReportPmm::DoDrawFillData(TObject* ADrawDataObj, TPqSelectedObjectType AObjType,
                                        bool ANeedRepaint, bool& ADefaultDraw) {
  if (OnDrawFillData) OnDrawFillData(this, ADrawDataObj, AObjType, ANeedRepaint, ADefaultDraw);
}

void TPqCustomReportPmm::DoDrawString(TObject* ADrawDataObj, TPqSelectedObjectType AObjType,
                                      QString& ADrawStr) {
  if (OnDrawString) OnDrawString(this, ADrawDataObj, AObjType, ADrawStr);
}

void TPqCustomReportPmm::DoSelectedObject(TObject* ASelectedObj, TPqSelectedObjectType AObjType) {
  if (OnSelectedObject) OnSelectedObject(this, ASelectedObj, AObjType);
}

void TPqCustomReportPmm::DoMacroParse(QString& AMacro) {
  if (OnMacroParse) OnMacroParse(this, AMacro);
}

void TPqCustomReportPmm::DoInsertBlock(TPqControl* ABlock) {
  if (OnInsertBlock && !IsLoading()) OnInsertBlock(this, ABlock);
}

void TPqCustomReportPmm::DoInsertDControl(TPqControl* ADControl) {
  if (OnInsertDControl && !IsLoading()) OnInsertDControl(this, ADControl);
}

void TPqCustomReportPmm::DoRemoveDControl(TPqPage* APage, TPqControl* ADControl) {
  if (OnRemoveDControl) OnRemoveDControl(this, APage, ADControl);
}

void TPqCustomReportPmm::DoLinkAdded(TPqControl* ADControl, TPqControl* ALink, TLinkPoint* ALinkPoint) {
  if (OnLinkAdded) OnLinkAdded(this, ADControl, ALink, ALinkPoint);
}

void TPqCustomReportPmm::DoLinkRemoved(TPqControl* ADControl, TPqControl* ALink, TLinkPoint* ALinkPoint) {
  if (OnLinkRemoved && !FDestroying) OnLinkRemoved(this, ADControl, ALink, ALinkPoint);
}

std::vector<TPoint> TPqCustomReportPmm::DoGetSurroundRgn(TPqControl* ABlock) {
  std::vector<TPoint> pts;
  if (OnGetSurroundPts) OnGetSurroundPts(this, ABlock, pts);
  return pts;
}

void TPqCustomReportPmm::ScreenSize(int& Width, int& Height) const {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  Width = size.width();
  Height = size.height();
}

void TPqCustomReportPmm::AddLink(TPqControl* ALink) {
  if (TPqPage* page = GetSelectedPage()) page->AddLink(ALink);
  if (OnInsertLink && !IsLoading()) OnInsertLink(this, ALink);
}

void TPqCustomReportPmm::RemoveLink(TPqControl* ALink) {
  if (TPqPage* page = GetSelectedPage()) page->RemoveLink(ALink);
}

void TPqCustomReportPmm::ClipRegion(TCanvas& Canvas, const TRegion& Region) {
  Canvas.SelectClipRgn(&Region);
}

void TPqCustomReportPmm::UnclipRegion(TCanvas& Canvas) {
  Canvas.SelectClipRgn(nullptr);
}

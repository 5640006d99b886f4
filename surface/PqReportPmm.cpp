#include "surface/PqReportPmm.h"

#include "base/PqEdit.h"
#include "document/EditScope.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "platform/Canvas.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Keeps a selection-change bracket open for a scope, however it is left.
class TSelectionBracket {
public:
  explicit TSelectionBracket(TPqReportPmm& Report) : FReport(Report) { FReport.BeginSelectionChange(); }
  ~TSelectionBracket() { FReport.EndSelectionChange(); }
  TSelectionBracket(const TSelectionBracket&) = delete;
  TSelectionBracket& operator=(const TSelectionBracket&) = delete;

private:
  TPqReportPmm& FReport;
};

TShiftState ShiftOf(Qt::KeyboardModifiers M) {
  TShiftState s = 0;
  if (M & Qt::ShiftModifier) s |= ssShift;
  if (M & Qt::AltModifier) s |= ssAlt;
  if (M & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

bool AreasMeet(const TRect& A, const TRect& B) {
  return !A.IsEmpty() && !B.IsEmpty() && A.toQRect().intersects(B.toQRect());
}

} // namespace

TPqReportPmm* ShowingSurface(TPqCustomReportPmm* Document) {
  // A window registers itself as the view of the document it shows; a surface is the only window
  // that does.
  return Document && Document->Shown() ? dynamic_cast<TPqReportPmm*>(&Document->View()) : nullptr;
}

// ---- TPqReportComboList ---------------------------------------------------------------------------

TPqReportComboList::TPqReportComboList(QWidget* Parent) : QListWidget(Parent) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (OnChange && Row >= 0) OnChange(Row);
  });
}

// ---- TPqReportPmm ---------------------------------------------------------------------------------

TPqReportPmm::TPqReportPmm(TPqCustomReportPmm& Document, QWidget* Parent)
    : QWidget(Parent), FDocument(&Document) {
  // The back buffer covers every pixel: nothing is erased before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  resize(300, 200);
  TPqCustomReportPmm& doc = *FDocument;
  doc.SetView(this);
  doc.SetClientRect(TRect(0, 0, 300, 200));

  doc.SetDesignerDefaults();

  FEditor = new TPqEdit(this);
  FEditor->resize(0, 0);
  FEditor->SetCanMultiLine(true);
  FEditor->hide();
  FEditor->OnModifyed = [this](TObject*, bool HasModify) { EditorModifyed(HasModify); };
  FEditor->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { EditorKeyDown(Key, Shift); };

  FComboList = new TPqReportComboList(this);
  FComboList->resize(0, 0);
  FComboList->setFocusPolicy(Qt::NoFocus);
  FComboList->hide();
  FComboList->OnChange = [this](int Index) { ComboListChange(Index); };
}

TPqReportPmm::~TPqReportPmm() {
  // The document goes right after this window (with its job): nothing it does as it goes is an
  // edit to undo.
  StopRecording(*Document().Store);
  HideEditor();
  // The objects that go with the pages ask whether their text is being edited.
  Document().InplaceMemo = nullptr;
  Document().InplaceRTF = nullptr;
  // The children answer to nobody while the document goes.
  FEditor->OnModifyed = nullptr;
  FEditor->OnKeyDown = nullptr;
  delete FEditor;
  FEditor = nullptr;
  FComboList->OnChange = nullptr;
  delete FComboList;
  FComboList = nullptr;
  // A pending object still points at its page.
  FInsertDControl.reset();
  FBufferCanvas.reset();
  // The document stays after this window: what it reports from now on reaches no one.
  Document().SetView(nullptr);
}

// ---- repaint ----

void TPqReportPmm::Invalidate() {
  FStale = QRegion(rect());
  // Whatever feedback the buffer held is rendered over: the next paints may skip the buffer.
  FBufferLive = false;
  update();
  WatchEditors();
}

void TPqReportPmm::InvalidateRect(const TRect& R, bool /*Erase*/) {
  WatchEditors();
  const QRect r = R.toQRect().normalized() & rect();
  if (r.isEmpty()) return;
  FStale += r;
  update(r);
}

void TPqReportPmm::ValidateRect(const TRect& R) {
  // Paints straight to the window leave the buffer behind: only a buffer in use is current there.
  if (FBufferLive) FStale -= R.toQRect().normalized();
}

void TPqReportPmm::Repaint() {
  Invalidate();
  if (isVisible()) repaint();
}

void TPqReportPmm::EndUpdate() {
  // The window's own count stops at zero: an unmatched end repaints nothing.
  if (LockCount() <= 0) {
    CancelUpdate();
    return;
  }
  Document().EndUpdate();
}

// ---- pages and view ----

void TPqReportPmm::PageIndexChanged(int Index) {
  if (Document().Store->IsLoadSave) return;
  Document().FormLink().SelectPageTab(Index);
  Invalidate();
}

void TPqReportPmm::SetSelectedPage(TPqPage* Value) {
  if (!Value) return;
  const int index = Document().GetPages()->IndexOf(Value);
  if (index >= 0) SetPageIndex(index);
}

void TPqReportPmm::SetViewScale(int Value) {
  Value = std::clamp(Value, 25, 500);
  if (Value == Document().GetViewScale()) return;
  Document().SetViewScale(Value);
  Invalidate();
}

void TPqReportPmm::SetOptions(TPqReportOptions Value) {
  if (Value == Document().Options) return;
  Document().Options = Value;
  Invalidate();
}

void TPqReportPmm::SetShowLinkPoints(bool Value) {
  if (Value == FShowLinkPoints) return;
  FShowLinkPoints = Value;
  Invalidate();
}

TPqControl* TPqReportPmm::GetBlocks(int Index) const {
  TPqPage* page = Document().GetSelectedPage();
  return page ? page->GetBlocks(Index) : nullptr;
}

// ---- coordinates ----

TPoint TPqReportPmm::CanvasToClient(const TPoint& P) const {
  const TPoint origin = CanvasOrigin();
  TPoint q(P.X - origin.X, P.Y - origin.Y);
  if (Document().GetViewScale() != 100)
    q = TPoint(Round(q.X * 100.0 / Document().GetViewScale()),
               Round(q.Y * 100.0 / Document().GetViewScale()));
  return q;
}

TRect TPqReportPmm::CanvasToClient(const TRect& R) const {
  return TRect(CanvasToClient(R.TopLeft()), CanvasToClient(R.BottomRight()));
}

// ---- selection ----

void TPqReportPmm::SelectionEvent(TPqControl* /*ADControl*/, bool /*Selected*/) {
  TSelectionBracket bracket(*this);
}

void TPqReportPmm::BeginSelectionChange() {
  ++FUpdatingSel;
}

void TPqReportPmm::EndSelectionChange() {
  if (FUpdatingSel > 0) --FUpdatingSel;
  if (FUpdatingSel == 0 && OnSelectionChanged) OnSelectionChanged(&Document());
}

void TPqReportPmm::UnselectAll() {
  {
    TSelectionBracket bracket(*this);
    BeginUpdate();
    try {
      if (TPqPage* page = Document().GetSelectedPage()) page->ClearSelecteds();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  MainLink().ShowSelectionCleared();
}

void TPqReportPmm::UnselectShown() {
  {
    TSelectionBracket bracket(*this);
    if (TPqPage* page = Document().GetSelectedPage()) {
      for (TPqControl* o : SelectedObjects(page))
        InvalidateShown(*o);
      page->ClearSelecteds();
    }
  }
  MainLink().ShowSelectionCleared();
}

void TPqReportPmm::InvalidateShown(TPqControl& Object) {
  const std::vector<TRect> areas = Object.GetRepaintRectArr();
  if (areas.empty()) {
    Invalidate();
    return;
  }
  // The object's own idea of where it shows (a turned box reaches beyond its upright rectangle).
  Object.Redraw();
  // The areas are the zoomed page's; the window shows it scrolled.
  const TPoint scroll = Document().ScrollPos;
  for (const TRect& r : areas)
    InvalidateRect(TRect(r.Left - scroll.X, r.Top - scroll.Y, r.Right - scroll.X, r.Bottom - scroll.Y),
                   false);
}

void TPqReportPmm::SelectAll() {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  {
    TSelectionBracket bracket(*this);
    SelectInRect(CanvasToClient(TRect(0, 0, width(), height())));
  }
  page->Invalidate();
}

void TPqReportPmm::SelectInRect(const TRect& Rect) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  TSelectionBracket bracket(*this);
  const TRect band(std::min(Rect.Left, Rect.Right), std::min(Rect.Top, Rect.Bottom),
                   std::max(Rect.Left, Rect.Right), std::max(Rect.Top, Rect.Bottom));
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* obj = page->GetObj(i);
    if (IsTable(obj)) {
      obj->SetSelected(AreasMeet(obj->DisplayRect(), band));
      continue;
    }
    bool isBlock = false, isLine = false;
    for (int b = 0; b < page->BlockCount() && !isBlock; ++b)
      isBlock = page->GetBlocks(b) == obj;
    for (int l = 0; l < page->LineCount() && !isLine; ++l)
      isLine = page->GetLinks(l) == obj;
    if (isBlock) {
      auto* frame = dynamic_cast<TdCustomFrame*>(obj);
      bool meets = false;
      if (frame) {
        TRegion outline = TRegion::CreatePolygonRgn(frame->GetSurroundPts(), ALTERNATE);
        meets = outline.RectInRegion(band);
      } else {
        meets = AreasMeet(obj->DisplayRect(), band);
      }
      obj->SetSelected(meets);
    } else if (isLine) {
      for (int h = 0; h < obj->Handles->Count(); ++h) {
        const TPointX p = obj->Handles->Items(h)->GetOrPoint();
        const int x = Round(p.X), y = Round(p.Y);
        if (x >= band.Left && x < band.Right && y >= band.Top && y < band.Bottom) {
          obj->SetSelected(true);
          break;
        }
      }
    }
  }
}

void TPqReportPmm::UpdateSelection() {
  TPqPage* page = Document().GetSelectedPage();
  if (!page || page->SelectedCount() == 0) return;
  TPqControl* first = page->GetSelectedObject(0);
  UnselectAll();
  page->ClearSelecteds();
  Repaint();
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* obj = page->GetObj(i);
    obj->SetSelected(obj == first);
  }
  page->Invalidate();
}

void TPqReportPmm::Modified() {
  TPqPage* page = Document().GetSelectedPage();
  if (page && page->SelectedCount() > 0) page->GetSelectedObject(0)->Redraw();
}

// ---- objects ----

QString TPqReportPmm::FindCompName(const TPqControl* AComponent) const {
  QString base = AComponent ? AComponent->ClassName() : QString();
  if (base.startsWith(QLatin1Char('T'))) base.remove(0, 1);
  // One look at the page: trying base1, base2, ... each against every object made a repeat over the
  // labels of a sheet of many objects quadratic in them.
  const TPqPage* page = Document().GetSelectedPage();
  return page ? page->NewDefaultName(base) : base + QStringLiteral("1");
}

std::unique_ptr<TPqControl> TPqReportPmm::CreateInsertControl(TDControlClass AClass, const QString& AID) {
  if (!AClass || !AClass->Create) return nullptr;
  std::unique_ptr<TPqControl> obj = AClass->Create(Document().GetSelectedPage());
  if (!obj) return nullptr;
  if (obj->GetName().isEmpty()) {
    const QString name = FindCompName(obj.get());
    obj->SetName(name);
    if (obj->GetName().isEmpty()) obj->Name = name;
  }
  obj->DControlID = AID;
  return obj;
}

bool TPqReportPmm::IsVirtualComp(const TPqControl* AControl) const {
  const TLabelJob* job = LabelJobOf(&Document());
  return job && AControl && job->HasTemplateTwin(*AControl);
}

void TPqReportPmm::LinkControlApply(TChange Change) {
  if (!LabelJobOf(&Document())) return;
  TGesture gesture(Document());
  LinkControlApply(gesture, Change);
}

void TPqReportPmm::LinkControlApply(TGesture& Gesture, TChange Change) {
  for (TPqControl* obj : SelectedObjects(Document().GetSelectedPage()))
    Gesture.Carry(*obj, Change);
}

// ---- event raisers ----

void TPqReportPmm::DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) {
  if (OnMouseWheel) OnMouseWheel(&Document(), Shift, WheelDelta, MousePos);
}

void TPqReportPmm::DoDControlClick(TPqControl* AObject) {
  if (AObject) AObject->Click();
}

void TPqReportPmm::DoDControlMouseMove(TPqControl* AObject, TShiftState Shift, int X, int Y) {
  if (AObject) AObject->MouseMove(Shift, TPoint(X, Y));
}

void TPqReportPmm::DoDControlMouseUp(TPqControl* AObject, TMouseButton Button, TShiftState Shift, int X,
                                     int Y) {
  if (AObject) AObject->MouseUp(Button, Shift, TPoint(X, Y));
}

void TPqReportPmm::DoEditorModifyed(TPqBaseControl* AObject) {
  if (AObject) AObject->SetInnerText(FEditor->GetAsString());
}

// ---- hidden edit box and drop-down list ----

void TPqReportPmm::HideEditor() {
  if (!FEditor || !FEditor->isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  const bool hadFocus = focus && (focus == FEditor || FEditor->isAncestorOf(focus));
  FEditor->hide();
  // The keyboard comes back to the surface, where Enter on the selected cell opens the box again;
  // left to Qt it would go to the next widget of the window, or nowhere.
  if (hadFocus && isVisible()) setFocus();
}

bool TPqReportPmm::EditorVisible() const {
  return FEditor && FEditor->isVisible();
}

void TPqReportPmm::HideComboList() {
  if (FComboList) FComboList->hide();
}

int TPqReportPmm::GetComboListHeight() const {
  return FComboList ? FComboList->height() : 0;
}

void TPqReportPmm::EditorKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
  case 27:
    FEditor->SetAlreadyModify(false);
    HideEditor();
    return;
  case 13:
    if ((Shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl) HideEditor();
    return;
  default:
    break;
  }
  const QString text = FEditor->GetText();
  const int caret = FEditor->GetSelEnd();
  const bool leaveForward = (Key == 40 || Key == 39) && caret >= text.size();
  const bool leaveBackward = (Key == 37 || Key == 38) && FEditor->GetSelStart() <= 0;
  if (!leaveForward && !leaveBackward) return;
  setFocus();
  TPqPage* page = Document().GetSelectedPage();
  TPqControl* first = page ? page->GetSelectedObject(0) : nullptr;
  if (!first) return;
  first->KeyDown(Key, Shift);
  // In a table the box follows the selection to the next cell.
  if (auto* grid = dynamic_cast<TDrawGrid*>(first); grid && grid->SelectedCells.Count() > 0)
    grid->ShowEditor(grid->SelectedCells.GetItem(0));
}

void TPqReportPmm::EditorModifyed(bool HasModify) {
  if (IsInputChar) return;
  auto* obj = dynamic_cast<TPqBaseControl*>(FEditor->Obj);
  if (!obj) return;
  if (HasModify) DoEditorModifyed(obj);
  HideEditor();
  FEditorJustClosed = true;
  QTimer::singleShot(0, this, [this] { FEditorJustClosed = false; });
}

void TPqReportPmm::ComboListChange(int AIndex) {
  if (FComboList->EditObj) FComboList->EditObj->SetText(QString::number(AIndex));
}

// ---- window events ----

void TPqReportPmm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Document().SetClientRect(TRect(0, 0, width(), height()));
  Invalidate();
}

void TPqReportPmm::wheelEvent(QWheelEvent* Event) {
  const QPoint p = Event->position().toPoint();
  DoMouseWheel(ShiftOf(Event->modifiers()), Event->angleDelta().y(), TPoint(p.x(), p.y()));
  // A handler scrolls by its own steps; the scroll box would scroll a second time.
  if (OnMouseWheel) {
    Event->accept();
    return;
  }
  QWidget::wheelEvent(Event);
}

void TPqReportPmm::contextMenuEvent(QContextMenuEvent* Event) {
  TPoint pos(Event->pos().x(), Event->pos().y());
  if (Event->reason() == QContextMenuEvent::Mouse) {
    if (!rect().contains(Event->pos())) {
      QWidget::contextMenuEvent(Event);
      return;
    }
    DragDropPoint = pos;
  } else {
    // From the keyboard the menu opens at the client origin.
    pos = TPoint(0, 0);
  }
  QMenu* menu = PopupMenu;
  // The command-state routine chose the menu that fits the selection; the main window owns it.
  if (QMenu* chosen = MainLink().ContextMenu(PopupMenuKind)) menu = chosen;
  if (menu) menu->popup(mapToGlobal(QPoint(pos.X, pos.Y)));
  Event->accept();
}

// ---- painting ----

TCanvas& TPqReportPmm::SizedBuffer() {
  const QSize wanted = size().expandedTo(QSize(1, 1));
  if (FBackBuffer.size() != wanted) {
    FBufferCanvas.reset();
    FBackBuffer = QImage();
    // Fresh memory costs a page fault for every page of it, the unseen part of the sheet too: the
    // memory in hand is kept while the new size fits in it and does not leave most of it unused.
    // Its lines keep their length, so whatever a pixel held stays under the same pixel.
    const bool fits =
        !FBackStore.isNull() && wanted.width() <= FBackStore.width() &&
        wanted.height() <= FBackStore.height() &&
        2 * qint64(wanted.width()) * wanted.height() >= qint64(FBackStore.width()) * FBackStore.height();
    if (!fits) {
      FBackStore = QImage();
      // The format of the window's own backing store: showing the buffer is a plain copy.
      FBackStore = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
      FBackStore.fill(Qt::white);
    }
    FBackBuffer = QImage(FBackStore.bits(), wanted.width(), wanted.height(), FBackStore.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
    FStale = QRegion(rect());
    FBufferLive = false;
  }
  if (!FBufferCanvas) FBufferCanvas = std::make_unique<TCanvas>(&FBackBuffer);
  return *FBufferCanvas;
}

void TPqReportPmm::BringBufferUpToDate() {
  SizedBuffer();
  if (FBufferLive) return;
  FBufferLive = true;
  // Feedback inverts what the window shows, so the buffer must hold it first. A document in the
  // middle of a change is not rendered; what the buffer has stays, as it did before.
  if (!FStale.isEmpty() && CanPaint()) {
    RenderBuffer(FStale);
    FStale = QRegion();
  }
}

TCanvas& TPqReportPmm::BufferCanvas() {
  BringBufferUpToDate();
  return *FBufferCanvas;
}

QImage& TPqReportPmm::BackBuffer() {
  BringBufferUpToDate();
  return FBackBuffer;
}

void TPqReportPmm::FlushBuffer(const TRect& R) {
  if (FBufferCanvas) FBufferCanvas->ReleaseHandle();
  update(R.toQRect().normalized());
}

void TPqReportPmm::paintEvent(QPaintEvent* Event) {
  Document().ClipRect =
      TRect(Event->rect().left(), Event->rect().top(), Event->rect().right() + 1, Event->rect().bottom() + 1);
  if (!CanPaint()) return;
  SizedBuffer();
  const QRegion area = Event->region();
  QPainter painter(this);
  // An opaque backing store (the offscreen platform's, the usual X visuals') would otherwise convert
  // every pixel shown from the premultiplied buffer; read as opaque pixels, the same bytes are
  // copied line by line.
  QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  auto* targetImage =
      target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
  const bool opaqueTarget = targetImage && targetImage->format() == QImage::Format_RGB32;
  // An X server's backing store of an opaque window is premultiplied, as the buffer is: rendering
  // into it leaves there the very bytes the copy from the buffer would.
  const bool bufferLikeTarget = targetImage && targetImage->format() == QImage::Format_ARGB32_Premultiplied &&
                                !window()->testAttribute(Qt::WA_TranslucentBackground);
  // With no feedback on the buffer, the page is rendered straight into the window's backing store:
  // copying a full sheet from the buffer costs a tenth of the repaint. The buffer catches up when
  // feedback next needs it.
  if (!FBufferLive && (opaqueTarget || bufferLikeTarget) && targetImage->devicePixelRatio() == 1 &&
      painter.deviceTransform().type() <= QTransform::TxTranslate) {
    const QTransform toTarget = painter.deviceTransform();
    painter.end();
    QPainter direct(targetImage);
    direct.setTransform(toTarget);
    RenderArea(direct, area);
    return;
  }
  RenderBuffer(FStale & area);
  FStale -= area;
  // A plain copy: the buffer is opaque, whatever inverting pens did to its alpha.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QImage shown = opaqueTarget
                           ? QImage(FBackBuffer.constBits(), FBackBuffer.width(), FBackBuffer.height(),
                                    FBackBuffer.bytesPerLine(), QImage::Format_RGB32)
                           : FBackBuffer;
  for (const QRect& r : area)
    painter.drawImage(r, shown, r);
}

void TPqReportPmm::RenderBuffer(const QRegion& Area) {
  FLastPaintedArea = 0;
  if (Area.isEmpty()) return;
  // Only one painter at a time works on the buffer.
  SizedBuffer().ReleaseHandle();
  QPainter painter(&FBackBuffer);
  RenderArea(painter, Area);
}

void TPqReportPmm::RenderArea(QPainter& Painter, const QRegion& Area) {
  FLastPaintedArea = 0;
  for (const QRect& r : Area)
    FLastPaintedArea += qint64(r.width()) * r.height();
  Painter.setClipRegion(Area);
  TPqPage* page = Document().GetSelectedPage();
  if (page) {
    // The page leaves the window's outermost line of pixels alone: it shows the white a fresh
    // buffer starts with, never what an earlier picture left there.
    const QRegion ring = QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1));
    for (const QRect& r : ring& Area)
      Painter.fillRect(r, Qt::white);
  }
  TCanvas canvas(&Painter, 96);
  if (page) {
    RenderSurfacePage(Document(), *page, canvas);
    PaintSurfaceMarks(canvas);
  } else {
    // No page: the empty frame with the grid and the corner marks.
    const TRect client(0, 0, width(), height());
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Document().PageInfo->GetFrameColor();
    canvas.FrameRect(client);
    canvas.Brush.Color = Document().PageInfo->GetColor();
    canvas.FillRect(TRect(1, 1, client.Right - 1, client.Bottom - 1));
    RenderSurfaceEmpty(Document(), canvas);
  }
  canvas.Pen.Mode = pmCopy;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = clBlack;
}

void TPqReportPmm::PaintSurfaceMarks(TCanvas& Canvas) {
  // The handles of the selection lie above every object and the label outlines, so that an
  // object under another stays within reach.
  // They go in the page's order, found from the selection: a full sheet need not be walked to
  // find the few selected.
  if (TPqPage* page = Document().GetSelectedPage(); page && Document().HasOption(proSelectedForefront)) {
    std::vector<std::pair<int, TPqControl*>> marked;
    for (int i = 0; i < page->SelectedCount(); ++i) {
      TPqControl* obj = page->GetSelectedObject(i);
      if (const int at = page->IndexOf(obj); at >= 0 && obj->GetSelected()) marked.emplace_back(at, obj);
    }
    std::sort(marked.begin(), marked.end());
    for (const auto& [at, obj] : marked)
      obj->DrawHandles(Canvas);
  }
  // The path being drawn point by point.
  if (InsertStyle == isDraw && Document().DHandles && Document().DHandles->Count() > 1) {
    auto at = [&](int i) {
      const TPointX p = Document().DHandles->Items(i)->GetOrPoint();
      return TPoint(Round(p.X) * Document().GetViewScale() / 100,
                    Round(p.Y) * Document().GetViewScale() / 100);
    };
    const TPoint first = at(0);
    Canvas.MoveTo(first.X, first.Y);
    for (int i = 1; i < Document().DHandles->Count(); ++i) {
      const TPoint p = at(i);
      Canvas.LineTo(p.X, p.Y);
    }
  }
  if (FSelectDrag) {
    if (FSelectRect.Left == FSelectRect.Right || FSelectRect.Top == FSelectRect.Bottom) return;
    Canvas.Pen.Color = static_cast<TColor>(0x8214E8);
    Canvas.Brush.Color = Document().PageInfo->GetColor();
    Canvas.DrawFocusRect(FSelectRect);
  }
}

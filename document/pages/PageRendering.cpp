// The one routine that draws a page, for the screen, the printer, the preview and the picture
// export alike.
#include "base/PqGraphicFun_Lib.h"
#include "document/DataWindowLink.h"
#include "document/DocumentServices.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/objects/Control.h"
#include "document/pages/MergedLabels.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"

#include <algorithm>

namespace {

// The record each of the page's own data-linked objects draws: its own row's, looked up in the data
// the paint is handed (its document's, when it was handed none) before any object is drawn, so that
// an object's paint reads only what it is handed. The merged labels' boxes draw theirs.
std::vector<TMergeRecord> OwnRecords(const std::vector<std::unique_ptr<TPqControl>>& Objects,
                                     const TDocumentServices& Report, const TRenderContext& Context,
                                     const TMergedLabels* Merged) {
  std::vector<TMergeRecord> records;
  const TDataWindowLink* data = Context.Window.Data;
  for (size_t i = 0; i < Objects.size(); ++i) {
    const TPqControl& o = *Objects[i];
    if (!o.LinkDB || (Merged && Merged->Replaces(o))) continue;
    if (records.empty()) records.resize(Objects.size());
    if (!data) data = &Report.DataWindow();
    TMergeRecord& r = records[i];
    r.Row = o.DBRow;
    r.HasSheet = data->HasActiveSheet();
    r.HasCell = data->GetCell(o.DBRow, o.DBCol, r.Cell);
  }
  return records;
}

// The data-sheet cells the page's objects show by their address, read in the data the paint is
// handed (its document's, when it was handed none) before any object is drawn.
TSheetCells NamedSheetCells(const std::vector<std::unique_ptr<TPqControl>>& Objects,
                            const TDocumentServices& Report, const TRenderContext& Context) {
  std::vector<std::pair<int, int>> named;
  for (const auto& o : Objects)
    o->SheetCellsShown(named);
  if (named.empty()) return {};
  return TSheetCells::Read(Context.Window.Data ? *Context.Window.Data : Report.DataWindow(), named);
}

// Object I's record among Records; null for an object that draws none.
const TMergeRecord* RecordOf(const std::vector<TMergeRecord>& Records, const TPqControl& Object, size_t I) {
  return Object.LinkDB && I < Records.size() ? &Records[I] : nullptr;
}

} // namespace

void TPqPage::Render(TCanvas& Canvas, const TRenderContext& Context, TMergedLabels* Merged) {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  // The objects read the context they are handed; the document stays as the design view left it.
  TRenderContext context = Context;
  context.PageIndex = Context.IsScreen() ? report->GetPageIndex() : GetIndex();
  context.Settings = TRenderContext::TSettings::Read();
  const TSheetCells sheetCells = NamedSheetCells(FCompList, *report, context);
  context.SheetCells = &sheetCells;
  if (context.IsScreen()) {
    RenderDesign(Canvas, context, OwnRecords(FCompList, *report, context, Merged));
    return;
  }
  const int offX = context.Adjust.OffX, offY = context.Adjust.OffY;
  if (context.Target == rtPreview) PaintPaper(Canvas, offX, offY, context);
  // Exported pictures carry the sheet only when the cut lines are asked for; the preview always
  // shows the labels, the printer always gets the sheet (with its outlines when asked).
  if (context.Target != rtExport || context.CutLines)
    DrawLabelStock(Canvas, offX, offY, context.Target == rtPreview || context.CutLines, context);
  if (context.TestPrint) return;
  const std::vector<TMergeRecord> records = OwnRecords(FCompList, *report, context, Merged);
  for (size_t i = 0; i < FCompList.size(); ++i) {
    TPqControl& obj = *FCompList[i];
    if (Merged && Merged->Replaces(obj)) continue;
    context.Record = RecordOf(records, obj, i);
    obj.PaintObj(Canvas, context.ToCanvas(obj.ControlRect()), context);
  }
  context.Record = nullptr;
  if (Merged) Merged->Draw(*this, Canvas, context);
  if (context.InkSaving) ApplyInkSavingMask(offX, offY, Canvas, context);
}

// The preview shows a sheet of paper: white under the stock and the objects, whatever the
// viewer's background is.
void TPqPage::PaintPaper(TCanvas& Canvas, int AOffX, int AOffY, const TRenderContext& Context) {
  if (!FLabelSize) return;
  TCanvasObjectsSaver saved(Canvas);
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = bsSolid;
  const int pw = Round(InchToPixelXF(FLabelSize->GetPageWidth(), Context)),
            ph = Round(InchToPixelYF(FLabelSize->GetPageHeight(), Context));
  Canvas.FillRect(TRect(-AOffX, -AOffY, pw - AOffX, ph - AOffY));
}

void TPqPage::DrawBackground(TCanvas& Canvas) {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  Canvas.Brush.Color = report->GetPageInfo()->GetColor();
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(TPqRectFun::ZoomRect(report->GetClientRect(), -1));
}

void TPqPage::DrawFrame(TCanvas& Canvas) {
  TDocumentServices* report = GetDocument();
  if (!report || !IsCurrentPage()) return;
  Canvas.Brush.Color = report->GetPageInfo()->GetFrameColor();
  Canvas.Brush.Style = bsSolid;
  Canvas.FrameRect(report->GetClientRect());
}

void TPqPage::DrawCorners(TCanvas& Canvas) {
  if (TDocumentServices* report = GetDocument()) report->GetFourCorner()->Paint(Canvas);
}

void TPqPage::RenderDesign(TCanvas& Canvas, TRenderContext& Context,
                           const std::vector<TMergeRecord>& Records) {
  TDocumentServices* report = GetDocument();
  DrawBackground(Canvas);
  struct TNoRecord {
    TRenderContext& C;
    ~TNoRecord() { C.Record = nullptr; }
  } noRecord{Context};
  if (!report->HasOption(proSelectedForefront)) {
    for (size_t i = 0; i < FCompList.size(); ++i) {
      Context.Record = RecordOf(Records, *FCompList[i], i);
      FCompList[i]->Paint(Canvas, Context);
    }
    return;
  }
  // The stock scrolls with the objects.
  const int offX = Context.Scroll.X, offY = Context.Scroll.Y;
  // With a background picture the stock goes under the objects, otherwise its outlines go on top.
  const TGraphic* background = Context.Window.Background ? Context.Window.Background->Graphic() : nullptr;
  const bool stockFirst = FLabelSize && background && !background->Empty();
  if (stockFirst) DrawLabelStock(Canvas, offX, offY, true, Context);
  report->GetGridding()->Paint(Canvas, Context);
  // A repaint of part of the window leaves out the objects whose repaint areas (zoomed design
  // pixels) lie outside it; kinds that name no areas are always drawn.
  const QPainter* painter = Canvas.Painter();
  const QRect box = painter && painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : QRect();
  const TRect clip =
      box.isEmpty() ? Canvas.ClipRect() : TRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  const TRect reach(clip.Left + offX, clip.Top + offY, clip.Right + offX, clip.Bottom + offY);
  for (size_t i = 0; i < FCompList.size(); ++i) {
    TPqControl* obj = FCompList[i].get();
    if (!obj->RepaintReaches(reach)) continue;
    Context.Record = RecordOf(Records, *obj, i);
    obj->PaintObj(Canvas, Context.ToCanvas(obj->ControlRect()), Context);
  }
  Context.Record = nullptr;
  if (!stockFirst) DrawLabelStock(Canvas, offX, offY, true, Context);
  // The selection handles are the window's: the surface draws them on top of the page.
}

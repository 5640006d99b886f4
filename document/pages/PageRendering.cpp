// The one routine that draws a page, for the screen, the printer, the preview and the picture
// export alike.
#include "document/DocumentServices.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/objects/Control.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"

#include <algorithm>

// While a page renders, the surface answers its objects' questions (state, zoom, coordinate
// mapping, labels wanted, page number) from the context; everything is put back afterwards, so a
// print or an export never disturbs the design view.
class TRenderScope {
public:
  TRenderScope(TDocumentServices& Report, int PageIndex, const TRenderContext& Context)
      : FContext(Context), FReport(Report), FState(Report.FState), FZoom(Report.FViewScale),
        FScroll(Report.ScrollPos), FAdjust(Report.PrintAdjustInfo), FLabels(Report.vPrintLabels),
        FTest(Report.IsPrintTest), FPageIndex(Report.FPageIndex), FRendering(Report.FRendering) {
    Report.FState = Context.Target == rtScreen ? prsNone : Context.Target == rtPrint ? prsPrint : prsPreView;
    Report.FViewScale = Context.Zoom;
    Report.ScrollPos = Context.IsScreen() ? Context.Scroll : TPoint();
    Report.PrintAdjustInfo = Context.Adjust;
    Report.vPrintLabels = Context.Labels;
    Report.IsPrintTest = Context.TestPrint;
    if (!Context.IsScreen()) Report.FPageIndex = PageIndex;
    FContext.Settings = TRenderContext::TSettings::Read();
    Report.FRendering = &FContext;
  }
  ~TRenderScope() {
    FReport.FState = FState;
    FReport.FViewScale = FZoom;
    FReport.ScrollPos = FScroll;
    FReport.PrintAdjustInfo = FAdjust;
    FReport.vPrintLabels = std::move(FLabels);
    FReport.IsPrintTest = FTest;
    FReport.FPageIndex = FPageIndex;
    FReport.FRendering = FRendering;
  }
  TRenderScope(const TRenderScope&) = delete;
  TRenderScope& operator=(const TRenderScope&) = delete;

private:
  TRenderContext FContext;
  TDocumentServices& FReport;
  TPqReportState FState;
  int FZoom;
  TPoint FScroll;
  TPqPrintAdjustInfo FAdjust;
  std::vector<int> FLabels;
  bool FTest;
  int FPageIndex;
  const TRenderContext* FRendering;
};

void TPqPage::Render(TCanvas& Canvas, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  if (!report) return;
  TRenderScope scope(*report, GetIndex(), Context);
  if (Context.IsScreen()) {
    RenderDesign(Canvas, Context);
    return;
  }
  const int offX = Context.Adjust.OffX, offY = Context.Adjust.OffY;
  if (Context.Target == rtPreview) PaintPaper(Canvas, offX, offY);
  // Exported pictures carry the sheet only when the cut lines are asked for; the preview always
  // shows the labels, the printer always gets the sheet (with its outlines when asked).
  if (Context.Target != rtExport || Context.CutLines)
    DrawLabelStock(Canvas, offX, offY, Context.Target == rtPreview || Context.CutLines);
  if (Context.TestPrint) return;
  TMergeDrawing* merge = Context.Merge;
  for (const auto& obj : FCompList)
    if (!merge || !merge->Replaces(*obj)) obj->PaintObj(Canvas, report->ClientToCanvas(obj->ControlRect()));
  if (merge) merge->DrawRecords(*this, Canvas);
  if (Context.InkSaving) ApplyInkSavingMask(offX, offY, Canvas);
}

// The preview shows a sheet of paper: white under the stock and the objects, whatever the
// viewer's background is.
void TPqPage::PaintPaper(TCanvas& Canvas, int AOffX, int AOffY) {
  if (!FLabelSize) return;
  TCanvasObjectsSaver saved(Canvas);
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = bsSolid;
  const int pw = Round(InchToPixelXF(FLabelSize->GetPageWidth())),
            ph = Round(InchToPixelYF(FLabelSize->GetPageHeight()));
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

void TPqPage::RenderDesign(TCanvas& Canvas, const TRenderContext& Context) {
  TDocumentServices* report = GetDocument();
  DrawBackground(Canvas);
  if (!report->HasOption(proSelectedForefront)) {
    for (const auto& obj : FCompList)
      obj->Paint(Canvas);
    return;
  }
  PixelsPerCenti = report->DesignPixelsPerInch() / 2.54;
  // The stock scrolls with the objects.
  const int offX = Context.Scroll.X, offY = Context.Scroll.Y;
  // With a background picture the stock goes under the objects, otherwise its outlines go on top.
  const TGraphic* background = FormLinkOf(GetDocument()).imgLabel().Picture.Graphic();
  const bool stockFirst = FLabelSize && background && !background->Empty();
  if (stockFirst) DrawLabelStock(Canvas, offX, offY, true);
  report->GetGridding()->Paint(Canvas);
  // A repaint of part of the window leaves out the objects whose repaint areas (zoomed design
  // pixels) lie outside it; kinds that name no areas are always drawn.
  const QPainter* painter = Canvas.Painter();
  const QRect box = painter && painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : QRect();
  const TRect clip =
      box.isEmpty() ? Canvas.ClipRect() : TRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  for (const auto& obj : FCompList) {
    const std::vector<TRect> areas = obj->GetRepaintRectArr();
    if (!areas.empty() && std::none_of(areas.begin(), areas.end(), [&](const TRect& r) {
          return r.Left - offX < clip.Right && clip.Left < r.Right - offX && r.Top - offY < clip.Bottom &&
                 clip.Top < r.Bottom - offY;
        }))
      continue;
    obj->PaintObj(Canvas, report->ClientToCanvas(obj->ControlRect()));
  }
  if (!stockFirst) DrawLabelStock(Canvas, offX, offY, true);
  // The selection handles are the window's: the surface draws them on top of the page.
}

#include "document/Render.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "surface/PqReportPmm.h"

// The screen shows exactly what printing and export draw: the page's one render routine, at the
// surface's zoom and scroll.
void RenderSurfacePage(TPqCustomReportPmm& Report, TPqPage& Page, TCanvas& Canvas) {
  TRenderContext context =
      TRenderContext::Screen(Report.GetViewScale(), Report.ScrollPos, Report.DesignPixelsPerInch());
  context.Window = TRenderContext::TWindow::Of(Report);
  Page.Render(Canvas, context);
}

void RenderSurfaceEmpty(TPqCustomReportPmm& Report, TCanvas& Canvas) {
  Report.Gridding->Paint(Canvas, Report.ScreenContext());
  Report.FourCorner->Paint(Canvas);
}

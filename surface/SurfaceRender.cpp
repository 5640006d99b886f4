#include "document/Page.h"
#include "document/PageDecorations.h"
#include "surface/PqReportPmm.h"

// The page draws itself on whatever canvas its surface hands out while it paints.
void RenderSurfacePage(TPqCustomReportPmm& Report, TPqPage& Page, TCanvas& Canvas) {
  TCanvas* previous = Report.OutputCanvas;
  Report.OutputCanvas = &Canvas;
  try {
    Page.Paint();
  } catch (...) {
    Report.OutputCanvas = previous;
    throw;
  }
  Report.OutputCanvas = previous;
}

void RenderSurfaceEmpty(TPqCustomReportPmm& Report, TCanvas& Canvas) {
  TCanvas* previous = Report.OutputCanvas;
  Report.OutputCanvas = &Canvas;
  Report.Gridding->Paint();
  Report.FourCorner->Paint();
  Report.OutputCanvas = previous;
}

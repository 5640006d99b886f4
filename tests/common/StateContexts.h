#pragma once
// Render contexts for the tests that draw one object or one part of a page on its own, the way the
// page's render hands them in: the design view of a document, its preview and its printer sheet.
#include "document/DocumentServices.h"
#include "document/Render.h"

#include <vector>

// What a page drawn for State gets: the document's design view; a preview picture at its zoom;
// a printer sheet at its zoom with Adjust. Labels are the labels wanted (none: all).
inline TRenderContext StateContext(const TDocumentServices& Report, TPqReportState State,
                                   const TPqPrintAdjustInfo& Adjust = {}, std::vector<int> Labels = {}) {
  TRenderContext c;
  if (State == prsNone) {
    c = Report.ScreenContext();
  } else if (State == prsPreView) {
    c = TRenderContext::Picture(rtPreview, Report.GetViewScale(), Report.DesignPixelsPerInch(), true, false);
    c.Settings = TRenderContext::TSettings::Read();
    c.PageIndex = Report.GetPageIndex();
  } else {
    c = TRenderContext::Print(Adjust, Report.GetViewScale(), true, false, {});
    // A printer of no stated resolution: the stock keeps the document's own.
    if (c.Adjust.PixelsPerInch <= 0) c.Adjust.PixelsPerInch = Report.DesignPixelsPerInch();
    c.Settings = TRenderContext::TSettings::Read();
    c.PageIndex = Report.GetPageIndex();
  }
  c.Labels = std::move(Labels);
  return c;
}

#include "surface/SurfaceLink.h"

#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/pages/Page.h"

TPointX TSurfaceMainLink::IndexlabelRealPosition(const TMainFormLink& Main, int Row, int Col) const {
  TPqCustomReportPmm* report = Main.drReport;
  TPqPage* page = report ? report->GetSelectedPage() : nullptr;
  TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  if (!ls) return TPointX(0, 0);
  const double dpi = report->DesignPixelsPerInch();
  return TPointX(dpi * (ls->fLeftMargin + Col * (ls->GetWidth() + ls->fHorizSpace)),
                 dpi * (ls->fTopMargin + Row * (ls->GetHeight() + ls->fVertSpace)));
}

/*
 * Finds a label's top-left corner in design pixels: the margin plus Row or Col whole steps of
 * label size and gap, times the resolution.
 */
#include "surface/SurfaceLink.h"

#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/pages/Page.h"

TPointX IndexlabelRealPosition(const TDocumentServices* Shown, int Row, int Col) {
  const TObjectPage* page = Shown ? Shown->GetSelectedPage() : nullptr;
  const TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  if (!ls) return TPointX(0, 0);
  // Shown cannot be null here, because ls was reached through it.
  const double dpi = Shown->DesignPixelsPerInch();
  return TPointX(dpi * (ls->fLeftMargin + Col * (ls->GetWidth() + ls->fHorizSpace)),
                 dpi * (ls->fTopMargin + Row * (ls->GetHeight() + ls->fVertSpace)));
}

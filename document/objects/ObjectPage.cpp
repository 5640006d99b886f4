#include "document/objects/ObjectPage.h"

#include "document/DocumentServices.h"
#include "document/LabelSize.h"

bool LabelCellPosition(const TDocumentServices* Shown, int Row, int Column, double OffsetXmm,
                       double OffsetYmm, double& X, double& Y) {
  X = Y = 0;
  const TObjectPage* page = Shown ? Shown->GetSelectedPage() : nullptr;
  const TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return false;
  const double ppi = Shown->DesignPixelsPerInch();
  X = ppi * stock->CellLeft(Column) + ppi * OffsetXmm / 25.4;
  Y = ppi * stock->CellTop(Row) + ppi * OffsetYmm / 25.4;
  return true;
}

void LoopLabelMargin(const TDocumentServices* Shown, double& X, double& Y) {
  X = Y = Shown && Shown->GetSelectedPage() ? 0 : 5;
}

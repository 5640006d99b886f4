#pragma once
// The label stock of the printing and label-stock tests: a 3 x 8 sheet of 2 x 1 inch labels, half
// an inch from the top-left corner, a quarter inch apart, on a sheet of 8.25 x 11.5 inches.
#include "document/LabelSize.h"

#include <memory>

inline std::shared_ptr<TIndexLabelSize> TestStock(TShapeType Shape = stRectangle) {
  auto ls = std::make_shared<TIndexLabelSize>();
  ls->fLabelCode = QStringLiteral("TW-3100 (3 x 8칸)");
  ls->SetPageWidth(8.25f);
  ls->SetPageHeight(11.5f);
  ls->fRows = 8;
  ls->fColumns = 3;
  ls->SetWidth(2);
  ls->SetHeight(1);
  ls->fLeftMargin = 0.5f;
  ls->fTopMargin = 0.5f;
  ls->fHorizSpace = 0.25f;
  ls->fVertSpace = 0.25f;
  ls->fShape = Shape;
  ls->fColor = clWhite;
  return ls;
}

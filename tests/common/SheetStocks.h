#pragma once

#include "document/LabelSize.h"

#include <QString>
#include <memory>

// A 3 x 7 sheet of 2.5 x 1.4 inch labels on A4, a third of an inch from the corner: the stock most
// window and surface tests lay their labels on. Shape and colour keep the stock's defaults.
inline std::shared_ptr<TIndexLabelSize> DesignStock3x7(const QString& Code = {}) {
  auto ls = std::make_shared<TIndexLabelSize>();
  ls->fLabelCode = Code;
  ls->SetPageWidth(8.27f);
  ls->SetPageHeight(11.69f);
  ls->fRows = 7;
  ls->fColumns = 3;
  ls->SetWidth(2.5f);
  ls->SetHeight(1.4f);
  ls->fLeftMargin = 0.3f;
  ls->fTopMargin = 0.6f;
  ls->fHorizSpace = 0.1f;
  ls->fVertSpace = 0.15f;
  return ls;
}

// A 3 x 10 sheet of 2.6 x 1.1 inch labels on A4: the stock of the benchmarks that fill sheets with
// copies, thirty labels a sheet.
inline std::shared_ptr<TIndexLabelSize> Stock3x10() {
  auto ls = std::make_shared<TIndexLabelSize>();
  ls->fRows = 10;
  ls->fColumns = 3;
  ls->SetPageWidth(8.27f);
  ls->SetPageHeight(11.69f);
  ls->SetWidth(2.6f);
  ls->SetHeight(1.1f);
  ls->fLeftMargin = 0.2f;
  ls->fTopMargin = 0.3f;
  ls->fHorizSpace = 0.1f;
  return ls;
}

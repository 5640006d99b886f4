#pragma once
// The maker's products that the label-stock drawing treats apart from their geometry: catalogue
// numbers that stand for a picture set, stock drawn from pictures, and stock whose ink-saving
// mask has an outline of its own.
#include "platform/Types.h"

#include <QString>
#include <vector>

enum class TStockPictureFamily {
  None,
  // Four pictures: portrait sheets alternate pictures 1 and 2 by rows, landscape sheets pictures
  // 4 and 3 by columns.
  Pairs,
  // One picture for portrait sheets, picture 2 for landscape ones.
  Single,
};

enum class TStockMaskOutline { Shape, Rectangle, Polygon };

struct TStockProduct {
  // Hole in the middle of round labels (CD labels), millimetres; 0 for none.
  double HoleDiameter = 0;
  TStockMaskOutline MaskOutline = TStockMaskOutline::Shape;
  // Corners of the mask outline in the unit square of a cell (0..1), for Polygon.
  std::vector<TPointX> Polygon;
  // The mask keeps its full margin even where the gap between labels is narrower.
  bool KeepMaskMargin = false;
  // Listed products get an ink-saving mask whatever their shape.
  bool Listed = false;
};

// The product code of a label-stock line: the text before its first "(", trimmed, with the
// catalogue numbers that stand for a picture set replaced by the set's name.
QString LabelStockProductCode(const QString& LabelCode);
TStockPictureFamily LabelStockPictureFamily(const QString& ProductCode);
// The product's entry; a default (unlisted) entry for every other product.
TStockProduct LabelStockProduct(const QString& ProductCode);

#pragma once
// Whether a barcode can carry its text with its symbology. A text the symbology refuses draws no
// bars: the box it stands in would go blank.
#include "document/barcode/Barcode.h"
#include "platform/Canvas.h"

#include <QImage>

inline bool BarcodeRefusesItsText(TDBarcode& Barcode) {
  QImage scratch(200, 100, QImage::Format_RGB32);
  scratch.fill(Qt::white);
  TCanvas canvas(&scratch);
  Barcode.DrawBarcode(canvas, TRect(0, 0, 200, 100), 0, false, false, false, 0);
  return !Barcode.LastError().isEmpty();
}

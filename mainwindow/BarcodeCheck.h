#pragma once
// Whether a barcode can carry its text with its symbology. A text the symbology refuses draws no
// bars: the box it stands in would go blank.
#include "document/barcode/Barcode.h"

inline bool BarcodeRefusesItsText(const TDBarcode& Barcode) {
  return !Barcode.TextError().isEmpty();
}

#include "document/pages/LabelStockProducts.h"

namespace {

// Catalogue numbers sold under a picture-set name.
struct TAlias {
  const char* Number;
  const char* Code;
};
constexpr TAlias kAliases[] = {
    {"3216", "TB3216"}, // rounded tags, drawn from four pictures
    {"3240", "TF3240"}, // die-cut shipping tags, drawn from one picture
    {"3112", "TC3112"}, // CD labels
    {"3150", "TH3150"}, // hexagonal seals
};

} // namespace

QString LabelStockProductCode(const QString& LabelCode) {
  const int p = LabelCode.indexOf(QLatin1Char('('));
  const QString code = (p >= 0 ? LabelCode.left(p) : LabelCode).trimmed();
  for (const TAlias& a : kAliases)
    if (code == QLatin1String(a.Number)) return QString::fromLatin1(a.Code);
  return code;
}

// The family letters are the ones the preview pictures are loaded by: "B" wins over "F".
TStockPictureFamily LabelStockPictureFamily(const QString& ProductCode) {
  if (ProductCode.contains(QLatin1Char('B'))) return TStockPictureFamily::Pairs;
  if (ProductCode.contains(QLatin1Char('F'))) return TStockPictureFamily::Single;
  return TStockPictureFamily::None;
}

TStockProduct LabelStockProduct(const QString& ProductCode) {
  TStockProduct p;
  if (ProductCode.startsWith(QLatin1String("TC31"))) {
    // CD and DVD labels: the spindle hole stays free of ink.
    p.Listed = true;
    p.HoleDiameter = 41;
  } else if (ProductCode == QLatin1String("TR3130")) {
    // Round stickers on square backing sold for full-bleed printing.
    p.Listed = true;
    p.MaskOutline = TStockMaskOutline::Rectangle;
  } else if (ProductCode.startsWith(QLatin1String("TH3"))) {
    p.Listed = true;
    p.MaskOutline = TStockMaskOutline::Polygon;
    p.Polygon = {{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}};
    p.KeepMaskMargin = true;
  }
  return p;
}

#pragma once
// Bars of a one-row barcode as zint encodes them: what a floor uses to make a barcode's marks
// without the program's own encoder, so that a fault or a shortcut of that encoder is not shared
// by the side it is measured against.
#include <QString>
#include <zint.h>

#include <memory>
#include <utility>
#include <vector>

class TZintBars {
public:
  explicit TZintBars(int Symbology) : FSymbology(Symbology) {}
  // The bars' left and right edges in modules into Out; returns the symbol's width in modules,
  // or 0 where zint refuses the text.
  int Encode(const QString& Text, std::vector<std::pair<int, int>>& Out) {
    ZBarcode_Clear(FSymbol.get());
    FSymbol->symbology = FSymbology;
    const QByteArray data = Text.toLatin1();
    if (ZBarcode_Encode(FSymbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR)
      return 0;
    const int width = FSymbol->width;
    const unsigned char* row = FSymbol->encoded_data[0];
    auto set = [&](int X) { return (row[X >> 3] >> (X & 7)) & 1; };
    for (int x = 0; x < width;) {
      if (!set(x)) {
        ++x;
        continue;
      }
      int r = x;
      while (r < width && set(r))
        ++r;
      Out.emplace_back(x, r);
      x = r;
    }
    return width;
  }

private:
  struct TDelete {
    void operator()(zint_symbol* S) const { ZBarcode_Delete(S); }
  };
  int FSymbology;
  std::unique_ptr<zint_symbol, TDelete> FSymbol{ZBarcode_Create()};
};

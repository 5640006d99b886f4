#pragma once
// Writes Photoshop pictures for the tests: the flattened picture only (no layers), in any of the
// colour modes and depths a reader meets, stored plain or run-length packed.
#include <QByteArray>
#include <QImage>
#include <functional>
#include <vector>

enum class TPsdMode { Bitmap = 0, Grey = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Duotone = 8, Lab = 9 };

struct TPsdOptions {
  TPsdMode Mode = TPsdMode::Rgb;
  int Depth = 8;
  bool Packed = false;
  // Channels beyond the colour channels (a transparency mask), filled with 0.
  int ExtraChannels = 0;
  // Bytes standing in for resources and layers, skipped by their lengths.
  QByteArray Resources;
  QByteArray Layers;
};

namespace psdwrite {

inline void Put(QByteArray& B, uint64_t V, int Count) {
  for (int i = Count - 1; i >= 0; --i)
    B.append(char((V >> (8 * i)) & 0xFF));
}

// PackBits, as Photoshop packs: runs of three or more equal bytes repeat, the rest is literal.
inline QByteArray Pack(const QByteArray& Row) {
  QByteArray out;
  int i = 0;
  const int n = int(Row.size());
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && Row[i + run] == Row[i])
      ++run;
    if (run >= 3) {
      out.append(char(1 - run));
      out.append(Row[i]);
      i += run;
      continue;
    }
    int lit = 0;
    while (i + lit < n && lit < 128 &&
           !(i + lit + 2 < n && Row[i + lit] == Row[i + lit + 1] && Row[i + lit] == Row[i + lit + 2]))
      ++lit;
    out.append(char(lit - 1));
    out.append(Row.mid(i, lit));
    i += lit;
  }
  return out;
}

} // namespace psdwrite

// Grey takes each pixel's grey; indexed takes the pixel's red as its index into a palette whose
// entry i is (i, 255 - i, 128); bitmap makes pixels darker than half black.
inline QByteArray WritePsd(const QImage& Image, const TPsdOptions& O = {}) {
  using namespace psdwrite;
  const int w = Image.width(), h = Image.height();
  const int colours = O.Mode == TPsdMode::Rgb || O.Mode == TPsdMode::Lab ? 3
                      : O.Mode == TPsdMode::Cmyk                         ? 4
                                                                         : 1;
  const int channels = colours + O.ExtraChannels;
  QByteArray b("8BPS");
  Put(b, 1, 2);
  Put(b, 0, 6);
  Put(b, uint64_t(channels), 2);
  Put(b, uint64_t(h), 4);
  Put(b, uint64_t(w), 4);
  Put(b, uint64_t(O.Depth), 2);
  Put(b, uint64_t(O.Mode), 2);
  if (O.Mode == TPsdMode::Indexed) {
    Put(b, 768, 4);
    for (int i = 0; i < 256; ++i)
      b.append(char(i));
    for (int i = 0; i < 256; ++i)
      b.append(char(255 - i));
    for (int i = 0; i < 256; ++i)
      b.append(char(128));
  } else {
    Put(b, 0, 4);
  }
  Put(b, uint64_t(O.Resources.size()), 4);
  b.append(O.Resources);
  Put(b, uint64_t(O.Layers.size()), 4);
  b.append(O.Layers);
  // The 8-bit value of channel C of a pixel.
  const std::function<int(int, QRgb)> value = [&](int C, QRgb P) -> int {
    if (C >= colours) return 0;
    switch (O.Mode) {
    case TPsdMode::Bitmap:
      return qGray(P) < 128 ? 1 : 0;
    case TPsdMode::Grey:
    case TPsdMode::Duotone:
      return qGray(P);
    case TPsdMode::Indexed:
      return qRed(P);
    case TPsdMode::Cmyk: {
      // No black ink; each colour's ink stored inverted, which is the colour itself.
      const int c[4] = {qRed(P), qGreen(P), qBlue(P), 255};
      return c[C];
    }
    default: {
      const int c[3] = {qRed(P), qGreen(P), qBlue(P)};
      return c[C];
    }
    }
  };
  std::vector<QByteArray> rows;
  for (int c = 0; c < channels; ++c)
    for (int y = 0; y < h; ++y) {
      QByteArray row;
      if (O.Depth == 1) {
        row.fill(0, (w + 7) / 8);
        for (int x = 0; x < w; ++x)
          if (value(c, Image.pixel(x, y))) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
      } else {
        for (int x = 0; x < w; ++x) {
          const int v = value(c, Image.pixel(x, y));
          row.append(char(v));
          // The low byte of a 16-bit sample differs from the high one, which alone is shown.
          if (O.Depth == 16) row.append(char(v ^ 0x5A));
        }
      }
      rows.push_back(O.Packed ? Pack(row) : row);
    }
  Put(b, O.Packed ? 1 : 0, 2);
  if (O.Packed)
    for (const QByteArray& r : rows)
      Put(b, uint64_t(r.size()), 2);
  for (const QByteArray& r : rows)
    b.append(r);
  return b;
}

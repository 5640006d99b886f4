#pragma once
// Small helpers of the pixel tests of the canvas and of what draws on it.
#include <QColor>
#include <QImage>
#include <QRect>

inline QImage White(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

inline QColor At(const QImage& img, int X, int Y) {
  return QColor(img.pixel(X, Y));
}

inline bool Ink(const QImage& img, int X, int Y) {
  return (img.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
}

// The bounding box of every non-white pixel.
inline QRect InkBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Ink(img, x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

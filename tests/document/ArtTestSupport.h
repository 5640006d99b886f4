#pragma once
// Helpers of the art-text tests.
#include <QFont>
#include <QImage>
#include <QRect>

inline QFont TestFont(int Pixels, bool Italic = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(Pixels);
  f.setItalic(Italic);
  return f;
}

// The bounding box of the pixels that differ from the background (invalid when there are none).
inline QRect InkOf(const QImage& Img, QRgb Background) {
  QRect r;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if (Img.pixel(x, y) != Background) r |= QRect(x, y, 1, 1);
  return r;
}

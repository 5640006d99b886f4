#pragma once
// Labels of a frame's first text cell and a Code 128 barcode, drawn with bare QPainter calls:
// the floors of the page paints, which must make the page routine's marks by their own plain
// means (texts laid out by Qt, bars encoded by zint, rectangles filled) and no more.
#include "ZintBars.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <utility>
#include <vector>

// The glyphs and bars of one page, drawn with bare QPainter calls: the marks the page routine
// makes and no more. Each frame shows its first text cell (its other cell lies under the barcode
// and is not drawn), the ground of its barcode in the space colour (white on white here, but a
// mark all the same: on coloured stock it shows) and its bars as filled rectangles, all of a
// symbol in one call with the brush set once, as the page routine fills them. The texts are laid
// out once, as the page routine keeps its laid-out texts between paints.
struct TBareItem {
  // What the text's layout is made from.
  QString Str;
  int PixelSize = 0;
  QRect Box;
  std::unique_ptr<QTextLayout> Text;
  QPointF At;
  QRect Ground;
  std::vector<QRect> Bars;
  // What a first paint encodes its bars from: the barcode's text and its box.
  QString CodeText;
  QRect CodeBox;
};

// A first paint's bars of an item: its text encoded by zint and the modules scaled into its box,
// each edge rounded to the pixel it falls on, the ground under the symbol's modules and quiet
// zones left white. Nothing of an earlier paint is kept.
inline void EncodeBars(TBareItem& It) {
  static TZintBars zint(BARCODE_CODE128B);
  std::vector<std::pair<int, int>> modules;
  modules.reserve(48);
  const int bw = zint.Encode(It.CodeText, modules);
  const QRect& b = It.CodeBox;
  // The symbol is laid out 16 modules wider than itself, bars from the eighth.
  const double sx = b.width() / double(bw + 16);
  auto edge = [&](int X) { return qRound(sx * (8 + X) + b.left()); };
  It.Ground = QRect(QPoint(edge(0), b.top()), QPoint(edge(bw) - 1, b.top() + b.height() - 1));
  It.Bars.clear();
  It.Bars.reserve(modules.size());
  for (const auto& [l, r] : modules)
    It.Bars.push_back(QRect(edge(l), b.top(), edge(r) - edge(l), b.height()));
}

// Lays out an item's text once and centres its line in the cell's box, where drawText would place
// it (shaping the text a second time to measure it would be work no paint needs).
inline void LayOutText(TBareItem& It, QFont& Font) {
  Font.setPixelSize(It.PixelSize);
  It.Text = std::make_unique<QTextLayout>(It.Str, Font);
  // Without the cache a layout drops its shaped glyphs at endLayout and shapes again at every
  // draw, work the page routine does not do again for a text it has laid out.
  It.Text->setCacheEnabled(true);
  It.Text->beginLayout();
  QTextLine line = It.Text->createLine();
  line.setLineWidth(It.Box.width());
  It.Text->endLayout();
  const QRectF box(It.Box);
  It.At = QPointF(box.left() + (box.width() - line.naturalTextWidth()) / 2,
                  box.top() + (box.height() - line.height()) / 2);
}

inline void PaintBare(const std::vector<TBareItem>& Items, const QFont& Font, QImage& Img) {
  Img.fill(Qt::white);
  QPainter p(&Img);
  p.setFont(Font);
  p.setBrush(Qt::black);
  for (const TBareItem& it : Items) {
    p.fillRect(it.Ground, Qt::white);
    // The pen would outline every bar; the text takes its colour from it.
    p.setPen(Qt::NoPen);
    p.drawRects(it.Bars.data(), int(it.Bars.size()));
    p.setPen(Qt::black);
    it.Text->draw(&p, it.At);
  }
}

// A label's marks made from its record alone: the text in the top four tenths of the frame (where
// its first cell lies), the barcode over the whole frame.
inline TBareItem LabelItem(const QString& Text, int PixelSize, const QRect& Frame, const QString& Code,
                           QFont& Font) {
  TBareItem it;
  it.Str = Text;
  it.PixelSize = PixelSize;
  it.Box = QRect(Frame.left(), Frame.top(), Frame.width(), Frame.height() * 4 / 10);
  it.CodeText = Code;
  it.CodeBox = Frame;
  EncodeBars(it);
  LayOutText(it, Font);
  return it;
}

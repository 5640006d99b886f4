/*
 * Builds toolbar and menu icons in code rather than from picture files. Each public function wraps
 * its drawing steps in a lambda and hands it to Draw, which supplies a transparent pixmap with a
 * painter on it, runs the lambda at once and returns the result as an icon. No state is kept
 * between calls, so the same arguments give the same picture. Coordinates are plain pixels on one
 * fixed square, and the numbers passed in select a branch or, for borders, combine as bits.
 */
#include "mainwindow/LineGlyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace {

// The side of the square in pixels. Many coordinates below are literals chosen for 16, so changing
// this alone would leave those glyphs off centre.
constexpr int Size = 16;

// The fill has to come before painting, because a new pixmap starts with undefined contents.
QIcon Draw(const std::function<void(QPainter&)>& Paint) {
  QPixmap pixmap(Size, Size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  Paint(p);
  return QIcon(pixmap);
}

} // namespace

QIcon LineWidthGlyph(int Pixels) {
  return Draw([Pixels](QPainter& P) {
    // Widths above 10 look like 10, and zero or less looks like 1. A width of 3 starts at row (16
    // - 3) / 2 = 6 and covers rows 6 to 8.
    const int h = std::clamp(Pixels, 1, 10);
    P.fillRect(1, (Size - h) / 2, Size - 2, h, Qt::black);
  });
}

QIcon LineStyleGlyph(int Style) {
  return Draw([Style](QPainter& P) {
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::FlatCap);
    // Indexed directly by Style, so the order here is the numbering of styles 0 to 4; a caller
    // must not pass a negative style.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                   Qt::DashDotDotLine};
    if (Style == 5) {
      // No line: a faint outline of where it would be, crossed out.
      P.setPen(QPen(Qt::gray, 1, Qt::DotLine));
      P.drawLine(1, 8, Size - 2, 8);
      P.setPen(QPen(Qt::red, 1));
      P.drawLine(4, 4, 12, 12);
      return;
    }
    if (Style < 5) {
      pen.setStyle(styles[Style]);
      P.setPen(pen);
      P.drawLine(1, 8, Size - 1, 8);
      return;
    }
    // Double lines (thin-thin, thick-thin, thin-thick) and the triple line.
    P.setPen(pen);
    // Filled rectangles give exact rows: style 7 fills rows 5 and 6 and then row 10, and style 8
    // mirrors the weights with row 5 and then rows 9 and 10.
    auto line = [&](int Y, int W) { P.fillRect(1, Y, Size - 2, W, Qt::black); };
    if (Style == 6) {
      line(6, 1);
      line(9, 1);
    } else if (Style == 7) {
      line(5, 2);
      line(10, 1);
    } else if (Style == 8) {
      line(5, 1);
      line(9, 2);
    } else {
      line(4, 1);
      line(7, 1);
      line(10, 1);
    }
  });
}

QIcon GradientGlyph(int Direction) {
  return Draw([Direction](QPainter& P) {
    const QRectF r(1, 1, Size - 2, Size - 2);
    const QColor a(40, 70, 200), b(235, 240, 255);
    if (Direction <= 0) {
      P.setPen(Qt::gray);
      P.setBrush(Qt::white);
      P.drawRect(r.adjusted(0, 0, -1, -1));
      return;
    }
    // Pairs: even directions run the other way round from the odd one before them.
    const bool reverse = Direction % 2 == 0;
    // Two directions share a kind: 5 and 6 both give kind 2, where 5 has the dark blue in the
    // middle and 6 has it at both sides.
    const int kind = (Direction - 1) / 2;
    const QColor from = reverse ? b : a, to = reverse ? a : b;
    QLinearGradient linear;
    switch (kind) {
    case 0: // left and right
    case 2: // the middle and both sides
      linear = QLinearGradient(r.left(), 0, r.right(), 0);
      break;
    case 1: // top and bottom
    case 3: // the middle, top and bottom
      linear = QLinearGradient(0, r.top(), 0, r.bottom());
      break;
    case 4:
    case 10:
      linear = QLinearGradient(r.topLeft(), r.bottomRight());
      break;
    case 5:
    case 11:
      linear = QLinearGradient(r.topRight(), r.bottomLeft());
      break;
    case 6:
      linear = QLinearGradient(r.bottomLeft(), r.topRight());
      break;
    case 7:
      linear = QLinearGradient(r.bottomRight(), r.topLeft());
      break;
    default:
      break;
    }
    // Kinds 8 and 9 (directions 17 to 20) run from the centre outwards and ignore the linear
    // gradient, which the switch leaves at its default for them.
    QRadialGradient radial(r.center(), Size / 2.0);
    // A reference to the base class lets the colour stops below be set once for either gradient
    // type without copying it.
    QGradient& g = kind == 8 || kind == 9 ? static_cast<QGradient&>(radial) : linear;
    if (kind == 2 || kind == 3) {
      g.setColorAt(0, to);
      g.setColorAt(0.5, from);
      g.setColorAt(1, to);
    } else {
      g.setColorAt(0, from);
      g.setColorAt(1, to);
    }
    P.setPen(Qt::NoPen);
    P.setBrush(g);
    // Kind 9 differs from kind 8 only in its outline, an ellipse instead of the full square.
    if (kind == 9)
      P.drawEllipse(r);
    else
      P.drawRect(r);
  });
}

QIcon BorderGlyph(int Parts, bool AllNull) {
  return Draw([Parts, AllNull](QPainter& P) {
    const int l = 2, t = 2, r = 13, b = 13, m = 7;
    // The dotted grid goes down first, so that the chosen parts cover it in black and the others
    // stay visible as faint places.
    P.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    P.drawRect(l, t, r - l, b - t);
    P.drawLine(m, t, m, b);
    P.drawLine(l, m, r, m);
    if (AllNull) return;
    P.setPen(QPen(Qt::black, 1));
    // Each bit is tested on its own, so parts combine freely: 15 gives the outer frame and 48 the
    // inner cross.
    if (Parts & 1) P.drawLine(l, t, l, b);
    if (Parts & 2) P.drawLine(l, t, r, t);
    if (Parts & 4) P.drawLine(r, t, r, b);
    if (Parts & 8) P.drawLine(l, b, r, b);
    if (Parts & 16) P.drawLine(l, m, r, m);
    if (Parts & 32) P.drawLine(m, t, m, b);
    if (Parts & 64) P.drawLine(l, b, r, t);
    if (Parts & 128) P.drawLine(l, t, r, b);
  });
}

QIcon TextMethodGlyph(int Method) {
  return Draw([Method](QPainter& P) {
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 1.4));
    P.setBrush(Qt::NoBrush);
    if (Method == 0) {
      for (int x = 2; x < 14; x += 4)
        P.drawLine(x, 12, x + 2, 4);
      P.drawLine(1, 14, 15, 14);
    } else if (Method >= 1 && Method <= 4) {
      const bool top = Method <= 2;
      // Only half of each ellipse is drawn. The upper one has its crown at y = 3 and the lower one
      // its lowest point at y = 11, so both curves stay between rows 3 and 11.
      const QRectF arc(2, top ? 3 : -5, 12, 16);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: a start
      // of 0 draws the upper half, a start of 180 * 16 the lower half.
      P.drawArc(arc, top ? 0 : 180 * 16, 180 * 16);
      // Outward letters stand on the arc, inward ones hang from it.
      const bool outward = Method == 1 || Method == 4;
      P.drawLine(8, top ? 3 : 11, 8, top ? (outward ? 0 : 6) : (outward ? 15 : 8));
    } else if (Method >= 5 && Method <= 7) {
      P.drawLine(3, 14, 5, 6);
      P.drawLine(11, 14, 13, 6);
      P.setBrush(Method == 6 ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
      // Methods 5 and 6 put a dot above each stroke, filled or hollow; method 7 has a single
      // filled dot low between the strokes.
      P.drawEllipse(QPointF(Method == 7 ? 8 : 4, Method == 7 ? 11 : 2.5), 1.5, 1.5);
      if (Method != 7) P.drawEllipse(QPointF(12, 2.5), 1.5, 1.5);
    } else {
      // Every remaining number gets the double-headed arrow; 9 adds a letter above it.
      P.drawLine(1, 8, 15, 8);
      P.drawLine(1, 8, 4, 5);
      P.drawLine(1, 8, 4, 11);
      P.drawLine(15, 8, 12, 5);
      P.drawLine(15, 8, 12, 11);
      if (Method == 9) P.drawText(QRectF(4, 0, 8, 7), Qt::AlignCenter, QStringLiteral("A"));
    }
  });
}

QIcon QuarterTurnGlyph(bool Right) {
  return Draw([Right](QPainter& P) {
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 1.5));
    const QRectF arc(3, 3, 10, 10);
    // Three quarters of a circle ending in an arrow head, turning the way of the command.
    P.drawArc(arc, Right ? 90 * 16 : 90 * 16, Right ? -270 * 16 : 270 * 16);
    // Both arcs start at the top of the circle. A negative span runs clockwise, so the right turn
    // ends at the left edge (3, 8) and the left turn at the right edge (13, 8).
    const QPointF tip = Right ? QPointF(3, 8) : QPointF(13, 8);
    P.drawLine(tip, tip + QPointF(-2.5, -2.5));
    P.drawLine(tip, tip + QPointF(2.5, -2.5));
  });
}

QIcon DepthGlyph() {
  return Draw([](QPainter& P) {
    QFont f = P.font();
    f.setPixelSize(11);
    f.setBold(true);
    P.setFont(f);
    P.setPen(Qt::gray);
    // The grey copy lies two pixels right and down and must be drawn first, so that the black
    // letters cover it.
    P.drawText(QRectF(2, 2, 14, 14), Qt::AlignCenter, QStringLiteral("3D"));
    P.setPen(Qt::black);
    P.drawText(QRectF(0, 0, 14, 14), Qt::AlignCenter, QStringLiteral("3D"));
  });
}

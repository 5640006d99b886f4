// Draws the example pictures of the print-position dialog: the top-left label's cut line of a
// sheet and a scale printed a little off it, with the two gaps the person reads and types in.
// Built and run by scripts/draw-space-example.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

struct TTexts {
  const char* CutLine;
  const char* Scale;
  const char* Left;
  const char* Top;
};

void Arrow(QPainter& P, QPointF From, QPointF To) {
  P.drawLine(From, To);
  const QPointF d = To - From;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  for (const QPointF& end : {From, To}) {
    const QPointF back = end == To ? -u : u;
    QPolygonF head;
    head << end << end + back * 7 + n * 3.5 << end + back * 7 - n * 3.5;
    P.drawPolygon(head);
  }
}

QImage Draw(const TTexts& T, const char* Family) {
  // Twice the size the dialog shows, so the scaled picture stays sharp.
  QImage img(440, 220, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double mm = 9;                                   // pixels per millimetre in the picture
  const QPointF cut(70, 62);                             // corner of the label's cut line
  const QPointF print = cut + QPointF(2 * mm, 1.5 * mm); // where the scale's zero landed

  // The sheet's edge and the label's cut line.
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(QColor(246, 246, 240));
  p.drawRect(QRectF(22, 20, 418, 200));
  QPainterPath label;
  label.addRoundedRect(QRectF(cut, QSizeF(420, 200)), 14, 14);
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(90, 90, 90), 2, Qt::DashLine));
  p.drawPath(label);

  // The printed scale: an L of millimetre ticks from its zero corner.
  p.setPen(QPen(QColor(20, 70, 170), 1.5));
  p.drawLine(print, print + QPointF(29 * mm, 0));
  p.drawLine(print, print + QPointF(0, 15 * mm));
  for (int i = 0; i <= 29; ++i) {
    const double t = i % 5 == 0 ? 11 : 6;
    p.drawLine(print + QPointF(i * mm, 0), print + QPointF(i * mm, t));
  }
  for (int i = 0; i <= 15; ++i) {
    const double t = i % 5 == 0 ? 11 : 6;
    p.drawLine(print + QPointF(0, i * mm), print + QPointF(t, i * mm));
  }

  // The two gaps.
  p.setPen(QPen(QColor(200, 30, 30), 1.5));
  p.setBrush(QColor(200, 30, 30));
  const double yLeft = print.y() + 10 * mm;
  p.drawLine(QPointF(cut.x(), yLeft - 8), QPointF(cut.x(), yLeft + 8));
  Arrow(p, QPointF(cut.x(), yLeft), QPointF(print.x(), yLeft));
  const double xTop = print.x() + 20 * mm;
  p.drawLine(QPointF(xTop - 8, cut.y()), QPointF(xTop + 8, cut.y()));
  Arrow(p, QPointF(xTop, cut.y()), QPointF(xTop, print.y()));

  QFont f(QString::fromLatin1(Family));
  f.setPixelSize(17);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(200, 30, 30));
  p.drawText(QRectF(print.x() + 8, yLeft - 4, 200, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(T.Left));
  p.drawText(QRectF(xTop + 8, cut.y() - 30, 200, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(T.Top));
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor(60, 60, 60));
  p.drawText(QRectF(30, 24, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(T.CutLine));
  p.setPen(QColor(20, 70, 170));
  p.drawText(QRectF(print.x() + 14, print.y() + 16, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(T.Scale));
  p.end();
  return img;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER FONT-FAMILY\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const TTexts korean{"절단선", "인쇄된 눈금", "왼쪽여백", "위쪽여백"};
  const TTexts english{"Cut line", "Printed scale", "Left margin", "Top margin"};
  const bool ok = Draw(korean, argv[2]).save(folder + QStringLiteral("/space.bmp"), "BMP") &&
                  Draw(english, argv[2]).save(folder + QStringLiteral("/spaceE.bmp"), "BMP");
  return ok ? 0 : 1;
}

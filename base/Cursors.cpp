/*
 * Paints the designer's tool cursors as 32 by 32 images and keeps a map from cursor numbers to
 * QCursor objects. Picture picks the drawing by name and sets its hot spot, while the shape
 * helpers paint on its painter, mostly through Outlined. RegisterDesignerCursors walks the table
 * once and stores each picture under its number. ScreenCursor makes sure that has happened, looks
 * in the map and falls back to a Qt stock shape.
 */
#include "base/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>
#include <mutex>

namespace {

constexpr int Size = 32;

// Black shapes with a white rim read on light and dark backgrounds alike.
void Outlined(QPainter& P, const QPainterPath& Path, const QColor& Fill = Qt::black) {
  // The white pass comes first: both lines are centred on the path, so the 1-wide black line
  // leaves half a pixel of the 2-wide white one on each side. In the other order white would hide
  // black.
  P.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.setBrush(Qt::NoBrush);
  P.drawPath(Path);
  P.setPen(QPen(Qt::black, 1.0));
  P.setBrush(Fill);
  P.drawPath(Path);
}

// Half-pixel coordinates put a 1-wide pen over whole pixels, which keeps upright and level edges
// sharp under antialiasing. The tip lies in pixel (0, 0), the hot spot set in Picture.
void Arrow(QPainter& P) {
  QPainterPath a;
  a.moveTo(0.5, 0.5);
  a.lineTo(0.5, 16.5);
  a.lineTo(4.5, 12.5);
  a.lineTo(7.5, 18.5);
  a.lineTo(9.5, 17.5);
  a.lineTo(6.5, 11.5);
  a.lineTo(11.5, 11.5);
  a.closeSubpath();
  Outlined(P, a);
}

// The half-pixel shift makes the outline cover w + 1 by h + 1 pixels: Rect(14, 16, 13, 3) runs
// from 14.5 to 27.5 and inks columns 14 to 27.
QPainterPath Rect(double x, double y, double w, double h) {
  QPainterPath p;
  p.addRect(x + 0.5, y + 0.5, w, h);
  return p;
}

void Pencil(QPainter& P, bool EraserEnd) {
  // A pencil lying from the bottom-left tip up to the right.
  QTransform t;
  // Points are rotated first and moved second, so the local origin lands on (1, 30) and local x
  // runs up to the right. Picture repeats this point as the hot spot; change both together.
  t.translate(1, 30);
  t.rotate(-45);
  QPainterPath Body;
  Body.moveTo(0, 0);
  Body.lineTo(7, -3.5);
  Body.lineTo(33, -3.5);
  Body.lineTo(33, 3.5);
  Body.lineTo(7, 3.5);
  Body.closeSubpath();
  Outlined(P, t.map(Body), Qt::white);
  QPainterPath Lead;
  Lead.moveTo(0, 0);
  Lead.lineTo(3, -1.5);
  Lead.lineTo(3, 1.5);
  Lead.closeSubpath();
  if (EraserEnd) {
    // The rubber end is the working end: drawn dark at the tip.
    QPainterPath Rubber;
    Rubber.addRect(0, -3.5, 8, 7);
    Outlined(P, t.map(Rubber));
  } else {
    Outlined(P, t.map(Lead));
    QPainterPath Band;
    Band.addRect(27, -3.5, 6, 7);
    Outlined(P, t.map(Band));
  }
}

void Hand(QPainter& P, bool Closed) {
  QPainterPath h;
  if (Closed) {
    h.addRoundedRect(7.5, 12.5, 18, 14, 4, 4);
    for (int i = 0; i < 4; ++i)
      h.addRoundedRect(8.5 + i * 4.3, 9.5, 4.3, 6, 2, 2);
    h.addRoundedRect(4.5, 14.5, 6, 5, 2, 2);
  } else {
    h.addRoundedRect(8.5, 14.5, 16, 13, 4, 4);
    const double Tops[4] = {6.5, 3.5, 4.5, 7.5};
    // Fingers start at different heights but all end at y = 18, inside the palm that begins at
    // 14.5: a top of 3.5 gives a height of 14.5.
    for (int i = 0; i < 4; ++i)
      h.addRoundedRect(8.5 + i * 4, Tops[i], 4, 14 - Tops[i] + 4, 2, 2);
    QTransform t;
    t.translate(10.5, 23);
    t.rotate(45);
    QPainterPath Thumb;
    Thumb.addRoundedRect(-10, -2, 10, 4.5, 2, 2);
    h.addPath(t.map(Thumb));
  }
  Outlined(P, h.simplified(), Qt::white);
}

// Marks sit to the right of the arrow, whose path ends at x = 11.5. A new one needs a branch here
// and an entry in ArrowBadges, or Picture never gets here with its name.
void Badge(QPainter& P, const QString& Name) {
  if (Name == QLatin1String("LText")) {
    QPainterPath t = Rect(14, 16, 13, 3);
    t.addPath(Rect(19, 18, 3, 11));
    Outlined(P, t.simplified());
  } else if (Name == QLatin1String("LPicture")) {
    Outlined(P, Rect(13, 16, 17, 13), Qt::white);
    QPainterPath m;
    m.moveTo(15.5, 27.5);
    m.lineTo(20.5, 20.5);
    m.lineTo(24.5, 25.5);
    m.lineTo(26.5, 23.5);
    m.lineTo(28.5, 27.5);
    m.closeSubpath();
    m.addEllipse(QPointF(26.5, 19.5), 1.5, 1.5);
    Outlined(P, m);
  } else if (Name == QLatin1String("LBarcode")) {
    Outlined(P, Rect(12, 16, 19, 14), Qt::white);
    const int Bars[][2] = {{14, 1}, {16, 2}, {19, 1}, {21, 1}, {23, 3}, {27, 1}, {29, 1}};
    for (const auto& b : Bars)
      P.fillRect(b[0], 18, b[1], 11, Qt::black);
  } else if (Name == QLatin1String("LLine")) {
    P.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(14, 29), QPointF(29, 15));
    P.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(14, 29), QPointF(29, 15));
  } else if (Name == QLatin1String("LShape")) {
    Outlined(P, Rect(12, 15, 11, 9), Qt::white);
    QPainterPath e;
    e.addEllipse(17.5, 19.5, 13, 10);
    Outlined(P, e, Qt::white);
  } else if (Name == QLatin1String("LGrid")) {
    Outlined(P, Rect(12, 15, 18, 15), Qt::white);
    P.setPen(QPen(Qt::black, 1));
    // Two inner lines each way split the 18 by 15 frame into columns of 6 and rows of 5; the
    // upright ones fall at 18.5 and 24.5.
    for (int i = 1; i < 3; ++i) {
      P.drawLine(QPointF(12.5 + i * 6, 15.5), QPointF(12.5 + i * 6, 30.5));
      P.drawLine(QPointF(12.5, 15.5 + i * 5), QPointF(30.5, 15.5 + i * 5));
    }
  } else if (Name == QLatin1String("LSerial")) {
    // A numbering mark: #
    QPainterPath h = Rect(16, 15, 2, 15);
    h.addPath(Rect(23, 15, 2, 15));
    h.addPath(Rect(13, 19, 15, 2));
    h.addPath(Rect(13, 25, 15, 2));
    Outlined(P, h.simplified());
  } else if (Name == QLatin1String("LFORMAT")) {
    QPainterPath b = Rect(14, 15, 14, 6);
    b.addPath(Rect(19, 21, 4, 3));
    b.addPath(Rect(20, 24, 2, 7));
    Outlined(P, b.simplified(), Qt::white);
    P.fillRect(15, 16, 13, 2, Qt::black);
  }
}

TPqCursorPicture Picture(const QString& Name) {
  TPqCursorPicture r;
  r.Image = QImage(Size, Size, QImage::Format_ARGB32_Premultiplied);
  r.Image.fill(Qt::transparent);
  QPainter P(&r.Image);
  P.setRenderHint(QPainter::Antialiasing);
  static const char* const ArrowBadges[] = {"LText",  "LPicture", "LBarcode", "LLine",
                                            "LShape", "LGrid",    "LSerial",  "LFORMAT"};
  for (const char* n : ArrowBadges) {
    if (Name == QLatin1String(n)) {
      Arrow(P);
      Badge(P, Name);
      r.HotSpot = QPoint(0, 0);
      return r;
    }
  }
  if (Name == QLatin1String("Eraser")) {
    QTransform t;
    t.translate(3, 28);
    t.rotate(-45);
    QPainterPath Block;
    Block.addRect(0, -8, 26, 9);
    Outlined(P, t.map(Block), Qt::white);
    QPainterPath Tip;
    Tip.addRect(0, -8, 8, 9);
    Outlined(P, t.map(Tip));
    r.HotSpot = QPoint(3, 28);
  } else if (Name == QLatin1String("Repen")) {
    Pencil(P, false);
    r.HotSpot = QPoint(1, 30);
  } else if (Name == QLatin1String("Erpen")) {
    Pencil(P, true);
    r.HotSpot = QPoint(1, 30);
  } else if (Name == QLatin1String("LHAND")) {
    Hand(P, false);
    r.HotSpot = QPoint(16, 16);
  } else if (Name == QLatin1String("SHAND")) {
    Hand(P, true);
    r.HotSpot = QPoint(16, 16);
  } else if (Name == QLatin1String("LZOOM")) {
    // The handle goes first because its inner end reaches into the lens, whose white fill then
    // covers it.
    P.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(18, 18), QPointF(28, 28));
    P.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(18, 18), QPointF(28, 28));
    QPainterPath Lens;
    Lens.addEllipse(QPointF(11, 11), 9, 9);
    Outlined(P, Lens, Qt::white);
    P.setPen(QPen(Qt::black, 2));
    P.drawLine(QPointF(7, 11), QPointF(15, 11));
    P.drawLine(QPointF(11, 7), QPointF(11, 15));
    r.HotSpot = QPoint(11, 11);
  } else if (Name == QLatin1String("ROTATE")) {
    QPainterPath Ring;
    // Without arcMoveTo, arcTo would add a line from (0, 0). Angles count counter-clockwise from
    // the right, so the ring runs from the top (16, 6) by the left and bottom to (26, 16).
    Ring.arcMoveTo(6, 6, 20, 20, 90);
    Ring.arcTo(6, 6, 20, 20, 90, 270);
    P.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::FlatCap));
    // The ring must precede the Outlined calls: the painter has no brush yet, while Outlined
    // leaves a black one set that would fill the open arc.
    P.drawPath(Ring);
    P.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::FlatCap));
    P.drawPath(Ring);
    QPainterPath Head;
    Head.moveTo(16, 1);
    Head.lineTo(22, 6);
    Head.lineTo(16, 11);
    Head.closeSubpath();
    Outlined(P, Head);
    QPainterPath Pivot; // the point turned about
    Pivot.addEllipse(QPointF(16, 16), 2, 2);
    Outlined(P, Pivot);
    r.HotSpot = QPoint(16, 16);
  } else if (Name == QLatin1String("TRIARROW")) {
    // Three arrows from the centre: up, down-left and down-right.
    for (int Angle : {0, 120, 240}) {
      QTransform t;
      t.translate(16, 16);
      t.rotate(Angle);
      QPainterPath a;
      a.moveTo(-1.5, -2);
      a.lineTo(-1.5, -9);
      a.lineTo(-5, -9);
      a.lineTo(0, -15);
      a.lineTo(5, -9);
      a.lineTo(1.5, -9);
      a.lineTo(1.5, -2);
      a.closeSubpath();
      Outlined(P, t.map(a));
    }
    r.HotSpot = QPoint(16, 16);
  } else {
    // An unknown name gives a null image rather than a blank 32 by 32 one, so callers can tell the
    // difference.
    P.end();
    return {};
  }
  return r;
}

struct TCursorEntry {
  int Number;
  const char* Name;
};
// Each name must match a string in Picture exactly, including case; otherwise its number would get
// a cursor made from a null image.
constexpr TCursorEntry DesignerCursors[] = {
    {crLText, "LText"},   {crLPicture, "LPicture"}, {crLBarcode, "LBarcode"}, {crLLine, "LLine"},
    {crLShape, "LShape"}, {crLGrid, "LGrid"},       {crEraser, "Eraser"},     {crRepen, "Repen"},
    {crErpen, "Erpen"},   {crLSerial, "LSerial"},   {crLHand, "LHAND"},       {crSHand, "SHAND"},
    {crLZoom, "LZOOM"},   {crLFormat, "LFORMAT"},   {crRotate, "ROTATE"},     {crTriArrow, "TRIARROW"},
};

std::map<int, QCursor>& Cursors() {
  static std::map<int, QCursor> List;
  return List;
}

Qt::CursorShape StockShape(int Number) {
  // crDefault and crArrow have no case of their own and reach the arrow through default, like
  // unknown numbers.
  switch (Number) {
  case crNone:
    return Qt::BlankCursor;
  case crCross:
    return Qt::CrossCursor;
  case crIBeam:
    return Qt::IBeamCursor;
  case crSizeNESW:
    return Qt::SizeBDiagCursor;
  case crSizeNS:
  case crVSplit:
    return Qt::SizeVerCursor;
  case crSizeNWSE:
    return Qt::SizeFDiagCursor;
  case crSizeWE:
  case crHSplit:
    return Qt::SizeHorCursor;
  case crUpArrow:
    return Qt::UpArrowCursor;
  case crHourGlass:
  case crSQLWait:
    return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag:
    return Qt::DragCopyCursor;
  case crNoDrop:
  case crNo:
    return Qt::ForbiddenCursor;
  case crAppStart:
    return Qt::BusyCursor;
  case crHelp:
    return Qt::WhatsThisCursor;
  case crHandPoint:
    return Qt::PointingHandCursor;
  case crSizeAll:
    return Qt::SizeAllCursor;
  default:
    return Qt::ArrowCursor;
  }
}

} // namespace

TPqCursorPicture DrawDesignerCursor(const QString& Name) {
  return Picture(Name);
}

void RegisterDesignerCursors() {
  static std::once_flag Once;
  // SetScreenCursor must not call back into this function, as entering call_once again on the same
  // flag from inside it can deadlock. Registration overwrites entries, so a replacement for a
  // designer number has to be stored after it has run.
  std::call_once(Once, [] {
    for (const TCursorEntry& e : DesignerCursors) {
      const TPqCursorPicture p = Picture(QLatin1String(e.Name));
      SetScreenCursor(e.Number, QCursor(QPixmap::fromImage(p.Image), p.HotSpot.x(), p.HotSpot.y()));
    }
  });
}

void SetScreenCursor(int Number, const QCursor& Cursor) {
  Cursors()[Number] = Cursor;
}

QCursor ScreenCursor(int Number) {
  RegisterDesignerCursors();
  // Using find instead of [] keeps unknown numbers from adding entries. The map wins over stock
  // shapes: crHourGlass gives WaitCursor until SetScreenCursor stores something under -11.
  const auto it = Cursors().find(Number);
  if (it != Cursors().end()) return it->second;
  return QCursor(StockShape(Number));
}

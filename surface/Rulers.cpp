/*
 * Builds the tick lists of a horizontal and a vertical ruler and paints them. Nothing is cached:
 * each paint event draws the frame first, then asks Ticks(), which runs RulerTicks on the widget's
 * present length and settings. Setters for values that affect the picture ignore an unchanged
 * value and otherwise schedule a repaint.
 */
#include "surface/Rulers.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

std::vector<TRulerTick> RulerTicks(int Extent, TMeasureUnit Unit, double Ratio, int LeadIn,
                                   int PixelsPerInch) {
  std::vector<TRulerTick> ticks;
  // The counters are 16-bit on purpose: a ruler never runs longer than that.
  if (Unit != muInches) {
    // Pixels per millimetre: 96 / 2.54 / 10 is about 3.78.
    const double step = PixelsPerInch / 2.54 / 10;
    double pos = 0;
    uint16_t n = 0;
    int x = 0;
    while (x < Extent) {
      TRulerTick t;
      t.Pos = x;
      // Length 1 for a plain millimetre, 2 at every fifth and 3 at every tenth, where both tests
      // add one.
      t.Length = 1 + (n % 5 == 0) + (n % 10 == 0);
      if (n > 0 && n % 10 == 0) t.Number = n / 10;
      ticks.push_back(t);
      ++n;
      // pos stays unrounded and unzoomed; only x is rounded. At 96 pixels per inch and ratio 1 the
      // ticks fall at 0, 4, 8, 11, 15, 19.
      pos += step;
      x = int(std::nearbyint(pos * Ratio));
      // n wraps to 0 after 65536 ticks. With a ratio of zero or less x never reaches a positive
      // Extent, so this is what ends the loop.
      if (n == 0) break;
    }
  } else {
    // Whole pixels per twelfth of an inch, 8 at 96; the minimum of 1 keeps x advancing below 12
    // pixels per inch.
    const int step = std::max(1, PixelsPerInch / 12);
    uint16_t n = 0;
    int x = LeadIn;
    while (x < Extent) {
      TRulerTick t;
      t.Pos = x;
      // Lengths run 1, 2 at every third, 3 at every sixth and 4 at every twelfth tick, which also
      // carries the inch number.
      t.Length = (n % 3 != 0 ? 1 : 2) + (n % 6 == 0) + (n % 12 == 0);
      if (n > 0 && n % 12 == 0) t.Number = n / 12;
      ticks.push_back(t);
      ++n;
      x += step;
      if (n == 0) break;
    }
  }
  return ticks;
}

TRulerBase::TRulerBase(QWidget* Parent) : QWidget(Parent) {
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(8);
  setFont(f);
}

void TRulerBase::SetMeasureUnit(TMeasureUnit Value) {
  if (Value == fMeasureUnit) return;
  fMeasureUnit = Value;
  update();
}

void TRulerBase::SetPixelsPerInch(int Value) {
  if (Value <= 0 || Value == fPixelsPerInch) return;
  fPixelsPerInch = Value;
  update();
}

bool TRulerBase::event(QEvent* Event) {
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::ApplicationFontChange) update();
  return QWidget::event(Event);
}

// Leaves the grey pen and the widget's font set on P; the paint events draw their ticks and
// numbers with them.
void TRulerBase::PaintFrame(QPainter& P) {
  P.setPen(QColor(0x80, 0x80, 0x80));
  P.setBrush(Color);
  P.fillRect(rect(), Color);
  // GDI's rectangle covers the box without its right and bottom edge.
  P.drawRect(QRect(0, 0, width() - 1, height() - 1));
  P.setFont(font());
}

THRuler::THRuler(QWidget* Parent) : TRulerBase(Parent) {
  resize(768, 16);
}

void THRuler::SetHRulerRatio(double Value) {
  if (Value == fHRulerRatio) return;
  fHRulerRatio = Value;
  update();
}

void THRuler::SetHZoomPercent(int Value) {
  if (Value == fHZoomPercent) return;
  fHZoomPercent = Value;
  fHRulerRatio = Value / 100.0;
  update();
}

void THRuler::SetLeadIn(int Value) {
  if (Value == fLeadIn) return;
  fLeadIn = Value;
  update();
}

void THRuler::SetAlignHRuler(Qt::Alignment Value) {
  if (Value != Qt::Alignment() && Value != Qt::AlignTop && Value != Qt::AlignBottom) return;
  // No repaint is needed, since painting does not read the alignment.
  fHRulerAlign = Value;
}

std::vector<TRulerTick> THRuler::Ticks() const {
  return RulerTicks(width(), fMeasureUnit, fHRulerRatio, fLeadIn, fPixelsPerInch);
}

void THRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintFrame(p);
  const int h = height();
  for (const TRulerTick& t : Ticks()) {
    // Ticks grow upward from the bottom edge: at height 16, length 1 spans y 14 to 11 and length 3
    // spans 14 to 1.
    p.drawLine(t.Pos, h - 2, t.Pos, h - 5 * t.Length);
    // The number's cell starts 3 pixels below the top, as text is placed by its cell.
    if (t.Number) p.drawText(t.Pos + 2, 3 + p.fontMetrics().ascent(), QString::number(t.Number));
  }
}

TVRuler::TVRuler(QWidget* Parent) : TRulerBase(Parent) {
  resize(16, 1008);
}

void TVRuler::SetVRulerRatio(double Value) {
  if (Value == fVRulerRatio) return;
  fVRulerRatio = Value;
  update();
}

void TVRuler::SetVZoomPercent(int Value) {
  if (Value == fVZoomPercent) return;
  fVZoomPercent = Value;
  fVRulerRatio = Value / 100.0;
  update();
}

void TVRuler::SetAlignVRuler(Qt::Alignment Value) {
  if (Value != Qt::Alignment() && Value != Qt::AlignLeft && Value != Qt::AlignRight) return;
  fVRulerAlign = Value;
}

std::vector<TRulerTick> TVRuler::Ticks() const {
  return RulerTicks(height(), fMeasureUnit, fVRulerRatio, 0, fPixelsPerInch);
}

void TVRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintFrame(p);
  const int w = width();
  for (const TRulerTick& t : Ticks()) {
    p.drawLine(w - 2, t.Pos, w - 5 * t.Length, t.Pos);
    // The text cell starts 11 pixels above the tick; adding the ascent turns that top into the
    // baseline drawText expects.
    if (t.Number) p.drawText(1, t.Pos - 11 + p.fontMetrics().ascent(), QString::number(t.Number));
  }
}

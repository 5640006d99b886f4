#pragma once
// The rulers along the top and the left edge of the design surface: millimetre or inch ticks with
// a number at every centimetre or inch, spread by the zoom. They know nothing of the surface; the
// main window places them under the sheet and gives them the zoom.
#include "document/LabelSize.h"

#include <QWidget>
#include <vector>

// One tick of a ruler: its position along the ruler, its length in steps of 5 pixels, and the
// number written beside it (0: none).
struct TRulerTick {
  int Pos = 0;
  int Length = 1;
  int Number = 0;
};

// The ticks of a ruler Extent pixels long. Millimetre positions are accumulated in floating point
// and rounded once per tick, so rounding never adds up along the ruler; the inch scale ignores the
// ratio and starts at LeadIn.
std::vector<TRulerTick> RulerTicks(int Extent, TMeasureUnit Unit, double Ratio, int LeadIn,
                                   int PixelsPerInch);

class TRulerBase : public QWidget {
  Q_OBJECT
public:
  explicit TRulerBase(QWidget* Parent);
  TMeasureUnit GetMeasureUnit() const { return fMeasureUnit; }
  void SetMeasureUnit(TMeasureUnit Value);
  int GetPixelsPerInch() const { return fPixelsPerInch; }
  // The resolution the sheet under the ruler is drawn at, so that a millimetre of the ruler is a
  // millimetre of the document's labels.
  void SetPixelsPerInch(int Value);
  // The ticks the ruler shows at its present length, unit, zoom and resolution.
  virtual std::vector<TRulerTick> Ticks() const = 0;
  QColor Color = QColor(0xFF, 0xFF, 0x00);

protected:
  void PaintFrame(QPainter& P);
  TMeasureUnit fMeasureUnit = muInches;
  int fPixelsPerInch = 96;
  bool event(QEvent* Event) override;
};

class THRuler : public TRulerBase {
  Q_OBJECT
public:
  explicit THRuler(QWidget* Parent = nullptr);
  double GetHRulerRatio() const { return fHRulerRatio; }
  void SetHRulerRatio(double Value);
  int GetHZoomPercent() const { return fHZoomPercent; }
  // The ratio follows: percent / 100.
  void SetHZoomPercent(int Value);
  int GetLeadIn() const { return fLeadIn; }
  void SetLeadIn(int Value);
  Qt::Alignment GetAlignHRuler() const { return fHRulerAlign; }
  // Only none, top and bottom are accepted.
  void SetAlignHRuler(Qt::Alignment Value);
  std::vector<TRulerTick> Ticks() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  Qt::Alignment fHRulerAlign = {};
  int fLeadIn = 0;
  double fHRulerRatio = 1.0;
  int fHZoomPercent = 0;
};

class TVRuler : public TRulerBase {
  Q_OBJECT
public:
  explicit TVRuler(QWidget* Parent = nullptr);
  double GetVRulerRatio() const { return fVRulerRatio; }
  void SetVRulerRatio(double Value);
  int GetVZoomPercent() const { return fVZoomPercent; }
  void SetVZoomPercent(int Value);
  Qt::Alignment GetAlignVRuler() const { return fVRulerAlign; }
  // Only none, left and right are accepted.
  void SetAlignVRuler(Qt::Alignment Value);
  std::vector<TRulerTick> Ticks() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  Qt::Alignment fVRulerAlign = {};
  double fVRulerRatio = 1.0;
  int fVZoomPercent = 0;
};

#pragma once
// Enhanced metafiles: a player that draws the records of an EMF file with a QPainter, and a
// recorder, a paint device whose painting is written as EMF records. Both follow the published
// record layouts; the recorder writes the records the label drawing produces (lines, polygons,
// Bezier curves, rectangles, ellipses, text with fonts and turns, bitmaps, clipping), the player
// also reads what ordinary drawing programs put into their metafiles.
#include "platform/Types.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QRectF>
#include <memory>

class QPainter;
class QPaintEngine;

// What the header record of an enhanced metafile says.
struct TEmfHeader {
  TRect Bounds;      // inclusive, reference-device pixels
  TRect Frame;       // inclusive, hundredths of a millimetre
  TSize Device;      // reference device in pixels
  TSize Millimeters; // reference device in millimetres
  TSize Micrometers; // the same in micrometres; 0 x 0 in older headers
  uint32_t Records = 0;
  uint16_t Handles = 0;
};

// Reads the header; false when the bytes are no enhanced metafile.
bool ReadEmfHeader(const QByteArray& Data, TEmfHeader& Header);

// Plays the records onto Painter with the metafile's frame stretched over Target. A damaged
// record ends the playing; what was drawn before it stays. Saved drawing states are kept to a
// depth of MaxEmfSavedStates; drawings nest a few levels deep.
void PlayEmf(QPainter& Painter, const QByteArray& Data, const QRectF& Target);
constexpr int MaxEmfSavedStates = 10000;

// Windows metafiles, the older 16-bit format, with or without their placeable header.
bool IsWmf(const QByteArray& Data);
// The same picture as an enhanced metafile of the same size: the enhanced original the file
// carries, else its records written out as enhanced ones. Empty when the bytes are no Windows
// metafile.
QByteArray WmfToEmf(const QByteArray& Data);
// The records alone written out, whether or not the file carries an enhanced original.
QByteArray WmfRecordsToEmf(const QByteArray& Data);
// Plays a Windows metafile's records onto Painter with its picture stretched over Target.
void PlayWmf(QPainter& Painter, const QByteArray& Data, const QRectF& Target);

class TEmfPaintEngine;

// A paint device of Width x Height pixels at PixelsPerInch whose painting becomes an enhanced
// metafile. End the painter, then take the file with Bytes().
class TEmfPaintDevice : public QPaintDevice {
public:
  TEmfPaintDevice(int Width, int Height, int PixelsPerInch = 96);
  ~TEmfPaintDevice() override;
  TEmfPaintDevice(const TEmfPaintDevice&) = delete;
  TEmfPaintDevice& operator=(const TEmfPaintDevice&) = delete;
  QPaintEngine* paintEngine() const override;
  // The metafile as recorded so far, closed with its end record.
  QByteArray Bytes() const;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

protected:
  int metric(PaintDeviceMetric Metric) const override;

private:
  int FWidth, FHeight, FPixelsPerInch;
  std::unique_ptr<TEmfPaintEngine> FEngine;
};

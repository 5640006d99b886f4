#pragma once
// Decoders that read a picture file row by row and keep only the rows and columns of a smaller
// size, so that a picture whose header declares tens of millions of pixels never holds more than
// the pixels it is shown with. Qt's readers of these formats decode the whole picture first.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

enum class TShrinkResult {
  Done,    // Out holds the picture at the size asked
  Failed,  // the file is damaged; Error says how
  Unsuited // a variant these decoders leave to the whole-picture reader (interlaced, tiled, ...)
};

// Each target pixel takes the source pixel it covers, the same pick as for a picture shrunk
// after a whole decode.
TShrinkResult DecodePngShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out, QString* Error);
// Uncompressed bitmaps of 1, 4, 8, 24 and 32 bits whose rows are all in the file.
TShrinkResult DecodeBmpShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out);
TShrinkResult DecodeTiffShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out, QString* Error);

// The source row or column that target index I of Target takes from Source.
inline int ShrinkPick(int I, int Source, int Target) {
  return int((int64_t(I) * Source + Source / 2) / Target);
}

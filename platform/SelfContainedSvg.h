#pragma once
// A drawing (SVG) is shown from its own bytes only. Qt's renderer opens whatever file, device or
// address an <image> or <use> names (a FIFO hangs it for good, /dev/stdin waits on a terminal),
// and decodes the pictures a drawing embeds without any of the limits every other picture has.
#include <QByteArray>
#include <cstdint>

// True when the bytes start as gzip data.
bool IsGzip(const QByteArray& Bytes);

// True when the bytes are a drawing, plain or compressed.
bool IsSvg(const QByteArray& Bytes);

// The drawing with every reference to something outside it taken out: references within the
// drawing ("#id") stay, embedded raster pictures ("data:") stay when their headers show their
// size and together they hold no more than PixelLimit pixels; the rest are dropped. A compressed
// drawing comes back plain. Embedded pictures are counted against the open pixel budget. Raises
// EPictureBeyond for a drawing beyond the bounds of its unpacked size, its elements, path points
// or text, EInvalidGraphic for one that is no XML or whose pictures are too large.
QByteArray SelfContainedSvg(const QByteArray& Bytes, uint64_t PixelLimit);

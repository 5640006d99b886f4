#pragma once
// What a document file may say about sizes, places and counts. Files are hostile input: a value
// beyond these is damage and is refused or brought into range on read, so that no later step
// (layout, painting, curve points) overflows or allocates without bound.
#include "base/ValueStream.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Design coordinates are screen pixels at 96 per inch: a million of them is over 250 metres,
// beyond any label, and twice of them still fits a 32-bit integer with room for sums.
constexpr int32_t MaxCoord = 1'000'000;
constexpr int32_t MaxPages = 1 << 16;
constexpr int32_t MaxPageObjects = 1 << 20;
// A label text is as long as the person made it: only the bytes the file holds bound it (its byte
// count is an Int32, and the container's plain size is checked against the file). Drawing lays out
// only what a box shows, so a long text costs its memory, not the window's time.
constexpr int32_t MaxLabelTextChars = INT32_MAX / 2;
// A document file's own bytes, read whole before it is inflated: pictures keep their files' bytes,
// but a label document of a quarter gigabyte is no document.
constexpr int64_t MaxDocumentFileBytes = 256LL * 1024 * 1024;
// Pixels all pictures of one document may take together once decoded (512 MB as 32-bit pixels).
constexpr uint64_t MaxDocumentPixels = 1ull << 27;

// The zoom steps the window offers run from a quarter to twice the size; a stored zoom beyond them
// multiplies every coordinate past what an integer holds.
constexpr int32_t MinViewScale = 25;
constexpr int32_t MaxViewScale = 200;
// Zero or less is no zoom at all: the view then shows the actual size.
inline int32_t ClampViewScale(int64_t V) {
  return V <= 0 ? 100 : static_cast<int32_t>(std::clamp<int64_t>(V, MinViewScale, MaxViewScale));
}

// A font beyond the largest size a font dialog offers comes from damage or a slip on the size box.
// The font engine's measures stop being true long before the integer range ends, so a box sized to
// such a text and the text drawn in it part; the text is measured and drawn at that largest size.
inline void BoundFontSize(TFont& F) {
  const int limit = MulDiv(MaxFontPoints, F.PixelsPerInch > 0 ? F.PixelsPerInch : 96, 72);
  F.Height = std::clamp(F.Height, -limit, limit);
}

inline int32_t ClampCoord(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, -MaxCoord, MaxCoord));
}
// Not-a-number has no place; it becomes the origin.
inline double ClampCoord(double V) {
  return std::isnan(V) ? 0.0 : std::clamp(V, -double(MaxCoord), double(MaxCoord));
}
inline int32_t ClampSize(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, 0, MaxCoord));
}
inline TPoint ClampPoint(TPoint P) {
  return TPoint(ClampCoord(int64_t(P.X)), ClampCoord(int64_t(P.Y)));
}

// Turns of any size are the same turn within one full circle; a value that is no number is none.
inline double BoundAngle(double A) {
  return std::isfinite(A) ? std::fmod(A, 360.0) : 0.0;
}

// A stored enumeration value: values outside First..Last come from damage and take Default.
template <class E> E EnumOr(int64_t Value, E First, E Last, E Default) {
  return Value >= int64_t(First) && Value <= int64_t(Last) ? static_cast<E>(Value) : Default;
}

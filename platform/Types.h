#pragma once
// Basic value types shared by every layer: points, rectangles and the rounding rule.
#include <QPoint>
#include <QRect>
#include <climits>
#include <cmath>
#include <cstdint>

using Byte = uint8_t;
using Word = uint16_t;
using Cardinal = uint32_t;

// Every class that can sit in a TStrings' Objects or an owned list derives from TObject.
class TObject {
public:
  virtual ~TObject() = default;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : X(x), Y(y) {}
  bool operator==(const TPoint&) const = default;
  QPoint toQPoint() const { return QPoint(X, Y); }
};

// A point with double-precision coordinates, used where turned geometry must not lose precision.
struct TPointX {
  double X = 0;
  double Y = 0;
  constexpr TPointX() = default;
  constexpr TPointX(double x, double y) : X(x), Y(y) {}
  bool operator==(const TPointX&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as in GDI: Rect(0, 0, 10, 10) covers pixels 0..9.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(TPoint tl, TPoint br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
  bool operator==(const TRect&) const = default;
  // Saturated: edges from damaged files may lie at both ends of the integer range.
  constexpr int Width() const { return Saturated(int64_t(Right) - Left); }
  constexpr int Height() const { return Saturated(int64_t(Bottom) - Top); }
  static constexpr int Saturated(int64_t V) {
    return V > INT32_MAX ? INT32_MAX : V < INT32_MIN ? INT32_MIN : static_cast<int>(V);
  }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static TRect fromQRect(const QRect& r) {
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  }
};

constexpr TPoint Point(int x, int y) {
  return TPoint(x, y);
}
constexpr TRect Rect(int l, int t, int r, int b) {
  return TRect(l, t, r, b);
}
constexpr TRect Bounds(int l, int t, int w, int h) {
  return TRect(l, t, l + w, t + h);
}

// A point lies in a rectangle when it is inside its left/top edge and before its right/bottom edge.
inline bool PtInRect(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
inline void OffsetRect(TRect& r, int dx, int dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}
inline void InflateRect(TRect& r, int dx, int dy) {
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
}
// Intersection; false (and an empty rectangle) when they do not overlap.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
bool UnionRect(TRect& dst, const TRect& a, const TRect& b);

// The system rounds to the nearest integer with ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int64_t Round64(double v) {
  return static_cast<int64_t>(std::nearbyint(v));
}
int Round(double v);
// A + B, stopping at the ends of the int range: coordinates from damaged files may sit near them.
inline int AddClamped(int A, int64_t B) {
  const int64_t r = int64_t(A) + B;
  return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : int(r);
}
// Truncation toward zero, as integer division does. Values beyond the int range (damaged files
// carry them) stop at its ends instead of being undefined; NaN gives 0.
inline int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

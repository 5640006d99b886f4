#pragma once
// Clip and hit-test regions in device pixels, combined the way GDI combines them.
#include "platform/Types.h"

#include <QPolygon>
#include <QRegion>
#include <vector>

// Fill modes of polygons and polygon regions.
enum : int { ALTERNATE = 1, WINDING = 2 };
// How two regions combine.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// What a combination left behind.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class TRegion : public TObject {
public:
  TRegion() = default;
  explicit TRegion(const QRegion& Region) : FRegion(Region) {}
  explicit TRegion(const TRect& R);

  static TRegion CreateRectRgn(int Left, int Top, int Right, int Bottom);
  static TRegion CreateRectRgnIndirect(const TRect& R) { return TRegion(R); }
  // The ellipse inscribed in the box, right and bottom exclusive.
  static TRegion CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
  static TRegion CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int CornerWidth,
                                    int CornerHeight);
  static TRegion CreatePolygonRgn(const TPoint* Points, int Count, int FillMode);
  static TRegion CreatePolygonRgn(const std::vector<TPoint>& Points, int FillMode) {
    return CreatePolygonRgn(Points.data(), static_cast<int>(Points.size()), FillMode);
  }

  // Dest = A op B; returns the kind of region left (NULLREGION, SIMPLEREGION, COMPLEXREGION).
  static int Combine(TRegion& Dest, const TRegion& A, const TRegion& B, int Mode);
  int Combine(const TRegion& Other, int Mode) { return Combine(*this, *this, Other, Mode); }

  bool PtInRegion(int X, int Y) const { return FRegion.contains(QPoint(X, Y)); }
  bool RectInRegion(const TRect& R) const { return !R.IsEmpty() && FRegion.intersects(R.toQRect()); }
  void Offset(int DX, int DY) { FRegion.translate(DX, DY); }
  // The bounding box, (0, 0, 0, 0) when empty.
  TRect GetRgnBox() const;
  int Kind() const;
  bool IsEmpty() const { return FRegion.isEmpty(); }
  bool operator==(const TRegion& Other) const { return FRegion == Other.FRegion; }
  std::vector<TRect> Rects() const;

  const QRegion& ToQRegion() const { return FRegion; }
  QRegion& MutableRegion() { return FRegion; }

private:
  QRegion FRegion;
};

// Free-function spellings that read like the calls they replace.
inline int CombineRgn(TRegion& Dest, const TRegion& A, const TRegion& B, int Mode) {
  return TRegion::Combine(Dest, A, B, Mode);
}
inline bool PtInRegion(const TRegion& R, int X, int Y) {
  return R.PtInRegion(X, Y);
}

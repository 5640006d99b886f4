/*
 * Builds QRegions from GDI-style boxes, ellipses, rounded boxes and polygons, then combines and
 * describes them. The box-based Create functions accept their edges in either order, and shapes
 * without area become an empty region instead of an error. Combine reports its result through
 * Kind, which tells empty, single-rectangle and other regions apart.
 */
#include "platform/Region.h"

#include <QPainterPath>
#include <algorithm>

TRegion::TRegion(const TRect& R) {
  if (!R.IsEmpty()) FRegion = QRegion(R.toQRect());
}

TRegion TRegion::CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  return TRegion(
      TRect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)));
}

TRegion TRegion::CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
  const int l = std::min(Left, Right), r = std::max(Left, Right), t = std::min(Top, Bottom),
            b = std::max(Top, Bottom);
  if (r <= l || b <= t) return TRegion();
  return TRegion(QRegion(QRect(l, t, r - l, b - t), QRegion::Ellipse));
}

TRegion TRegion::CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int CornerWidth,
                                    int CornerHeight) {
  const int l = std::min(Left, Right), r = std::max(Left, Right), t = std::min(Top, Bottom),
            b = std::max(Top, Bottom);
  if (r <= l || b <= t) return TRegion();
  // The corner sizes are whole ellipse diameters, so they are halved, and capped at half the box:
  // a width of 20 gives a radius of 10, but only 6 in a box 12 wide.
  const double rx = std::min(std::abs(CornerWidth) / 2.0, (r - l) / 2.0);
  const double ry = std::min(std::abs(CornerHeight) / 2.0, (b - t) / 2.0);
  if (rx <= 0 || ry <= 0) return TRegion(TRect(l, t, r, b));
  QPainterPath p;
  p.addRoundedRect(QRectF(l, t, r - l, b - t), rx, ry, Qt::AbsoluteSize);
  // The curve is flattened to a polygon and its points rounded to whole pixels, as QRegion needs
  // integers.
  return TRegion(QRegion(p.toFillPolygon().toPolygon()));
}

TRegion TRegion::CreatePolygonRgn(const TPoint* Points, int Count, int FillMode) {
  if (!Points || Count < 3) return TRegion();
  QPolygon poly(Count);
  for (int i = 0; i < Count; ++i)
    poly.setPoint(i, Points[i].X, Points[i].Y);
  return TRegion(QRegion(poly, FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int TRegion::Combine(TRegion& Dest, const TRegion& A, const TRegion& B, int Mode) {
  // Dest may be A itself, as in the member overload, so the result is built apart; an unknown mode
  // leaves Dest unchanged.
  QRegion r;
  switch (Mode) {
  case RGN_AND:
    r = A.FRegion & B.FRegion;
    break;
  case RGN_OR:
    r = A.FRegion | B.FRegion;
    break;
  case RGN_XOR:
    r = A.FRegion ^ B.FRegion;
    break;
  case RGN_DIFF:
    r = A.FRegion - B.FRegion;
    break;
  // B plays no part in a copy.
  case RGN_COPY:
    r = A.FRegion;
    break;
  default:
    return RGN_ERROR;
  }
  Dest.FRegion = r;
  return Dest.Kind();
}

TRect TRegion::GetRgnBox() const {
  if (FRegion.isEmpty()) return TRect();
  return TRect::fromQRect(FRegion.boundingRect());
}

int TRegion::Kind() const {
  if (FRegion.isEmpty()) return NULLREGION;
  return FRegion.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const QRect& r : FRegion)
    out.push_back(TRect::fromQRect(r));
  return out;
}

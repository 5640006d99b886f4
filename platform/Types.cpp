#include "platform/Types.h"

#include <algorithm>
#include <cfenv>
#include <limits>

int Round(double v) {
  // nearbyint follows the current rounding mode, which this program never changes from
  // round-to-nearest-even; clamp so that damaged values cannot overflow the conversion.
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  dst = TRect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom));
  if (dst.IsEmpty()) {
    dst = TRect();
    return false;
  }
  return true;
}

bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  if (a.IsEmpty()) {
    dst = b;
  } else if (b.IsEmpty()) {
    dst = a;
  } else {
    dst = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
  }
  if (dst.IsEmpty()) {
    dst = TRect();
    return false;
  }
  return true;
}

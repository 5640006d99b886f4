// Conversion between doubles and the stored 80-bit extended form.
#include "tables/Extended.h"

#include <cmath>
#include <cstring>

TExtended10 ExtendedFromDouble(double Value) {
  TExtended10 b{};
  uint16_t se = std::signbit(Value) ? 0x8000 : 0;
  uint64_t m = 0;
  if (std::isnan(Value)) {
    uint64_t bits;
    std::memcpy(&bits, &Value, 8);
    se |= 0x7FFF;
    // A quiet NaN keeps its payload below the integer bit.
    m = 0xC000000000000000ull | ((bits & 0x000FFFFFFFFFFFFFull) << 11);
  } else if (std::isinf(Value)) {
    se |= 0x7FFF;
    m = 0x8000000000000000ull;
  } else if (Value != 0) {
    int exp = 0;
    const double f = std::frexp(std::fabs(Value), &exp); // f in [0.5, 1)
    // 53 significant bits at most: the scaled fraction is an exact integer below 2^64.
    m = static_cast<uint64_t>(std::ldexp(f, 64));
    se |= static_cast<uint16_t>(exp + 16382);
  }
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(m >> (8 * i));
  b[8] = static_cast<uint8_t>(se);
  b[9] = static_cast<uint8_t>(se >> 8);
  return b;
}

double ExtendedToDouble(const TExtended10& b) {
  uint64_t m = 0;
  for (int i = 0; i < 8; ++i)
    m |= uint64_t(b[i]) << (8 * i);
  const uint16_t se = static_cast<uint16_t>(b[8] | (b[9] << 8));
  const bool neg = se & 0x8000;
  const int e = se & 0x7FFF;
  double v;
  if (e == 0x7FFF) {
    v = (m << 1) == 0 ? INFINITY : NAN;
  } else if (m == 0) {
    v = 0.0;
  } else {
    // Exponent 0 holds denormals, which scale like exponent 1.
    const int shift = (e == 0 ? 1 : e) - 16383 - 63;
    // Split the significand so that each half converts exactly; the sum rounds once.
    const double hi = static_cast<double>(m >> 32) * 4294967296.0;
    const double lo = static_cast<double>(m & 0xFFFFFFFFull);
    v = std::ldexp(hi + lo, shift);
  }
  return neg ? -v : v;
}

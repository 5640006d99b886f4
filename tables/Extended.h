#pragma once
// The 10-byte extended-precision numbers of stored table cells (sign, 15-bit exponent, 64-bit
// significand with an explicit integer bit), converted without relying on the machine having
// such a type. Every double survives a round trip exactly.
#include <array>
#include <cstdint>

using TExtended10 = std::array<uint8_t, 10>;

TExtended10 ExtendedFromDouble(double Value);
// Values beyond the double range become infinities, tiny ones denormals or zero.
double ExtendedToDouble(const TExtended10& Bytes);

// The 10-byte extended floating-point form (64-bit mantissa with explicit
// integer bit, 15-bit exponent biased by 16383, sign), little-endian.
#pragma once

#include <array>
#include <cstdint>

namespace tavrilon {

using Extended80 = std::array<uint8_t, 10>;

// Exact for every double, including signed zeros, subnormals, infinities and NaNs.
Extended80 DoubleToExtended(double value);
// Rounded to the nearest double (ties to even); too large gives an infinity,
// too small a subnormal or zero.  Unnormal and pseudo-denormal encodings are read
// by their numeric value; a NaN stays a NaN.
double ExtendedToDouble(const Extended80& bytes);
double ExtendedToDouble(const uint8_t* bytes);

}  // namespace tavrilon

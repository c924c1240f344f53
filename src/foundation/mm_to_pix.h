// The printer millimetre-to-pixel factor of printed reports (300 dpi pages):
// pixels = mm * MM_TO_PIX to the nearest integer.  The options store sets it
// at every load.
#pragma once

namespace tavrilon {

extern double MM_TO_PIX;
inline constexpr double kMmToPix = 225.0 / 19.0;

}  // namespace tavrilon

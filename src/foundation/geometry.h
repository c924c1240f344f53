// Integer rectangles and points as the settings and records store them: four
// (or two) signed 32-bit values.
#pragma once

#include <cmath>
#include <cstdint>

namespace tavrilon {

// Pixel coordinates are clamped to this magnitude before they are used: rows
// may lie billions of pixels away from a short page, and offsets come from files.
inline constexpr int kCoordLimit = 1 << 24;

// A pixel clamped to +-kCoordLimit (NaN gives 0), rounded half to even (as
// nearbyint in the default rounding mode; inline for the page walks).
inline int ClampedCoord(double pixel) {
  constexpr double kLimit = kCoordLimit;
  if (!(pixel > -kLimit)) pixel = std::isnan(pixel) ? 0.0 : -kLimit;
  if (pixel > kLimit) pixel = kLimit;
  constexpr double kMagic = 6755399441055744.0;  // 2^52 + 2^51
  return static_cast<int>((pixel + kMagic) - kMagic);
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

}  // namespace tavrilon

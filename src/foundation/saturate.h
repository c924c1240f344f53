// Whole numbers from doubles that may come from outside bytes: out-of-range
// values saturate at the ends of the target type and NaN gives 0, where a plain
// cast would be undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavrilon {

// Rounds half to even (the default rounding mode), then saturates.
template <typename Int>
Int RoundSaturated(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  // The maximum of a 32/64-bit type is not exact in a double: compare with 2^bits.
  constexpr double kAboveMax = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
  if (r >= kAboveMax) return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

inline int32_t RoundToInt32(double v) { return RoundSaturated<int32_t>(v); }

}  // namespace tavrilon

/*
 * Turns device interval words and durations in days into short texts. Both paths reduce their
 * value to whole seconds and leave the split into units to SecondsText.
 */
#include "foundation/interval_texts.h"

#include <cmath>
#include <limits>

#include "foundation/format.h"

namespace tavrilon {

TResolution IntervalResolution(uint16_t value) {
  if (!(value & 0x8000)) return TResolution::rSec;
  return (value & 0x4000) ? TResolution::rHour : TResolution::rMin;
}

std::string IntervalValueText(uint16_t value, bool extended) {
  int32_t seconds = value;
  if (extended) {
    switch (IntervalResolution(value)) {
      // With `extended`, 0x8005 gives 5 * 60 = 300 seconds, "5m", and 0xC002 gives 2 * 3600 = 7200
      // seconds, "2h".
      case TResolution::rMin: seconds = (value & 0x3FFF) * 60; break;
      case TResolution::rHour: seconds = (value & 0x3FFF) * 3600; break;
      case TResolution::rSec: break;
    }
  }
  return SecondsText(seconds);
}

std::string SecondsText(int32_t seconds) {
  if (seconds < 0) return {};
  if (seconds == 0) return "0m";
  // 93605 seconds split into 1, 2, 0 and 5, and the zero is skipped below: "1d 2h 5s".
  const int32_t parts[4] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  const char* const formats[4] = {"%dd", "%dh", "%dm", "%ds"};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] <= 0) continue;
    if (!out.empty()) out += ' ';
    out += Fmt(formats[i], parts[i]);
  }
  return out;
}

std::string DurationText(TDateTime duration) {
  const double seconds = std::nearbyint(duration * kSecondsPerDay);
  if (!(seconds >= 0)) return {};  // negative or not a number
  // Converting a double beyond the int32_t range is undefined, so longer durations are capped
  // first.
  if (seconds > std::numeric_limits<int32_t>::max()) return SecondsText(std::numeric_limits<int32_t>::max());
  return SecondsText(static_cast<int32_t>(seconds));
}

}  // namespace tavrilon

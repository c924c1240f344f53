// Texts of device intervals and durations.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/date_time.h"
#include "foundation/readable.h"

namespace tavrilon {

// Time unit of a device interval word.
enum class TResolution : uint8_t { rSec, rMin, rHour };

// Bit 15 clear: seconds; bits 15-14 = 10: minutes; 11: hours.
TResolution IntervalResolution(uint16_t value);
// With `extended` and a minute or hour resolution the low 14 bits count minutes
// or hours; otherwise the whole value counts seconds.
std::string IntervalValueText(uint16_t value, bool extended);
// "1d 2h 5s": days, hours, minutes and seconds, each only when greater than 0;
// 0 gives "0m", a negative count "".
std::string SecondsText(int32_t seconds);
// A duration in days, rounded to whole seconds (halves to even).
std::string DurationText(TDateTime duration);

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TResolution, "rSec", "rMin", "rHour");

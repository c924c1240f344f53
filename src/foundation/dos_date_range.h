// The dates a logger can hold.  It keeps its start, stop and period times as
// DOS date-times in signed 32-bit words: from 2044 on the year's top bit
// makes them negative, which it reads as a start by button, so its last
// date lies well before the DOS format's own (2107).
#pragma once

#include "foundation/date_time.h"

namespace tavrilon {

// 1980-01-01 00:00, the earliest date a DOS date-time holds.
inline constexpr TDateTime kFirstDosDateTime = 29221.0;
// 2043-12-31 23:59:58, the latest date a logger holds.
inline constexpr TDateTime kLastLoggerDateTime = 52596.0 + (86400.0 - 2.0) / 86400.0;

// Whether a logger holds `t` as that date: its DOS date-time (seconds
// rounded down to even) lies within the two above.
inline bool LoggerHoldsDateTime(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  return p.year >= 1980 && p.year <= 2043;
}

}  // namespace tavrilon

// The dates a logger can hold: its times are DOS date-times, which count
// years from 1980 in seven bits.
#pragma once

#include "foundation/date_time.h"

namespace tavrilon {

// 1980-01-01 00:00, the earliest date a DOS date-time holds.
inline constexpr TDateTime kFirstDosDateTime = 29221.0;
// 2107-12-31 23:59:58, the latest.
inline constexpr TDateTime kLastDosDateTime = 75971.0 + (86400.0 - 2.0) / 86400.0;

}  // namespace tavrilon

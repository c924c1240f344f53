// The dates a logger can hold.  It keeps its start, stop and period times as
// DOS date-times in signed 32-bit words: from 2044 on the year's top bit
// makes them negative, which it reads as a start by button, so its last
// date lies well before the DOS format's own (2107).
#pragma once

#include <string>

#include "foundation/date_time.h"

namespace tavrilon {

// 1980-01-01 00:00:00, the first date a logger holds (the first DOS date-time).
inline constexpr TDateTime kFirstLoggerDateTime = 29221.0;
// 2043-12-31 23:59:58, the last date a logger holds.
inline constexpr TDateTime kLastLoggerDateTime = 52596.0 + (86400.0 - 2.0) / 86400.0;

// Whether a logger holds `t` as that date: its DOS date-time (seconds
// rounded down to even) lies from the first to the last of the two above.
bool LoggerHoldsDateTime(TDateTime t);

// `t` brought within the dates a logger holds: a date before them gives the
// first, one after them the last, one that is no date at all (not finite)
// the first; a date it holds stays as it is.
TDateTime WithinLoggerDates(TDateTime t);

// Which date of a recording a logger is to get.
enum class TLoggerDate { Start, StartOnDownload, Stop, DurationEnd, PeriodStop };

// Why `t` cannot go into a logger as `which` (a period counted from 1): a
// sentence naming the date and the dates a logger holds, translated.
std::string LoggerDateRefusal(TLoggerDate which, TDateTime t, int period = 0);

}  // namespace tavrilon

// Local time and UTC: UTC texts of GPS records and UTC date-times of recordings
// turned into local date-times with the C library's time-zone rules (TZ), and
// back; the zone's abbreviation, the UTC marker of a recording's user text, day
// names, and the compact date-time text form.
#pragma once

#include <string>
#include <string_view>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"

namespace tavrilon {

// The local date-time of a UTC text "yyyy-mm-dd hh:nn:ss" (19 characters) or
// "yyyy-mm-dd hhnnss" (17 characters).  Any other length, and fields that give
// no valid date or time, give 0.  A field that is not a number raises
// EConvertError; time-zone rules that cannot be applied raise
// "Failed to retrieve Time Zone Information".
TDateTime UtcTextToLocalDateTime(std::string_view text);

// The local date-time of a UTC date-time, by the zone's rules only (the
// millisecond is kept).  A value outside the years 1-9999 is returned as it is.
TDateTime UTCToLocal(TDateTime utc);
// UTCToLocal for many date-times in a row (the rows of a recording): the same
// results, with the zone's rules asked once per hour of UTC instead of once per
// value.  An hour in which the offset changes, or whose local fields are not
// the UTC fields shifted by the offset, is converted value by value.
class TUtcToLocalConverter {
 public:
  TDateTime operator()(TDateTime utc);

 private:
  bool known_ = false;
  bool shifted_ = false;  // the hour's local fields are its UTC fields shifted by offset_
  int64_t hour_ = 0;      // seconds since 1970 at the start of the hour
  long offset_ = 0;
};
// The exact inverse of UTCToLocal: a local time that occurs twice (the hour
// repeated when the clocks go back) gives the earlier instant; a local time
// that does not occur (the hour skipped when they go forward) is read with the
// offset before the change, so it lands as far after the change.
TDateTime LocalToUTC(TDateTime local);

// The C library's abbreviation of the local zone at the local time `t` ("CET",
// "CEST", "EST"), with the first "GMT" made "UTC".  With `dstAdjusted` and `t`
// in daylight-saving time, the abbreviation of one hour earlier is given.
std::string TimeZoneAbbreviation(bool dstAdjusted, TDateTime t);

// A recording's user text marks its times as UTC with "[U]" (texts of more than
// two characters only).
bool HasUTCMarker(std::string_view text);

// Day names, n = 1 for Sunday .. 6 for Friday; any other n is Saturday.
std::string LongDayName(int n);
std::string ShortDayName(int n);

// "yyyymmddhhnnss" -> "yyyy-mm-dd hh:nn:ss" (the separators are inserted at
// their places; a shorter text gets the ones that fit, then the rest appended).
std::string FormatCompactDateTime(std::string_view text);

}  // namespace tavrilon

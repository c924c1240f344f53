// UTC texts of GPS records turned into local date-times with the C library's
// time-zone rules (TZ), and the compact date-time text form.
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

// "yyyymmddhhnnss" -> "yyyy-mm-dd hh:nn:ss" (the separators are inserted at
// their places; a shorter text gets the ones that fit, then the rest appended).
std::string FormatCompactDateTime(std::string_view text);

}  // namespace tavrilon

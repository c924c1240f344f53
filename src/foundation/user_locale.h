// The user's locale for numbers and dates shown in controls and views: the C
// library's current locale (the environment's, once the application has set it),
// without group separators in numbers.  Files, frames and name=value lists never
// use it; they always use "." (see format.h).
#pragma once

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

#include "foundation/date_time.h"

namespace tavrilon {

// Numbers: follows LC_NUMERIC; group separators are neither written nor accepted.
QLocale UserLocale();
// Dates and times: follows LC_TIME.
QLocale UserTimeLocale();

QChar UserDecimalSeparator();
QChar UserThousandSeparator();
QChar UserDateSeparator();
QChar UserTimeSeparator();

// Parses a decimal number in the user's locale; false when it does not parse.
bool TryStrToFloatUser(std::string_view text, double& value);
// The text with the user's decimal separator in place of the "." of a
// locale-independent number text.
std::string LocalizeDecimalPoint(std::string_view text);

// Date and time of day in the user's short date and long time format.
std::string DateTimeToStr(TDateTime value);
// The date-time of a text in the form DateTimeToStr writes (the time may be
// left out); a two-digit year is taken within 50 years of today.  Any other
// text raises EConvertError.
TDateTime StrToDateTime(std::string_view text);

// A date-time written by a pattern of these parts: "yyyy" (year), "yy" (two
// digits of the year), "mm"/"m" (month with / without a leading zero),
// "dd"/"d" (day), "t" and "tt" (the time of day in the user's short and long
// time format), "/" (the user's date separator), ":" (the user's time
// separator) and text in quotes; other characters stand for themselves.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace tavrilon

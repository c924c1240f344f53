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

}  // namespace tavrilon

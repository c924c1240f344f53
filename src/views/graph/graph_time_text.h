// Date-time texts of the graph (header, labels, the free time frame) and the
// move of a UTC recording to local time.
#pragma once

#include <functional>
#include <string>

#include "datamodel/recording/tr_data_db.h"

namespace tavrilon {

// Date and time of the page header and of the range texts.
std::string GraphDateText(TDateTime t);
// A date-time in the user's format; false with a message when it does not read.
bool TryParseGraphDateTime(const std::string& text, TDateTime& t, std::string& error);
// A time label in one of the graph's patterns ("t", "tt", "dd t", "mm/dd t",
// "mm/dd", "yyyy/mm/dd").
std::string FormatGraphTime(const std::string& pattern, TDateTime t);

// Replaces every time stamp above 0 of the shock-wave sample series and every
// row time above 0 with toLocal of it.
void ConvertRecordingTimes(TTRDataDB& db, const std::function<TDateTime(TDateTime)>& toLocal);
// The same with the system's zone rules.
void ConvertRecordingToLocalTime(TTRDataDB& db);

}  // namespace tavrilon

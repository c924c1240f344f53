// The values window's logic that needs no window: time texts, the GPS text it
// keeps, decimal positions of a GPS line, the external map command and the
// filter test of an acceleration event.
#pragma once

#include <string>
#include <vector>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/data_entry.h"
#include "foundation/date_time.h"

namespace tavrilon {

// 1 for Sunday .. 7 for Saturday.
int DayOfWeek(TDateTime t);
// "<date time> (<day name>)": the long day name or the short one.
std::string ScoreTimeText(TDateTime t, bool longDayName);

// A GPS text is kept only when it holds "T", one of "E," / "W," and one of
// "N," / "S,"; otherwise it is dropped ("").
std::string AcceptedGpsText(const std::string& text);

// Latitude and longitude in decimal degrees (negative south and west) of a
// GPS line; false when it does not read.
bool GpsDecimalPosition(const std::string& line, double& latitude, double& longitude);

// The external map program and its arguments for a position: the command's
// part before the first blank is the program, the rest a format taking the
// latitude and the longitude, split at blanks into arguments; without a blank
// the formatted command is the program.  Every "," becomes ".".  Raises
// EConvertError for a format that does not take two numbers.
struct TGpsMapCommand {
  std::string program;
  std::vector<std::string> arguments;
};
TGpsMapCommand GpsMapCommandLine(const std::string& command, double latitude, double longitude);

// The event passes the active filter on at least one axis (raw counts through
// the recording's acceleration resolution factor).
bool AccEventPasses(const TAccEntry& e, const TAccFilter& filter, int arf);

}  // namespace tavrilon

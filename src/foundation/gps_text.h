// Fields and texts of the device's GPS lines.  A line holds its fields at fixed
// character positions (counting from 1): 1 line kind ("E": error line), 2-11
// date (UTC, yyyy-mm-dd), 13-20 clock time (UTC, hh:nn:ss), 23-28 fix time (UTC,
// hhnnss), 30-39 latitude (ddmm.mmmmH), 41-51 longitude (dddmm.mmmmH), and
// anywhere after them "$S" followed by the speed and one closing character.
// Field cutters never read past the line: a short line gives short fields.
#pragma once

#include <string>
#include <string_view>

#include "foundation/date_time.h"

namespace tavrilon {

std::string GpsDateField(std::string_view line);
std::string GpsClockField(std::string_view line);
std::string GpsUtcTimeField(std::string_view line);
std::string GpsLatitudeField(std::string_view line);
std::string GpsLongitudeField(std::string_view line);
std::string LatitudeDegrees(std::string_view field);
std::string LatitudeMinutes(std::string_view field);
std::string LongitudeDegrees(std::string_view field);
std::string LongitudeMinutes(std::string_view field);

// The field's last character in upper case, or with `shortText` false its word
// ("North", "South" / "East", "West"; "" for any other letter or an empty field).
std::string LatitudeHemisphere(std::string_view field, bool shortText);
std::string LongitudeHemisphere(std::string_view field, bool shortText);

// "dd° mm.mmmm' H, ddd° mm.mmmm' H"; for an error line "Error: " and its text.
// A line too short for both positions gives "Invalid position data!".
std::string GpsPositionText(std::string_view line, bool shortText);
// The fix time in local time in the user's format; "" when it cannot be read.
std::string GpsLocalTimeText(std::string_view line);
// EntryTime minus the line's clock time as "hh:nn:ss" ("-" in front when
// negative, whole days dropped); "" when the clock time gives no date.
std::string GpsClockDiffText(std::string_view line, TDateTime entryTime);
// The speed text after "$S" without the line's last character; "" without "$S".
std::string GpsSpeedText(std::string_view line);

}  // namespace tavrilon

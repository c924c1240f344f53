/*
 * Cuts fixed-position fields out of a GPS text line and builds display texts from them. The
 * cutters share one bounds-checked helper with positions counted from 1; the position text cuts a
 * coordinate field first and then splits it into degrees, minutes and hemisphere. The time texts
 * join the date field with a time field and convert the result from UTC to local time. Speed is
 * the exception, as it is found by its marker and not by position.
 */
#include "foundation/gps_text.h"

#include <cmath>

#include "foundation/format.h"
#include "foundation/local_time.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

// Copy(s, index, count) with 1-based index: never reads past the text.
std::string Copy(std::string_view s, size_t index1, size_t count) {
  // substr throws when the start lies beyond the end, so this test is what turns a short line into
  // an empty field. A count that runs past the end is clipped by substr.
  if (index1 == 0 || index1 > s.size()) return {};
  return std::string(s.substr(index1 - 1, count));
}

char LastUpper(std::string_view field) {
  if (field.empty()) return '\0';
  char c = field.back();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c;
}

std::string Hemisphere(std::string_view field, bool shortText, char pos, const char* posWord,
                       char neg, const char* negWord) {
  const char c = LastUpper(field);
  if (c == '\0') return {};
  // The short form passes on whatever the last character is; only the long form is limited to the
  // two known letters.
  if (shortText) return std::string(1, c);
  if (c == pos) return posWord;
  if (c == neg) return negWord;
  return {};
}

// The longitude starts at 41 and has 11 characters, so it ends at 41 + 11 - 1 = 51.
constexpr size_t kPositionLineLength = 51;  // through the longitude's hemisphere

}  // namespace

std::string GpsDateField(std::string_view line) { return Copy(line, 2, 10); }
std::string GpsClockField(std::string_view line) { return Copy(line, 13, 8); }
std::string GpsUtcTimeField(std::string_view line) { return Copy(line, 23, 6); }
std::string GpsLatitudeField(std::string_view line) { return Copy(line, 30, 10); }
std::string GpsLongitudeField(std::string_view line) { return Copy(line, 41, 11); }
std::string LatitudeDegrees(std::string_view field) { return Copy(field, 1, 2); }
// In "5230.1234N" the degrees are "52" and the seven characters from position 3 are "30.1234",
// which leaves the hemisphere letter out. Longitude has one more degree digit, so its minutes
// start at 4.
std::string LatitudeMinutes(std::string_view field) { return Copy(field, 3, 7); }
std::string LongitudeDegrees(std::string_view field) { return Copy(field, 1, 3); }
std::string LongitudeMinutes(std::string_view field) { return Copy(field, 4, 7); }

std::string LatitudeHemisphere(std::string_view field, bool shortText) {
  return Hemisphere(field, shortText, 'N', "North", 'S', "South");
}

std::string LongitudeHemisphere(std::string_view field, bool shortText) {
  return Hemisphere(field, shortText, 'E', "East", 'W', "West");
}

std::string GpsPositionText(std::string_view line, bool shortText) {
  constexpr const char* kInvalid = "Invalid position data!";
  try {
    if (line.empty()) return kInvalid;
    // Tested before the length check because an error line may be shorter than a position line.
    // The kind letter and the last character are dropped: "Eno fix." has 8 characters, so 6 are
    // taken from position 2, giving "Error: no fix".
    if (line[0] == 'E') return "Error: " + Copy(line, 2, line.size() >= 2 ? line.size() - 2 : 0);
    if (line.size() < kPositionLineLength) return kInvalid;
    const std::string lat = GpsLatitudeField(line);
    const std::string lon = GpsLongitudeField(line);
    return LatitudeDegrees(lat) + "° " + LatitudeMinutes(lat) + "' " +
           LatitudeHemisphere(lat, shortText) + ", " + LongitudeDegrees(lon) + "° " +
           LongitudeMinutes(lon) + "' " + LongitudeHemisphere(lon, shortText);
  } catch (...) {
    return kInvalid;
  }
}

std::string GpsLocalTimeText(std::string_view line) {
  try {
    const TDateTime t = UtcTextToLocalDateTime(GpsDateField(line) + " " + GpsUtcTimeField(line));
    // A zero date stands for a text that could not be read, so it is shown as empty and not as a
    // date.
    return t == 0 ? std::string() : DateTimeToStr(t);
  } catch (...) {
    return {};
  }
}

std::string GpsClockDiffText(std::string_view line, TDateTime entryTime) {
  const TDateTime clock = UtcTextToLocalDateTime(GpsDateField(line) + " " + GpsClockField(line));
  if (clock == 0) return {};
  const TDateTime diff = entryTime - clock;
  // The absolute value is decoded and the sign is written separately, so a clock five seconds
  // ahead of the entry reads "-00:00:05".
  const DateTimeParts p = DecodeDateTime(std::fabs(diff));
  std::string text = diff < 0 ? "-" : "";
  text += Fmt("%2.2d:%2.2d:%2.2d", p.hour, p.minute, p.second);
  return text;
}

std::string GpsSpeedText(std::string_view line) {
  const size_t pos = line.find("$S");
  if (pos == std::string_view::npos) return {};
  const size_t start = pos + 2;
  // At least two characters must follow the marker, one of speed and the closing one. "$S12.5;"
  // gives "12.5", while "$S;" gives an empty text.
  if (start + 1 >= line.size()) return {};
  return std::string(line.substr(start, line.size() - 1 - start));
}

}  // namespace tavrilon

/*
 * Plain functions of their arguments, with no shared state, that prepare texts and numbers for the
 * score window. A GPS line is cut into latitude and longitude fields, and each field's degrees,
 * minutes and hemisphere become one signed number. That pair can then fill a command template that
 * starts a map program. The rest add a weekday to a time and test an event against a filter.
 */
#include "views/score/score_logic.h"

#include <charconv>
#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/gps_text.h"
#include "foundation/local_time.h"
#include "foundation/user_locale.h"

namespace tavrilon {

int DayOfWeek(TDateTime t) {
  // Day 0 (1899-12-30) was a Saturday.
  const long long day = static_cast<long long>(std::floor(t));
  // The added 7 and second remainder keep days before 1899-12-30 in range: day 0 gives 6 + 1 = 7
  // (Saturday), day -10 gives -4, then 3, and so 4 (Wednesday).
  return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

std::string ScoreTimeText(TDateTime t, bool longDayName) {
  const int dow = DayOfWeek(t);
  return Fmt("%s (%s)", DateTimeToStr(t), longDayName ? LongDayName(dow) : ShortDayName(dow));
}

std::string AcceptedGpsText(const std::string& text) {
  const auto has = [&](const char* s) { return text.find(s) != std::string::npos; };
  if (has("T") && (has("E,") || has("W,")) && (has("N,") || has("S,"))) return text;
  return {};
}

namespace {

// A number written with "." whatever the locale; false when it does not read.
bool ReadCNumber(const std::string& text, double& value) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  const auto r = std::from_chars(text.data() + b, text.data() + e, value);
  // The number must fill the whole text, so "12x" is refused.
  return r.ec == std::errc() && r.ptr == text.data() + e;
}

bool Degrees(const std::string& deg, const std::string& min, double& out) {
  double d = 0, m = 0;
  if (!ReadCNumber(deg, d) || !ReadCNumber(min, m)) return false;
  // 48 degrees and 30 minutes give 48.5.
  out = d + m / 60.0;
  return true;
}

}  // namespace

bool GpsDecimalPosition(const std::string& line, double& latitude, double& longitude) {
  const std::string lat = GpsLatitudeField(line), lon = GpsLongitudeField(line);
  if (!Degrees(LatitudeDegrees(lat), LatitudeMinutes(lat), latitude)) return false;
  // Latitude is already written when this fails, so a caller must drop both numbers on false.
  if (!Degrees(LongitudeDegrees(lon), LongitudeMinutes(lon), longitude)) return false;
  if (LatitudeHemisphere(lat, true) == "S") latitude = -latitude;
  if (LongitudeHemisphere(lon, true) == "W") longitude = -longitude;
  return true;
}

TGpsMapCommand GpsMapCommandLine(const std::string& command, double latitude, double longitude) {
  const auto dots = [](std::string s) {
    for (char& c : s)
      if (c == ',') c = '.';
    return s;
  };
  TGpsMapCommand out;
  const size_t blank = command.find(' ');
  if (blank == std::string::npos) {
    out.program = dots(Fmt(command, latitude, longitude));
    return out;
  }
  out.program = command.substr(0, blank);
  // Commas are changed before the split, in the template's own text too. Quotes have no meaning
  // here: a quoted blank still separates arguments.
  const std::string params = dots(Fmt(command.substr(blank + 1), latitude, longitude));
  size_t i = 0;
  while (i < params.size()) {
    while (i < params.size() && params[i] == ' ') ++i;
    const size_t j = params.find(' ', i);
    const size_t end = j == std::string::npos ? params.size() : j;
    // Runs of blanks give no empty argument.
    if (end > i) out.arguments.push_back(params.substr(i, end - i));
    i = end;
  }
  return out;
}

bool AccEventPasses(const TAccEntry& e, const TAccFilter& f, int arf) {
  return f.Passes(TAccAxis::X, e.x(), e.x_tid(), arf) || f.Passes(TAccAxis::Y, e.y(), e.y_tid(), arf) ||
         f.Passes(TAccAxis::Z, e.z(), e.z_tid(), arf);
}

}  // namespace tavrilon

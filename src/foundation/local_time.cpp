#include "foundation/local_time.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "foundation/format.h"

namespace tavrilon {
namespace {

int StrToInt(std::string_view s) {
  std::string_view t = s;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  int v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, v);
  if (t.empty() || ec != std::errc() || p != last)
    throw EConvertError(Fmt("'%s' is not a valid integer value", std::string(s)));
  return v;
}

// Inserts `what` before the 1-based position `pos1`; a position past the end appends.
void InsertAt(std::string& s, std::string_view what, size_t pos1) {
  const size_t at = pos1 == 0 ? 0 : std::min(pos1 - 1, s.size());
  std::string out;
  out.reserve(s.size() + what.size());
  out.append(s, 0, at).append(what).append(s, at, std::string::npos);
  s = std::move(out);
}

tm LocalTm(time_t utc) {
  tm local{};
  if (!localtime_r(&utc, &local)) throw Exception("Failed to retrieve Time Zone Information");
  return local;
}

// Seconds east of UTC at the instant `utc`.
long ZoneOffsetAt(time_t utc) { return LocalTm(utc).tm_gmtoff; }

// The date-time of broken-down civil fields and a millisecond; 0 when the
// fields give no valid date.
TDateTime DateTimeOfTm(const tm& t, int msec) {
  TDateTime date = 0;
  if (!TryEncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, date)) return 0;
  TDateTime time = 0;
  if (!TryEncodeTime(t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec, msec, time)) return 0;
  return ComposeDateTime(date, time);
}

// The local date-time of the instant `utc` (seconds since 1970) plus `msec`.
TDateTime LocalDateTimeAt(time_t utc, int msec) { return DateTimeOfTm(LocalTm(utc), msec); }

// The instant of a local wall-clock time given as seconds since 1970 read as if
// it were UTC: the earlier of two matches, or, in a gap, the wall time read
// with the offset in force before it.
time_t InstantOfWallClock(time_t wall) {
  const time_t before = wall - ZoneOffsetAt(wall - kSecondsPerDay);
  const time_t after = wall - ZoneOffsetAt(wall + kSecondsPerDay);
  const auto matches = [wall](time_t u) { return u + ZoneOffsetAt(u) == wall; };
  const bool b = matches(before), a = matches(after);
  if (b && a) return std::min(before, after);
  if (a) return after;
  return before;
}

}  // namespace

TDateTime UtcTextToLocalDateTime(std::string_view text) {
  if (text.size() != 19 && text.size() != 17) return 0;
  const bool colons = text.size() == 19;
  const int year = StrToInt(text.substr(0, 4));
  const int month = StrToInt(text.substr(5, 2));
  const int day = StrToInt(text.substr(8, 2));
  const int hour = StrToInt(text.substr(11, 2));
  const int minute = StrToInt(text.substr(colons ? 14 : 13, 2));
  const int second = StrToInt(text.substr(colons ? 17 : 15, 2));
  if (!IsValidDate(year, month, day) || !IsValidTime(hour, minute, second, 0)) return 0;

  const time_t utc = static_cast<time_t>(
      DateTimeToUnix(EncodeDateTime(year, month, day, hour, minute, second, 0)));
  return LocalDateTimeAt(utc, 0);
}

TDateTime UTCToLocal(TDateTime utc) {
  const DateTimeParts p = DecodeDateTime(utc);
  if (p.year == 0) return utc;
  const TDateTime local = LocalDateTimeAt(static_cast<time_t>(DateTimeToUnix(utc)), p.msec);
  return local == 0 ? utc : local;
}

TDateTime TUtcToLocalConverter::operator()(TDateTime utc) {
  const DateTimeParts p = DecodeDateTime(utc);
  if (p.year == 0) return utc;
  const time_t u = static_cast<time_t>(DateTimeToUnix(utc));
  const int64_t hour = u - (((u % 3600) + 3600) % 3600);
  if (!known_ || hour != hour_) {
    known_ = true;
    hour_ = hour;
    offset_ = ZoneOffsetAt(static_cast<time_t>(hour));
    // Both ends of the hour: the same offset, and local fields that are the
    // UTC fields shifted by it (not so in zones that count leap seconds).
    const auto shiftedAt = [this](int64_t at) {
      const tm local = LocalTm(static_cast<time_t>(at));
      tm shifted{};
      const time_t wall = static_cast<time_t>(at + offset_);
      return local.tm_gmtoff == offset_ && gmtime_r(&wall, &shifted) != nullptr &&
             shifted.tm_year == local.tm_year && shifted.tm_mon == local.tm_mon && shifted.tm_mday == local.tm_mday &&
             shifted.tm_hour == local.tm_hour && shifted.tm_min == local.tm_min && shifted.tm_sec == local.tm_sec;
    };
    shifted_ = shiftedAt(hour) && shiftedAt(hour + 3599);
  }
  TDateTime local = 0;
  tm t{};
  const time_t wall = static_cast<time_t>(u + offset_);
  if (shifted_ && gmtime_r(&wall, &t)) local = DateTimeOfTm(t, p.msec);
  else local = LocalDateTimeAt(u, p.msec);
  return local == 0 ? utc : local;
}

TDateTime LocalToUTC(TDateTime local) {
  const DateTimeParts p = DecodeDateTime(local);
  if (p.year == 0) return local;
  const time_t u = InstantOfWallClock(static_cast<time_t>(DateTimeToUnix(local)));
  tm t{};
  if (!gmtime_r(&u, &t)) return local;
  const TDateTime utc = DateTimeOfTm(t, p.msec);
  return utc == 0 ? local : utc;
}

std::string TimeZoneAbbreviation(bool dstAdjusted, TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  if (p.year == 0) return {};
  time_t u = InstantOfWallClock(static_cast<time_t>(DateTimeToUnix(t)));
  if (dstAdjusted && LocalTm(u).tm_isdst > 0) u -= 3600;
  const tm local = LocalTm(u);
  std::string name = local.tm_zone ? local.tm_zone : "";
  if (const size_t at = name.find("GMT"); at != std::string::npos) name.replace(at, 3, "UTC");
  return name;
}

bool HasUTCMarker(std::string_view text) {
  return text.size() > 2 && text.find("[U]") != std::string_view::npos;
}

std::string LongDayName(int n) {
  static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                       "Friday"};
  const char* name = n >= 1 && n <= 6 ? kNames[n - 1] : "Saturday";
  return QCoreApplication::translate("DayNames", name).toStdString();
}

std::string ShortDayName(int n) {
  static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
  const char* name = n >= 1 && n <= 6 ? kNames[n - 1] : "Sat";
  return QCoreApplication::translate("DayNames", name).toStdString();
}

std::string FormatCompactDateTime(std::string_view text) {
  std::string s(text);
  InsertAt(s, "-", 5);
  InsertAt(s, "-", 8);
  InsertAt(s, " ", 11);
  InsertAt(s, ":", 14);
  InsertAt(s, ":", 17);
  return s;
}

}  // namespace tavrilon

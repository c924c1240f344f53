#include "foundation/local_time.h"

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
  tm local{};
  if (!localtime_r(&utc, &local)) throw Exception("Failed to retrieve Time Zone Information");
  TDateTime result = 0;
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, result)) return 0;
  TDateTime time = 0;
  if (!TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0, time))
    return 0;
  return ComposeDateTime(result, time);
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

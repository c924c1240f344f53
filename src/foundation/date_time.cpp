/*
 * Converts between day-count doubles and civil dates, times of day, DOS words and Unix seconds.
 * Encoding checks the fields, counts days from 1970 and shifts them by kDateDelta; decoding rounds
 * to whole milliseconds first and then splits days from time. ComposeDateTime joins the two halves
 * and so holds the sign rule for days before 1899-12-30. Now asks a replaceable source, shared
 * under a mutex, and falls back to the system clock.
 */
#include "foundation/date_time.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  // Division must round down for negative years too, so that yoe stays within 0-399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last day of a 400-year cycle, 146096,
  // becomes 145999 and gives year 399; dividing it directly would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kDateDelta = 25569;  // 1899-12-30 .. 1970-01-01
constexpr int64_t kMinDay = -693593;   // 0001-01-01
constexpr int64_t kMaxDay = 2958465;   // 9999-12-31

std::mutex g_now_mutex;
std::function<TDateTime()> g_now_source;

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  // If the local time can't be worked out, the result is UTC in whole seconds.
  if (!localtime_r(&secs, &local)) return UnixToDateTime(ts.tv_sec);
  TDateTime result = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, result);
  TDateTime time = 0;
  // A leap second arrives as 60, which TryEncodeTime would refuse, leaving the time at midnight;
  // it is held at 59 instead.
  TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                static_cast<int>(ts.tv_nsec / 1000000), time);
  return ComposeDateTime(result, time);
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  // A month outside 1-12 needs no test of its own, since DaysInMonth returns 0 and no day can
  // pass.
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int msec) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         msec >= 0 && msec < 1000;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  // On failure the result keeps the caller's value.
  if (!IsValidDate(year, month, day)) return false;
  result = static_cast<TDateTime>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (!IsValidTime(hour, minute, second, msec)) return false;
  result = static_cast<TDateTime>(((hour * 60 + minute) * 60 + second) * 1000 + msec) /
           kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r = 0;
  if (!TryEncodeTime(hour, minute, second, msec, r))
    throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  // Day -2 with time 0.75 gives -2.75, which is 18:00 on 1899-12-28. Plain addition would give
  // -1.25, a time on the following day.
  return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts p;
  // Keeps infinities, NaN and huge values away from the integer cast below. The extra day at each
  // end admits the fractions of the first and last valid days; the exact limits are tested after
  // rounding.
  if (!std::isfinite(value) || value < kMinDay - 1 || value > kMaxDay + 1) return p;
  // Rounding before the split lets a carry reach every field: 1.9999999999 becomes day 2 at 00:00,
  // never hour 24.
  const auto total = static_cast<int64_t>(std::nearbyint(value * kMSecsPerDay));
  const int64_t days = total / kMSecsPerDay;  // towards zero, like the time-of-day rule
  if (days < kMinDay || days > kMaxDay) return p;
  // The magnitude gives the time on either side of zero: for -1.25 the total is -108000000,
  // leaving day -1 and 21600000 ms.
  int64_t ms = std::llabs(total) % kMSecsPerDay;
  CivilFromDays(days - kDateDelta, p.year, p.month, p.day);
  p.msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  p.second = static_cast<int>(ms % 60);
  ms /= 60;
  p.minute = static_cast<int>(ms % 60);
  p.hour = static_cast<int>(ms / 60);
  const int64_t unix_days = days - kDateDelta;
  // Day 0 was a Thursday and gives 5. Adding 7 keeps the remainder from going negative before
  // 1970, so day -1 gives 4, Wednesday.
  p.dayOfWeek = static_cast<int>(((unix_days % 7) + 7 + 4) % 7) + 1;
  return p;
}

std::string IsoDateTimeText(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  return Fmt("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

bool IsValidDosDateTime(uint32_t value) {
  const int year = 1980 + static_cast<int>(value >> 25);
  const int month = static_cast<int>((value >> 21) & 0x0F);
  const int day = static_cast<int>((value >> 16) & 0x1F);
  const int hour = static_cast<int>((value >> 11) & 0x1F);
  const int minute = static_cast<int>((value >> 5) & 0x3F);
  // Five bits hold up to 31, so stored values 30 and 31 mean 60 and 62 seconds and fail the check.
  const int second = static_cast<int>(value & 0x1F) * 2;
  return IsValidDate(year, month, day) && IsValidTime(hour, minute, second, 0);
}

TDateTime DosDateTimeToDateTime(uint32_t value) {
  // Must come first, because EncodeDateTime throws on an impossible field.
  if (!IsValidDosDateTime(value)) return 0;
  return EncodeDateTime(1980 + static_cast<int>(value >> 25),
                        static_cast<int>((value >> 21) & 0x0F),
                        static_cast<int>((value >> 16) & 0x1F),
                        static_cast<int>((value >> 11) & 0x1F),
                        static_cast<int>((value >> 5) & 0x3F),
                        static_cast<int>(value & 0x1F) * 2, 0);
}

uint32_t DateTimeToDosDateTime(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  // The year has seven bits, 0-127 from 1980. Year 0 from a failed decode is caught here as well.
  if (p.year < 1980 || p.year > 2107) return 0;
  // 2024-03-15 gives 44 << 9 | 3 << 5 | 15, which is 0x586F.
  const uint32_t date = (static_cast<uint32_t>(p.year - 1980) << 9) |
                        (static_cast<uint32_t>(p.month) << 5) | static_cast<uint32_t>(p.day);
  const uint32_t time = (static_cast<uint32_t>(p.hour) << 11) |
                        (static_cast<uint32_t>(p.minute) << 5) |
                        static_cast<uint32_t>(p.second / 2);
  return (date << 16) | time;
}

TDateTime MillisecondsToTime(int16_t ms) {
  return ms <= 0 ? 0.0 : static_cast<TDateTime>(ms) / kMSecsPerDay;
}

TDateTime UnixToDateTime(int64_t seconds) {
  // Rounds down to the day that contains the second. For -1 the day is -1 and the rest 86399,
  // which is 23:59:59 on 1969-12-31; division towards zero would leave a negative time of day.
  const int64_t days = seconds >= 0 ? seconds / kSecondsPerDay
                                    : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
  const int64_t rest = seconds - days * kSecondsPerDay;
  return ComposeDateTime(static_cast<TDateTime>(days + kDateDelta),
                         static_cast<TDateTime>(rest) / kSecondsPerDay);
}

int64_t DateTimeToUnix(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  // Year 0 marks a value that could not be decoded; callers can't tell its 0 from the epoch
  // itself.
  if (p.year == 0) return 0;
  const int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                     static_cast<unsigned>(p.day));
  return days * kSecondsPerDay + (p.hour * 60 + p.minute) * 60 + p.second;
}

TDateTime Now() {
  std::function<TDateTime()> source;
  {
    // The source is copied under the lock and called after it is released, so a source may call
    // SetNowSource without deadlock.
    std::lock_guard<std::mutex> lock(g_now_mutex);
    source = g_now_source;
  }
  return source ? source() : SystemNow();
}

void SetNowSource(std::function<TDateTime()> source) {
  std::lock_guard<std::mutex> lock(g_now_mutex);
  g_now_source = std::move(source);
}

}  // namespace tavrilon

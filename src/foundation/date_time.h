// The program's date-time type and the device time encodings.
//
// `TDateTime` is a double counting days since 1899-12-30; the fraction is the time
// of day.  Values before that day keep the time of day as the magnitude of the
// fraction (-1.25 is 1899-12-29 06:00).  Device files store it raw, so the
// representation is part of the file formats.  Civil dates are converted with pure
// arithmetic (proleptic Gregorian calendar), never through the C library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavrilon {

using TDateTime = double;

// 1970-01-01 00:00 as a TDateTime.
inline constexpr TDateTime kUnixEpochDateTime = 25569.0;
inline constexpr int kSecondsPerDay = 86400;
inline constexpr int kMSecsPerDay = 86400000;

bool IsLeapYear(int year);
// Days of the month, 0 for a month outside 1-12.
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec);

// Days since 1899-12-30 of a civil date (any valid date of years 1-9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// As above; an invalid argument raises EConvertError.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec);
// Joins a whole-day date and a time of day (the time counts away from zero).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday
};
// Splits a date-time; the time of day is rounded to the nearest millisecond (a
// value that rounds up to midnight moves to the next day).  A value outside the
// years 1-9999 or not finite gives all-zero parts.
DateTimeParts DecodeDateTime(TDateTime value);

// "yyyy-MM-dd HH:mm:ss", the date text of files, lists and messages.
std::string IsoDateTimeText(TDateTime t);

// DOS date-time: date word in the high 16 bits (year-1980 in bits 15-9, month 8-5,
// day 4-0), time word in the low 16 bits (hours 15-11, minutes 10-5, seconds/2 4-0).
bool IsValidDosDateTime(uint32_t value);
// The date-time of a DOS date-time, without any time-zone change.  A value with an
// impossible field (month 0 or 13, day 0 or 31 of a 30-day month, hour 24 and more,
// minute 60 and more, seconds 60 and more) gives 0, the "no date" value that the
// recording filters drop as damaged time data.
TDateTime DosDateTimeToDateTime(uint32_t value);
// The DOS date-time of a date-time; seconds are rounded down to even.  A date
// before 1980 or after 2107 (or not finite) gives 0.
uint32_t DateTimeToDosDateTime(TDateTime value);

// The time of day of a count of milliseconds; a negative count counts as 0.
TDateTime MillisecondsToTime(int16_t ms);

// Seconds since 1970-01-01 00:00 and back, without time-zone change.
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime value);

// The current local date-time.  Tests replace the source with SetNowSource and
// restore the clock with an empty function.
TDateTime Now();
void SetNowSource(std::function<TDateTime()> source);

}  // namespace tavrilon

/*
 * Checks the functions that cut fixed-column GPS lines into fields and display texts, and those
 * that turn UTC texts into local date-times. kLine is the sample most GPS cases share, so its
 * column positions must stay as they are. Both suites repeat under each locale and zone of
 * LocaleZoneTest. Tests whose result depends on the zone set TZ again themselves, so that one
 * expected value holds in every repetition.
 */
#include "foundation/gps_text.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/local_time.h"
#include "locale_zone.h"

namespace tavrilon {
namespace {

// Empty classes that only give the two groups their own suite names. Each suite needs its own
// instantiation at the end of the file, or its TEST_P cases do not run.
class GpsText : public test::LocaleZoneTest {};
class LocalTime : public test::LocaleZoneTest {};

// Columns: 1 kind, 2-11 date, 13-20 clock, 23-28 fix time, 30-39 latitude,
// 41-51 longitude, then the speed.
const std::string kLine = "G2024-03-01 00:10:05  001003 5740.1234N 01158.5678E $S12.5;";

TEST_P(GpsText, ColumnLayout) {
  EXPECT_EQ(GpsDateField(kLine), "2024-03-01");
  EXPECT_EQ(GpsClockField(kLine), "00:10:05");
  EXPECT_EQ(GpsUtcTimeField(kLine), "001003");
  EXPECT_EQ(GpsLatitudeField(kLine), "5740.1234N");
  EXPECT_EQ(GpsLongitudeField(kLine), "01158.5678E");
  EXPECT_EQ(LatitudeDegrees("5740.1234N"), "57");
  EXPECT_EQ(LatitudeMinutes("5740.1234N"), "40.1234");
  EXPECT_EQ(LongitudeDegrees("01158.5678E"), "011");
  EXPECT_EQ(LongitudeMinutes("01158.5678E"), "58.5678");
  // The speed is what stands between "$S" and ";", here "12.5". Without the marker, or with
  // nothing after it, the result is empty.
  EXPECT_EQ(GpsSpeedText(kLine), "12.5");
  EXPECT_EQ(GpsSpeedText("no speed here"), "");
  EXPECT_EQ(GpsSpeedText("x$S"), "");
  EXPECT_EQ(GpsSpeedText("x$S;"), "");
  // Short lines give short or empty fields, never a read past the end.
  EXPECT_EQ(GpsLatitudeField("G2024-03-01 00:10:05  001003 57"), "57");
  // The longitude starts at column 41, so this five-character line has nothing to give.
  EXPECT_EQ(GpsLongitudeField("G2024"), "");
  EXPECT_EQ(GpsDateField(""), "");
}

// The last letter decides, in either case. The flag picks the short form (true) or the word
// (false); an unknown letter such as "X" passes through in the short form but gives an empty word.
TEST_P(GpsText, Hemispheres) {
  EXPECT_EQ(LatitudeHemisphere("3344.0000s", true), "S");
  EXPECT_EQ(LatitudeHemisphere("3344.0000s", false), "South");
  EXPECT_EQ(LatitudeHemisphere("3344.0000N", false), "North");
  EXPECT_EQ(LatitudeHemisphere("3344.0000X", true), "X");
  EXPECT_EQ(LatitudeHemisphere("3344.0000X", false), "");
  EXPECT_EQ(LongitudeHemisphere("01158.5678w", false), "West");
  EXPECT_EQ(LongitudeHemisphere("01158.5678E", false), "East");
  EXPECT_EQ(LongitudeHemisphere("", true), "");
}

TEST_P(GpsText, PositionTexts) {
  EXPECT_EQ(GpsPositionText(kLine, true), "57° 40.1234' N, 011° 58.5678' E");
  EXPECT_EQ(GpsPositionText(kLine, false), "57° 40.1234' North, 011° 58.5678' East");
  // Kind "E" marks an error line: the text after the letter is the message, shown without its
  // final full stop.
  EXPECT_EQ(GpsPositionText("EGPS timeout.", true), "Error: GPS timeout");
  EXPECT_EQ(GpsPositionText("E", true), "Error: ");
  // Cutting kLine to 50 characters drops only column 51, the "E" of the longitude, and that alone
  // makes the position invalid.
  for (const std::string& bad : {std::string(), kLine.substr(0, 50), std::string("G2024-03-01")})
    EXPECT_EQ(GpsPositionText(bad, true), "Invalid position data!") << bad;
}

TEST_P(LocalTime, FormatCompactDateTime) {
  // The digits are cut by position and the separators are put in regardless, so "2024" fills the
  // year and leaves "-- ::" behind it.
  EXPECT_EQ(FormatCompactDateTime("20240131235959"), "2024-01-31 23:59:59");
  EXPECT_EQ(FormatCompactDateTime("2024"), "2024-- ::");
  EXPECT_EQ(FormatCompactDateTime(""), "-- ::");
}

// Local results of UTC texts under two sets of time-zone rules (each case sets
// its own).
TEST_P(LocalTime, UtcTextsToLocalTimeInTwoZones) {
  // Both "hh:mm:ss" and "hhmmss" clocks are accepted. In the POSIX-style zones the number counts
  // hours west of UTC, so EST5 is behind and AEST-10 ahead. On 2024-03-10, 07:00:00 UTC would be
  // 02:00 EST, the moment the clock jumps to 03:00.
  struct Case {
    const char* tz;
    const char* utc;
    int y, m, d, h, n, s;
  } cases[] = {
      {"Europe/Stockholm", "2024-01-15 12:00:00", 2024, 1, 15, 13, 0, 0},
      {"Europe/Stockholm", "2024-07-15 120000", 2024, 7, 15, 14, 0, 0},
      {"Europe/Stockholm", "2024-12-31 23:30:00", 2025, 1, 1, 0, 30, 0},
      {"Europe/Stockholm", "2024-03-31 00:59:59", 2024, 3, 31, 1, 59, 59},  // before the change
      {"Europe/Stockholm", "2024-03-31 01:00:00", 2024, 3, 31, 3, 0, 0},    // after it
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-01 00:10:05", 2024, 2, 29, 19, 10, 5},
      {"EST5EDT,M3.2.0,M11.1.0", "2023-03-01 03:00:00", 2023, 2, 28, 22, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-07-01 02:00:00", 2024, 6, 30, 22, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-01-01 000000", 2023, 12, 31, 19, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10 06:59:59", 2024, 3, 10, 1, 59, 59},
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10 07:00:00", 2024, 3, 10, 3, 0, 0},
      // Southern hemisphere: daylight saving time lies around the turn of the year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-01-15 12:00:00", 2024, 1, 15, 23, 0, 0},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-07-15 12:00:00", 2024, 7, 15, 22, 0, 0},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "2024-12-31 13:30:00", 2025, 1, 1, 0, 30, 0},
      {"UTC", "2000-02-29 23:59:59", 2000, 2, 29, 23, 59, 59},
  };
  for (const auto& c : cases) {
    // Overrides the zone set by the fixture, for this case only.
    test::ScopedEnv tz("TZ", c.tz);
    EXPECT_DOUBLE_EQ(UtcTextToLocalDateTime(c.utc), EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, 0))
        << c.tz << " " << c.utc;
  }
}

// Two kinds of failure are told apart: a wrong length or a number out of range gives 0, while a
// part that is no number raises EConvertError. "-1" does parse, so "12:-1:00" falls in the first
// group and "12:a1:00" in the second.
TEST_P(LocalTime, WrongLengthsAndImpossibleDatesGiveZeroAndBadNumbersRaise) {
  test::ScopedEnv tz("TZ", "Europe/Stockholm");
  EXPECT_EQ(UtcTextToLocalDateTime("2024-01-15 12:00:0"), 0);  // 18 characters
  EXPECT_EQ(UtcTextToLocalDateTime(""), 0);
  EXPECT_EQ(UtcTextToLocalDateTime("2024-13-01 00:00:00"), 0);
  EXPECT_EQ(UtcTextToLocalDateTime("2024-00-01 00:00:00"), 0);
  EXPECT_EQ(UtcTextToLocalDateTime("2023-02-29 00:00:00"), 0);
  EXPECT_EQ(UtcTextToLocalDateTime("2024-01-01 24:00:00"), 0);
  EXPECT_EQ(UtcTextToLocalDateTime("2024-01-01 12:-1:00"), 0);
  EXPECT_THROW(UtcTextToLocalDateTime("2024-xx-01 00:00:00"), EConvertError);
  EXPECT_THROW(UtcTextToLocalDateTime("2024-01-01 12:a1:00"), EConvertError);
}

TEST_P(GpsText, LocalTimeAndClockDifference) {
  test::ScopedEnv tz("TZ", "EST5EDT,M3.2.0,M11.1.0");
  // The date field is joined with the fix time 001003, not with the clock field: 00:10:03 UTC on
  // March 1 is 19:10:03 on February 29 in EST. Only the time and the day are looked for, which
  // leaves the rest of the date format open.
  const std::string text = GpsLocalTimeText(kLine);
  EXPECT_NE(text.find("19:10:03"), std::string::npos) << text;
  EXPECT_NE(text.find("29"), std::string::npos) << text;
  EXPECT_EQ(GpsLocalTimeText("G2024-13-01 00:10:05  001003"), "");
  EXPECT_EQ(GpsLocalTimeText("Gxxxx-03-01 00:10:05  001003"), "");
  EXPECT_EQ(GpsLocalTimeText("short"), "");

  // This is the line's own clock, 00:10:05 UTC, in EST. The difference is therefore exactly what
  // each case adds or subtracts, positive when the given clock is ahead of the line.
  const TDateTime clock = EncodeDateTime(2024, 2, 29, 19, 10, 5, 0);
  EXPECT_EQ(GpsClockDiffText(kLine, clock + EncodeTime(1, 2, 3, 0)), "01:02:03");
  EXPECT_EQ(GpsClockDiffText(kLine, clock - EncodeTime(0, 0, 7, 0)), "-00:00:07");
  // Whole days are dropped: two days and five minutes show as five minutes.
  EXPECT_EQ(GpsClockDiffText(kLine, clock + 2 + EncodeTime(0, 5, 0, 0)), "00:05:00");
  EXPECT_EQ(GpsClockDiffText("short", clock), "");
  // Unlike GpsLocalTimeText, which gives an empty text for bad digits, this function lets the
  // conversion error out.
  EXPECT_THROW(GpsClockDiffText("G2024-03-01 0x:10:05", clock), EConvertError);
}

TAVRILON_LOCALES_AND_ZONES(GpsText);
TAVRILON_LOCALES_AND_ZONES(LocalTime);

}  // namespace
}  // namespace tavrilon

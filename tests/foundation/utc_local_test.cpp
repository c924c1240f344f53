// UTC and local time by the zone's rules: known offsets in summer and winter,
// both change-over days, exact round trips, the zone abbreviation, the UTC
// marker of a recording's user text and the day names.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "foundation/date_time.h"
#include "foundation/local_time.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// Each zone with its offsets (hours) on 1 January and 1 July, and its change-over
// days: in spring the local hour skipped, in autumn the local hour repeated
// (UTC hours at which those local hours begin).
struct Zone {
  const char* tz;
  int winter, summer;
  int springYear, springMonth, springDay, springUtcHour;
  int autumnMonth, autumnDay, autumnUtcHour;
};

constexpr Zone kZones[] = {
    {"Europe/Stockholm", 1, 2, 2024, 3, 31, 1, 10, 27, 1},
    {"America/New_York", -5, -4, 2024, 3, 10, 7, 11, 3, 6},
    {"EST5EDT,M3.2.0,M11.1.0", -5, -4, 2024, 3, 10, 7, 11, 3, 6},
    {"UTC", 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

class UtcLocal : public ::testing::TestWithParam<Zone> {
 protected:
  test::ScopedEnv zone_{"TZ", GetParam().tz};
};

TDateTime At(int y, int m, int d, int h, int n = 0, int s = 0, int ms = 0) {
  return EncodeDateTime(y, m, d, h, n, s, ms);
}

TEST_P(UtcLocal, NoonUtcInWinterAndSummer) {
  const Zone& z = GetParam();
  // 12:00 UTC on 1 July is 14:00 in Stockholm, on 1 January 13:00.
  EXPECT_EQ(UTCToLocal(At(2024, 7, 1, 12)), At(2024, 7, 1, 12 + z.summer));
  EXPECT_EQ(UTCToLocal(At(2024, 1, 1, 12)), At(2024, 1, 1, 12 + z.winter));
  EXPECT_EQ(LocalToUTC(At(2024, 7, 1, 12 + z.summer)), At(2024, 7, 1, 12));
  EXPECT_EQ(LocalToUTC(At(2024, 1, 1, 12 + z.winter)), At(2024, 1, 1, 12));
  // The millisecond is kept, and the date follows the hour across midnight.
  const DateTimeParts p = DecodeDateTime(UTCToLocal(At(2024, 1, 1, 0, 30, 15, 250)));
  EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec}),
            (std::array{z.winter < 0 ? 2023 : 2024, z.winter < 0 ? 12 : 1, z.winter < 0 ? 31 : 1,
                        (24 + z.winter) % 24, 30, 15, 250}));
}

TEST_P(UtcLocal, ChangeOverDays) {
  const Zone& z = GetParam();
  if (z.summer == z.winter) GTEST_SKIP() << "no daylight-saving time";
  const int y = z.springYear;
  // Spring: the last second before the change, the change itself.
  const TDateTime change = At(y, z.springMonth, z.springDay, z.springUtcHour);
  const int skipped = z.springUtcHour + z.winter;  // the local hour that does not occur
  EXPECT_EQ(UTCToLocal(At(y, z.springMonth, z.springDay, z.springUtcHour - 1, 59, 59)), At(y, z.springMonth, z.springDay, skipped - 1, 59, 59));
  EXPECT_EQ(UTCToLocal(change), At(y, z.springMonth, z.springDay, skipped + 1));
  // A skipped local time moves forward by the hour that is missing.
  EXPECT_EQ(LocalToUTC(At(y, z.springMonth, z.springDay, skipped, 30)),
            At(y, z.springMonth, z.springDay, z.springUtcHour, 30));
  EXPECT_EQ(UTCToLocal(LocalToUTC(At(y, z.springMonth, z.springDay, skipped, 30))),
            At(y, z.springMonth, z.springDay, skipped + 1, 30));

  // Autumn: the local hour repeated; both UTC instants show it, and it reads
  // back as the earlier one.
  const TDateTime firstPass = At(y, z.autumnMonth, z.autumnDay, z.autumnUtcHour - 1, 30);
  const TDateTime secondPass = At(y, z.autumnMonth, z.autumnDay, z.autumnUtcHour, 30);
  const int repeated = z.autumnUtcHour + z.winter;
  const TDateTime localRepeated = At(y, z.autumnMonth, z.autumnDay, repeated, 30);
  EXPECT_EQ(UTCToLocal(firstPass), localRepeated);
  EXPECT_EQ(UTCToLocal(secondPass), localRepeated);
  EXPECT_EQ(LocalToUTC(localRepeated), firstPass);
  EXPECT_EQ(UTCToLocal(At(y, z.autumnMonth, z.autumnDay, z.autumnUtcHour + 1)),
            At(y, z.autumnMonth, z.autumnDay, repeated + 1));
}

TEST_P(UtcLocal, RoundTripsOverAYear) {
  // Every 1023 seconds from 2024 into 2025 (no summer hour added or taken off
  // on top of the zone's rules): LocalToUTC undoes UTCToLocal exactly, but for
  // the second pass through the repeated hour, which reads back as the first;
  // UTCToLocal undoes LocalToUTC wherever the local time exists, and a local
  // time in the skipped hour comes back one hour later.
  const Zone& z = GetParam();
  const int64_t start = DateTimeToUnix(At(2024, 1, 1, 0));
  int forward = 0, repeated = 0;
  for (int k = 0; k < 32000; ++k) {
    const DateTimeParts p = DecodeDateTime(UnixToDateTime(start + k * 1023LL));
    const TDateTime t = At(p.year, p.month, p.day, p.hour, p.minute, p.second, k % 2 ? 500 : 0);
    const TDateTime local = UTCToLocal(t);
    const TDateTime utc = LocalToUTC(local);
    if (utc != t) {
      ASSERT_NEAR((t - utc) * 24, 1.0, 1e-6) << k;
      ++repeated;
    }
    const double offsetHours = (local - t) * 24;
    ASSERT_TRUE(std::abs(offsetHours - z.winter) < 1e-6 || std::abs(offsetHours - z.summer) < 1e-6)
        << k << " " << offsetHours;
    // Read the other way.
    const TDateTime back = UTCToLocal(LocalToUTC(t));
    if (back != t) {
      ASSERT_NEAR((back - t) * 24, 1.0, 1e-6) << k;
      ++forward;
    }
  }
  // Only the samples inside the one skipped and the one repeated hour (three
  // or four, 1023 s apart) moved.
  const int lo = z.summer == z.winter ? 0 : 3, hi = z.summer == z.winter ? 0 : 4;
  EXPECT_TRUE(forward >= lo && forward <= hi) << forward;
  EXPECT_TRUE(repeated >= lo && repeated <= hi) << repeated;
}

TEST_P(UtcLocal, AbbreviationAtTheInstant) {
  const std::string tz = GetParam().tz;
  const std::string winter = TimeZoneAbbreviation(false, At(2024, 1, 15, 12));
  const std::string summer = TimeZoneAbbreviation(false, At(2024, 7, 15, 12));
  if (tz == "Europe/Stockholm") {
    EXPECT_EQ(winter, "CET");
    EXPECT_EQ(summer, "CEST");
    // An hour after the spring change, with the hour taken off: still winter.
    EXPECT_EQ(TimeZoneAbbreviation(true, At(2024, 3, 31, 3, 30)), "CET");
    EXPECT_EQ(TimeZoneAbbreviation(false, At(2024, 3, 31, 3, 30)), "CEST");
  } else if (tz == "UTC") {
    EXPECT_EQ(winter, "UTC");
    EXPECT_EQ(summer, "UTC");
  } else {
    EXPECT_EQ(winter, "EST");
    EXPECT_EQ(summer, "EDT");
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, UtcLocal, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                           std::string name = info.param.tz;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The converter for many values gives what UTCToLocal gives, value for value,
// across change-overs, in zones with half- and quarter-hour offsets, a
// half-hour change and leap seconds, for values in rising order and for
// values that jump about.
TEST(UtcLocalMany, ConverterGivesWhatUTCToLocalGives) {
  for (const char* tz : {"Europe/Stockholm", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kathmandu",
                         "right/Europe/Stockholm", "EST5EDT,M3.2.0,M11.1.0", "UTC"}) {
    SCOPED_TRACE(tz);
    test::ScopedEnv zone("TZ", tz);
    TUtcToLocalConverter toLocal;
    int differ = 0;
    const auto check = [&](TDateTime t) {
      const TDateTime many = toLocal(t), one = UTCToLocal(t);
      if (many != one) ADD_FAILURE() << ++differ << ": " << std::to_string(t) << " gives " << std::to_string(many)
                                     << ", not " << std::to_string(one);
    };
    // Every 7 min 13.25 s over two years: both change-overs of each year.
    const TDateTime start = At(2023, 1, 1, 0), step = (7 * 60 + 13.25) / 86400.0;
    for (TDateTime t = start; t < start + 731; t += step) check(t);
    // Jumps back and forth, values outside the years, and the seconds around a change.
    for (const TDateTime t : {At(2024, 3, 31, 0, 59, 59, 999), At(2024, 3, 31, 1), At(2016, 12, 31, 23, 59, 59, 500),
                              At(2017, 1, 1, 0), At(1960, 6, 1, 12), -700000.0, 3000000.0, At(2024, 10, 27, 0, 59, 59),
                              At(2024, 10, 27, 1, 0, 1), At(2024, 4, 6, 15, 30), At(2024, 4, 6, 15, 29, 59)})
      check(t);
    EXPECT_EQ(differ, 0);
  }
}

TEST(UtcLocalText, GmtIsShownAsUtc) {
  for (const char* tz : {"Europe/London", "GMT0"}) {
    test::ScopedEnv zone("TZ", tz);
    EXPECT_EQ(TimeZoneAbbreviation(false, EncodeDateTime(2024, 1, 15, 12, 0, 0, 0)), "UTC") << tz;
  }
  test::ScopedEnv zone("TZ", "Europe/London");
  EXPECT_EQ(TimeZoneAbbreviation(false, EncodeDateTime(2024, 7, 15, 12, 0, 0, 0)), "BST");
}

TEST(UtcLocalText, UtcMarker) {
  const struct {
    const char* text;
    bool marked;
  } cases[] = {
      {"[U]", true},          {"Truck 7 [U]", true}, {"[U", false},
      {"", false},            {"[u]", false},        {"[U]tc logger", true},
      {"U]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasUTCMarker(c.text), c.marked) << c.text;
}

TEST(UtcLocalText, DayNames) {
  const char* longNames[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday", "Saturday"};
  const char* shortNames[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sat"};
  for (int n = 0; n <= 8; ++n) {
    EXPECT_EQ(LongDayName(n), longNames[n]) << n;
    EXPECT_EQ(ShortDayName(n), shortNames[n]) << n;
  }
  EXPECT_EQ(ShortDayName(-1), "Sat");
  // The day of week of a decoded date names the right day.
  EXPECT_EQ(LongDayName(DecodeDateTime(EncodeDate(2024, 7, 1)).dayOfWeek), "Monday");
}

}  // namespace
}  // namespace tavrilon

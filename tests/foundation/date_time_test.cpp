/*
 * Checks conversions between civil dates, TDateTime values (days since 30 December 1899, with the
 * time of day as the fraction), packed DOS date-times and Unix seconds. EncodeDateTime is first
 * pinned to literal numbers, and later tests then build their expected values with it. The TEST_P
 * cases repeat the DOS conversions for the parameters of the locale and zone fixture.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "locale_zone.h"

namespace tavrilon {
namespace {

// DOS date-times carry no zone: the local rules never change them.
class DosDateTime : public test::LocaleZoneTest {};

TEST(DateTime, EncodeAndDecodeKnownDates) {
  struct Case {
    int y, m, d, h, n, s, ms;
    double value;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},
      {1970, 1, 1, 0, 0, 0, 0, 25569.0},
      {2000, 2, 29, 12, 0, 0, 0, 36585.5},
      {1899, 12, 29, 6, 0, 0, 0, -1.25},  // time of day counts away from zero
      {2024, 1, 31, 23, 59, 59, 0, 45322.0 + 86399.0 / 86400.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms), c.value) << c.y;
    DateTimeParts p = DecodeDateTime(c.value);
    EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec}),
              (std::array{c.y, c.m, c.d, c.h, c.n, c.s, c.ms}))
        << c.value;
  }
  // Weekdays count from Sunday = 1, which makes Thursday 5.
  EXPECT_EQ(DecodeDateTime(25569.0).dayOfWeek, 5);  // a Thursday
}

TEST(DateTime, InvalidCivilDatesAreRejected) {
  TDateTime r = 7;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, r));  // centuries are no leap years...
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, r));   // ...unless divisible by 400
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, r));
  EXPECT_FALSE(TryEncodeDate(2023, 0, 1, r));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, r));
  EXPECT_THROW(EncodeDate(2023, 4, 31), EConvertError);
  // A value without a civil date, such as NaN or 1e12 days, is reported by year 0 and not by an
  // exception.
  EXPECT_EQ(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()).year, 0);
  EXPECT_EQ(DecodeDateTime(1e12).year, 0);
}

// The fraction is about 0.009 ms short of midnight, so rounding to whole milliseconds gives 24:00.
// That has to carry into the date: 31 January becomes 1 February, 00:00.
TEST(DateTime, AlmostMidnightRoundsIntoNextDay) {
  DateTimeParts p = DecodeDateTime(45322.0 + 0.9999999999);
  EXPECT_EQ((std::array{p.month, p.day, p.hour, p.minute}), (std::array{2, 1, 0, 0}));
}

// From the top bit down the fields are year - 1980, month, day, hour, minute and seconds / 2: 44
// means 2024 and 29 means 58 seconds. Seconds in this table must be even, because the reverse
// conversion is compared exactly.
TEST_P(DosDateTime, KnownValuesBothWays) {
  struct Case {
    uint32_t dos;
    int y, m, d, h, n, s;
  } cases[] = {
      {0x00210000, 1980, 1, 1, 0, 0, 0},
      {(44u << 25 | 1u << 21 | 31u << 16) | (23u << 11 | 59u << 5 | 29u), 2024, 1, 31, 23, 59, 58},
      {(127u << 25 | 12u << 21 | 31u << 16) | (12u << 11 | 30u << 5 | 0u), 2107, 12, 31, 12, 30, 0},
      // Times that do not exist locally (spring-forward gaps) are kept as they are.
      {(44u << 25 | 3u << 21 | 31u << 16) | (2u << 11 | 30u << 5 | 0u), 2024, 3, 31, 2, 30, 0},
      {(44u << 25 | 3u << 21 | 10u << 16) | (2u << 11 | 15u << 5 | 5u), 2024, 3, 10, 2, 15, 10},
  };
  for (const auto& c : cases) {
    const TDateTime expected = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, 0);
    EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(c.dos), expected) << std::hex << c.dos;
    EXPECT_EQ(DateTimeToDosDateTime(expected), c.dos) << c.y;
  }
}

// Odd seconds and milliseconds are dropped, not rounded: 59.999 s comes back as 58 s.
TEST_P(DosDateTime, RoundTripHasTwoSecondResolution) {
  for (int s = 0; s < 60; ++s) {
    const TDateTime t = EncodeDateTime(2015, 6, 30, 17, 45, s, 999);
    const TDateTime back = DosDateTimeToDateTime(DateTimeToDosDateTime(t));
    EXPECT_DOUBLE_EQ(back, EncodeDateTime(2015, 6, 30, 17, 45, s - s % 2, 0)) << s;
  }
}

TEST_P(DosDateTime, ImpossibleFieldsGiveZeroAndOutOfRangeDatesGiveZero) {
  const uint32_t good = (30u << 25 | 5u << 21 | 15u << 16) | (10u << 11 | 20u << 5 | 5u);
  ASSERT_TRUE(IsValidDosDateTime(good));
  // The bit fields can hold more than a calendar allows (4 bits reach month 15, 6 bits minute 63),
  // so each entry breaks one rule that the layout does not.
  const uint32_t bad[] = {
      good & ~(0xFu << 21),                           // month 0
      (good & ~(0xFu << 21)) | 13u << 21,             // month 13
      good & ~(0x1Fu << 16),                          // day 0
      (good & ~(0xFu << 21 | 0x1Fu << 16)) | 4u << 21 | 31u << 16,  // 31 April
      (30u << 25 | 2u << 21 | 29u << 16),             // 29 February 2010
      (good & ~(0x1Fu << 11)) | 24u << 11,            // hour 24
      (good & ~(0x3Fu << 5)) | 60u << 5,              // minute 60
      (good & ~0x1Fu) | 30u,                          // second 60
  };
  for (uint32_t v : bad) {
    EXPECT_FALSE(IsValidDosDateTime(v)) << std::hex << v;
    EXPECT_EQ(DosDateTimeToDateTime(v), 0.0) << std::hex << v;
  }
  // Seven year bits cover 1980 to 2107; the days just outside give 0.
  EXPECT_EQ(DateTimeToDosDateTime(EncodeDate(1979, 12, 31)), 0u);
  EXPECT_EQ(DateTimeToDosDateTime(EncodeDate(2108, 1, 1)), 0u);
  EXPECT_EQ(DateTimeToDosDateTime(std::numeric_limits<double>::infinity()), 0u);
}

TEST(DateTime, MillisecondsToTime) {
  EXPECT_EQ(MillisecondsToTime(-5), 0.0);
  DateTimeParts p = DecodeDateTime(MillisecondsToTime(32767));
  EXPECT_EQ((std::array{p.hour, p.minute, p.second, p.msec}), (std::array{0, 0, 32, 767}));
}

TEST(DateTime, UnixSecondsBothWays) {
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), kUnixEpochDateTime);
  EXPECT_DOUBLE_EQ(UnixToDateTime(1706745599), EncodeDateTime(2024, 1, 31, 23, 59, 59, 0));
  // 64800 s is 18 hours, so this is 06:00 on 29 December 1899. That is -1.25, not -0.75, since the
  // fraction counts away from zero. The LL keeps the product from overflowing 32 bits.
  EXPECT_DOUBLE_EQ(UnixToDateTime(-86400 * 25569LL - 64800), -1.25);
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 1, 31, 23, 59, 59, 0)), 1706745599);
}

TEST(DateTime, NowIsInjectable) {
  // The source outlives this test, so it must be reset before other tests read the clock.
  SetNowSource([] { return 12345.5; });
  EXPECT_EQ(Now(), 12345.5);
  SetNowSource(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TAVRILON_LOCALES_AND_ZONES(DosDateTime);

}  // namespace
}  // namespace tavrilon

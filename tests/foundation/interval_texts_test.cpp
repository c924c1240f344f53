/*
 * Checks the short duration texts made from seconds, from packed 16-bit interval words and from
 * day fractions.
 */
#include "foundation/interval_texts.h"

#include <gtest/gtest.h>

#include "locale_zone.h"

namespace tavrilon {
namespace {

class IntervalTexts : public test::LocaleZoneTest {};

// Parts that are zero are left out: 86405 is one day and 5 seconds, "1d 5s". Zero itself gives
// "0m".
TEST_P(IntervalTexts, SecondsText) {
  const std::pair<int32_t, const char*> cases[] = {
      {90061, "1d 1h 1m 1s"}, {3600, "1h"}, {0, "0m"}, {-1, ""},
      {86405, "1d 5s"},       {59, "59s"},  {2147483647, "24855d 3h 14m 7s"}};
  for (auto [s, text] : cases) EXPECT_EQ(SecondsText(s), text) << s;
}

// The top two bits of a word choose the unit, 10 for minutes and 11 for hours, and the low 14 bits
// hold the count. With false the whole word counts as seconds: 0x8005 is 32773.
TEST_P(IntervalTexts, IntervalWords) {
  EXPECT_EQ(IntervalResolution(0x7FFF), TResolution::rSec);
  EXPECT_EQ(IntervalResolution(0x8005), TResolution::rMin);
  EXPECT_EQ(IntervalResolution(0xC002), TResolution::rHour);
  EXPECT_EQ(IntervalValueText(0x8005, true), "5m");
  EXPECT_EQ(IntervalValueText(0xC002, true), "2h");
  EXPECT_EQ(IntervalValueText(0x8005, false), "9h 6m 13s");
  EXPECT_EQ(IntervalValueText(0x003C, true), "1m");
  EXPECT_EQ(IntervalValueText(0xFFFF, true), "682d 15h");  // 16383 hours
}

TEST_P(IntervalTexts, DurationRoundsHalvesToEven) {
  EXPECT_EQ(DurationText(1.0 + 1.0 / 24), "1d 1h");
  EXPECT_EQ(DurationText(2.5 / 86400), "2s");
  EXPECT_EQ(DurationText(3.5 / 86400), "4s");
  EXPECT_EQ(DurationText(0), "0m");
  EXPECT_EQ(DurationText(-1), "");
}

TAVRILON_LOCALES_AND_ZONES(IntervalTexts);

}  // namespace
}  // namespace tavrilon

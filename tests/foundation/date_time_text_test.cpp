// Date-times written by the graph's time-scale patterns, and DateTimeToStr
// texts read back, in the C locale and a German one (whose date separator is a
// dot and whose short dates have two-digit years).
#include <gtest/gtest.h>

#include <string>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/user_locale.h"
#include "test_support.h"

namespace tavrilon {
namespace {

class DateTimeText : public ::testing::TestWithParam<const char*> {
 protected:
  bool German() const { return std::string(GetParam()) != "C"; }

  test::ScopedLocale locale_{GetParam()};
};

TEST_P(DateTimeText, TimeScalePatterns) {
  const TDateTime t = EncodeDateTime(2024, 7, 1, 14, 5, 9, 0);
  const std::string shortTime = German() ? "14:05" : "14:05:09";  // the locale's "t"
  const char sep = German() ? '.' : '/';
  const struct {
    const char* pattern;
    std::string text;
  } cases[] = {
      {"tt", "14:05:09"},
      {"t", shortTime},
      {"dd t", "01 " + shortTime},
      {"mm/dd t", std::string("07") + sep + "01 " + shortTime},
      {"mm/dd", std::string("07") + sep + "01"},
      {"yyyy/mm/dd", std::string("2024") + sep + "07" + sep + "01"},
      {"d.m.yy", "1.7.24"},
      {"'at' tt", "at 14:05:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t), c.text) << c.pattern;
  // Before noon and on the last day of a year.
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd tt", EncodeDateTime(1999, 12, 31, 7, 0, 0, 0)),
            std::string("1999") + sep + "12" + sep + "31 07:00:00");
}

TEST_P(DateTimeText, StrToDateTimeReadsWhatDateTimeToStrWrites) {
  SetNowSource([] { return EncodeDateTime(2026, 12, 12, 12, 0, 0, 0); });
  for (const TDateTime t :
       {EncodeDateTime(2024, 7, 1, 14, 5, 9, 0), EncodeDateTime(2024, 2, 29, 0, 0, 0, 0),
        EncodeDateTime(1999, 12, 31, 23, 59, 59, 0), EncodeDateTime(2070, 1, 2, 3, 4, 5, 0),
        // A leap day whose two-digit year would not be one a century earlier.
        EncodeDateTime(2000, 2, 29, 12, 30, 0, 0)}) {
    const std::string text = DateTimeToStr(t);
    EXPECT_EQ(StrToDateTime(text), t) << text;
  }
  // The time may be left out.
  const std::string day = DateTimeToStr(EncodeDate(2024, 3, 31));
  EXPECT_EQ(StrToDateTime(day.substr(0, day.rfind(' '))), EncodeDate(2024, 3, 31));
  SetNowSource({});
}

TEST_P(DateTimeText, StrToDateTimeRejectsOtherTexts) {
  const std::string good = DateTimeToStr(EncodeDateTime(2024, 7, 1, 14, 5, 9, 0));
  // 29 February of a year that has none (2001; 2101 has none either).
  std::string noLeapDay = DateTimeToStr(EncodeDateTime(2001, 2, 28, 1, 0, 0, 0));
  noLeapDay.replace(noLeapDay.find("28"), 2, "29");
  for (const std::string& bad : {std::string(), std::string("today"), good + " x", noLeapDay,
                                 good.substr(0, good.size() - 3) + ":99", std::string("31.02.24"),
                                 std::string("31 Feb 2024")}) {
    EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, DateTimeText, ::testing::ValuesIn(test::kTestLocales),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? std::string("C")
                                                                 : std::string("de_DE");
                         });

}  // namespace
}  // namespace tavrilon

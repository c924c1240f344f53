/*
 * Runs a table of configuration values, from unset to text, through the conversions to bool,
 * integer and text and compares each result with the expected one.
 */
#include <gtest/gtest.h>

#include "comm/config_value.h"
#include "test_support.h"

namespace tavrilon {
namespace {

TEST(ConfigValue, Conversions) {
  struct Case {
    TConfigValue value;
    bool asBool;
    std::optional<int64_t> asInt;
    const char* asText;
  } cases[] = {
      {TConfigValue(), false, std::nullopt, ""},
      {true, true, std::nullopt, "True"},
      {false, false, std::nullopt, "False"},
      {int64_t(0), false, 0, "0"},
      {int64_t(50), true, 50, "50"},
      {1.0, true, 1, "1"},
      {2.5, true, std::nullopt, "2.5"},
      {std::string("1"), true, 1, "1"},
      {std::string("TRUE"), true, std::nullopt, "TRUE"},
      {std::string("-12"), false, -12, "-12"},
      {std::string("12a"), false, std::nullopt, "12a"},
      {std::string(""), false, std::nullopt, ""},
  };
  // The locale must not change any result, so 2.5 keeps its decimal point.
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale l(locale);
    for (const auto& c : cases) {
      // Text follows its own rule: "-12" is false although it converts to a nonzero integer, while
      // the integer 50 is true.
      EXPECT_EQ(ConfigValueToBool(c.value), c.asBool) << c.asText;
      EXPECT_EQ(ConfigValueToInt(c.value), c.asInt) << c.asText;
      EXPECT_EQ(ConfigValueToString(c.value), c.asText);
    }
  }
  // Only an unset value is empty; an empty string counts as set.
  EXPECT_TRUE(IsEmpty(TConfigValue()));
  EXPECT_FALSE(IsEmpty(TConfigValue(std::string())));
}

}  // namespace
}  // namespace tavrilon

/*
 * Checks that formatted text and float texts come out the same whatever locale the process runs
 * in. A table of formats, arguments and expected texts drives one parameterized test, which runs
 * each row under every test locale. Separate tests pin the EConvertError cases with their
 * messages, and the short float form.
 */
#include "foundation/format.h"

#include <gtest/gtest.h>

#include <clocale>

#include "foundation/exceptions.h"
#include "test_support.h"

namespace tavrilon {
namespace {

struct FormatCase {
  const char* fmt;
  std::vector<FormatArg> args;
  const char* expected;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsUnderCAndGermanLocale) {
  const auto& c = GetParam();
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale locale(loc);
    EXPECT_EQ(FormatArgs(c.fmt, c.args), c.expected) << c.fmt << " under " << loc;
  }
}

// An explicit index also moves the position for later specifiers: "%1:s %s" over a, b, c takes b,
// then c. A "*" consumes an argument as the width, so {4, 7} prints 7 in four columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTable,
    ::testing::Values(
        FormatCase{"%d items", {42}, "42 items"},
        FormatCase{"%5d|%-5d|", {42, 42}, "   42|42   |"},
        FormatCase{"%.4d", {-12}, "-0012"},
        FormatCase{"%x %.2X %.4x", {255, 10, 0xAB}, "FF 0A 00AB"},
        FormatCase{"%x", {-1}, "FFFFFFFF"},
        FormatCase{"%u", {-1}, "4294967295"},
        FormatCase{"%f", {1.5}, "1.50"},
        FormatCase{"%.3f %.0f", {2.0, 2.5}, "2.000 2"},
        FormatCase{"%7.2f|", {3.14159}, "   3.14|"},
        FormatCase{"%e", {1234.5}, "1.23450000000000E+003"},
        FormatCase{"%.3e", {-0.00125}, "-1.25E-003"},
        FormatCase{"%g", {0.5}, "0.5"},
        FormatCase{"%n", {1234567.891}, "1,234,567.89"},
        FormatCase{"%s and %s", {"a", std::string("b")}, "a and b"},
        FormatCase{"%.2s|%4s|%-4s|", {"abcdef", "ab", "ab"}, "ab|  ab|ab  |"},
        FormatCase{"%1:s%0:s", {"x", "y"}, "yx"},
        FormatCase{"%1:7.2f%0:s", {"!", 2.5}, "   2.50!"},
        FormatCase{"%1:s %s", {"a", "b", "c"}, "b c"},
        FormatCase{"%*d", {4, 7}, "   7"},
        FormatCase{"100%%", {}, "100%"},
        FormatCase{"%s", {'Z'}, "Z"}));

// Numbers are not converted to fit a specifier: %f refuses the int 1 and %d refuses 1.5 or true.
TEST(Format, MismatchedOrMissingArgumentsRaise) {
  struct Bad {
    const char* fmt;
    std::vector<FormatArg> args;
  } cases[] = {
      {"%d", {1.5}}, {"%f", {1}}, {"%s", {3}}, {"%d", {"x"}}, {"%x", {2.0}},
      {"%d", {true}}, {"%d %d", {1}}, {"%", {}}, {"%q", {1}}, {"%5", {1}},
  };
  for (const auto& b : cases) {
    EXPECT_THROW(FormatArgs(b.fmt, b.args), EConvertError) << b.fmt;
  }
  // Caught by hand so the exact message can be compared; FAIL covers the case where nothing is
  // thrown.
  try {
    Fmt("%d", 1.0);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
  try {
    Fmt("%s %s", "a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%s %s'");
  }
}

TEST(Format, FloatToStrIsShortAndLocaleFree) {
  // German uses a decimal comma, so a locale-dependent conversion would give "0,1" here.
  test::ScopedLocale locale("de_DE.UTF-8");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(1013), "1013");
  EXPECT_EQ(FloatToStr(-2.5), "-2.5");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(1.5e-10), "1.5E-10");
}

}  // namespace
}  // namespace tavrilon

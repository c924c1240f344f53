#include "foundation/config/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace tavrilon {
namespace {

Extended80 Ext(uint64_t mant, uint16_t se) {
  Extended80 b{};
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(mant >> (8 * i));
  b[8] = static_cast<uint8_t>(se);
  b[9] = static_cast<uint8_t>(se >> 8);
  return b;
}

TEST(ExtendedFloatTest, KnownEncodings) {
  struct Case {
    double d;
    uint64_t mant;
    uint16_t se;
  } cases[] = {
      {0.5, 0x8000000000000000ull, 0x3FFE},
      {1.0, 0x8000000000000000ull, 0x3FFF},
      {-2.0, 0x8000000000000000ull, 0xC000},
      {0.1, 0xCCCCCCCCCCCCD000ull, 0x3FFB},
      {0.0, 0, 0},
      {-0.0, 0, 0x8000},
      {std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0x7FFF},
      {std::numeric_limits<double>::denorm_min(), 0x8000000000000000ull, 16383 - 1074},
      {std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800ull, 16383 + 1023},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleToExtended(c.d), Ext(c.mant, c.se)) << c.d;
    double back = ExtendedToDouble(Ext(c.mant, c.se));
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(c.d)) << c.d;
  }
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
}

TEST(ExtendedFloatTest, EveryDoubleRoundTripsExactly) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    double d = std::bit_cast<double>(bits);
    if (std::isnan(d)) continue;
    ASSERT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(DoubleToExtended(d))), bits) << d;
  }
}

TEST(ExtendedFloatTest, NarrowingRoundsToNearestEven) {
  const uint64_t one = 0x8000000000000000ull;
  // 1 + 2^-53 is half-way between 1 and its successor: stays at 1 (even).
  EXPECT_EQ(ExtendedToDouble(Ext(one | 0x400, 0x3FFF)), 1.0);
  // Just above half-way rounds up.
  EXPECT_EQ(ExtendedToDouble(Ext(one | 0x401, 0x3FFF)), std::nextafter(1.0, 2.0));
  // Half-way above an odd mantissa rounds up to even.
  EXPECT_EQ(ExtendedToDouble(Ext(one | 0xC00, 0x3FFF)), 1.0 + 2 * std::ldexp(1.0, -52));
  // All ones rounds up into the next power of two.
  EXPECT_EQ(ExtendedToDouble(Ext(~0ull, 0x3FFF)), 2.0);
  // Beyond the double range: infinity; far below: zero; in between: subnormal.
  EXPECT_EQ(ExtendedToDouble(Ext(one, 16383 + 1024)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ExtendedToDouble(Ext(~0ull, 16383 + 1023)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ExtendedToDouble(Ext(one, 0x8000 | 1)), -0.0);
  EXPECT_EQ(ExtendedToDouble(Ext(one, 16383 - 1075)), 0.0);  // exactly half the smallest: even
  EXPECT_EQ(ExtendedToDouble(Ext(one | 1, 16383 - 1075)), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(ExtendedToDouble(Ext(one, 16383 - 1040)), std::ldexp(1.0, -1040));
  // Unnormal (integer bit clear) encodings are read by value.
  EXPECT_EQ(ExtendedToDouble(Ext(0x4000000000000000ull, 0x3FFF)), 0.5);
}

}  // namespace
}  // namespace tavrilon

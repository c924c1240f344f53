// The locales and time zones that table and text tests of the foundation run
// under: numbers and texts must read and write the same whatever the user's
// locale, and conversions that carry no zone must not move with the computer's
// time-zone rules.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support.h"

namespace tavrilon::test {

struct LocaleZone {
  const char* locale;
  const char* zone;
};

inline constexpr const char* kTestZones[] = {"Europe/Stockholm", "EST5EDT,M3.2.0,M11.1.0"};

inline constexpr LocaleZone kLocaleZones[] = {
    {kTestLocales[0], kTestZones[0]},
    {kTestLocales[0], kTestZones[1]},
    {kTestLocales[1], kTestZones[0]},
    {kTestLocales[1], kTestZones[1]},
};

// A fixture run once per locale and zone, with LC_ALL and TZ set for the life
// of each test.  Fixtures with their own members derive from it, so the locale
// and zone are in force before those members are made.
class LocaleZoneTest : public ::testing::TestWithParam<LocaleZone> {
 protected:
  // True under the locale whose decimal separator is a comma.
  bool CommaLocale() const { return std::string(GetParam().locale) != "C"; }

 private:
  ScopedLocale locale_{GetParam().locale};
  ScopedEnv zone_{"TZ", GetParam().zone};
};

inline void PrintTo(const LocaleZone& p, std::ostream* os) {
  *os << p.locale << ", TZ=" << p.zone;
}

inline std::string LocaleZoneName(const ::testing::TestParamInfo<LocaleZone>& info) {
  std::string name = std::string(info.param.locale) + "_" + info.param.zone;
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  return name;
}

}  // namespace tavrilon::test

// Runs every TEST_P of `Suite` under each locale and zone.
#define TAVRILON_LOCALES_AND_ZONES(Suite)                                         \
  INSTANTIATE_TEST_SUITE_P(LocalesAndZones, Suite,                                \
                           ::testing::ValuesIn(::tavrilon::test::kLocaleZones), \
                           ::tavrilon::test::LocaleZoneName)

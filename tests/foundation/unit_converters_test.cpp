/*
 * Checks conversion between internal values (mbar, °C and mbar per °C) and the texts a user sees
 * or types in the chosen units. The chosen units are static settings shared by the whole process,
 * so a test sets them first and then asks a factory function for a converter. Expected texts are
 * written with a point and adapted to the current locale before they are compared or parsed. The
 * tests cover display, parsing, the round trip between the two, and the errors for unit values
 * outside the enums.
 */
#include "foundation/unit_converters.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

#include "locale_zone.h"

namespace tavrilon {
namespace {

using PU = TTRSettings::TPressureUnit;
using TU = TTRSettings::TTemperatureUnit;

class UnitSettings : public test::LocaleZoneTest {
 protected:
  void SetUp() override { TTRSettings::Reset(); }
  // The settings outlive the test object, and the last test leaves a temperature unit that
  // converters reject, so they are reset afterwards as well as before.
  void TearDown() override { TTRSettings::Reset(); }
  static void Use(PU p, TU t) {
    TTRSettings::PressureUnit = p;
    TTRSettings::TemperatureUnit = t;
  }
  // A shown text under the current locale: "." becomes its decimal separator.
  std::string Localized(const std::string& text) const {
    std::string s = text;
    if (CommaLocale())
      for (char& c : s)
        if (c == '.') c = ',';
    return s;
  }
};


// Internal values are divided by the size of the shown unit: 1013.25 / 68.9476 gives 14.696, shown
// as "14.70". A slope takes the factor 1.8 but not the offset 32, as it is per degree: 9 mbar/°C
// is 0.9 kPa/°C, and 0.9 / 1.8 gives "0.50".
TEST_P(UnitSettings, DisplayFormats) {
  struct Case {
    const char* what;
    PU p;
    TU t;
    std::shared_ptr<ITRConverter> (*conv)();
    double internal;
    const char* shown;
  } cases[] = {
      {"mbar", PU::pumBar, TU::tuCelsius, PressureConverter, 1013.25, "1013"},
      {"psi", PU::puPSI, TU::tuCelsius, PressureConverter, 1013.25, "14.70"},
      {"kPa", PU::pukPa, TU::tuCelsius, PressureConverter, 1013.25, "101.3"},
      {"°C", PU::pumBar, TU::tuCelsius, TempConverter, 20, "20.0"},
      {"°F", PU::pumBar, TU::tuFarenheit, TempConverter, 20, "68.0"},
      {"°F neg", PU::pumBar, TU::tuFarenheit, TempConverter, -40, "-40.0"},
      {"slope mbar/°C", PU::pumBar, TU::tuCelsius, PressureSlopeConverter, 1, "1.0"},
      {"slope psi/°F", PU::puPSI, TU::tuFarenheit, PressureSlopeConverter, 1, "0.008"},
      {"slope kPa/°F", PU::pukPa, TU::tuFarenheit, PressureSlopeConverter, 9, "0.50"},
  };
  for (const auto& c : cases) {
    Use(c.p, c.t);
    EXPECT_EQ(c.conv()->ConvertNumberToStr(c.internal), Localized(c.shown)) << c.what;
  }
}

// Text that is no number reads as 0 in the shown unit and is then converted, so "abc" in °F
// becomes (0 - 32) / 1.8 = -160/9 °C, not 0.
TEST_P(UnitSettings, TextsConvertBackToInternalUnits) {
  struct Case {
    const char* what;
    PU p;
    TU t;
    std::shared_ptr<ITRConverter> (*conv)();
    const char* text;
    double internal;
  } cases[] = {
      {"mbar", PU::pumBar, TU::tuCelsius, PressureConverter, "1013", 1013},
      {"psi", PU::puPSI, TU::tuCelsius, PressureConverter, "14.5", 14.5 * 68.9475728034313},
      {"kPa", PU::pukPa, TU::tuCelsius, PressureConverter, "101.3", 1013},
      {"°F", PU::pumBar, TU::tuFarenheit, TempConverter, "68", 20},
      {"slope psi/°F", PU::puPSI, TU::tuFarenheit, PressureSlopeConverter, "0.5",
       0.5 * 1.8 * 68.9475728034313},
      {"bad mbar", PU::pumBar, TU::tuCelsius, PressureConverter, "abc", 0},
      {"bad psi", PU::puPSI, TU::tuCelsius, PressureConverter, "abc", 0},
      {"bad °C", PU::pumBar, TU::tuCelsius, TempConverter, "abc", 0},
      {"bad °F", PU::pumBar, TU::tuFarenheit, TempConverter, "abc", -160.0 / 9},
  };
  for (const auto& c : cases) {
    Use(c.p, c.t);
    EXPECT_NEAR(c.conv()->ConvertText(Localized(c.text)), c.internal, 1e-9) << c.what;
  }
  // A point is no decimal separator under a comma locale.
  test::ScopedLocale german("de_DE.UTF-8");
  Use(PU::pukPa, TU::tuCelsius);
  // These texts skip Localized because they are already written for the German locale; 1.5 kPa is
  // 15 mbar.
  EXPECT_EQ(PressureConverter()->ConvertText("1,5"), 15);
  EXPECT_EQ(PressureConverter()->ConvertText("1.013"), 0);  // no group separators
}

TEST_P(UnitSettings, RoundTripsThroughShownUnits) {
  for (PU p : {PU::pumBar, PU::puPSI, PU::pukPa}) {
    for (TU t : {TU::tuCelsius, TU::tuFarenheit}) {
      Use(p, t);
      for (auto conv : {TempConverter(), PressureConverter(), PressureSlopeConverter()}) {
        // The shown text keeps the value to half a step of its last digit.
        const std::string format = conv->GetFormatString("");
        // The precision is the digit before the final "f", so "%.2f" gives a step of 0.01. This
        // relies on a one-digit precision.
        const double step = std::pow(10.0, -(format[format.size() - 2] - '0'));
        for (double v : {-40.0, 0.0, 12.34, 1013.25}) {
          const double shown = conv->ConvertNumber(v);
          // Seventeen significant digits carry a double through text without loss, so the
          // tolerance covers only the arithmetic.
          EXPECT_NEAR(conv->ConvertText(Localized(QLocale::c().toString(shown, 'g', 17).toStdString())),
                      v, 1e-9)
              << static_cast<int>(p) << "/" << static_cast<int>(t) << " " << v;
          const std::string text = conv->ConvertNumberToStr(v);
          // Display rounding loses up to half a step, measured in shown units, so both sides are
          // compared there and not as internal values.
          EXPECT_NEAR(conv->ConvertNumber(conv->ConvertText(text)), shown, step / 2 + 1e-9)
              << format << " " << text;
        }
      }
    }
  }
}

TEST_P(UnitSettings, FormatStringsIntegersAndInvalidUnits) {
  Use(PU::puPSI, TU::tuCelsius);
  // The argument is the field width, placed between "%" and the precision; an empty one leaves it
  // out.
  EXPECT_EQ(PressureConverter()->GetFormatString("7"), "%7.2f");
  EXPECT_EQ(PressureSlopeConverter()->GetFormatString(""), "%.3f");
  EXPECT_EQ(TempConverter()->GetFormatString(""), "%.1f");
  // The braces select the integer overload, which still shows decimals for pressure (1000 /
  // 68.9476 = 14.504) but throws for temperature.
  EXPECT_EQ(PressureConverter()->ConvertNumberToStr(int32_t{1000}), Localized("14.50"));
  try {
    TempConverter()->ConvertNumberToStr(int32_t{20});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Trying to get temperature as integer.");
  }
  TTRSettings::PressureUnit = static_cast<PU>(3);
  EXPECT_THROW(PressureConverter()->ConvertNumber(1), Exception);
  try {
    PressureSlopeConverter()->ConvertNumberToStr(1.0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown pressure unit.");
  }
  // The pressure unit is made valid again so that the temperature unit is the only one left to
  // reject.
  TTRSettings::PressureUnit = PU::pumBar;
  TTRSettings::TemperatureUnit = static_cast<TU>(7);
  try {
    TempConverter()->ConvertText("1");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown temperature unit.");
  }
}

TAVRILON_LOCALES_AND_ZONES(UnitSettings);

}  // namespace
}  // namespace tavrilon

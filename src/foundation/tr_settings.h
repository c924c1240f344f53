// The application-wide display and import settings.  The options dialog writes
// them from the stored options; the data model and the views read them when they
// need them.  They start with the values the options take when none is stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/geometry.h"
#include "foundation/readable.h"

namespace tavrilon {

// The field separator of the text form of entries: never empty (an empty
// assignment gives the default ";").
class TSeparatorText {
 public:
  static constexpr std::string_view kDefault = ";";
  TSeparatorText() = default;
  TSeparatorText& operator=(std::string_view text) {
    value_ = text.empty() ? std::string(kDefault) : std::string(text);
    return *this;
  }
  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  char First() const { return value_[0]; }

 private:
  std::string value_{kDefault};
};

class TTRSettings {
 public:
  TTRSettings() = delete;

  enum class TPressureUnit : int32_t { pumBar, puPSI, pukPa };
  enum class TTemperatureUnit : int32_t { tuCelsius, tuFarenheit };

  // Entries with damaged times are left out when a recording is loaded.
  static inline bool SkipTimeErrors = false;
  // With SkipTimeErrors: keep only entries between the recording's start and stop.
  static inline bool SkipOutsideStartStop = false;
  // When false, an entry with a time at or before 0 is an error.
  static inline bool IgnoreTimeErrors = false;
  static inline TSeparatorText DataSeparator;
  // The first ExcludeFirstAccTime milliseconds of acceleration data are excluded.
  static inline bool ExcludeFirstAcc = true;
  static inline int32_t ExcludeFirstAccTime = 2500;
  // An acceleration event's common length becomes the largest axis length.
  static inline bool UpdateAccLength = true;
  static inline bool ClampRh = true;
  static inline bool RawRh = false;
  static inline bool UseNewDataParser = true;
  static inline TPressureUnit PressureUnit = TPressureUnit::pumBar;
  static inline TTemperatureUnit TemperatureUnit = TTemperatureUnit::tuCelsius;
  // Axis range of the pressure-slope graph (Left/Right: -/+ temperature span,
  // Top/Bottom: pressure maximum/minimum) and its axis increments.
  static inline TRect SlopeRange{-80, 2000, 80, 0};
  static inline TPoint SlopeSteps{16, 200};

  // Puts every variable back to its starting value.
  static void Reset();
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TTRSettings::TPressureUnit, "pumBar", "puPSI", "pukPa");
TAVRILON_ENUM_NAMES(tavrilon::TTRSettings::TTemperatureUnit, "tuCelsius", "tuFarenheit");

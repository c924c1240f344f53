/*
 * Puts the shared settings back to the values their declarations in the header start with; a
 * default changed in one place must be changed in the other too.
 */
#include "foundation/tr_settings.h"

namespace tavrilon {

void TTRSettings::Reset() {
  SkipTimeErrors = false;
  SkipOutsideStartStop = false;
  IgnoreTimeErrors = false;
  DataSeparator = TSeparatorText::kDefault;
  ExcludeFirstAcc = true;
  ExcludeFirstAccTime = 2500;
  UpdateAccLength = true;
  ClampRh = true;
  RawRh = false;
  UseNewDataParser = true;
  PressureUnit = TPressureUnit::pumBar;
  TemperatureUnit = TTemperatureUnit::tuCelsius;
  SlopeRange = TRect{-80, 2000, 80, 0};
  SlopeSteps = TPoint{16, 200};
}

}  // namespace tavrilon

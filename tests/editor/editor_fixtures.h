// Loggers and parameter sets the parameter editor's tests load.
#pragma once

#include <string>
#include <vector>

#include "params/device_details.h"
#include "params/parameters_ex.h"

namespace tavrilon::test {

inline const std::vector<std::string> kAllLoggerFeatures = {"ACC", "TEMP",  "RH",       "ANGLE",        "GPS",
                                                            "GSM", "EXTSW", "PRESSURE", "EXT_INTERVAL", "FLIGHTMODE"};

// A logger with the given features, block version `iniv`, 16 G and 63
// characters of user data.
inline TRDeviceDetailsPtr Logger(const std::vector<std::string>& features, int iniv = 7, bool dva = false,
                                 bool tilt = false) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(4711);
  d->SetDetail("Name", "Crate 7");
  d->SetDetail("APN", "m2m.example");
  auto f = d->GetFeatures();
  for (const auto& name : features) f->SetHasFeature(name, true);
  if (dva) f->SetHasFeature("DVA", true);
  if (tilt) f->SetHasFeature("TILT", true);
  f->SetFeatureAsInteger("INIv", iniv);
  f->SetFeatureAsInteger("PARv", 6);
  f->SetFeatureAsFloat("MaxG", 16);
  f->SetFeatureAsInteger("UD_SIZE", 63);
  return d;
}

}  // namespace tavrilon::test

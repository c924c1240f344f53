// Per-function current costs of a logger's batteries, from its details.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datamodel/data_set.h"  // EListError
#include "params/device_details.h"

namespace tavrilon {

struct TPowerProfile {
  uint64_t AccPowerCost = 0;
  uint64_t AnglePowerCost = 0;
  uint64_t ExtSwPowerCost = 0;
  uint64_t GPSPowerCost = 0;
  uint64_t GSMPowerCost = 0;
  uint64_t IdlePowerCost = 0;
  uint64_t PressurePowerCost = 0;
  uint64_t RhPowerCost = 0;
  uint64_t TiltPowerCost = 0;
  uint64_t TempPowerCost = 0;
  bool operator==(const TPowerProfile&) const = default;
};

// The part number of the model with the higher standby current.
inline constexpr char kHighIdlePartNumber[] = "TQ52-2GSM-HS";

class TDevicePowerProfile {
 public:
  explicit TDevicePowerProfile(ITRDeviceDetails* details) { Update(details); }
  // Recomputes both profiles: index 0 the main battery, 1 the secondary one.
  void Update(ITRDeviceDetails* details);
  // A copy of profile 0 or 1; another index raises EListError
  // ("List index out of bounds (%d)").
  TPowerProfile GetBatProfile(int index) const;

 private:
  std::vector<TPowerProfile> list_;
};

}  // namespace tavrilon

/*
 * Fills the two battery profiles with fixed costs and adjusts them by part number and SBC detail;
 * null details leave the standard costs.
 */
#include "params/device_power_profile.h"

#include "foundation/format.h"

namespace tavrilon {

void TDevicePowerProfile::Update(ITRDeviceDetails* details) {
  list_.clear();
  TPowerProfile main;
  main.AccPowerCost = 40000;
  main.AnglePowerCost = 40000;
  main.ExtSwPowerCost = 40000;
  main.GPSPowerCost = 2400000;
  main.GSMPowerCost = 9000;
  main.IdlePowerCost = 1100;
  main.PressurePowerCost = 40000;
  main.RhPowerCost = 40000;
  main.TiltPowerCost = 40000;
  main.TempPowerCost = 40000;
  if (details && details->GetDetail(kDetPN) == kHighIdlePartNumber) main.IdlePowerCost = 1400;
  TPowerProfile secondary;
  // The GSM cost moves from the main to the secondary profile. Otherwise the secondary stays zero
  // but is still added, which keeps index 1 valid.
  if (details && details->GetDetailAsInteger(kDetSBC) > 0) {
    secondary.GSMPowerCost = 9000;
    main.GSMPowerCost = 0;
  }
  list_.push_back(main);
  list_.push_back(secondary);
}

TPowerProfile TDevicePowerProfile::GetBatProfile(int index) const {
  if (index < 0 || index >= static_cast<int>(list_.size()))
    throw EListError(Fmt("List index out of bounds (%d)", index));
  return list_[static_cast<size_t>(index)];
}

}  // namespace tavrilon

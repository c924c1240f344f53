// The lookup of known devices by serial number that the conversions use.  The
// register of known devices installs itself here; without one nothing is found.
#pragma once

#include <cstdint>
#include <memory>

#include "params/device_details.h"

namespace tavrilon {

class ITRDeviceRegister {
 public:
  virtual ~ITRDeviceRegister() = default;
  // The register's details of the device, without selecting or touching its
  // entry; empty when the serial number is unknown.
  virtual TRDeviceDetailsPtr FindDeviceDetails(int32_t serialNumber) = 0;
};

std::shared_ptr<ITRDeviceRegister> DeviceRegister();
void SetDeviceRegister(std::shared_ptr<ITRDeviceRegister> reg);

}  // namespace tavrilon

// What the register of known devices publishes while its window exists: the
// name lookup of the communication layer, the device table of the Zigbee
// chooser and the register lookup of the parameter conversions.  Each holds a
// weak reference, so a call after the register is gone finds nothing.
#pragma once

#include <memory>

#include "comm/zigbee/known_devices.h"
#include "params/my_devices_register.h"

namespace tavrilon {

// The register's rows as the Zigbee chooser reads them: the rows that pass
// the filter, DeviceDetails as the list index in text.
class TKnownDevicesAdapter : public IKnownDevices {
 public:
  explicit TKnownDevicesAdapter(std::weak_ptr<TMyDevicesRegister> reg) : reg_(std::move(reg)) {}
  std::vector<TKnownDevice> Records() const override;
  std::string Filter() const override;
  bool Filtered() const override;
  void SetFilter(const std::string& filter, bool filtered) override;

 private:
  std::weak_ptr<TMyDevicesRegister> reg_;
};

// Installs the three hooks for `reg`; WithdrawMyDevices removes them.
void PublishMyDevices(const std::shared_ptr<TMyDevicesRegister>& reg);
void WithdrawMyDevices();

}  // namespace tavrilon

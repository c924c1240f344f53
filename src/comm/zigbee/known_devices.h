// The register of known devices as the Zigbee node chooser sees it: a table
// of records with a filter, made available by the device list window while it
// exists.  The chooser lists the names and serial numbers of the Zigbee
// devices and restores the table's filter when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavrilon {

struct TKnownDevice {
  std::string deviceDetails;  // "DeviceDetails"
  std::string type;           // "Type", e.g. "ZIGBEE"
  std::string name;           // "Name"
  std::string lastSeen;       // "Last Seen"
  int64_t serialNumber = 0;   // "Serial Number"
  std::string features;       // "Features"
};

class IKnownDevices {
 public:
  virtual ~IKnownDevices() = default;
  // The records that pass the filter (all of them while filtering is off).
  virtual std::vector<TKnownDevice> Records() const = 0;
  virtual std::string Filter() const = 0;
  virtual bool Filtered() const = 0;
  virtual void SetFilter(const std::string& filter, bool filtered) = 0;
};

// The filter the node chooser puts on the table while it is open.
inline constexpr const char* kZigbeeDeviceFilter = "Type = 'ZIGBEE'";

// Installed by the device list window (an empty pointer removes it); touched
// on the main thread only.
void SetKnownDevices(std::shared_ptr<IKnownDevices> devices);
std::shared_ptr<IKnownDevices> KnownDevices();

}  // namespace tavrilon

// The device name the user gave a logger, looked up by its serial number
// through a handler that the device list installs while it exists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavrilon {

using TDeviceNameLookup = std::function<std::string(uint32_t serialNumber)>;

// Installs the handler (an empty one removes it).
void SetDeviceNameLookup(TDeviceNameLookup handler);
// The handler's answer, or "" when no handler is installed.
std::string LookupDeviceName(uint32_t serialNumber);

}  // namespace tavrilon

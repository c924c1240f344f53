/*
 * Holds one process-wide shared pointer to the device register behind a mutex; KnownDevices
 * returns a copy, so a caller's register stays alive even when SetKnownDevices replaces it
 * meanwhile.
 */
#include "comm/zigbee/known_devices.h"

#include <mutex>

namespace tavrilon {
namespace {

std::mutex& KnownDevicesMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<IKnownDevices>& Installed() {
  static std::shared_ptr<IKnownDevices> devices;
  return devices;
}

}  // namespace

void SetKnownDevices(std::shared_ptr<IKnownDevices> devices) {
  std::lock_guard lock(KnownDevicesMutex());
  Installed() = std::move(devices);
}

std::shared_ptr<IKnownDevices> KnownDevices() {
  std::lock_guard lock(KnownDevicesMutex());
  return Installed();
}

}  // namespace tavrilon

/*
 * Keeps the one Bluetooth platform the program shares and looks up devices by address. Both
 * accessors hold the same mutex, so two first requests at once still create a single platform.
 */
#include "comm/bluetooth/bluetooth_platform.h"

#include <mutex>

#include "comm/bluetooth/qt_bluetooth_platform.h"

namespace tavrilon {
namespace {

std::mutex& PlatformMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<IBluetoothPlatform>& Installed() {
  static std::shared_ptr<IBluetoothPlatform> platform;
  return platform;
}

}  // namespace

std::shared_ptr<IBluetoothPlatform> BluetoothPlatform() {
  std::lock_guard lock(PlatformMutex());
  if (!Installed()) Installed() = std::make_shared<TQtBluetoothPlatform>();
  return Installed();
}

void SetBluetoothPlatform(std::shared_ptr<IBluetoothPlatform> platform) {
  std::lock_guard lock(PlatformMutex());
  Installed() = std::move(platform);
}

// Compares the text exactly, so the address must be in the upper-case form the platform reports.
// Errors from PairedDevices pass through.
std::optional<TBTDeviceInfo> FindBluetoothDevice(IBluetoothPlatform& platform, const std::string& address) {
  for (const auto& d : platform.PairedDevices()) {
    if (d.address == address) return d;
  }
  for (const auto& d : platform.LastDiscoveredDevices()) {
    if (d.address == address) return d;
  }
  return std::nullopt;
}

}  // namespace tavrilon

// The classic Bluetooth facilities the link and the device chooser use: the
// current radio, the paired devices, a device search with a time-out, pairing
// and RFCOMM client connections.  The program's implementation sits on Qt
// Bluetooth and BlueZ; tests install a fake radio.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/exceptions.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EBluetoothError, Exception);

struct TBTDeviceInfo {
  std::string name;
  std::string address;  // "00:11:22:AA:BB:CC", upper case, most significant first
  bool paired = false;
};

using TBTDiscoveryEnd = std::function<void(const std::vector<TBTDeviceInfo>& found)>;

class IBluetoothPlatform {
 public:
  static constexpr const char* kNoRadio = "Bluetooth device not found: disconnected or turned off";

  virtual ~IBluetoothPlatform() = default;

  // A radio is present and switched on.
  virtual bool HasAdapter() = 0;
  // The devices paired with the radio, asked afresh ("Bluetooth device not
  // found: disconnected or turned off" without a radio).
  virtual std::vector<TBTDeviceInfo> PairedDevices() = 0;
  // Starts a device search of `timeoutMs`; when it ends, `onEnd` gets the
  // devices found that are not paired yet (on any thread).  A request while
  // a search runs is ignored.
  virtual void StartDiscovery(uint32_t timeoutMs, TBTDiscoveryEnd onEnd) = 0;
  // What the last search found, until the next one starts.
  virtual std::vector<TBTDeviceInfo> LastDiscoveredDevices() = 0;
  // Pairs the device (the user confirms in the system's dialog); true on success.
  virtual bool Pair(const std::string& address) = 0;
  virtual void UnPair(const std::string& address) = 0;
  // A connected RFCOMM stream to the service on the device: a socket
  // descriptor the caller owns.  Fails with "Cannot connect to device: (%d)
  // %s"; gives up within 100 ms once `cancelled` answers true.
  virtual int Connect(const std::string& address, const std::string& serviceUuid, std::chrono::milliseconds timeout,
                      const std::function<bool()>& cancelled) = 0;
};

// The program's radio, made on first request; SetBluetoothPlatform replaces it
// (an empty pointer brings the default back on the next request).
std::shared_ptr<IBluetoothPlatform> BluetoothPlatform();
void SetBluetoothPlatform(std::shared_ptr<IBluetoothPlatform> platform);

// The paired device with this address, else the device of the last search
// with it, else none.
std::optional<TBTDeviceInfo> FindBluetoothDevice(IBluetoothPlatform& platform, const std::string& address);

}  // namespace tavrilon

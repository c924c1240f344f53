// The radio on Linux: Qt Bluetooth for the local adapter, device search and
// pairing, BlueZ over D-Bus for the list of paired devices, Qt's service
// search for the serial-port channel and a plain RFCOMM socket for the
// connection.  Qt's Bluetooth objects live on the main thread.
#pragma once

#include <mutex>

#include "comm/bluetooth/bluetooth_platform.h"

class QBluetoothDeviceDiscoveryAgent;

namespace tavrilon {

class TQtBluetoothPlatform : public IBluetoothPlatform {
 public:
  // How long the system's pairing dialog may take.
  static constexpr std::chrono::seconds kPairTimeout{60};

  TQtBluetoothPlatform() = default;
  ~TQtBluetoothPlatform() override;

  bool HasAdapter() override;
  std::vector<TBTDeviceInfo> PairedDevices() override;
  void StartDiscovery(uint32_t timeoutMs, TBTDiscoveryEnd onEnd) override;
  std::vector<TBTDeviceInfo> LastDiscoveredDevices() override;
  bool Pair(const std::string& address) override;
  void UnPair(const std::string& address) override;
  int Connect(const std::string& address, const std::string& serviceUuid, std::chrono::milliseconds timeout,
              const std::function<bool()>& cancelled) override;

 private:
  int FindChannel(const std::string& address, const std::string& serviceUuid,
                  std::chrono::steady_clock::time_point deadline, const std::function<bool()>& cancelled);

  std::mutex mutex_;
  std::vector<TBTDeviceInfo> last_;
  QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;  // main thread; while a search runs
};

}  // namespace tavrilon

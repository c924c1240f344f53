// The link over classic Bluetooth: an RFCOMM connection to the serial-port
// service of the device whose address the user chose (the port list's
// Bluetooth address).  Opening retries the connection while the device wakes
// up; a failed open, read or write raises ELinkException at once, and every
// wait is in steps of at most 100 ms in which Abort is seen.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "comm/bluetooth/bluetooth_platform.h"
#include "comm/links/link.h"
#include "comm/session/link_data_wait.h"

namespace tavrilon {

class TTRBluetooth : public TLink, public ILinkDataWait {
 public:
  static constexpr const char* kSerialPortService = "00001101-0000-1000-8000-00805F9B34FB";
  // The time one connection attempt may take.
  static constexpr std::chrono::milliseconds kSocketTimeout{20000};
  // Attempts after the first one, and the pause before each.
  static constexpr int kConnectRetries = 10;
  static constexpr std::chrono::milliseconds kRetryPause{1000};
  static constexpr std::chrono::milliseconds kWaitStep{100};
  // The longest a write may wait for room in the socket.
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};

  static std::string LinkName() { return "Bluetooth"; }

  TTRBluetooth();
  ~TTRBluetooth() override;

  // ILink
  // Closes the connection; a waiting Open, Read or Write returns.
  void Abort() override;
  // Connects to the chosen device.  ELinkException with the reason when there
  // is no radio, the device is unknown or the connection fails.
  void Open() override;
  void Close() override;
  // The link takes nothing from the configuration.
  void Configure(IConfiguration&) override {}
  std::string LinkTypeName() const override { return LinkName(); }
  std::string EndpointName() const override { return "Bluetooth"; }
  bool IsInteractive() const override { return true; }
  using TLink::SupportsHardware;
  // Only the port list's pseudo-port "KESTROVA\BLUETOOTH".
  bool SupportsHardware(const TVEHardwareId& ids) const override;

  // ILinkDataWait
  bool WaitForData(std::chrono::milliseconds timeout) override;

  bool Connected() const;
  // Where Open takes the device address from; the port list's Bluetooth address by default.
  void SetAddressSource(std::function<std::string()> source) { addressSource_ = std::move(source); }

 protected:
  // What arrived within one wait step (empty when nothing did); ELinkException when the connection is gone.
  Bytes DoRead() override;
  // ELinkException when not connected or the bytes cannot be sent.
  void DoWrite(ByteSpan bytes) override;

 private:
  void CloseSocket(const char* debugLine);
  bool Pause(std::chrono::milliseconds time, uint64_t aborts);
  [[noreturn]] void Fail(const std::string& message);

  std::function<std::string()> addressSource_;
  mutable std::mutex mutex_;  // guards socket_
  int socket_ = -1;
  bool connected_ = false;  // false once aborted, before the descriptor is closed
  std::atomic<uint64_t> aborts_{0};
  Bytes rxData_;  // the last block received
  Bytes txData_;  // the last block sent
};

}  // namespace tavrilon

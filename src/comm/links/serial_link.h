// The link over a serial or USB-serial port.  The port runs raw, without flow
// control, with DTR and RTS raised while the link is up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "comm/links/link.h"
#include "comm/session/link_data_wait.h"
#include "foundation/serial/serial_port.h"

namespace tavrilon {

class TSerial : public TLink, public ILinkDataWait {
 public:
  // The logger's serial communicator cable: a CP210x bridge with one of two product ids.
  static constexpr uint16_t kCableVendorId = 0x10C4;
  // Why a profile without a port reaches no logger, and where to choose one.
  static constexpr const char* kNoPortText =
      "No serial port is selected for this profile. Connect the logger's cable and choose its port in the list "
      "\"Select Interface To Use\" on the main window's toolbar.";
  static constexpr uint16_t kCableProductIds[2] = {0xEA60, 0xEA61};

  static std::string LinkName() { return "Serial Port"; }
  TSerial();
  ~TSerial() override;

  // ILink; Abort wakes a command waiting for data.
  void Abort() override;
  // ILinkDataWait: wakes as soon as the port's thread has received bytes.
  bool WaitForData(std::chrono::milliseconds timeout) override;
  // "Serial port error: %s" (ELinkException) when the port cannot be opened.
  void Open() override;
  void Close() override;
  // "Serial Port" and "Serial Mode" of the configuration, when present.
  void Configure(IConfiguration& config) override;
  std::string LinkTypeName() const override { return LinkName(); }
  std::string EndpointName() const override { return port_.PortName(); }
  bool IsInteractive() const override { return true; }
  using TLink::SupportsHardware;
  // An id "USB\VID_10C4&PID_xxxx..." with one of the cable's product ids.
  bool SupportsHardware(const TVEHardwareId& ids) const override;
  bool SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const override;

  std::string SerialPort() const { return port_.PortName(); }
  void SetSerialPort(const std::string& name) { port_.SetPortName(name); }
  std::string SerialMode() const { return port_.Mode(); }
  void SetSerialMode(const std::string& mode) { port_.SetMode(mode); }
  TVESerialPort& Port() { return port_; }

 protected:
  Bytes DoRead() override;
  // ELinkException when the port's send buffer does not take the bytes.
  void DoWrite(ByteSpan bytes) override;

  virtual void PortLinkDown(TVESerialPort& port);
  virtual void PortLinkUp(TVESerialPort& /*port*/) {}
  virtual void PortLinkError(TVESerialPort& /*port*/) {}
  virtual void PortLinkRx(TVESerialPort& /*port*/, const Bytes& /*data*/) {}
  virtual void PortLinkTx(TVESerialPort& /*port*/, const Bytes& /*data*/) {}
  // Raw line without flow control, then DTR and RTS raised; failure stops the open.
  virtual void PortConfigure(TVESerialPort& port, bool& error);

 private:
  void SignalRx();

  TVESerialPort port_;
  std::mutex waitMutex_;
  std::condition_variable waitCv_;
  uint64_t rxGeneration_ = 0;
  uint64_t abortGeneration_ = 0;
};

}  // namespace tavrilon

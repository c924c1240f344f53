// The base of the links to a logger: reading and writing raise the data
// events around the link's own transfer; hardware matching answers "no".
#pragma once

#include <memory>
#include <string>

#include "comm/interfaces.h"
#include "foundation/devices/hardware_id.h"

namespace tavrilon {

class TLink : public ILink, public ILinkEvents, public std::enable_shared_from_this<TLink> {
 public:
  // ILink
  // The bytes received so far; OnReceiveData sees them when there are any.
  Bytes Read() override;
  // OnSendData sees the bytes first (when there are any); the link gets them
  // even when empty.
  void Write(ByteSpan bytes) override;
  bool IsInteractive() const override { return false; }
  bool SupportsHardware(const TVEHardwareId& ids) const override;
  // Parses the text (one id a line) and asks the list form.
  bool SupportsHardware(const std::string& hardwareIds) const override;
  bool SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const override;
  // "<link name>(<endpoint>)", e.g. "Serial Port(ttyUSB0)".
  std::string ToString() const override;

  // ILinkEvents
  void SetOnSendData(TLinkTransmitDataEvent handler) override { onSendData_ = std::move(handler); }
  TLinkTransmitDataEvent GetOnSendData() const override { return onSendData_; }
  void SetOnReceiveData(TLinkTransmitDataEvent handler) override { onReceiveData_ = std::move(handler); }
  TLinkTransmitDataEvent GetOnReceiveData() const override { return onReceiveData_; }
  void SetOnNewClientLink(TLinkNewClientLinkEvent handler) override { onNewClientLink_ = std::move(handler); }
  TLinkNewClientLinkEvent GetOnNewClientLink() const override { return onNewClientLink_; }

 protected:
  virtual Bytes DoRead() = 0;
  virtual void DoWrite(ByteSpan bytes) = 0;

 private:
  TLinkTransmitDataEvent onReceiveData_;
  TLinkTransmitDataEvent onSendData_;
  TLinkNewClientLinkEvent onNewClientLink_;
};

}  // namespace tavrilon

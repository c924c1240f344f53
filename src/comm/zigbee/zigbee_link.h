// The link through a Zigbee radio modem on a serial port.  A modem thread
// drives the modem's AT dialogue: it finds the nodes in range, lets the node
// chooser pick one, and then carries the protocol's bytes to and from that
// node as unicast messages of at most 72 bytes.  The protocol sees an
// ordinary byte link; Open returns once a node is chosen.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "comm/links/serial_link.h"
#include "comm/session/link_data_wait.h"
#include "comm/zigbee/zigbee_chooser.h"
#include "foundation/event.h"
#include "foundation/thread.h"
#include "foundation/thread_lock.h"
#include "foundation/thread_safe_pipe.h"

namespace tavrilon {

class TZigbee : public TSerial {  // TSerial is the ILinkDataWait; WaitForData is overridden
 public:
  // The radio modem: a CP210x bridge with its own product id.
  static constexpr uint16_t kModemVendorId = 0x10C4;
  static constexpr uint16_t kModemProductId = 0x8A5E;
  // The most the modem takes in one unicast message.
  static constexpr size_t kChunkSize = 72;
  // A chunk the modem has not accepted in this time is dropped and the modem probed again.
  static constexpr std::chrono::milliseconds kChunkTimeout{3000};
  static constexpr uint32_t kWriteTimeoutMs = 5000;
  // The longest a read waits for bytes (the protocol's wait step).
  static constexpr std::chrono::milliseconds kReadStep{100};
  // Turns without a line while probing before the modem counts as absent.
  static constexpr int kProbeTurns = 30;
  static constexpr std::chrono::milliseconds kProbePause{500};
  static constexpr std::chrono::milliseconds kTurnPause{10};
  // How long the raw bytes of a received unicast may take to follow its header.
  static constexpr std::chrono::milliseconds kRawDataTimeout{1000};
  // The modem echoes what it is sent; an echo that has not come back in this time is no longer waited for.
  static constexpr std::chrono::milliseconds kEchoTimeout{500};

  static std::string LinkName() { return "Zigbee"; }

  TZigbee();
  ~TZigbee() override;

  // ILink
  // Starts a modem cycle (opening the port when needed) and waits until a node
  // is chosen: "Zigbee: connect aborted" when none is (port open), "Zigbee:
  // open port failed" when the port is not open.  It fails as soon as the
  // modem thread ends or the link is aborted.
  void Open() override;
  // Ends the modem thread and waits for it; the port stays open.
  void Close() override;
  // Releases a waiting Open, Read or Write.
  void Abort() override;
  std::string LinkTypeName() const override { return LinkName(); }
  bool IsInteractive() const override { return false; }
  using TSerial::SupportsHardware;
  bool SupportsHardware(const TVEHardwareId& ids) const override;
  bool SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const override;

  // ILinkDataWait
  bool WaitForData(std::chrono::milliseconds timeout) override;

  bool LinkUp() const { return linkUp_.load(); }
  bool ModemRunning() const;

 protected:
  // Waits at most kReadStep for bytes from the node.
  Bytes DoRead() override;
  // Queues the bytes for the node and waits (up to 5000 ms) until the modem
  // has accepted the first chunk of them.
  void DoWrite(ByteSpan bytes) override;
  void PortLinkRx(TVESerialPort& port, const Bytes& data) override;

 protected:
  // The dialogue with the modem is open to a test double, which drives it line
  // by line without a modem thread.

  // One modem cycle's state, owned by the modem thread.
  struct TCycle {
    std::string address;
    Bytes pending;
    std::chrono::steady_clock::time_point pendingSince;
    int state = 0;
    std::shared_ptr<IZigbeeNodeChooser> chooser;
    bool chooserShown = false;
    std::deque<std::string> queries;
    std::string line;  // a line still coming in
  };

  void HandleLine(TCycle& c, const std::string& line);
  std::optional<std::string> ReadLine(TCycle& c);
  void EndChooser(TCycle& c);
  void SetLinkUp(bool up);

 private:
  void ModemExecute(TVEThread& thread);
  // False when the thread must end.
  bool ModemTurn(TVEThread& thread, TCycle& c);
  void ReportNode(TCycle& c, const std::string& desc, const std::string& eui, const std::string& rssi);
  void ReceiveUnicast(const std::string& line, bool deliver);
  void ModemEnded();
  Bytes ReadRaw(size_t count, std::chrono::milliseconds timeout);
  void Send(const std::string& text);
  void WaitModem(std::chrono::milliseconds timeout);

  mutable std::recursive_mutex monitor_;
  TVEThreadSafePipe pipe_;
  std::shared_ptr<TVEThread> modemThread_;
  std::atomic<bool> linkUp_{false};
  TVEThreadLock linkUpLock_;
  TVEThreadLock transmitDone_;
  TVEThreadLock dataReceived_;
  // Wakes the modem thread: bytes from the port, bytes to send, the end.
  TVEEvent modemWake_;
  std::atomic<uint64_t> aborts_{0};
};

}  // namespace tavrilon

/*
 * Runs a logger link over a serial port object whose events are routed to this class. Configure
 * stores port and mode, Open opens the port, and PortConfigure sets up the line when the port asks
 * for it. Reads and writes come through TLink into DoRead and DoWrite. Received data and Abort
 * each advance a counter under one mutex and wake WaitForData, which compares the counters with
 * the values it noted on entry.
 */
#include "comm/links/serial_link.h"

#include <termios.h>

#include "comm/comm_exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

TSerial::TSerial() {
  port_.SetOnLinkDown([this](TVESerialPort& p) { PortLinkDown(p); });
  port_.SetOnLinkUp([this](TVESerialPort& p) { PortLinkUp(p); });
  port_.SetOnLinkError([this](TVESerialPort& p) { PortLinkError(p); });
  // Waiters are woken before the handler for the data runs.
  port_.SetOnLinkRx([this](TVESerialPort& p, const Bytes& b) {
    SignalRx();
    PortLinkRx(p, b);
  });
  port_.SetOnLinkTx([this](TVESerialPort& p, const Bytes& b) { PortLinkTx(p, b); });
  port_.SetOnConfigure([this](TVESerialPort& p, bool& error) { PortConfigure(p, error); });
}

void TSerial::SignalRx() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    ++rxGeneration_;
  }
  waitCv_.notify_all();
}

void TSerial::Abort() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    ++abortGeneration_;
  }
  waitCv_.notify_all();
}

// True when data is pending or arrives in time, false on time-out or abort. An Abort counts only
// if it comes after the counters are noted.
bool TSerial::WaitForData(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(waitMutex_);
  // Noted before the port is asked, so data arriving between that check and the wait is not
  // missed: with 7 noted and the counter now at 8, the wait ends at once.
  const uint64_t rx = rxGeneration_;
  const uint64_t aborted = abortGeneration_;
  lock.unlock();
  if (port_.Pipe().RxPending() > 0) return true;
  lock.lock();
  return waitCv_.wait_for(lock, timeout, [&] { return rxGeneration_ != rx || abortGeneration_ != aborted; }) &&
         rxGeneration_ != rx;
}

TSerial::~TSerial() {
  // The handlers call into this object: the port's thread ends first.
  port_.Close();
}

void TSerial::Open() {
  // A profile that never had a port chosen: say so, and where to choose one.
  if (port_.PortName().empty())
    throw ELinkException(kNoPortSelected);
  // Port errors are turned into ELinkException, the type that DoWrite and the missing port name
  // use as well.
  try {
    port_.Open();
  } catch (const EVESerialPortException& e) {
    throw ELinkException(Fmt("Serial port error: %s", e.Message()));
  }
}

void TSerial::Close() { port_.Close(); }

void TSerial::Configure(IConfiguration& config) {
  // A key that is absent leaves the current setting as it is.
  if (config.ValueExists(ConfigKey::SerialPort)) {
    SetSerialPort(ConfigValueToString(config.GetValue(ConfigKey::SerialPort)));
  }
  if (config.ValueExists(ConfigKey::SerialMode)) {
    SetSerialMode(ConfigValueToString(config.GetValue(ConfigKey::SerialMode)));
  }
}

bool TSerial::SupportsHardware(const TVEHardwareId& ids) const {
  for (const auto& id : ids) {
    const auto& parts = id.Properties();
    // The size test must come before parts[0] and parts[1] are read.
    if (id.Enumerator() != "USB" || parts.size() < 2 || parts[0] != "VID_10C4") continue;
    for (uint16_t pid : kCableProductIds) {
      if (parts[1] == Fmt("PID_%.4x", pid)) return true;
    }
  }
  return false;
}

bool TSerial::SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const {
  if (vendorId != kCableVendorId) return false;
  for (uint16_t pid : kCableProductIds) {
    if (productId == pid) return true;
  }
  return false;
}

Bytes TSerial::DoRead() { return port_.Read(0); }

void TSerial::DoWrite(ByteSpan bytes) {
  // TLink::Write passes empty data on, so it is stopped here.
  if (bytes.empty()) return;
  if (!port_.Write(bytes)) {
    throw ELinkException(Fmt("Serial port error: %s", "the send buffer is busy"));
  }
}

void TSerial::PortLinkDown(TVESerialPort& port) {
  port.SetDTR(false);
  port.SetRTS(false);
}

void TSerial::PortConfigure(TVESerialPort& port, bool& error) {
  termios t{};
  if (!port.GetLineSettings(t)) {
    error = true;
    return;
  }
  // Binary, no parity check, no hardware or XON/XOFF flow control, no error
  // or null handling.  Read and write time-outs have no counterpart here: the
  // port's thread never blocks on the line.
  cfmakeraw(&t);
  // cfmakeraw leaves some of these flags alone, IXOFF and INPCK among them, so they are cleared
  // explicitly.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNBRK | IGNPAR);
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  // CLOCAL ignores the modem status lines; CREAD enables the receiver.
  t.c_cflag |= CLOCAL | CREAD;
  // Stops at the first failure: DTR and RTS are raised only once the line settings are accepted.
  // PortLinkDown lowers both again.
  if (!port.SetLineSettings(t) || !port.SetDTR(true) || !port.SetRTS(true)) error = true;
}

}  // namespace tavrilon

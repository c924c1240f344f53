/*
 * Offers callers a blocking byte link on top of the modem thread. Open starts that thread and
 * waits for linkUp_; DoWrite and DoRead exchange bytes with it through pipe_ and wait on
 * transmitDone_ and dataReceived_. monitor_ guards the thread pointer and the steps that pair a
 * pipe or state change with its signal. Abort raises a counter besides signalling, so a waiter
 * that resets its event just afterwards still notices.
 */
#include "comm/zigbee/zigbee_link.h"

#include "comm/comm_exceptions.h"
#include "foundation/format.h"
#include "foundation/main_thread.h"

namespace tavrilon {

using Clock = std::chrono::steady_clock;

TZigbee::TZigbee() = default;

TZigbee::~TZigbee() {
  Close();
  // The port's handlers call into this object: its thread ends first.
  Port().Close();
}

bool TZigbee::ModemRunning() const {
  std::lock_guard lock(monitor_);
  return modemThread_ != nullptr;
}

void TZigbee::Open() {
  const uint64_t aborts = aborts_.load();
  {
    std::lock_guard lock(monitor_);
    if (!modemThread_) {
      if (!Port().IsOpen()) TSerial::Open();
      pipe_.ClearBuffers();
      linkUp_ = false;
      // Clears a signal left from an earlier cycle, which would end the wait below before a node
      // is chosen.
      linkUpLock_.ResetEvent();
      modemThread_ = TVEThread::Spawn(ToString(), [this](TVEThread& t) { ModemExecute(t); });
    }
  }
  // The modem thread signals when a node is chosen, when the choice failed and
  // when it ends; Abort signals too.
  while (!linkUp_ && aborts_.load() == aborts) {
    // The chooser's dialog runs on the main thread, so an Open called there must keep serving the
    // queue; a plain wait would block the very dialog it waits for.
    if (IsMainThread()) {
      if (linkUpLock_.WaitFor(1) == TWaitResult::wrSignaled) break;
      ServeMainThreadQueue(10);
      if (ApplicationTerminated()) break;
    } else if (linkUpLock_.WaitFor(static_cast<uint32_t>(kReadStep.count())) == TWaitResult::wrSignaled) {
      break;
    }
  }
  if (!linkUp_) {
    Close();
    throw ELinkException(Port().IsOpen() ? "Zigbee: connect aborted" : "Zigbee: open port failed");
  }
}

void TZigbee::Close() {
  std::shared_ptr<TVEThread> thread;
  {
    std::lock_guard lock(monitor_);
    // The wait below runs on this copy without the lock, because ModemEnded needs monitor_ on the
    // modem thread and clears modemThread_.
    thread = modemThread_;
    if (!thread) return;
    thread->Terminate();
  }
  modemWake_.SetEvent();
  while (!thread->WaitFor(10)) {
    // The ending thread closes the chooser through main-thread calls, which must be served here or
    // neither side gets on.
    if (IsMainThread()) ServeMainThreadQueue(1);
  }
}

void TZigbee::Abort() {
  std::lock_guard lock(monitor_);
  ++aborts_;
  linkUpLock_.SetEvent();
  transmitDone_.SetEvent();
  dataReceived_.SetEvent();
}

bool TZigbee::SupportsHardware(const TVEHardwareId& ids) const {
  for (const auto& id : ids) {
    const auto& parts = id.Properties();
    if (id.Enumerator() == "USB" && parts.size() >= 2 && parts[0] == "VID_10C4" &&
        parts[1] == Fmt("PID_%.4x", kModemProductId)) {
      return true;
    }
  }
  return false;
}

bool TZigbee::SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const {
  return vendorId == kModemVendorId && productId == kModemProductId;
}

Bytes TZigbee::DoRead() {
  const auto deadline = Clock::now() + kReadStep;
  const uint64_t aborts = aborts_.load();
  for (;;) {
    // Reset before looking into the pipe: bytes that arrive after the look signal again, so they
    // are not slept through.
    dataReceived_.ResetEvent();
    {
      std::lock_guard lock(monitor_);
      Bytes bytes = pipe_.SinkRead();
      if (!bytes.empty()) return bytes;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || aborts_.load() != aborts) return {};
    // The cast cuts fractions off, so 99.7 ms left gives 99; the added 1 keeps the wait from
    // ending before the deadline.
    if (dataReceived_.WaitFor(static_cast<uint32_t>(left.count()) + 1) != TWaitResult::wrSignaled) return {};
  }
}

bool TZigbee::WaitForData(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const uint64_t aborts = aborts_.load();
  for (;;) {
    dataReceived_.ResetEvent();
    if (pipe_.RxPending() > 0) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || aborts_.load() != aborts) return false;
    if (dataReceived_.WaitFor(static_cast<uint32_t>(left.count()) + 1) != TWaitResult::wrSignaled) {
      // Bytes may have come just as the wait ran out, so the pipe has the last word.
      return pipe_.RxPending() > 0;
    }
  }
}

void TZigbee::DoWrite(ByteSpan bytes) {
  if (bytes.empty()) return;
  if (!linkUp_) throw ELinkException("Zigbee: link disconnected");
  // An abort that comes before the wait below starts is seen by its count.
  const uint64_t aborts = aborts_.load();
  {
    std::lock_guard lock(monitor_);
    // Reset and queued under one lock, so an older chunk's signal is not taken for this one. Of
    // 100 bytes the first 72 make a chunk, and its acceptance ends the wait with 28 still queued.
    transmitDone_.ResetEvent();
    if (!pipe_.SinkWrite(bytes)) throw ELinkException("Zigbee: link transmit error");
  }
  modemWake_.SetEvent();
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw ELinkException("Zigbee: link transmit error");
    const auto step = std::min(left, kReadStep);
    if (transmitDone_.WaitFor(static_cast<uint32_t>(step.count())) == TWaitResult::wrSignaled) break;
    // An abort ends the wait without an error as long as the link is up.
    if (aborts_.load() != aborts) break;
  }
  // The modem thread ended meanwhile: the bytes went nowhere.
  if (!linkUp_) throw ELinkException("Zigbee: link disconnected");
}

void TZigbee::PortLinkRx(TVESerialPort&, const Bytes&) { modemWake_.SetEvent(); }

void TZigbee::SetLinkUp(bool up) {
  std::lock_guard lock(monitor_);
  // The value is set before the signal, since a woken Open decides by linkUp_; false is signalled
  // too, so that Open fails at once.
  linkUp_ = up;
  linkUpLock_.SetEvent();
}

void TZigbee::ModemEnded() {
  std::lock_guard lock(monitor_);
  modemThread_.reset();
  pipe_.ClearBuffers();
  // Must precede the signals: a woken DoWrite reads it to tell a lost link from an accepted chunk.
  linkUp_ = false;
  transmitDone_.SetEvent();
  dataReceived_.SetEvent();
  // An Open still waiting for a node fails now rather than never.
  linkUpLock_.SetEvent();
}

}  // namespace tavrilon

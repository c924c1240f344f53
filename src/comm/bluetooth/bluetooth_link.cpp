/*
 * Carries the link's bytes over a non-blocking RFCOMM socket that Open gets from the Bluetooth
 * platform. The link's own thread opens, reads, writes and closes, while another may call Abort.
 * The mutex covers the descriptor and the connected flag, and waits run outside it so that Abort
 * is not held up. Abort also raises a counter; Open, DoWrite and WaitForData note its value at the
 * start and compare it later, so an abort between two steps is still noticed.
 */
#include "comm/bluetooth/bluetooth_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "comm/comm_exceptions.h"
#include "comm/ports/comm_settings_module.h"
#include "foundation/debug_output.h"
#include "foundation/devices/hardware_id.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

using Clock = std::chrono::steady_clock;

// The length of the next wait: with 250 ms left and a step of 100 it gives 100, with 40 ms left it
// gives 40. Less than a whole millisecond rounds down to 0, which callers take as time over or as
// a poll that does not block.
int StepMs(Clock::time_point deadline, std::chrono::milliseconds step) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return 0;
  return static_cast<int>(std::min(left, step).count());
}

}  // namespace

// The address is looked up at the time of Open, not here, so a device chosen later is used by the
// next Open.
TTRBluetooth::TTRBluetooth()
    : addressSource_([] {
        TCommSettingsModule* ports = CommSettingsModule();
        return ports ? ports->BTAddress() : std::string();
      }) {}

TTRBluetooth::~TTRBluetooth() { CloseSocket(nullptr); }

bool TTRBluetooth::Connected() const {
  std::lock_guard lock(mutex_);
  return socket_ >= 0 && connected_;
}

void TTRBluetooth::Abort() {
  std::lock_guard lock(mutex_);
  // Raised even when no socket is open, since Open may still be pausing or connecting.
  ++aborts_;
  if (socket_ >= 0 && connected_) {
    // The descriptor may be in use by a waiting read: it is shut down here
    // and closed by the link's own thread.
    ::shutdown(socket_, SHUT_RDWR);
    connected_ = false;
    TVEDebug::OutputDebugString("BT: Abort");
  }
}

void TTRBluetooth::Close() { CloseSocket("BT: Close"); }

// Does nothing when the socket is already closed, so repeated calls do no harm. A null debugLine
// closes without a debug message.
void TTRBluetooth::CloseSocket(const char* debugLine) {
  std::lock_guard lock(mutex_);
  if (socket_ < 0) return;
  if (debugLine) TVEDebug::OutputDebugString(debugLine);
  ::close(socket_);
  socket_ = -1;
  connected_ = false;
}

// True when the full time has passed, false on an abort. The caller passes the counter value it
// noted earlier, so an abort that came before the pause ends it as well. Sleeping at most 10 ms at
// a time keeps the reaction short.
bool TTRBluetooth::Pause(std::chrono::milliseconds time, uint64_t aborts) {
  const auto deadline = Clock::now() + time;
  while (aborts_.load() == aborts) {
    int step = StepMs(deadline, kWaitStep);
    if (step <= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(step, 10)));
  }
  return false;
}

// Takes the mutex through CloseSocket, so it must not be called with the mutex held.
void TTRBluetooth::Fail(const std::string& message) {
  CloseSocket(nullptr);
  throw ELinkException(message);
}

void TTRBluetooth::Open() {
  const uint64_t aborts = aborts_.load();
  auto cancelled = [this, aborts] { return aborts_.load() != aborts; };
  if (Connected()) {
    CloseSocket("BT: Close");
    if (!Pause(kRetryPause, aborts)) Fail("Bluetooth: connect aborted");
  } else {
    CloseSocket(nullptr);
  }
  std::shared_ptr<IBluetoothPlatform> platform;
  const std::string address = addressSource_ ? addressSource_() : std::string();
  try {
    platform = BluetoothPlatform();
    if (!platform || !platform->HasAdapter()) Fail(IBluetoothPlatform::kNoRadio);
    if (!FindBluetoothDevice(*platform, address)) {
      Fail(Fmt("Bluetooth device not found: %s", address.empty() ? std::string("none chosen") : address));
    }
  } catch (const EBluetoothError& e) {
    Fail(e.Message());
  }
  std::string lastError;
  // Makes up to eleven attempts, the first at once and ten more after a pause of one second each.
  for (int attempt = 0; attempt <= kConnectRetries && !cancelled(); ++attempt) {
    if (attempt > 0 && !Pause(kRetryPause, aborts)) break;
    try {
      int fd = platform->Connect(address, kSerialPortService, kSocketTimeout, cancelled);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      std::lock_guard lock(mutex_);
      socket_ = fd;
      // Abort raises the counter under the same mutex. An abort before this point leaves
      // connected_ false and the loop ends in Fail, which closes the socket; a later one finds the
      // connected socket and shuts it down.
      connected_ = !cancelled();
      if (connected_) {
        TVEDebug::OutputDebugStringFmt("BT: Connected to %s", address);
        return;
      }
    } catch (const EBluetoothError& e) {
      lastError = e.Message();
      TVEDebug::OutputDebugStringFmt("BT: %s", lastError);
    }
  }
  Fail(cancelled() || lastError.empty() ? std::string("Bluetooth: connect aborted") : lastError);
}

Bytes TTRBluetooth::DoRead() {
  int fd;
  {
    std::lock_guard lock(mutex_);
    if (socket_ < 0 || !connected_) return {};
    fd = socket_;
  }
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(kWaitStep.count())) <= 0) return {};
  Bytes out;
  uint8_t buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      out.insert(out.end(), buf, buf + n);
      // A block shorter than the buffer means the socket is probably drained, so it is returned
      // without another recv.
      if (static_cast<size_t>(n) < sizeof buf) break;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    // End of stream or a failed connection; after an abort it is no failure of its own.
    if (!out.empty()) break;
    if (!Connected()) return {};
    Fail("Channel is closed, cannot read data");
  }
  rxData_ = out;
  return out;
}

void TTRBluetooth::DoWrite(ByteSpan bytes) {
  if (bytes.empty()) return;
  int fd;
  {
    std::lock_guard lock(mutex_);
    if (socket_ < 0 || !connected_) throw ELinkException("Bluetooth: link disconnected");
    fd = socket_;
  }
  txData_.assign(bytes.begin(), bytes.end());
  const uint64_t aborts = aborts_.load();
  // The deadline covers the whole block, not each partial send.
  const auto deadline = Clock::now() + kWriteTimeout;
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    int error = n < 0 ? errno : EIO;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      Fail(Fmt("Cannot send data: (%d) %s", error, std::string(std::strerror(error))));
    }
    if (aborts_.load() != aborts) throw ELinkException("Bluetooth: link disconnected");
    int step = StepMs(deadline, kWaitStep);
    if (step <= 0) Fail(Fmt("Cannot send data: (%d) %s", ETIMEDOUT, std::string(std::strerror(ETIMEDOUT))));
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, step);
  }
}

bool TTRBluetooth::WaitForData(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const uint64_t aborts = aborts_.load();
  for (;;) {
    int fd;
    {
      std::lock_guard lock(mutex_);
      if (socket_ < 0 || !connected_) return false;
      fd = socket_;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, StepMs(deadline, kWaitStep));
    // Checked before the poll result, because the shutdown in Abort also makes the descriptor
    // readable.
    if (aborts_.load() != aborts) return false;
    if (r > 0) return true;
    if (Clock::now() >= deadline) return false;
  }
}

bool TTRBluetooth::SupportsHardware(const TVEHardwareId& ids) const {
  for (const auto& id : ids) {
    if (id.Enumerator() == "KESTROVA" && !id.Properties().empty() && id.Properties()[0] == "BLUETOOTH") return true;
  }
  return false;
}

}  // namespace tavrilon

// A fake Bluetooth radio for the link and chooser tests: paired devices, the
// devices a search finds, pairing results, and connections that are one end
// of a socketpair whose other end a simulated logger serves.
#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/bluetooth/bluetooth_platform.h"
#include "foundation/format.h"
#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::test {

// Serves one end of a socketpair with a simulated logger until stopped or closed.
class SocketLogger {
 public:
  SocketLogger(int fd, std::shared_ptr<sim::TLoggerSim> logger) : fd_(fd), logger_(std::move(logger)) {
    wake_ = ::eventfd(0, EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  ~SocketLogger() {
    Stop();
    ::close(wake_);
  }
  // The logger goes away: its end of the connection is closed.
  void Stop() {
    uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void Run() {
    uint8_t buf[4096];
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, 100) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) return;
      if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      Bytes answer = logger_ ? logger_->Feed(ByteSpan(buf, static_cast<size_t>(n))) : Bytes();
      size_t off = 0;
      while (off < answer.size()) {
        ssize_t w = ::send(fd_, answer.data() + off, answer.size() - off, MSG_NOSIGNAL);
        if (w <= 0) return;
        off += static_cast<size_t>(w);
      }
    }
  }

  int fd_;
  int wake_ = -1;
  std::shared_ptr<sim::TLoggerSim> logger_;
  std::thread thread_;
};

class FakeBluetoothPlatform : public IBluetoothPlatform {
 public:
  // What the test sets up.
  struct Setup {
    bool adapter = true;
    std::vector<TBTDeviceInfo> paired;
    std::vector<TBTDeviceInfo> inRange;  // found by a search (unpaired ones)
    bool pairResult = true;
    int failConnects = 0;  // the next connects that fail (-1: all)
    bool endSearchAtOnce = true;
    std::string hasAdapterError;  // non-empty: HasAdapter throws this
  };

  explicit FakeBluetoothPlatform(std::shared_ptr<sim::TLoggerSim> logger = nullptr) : logger_(std::move(logger)) {}
  ~FakeBluetoothPlatform() override {
    if (searchThread_.joinable()) searchThread_.join();
  }

  void Configure(const std::function<void(Setup&)>& f) {
    std::lock_guard l(mutex_);
    f(setup_);
  }

  bool HasAdapter() override {
    std::lock_guard l(mutex_);
    if (!setup_.hasAdapterError.empty()) throw EBluetoothError(setup_.hasAdapterError);
    return setup_.adapter;
  }
  std::vector<TBTDeviceInfo> PairedDevices() override {
    std::lock_guard l(mutex_);
    if (!setup_.adapter) throw EBluetoothError(kNoRadio);
    return setup_.paired;
  }
  void StartDiscovery(uint32_t timeoutMs, TBTDiscoveryEnd onEnd) override {
    std::lock_guard l(mutex_);
    ++searches_;
    lastTimeout_ = timeoutMs;
    last_.clear();
    pendingEnd_ = std::move(onEnd);
    if (setup_.endSearchAtOnce) EndSearchLocked();
  }
  // Ends a search that is still running (on a thread of its own, as the radio does).
  void EndSearch() {
    std::lock_guard l(mutex_);
    EndSearchLocked();
  }
  std::vector<TBTDeviceInfo> LastDiscoveredDevices() override {
    std::lock_guard l(mutex_);
    return last_;
  }
  bool Pair(const std::string& address) override {
    std::lock_guard l(mutex_);
    pairedAddresses_.push_back(address);
    return setup_.pairResult;
  }
  void UnPair(const std::string& address) override {
    std::lock_guard l(mutex_);
    unpaired_.push_back(address);
    std::erase_if(setup_.paired, [&](const TBTDeviceInfo& d) { return d.address == address; });
  }
  int Connect(const std::string& address, const std::string& serviceUuid, std::chrono::milliseconds timeout,
              const std::function<bool()>&) override {
    std::lock_guard l(mutex_);
    connects_.push_back(address);
    lastService_ = serviceUuid;
    lastConnectTimeout_ = timeout;
    if (setup_.failConnects != 0) {
      if (setup_.failConnects > 0) --setup_.failConnects;
      throw EBluetoothError(Fmt("Cannot connect to device: (%d) %s", 111, "Connection refused"));
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throw EBluetoothError("socketpair failed");
    remotes_.push_back(std::make_unique<SocketLogger>(sv[1], logger_));
    return sv[0];
  }

  // The device end of the last connection goes away.
  void DropConnection() {
    std::lock_guard l(mutex_);
    if (!remotes_.empty()) remotes_.back()->Stop();
  }

  int Searches() {
    std::lock_guard l(mutex_);
    return searches_;
  }
  std::vector<std::string> Connects() {
    std::lock_guard l(mutex_);
    return connects_;
  }
  std::vector<std::string> PairRequests() {
    std::lock_guard l(mutex_);
    return pairedAddresses_;
  }
  std::vector<std::string> UnpairRequests() {
    std::lock_guard l(mutex_);
    return unpaired_;
  }
  std::string LastService() {
    std::lock_guard l(mutex_);
    return lastService_;
  }

 private:
  void EndSearchLocked() {
    if (!pendingEnd_) return;
    last_ = setup_.inRange;
    auto end = std::move(pendingEnd_);
    pendingEnd_ = nullptr;
    auto found = last_;
    if (searchThread_.joinable()) searchThread_.join();
    searchThread_ = std::thread([end, found] { end(found); });
  }

  std::mutex mutex_;
  Setup setup_;
  std::shared_ptr<sim::TLoggerSim> logger_;
  std::vector<TBTDeviceInfo> last_;
  TBTDiscoveryEnd pendingEnd_;
  std::thread searchThread_;
  int searches_ = 0;
  uint32_t lastTimeout_ = 0;
  std::vector<std::string> connects_;
  std::vector<std::string> pairedAddresses_;
  std::vector<std::string> unpaired_;
  std::string lastService_;
  std::chrono::milliseconds lastConnectTimeout_{0};
  std::vector<std::unique_ptr<SocketLogger>> remotes_;
};

// Installs a platform for the life of the object and restores the default after.
class ScopedBluetoothPlatform {
 public:
  explicit ScopedBluetoothPlatform(std::shared_ptr<IBluetoothPlatform> platform) {
    SetBluetoothPlatform(std::move(platform));
  }
  ~ScopedBluetoothPlatform() { SetBluetoothPlatform(nullptr); }
};

}  // namespace tavrilon::test

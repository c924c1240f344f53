// A pseudo-terminal pair that stands in for a logger on a serial line: the
// code under test opens the slave by name, the test plays the device on the
// master.  Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrilon::test {

class PtyDevice {
 public:
  PtyDevice() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    slaveName_ = name;
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::tcgetattr(master_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyDevice() {
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  bool Ok() const { return master_ >= 0 && !slaveName_.empty(); }
  // The port name to open: the slave's device path.
  const std::string& PortName() const { return slaveName_; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }

  bool Send(const std::vector<uint8_t>& data) { return Send(data.data(), data.size()); }
  bool Send(const std::string& s) { return Send(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  bool Send(const uint8_t* p, size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (n > 0) {
      ssize_t w = ::write(master_, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (!WaitFd(POLLOUT, deadline)) return false;
    }
    return true;
  }

  // Reads until `count` bytes came or the time-out passed; returns what came.
  std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    uint8_t buf[4096];
    while (out.size() < count) {
      ssize_t r = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
      if (r > 0) {
        out.insert(out.end(), buf, buf + r);
        continue;
      }
      if (r < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) break;
      if (!WaitFd(POLLIN, deadline)) break;
    }
    return out;
  }
  std::string ReceiveString(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto b = Receive(count, timeout);
    return std::string(b.begin(), b.end());
  }

  // Line settings as the port left them (the master reports the slave's).
  termios LineSettings() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }

  speed_t Speed() const {
    termios t = LineSettings();
    return ::cfgetospeed(&t);
  }

  // The device goes away: the slave side is hung up.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  bool WaitFd(short what, std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{master_, what, 0};
    return ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100))) >= 0;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

}  // namespace tavrilon::test

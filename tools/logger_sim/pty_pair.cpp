/*
 * Opens the raw terminal pair and runs one thread on it, with a stop flag and an eventfd to end
 * that thread.
 */
#include "tools/logger_sim/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tavrilon::sim {

TPtyPair::TPtyPair() {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  portName_ = name;
  // Raw mode on both ends keeps the terminal from echoing or translating the binary traffic.
  for (int fd : {master_, slave_}) {
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  wake_ = ::eventfd(0, EFD_NONBLOCK);
}

TPtyPair::~TPtyPair() {
  Stop();
  for (int fd : {master_, slave_, wake_})
    if (fd >= 0) ::close(fd);
}

// A full line is polled for 10 ms at a time, so a stop request is noticed between tries.
bool TPtyPair::WriteAll(const uint8_t* data, size_t n) {
  size_t off = 0;
  while (off < n && !Stopping()) {
    ssize_t w = ::write(master_, data + off, n - off);
    if (w > 0) {
      off += static_cast<size_t>(w);
    } else if (errno == EAGAIN || errno == EINTR) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    } else {
      return false;
    }
  }
  return off == n;
}

void TPtyPair::Start(std::function<void()> body) {
  if (Ok()) thread_ = std::thread(std::move(body));
}

void TPtyPair::Stop() {
  // The flag is set before the wake-up, so the woken thread sees it. Calling this again is fine,
  // but not from the simulator thread, which would join itself.
  stop_ = true;
  if (wake_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(wake_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavrilon::sim

/*
 * Turns kernel uevents into port-change notices. Start opens and binds a netlink socket, prepares
 * a wake descriptor and a life token, and then spawns the thread that runs Execute. Execute polls
 * both descriptors, has ParseUevent read each whole kernel message, and queues a call of the
 * handler for ttys that were added or removed. Stop ends the thread before it closes the
 * descriptors, and dropping the token turns calls still queued into no-ops.
 */
#include "foundation/devices/device_monitor.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "foundation/debug_output.h"
#include "foundation/invoke.h"

namespace tavrilon {

// For "add@/devices/x\0ACTION=add\0" the header ends at 14, so fields start at 15; the first has
// its "=" at 6 and gives key ACTION, value "add". The action and path come from the fields, not
// the header, so a message lacking either field gives none.
std::optional<TVEUevent> ParseUevent(ByteSpan message) {
  std::string_view text(reinterpret_cast<const char*>(message.data()), message.size());
  // The header "action@devpath" comes first; the device manager's own
  // messages begin with "libudev" and carry a binary header instead.
  size_t first = text.find('\0');
  std::string_view header = text.substr(0, first);
  if (header.find('@') == std::string_view::npos || first == std::string_view::npos) return std::nullopt;
  TVEUevent ev;
  size_t i = first + 1;
  while (i < text.size()) {
    size_t end = text.find('\0', i);
    // A last field without a closing NUL still counts and runs to the end of the message.
    if (end == std::string_view::npos) end = text.size();
    std::string_view field = text.substr(i, end - i);
    i = end + 1;
    size_t eq = field.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = field.substr(0, eq);
    std::string_view value = field.substr(eq + 1);
    if (key == "ACTION") {
      ev.action = value;
    } else if (key == "DEVPATH") {
      ev.devPath = value;
    } else if (key == "SUBSYSTEM") {
      ev.subsystem = value;
    } else if (key == "DEVNAME") {
      ev.devName = value;
    }
  }
  if (ev.action.empty() || ev.devPath.empty()) return std::nullopt;
  return ev;
}

TVEDeviceMonitor::~TVEDeviceMonitor() { Stop(); }

bool TVEDeviceMonitor::Start(TPortChange onPortChange) {
  if (thread_) return true;
  int s = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
  if (s < 0) return false;
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_groups = 1;  // the kernel's own messages
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    TVEDebug::OutputDebugStringFmt("Device monitor: no kernel uevents: %s", std::string(std::strerror(errno)));
    ::close(s);
    return false;
  }
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  socket_ = s;
  onPortChange_ = std::move(onPortChange);
  // Set before the thread is spawned, because Execute copies the token and the handler as it
  // begins.
  alive_ = std::make_shared<int>(0);
  thread_ = TVEThread::Spawn("DeviceMonitor", this, &TVEDeviceMonitor::Execute);
  return true;
}

void TVEDeviceMonitor::Stop() {
  if (!thread_) return;
  thread_->Terminate();
  uint64_t one = 1;
  // Makes wakeFd_ readable, so a waiting poll returns at once instead of after up to a second.
  [[maybe_unused]] auto w = ::write(wakeFd_, &one, sizeof one);
  // The thread polls both descriptors, so they may be closed only once it has ended.
  thread_->WaitFor(INFINITE);
  thread_.reset();
  alive_.reset();  // notices still queued for the main thread are dropped
  ::close(socket_);
  ::close(wakeFd_);
  socket_ = wakeFd_ = -1;
}

void TVEDeviceMonitor::Execute(TVEThread& thread) {
  std::weak_ptr<int> alive = alive_;
  TPortChange handler = onPortChange_;
  uint8_t buf[8192];
  while (!thread.Terminated()) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // The timeout has the loop check Terminated again at least once a second while nothing
    // arrives.
    if (::poll(fds, 2, 1000) <= 0) continue;
    if (fds[1].revents & POLLIN) break;
    sockaddr_nl from{};
    iovec iov{buf, sizeof buf};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t n = ::recvmsg(socket_, &msg, 0);
    if (n <= 0) continue;
    // A sender id of 0 is the kernel; MSG_TRUNC marks a datagram longer than buf, whose tail is
    // lost.
    if (from.nl_pid != 0 || (msg.msg_flags & MSG_TRUNC)) continue;  // only whole messages of the kernel
    auto ev = ParseUevent(ByteSpan(buf, static_cast<size_t>(n)));
    if (!ev || ev->subsystem != "tty" || ev->devName.empty()) continue;
    bool arrived;
    if (ev->action == "add") {
      arrived = true;
    } else if (ev->action == "remove") {
      arrived = false;
    } else {
      continue;
    }
    std::string name = ev->devName;
    // The lambda holds copies and a weak token rather than `this`, since it may run after Stop or
    // after the monitor is gone.
    BeginInvoke([alive, handler, arrived, name] {
      if (!alive.lock() || !handler) return;
      try {
        handler(arrived, name);
      } catch (...) {
        TVEDebug::OutputDebugStringFmt("Device monitor handler failed: %s",
                                       ExceptionMessage(std::current_exception()));
      }
    });
  }
}

}  // namespace tavrilon

// Arrival and removal of devices, from the kernel's uevents (a netlink socket
// read on a thread of its own).  The handler runs on the main thread, as
// device-change notices of a window would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/bytes.h"
#include "foundation/thread.h"

namespace tavrilon {

struct TVEUevent {
  std::string action;     // "add", "remove", "change", ...
  std::string devPath;    // below the sysfs root
  std::string subsystem;  // "tty", "usb", ...
  std::string devName;    // below /dev, e.g. "ttyUSB0"; empty for devices without a node
};

// Parses one kernel uevent message ("add@/devices/...\0ACTION=add\0..."); none
// for anything else (messages of the device manager, damaged messages).
std::optional<TVEUevent> ParseUevent(ByteSpan message);

class TVEDeviceMonitor {
 public:
  // arrived: true on arrival, false on removal; portName: the tty's name.
  using TPortChange = std::function<void(bool arrived, const std::string& portName)>;

  TVEDeviceMonitor() = default;
  ~TVEDeviceMonitor();
  TVEDeviceMonitor(const TVEDeviceMonitor&) = delete;
  TVEDeviceMonitor& operator=(const TVEDeviceMonitor&) = delete;

  // Starts watching serial ports (ttys with a device node); false when the
  // kernel's uevents cannot be received (then no notices come).
  bool Start(TPortChange onPortChange);
  void Stop();
  bool Running() const { return thread_ != nullptr; }

 private:
  void Execute(TVEThread& thread);

  int socket_ = -1;
  int wakeFd_ = -1;
  TPortChange onPortChange_;
  std::shared_ptr<TVEThread> thread_;
  std::shared_ptr<int> alive_;
};

}  // namespace tavrilon

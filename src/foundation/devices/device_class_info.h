// The devices of one or more device classes, read from sysfs: per device its
// port name, friendly name, description, hardware ids and the path of the
// physical device.  The class "Ports" is the machine's serial ports (ttys with
// hardware behind them).  The sysfs root is a parameter so that a fake tree
// can stand in for the machine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/readable.h"

namespace tavrilon {

enum class TDeviceFilterFlag { dfAllClasses, dfInterface, dfDefault, dfPresent, dfProfile };
// A set of TDeviceFilterFlag: bit (1 << ordinal).
using TDeviceFilter = uint32_t;
constexpr TDeviceFilter DeviceFilter(TDeviceFilterFlag f) { return 1u << static_cast<int>(f); }

// Device classes are sysfs class names here ("tty"), where other systems have class GUIDs.
using TGUIDS = std::vector<std::string>;

class IVEDeviceInfo {
 public:
  virtual ~IVEDeviceInfo() = default;
  virtual bool GetIsValid() const = 0;
  // The device's path below the sysfs root, e.g. "/devices/pci0000:00/.../ttyUSB0".
  virtual std::string GetPhysicalDeviceObjectName() = 0;
  // The name to open the port by (e.g. "ttyUSB0"); empty for devices that are no port.
  virtual std::string GetPortName() = 0;
  // E.g. "CP2102 USB to UART Bridge Controller (ttyUSB0)".
  virtual std::string GetFriendlyName() = 0;
  virtual std::string GetDescription() = 0;
  // One id a line, each line ending in CR LF; empty when the device has none.
  virtual std::string GetHardwareId() = 0;
  // The icon index of the device's class; there is no class image list on
  // this platform, so the argument comes back.
  virtual int GetImageIndex(int defaultIndex) = 0;
};

class TVEDeviceClassInfo {
 public:
  static constexpr const char* kDefaultSysfsRoot = "/sys";

  // The classes that bear `fromClassName` ("Ports" is "tty"; a sysfs class
  // name stands for itself); an unknown name gives no classes.
  TVEDeviceClassInfo(const std::string& fromClassName, TDeviceFilter filter,
                     std::string sysfsRoot = kDefaultSysfsRoot);
  TVEDeviceClassInfo(TGUIDS classGuids, TDeviceFilter filter, std::string sysfsRoot = kDefaultSysfsRoot);

  const TGUIDS& GUIDs() const { return guids_; }
  TDeviceFilter Filter() const { return filter_; }
  const std::string& SysfsRoot() const { return root_; }

  // Walks the devices class by class, each class's devices in name order.
  // Without classes, dfAllClasses walks every class, otherwise nothing.
  class TEnumerator {
   public:
    bool MoveNext();
    std::shared_ptr<IVEDeviceInfo> Current() const { return current_; }

   private:
    friend class TVEDeviceClassInfo;
    explicit TEnumerator(const TVEDeviceClassInfo& info);
    bool OpenClass();

    std::string root_;
    TDeviceFilter filter_;
    TGUIDS classes_;
    size_t class_ = 0;
    std::vector<std::string> members_;
    int index_ = -1;
    std::shared_ptr<IVEDeviceInfo> current_;
  };
  TEnumerator GetEnumerator() const { return TEnumerator(*this); }

  // All devices at once.
  std::vector<std::shared_ptr<IVEDeviceInfo>> Devices() const;
  static std::vector<std::shared_ptr<IVEDeviceInfo>> Enumerate(const std::string& fromClassName,
                                                                TDeviceFilter filter,
                                                                const std::string& sysfsRoot = kDefaultSysfsRoot) {
    return TVEDeviceClassInfo(fromClassName, filter, sysfsRoot).Devices();
  }

 private:
  TGUIDS guids_;
  TDeviceFilter filter_;
  std::string root_;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TDeviceFilterFlag, "dfAllClasses", "dfInterface", "dfDefault", "dfPresent",
                    "dfProfile");

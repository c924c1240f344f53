/*
 * Lists devices by walking the class directories of a sysfs tree. TVEDeviceClassInfo settles which
 * classes to visit, and its enumerator lists one class at a time, filters the names and builds a
 * TSysfsDeviceInfo for each as MoveNext reaches it. That object resolves its device path and looks
 * for a USB parent when constructed, but reads descriptions and ids from the files on request.
 * Devices may vanish at any point, so file errors turn into empty values or skipped entries.
 */
#include "foundation/devices/device_class_info.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/devices/hardware_id.h"

namespace tavrilon {

namespace fs = std::filesystem;

namespace {

// The sysfs class of the serial ports.
constexpr const char* kPortsClass = "tty";

// Returns at most 4096 bytes, without the line end and padding that follow the value. A missing
// file and an empty one both give an empty string.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string s(4096, '\0');
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  s.resize(static_cast<size_t>(in.gcount()));
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::optional<uint16_t> ReadHex16(const fs::path& file) {
  std::string s = ReadAttribute(file);
  unsigned v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  // The whole text must be hexadecimal: "0403" gives 0x0403, while "0x0403" stops at the x and is
  // refused.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(v);
}

// The error_code form does not throw on a file-system error; a path that can't be examined counts
// as absent.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

class TSysfsDeviceInfo : public IVEDeviceInfo {
 public:
  TSysfsDeviceInfo(const std::string& root, const std::string& cls, const std::string& name)
      : cls_(cls), name_(name) {
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    fs::path entry = fs::path(root) / "class" / cls / name;
    // Class entries usually link to their hardware through "device"; one without the link stands
    // for itself.
    fs::path device = Exists(entry / "device") ? entry / "device" : entry;
    device_ = fs::canonical(device, ec);
    // False when the path no longer resolves, as when the device was unplugged after its name was
    // listed.
    valid_ = !ec;
    if (valid_) FindUsbParent();
  }

  bool GetIsValid() const override { return valid_; }

  std::string GetPhysicalDeviceObjectName() override {
    if (!valid_) return {};
    std::error_code ec;
    // The path is given from the sysfs root: with root /sys, /sys/devices/a/b becomes
    // /devices/a/b.
    auto rel = fs::relative(device_, root_, ec);
    if (ec) return device_.string();
    std::string path = "/";
    path += rel.string();
    return path;
  }

  std::string GetPortName() override {
    if (portName_.empty() && cls_ == kPortsClass) portName_ = name_;
    return portName_;
  }

  std::string GetDescription() override {
    // The most specific name wins: the USB product text, then the name of the bound driver, then
    // the class entry name.
    if (usb_) {
      std::string product = ReadAttribute(*usb_ / "product");
      if (!product.empty()) return product;
    }
    std::error_code ec;
    fs::path driver = fs::read_symlink(device_ / "driver", ec);
    if (!ec && !driver.filename().empty()) return driver.filename().string();
    return name_;
  }

  std::string GetFriendlyName() override {
    std::string port = GetPortName();
    std::string description = GetDescription();
    // Avoids repeating a port name that already serves as the description, as in "ttyS0 (ttyS0)".
    return port.empty() || port == description ? description : description + " (" + port + ")";
  }

  std::string GetHardwareId() override {
    if (!usb_) return {};
    auto vid = ReadHex16(*usb_ / "idVendor");
    auto pid = ReadHex16(*usb_ / "idProduct");
    // Both ids are required, but a missing revision is tolerated and passed on as -1.
    if (!vid || !pid) return {};
    auto rev = ReadHex16(*usb_ / "bcdDevice");
    return UsbHardwareIdText(*vid, *pid, rev ? *rev : -1);
  }

  int GetImageIndex(int defaultIndex) override { return defaultIndex; }

 private:
  // The USB device (the one with vendor and product ids) above the tty, if any.
  void FindUsbParent() {
    fs::path devices = root_ / "devices";
    // Climbs from the device towards the root, because the id files sit on the USB device and not
    // on its interface or tty. For .../1-1/1-1:1.0/ttyUSB0 the match is 1-1. Stopping at the
    // nearest match matters, since the hubs above carry ids too.
    for (fs::path p = device_; !p.empty() && p != p.root_path(); p = p.parent_path()) {
      auto rel = p.lexically_relative(devices);
      // Ends the climb once the path is outside the devices tree.
      if (rel.empty() || *rel.begin() == "..") break;
      if (Exists(p / "idVendor") && Exists(p / "idProduct")) {
        usb_ = p;
        return;
      }
      if (p == devices) break;
    }
  }

  std::string cls_;
  std::string name_;
  fs::path root_;
  fs::path device_;
  std::optional<fs::path> usb_;
  std::string portName_;
  bool valid_ = false;
};

std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error ends the loop, so an unreadable directory gives an empty list and a failure midway
  // gives the names found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting makes it repeatable. The order is by text, so ttyS10
  // comes before ttyS2.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TVEDeviceClassInfo::TVEDeviceClassInfo(const std::string& fromClassName, TDeviceFilter filter, std::string sysfsRoot)
    : filter_(filter), root_(std::move(sysfsRoot)) {
  // "Ports" is translated to the tty class. Another name must be a single path component that
  // exists under "class"; otherwise the list stays empty, which yields no devices unless the
  // filter has dfAllClasses.
  if (fromClassName == "Ports") {
    guids_.push_back(kPortsClass);
  } else if (!fromClassName.empty() && fromClassName.find('/') == std::string::npos && fromClassName != "." &&
             fromClassName != ".." && Exists(fs::path(root_) / "class" / fromClassName)) {
    guids_.push_back(fromClassName);
  }
}

TVEDeviceClassInfo::TVEDeviceClassInfo(TGUIDS classGuids, TDeviceFilter filter, std::string sysfsRoot)
    : guids_(std::move(classGuids)), filter_(filter), root_(std::move(sysfsRoot)) {}

// Scans the tree again on each call, so the result is a snapshot.
std::vector<std::shared_ptr<IVEDeviceInfo>> TVEDeviceClassInfo::Devices() const {
  std::vector<std::shared_ptr<IVEDeviceInfo>> out;
  auto e = GetEnumerator();
  while (e.MoveNext()) out.push_back(e.Current());
  return out;
}

TVEDeviceClassInfo::TEnumerator::TEnumerator(const TVEDeviceClassInfo& info)
    : root_(info.root_), filter_(info.filter_), classes_(info.guids_) {
  if (classes_.empty() && (filter_ & DeviceFilter(TDeviceFilterFlag::dfAllClasses))) {
    classes_ = ListDir(fs::path(root_) / "class");
  }
  // Loads the first class but selects nothing; MoveNext must be called before there is a current
  // device.
  OpenClass();
}

bool TVEDeviceClassInfo::TEnumerator::OpenClass() {
  // Clearing first means that running past the last class leaves no old names behind.
  members_.clear();
  index_ = -1;
  if (class_ >= classes_.size()) return false;
  const std::string& cls = classes_[class_];
  fs::path dir = fs::path(root_) / "class" / cls;
  for (auto& name : ListDir(dir)) {
    if (cls == kPortsClass) {
      // A tty without a device behind it (a console, a pseudo-terminal) is no port;
      // a UART slot the kernel reserves without hardware has the type 0.
      if (!Exists(dir / name / "device")) continue;
      if ((filter_ & DeviceFilter(TDeviceFilterFlag::dfPresent)) && ReadAttribute(dir / name / "type") == "0") {
        continue;
      }
    }
    members_.push_back(name);
  }
  return true;
}

bool TVEDeviceClassInfo::TEnumerator::MoveNext() {
  // Dropped before the search, so no device remains current once the end is reached.
  current_.reset();
  for (;;) {
    if (class_ >= classes_.size()) return false;
    ++index_;
    if (index_ < static_cast<int>(members_.size())) {
      auto info = std::make_shared<TSysfsDeviceInfo>(root_, classes_[class_], members_[static_cast<size_t>(index_)]);
      if (!info->GetIsValid()) continue;  // gone while we were looking
      current_ = info;
      return true;
    }
    // The class is used up, or had no members. The loop goes on to the next one, so empty classes
    // are passed over within a single call.
    ++class_;
    OpenClass();
  }
}

}  // namespace tavrilon

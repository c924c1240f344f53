// Fuzz target for the small readers of the machine's own texts: kernel uevent
// messages, hardware-id texts and the sysfs attributes of a serial port.  The
// first byte picks the reader; the rest is its input.  Beyond "no crash":
// a parsed uevent written out again parses to the same event; hardware ids
// split into lines and parts that join back to the text's ids and always find
// themselves; a port's attributes give the hardware id their numbers name.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "foundation/devices/device_class_info.h"
#include "foundation/devices/device_monitor.h"
#include "foundation/devices/hardware_id.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

namespace fs = std::filesystem;

std::string AsText(ByteSpan b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }

void Uevent(FuzzInput& in) {
  const ByteSpan message = in.Rest();
  const auto ev = ParseUevent(message);
  if (!ev) return;
  FUZZ_CHECK(!ev->action.empty() && !ev->devPath.empty());
  // The same event as the kernel would write it.
  std::string again = ev->action + "@" + ev->devPath + '\0' + "ACTION=" + ev->action + '\0' + "DEVPATH=" +
                      ev->devPath + '\0' + "SUBSYSTEM=" + ev->subsystem + '\0' + "DEVNAME=" + ev->devName;
  for (char c : ev->action + ev->devPath + ev->subsystem + ev->devName) FUZZ_CHECK(c != '\0');
  const auto back = ParseUevent(ByteSpan(reinterpret_cast<const uint8_t*>(again.data()), again.size()));
  FUZZ_CHECK(back && back->action == ev->action && back->devPath == ev->devPath && back->subsystem == ev->subsystem &&
        back->devName == ev->devName);
}

void HardwareIds(FuzzInput& in) {
  const std::string a = in.PieceText();
  const std::string b = AsText(in.Rest());
  TVEHardwareId ids;
  ids.ParseHardwareId(a);
  // Every id joins back into a line that parses to itself.
  std::string joined;
  for (const TVEHardwareIdItem& item : ids) {
    std::string line = item.Enumerator();
    FUZZ_CHECK(line.find('\\') == std::string::npos);
    for (const char c : line) FUZZ_CHECK(c != '\r' && c != '\n' && !(c >= 'a' && c <= 'z'));
    if (!item.Properties().empty()) {
      line += '\\';
      for (size_t i = 0; i < item.Properties().size(); ++i) line += (i ? "&" : "") + item.Properties()[i];
    }
    if (line.empty()) line = "\\";  // an id of nothing but its separator
    FUZZ_CHECK(TVEHardwareIdItem(line).Equals(item));
    joined += line + "\r\n";
  }
  TVEHardwareId again;
  again.ParseHardwareId(joined);
  FUZZ_CHECK(again.Count() == ids.Count());
  for (size_t i = 0; i < ids.Count(); ++i) FUZZ_CHECK(again.GetId(i).Equals(ids.GetId(i)));
  // An id text finds itself (when it has an id) and the finding is symmetric.
  FUZZ_CHECK(TVEHardwareId::FindId(a, a) == (ids.Count() > 0));
  FUZZ_CHECK(TVEHardwareId::FindId(a, b) == TVEHardwareId::FindId(b, a));
}

void WriteAttr(const fs::path& p, const std::string& text) {
  WriteFuzzFile(p.string(), ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<unsigned> Hex16Of(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\0')) s.pop_back();
  unsigned v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0xFFFF) return std::nullopt;
  return v;
}

// A fake sysfs tree with one USB serial port whose attributes are the input.
void SysfsPort(FuzzInput& in) {
  const fs::path root = fs::path(FuzzFolder()) / "sys";
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path usb = root / "devices" / "pci0000:00" / "usb1" / "1-1";
  const fs::path tty = usb / "1-1:1.0" / "ttyUSB0";
  fs::create_directories(tty, ec);
  fs::create_directories(root / "class" / "tty" / "ttyUSB0", ec);
  fs::create_symlink(tty, root / "class" / "tty" / "ttyUSB0" / "device", ec);
  const std::string vendor = in.PieceText(), product = in.PieceText(), revision = in.PieceText(),
                    type = in.PieceText(), name = in.PieceText();
  WriteAttr(usb / "idVendor", vendor);
  WriteAttr(usb / "idProduct", product);
  if (!revision.empty()) WriteAttr(usb / "bcdDevice", revision);
  WriteAttr(usb / "product", name);
  WriteAttr(root / "class" / "tty" / "ttyUSB0" / "type", type);

  const auto devices = TVEDeviceClassInfo::Enumerate("Ports", DeviceFilter(TDeviceFilterFlag::dfPresent), root.string());
  std::string t = type;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\0')) t.pop_back();
  if (t == "0") {
    FUZZ_CHECK(devices.empty());  // a reserved UART slot without hardware
    return;
  }
  FUZZ_CHECK(devices.size() == 1);
  const auto& d = devices[0];
  FUZZ_CHECK(d->GetPortName() == "ttyUSB0");
  FUZZ_CHECK(d->GetPhysicalDeviceObjectName() == "/devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0");
  (void)d->GetFriendlyName();
  const auto vid = Hex16Of(vendor), pid = Hex16Of(product), rev = Hex16Of(revision);
  const std::string id = d->GetHardwareId();
  if (!vid || !pid) {
    FUZZ_CHECK(id.empty());
    return;
  }
  FUZZ_CHECK(id == UsbHardwareIdText(static_cast<uint16_t>(*vid), static_cast<uint16_t>(*pid),
                                rev ? static_cast<int>(*rev) : -1));
  FUZZ_CHECK(TVEHardwareId::FindId(id, UsbHardwareIdText(static_cast<uint16_t>(*vid), static_cast<uint16_t>(*pid))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  switch (in.Byte() % 3) {
    case 0: Uevent(in); break;
    case 1: HardwareIds(in); break;
    default: SysfsPort(in); break;
  }
  return 0;
}

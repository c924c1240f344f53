/*
 * Checks how serial ports are listed from a sysfs tree, how hardware ids are parsed and compared,
 * and how kernel device messages are decoded. FakeSysfs builds a small tree in a temporary
 * directory and passes its root to TVEDeviceClassInfo, so the listing does not depend on the
 * machine's own ports. The ids found there are then fed to TVEHardwareId, while the remaining
 * tests work on literal texts and on a real TVEDeviceMonitor.
 */
#include "foundation/devices/device_class_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/devices/device_monitor.h"
#include "foundation/devices/hardware_id.h"
#include "test_support.h"

namespace tavrilon {
namespace {

namespace fs = std::filesystem;

// A small sysfs tree: a CP210x USB serial port, a built-in UART, a UART slot
// without hardware and a virtual console.
class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempDir("sysfs");
    fs::path r = root_;
    fs::path usb = r / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    Write(usb / "idVendor", "10c4\n");
    Write(usb / "idProduct", "ea60\n");
    Write(usb / "bcdDevice", "0100\n");
    Write(usb / "product", "CP2102 USB to UART Bridge Controller\n");
    // The port directory lies two levels below the one with idVendor and idProduct, so the
    // identity has to be found in a parent of the port's device.
    fs::path port = usb / "1-2:1.0/ttyUSB0";
    fs::create_directories(r / "bus/usb-serial/drivers/cp210x");
    Tty(port, "ttyUSB0", "../../../../../../../../bus/usb-serial/drivers/cp210x");

    fs::path uart = r / "devices/platform/serial8250";
    Tty(uart, "ttyS0", "");
    // This path goes through the class/tty link and lands in the device directory, so Tty must run
    // first. Otherwise Write would create a real directory here and making the link would then
    // fail.
    Write(r / "class/tty/ttyS0/type", "4\n");
    Tty(uart, "ttyS1", "");
    Write(r / "class/tty/ttyS1/type", "0\n");

    // Built by hand because Tty would add a "device" link, and a console has none. The directory
    // class/tty already exists from the Tty calls above.
    fs::create_directories(r / "devices/virtual/tty/tty0");
    fs::create_directory_symlink("../../devices/virtual/tty/tty0", r / "class/tty/tty0");
  }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // parent/tty/<name> with a "device" link to parent, and class/tty/<name>.
  void Tty(const fs::path& parent, const std::string& name, const std::string& driverLink) {
    fs::path dir = parent / "tty" / name;
    fs::create_directories(dir);
    // Relative to parent/tty/<name>, two steps up is parent itself.
    fs::create_directory_symlink("../..", dir / "device");
    // An empty driverLink makes no link. Both UARTs share one parent, so a second "driver" link
    // there would throw because the name is taken.
    if (!driverLink.empty()) fs::create_directory_symlink(driverLink, parent / "driver");
    fs::create_directories(fs::path(root_) / "class/tty");
    fs::create_directory_symlink(fs::relative(dir, fs::path(root_) / "class/tty"),
                                 fs::path(root_) / "class/tty" / name);
  }

  std::string root_;
};

TEST_F(FakeSysfs, ListsTheSerialPortsWithTheirUsbIdentity) {
  auto ports = TVEDeviceClassInfo::Enumerate("Ports", DeviceFilter(TDeviceFilterFlag::dfPresent), root_);
  // Stops here on a wrong count, since the indexing below would otherwise run past the end. ttyS1
  // is left out because its type is 0.
  ASSERT_EQ(ports.size(), 2u);
  auto uart = ports[0];
  auto usb = ports[1];
  EXPECT_EQ(uart->GetPortName(), "ttyS0");
  EXPECT_EQ(uart->GetHardwareId(), "");
  EXPECT_EQ(uart->GetPhysicalDeviceObjectName(), "/devices/platform/serial8250");

  EXPECT_EQ(usb->GetPortName(), "ttyUSB0");
  EXPECT_EQ(usb->GetFriendlyName(), "CP2102 USB to UART Bridge Controller (ttyUSB0)");
  EXPECT_EQ(usb->GetDescription(), "CP2102 USB to UART Bridge Controller");
  // The more specific id, with the revision, comes first, and each id ends in CR LF. The
  // lower-case hex of the files is turned into upper case and their line ends are removed.
  EXPECT_EQ(usb->GetHardwareId(), "USB\\VID_10C4&PID_EA60&REV_0100\r\nUSB\\VID_10C4&PID_EA60\r\n");
  // The name is the device directory relative to the tree's root, without the tty/<name> tail.
  EXPECT_EQ(usb->GetPhysicalDeviceObjectName(), "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0");
  EXPECT_EQ(usb->GetImageIndex(7), 7);

  // The vendor id as the port list reads it from the hardware ids.
  TVEHardwareId ids;
  ids.ParseHardwareId(usb->GetHardwareId());
  ASSERT_EQ(ids.Count(), 2u);
  EXPECT_EQ(ids.GetId(0).Enumerator(), "USB");
  EXPECT_EQ(ids.GetId(0).Properties(), (std::vector<std::string>{"VID_10C4", "PID_EA60", "REV_0100"}));
}

TEST_F(FakeSysfs, FiltersAndClassNames) {
  auto names = [&](const TVEDeviceClassInfo& info) {
    std::vector<std::string> out;
    // The enumerator starts before the first device, so MoveNext has to succeed before Current is
    // read.
    auto e = info.GetEnumerator();
    while (e.MoveNext()) out.push_back(e.Current()->GetPortName());
    return out;
  };
  // Without dfPresent the UART slot without hardware is listed too; a
  // console never is.
  EXPECT_EQ(names(TVEDeviceClassInfo("Ports", DeviceFilter(TDeviceFilterFlag::dfProfile), root_)),
            (std::vector<std::string>{"ttyS0", "ttyS1", "ttyUSB0"}));
  // A class name that no class bears: nothing, or every class with dfAllClasses.
  TVEDeviceClassInfo none("Modems", DeviceFilter(TDeviceFilterFlag::dfPresent), root_);
  EXPECT_TRUE(none.GUIDs().empty());
  EXPECT_TRUE(names(none).empty());
  // Three, not two: dfPresent is not set here, so the empty slot ttyS1 counts as well.
  EXPECT_EQ(names(TVEDeviceClassInfo("Modems", DeviceFilter(TDeviceFilterFlag::dfAllClasses), root_)).size(), 3u);
  // A machine without the tree.
  EXPECT_TRUE(TVEDeviceClassInfo::Enumerate("Ports", 0, root_ + "/missing").empty());
}

TEST(HardwareIdTest, ParsesLinesIntoEnumeratorAndProperties) {
  TVEHardwareId ids;
  // CR LF and a bare LF both end an id, and the blank line adds none, which leaves four. Case is
  // folded, and what follows the second backslash ("7&2A") is not a property.
  ids.ParseHardwareId("usb\\vid_0403&pid_6001\r\nUSB\\VID_0403&PID_6001\r\n\r\nACPI\nPNP\\0501\\7&2A");
  ASSERT_EQ(ids.Count(), 4u);
  EXPECT_TRUE(ids.GetId(0).Equals(ids.GetId(1)));
  EXPECT_EQ(ids.GetId(0).Enumerator(), "USB");
  EXPECT_EQ(ids.GetId(2).Enumerator(), "ACPI");
  EXPECT_TRUE(ids.GetId(2).Properties().empty());
  EXPECT_EQ(ids.GetId(3).Properties(), std::vector<std::string>{"0501"});
  // A blank inside a property is kept, and "&&" yields an empty property, so later positions do
  // not shift.
  TVEHardwareIdItem blanks("USB\\VID_1 0&A&&B");
  EXPECT_EQ(blanks.Properties(), (std::vector<std::string>{"VID_1 0", "A", "", "B"}));
  // Parsing replaces the earlier list, so the four ids are gone.
  ids.ParseHardwareId("");
  EXPECT_EQ(ids.Count(), 0u);
}

TEST(HardwareIdTest, FindIdMatchesWholeIds) {
  struct Case {
    const char* a;
    const char* b;
    bool match;
  };
  // One id common to both lists is enough, as in the fifth case, where the second line matches.
  // Ids are compared whole: an extra REV or a different order of properties is a mismatch. Empty
  // texts hold no id and so do not match each other.
  const Case cases[] = {
      {"USB\\VID_0403&PID_6001", "usb\\vid_0403&pid_6001", true},
      {"USB\\VID_0403&PID_6001", "FTDIBUS\\VID_0403&PID_6001", false},
      {"USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001", false},
      {"USB\\VID_0403&PID_6001", "USB\\PID_6001&VID_0403", false},
      {"USB\\VID_10C4&PID_EA60&REV_0100\r\nUSB\\VID_10C4&PID_EA60\r\n", "USB\\VID_10C4&PID_EA60", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(TVEHardwareId::FindId(c.a, c.b), c.match);
    EXPECT_EQ(TVEHardwareId::FindId(c.b, c.a), c.match);
  }
  // A revision of -1 leaves out the REV part, and numbers are padded to four hex digits.
  EXPECT_EQ(UsbHardwareIdText(0x10C4, 0x0A, -1), "USB\\VID_10C4&PID_000A\r\n");
}

TEST(DeviceMonitorTest, KernelUevents) {
  // The messages contain NUL bytes between fields, hence the sv literals: a plain char pointer
  // would end at the first one.
  auto parse = [](std::string_view s) { return ParseUevent(ByteSpan(reinterpret_cast<const uint8_t*>(s.data()), s.size())); };
  using namespace std::string_view_literals;
  auto add = parse("add@/devices/x/ttyUSB0/tty/ttyUSB0\0ACTION=add\0DEVPATH=/devices/x/ttyUSB0/tty/ttyUSB0\0"
                   "SUBSYSTEM=tty\0MAJOR=188\0DEVNAME=ttyUSB0\0SEQNUM=4711\0"sv);
  ASSERT_TRUE(add.has_value());
  EXPECT_EQ(add->action, "add");
  EXPECT_EQ(add->subsystem, "tty");
  EXPECT_EQ(add->devName, "ttyUSB0");
  EXPECT_EQ(add->devPath, "/devices/x/ttyUSB0/tty/ttyUSB0");
  // Unterminated last field.
  auto rm = parse("remove@/d\0ACTION=remove\0DEVPATH=/d\0DEVNAME=ttyACM0"sv);
  ASSERT_TRUE(rm.has_value());
  EXPECT_EQ(rm->devName, "ttyACM0");
  // Refused are a message with another header, a header without fields, one with SUBSYSTEM alone,
  // and an empty buffer.
  EXPECT_FALSE(parse("libudev\0\xfe\xed\xca\xfe"sv).has_value());
  EXPECT_FALSE(parse("add@/d"sv).has_value());
  EXPECT_FALSE(parse("add@/d\0SUBSYSTEM=tty\0"sv).has_value());
  EXPECT_FALSE(parse(""sv).has_value());

  // Starting and stopping the monitor is bounded whether or not the kernel's
  // messages can be received here.
  TVEDeviceMonitor monitor;
  // Whether Start succeeds depends on the environment, so the test only asks that Running agrees
  // with its result. Stop is called in both cases.
  bool started = monitor.Start([](bool, const std::string&) {});
  EXPECT_EQ(monitor.Running(), started);
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());
}

}  // namespace
}  // namespace tavrilon

// Shared by the options tests: an empty settings store for every test and a
// few readers of stored values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/options/comm_options.h"
#include "test_support.h"

#include "app/options/option_values.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"

namespace tavrilon::test {

// Removes the user and machine files of the settings store.
inline void ClearSettingsStore() {
  auto store = SettingsRegistry();
  std::error_code ec;
  std::filesystem::remove_all(store->Paths().user, ec);
  if (!store->Paths().machine.empty()) std::filesystem::remove_all(store->Paths().machine, ec);
}

// Every test starts without stored options (user and machine store removed)
// and with the display settings' starting values; what it stored goes with it,
// so that no later test reads its deliberately damaged values.
class EmptyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearStore();
    TTRSettings::Reset();
  }
  void TearDown() override {
    ClearStore();
    TTRSettings::Reset();
  }

  static void ClearStore() { ClearSettingsStore(); }
  static TTRRegistry& Store() { return *SettingsRegistry(); }

  static std::string Text(const std::string& name, const char* key) {
    std::string v;
    EXPECT_TRUE(Store().GetSettings(name, v, key)) << key << "\\" << name;
    return v;
  }
  static bool Has(const std::string& name, const char* key) {
    std::vector<std::string> names;
    Store().ListValues(names, key);
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  }
  static int Int(const std::string& name, const char* key) {
    int32_t v = -12345;
    EXPECT_TRUE(Store().GetSettings(name, v, key)) << key << "\\" << name;
    return v;
  }
};

namespace fs = std::filesystem;

// Logger cables (CP210x with the cable's product ids), a Zigbee modem, a
// foreign USB adapter and a built-in UART.  ttyUSB3 is known to the machine
// but not plugged in (a tty of type 0).
class FakePortTree {
  using PS = TVESerialPortStatus;

 public:
  FakePortTree() {
    root_ = test::MakeTempDir("sysfs");
    UsbPort("1-1", "10c4", "ea60", "ttyUSB0", "Tavrilon Cable A");
    UsbPort("1-2", "10c4", "ea61", "ttyUSB1", "Tavrilon Cable B");
    UsbPort("1-3", "0403", "6001", "ttyUSB2", "FT232R USB UART");
    UsbPort("1-4", "10c4", "ea60", "ttyUSB3", "Tavrilon Cable C");
    Write(fs::path(root_) / "class/tty/ttyUSB3/type", "0\n");
    UsbPort("1-5", "10c4", "8a5e", "ttyUSB4", "Zigbee Modem");
    Tty(fs::path(root_) / "devices/platform/serial8250", "ttyS0");
    Write(fs::path(root_) / "class/tty/ttyS0/type", "4\n");
    status_ = {{"ttyUSB0", PS::psAvailable}, {"ttyUSB1", PS::psBusy}, {"ttyUSB4", PS::psAvailable}};
  }

  TPortScanOptions Options() const {
    TPortScanOptions o;
    o.sysfsRoot = root_;
    o.probe = [status = status_](const std::string& port) {
      auto it = status.find(port);
      return it == status.end() ? PS::psPortRemoved : it->second;
    };
    return o;
  }

 private:
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void Tty(const fs::path& parent, const std::string& name) {
    fs::path dir = parent / "tty" / name;
    fs::create_directories(dir);
    fs::create_directory_symlink("../..", dir / "device");
    fs::path cls = fs::path(root_) / "class/tty";
    fs::create_directories(cls);
    fs::create_directory_symlink(fs::relative(dir, cls), cls / name);
  }
  void UsbPort(const std::string& bus, const std::string& vid, const std::string& pid, const std::string& tty,
               const std::string& product) {
    fs::path usb = fs::path(root_) / "devices/pci0000:00/usb1" / bus;
    Write(usb / "idVendor", vid + "\n");
    Write(usb / "idProduct", pid + "\n");
    Write(usb / "product", product + "\n");
    Tty(usb / (bus + ":1.0"), tty);
  }

  std::string root_;
  std::map<std::string, PS> status_;
};

}  // namespace tavrilon::test

// Shared by the options tests: an empty settings store for every test and a
// few readers of stored values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fake_sysfs.h"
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
  // The store's file as it lies on the disk.
  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  FakePortTree() : tree_(test::MakeTempDir("sysfs")) {
    tree_.UsbPort("1-1", "10c4", "ea60", "ttyUSB0", "Tavrilon Cable A");
    tree_.UsbPort("1-2", "10c4", "ea61", "ttyUSB1", "Tavrilon Cable B");
    tree_.UsbPort("1-3", "0403", "6001", "ttyUSB2", "FT232R USB UART");
    tree_.UsbPort("1-4", "10c4", "ea60", "ttyUSB3", "Tavrilon Cable C");
    tree_.SetType("ttyUSB3", "0");
    tree_.UsbPort("1-5", "10c4", "8a5e", "ttyUSB4", "Zigbee Modem");
    tree_.Uart("ttyS0", "4");
    status_ = {{"ttyUSB0", PS::psAvailable}, {"ttyUSB1", PS::psBusy}, {"ttyUSB4", PS::psAvailable}};
  }

  TPortScanOptions Options() const {
    TPortScanOptions o;
    o.sysfsRoot = tree_.Root();
    o.probe = [status = status_](const std::string& port) {
      auto it = status.find(port);
      return it == status.end() ? PS::psPortRemoved : it->second;
    };
    return o;
  }

 private:
  TFakeSysfs tree_;
  std::map<std::string, PS> status_;
};

}  // namespace tavrilon::test

// Shared by the options tests: an empty settings store for every test and a
// few readers of stored values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options/option_values.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"

namespace tavrilon::test {

// Every test starts without stored options (user and machine store removed)
// and with the display settings' starting values.
class EmptyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearStore();
    TTRSettings::Reset();
  }
  void TearDown() override { TTRSettings::Reset(); }

  static void ClearStore() {
    auto store = SettingsRegistry();
    std::error_code ec;
    std::filesystem::remove_all(store->Paths().user, ec);
    if (!store->Paths().machine.empty()) std::filesystem::remove_all(store->Paths().machine, ec);
  }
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

}  // namespace tavrilon::test

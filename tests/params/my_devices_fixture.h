// The register of known devices over a private settings store, for its tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings_registry.h"
#include "params/my_devices_register.h"
#include "params_test_support.h"
#include "test_support.h"

namespace tavrilon {

// Shared by the helpers that go straight to the store, so that they write and list where the
// register keeps its values.
inline constexpr const char* kKey = TMyDevicesRegister::kStoreKey;

// GetFeatures creates the feature set, so the device holds one even when the list is empty.
inline TRDeviceDetailsPtr Device(int32_t serial, const std::string& name, std::initializer_list<std::string_view> features) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(serial);
  d->SetDetail(kDetName, name);
  d->SetLastSeen(44000);
  d->GetFeatures()->AddFeatures(features);
  return d;
}

// Records what the table is told.
struct RecordingListener : IMyDevicesListener {
  // Only the Begin half of a paired call is recorded, so inserting a row at the top adds the
  // single entry "insert 0".
  std::vector<std::string> calls;
  void BeginReset() override { calls.push_back("reset"); }
  void EndReset() override {}
  void BeginInsertRow(int row) override { calls.push_back("insert " + std::to_string(row)); }
  void EndInsertRow() override {}
  void BeginRemoveRow(int row) override { calls.push_back("remove " + std::to_string(row)); }
  void EndRemoveRow() override {}
  void RowChanged(int row) override { calls.push_back("changed " + std::to_string(row)); }
  void FilterChanged() override { calls.push_back("filter"); }
  void CurrentRowChanged(int row) override { calls.push_back("current " + std::to_string(row)); }
};

// Gives each test its own register over a settings file in a temporary folder. Members are built
// in the order they are declared: the folder and the store must exist before the register, and the
// listener is set in the constructor body, when it is complete.
class MyDevicesRegisterTest : public ::testing::Test {
 protected:
  MyDevicesRegisterTest()
      : dir_(test::MakeTempDir("mydev")),
        store_(std::make_shared<TTRRegistry>("\\Test", SettingsStorePaths{dir_ + "/settings.reg", ""})),
        reg_(store_) {
    reg_.SetListener(&listener_);
  }

  // Goes past the register, so a test can plant bytes that the register itself would not write.
  void StoreRaw(const std::string& name, const Bytes& data) {
    store_->SetSettings(
        name, [&](QIODevice& s) { s.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())); }, kKey);
  }
  std::vector<std::string> StoredNames() const {
    std::vector<std::string> names;
    store_->ListValues(names, kKey);
    // Sorted so that tests need not depend on the order in which the store lists its values.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The device as its stored value reads back.
  TRDeviceDetailsPtr Stored(int32_t serial) const {
    // A second register over the same store shows what was really saved, not what reg_ holds in
    // memory.
    TMyDevicesRegister reader(store_);
    reader.LoadDeviceDetails("#" + std::to_string(serial));
    return reader.FindDeviceDetails(serial);
  }

  test::FixedClock clock_;
  std::string dir_;
  std::shared_ptr<TTRRegistry> store_;
  TMyDevicesRegister reg_;
  RecordingListener listener_;
};

}  // namespace tavrilon

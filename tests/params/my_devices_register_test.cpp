// The register of known devices over a private settings store: the stored
// values of every age, the rows and tabs, lookups, adding and deleting, and
// the change texts and updates between copies and the register.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "params/device_changes.h"
#include "params/my_devices_register.h"
#include "params_test_support.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::FixedClock;
using test::ScopedDialogs;

constexpr const char* kKey = TMyDevicesRegister::kStoreKey;

// Old records: the version-5 layout (version 2 its own), zero-filled.
struct OldRecord {
  int32_t version = 1;
  std::string name = "Old one";
  int32_t serial = 0;
  double lastSeen = 40000;
  uint32_t features = 0x7;  // ACC, TEMP, RH
  std::string passwd = "pw";
  std::string sn = "+4670111";
  int32_t pin = 1234;
  std::string apn = "online";
  std::string email = "a@b.se";
  bool clearData = true, newData = false;
};

void PutText(Bytes& b, size_t at, const std::string& s) {
  b[at] = static_cast<uint8_t>(s.size());
  std::memcpy(&b[at + 1], s.data(), s.size());
}
void PutInt(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes Encode(const OldRecord& r) {
  static const size_t sizes[] = {0, 94, 389, 180, 180, 438};
  Bytes b(438, 0);
  PutInt(b, 0, static_cast<uint32_t>(r.version));
  PutText(b, 4, r.name);
  PutInt(b, 69, static_cast<uint32_t>(r.serial));
  std::memcpy(&b[73], &r.lastSeen, 8);
  PutInt(b, 81, r.features);
  PutText(b, 85, r.passwd);
  if (r.version == 2) {
    PutText(b, 94, r.email);
    PutText(b, 350, r.sn);
    PutInt(b, 383, static_cast<uint32_t>(r.pin));
    b[387] = r.clearData;
    b[388] = r.newData;
  } else if (r.version >= 3) {
    PutText(b, 94, r.sn);
    PutInt(b, 127, static_cast<uint32_t>(r.pin));
    PutText(b, 131, r.apn);
    if (r.version == 5) {
      PutText(b, 180, r.email);
      b[436] = r.clearData;
      b[437] = r.newData;
    }
  }
  if (r.version >= 1 && r.version <= 5) b.resize(sizes[r.version]);
  return b;
}

TRDeviceDetailsPtr Device(int32_t serial, const std::string& name, std::initializer_list<std::string_view> features) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(serial);
  d->SetDetail(kDetName, name);
  d->SetLastSeen(44000);
  d->GetFeatures()->AddFeatures(features);
  return d;
}

// Records what the table is told.
struct RecordingListener : IMyDevicesListener {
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

class MyDevicesRegisterTest : public ::testing::Test {
 protected:
  MyDevicesRegisterTest()
      : dir_(test::MakeTempDir("mydev")),
        store_(std::make_shared<TTRRegistry>("\\Test", SettingsStorePaths{dir_ + "/settings.reg", ""})),
        reg_(store_) {
    reg_.SetListener(&listener_);
  }

  void StoreRaw(const std::string& name, const Bytes& data) {
    store_->SetSettings(
        name, [&](QIODevice& s) { s.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())); }, kKey);
  }
  std::vector<std::string> StoredNames() const {
    std::vector<std::string> names;
    store_->ListValues(names, kKey);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The device as its stored value reads back.
  TRDeviceDetailsPtr Stored(int32_t serial) const {
    TMyDevicesRegister reader(store_);
    reader.LoadDeviceDetails("#" + std::to_string(serial));
    return reader.FindDeviceDetails(serial);
  }

  FixedClock clock_;
  std::string dir_;
  std::shared_ptr<TTRRegistry> store_;
  TMyDevicesRegister reg_;
  RecordingListener listener_;
};

TEST_F(MyDevicesRegisterTest, ReloadReadsValuesOfEveryAgeAndSkipsWhatItCannotRead) {
  // A current value, old records of versions 1 to 5, and values no record or
  // object can be made of.
  {
    TMyDevicesRegister writer(store_);
    TRDeviceDetailsPtr d = Device(100, "Truck", {"ACC", "GSM"});
    d->SetDetail(kDetAPN, "web");
    writer.AddDeviceDetails(d, true);
  }
  for (int v = 1; v <= 5; ++v) {
    OldRecord r;
    r.version = v;
    r.serial = 200 + v;
    r.name = "Old v" + std::to_string(v);
    StoreRaw("#" + std::to_string(r.serial), Encode(r));
  }
  Bytes unregistered = test::Str("TSomethingElse");
  unregistered.resize(120, 0x11);
  StoreRaw("#300", unregistered);
  Bytes damaged = test::Str("TTRDeviceDetails");
  damaged.insert(damaged.end(), {0x0E, 0xFF, 0xFF, 0x03});
  StoreRaw("#301", damaged);
  OldRecord longOne;
  longOne.version = 5;
  longOne.serial = 302;
  longOne.name = "Long value";
  Bytes bytes600 = Encode(longOne);
  bytes600.resize(600, 0xAB);  // beyond any record
  StoreRaw("#302", bytes600);
  OldRecord unknown;
  unknown.version = 9;
  unknown.serial = 303;
  StoreRaw("#303", Encode(unknown));

  std::vector<std::string> debug;
  ScopedDebugSink sink([&](std::string_view line) { debug.emplace_back(line); });
  ScopedDialogs dialogs;
  reg_.ReloadDevices();

  // One error box for the damaged object; the rest loaded on.
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);
  EXPECT_NE(std::find(debug.begin(), debug.end(), "Unknown device details version: 9."), debug.end());

  std::vector<int32_t> serials;
  for (int i = 0; i < reg_.RowCount(); ++i) serials.push_back(reg_.Row(i).serialNumber);
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(serials, (std::vector<int32_t>{100, 201, 202, 203, 204, 205, 302}));

  auto at = [&](int32_t s) { return reg_.FindDeviceDetails(s); };
  EXPECT_EQ(at(100)->GetDetail(kDetAPN), "web");
  EXPECT_EQ(at(201)->GetDetail(kDetName), "Old v1");
  EXPECT_EQ(at(201)->GetDetail(kDetSN), "");
  // Versions 2 and 5 keep their GSM and server details, 3 and 4 their GSM ones.
  for (int32_t s : {202, 205, 302}) {
    EXPECT_EQ(at(s)->GetDetail(kDetSN), "+4670111") << s;
    EXPECT_EQ(at(s)->GetDetailAsInteger(kDetSIMPIN), 1234) << s;
    EXPECT_EQ(at(s)->GetDetail(kDetEMail), "a@b.se") << s;
    EXPECT_EQ(at(s)->GetDetail(kDetClearData), "-1") << s;
  }
  for (int32_t s : {203, 204}) {
    EXPECT_EQ(at(s)->GetDetail(kDetAPN), "online") << s;
    EXPECT_EQ(at(s)->GetDetail(kDetEMail), "") << s;
  }
  EXPECT_EQ(at(302)->GetDetail(kDetName), "Long value");
  EXPECT_EQ(at(205)->GetFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH="}));
  // Old values stay as they are until the device is saved again.
  EXPECT_EQ(StoredNames().size(), 10u);
}

TEST_F(MyDevicesRegisterTest, RowTextsFollowTheFeatures) {
  struct Case {
    std::vector<std::string> features;
    std::string email;
    std::string type;
    std::string text;
  } cases[] = {
      {{"ACC=", "TEMP=", "RH="}, "", "V2", "Acc, Temp, Rh"},
      {{"PARv=0", "ZIGBEE="}, "", "V1", "PAR v=0, Zigbee"},
      {{"PARv=7", "ZIGBEE=", "BLUETOOTH="}, "", "ZIGBEE", "PAR v=7, Zigbee, Bluetooth"},
      {{"BLUETOOTH=", "UD_SIZE=50"}, "", "BLUETOOTH", "Bluetooth"},
      {{"GSM="}, "x@y.se", "V2", "x@y.se; GSM"},
  };
  for (const auto& c : cases) {
    TRDeviceDetailsPtr d = NewDeviceDetails();
    TVEStringList lines;
    for (const auto& f : c.features) lines.Add(f);
    d->GetFeatures()->SetItems(lines);
    if (!c.email.empty()) d->SetDetail(kDetEMail, c.email);
    EXPECT_EQ(DeviceTypeText(*d), c.type) << c.text;
    EXPECT_EQ(DeviceFeaturesText(*d), c.text);
  }
}

TEST_F(MyDevicesRegisterTest, TabsFilterRowsButLookupsSeeEveryDevice) {
  reg_.AddDeviceDetails(Device(1, "Plain", {"ACC"}), false);
  reg_.AddDeviceDetails(Device(2, "Zig", {"ZIGBEE"}), false);
  reg_.AddDeviceDetails(Device(3, "Blue", {"BLUETOOTH"}), false);
  auto visible = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < reg_.RowCount(); ++i)
      if (reg_.PassesFilter(i)) names.push_back(reg_.Row(i).name);
    return names;
  };
  const std::vector<std::vector<std::string>> expected{
      {"Plain", "Zig", "Blue"}, {}, {"Plain"}, {"Zig"}, {"Blue"}};
  for (int tab = 0; tab < 5; ++tab) {
    reg_.SetFilter(TMyDevicesRegister::TabFilter(tab));
    EXPECT_EQ(visible(), expected[static_cast<size_t>(tab)]) << tab;
    EXPECT_EQ(TMyDevicesRegister::TabOfFilter(reg_.Filter()), tab);
  }
  EXPECT_EQ(reg_.Filter(), "Type = 'BLUETOOTH'");

  // The Zigbee device is hidden by the tab, yet found, touched and selected;
  // selecting it lifts the filter so that it can be the current row.
  listener_.calls.clear();
  TRDeviceDetailsPtr z = reg_.FindDeviceDetails(2, true, true);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->GetLastSeen(), FixedClock::kNow);
  EXPECT_EQ(reg_.Row(1).lastSeen, FixedClock::kNow);
  EXPECT_EQ(reg_.Filter(), "");
  EXPECT_EQ(reg_.CurrentRow(), 1);
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"changed 1", "filter", "current 1"}));
  EXPECT_EQ(reg_.LookupDeviceName(3), "Blue");
  EXPECT_EQ(reg_.LookupDeviceName(4), "");

  // Without selecting, the current row stays and the last-seen time too.
  reg_.SetCurrentRow(0);
  reg_.SetFilter(TMyDevicesRegister::TabFilter(1));
  ASSERT_TRUE(reg_.FindDeviceDetails(3, false, false));
  EXPECT_EQ(reg_.CurrentRow(), 0);
  EXPECT_EQ(reg_.FindDeviceDetails(3)->GetLastSeen(), 44000);
  EXPECT_FALSE(reg_.FindDeviceDetails(99, true, true));
}

TEST_F(MyDevicesRegisterTest, AddingSavesOnlyWhenAskedAndNeverTwice) {
  EXPECT_TRUE(reg_.AddDeviceDetails(Device(7, "Seven", {"ACC"}), false));
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_FALSE(reg_.AddDeviceDetails(Device(7, "Again", {"ACC"}), true));
  EXPECT_EQ(reg_.RowCount(), 1);
  EXPECT_EQ(reg_.LookupDeviceName(7), "Seven");
  EXPECT_EQ(reg_.FindDeviceDetails(7)->GetLastSeen(), FixedClock::kNow);  // touched by the saving add

  // "C&reate" twice: one device; the second only touches it.
  EXPECT_TRUE(reg_.CreateUserDevice());
  TRDeviceDetailsPtr user = reg_.FindDeviceDetails(0);
  user->SetLastSeen(1);
  EXPECT_FALSE(reg_.CreateUserDevice());
  EXPECT_EQ(reg_.RowCount(), 2);
  EXPECT_EQ(user->GetLastSeen(), FixedClock::kNow);
  EXPECT_EQ(user->GetDetail(kDetName), "User Created");
  EXPECT_EQ(user->GetFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "MaxG=1"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#0"}));
  ASSERT_TRUE(Stored(0));
  EXPECT_EQ(Stored(0)->GetFeatures()->GetItems(), user->GetFeatures()->GetItems());
}

TEST_F(MyDevicesRegisterTest, AddsAndUpdatesFromLoadedRecordings) {
  const std::string dir = test::MakeTempDir("rec");
  auto load = [&](int parVersion, int iniVersion, uint16_t featureWord, int16_t pin) {
    recording::Parameters par;
    par.serialNumber = 5150;
    par.password = "pw";
    par.pin = pin;
    par.features = featureWord;
    recording::StartSettings ini;
    auto write = [](const std::string& path, const Bytes& b) {
      FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(b.data(), 1, b.size(), f);
      std::fclose(f);
    };
    write(dir + "/INIT.PAR", recording::Block("PAR", uint8_t(parVersion), recording::ParametersPayload(par, parVersion)));
    write(dir + "/INIT.INI", recording::Block("INI", uint8_t(iniVersion), recording::StartSettingsPayload(ini, iniVersion)));
    return std::make_unique<TTRDataDB>(dir + "/INIT.INI", true, ".PAR", false);
  };
  for (bool newParser : {true, false}) {
    SCOPED_TRACE(newParser);
    const bool saved = TTRSettings::UseNewDataParser;
    TTRSettings::UseNewDataParser = newParser;
    TMyDevicesRegister reg(store_);
    store_->DeleteValue("#5150", kKey);

    auto first = load(6, 6, 0x0004, 1111);  // GSM
    auto added = reg.AddFromRecording(*first);
    EXPECT_EQ(added.outcome, TMyDevicesRegister::TAddOutcome::aoAdded);
    EXPECT_EQ(added.message, "Successfully added info about Tavrilon device: Unit#5150");
    ASSERT_TRUE(Stored(5150));
    EXPECT_EQ(Stored(5150)->GetDetail(kDetPasswd), "pw");
    EXPECT_EQ(Stored(5150)->GetDetailAsInteger(kDetSIMPIN), 1111);

    auto again = load(6, 6, 0x0002 | 0x0010, 2222);  // GPS and Zigbee, no GSM
    auto updated = reg.AddFromRecording(*again);
    EXPECT_EQ(updated.outcome, TMyDevicesRegister::TAddOutcome::aoUpdated);
    EXPECT_EQ(updated.message,
              "Successfully updated info about TQ52 device: Unit#5150\r\n\r\n"
              "Removed feature(s): GSM.\r\nAdded feature(s): GPS, Zigbee.\r\n");
    EXPECT_EQ(reg.RowCount(), 1);
    EXPECT_EQ(reg.Row(0).type, "ZIGBEE");
    EXPECT_EQ(reg.CurrentRow(), 0);
    EXPECT_EQ(Stored(5150)->GetDetailAsInteger(kDetSIMPIN), 1111);  // no GSM: the PIN stays

    // Blocks newer than this program reads (the older loader reads none of them).
    if (newParser) for (auto [par, ini] : {std::pair{9, 10}, std::pair{8, 11}}) {
      auto tooNew = load(par, ini, 0, 0);
      EXPECT_EQ(reg.AddFromRecording(*tooNew).message, "Tavrilon Device not supported by this program version.");
    }
    TTRSettings::UseNewDataParser = saved;
  }
}

TEST_F(MyDevicesRegisterTest, DeleteRemovesRowsAndStoredValues) {
  for (int32_t s : {1, 2, 3}) reg_.AddDeviceDetails(Device(s, "D" + std::to_string(s), {"ACC"}), true);
  reg_.SetCurrentRow(2);
  reg_.DeleteRows({0, 1});
  EXPECT_EQ(reg_.RowCount(), 1);
  EXPECT_EQ(reg_.Row(0).serialNumber, 3);
  EXPECT_EQ(reg_.Row(0).deviceDetails, 2);  // slots keep their places
  EXPECT_EQ(reg_.CurrentRow(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#3"}));
  EXPECT_FALSE(reg_.FindDeviceDetails(1));
}

TEST_F(MyDevicesRegisterTest, EditedSerialNumberMovesTheValueUnlessTaken) {
  reg_.AddDeviceDetails(Device(10, "Ten", {"ACC"}), true);
  reg_.AddDeviceDetails(Device(20, "Twenty", {"ACC"}), true);
  TRDeviceDetailsPtr ten = reg_.FindDeviceDetails(10);

  ScopedDialogs dialogs;
  TRDeviceDetailsPtr copy = CopyDeviceDetails(*ten);
  copy->SetSerialNumber(20);
  copy->SetDetail(kDetName, "Clash");
  EXPECT_FALSE(reg_.ApplyEditedDetails(*ten, *copy));
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs->Dialogs()[0].text, "Serial number 20 is already registered for 'Twenty'.");
  EXPECT_EQ(ten->GetDetail(kDetName), "Ten");
  EXPECT_EQ(Stored(20)->GetDetail(kDetName), "Twenty");

  copy->SetSerialNumber(11);
  copy->SetDetail(kDetName, "Eleven");
  EXPECT_TRUE(reg_.ApplyEditedDetails(*ten, *copy));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#11", "#20"}));
  EXPECT_EQ(Stored(11)->GetDetail(kDetName), "Eleven");
  EXPECT_EQ(reg_.Row(0).serialNumber, 11);
  EXPECT_EQ(reg_.Row(0).name, "Eleven");
}

TEST(DeviceChangesTest, DescribeChangesListsEveryDifferenceInOrder) {
  TRDeviceDetailsPtr a = NewDeviceDetails(), b = NewDeviceDetails();
  a->SetItems(TVEStringList{"Name=Old", "Passwd=1", "SN=+461", "SIMPIN=12", "APN=a", "PN=P1", "MB=LS26500",
                            "MBC=7700", "MBU=0", "SB=LSH20", "SBC=13000", "SBU=0", "E-Mail=x@y.se",
                            "ClearData=0", "NewData=-1"});
  b->SetItems(TVEStringList{"Name=New", "Passwd=2", "SN=+462", "SIMPIN=1234", "APN=b", "PN=P2", "MB=LS33600",
                            "MBC=17000", "MBU=5", "SB=LSH14", "SBC=5800", "SBU=1", "E-Mail=z@y.se",
                            "ClearData=-1", "NewData=0"});
  a->GetFeatures()->SetItems(TVEStringList{"ACC=", "GSM=", "UD_SIZE=63", "MaxG=10"});
  b->GetFeatures()->SetItems(TVEStringList{"ACC=", "GPS=", "UD_SIZE=50", "MaxG=25"});
  EXPECT_EQ(DescribeChanges(*a, *b),
            "Name changed from 'Old' to 'New'.\r\n"
            "Removed feature(s): GSM, Max G=10.\r\n"
            "Added feature(s): GPS, Max G=25.\r\n"
            "Default password changed.\r\n"
            "Own GSM number changed from '+461' to '+462'.\r\n"
            "SIM PIN code changed from '0012' to '1234'.\r\n"
            "GSM Subscription info (APN) changed from 'a' to 'b'.\r\n"
            "Product changed from 'P1' to 'P2'.\r\n"
            "Main battery changed from 'LS26500' to 'LS33600'.\r\n"
            "Main battery capacity changed from '7700' to '17000'.\r\n"
            "Main battery usage changed from '0' to '5'.\r\n"
            "Secondary battery changed from 'LSH20' to 'LSH14'.\r\n"
            "Secondary battery capacity changed from '13000' to '5800'.\r\n"
            "Secondary battery usage changed from '0' to '1'.\r\n"
            "E-Mail list changed from:\r\n   'x@y.se'\r\nto 'z@y.se'.\r\n"
            "Clear data changed from False to True.\r\n"
            "New data changed from True to False.\r\n");
  EXPECT_EQ(DescribeChanges(*a, *a), "");
  // Only UD_SIZE differs: nothing to tell.
  EXPECT_EQ(DescribeFeatureChanges(TVEStringList{"ACC=", "UD_SIZE=63"}, TVEStringList{"ACC=", "UD_SIZE=50"}), "");
}

TEST_F(MyDevicesRegisterTest, UpdatesBetweenCopiesAndTheRegister) {
  reg_.AddDeviceDetails(Device(1, "Other", {"ACC"}), false);
  reg_.AddDeviceDetails(Device(42, "Registered", {"ACC"}), false);
  TRDeviceDetailsPtr registered = reg_.FindDeviceDetails(42);
  reg_.SetCurrentRow(0);  // another device is current

  struct Case {
    const char* what;
    bool toRegister;  // UpdateMyDevices, else UpdateDeviceDetails
    bool interactive;
    int answer;
    bool changes;
  } cases[] = {
      {"copy follows, asked, yes", false, true, mrYes, true},
      {"copy follows, asked, no", false, true, mrNo, false},
      {"copy follows, silent", false, false, 0, true},
      {"register follows, asked, yes", true, true, mrYes, true},
      {"register follows, asked, no", true, true, mrNo, false},
  };
  for (const auto& c : cases) {
    registered->SetDetail(kDetName, "Registered");
    TRDeviceDetailsPtr copy = CopyDeviceDetails(*registered);
    copy->SetDetail(kDetName, "Copy");
    ScopedDialogs dialogs;
    if (c.interactive) dialogs->AnswerModal(c.answer);
    const bool changed = c.toRegister ? reg_.UpdateMyDevices(*copy, c.interactive)
                                      : reg_.UpdateDeviceDetails(*copy, c.interactive);
    EXPECT_EQ(changed, c.changes) << c.what;
    EXPECT_EQ(dialogs->Dialogs().size(), c.interactive ? 1u : 0u) << c.what;
    if (c.interactive) {
      const std::string expected =
          c.toRegister ? "Device information changed for 'Copy'.\r\n\r\nDo you want to apply these changes to "
                         "My Tavrilon Devices:\r\n\r\nName changed from 'Registered' to 'Copy'.\r\n"
                       : "Device information changed in My Tavrilon Devices for 'Copy'.\r\n\r\nDo you want to "
                         "apply these changes:\r\n\r\nName changed from 'Copy' to 'Registered'.\r\n";
      EXPECT_EQ(dialogs->Dialogs()[0].text, expected) << c.what;
    }
    if (c.toRegister) {
      EXPECT_EQ(registered->GetDetail(kDetName), c.changes ? "Copy" : "Registered") << c.what;
      // The changed device's row, not the current one, shows it.
      EXPECT_EQ(reg_.Row(1).name, registered->GetDetail(kDetName)) << c.what;
      EXPECT_EQ(reg_.Row(0).name, "Other") << c.what;
      EXPECT_EQ(registered->GetLastSeen(), FixedClock::kNow) << c.what;
      if (c.changes) EXPECT_EQ(Stored(42)->GetDetail(kDetName), "Copy") << c.what;
    } else {
      EXPECT_EQ(copy->GetDetail(kDetName), c.changes ? "Registered" : "Copy") << c.what;
    }
  }
  // Nothing to do: no question.
  ScopedDialogs dialogs;
  TRDeviceDetailsPtr same = CopyDeviceDetails(*registered);
  EXPECT_FALSE(reg_.UpdateDeviceDetails(*same, true));
  EXPECT_FALSE(reg_.UpdateMyDevices(*registered, true));  // the very object
  TRDeviceDetailsPtr unknown = Device(77, "Unknown", {});
  EXPECT_FALSE(reg_.UpdateMyDevices(*unknown, true));
  EXPECT_TRUE(dialogs->Dialogs().empty());
  EXPECT_EQ(reg_.DescribeChanges(*unknown, true), "");
  same->SetDetail(kDetName, "X");
  EXPECT_EQ(reg_.DescribeChanges(*same, true), "Name changed from 'X' to 'Registered'.\r\n");
  EXPECT_EQ(reg_.DescribeChanges(*same, false), "Name changed from 'Registered' to 'X'.\r\n");
}

}  // namespace
}  // namespace tavrilon

// The register of known devices over a private settings store: the stored
// values of every age, the rows and tabs, lookups, adding and deleting, and
// the change texts and updates between copies and the register.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_output.h"
#include "foundation/settings_registry.h"
#include "params/device_changes.h"
#include "params/my_devices_register.h"
#include "foundation/config/persistent.h"
#include "my_devices_fixture.h"
#include "params_test_support.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::FixedClock;
using test::ScopedDialogs;

// Old records: the version-5 layout (version 2 its own), zero-filled.
struct OldRecord {
  // The version selects the layout in Encode, so a field set here reaches the bytes only when that
  // layout has room for it; version 1, for one, ends after the password.
  int32_t version = 1;
  std::string name = "Old one";
  int32_t serial = 0;
  double lastSeen = 40000;
  // One bit per feature: 1 is ACC, 2 is TEMP and 4 is RH, so 0x7 must load as those three items.
  uint32_t features = 0x7;  // ACC, TEMP, RH
  std::string passwd = "pw";
  std::string sn = "+4670111";
  int32_t pin = 1234;
  std::string apn = "online";
  std::string email = "a@b.se";
  bool clearData = true, newData = false;
};

// Writes a length byte followed by the characters, with no terminator. The text must fit its
// field, because nothing here checks the size: a name longer than 64 characters at offset 4 would
// run into the serial number at 69.
void PutText(Bytes& b, size_t at, const std::string& s) {
  b[at] = static_cast<uint8_t>(s.size());
  std::memcpy(&b[at + 1], s.data(), s.size());
}
void PutInt(Bytes& b, size_t at, uint32_t v) {
  // Lowest byte first, whatever the host's own order: 1234 is 0x4D2 and becomes D2 04 00 00.
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds the bytes of one old record. Versions share the first 94 bytes and differ after that, so
// the buffer starts at the largest size, 438, is filled by offset and is cut to the version's
// length at the end.
Bytes Encode(const OldRecord& r) {
  // Indexed by version, with slot 0 as filler. Each length is the end of the last field: version 1
  // stops where the password field ends, at 94, and version 5 after its two flag bytes at 436 and
  // 437.
  static const size_t sizes[] = {0, 94, 389, 180, 180, 438};
  Bytes b(438, 0);
  PutInt(b, 0, static_cast<uint32_t>(r.version));
  PutText(b, 4, r.name);
  PutInt(b, 69, static_cast<uint32_t>(r.serial));
  std::memcpy(&b[73], &r.lastSeen, 8);
  PutInt(b, 81, r.features);
  PutText(b, 85, r.passwd);
  if (r.version == 2) {
    // Version 2 has the mail list before the phone number and has no APN, so its offsets cannot be
    // shared with the later layouts.
    PutText(b, 94, r.email);
    PutText(b, 350, r.sn);
    PutInt(b, 383, static_cast<uint32_t>(r.pin));
    b[387] = r.clearData;
    b[388] = r.newData;
  } else if (r.version >= 3) {
    PutText(b, 94, r.sn);
    PutInt(b, 127, static_cast<uint32_t>(r.pin));
    PutText(b, 131, r.apn);
    // Version 5 is the 180-byte layout of versions 3 and 4 with the mail list and the two flags
    // appended.
    if (r.version == 5) {
      PutText(b, 180, r.email);
      b[436] = r.clearData;
      b[437] = r.newData;
    }
  }
  // Versions outside 1 to 5 have no entry in the table and keep all 438 bytes, which is how the
  // version 9 record below is made.
  if (r.version >= 1 && r.version <= 5) b.resize(sizes[r.version]);
  return b;
}

// Eleven values go into the store: one current, five old and five odd ones, #300 to #304. Seven
// must become rows: 100, 201 to 205, and 302, whose overlong value still starts with a complete
// record.
TEST_F(MyDevicesRegisterTest, ReloadReadsValuesOfEveryAgeAndSkipsWhatItCannotRead) {
  // A current value, old records of versions 1 to 5, and values no record or
  // object can be made of.
  {
    // The writer is a second register over the same store, so reg_ knows nothing of device 100
    // until it reloads.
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
  // Growing only appends, so the first 438 bytes stay a whole version 5 record, and the name and
  // GSM details are still expected from it.
  bytes600.resize(600, 0xAB);  // beyond any record
  StoreRaw("#302", bytes600);
  OldRecord unknown;
  unknown.version = 9;
  unknown.serial = 303;
  StoreRaw("#303", Encode(unknown));
  // A readable object that is no device's details: reported, and the values
  // after it still load.
  TRDeviceFeaturesPtr notDetails = NewDeviceFeatures();
  notDetails->AddFeatures({"ACC"});
  StoreRaw("#304", SavePersistentToStream(*notDetails));

  std::vector<std::string> debug;
  // The sink's lambda refers to the vector, so the vector is declared first; locals are destroyed
  // in reverse order, and the sink goes before the lines it writes to.
  ScopedDebugSink sink([&](std::string_view line) { debug.emplace_back(line); });
  ScopedDialogs dialogs;
  reg_.ReloadDevices();

  // An error box each for the damaged object and the foreign one; the rest loaded on.
  ASSERT_EQ(dialogs->Dialogs().size(), 2u);
  // Values are expected to fail in different ways: #301 and #304 each raise a box, the unknown
  // version only writes a debug line, and #300 is passed over without a box.
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);
  EXPECT_EQ(dialogs->Dialogs()[1].text, "Registry value #304 holds no device details");
  EXPECT_NE(std::find(debug.begin(), debug.end(), "Unknown device details version: 9."), debug.end());

  std::vector<int32_t> serials;
  for (int i = 0; i < reg_.RowCount(); ++i) serials.push_back(reg_.Row(i).serialNumber);
  // Sorting keeps the check independent of the order in which the store hands out its values.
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
    // The flag byte 1 of the old record turns into the text "-1", the form in which details hold
    // True.
    EXPECT_EQ(at(s)->GetDetail(kDetClearData), "-1") << s;
  }
  for (int32_t s : {203, 204}) {
    EXPECT_EQ(at(s)->GetDetail(kDetAPN), "online") << s;
    EXPECT_EQ(at(s)->GetDetail(kDetEMail), "") << s;
  }
  EXPECT_EQ(at(302)->GetDetail(kDetName), "Long value");
  EXPECT_EQ(at(205)->GetFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH="}));
  // Old values stay as they are until the device is saved again.
  EXPECT_EQ(StoredNames().size(), 11u);
}

// The type and the feature text come from the feature items alone, apart from the mail list, which
// is put in front of the features. UD_SIZE is left out of the text, and only an explicit PARv=0
// turns a Zigbee device into V1.
TEST_F(MyDevicesRegisterTest, RowTextsFollowTheFeatures) {
  struct Case {
    std::vector<std::string> features;
    std::string email;
    std::string type;
    std::string text;
  } cases[] = {
      {{"ACC=", "TEMP=", "RH="}, "", "V2", "Acc, Temp, Rh"},
      {{"PARv=0", "ZIGBEE="}, "", "V1", "PAR v=0, Zigbee"},
      {{"PARv=", "ZIGBEE="}, "", "ZIGBEE", "PAR v, Zigbee"},  // no version is no version 0
      {{"PARv=7", "ZIGBEE=", "BLUETOOTH="}, "", "ZIGBEE", "PAR v=7, Zigbee, Bluetooth"},
      {{"BLUETOOTH=", "UD_SIZE=50"}, "", "BLUETOOTH", "Bluetooth"},
      {{"GSM="}, "x@y.se", "V2", "x@y.se; GSM"},
  };
  for (const auto& c : cases) {
    TRDeviceDetailsPtr d = NewDeviceDetails();
    TVEStringList lines;
    for (const auto& f : c.features) lines.Add(f);
    // Replaces the whole item list, so features a new device may start with cannot leak into the
    // expected texts.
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
    // RowCount includes the rows hidden by the filter, and row numbers do not shift with it; each
    // row has to be asked whether it passes.
    for (int i = 0; i < reg_.RowCount(); ++i)
      if (reg_.PassesFilter(i)) names.push_back(reg_.Row(i).name);
    return names;
  };
  // One list per tab. Tab 1 matches none of these devices, so it also serves below as the tab that
  // hides everything.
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
  // With both flags set, the lookup updates the last-seen time and makes the device current. A
  // hidden row cannot be current, so the filter has to go first.
  TRDeviceDetailsPtr z = reg_.FindDeviceDetails(2, true, true);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->GetLastSeen(), FixedClock::kNow);
  EXPECT_EQ(reg_.Row(1).lastSeen, FixedClock::kNow);
  EXPECT_EQ(reg_.Filter(), "");
  EXPECT_EQ(reg_.CurrentRow(), 1);
  // The order counts: the row is reported as changed, then the filter is lifted, and only then is
  // row 1 announced as current, when a listener can already show it.
  EXPECT_EQ(listener_.calls, (std::vector<std::string>{"changed 1", "filter", "current 1"}));
  EXPECT_EQ(reg_.LookupDeviceName(3), "Blue");
  EXPECT_EQ(reg_.LookupDeviceName(4), "");

  // Without selecting, the current row stays and the last-seen time too.
  reg_.SetCurrentRow(0);
  reg_.SetFilter(TMyDevicesRegister::TabFilter(1));
  ASSERT_TRUE(reg_.FindDeviceDetails(3, false, false));
  EXPECT_EQ(reg_.CurrentRow(), 0);
  // The time is still the old one, so neither the plain lookup nor LookupDeviceName above may
  // touch a device.
  EXPECT_EQ(reg_.FindDeviceDetails(3)->GetLastSeen(), 44000);
  EXPECT_FALSE(reg_.FindDeviceDetails(99, true, true));
}

// The serial number is the key: a second device with number 7 is refused, and the first one keeps
// its name and its row.
TEST_F(MyDevicesRegisterTest, AddingSavesOnlyWhenAskedAndNeverTwice) {
  EXPECT_TRUE(reg_.AddDeviceDetails(Device(7, "Seven", {"ACC"}), false));
  EXPECT_TRUE(StoredNames().empty());
  // False means that no row was added. The saving flag still has an effect, as it updates the
  // last-seen time of the device already registered.
  EXPECT_FALSE(reg_.AddDeviceDetails(Device(7, "Again", {"ACC"}), true));
  EXPECT_EQ(reg_.RowCount(), 1);
  EXPECT_EQ(reg_.LookupDeviceName(7), "Seven");
  EXPECT_EQ(reg_.FindDeviceDetails(7)->GetLastSeen(), FixedClock::kNow);  // touched by the saving add

  // "C&reate" twice: one device; the second only touches it.
  EXPECT_TRUE(reg_.CreateUserDevice());
  TRDeviceDetailsPtr user = reg_.FindDeviceDetails(0);
  // The pointer is the register's own object, not a copy, so an artificially old time set here
  // shows whether the second create touches it.
  user->SetLastSeen(1);
  EXPECT_FALSE(reg_.CreateUserDevice());
  EXPECT_EQ(reg_.RowCount(), 2);
  EXPECT_EQ(user->GetLastSeen(), FixedClock::kNow);
  EXPECT_EQ(user->GetDetail(kDetName), "User Created");
  EXPECT_EQ(user->GetFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "MaxG=1"}));
  // Device 7 is absent although its refused duplicate asked for saving; only the user-created
  // device, serial number 0, was written.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#0"}));
  ASSERT_TRUE(Stored(0));
  EXPECT_EQ(Stored(0)->GetFeatures()->GetItems(), user->GetFeatures()->GetItems());
}

TEST_F(MyDevicesRegisterTest, DeleteRemovesRowsAndStoredValues) {
  for (int32_t s : {1, 2, 3}) reg_.AddDeviceDetails(Device(s, "D" + std::to_string(s), {"ACC"}), true);
  reg_.SetCurrentRow(2);
  // Both numbers mean rows as they were before the call. Removing row 0 and then taking index 1
  // afresh would hit device 3 instead of device 2.
  reg_.DeleteRows({0, 1});
  EXPECT_EQ(reg_.RowCount(), 1);
  EXPECT_EQ(reg_.Row(0).serialNumber, 3);
  EXPECT_EQ(reg_.Row(0).deviceDetails, 2);  // slots keep their places
  // The current row follows its device: number 3 was at row 2 and is now at row 0.
  EXPECT_EQ(reg_.CurrentRow(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#3"}));
  EXPECT_FALSE(reg_.FindDeviceDetails(1));
}

// An edit is made on a copy and applied as a whole. A serial number that belongs to another device
// refuses everything, the name included; a free one moves the stored value from the old key to the
// new.
TEST_F(MyDevicesRegisterTest, EditedSerialNumberMovesTheValueUnlessTaken) {
  reg_.AddDeviceDetails(Device(10, "Ten", {"ACC"}), true);
  reg_.AddDeviceDetails(Device(20, "Twenty", {"ACC"}), true);
  TRDeviceDetailsPtr ten = reg_.FindDeviceDetails(10);

  ScopedDialogs dialogs;
  // Editing the register's object directly would change it before the clash could be found, and
  // there would be nothing left to refuse.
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
  // #10 must be gone; if it stayed, the next reload would bring the device back under its old
  // number as well.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"#11", "#20"}));
  EXPECT_EQ(Stored(11)->GetDetail(kDetName), "Eleven");
  EXPECT_EQ(reg_.Row(0).serialNumber, 11);
  EXPECT_EQ(reg_.Row(0).name, "Eleven");
}

// Every detail differs between the two devices, so this fixes the order and wording of the whole
// text. Each entry ends with a CRLF, and the feature entries come between the name and the
// password.
TEST(DeviceChangesTest, DescribeChangesListsEveryDifferenceInOrder) {
  TRDeviceDetailsPtr a = NewDeviceDetails(), b = NewDeviceDetails();
  a->SetItems(TVEStringList{"Name=Old", "Passwd=1", "SN=+461", "SIMPIN=12", "APN=a", "PN=P1", "MB=LS26500",
                            "MBC=7700", "MBU=0", "SB=LSH20", "SBC=13000", "SBU=0", "E-Mail=x@y.se",
                            "ClearData=0", "NewData=-1"});
  b->SetItems(TVEStringList{"Name=New", "Passwd=2", "SN=+462", "SIMPIN=1234", "APN=b", "PN=P2", "MB=LS33600",
                            "MBC=17000", "MBU=5", "SB=LSH14", "SBC=5800", "SBU=1", "E-Mail=z@y.se",
                            "ClearData=-1", "NewData=0"});
  // ACC is on both sides and goes unmentioned, a changed value such as MaxG counts as one feature
  // removed and one added, and the UD_SIZE difference is ignored.
  a->GetFeatures()->SetItems(TVEStringList{"ACC=", "GSM=", "UD_SIZE=63", "MaxG=10"});
  b->GetFeatures()->SetItems(TVEStringList{"ACC=", "GPS=", "UD_SIZE=50", "MaxG=25"});
  // The PIN is shown with four digits, so 12 reads '0012'. The password entry says only that it
  // changed and shows neither value.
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

// UpdateDeviceDetails brings a copy in line with the register, and UpdateMyDevices does the
// reverse. Both find the registered device by serial number, ask first when interactive, and
// return whether anything was changed.
TEST_F(MyDevicesRegisterTest, UpdatesBetweenCopiesAndTheRegister) {
  reg_.AddDeviceDetails(Device(1, "Other", {"ACC"}), false);
  reg_.AddDeviceDetails(Device(42, "Registered", {"ACC"}), false);
  TRDeviceDetailsPtr registered = reg_.FindDeviceDetails(42);
  reg_.SetCurrentRow(0);  // another device is current

  struct Case {
    const char* what;
    bool toRegister;  // UpdateMyDevices, else UpdateDeviceDetails
    bool interactive;
    // Used only for interactive cases; the silent one queues no answer and must not open a dialog.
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
    // The name is reset on the register's own object, since an earlier case may have left "Copy"
    // in it.
    registered->SetDetail(kDetName, "Registered");
    TRDeviceDetailsPtr copy = CopyDeviceDetails(*registered);
    copy->SetDetail(kDetName, "Copy");
    ScopedDialogs dialogs;
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    if (c.interactive) dialogs->AnswerModal(c.answer);
    const bool changed = c.toRegister ? reg_.UpdateMyDevices(*copy, c.interactive)
                                      : reg_.UpdateDeviceDetails(*copy, c.interactive);
    EXPECT_EQ(changed, c.changes) << c.what;
    EXPECT_EQ(dialogs->Dialogs().size(), c.interactive ? 1u : 0u) << c.what;
    if (c.interactive) {
      // The heading names the caller's copy in both directions, while the change text runs from
      // the side that will be overwritten to the side that supplies the new values.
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
      // Device 42 was added without saving, so a stored value shows that the update itself saves.
      // After a "no" the store still holds the previous case's value, hence the condition.
      if (c.changes) {
        EXPECT_EQ(Stored(42)->GetDetail(kDetName), "Copy") << c.what;
      }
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
  // An unregistered serial number is neither an update nor an addition: the call returns false
  // without asking.
  EXPECT_FALSE(reg_.UpdateMyDevices(*unknown, true));
  EXPECT_TRUE(dialogs->Dialogs().empty());
  EXPECT_EQ(reg_.DescribeChanges(*unknown, true), "");
  same->SetDetail(kDetName, "X");
  // The flag gives the direction: true describes what the copy would take from the register, false
  // what the register would take from the copy. The registered name is the original one because
  // the last case above was declined.
  EXPECT_EQ(reg_.DescribeChanges(*same, true), "Name changed from 'X' to 'Registered'.\r\n");
  EXPECT_EQ(reg_.DescribeChanges(*same, false), "Name changed from 'Registered' to 'X'.\r\n");
}

}  // namespace
}  // namespace tavrilon

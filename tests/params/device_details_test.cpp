/*
 * Checks the details of a device, kept as name=value lines, along with the power costs worked out
 * from them. Details also carry a feature set that is made on first use: GetFeatures creates it,
 * while HeldFeatures only looks. That is why the order of calls matters in the text and streaming
 * tests, where the state without features must be checked before anything asks for them. The power
 * profile tests feed details lines in and compare the costs of the two batteries.
 */
#include <gtest/gtest.h>

#include "foundation/config/persistent.h"
#include "params/device_details.h"
#include "params/device_power_profile.h"
#include "foundation/user_locale.h"
#include "test_support.h"

namespace tavrilon {
namespace {

TEST(DeviceDetailsTest, DetailsAsTextAndNumbers) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  // A missing name is added with the default as its value. Once the line exists its own value
  // wins, so after SetDetail the same call gives 12 and not 0.
  EXPECT_EQ(d->GetDetailOrAdd("MBU", "0"), "0");
  EXPECT_EQ(d->GetItems(), TVEStringList({"MBU=0"}));
  d->SetDetail("MBU", "12");
  EXPECT_EQ(d->GetDetailOrAdd("MBU", "0"), "12");
  d->SetDetailAsFloat("MBC", 1.5);
  d->SetDetailAsInteger("SBC", 1500);
  EXPECT_EQ(d->GetDetail("mbc"), "1.5");
  EXPECT_EQ(d->GetDetailAsInteger("SBC"), 1500);
  EXPECT_EQ(d->GetDetailAsFloat("MBC"), 1.5);
  // Setting an empty value removes the line: of MBU, MBC and SBC two are left.
  d->SetDetail("SBC", "");
  EXPECT_EQ(d->GetDetail("SBC"), "");
  EXPECT_EQ(d->GetItems().Count(), 2);
}

TEST(DeviceDetailsTest, TextForm) {
  test::ScopedLocale c("C");
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(4711);
  d->SetLastSeen(EncodeDateTime(2023, 3, 15, 12, 30, 0, 0));
  d->SetItems(TVEStringList{"Name=Truck 7", "APN=online"});
  // This has to come before ToString, which asks for the features and so creates the set even
  // though it has nothing to show.
  ASSERT_EQ(d->HeldFeatures().get(), nullptr);
  EXPECT_EQ(d->ToString(), "SerialNumber: 4711, Last seen: " + DateTimeToStr(d->GetLastSeen()) +
                               ", Details: \"Name=Truck 7\",APN=online, Features: ");
  EXPECT_TRUE(d->HeldFeatures());  // made on demand
  d->GetFeatures()->AddFeatures({"ACC"});
  EXPECT_NE(d->ToString().find("Features: Acc"), std::string::npos);
}

TEST(DeviceDetailsTest, StreamsFeaturesOnlyWhenHeld) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(4711);
  d->SetLastSeen(45000.5);
  d->SetDetail("Name", "Truck 1");
  ASSERT_EQ(d->HeldFeatures().get(), nullptr);
  // Saved while no feature set exists. A call to GetFeatures or ToString above this line would
  // create one and change what is written.
  Bytes plain = SavePersistentToStream(*d);
  EXPECT_EQ(std::string(plain.begin(), plain.end()).find("Features"), std::string::npos);
  std::unique_ptr<QObject> back = LoadPersistentFromStream(plain);
  auto* b = qobject_cast<ITRDeviceDetails*>(back.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSerialNumber(), 4711);
  EXPECT_EQ(b->GetLastSeen(), 45000.5);
  EXPECT_EQ(b->GetItems(), d->GetItems());
  EXPECT_EQ(b->HeldFeatures().get(), nullptr);
  ASSERT_TRUE(b->GetFeatures());  // made empty on first use
  EXPECT_TRUE(b->GetFeatures()->GetItems().Empty());

  d->GetFeatures()->AddFeatures({"ACC", "GPS"});
  Bytes withFeatures = SavePersistentToStream(*d);
  back = LoadPersistentFromStream(withFeatures);
  // The old object went away when back was assigned, so b must be fetched again before it is used.
  b = qobject_cast<ITRDeviceDetails*>(back.get());
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->HeldFeatures());
  EXPECT_EQ(b->HeldFeatures()->GetItems(), TVEStringList({"ACC=", "GPS="}));
  // Saving the loaded object must give the same bytes, which also covers properties not compared
  // one by one.
  EXPECT_EQ(SavePersistentToStream(*b), withFeatures);
}

TEST(DeviceDetailsTest, FeaturesMustBeAFeatureSet) {
  // A "Features" entry naming the details class itself is refused, as is one
  // nested too deep: nothing recurses without end.
  TRDeviceDetailsPtr d = NewDeviceDetails();
  Bytes inner = SavePersistentToStream(*d);  // "TTRDeviceDetails" {SerialNumber 0}
  Bytes b = inner;
  for (int i = 0; i < 40; ++i) {
    // Each round takes the closing byte off a saved details object, appends the entry name with
    // its length (8) and the object built so far as its value, and closes it again. After 40
    // rounds the objects are nested 40 deep.
    Bytes outer(inner.begin(), inner.end() - 1);
    outer.push_back(8);
    for (char c : std::string("Features")) outer.push_back(static_cast<uint8_t>(c));
    outer.insert(outer.end(), b.begin(), b.end());
    outer.push_back(0);
    b = outer;
  }
  EXPECT_THROW(LoadPersistentFromStream(b), EStreamError);
}

TEST(DevicePowerProfileTest, SecondaryBatteryTakesTheGSMCost) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> details;
    uint64_t mainGSM, secondGSM, mainIdle;
  };
  // The GSM cost of 9000 falls on exactly one battery: the second if SBC is a number above zero,
  // as with 1500, otherwise the main one. A text such as "big" counts as no battery. The high
  // standby model changes the idle cost alone.
  const Case cases[] = {
      {"no secondary battery", {}, 9000, 0, 1100},
      {"SBC 0", {"SBC=0"}, 9000, 0, 1100},
      {"SBC not a number", {"SBC=big"}, 9000, 0, 1100},
      {"SBC 1500", {"SBC=1500"}, 0, 9000, 1100},
      {"high standby model", {"PN=TQ52-2GSM-HS"}, 9000, 0, 1400},
  };
  for (const auto& c : cases) {
    TRDeviceDetailsPtr d = NewDeviceDetails();
    d->SetItems(TVEStringList(c.details));
    TDevicePowerProfile p(d.get());
    TPowerProfile main = p.GetBatProfile(0), second = p.GetBatProfile(1);
    EXPECT_EQ(main.GSMPowerCost, c.mainGSM) << c.what;
    EXPECT_EQ(second.GSMPowerCost, c.secondGSM) << c.what;
    EXPECT_EQ(main.IdlePowerCost, c.mainIdle) << c.what;
    EXPECT_EQ(main.GPSPowerCost, 2400000u) << c.what;
    EXPECT_EQ(main.AccPowerCost, 40000u) << c.what;
    // Apart from the GSM cost, the second battery must equal a default profile, so a cost charged
    // to it by mistake shows up here.
    TPowerProfile expectedSecond;
    expectedSecond.GSMPowerCost = c.secondGSM;
    EXPECT_EQ(second, expectedSecond) << c.what;
  }
  // A profile can be made without details. Valid battery numbers are 0 and 1, and those on either
  // side must raise.
  TDevicePowerProfile p(nullptr);
  EXPECT_THROW(p.GetBatProfile(2), EListError);
  EXPECT_THROW(p.GetBatProfile(-1), EListError);
}

}  // namespace
}  // namespace tavrilon

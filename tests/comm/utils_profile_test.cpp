// Connection profiles in the settings store.
#include <gtest/gtest.h>

#include "comm/links/configuration.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// Profile names become subkeys of \Profiles\, so "Lab bench" gives \Profiles\Lab bench.
std::string Key(const std::string& name) { return std::string("\\Profiles\\") + name; }

// A missing value is a non-fatal failure that names the key and the value; the empty string is
// then returned and the test goes on.
std::string Text(const std::string& name, const std::string& key) {
  std::string v;
  EXPECT_TRUE(SettingsRegistry()->GetSettings(name, v, key)) << key << " " << name;
  return v;
}

TEST(Profile, KeepsItsSettingsInTheStoreAcrossInstances) {
  test::ScopedDialogs dialogs;
  auto store = SettingsRegistry();
  // The port is written only to the shared key, never through the profile. The profile has to pick
  // it up from there for ComPort to appear under its own key below.
  store->SetSettings("ComPort", "ttyUSB3", TProfile::kMiscKey);
  // A block of exactly kParamsLimit bytes is the longest that must come back whole. Byte i holds i
  // * 7 modulo 256, so the first byte is zero, and storage that ended at a zero byte would lose
  // the block.
  QByteArray params(TProfile::kParamsLimit, '\0');
  for (int i = 0; i < params.size(); ++i) params[i] = static_cast<char>(i * 7);
  {
    TProfile p("Lab bench");
    EXPECT_EQ(p.Name(), "Lab bench");
    p.GetTQ52Config()->SetValue("Link", TConfigValue(std::string("Serial Port")));
    p.GetTQ52Config()->SetValue("Idle Timeout", TConfigValue(int64_t{20}));
    p.SetParams(params);
    p.SetExcludeTilts(true);
    p.SetExcludeTime("00:05");
  }  // saved here
  // Idle Timeout precedes Link although it was set second: the comparison rests on the encoder's
  // order, not on the order of the SetValue calls.
  EXPECT_EQ(Text("SessionConfig", Key("Lab bench")), "{\"Idle Timeout\":20,\"Link\":\"Serial Port\"}");
  EXPECT_EQ(Text("ComPort", Key("Lab bench")), "ttyUSB3");

  // Both shared values are changed to something else first, so the last expectations hold only if
  // loading writes them back.
  store->SetSettings("ComPort", "ttyS0", TProfile::kMiscKey);
  store->SetSettings("Current", "Other", TProfile::kProfilesKey);
  TProfile again("Lab bench");
  EXPECT_TRUE(again.ExcludeTilts());
  EXPECT_EQ(again.ExcludeTime(), "00:05");
  EXPECT_EQ(again.GetTQ52Config()->Encode(), "{\"Idle Timeout\":20,\"Link\":\"Serial Port\"}");
  EXPECT_EQ(again.Params(), params);
  // Loading makes the profile's port the application's and the profile the current one.
  EXPECT_EQ(Text("ComPort", TProfile::kMiscKey), "ttyUSB3");
  EXPECT_EQ(Text("Current", TProfile::kProfilesKey), "Lab bench");
  EXPECT_TRUE(dialogs->Texts().empty());
}

TEST(Profile, AParameterBlockAboveTheLimitDoesNotStopTheRestOfTheProfile) {
  test::ScopedDialogs dialogs;
  {
    TProfile big("Big block");
    // One byte above the limit. The block then reads back empty rather than cut short, while the
    // values set after it survive.
    big.SetParams(QByteArray(TProfile::kParamsLimit + 1, 'x'));
    big.SetExcludeTime("00:07");
    big.GetTQ52Config()->SetValue("Protocol", TConfigValue(std::string("V3")));
  }
  TProfile again("Big block");
  EXPECT_TRUE(again.Params().isEmpty());
  EXPECT_EQ(again.ExcludeTime(), "00:07");
  EXPECT_EQ(again.GetTQ52Config()->Encode(), "{\"Protocol\":\"V3\"}");
  EXPECT_EQ(Text("Current", TProfile::kProfilesKey), "Big block");
  EXPECT_TRUE(dialogs->Texts().empty());
}

TEST(Profile, TheCurrentProfileDefaultsToDefaultAndAnUntouchedConfigurationIsStoredEmpty) {
  test::ScopedDialogs dialogs;
  // With no current name and no stored Default profile, the result cannot come from values left in
  // the store.
  SettingsRegistry()->DeleteValue("Current", TProfile::kProfilesKey);
  SettingsRegistry()->DeleteKey(Key("Default"));
  { TProfile current(TProfile::kCurrentProfile); EXPECT_EQ(current.Name(), "Default"); }
  // Compared with the encoding of a fresh TConfiguration, so the test does not fix how an empty
  // one is written.
  EXPECT_EQ(Text("SessionConfig", Key("Default")), TConfiguration().Encode());
  EXPECT_EQ(Text("Current", TProfile::kProfilesKey), "Default");

  // Once Current names a profile, kCurrentProfile stands for that name instead of the fallback.
  SettingsRegistry()->SetSettings("Current", "Field", TProfile::kProfilesKey);
  TProfile field(TProfile::kCurrentProfile);
  EXPECT_EQ(field.Name(), "Field");
}

TEST(Profile, LoadAndConfigurationFailuresAreShown) {
  test::ScopedDialogs dialogs;
  auto store = SettingsRegistry();
  // A value of the wrong type stops loading with a message.
  store->SetSettings("ExcludeTilts", "yes", Key("Broken"));
  // This value is valid, yet it must read as "" below: loading stops at the text in ExcludeTilts
  // before it gets here.
  store->SetSettings("ExcludeTime", "00:10", Key("Broken"));
  {
    TProfile broken("Broken");
    EXPECT_EQ(broken.ExcludeTime(), "");
    // Removed while the profile still exists, because a profile saves itself when it goes out of
    // scope and would otherwise do so over the bad values.
    store->DeleteKey(Key("Broken"));
  }
  ASSERT_FALSE(dialogs->Texts().empty());
  // rfind with position 0 is a prefix test; the error text after the prefix is left open.
  EXPECT_EQ(dialogs->Texts()[0].rfind("Failed to load profile `Broken'. Error: ", 0), 0u) << dialogs->Texts()[0];
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);

  // A configuration the session refuses is reported with the profile's name.
  store->SetSettings("SessionConfig", "{\"Link\":\"No Such Link\"}", Key("Odd"));
  TProfile odd("Odd");
  // The stored configuration is applied here. The unknown link gives a message instead of an
  // exception, and the session stays usable under the profile's name.
  odd.GetTQ52();
  auto texts = dialogs->Texts();
  // Two in total: the load failure of "Broken" above and this one, hence index 1.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].rfind("Failed to configure session Odd: ", 0), 0u) << texts[1];
  EXPECT_EQ(odd.GetTQ52().GetSession()->GetName(), "Odd");
  EXPECT_TRUE(odd.GetTQ52().InteractiveSession());
}

TEST(Profile, ListsMergeTheStoresAndLeaveOutBuiltinProfilesForUsers) {
  test::ScopedDialogs dialogs;
  auto store = SettingsRegistry();
  // The machine-wide store, written through a store that takes it as its user file.
  TTRRegistry machine(TTRRegistry::kAppName, SettingsStorePaths{store->Paths().machine, ""});
  // V1 goes into both stores and must be listed once. Site is machine-wide only, so it shows that
  // a profile need not have a protocol or radio name to be left out of the user list.
  for (auto name : {"V1", "V2", "Zigbee", "Bluetooth", "Site"}) machine.SetSettings("SessionConfig", "{}", Key(name));
  for (auto name : {"V1", "Mine"}) store->SetSettings("SessionConfig", "{}", Key(name));
  std::vector<std::string> list;
  auto current = LoadProfileList(list);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  // adjacent_find sees only neighbouring duplicates, so this check depends on the sorting checked
  // just before.
  EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
  for (auto name : {"V1", "V2", "Zigbee", "Bluetooth", "Site", "Mine"})
    EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
  // Mine is kept because only the user store has it; V1 is dropped even though the user store has
  // a copy. Membership is tested instead of the exact list, so further profiles in the store do no
  // harm.
  auto users = UserProfileNames();
  EXPECT_NE(std::find(users.begin(), users.end(), "Mine"), users.end());
  for (auto name : {"V1", "V2", "Zigbee", "Bluetooth", "Site"})
    EXPECT_EQ(std::find(users.begin(), users.end(), name), users.end()) << name;
}

}  // namespace
}  // namespace tavrilon

// The connection-profile commands: the names New Profile takes, choosing and
// deleting profiles, and the refusal while a batch of the current profile runs.
#include <gtest/gtest.h>

#include "app/device/profile_commands.h"
#include "device_test_support.h"
#include "foundation/settings_registry.h"

namespace tavrilon::test {
namespace {

// Runs the profile commands with dialog answers queued beforehand, then checks the texts shown,
// the settings stored and the profile object the caller is left with. Commands take the current
// profile by reference and may rename, replace or empty it, so the tests look at it again after a
// call. Stored settings outlive a single test, and a profile also writes itself when freed, so
// object lifetimes decide what the registry holds at a given check. The fixture's tests add ports
// and a simulated logger, needed where a link is applied or a batch must be running.
std::string Key(const std::string& name) { return std::string("\\Profiles\\") + name; }

// Compares names exactly, so a key that differs only in case does not count as present.
bool KeyExists(const std::string& name) {
  std::vector<std::string> keys;
  SettingsRegistry()->ListKeys(keys, TProfile::kProfilesKey);
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

TEST(NewProfileName, RefusesNamesThatCannotBeAProfileOfItsOwn) {
  // Existing names are matched without regard to case, so "lab bench" collides with "Lab Bench",
  // while the proposed name is refused only in its exact spelling: "my profile" passes.
  const std::vector<std::string> profiles = {"Default", "Lab Bench"};
  const std::string none;
  struct Case {
    const char* name;
    std::string answer;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"the proposed name (also a cancelled box)", "My Profile", kNoProfileCreated},
      {"the current profile's alias", "__current", kNoProfileCreated},
      {"empty", "", kNoProfileCreated},
      {"blank", "   ", kNoProfileCreated},
      {"nested settings keys", "Shop\\Floor", kNoProfileCreated},
      {"an existing name in other case", "lab bench", "A profile with name 'lab bench' already exists."},
      {"a new name", "Truck 7", none},
      {"the proposed name in other case", "my profile", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Acceptance comes back as no value, which value_or turns into an empty text, so one
    // comparison serves accepted and refused names.
    EXPECT_EQ(NewProfileNameRefusal(c.answer, profiles).value_or(""), c.refusal);
  }
}

TEST(NewProfile, SavesTheCurrentSettingsUnderTheNewName) {
  ScopedDialogs dialogs;
  // Other tests may have left settings under "Default" (the ports' link among them).
  for (const char* name : {"Truck 7", "Default"}) SettingsRegistry()->DeleteKey(name, TProfile::kProfilesKey);
  TProfile current("Default");
  // Set in memory only; NewProfile has to carry it into the new profile's stored settings.
  current.GetTQ52Config()->SetValue("Protocol", std::string("V3"));
  std::vector<std::string> profiles = {"Default"};

  dialogs->AnswerText("", false);  // cancelled: the box gives its proposal
  EXPECT_EQ(NewProfile(current, profiles), std::nullopt);
  dialogs->AnswerText("default");
  EXPECT_EQ(NewProfile(current, profiles), std::nullopt);
  dialogs->AnswerText("Truck 7");
  EXPECT_EQ(NewProfile(current, profiles), std::optional<std::string>("Truck 7"));

  auto shown = dialogs->Dialogs();
  // Three input boxes and two refusals, alternating: the accepted third name adds no message.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, "InputBox");
  EXPECT_EQ(shown[0].title, "Create Profile");
  EXPECT_EQ(shown[0].text, "Profile name");
  EXPECT_EQ(shown[1].text, kNoProfileCreated);
  EXPECT_EQ(shown[3].text, "A profile with name 'default' already exists.");
  EXPECT_EQ(profiles, (std::vector<std::string>{"Default", "Truck 7"}));
  EXPECT_EQ(current.Name(), "Truck 7");
  EXPECT_EQ(ProfileTitle(current.Name()), "Profile: Truck 7");
  std::string config;
  // Read while current is still alive, so the settings were written by NewProfile and not by the
  // freeing of the profile.
  ASSERT_TRUE(SettingsRegistry()->GetSettings("SessionConfig", config, Key("Truck 7")));
  EXPECT_EQ(config, "{\"Protocol\":\"V3\"}");
  EXPECT_TRUE(ProfileChecked("Truck 7", &current));
  EXPECT_FALSE(ProfileChecked("truck 7", &current));
}

class Profiles : public DeviceFixture {};

TEST_F(Profiles, SelectingAProfileAppliesItsLinkAndPort) {
  ScopedDialogs dialogs;
  Start();
  {
    // The inner scope frees this profile before it is selected, which writes its link and port to
    // the registry for SelectProfile to find.
    TProfile field("Field");
    field.GetTQ52Config()->SetValue("Link", std::string("Serial Port"));
    field.GetTQ52Config()->SetValue("Serial Port", std::string("ttyUSB9"));
  }
  // Cleared first, so the link type checked below can only come from the selected profile.
  ports_->SetLinkType("");
  bool commNotInitiated = true;
  ASSERT_TRUE(SelectProfile(profile_, "Field", ports_.get(), commNotInitiated));
  EXPECT_EQ(profile_->Name(), "Field");
  EXPECT_EQ(ports_->LinkType(), "Serial Port");
  EXPECT_EQ(ports_->PreferredPortName(), "ttyUSB9");
  EXPECT_TRUE(commNotInitiated);
  std::string current;
  ASSERT_TRUE(SettingsRegistry()->GetSettings("Current", current, TProfile::kProfilesKey));
  EXPECT_EQ(current, "Field");
  // Communication that was initiated stays so: the new profile's API has its session.
  commNotInitiated = false;
  // Back to the fixture's own profile: the logger's port must replace ttyUSB9.
  ASSERT_TRUE(SelectProfile(profile_, "Bench", ports_.get(), commNotInitiated));
  EXPECT_FALSE(commNotInitiated);
  EXPECT_EQ(ports_->PreferredPortName(), logger_->PortName());
  EXPECT_TRUE(dialogs->Texts().empty());
}

TEST_F(Profiles, DeletingTheCurrentProfileMakesItAgainWithDefaultSettings) {
  ScopedDialogs dialogs;
  auto current = std::make_unique<TProfile>("Gone");
  current->GetTQ52Config()->SetValue("Protocol", std::string("V1"));
  current->Save();
  ASSERT_TRUE(KeyExists("Gone"));
  ASSERT_TRUE(DeleteUserProfiles(current, {"Gone"}));
  // The command empties the caller's pointer, so it must be filled again, here by LoadProfiles,
  // before further use.
  EXPECT_EQ(current, nullptr);
  EXPECT_FALSE(KeyExists("Gone"));
  std::vector<std::string> profiles;
  current = LoadProfiles(profiles);
  EXPECT_EQ(current->Name(), "Gone");
  EXPECT_EQ(current->GetTQ52Config()->Encode(), "{}");
  EXPECT_TRUE(std::is_sorted(profiles.begin(), profiles.end()));
  // The remade profile is current but not listed, as it has no stored key until it is freed.
  EXPECT_EQ(std::count(profiles.begin(), profiles.end(), "Gone"), 0);
  current.reset();  // written again when freed
  EXPECT_TRUE(KeyExists("Gone"));
}

TEST_F(Profiles, AProfileWhoseBatchRunsIsNeitherChangedNorDeleted) {
  ScopedDialogs dialogs;
  Start();
  // Both start as true, so the test also fails if the callback never runs.
  bool selected = true, deleted = true;
  TReadDataHost host = Host();
  host.openTQFile = [&](const std::string&) {
    // The completion of the read runs while the batch is still the profile's.
    bool commNotInitiated = false;
    selected = SelectProfile(profile_, "Default", ports_.get(), commNotInitiated);
    deleted = DeleteUserProfiles(profile_, {"Bench"});
    return true;
  };
  dialogs->AnswerFile(pc_ + "/run.DAT");
  // Yes to opening the file is what makes the read call openTQFile.
  dialogs->AnswerModal(mrYes);
  EXPECT_EQ(ReadDataFromDevice(Env(), host, "Read Data From Tavrilon Device", nullptr), TBatchOutcome::Succeeded);
  EXPECT_FALSE(selected);
  EXPECT_FALSE(deleted);
  // A deletion that went through would have emptied the pointer, so this stops the test before it
  // is dereferenced.
  ASSERT_NE(profile_, nullptr);
  EXPECT_EQ(profile_->Name(), "Bench");
  const auto texts = dialogs->Texts();
  // One message for each refused command, the selection and the deletion.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kProfileBusy)), 2);
  // Once the command has ended the profile can be changed.
  EXPECT_FALSE(DeviceBatchPending(profile_.get()));
  bool commNotInitiated = true;
  EXPECT_TRUE(SelectProfile(profile_, "Default", ports_.get(), commNotInitiated));
}

}  // namespace
}  // namespace tavrilon::test

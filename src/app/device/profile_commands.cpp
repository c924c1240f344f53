/*
 * Creates, selects and deletes connection profiles on the caller's own profile pointer and name
 * list. Selecting and deleting first ask RefuseWhileBatchPending, because both free the current
 * profile, and they free it before they load or delete anything. NewProfile instead renames the
 * object that is already there.
 */
#include "app/device/profile_commands.h"

#include <QString>
#include <algorithm>

#include "app/device/device_batch.h"
#include "comm/config_value.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// An empty name counts as blank too, since all_of is true for an empty range.
bool Blank(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

std::string ConfigText(IConfiguration& config, const char* key) {
  return ConfigValueToString(config.GetValue(key));
}

}  // namespace

// The list is compared without regard to case: with "Home" in it, "HOME" is refused, and the
// message quotes the name as typed.
std::optional<std::string> NewProfileNameRefusal(const std::string& name, const std::vector<std::string>& profiles) {
  if (name == kDefaultNewProfileName || name == TProfile::kCurrentProfile || Blank(name) ||
      name.find('\\') != std::string::npos)
    return std::string(kNoProfileCreated);
  for (const auto& p : profiles)
    if (SameNameNoCase(p, name)) return "A profile with name '" + name + "' already exists.";
  return std::nullopt;
}

bool RefuseWhileBatchPending(const TProfile* current) {
  // Without a current profile there is nothing to wait for, so the command may go on.
  if (!current || !DeviceBatchPending(current)) return false;
  UserInteraction()->MessageDlg(kProfileBusy, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  return true;
}

std::string ProfileTitle(const std::string& name) { return "Profile: " + name; }

std::optional<std::string> NewProfile(TProfile& current, std::vector<std::string>& profiles) {
  const std::string name = UserInteraction()->InputBox("Create Profile", "Profile name", kDefaultNewProfileName);
  if (auto refusal = NewProfileNameRefusal(name, profiles)) {
    UserInteraction()->ShowMessage(*refusal);
    return std::nullopt;
  }
  // The name is set before Save so that the settings land under the new name. The profile object
  // stays alive, so no check for a pending batch is needed.
  current.SetName(name);
  current.Save();
  profiles.push_back(name);
  return name;
}

bool SelectProfile(std::unique_ptr<TProfile>& current, const std::string& name, TCommSettingsModule* ports,
                   bool& commNotInitiated) {
  if (RefuseWhileBatchPending(current.get())) return false;
  // The old profile saves itself when freed, and that must happen before the new one loads:
  // selecting the same name again then reads the values just saved.
  current.reset();
  current = std::make_unique<TProfile>(name);
  // Once true, the flag stays true, whatever profile is selected later.
  if (!commNotInitiated) commNotInitiated = current->GetTQ52().GetSession() == nullptr;
  if (ports) {
    IConfigurationPtr config = current->GetTQ52Config();
    // A setting the profile does not have leaves the port list's present choice alone.
    if (config->ValueExists(ConfigKey::Link)) ports->SetLinkType(ConfigText(*config, ConfigKey::Link));
    if (config->ValueExists(ConfigKey::SerialPort))
      ports->SelectPortIfAvailable(ConfigText(*config, ConfigKey::SerialPort));
  }
  return true;
}

bool DeleteUserProfiles(std::unique_ptr<TProfile>& current, const std::vector<std::string>& names) {
  if (RefuseWhileBatchPending(current.get())) return false;
  // Freed before the keys are deleted, or its own save could bring a deleted profile back.
  // `current` stays null afterwards, so the caller must load a profile again.
  current.reset();
  if (auto store = SettingsRegistry())
    for (const auto& name : names) store->DeleteKey(name, TProfile::kProfilesKey);
  return true;
}

std::unique_ptr<TProfile> LoadProfiles(std::vector<std::string>& profiles) {
  auto current = LoadProfileList(profiles);
  // Plain byte order puts capitals first: "Zoo" comes before "alpha".
  std::sort(profiles.begin(), profiles.end());
  return current;
}

std::string ProfileSerialPort(TProfile* profile) {
  if (!profile) return {};
  IConfigurationPtr config = profile->GetTQ52Config();
  if (!config || !config->ValueExists(ConfigKey::SerialPort)) return {};
  return ConfigText(*config, ConfigKey::SerialPort);
}

bool ProfileChecked(const std::string& caption, const TProfile* current) {
  return current && caption == current->Name();
}

}  // namespace tavrilon

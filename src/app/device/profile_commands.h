// The connection-profile commands without their menu: the check of a new
// profile's name, New Profile, choosing a profile and deleting user profiles.
// The main window keeps the Profiles submenu (radio items in an exclusive
// action group) in step with the names these return.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrilon {

class TCommSettingsModule;
class TProfile;

inline constexpr const char* kNoProfileCreated = "No profile created. Select your own name for the new profile";
inline constexpr const char* kDefaultNewProfileName = "My Profile";

// The message that refuses `name` as a new profile's name, or none when it
// may be used.  The default name (also what a cancelled input box gives),
// "__current", an empty or blank name and a name with "\" (it would become
// nested settings keys) get kNoProfileCreated; a name the list holds in any
// letter case gets "A profile with name '<name>' already exists.".
std::optional<std::string> NewProfileNameRefusal(const std::string& name, const std::vector<std::string>& profiles);

// The title part of a profile: "Profile: <name>".
std::string ProfileTitle(const std::string& name);

// Shown when a profile command would free a profile whose batch still runs.
inline constexpr const char* kProfileBusy =
    "The current profile is still running a device command. Wait until it has ended.";

// True, after saying kProfileBusy, while a batch of `current` is pending.
bool RefuseWhileBatchPending(const TProfile* current);

// New Profile: asks the name ("Create Profile", "Profile name", default "My
// Profile") through the dialog service; a refused name is said and gives
// none.  Otherwise the current profile is renamed and saved under
// "\Profiles\<name>", the name is added to `profiles`, and returned.
std::optional<std::string> NewProfile(TProfile& current, std::vector<std::string>& profiles);

// Selects the profile `name`: frees the current one (it saves itself) and
// loads `name` as the current profile, then applies its "Link" and "Serial
// Port" to the port list.  Refused (false, with kProfileBusy) while a batch
// of the current profile runs.  `commNotInitiated` follows the new profile's
// API when it was false.
bool SelectProfile(std::unique_ptr<TProfile>& current, const std::string& name, TCommSettingsModule* ports,
                   bool& commNotInitiated);

// Deletes the user profiles `names` after freeing the current profile.
// Refused (false, with kProfileBusy) while a batch of the current profile
// runs.  The caller rebuilds the Profiles menu (LoadProfileList makes the
// current profile again).
bool DeleteUserProfiles(std::unique_ptr<TProfile>& current, const std::vector<std::string>& names);

// BuildProfilesMenu without the menu: the current profile and the sorted
// profile names.
std::unique_ptr<TProfile> LoadProfiles(std::vector<std::string>& profiles);

// UpdateProfile: the radio item of `caption` is checked exactly when it names the current profile.
bool ProfileChecked(const std::string& caption, const TProfile* current);

// The serial port the profile's link opens (what every device command of the
// profile uses); empty when the profile has none.
std::string ProfileSerialPort(TProfile* profile);

}  // namespace tavrilon

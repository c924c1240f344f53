// Named connection profiles, kept in the settings store below "\Profiles\<name>":
// the session configuration (JSON), the serial port, a parameter block and two
// data-handling choices.  The application keeps one current profile, whose
// API is the object every device action uses.
#pragma once

#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "comm/interfaces.h"
#include "comm/utils/tq52_utils.h"

namespace tavrilon {

// The API class of a profile.
class TProfileAPI : public TTQ52Utils {
 public:
  using TTQ52Utils::TTQ52Utils;
};

class TProfile {
 public:
  static constexpr const char* kProfilesKey = "\\Profiles";
  static constexpr const char* kMiscKey = "\\Properties\\Misc";
  static constexpr const char* kCurrentProfile = "__current";
  static constexpr int kParamsLimit = 32768;

  // Loads the profile of that name; "__current" names the profile recorded as current.
  explicit TProfile(const std::string& profileName);
  // Saves the profile, then ends its API's session.
  ~TProfile();
  TProfile(const TProfile&) = delete;
  TProfile& operator=(const TProfile&) = delete;

  void Load();
  void Save();
  void ConfigureSession();

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // The parameter block kept with the profile.
  const QByteArray& Params() const { return params_; }
  void SetParams(const QByteArray& params) { params_ = params; }
  TProfileAPI& TQ52() { return GetTQ52(); }
  TProfileAPI& GetTQ52();
  // The API when it was made already, else null.
  TProfileAPI* ExistingTQ52() const { return tq52_.get(); }
  IConfigurationPtr TQ52Config() { return GetTQ52Config(); }
  IConfigurationPtr GetTQ52Config();
  const std::string& ExcludeTime() const { return excludeTime_; }
  void SetExcludeTime(const std::string& value) { excludeTime_ = value; }
  bool ExcludeTilts() const { return excludeTilts_; }
  void SetExcludeTilts(bool value) { excludeTilts_ = value; }

 private:
  std::string SubKey() const { return std::string(kProfilesKey) + "\\" + name_; }

  std::string name_ = "Default";
  QByteArray params_;
  std::unique_ptr<TProfileAPI> tq52_;
  IConfigurationPtr tq52Config_;
  std::string excludeTime_;
  bool excludeTilts_ = false;
};

// The built-in profiles, installed with the system and offered to no user.
bool IsBuiltinProfile(const std::string& name);
// Makes the current profile (the caller owns it) and fills `list` with the
// profile names of the user's and the machine's store, sorted, without duplicates.
std::unique_ptr<TProfile> LoadProfileList(std::vector<std::string>& list);
// The profile names of the user's store, without the built-in ones.
std::vector<std::string> UserProfileNames();

}  // namespace tavrilon

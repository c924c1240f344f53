/*
 * Moves named connection profiles between the settings store and memory, and builds the device API
 * that belongs to a profile. Loading copies the profile's port to the shared Misc key, decodes its
 * session configuration and records the profile as current. Saving takes the port back from that
 * shared key and writes the values below the profile's own key. The API and its configuration
 * object are made on first request, so a profile can be loaded and saved without a session.
 */
#include "comm/utils/profile.h"

#include <QBuffer>
#include <algorithm>

#include "comm/comm_exceptions.h"
#include "comm/links/configuration.h"
#include "comm/progress/progress_handler_form.h"
#include "datamodel/component_texts.h"
#include "foundation/debug_output.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

std::shared_ptr<TTRRegistry> Store() {
  auto store = SettingsRegistry();
  if (!store) throw Exception("The settings store is gone");
  return store;
}

}  // namespace

bool IsBuiltinProfile(const std::string& name) {
  return name == "Bluetooth" || name == "V1" || name == "V2" || name == "Zigbee";
}

TProfile::TProfile(const std::string& profileName) {
  // Without a store, or when the recorded name is missing or cannot be read, name_ keeps its
  // initial "Default" and that profile is loaded.
  if (profileName == kCurrentProfile) {
    if (auto store = SettingsRegistry()) {
      std::string current;
      try {
        if (store->GetSettings("Current", current, kProfilesKey)) name_ = current;
      } catch (const std::exception&) {
      }
    }
  } else {
    name_ = profileName;
  }
  Load();
}

TProfile::~TProfile() {
  // Save shows its own failures; one that cannot even be shown (the program
  // is ending) must not leave the destructor.
  try {
    Save();
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt("Profile %s not saved: %s", name_, std::string(e.what()));
  } catch (...) {
  }
  tq52_.reset();
}

// A value missing from the store leaves its member as it was, except params_, which is replaced
// even when nothing was read. An empty name loads nothing and does not become current.
void TProfile::Load() {
  if (name_.empty()) return;
  try {
    auto store = Store();
    const std::string key = SubKey();
    bool tilts = false;
    if (store->GetSettings("ExcludeTilts", tilts, key)) excludeTilts_ = tilts;
    std::string text;
    if (store->GetSettings("ExcludeTime", text, key)) excludeTime_ = text;
    {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadWrite);
      try {
        store->GetSettings("Params", buffer, kParamsLimit, key);
      } catch (const ERegistryException& e) {
        // A block above the limit cannot be read; the rest of the profile can.
        TVEDebug::OutputDebugStringFmt("Profile %s: parameter block skipped: %s", name_, std::string(e.what()));
        bytes.clear();
      }
      buffer.close();
      params_ = bytes;
    }
    std::string port;
    // A profile without a port of its own leaves the shared port of the previous profile in place.
    if (store->GetSettings("ComPort", port, key)) store->SetSettings("ComPort", port, kMiscKey);
    std::string config;
    if (store->GetSettings("SessionConfig", config, key)) {
      GetTQ52Config()->Decode(config);
      ConfigureSession();
    }
    // Recorded last, so an exception above leaves the previous profile as the current one.
    store->SetSettings("Current", name_, kProfilesKey);
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(Fmt(ComponentText("TProfile", "Failed to load profile `%s'. Error: %s"), name_, std::string(e.what())),
                                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
}

void TProfile::Save() {
  if (name_.empty()) return;
  try {
    auto store = Store();
    const std::string key = SubKey();
    SettingsBatch batch(store->UserFile());  // the profile's values in one write
    std::string port;
    if (store->GetSettings("ComPort", port, kMiscKey)) store->SetSettings("ComPort", port, key);
    {
      QByteArray bytes = params_;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      store->SetSettings("Params", buffer, key);
    }
    // Makes a configuration when none exists yet, so this value is written even if no session was
    // ever configured.
    store->SetSettings("SessionConfig", GetTQ52Config()->Encode(), key);
    store->SetSettings("ExcludeTilts", excludeTilts_, key);
    store->SetSettings("ExcludeTime", excludeTime_, key);
    // A failed commit becomes an exception so that it reaches the user through the same message as
    // the other failures.
    if (!batch.Commit()) throw Exception("The settings store could not be written.");
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(Fmt(ComponentText("TProfile", "Failed to save profile `%s'. Error: %s"), name_, std::string(e.what())),
                                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
}

// Without a session this does nothing; the decoded configuration then waits in tq52Config_ until
// GetTQ52 creates one.
void TProfile::ConfigureSession() {
  if (!tq52_ || !tq52_->GetSession()) return;
  try {
    tq52_->ConfigureSession(GetTQ52Config())->WaitForResult();
  } catch (const ETQ52Exception& e) {
    UserInteraction()->ShowMessage(Fmt(ComponentText("TProfile", "Failed to configure session %s: %s"), name_, std::string(e.what())));
  }
}

// The API object is made once, but its session is created again whenever it is gone. The session
// must exist before it is named and configured, since ConfigureSession returns at once without
// one.
TProfileAPI& TProfile::GetTQ52() {
  if (!tq52_) {
    tq52_ = std::make_unique<TProfileAPI>();
    tq52_->SetInteractiveSession(true);
  }
  if (tq52_->GetSession()) return *tq52_;
  tq52_->CreateSession();
  tq52_->GetSession()->SetName(name_);
  GetProgressHandlerForm()->AttachAPI(*tq52_);
  ConfigureSession();
  return *tq52_;
}

// Hands out the same object each time, so changes a caller makes to it are what Save encodes.
IConfigurationPtr TProfile::GetTQ52Config() {
  if (!tq52Config_) tq52Config_ = std::make_shared<TConfiguration>();
  return tq52Config_;
}

std::unique_ptr<TProfile> LoadProfileList(std::vector<std::string>& list) {
  // This runs a full Load, so listing the profiles also rewrites the shared port and the "Current"
  // entry.
  auto current = std::make_unique<TProfile>(TProfile::kCurrentProfile);
  std::vector<std::string> names;
  if (auto store = SettingsRegistry()) {
    for (TRootKey root : {TRootKey::CurrentUser, TRootKey::LocalMachine}) {
      std::vector<std::string> keys;
      store->ListKeys(root, keys, TProfile::kProfilesKey);
      names.insert(names.end(), keys.begin(), keys.end());
    }
  }
  // Sorting must come first, because std::unique drops only neighbouring duplicates: A, C from the
  // user and B, C from the machine become A, B, C, C and then A, B, C.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  list = std::move(names);
  return current;
}

std::vector<std::string> UserProfileNames() {
  std::vector<std::string> names;
  if (auto store = SettingsRegistry()) store->ListKeys(TRootKey::CurrentUser, names, TProfile::kProfilesKey);
  names.erase(std::remove_if(names.begin(), names.end(), IsBuiltinProfile), names.end());
  return names;
}

}  // namespace tavrilon

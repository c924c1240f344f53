/*
 * Writes a connection profile through the program's own profile and configuration classes. The
 * name is checked first, then the framing number is turned into a protocol name and the settings
 * store fetched; a failure in these steps returns an error text before anything is changed. While
 * the profile is loaded, filled and saved, the global user-interaction object is swapped for a
 * collector, and the text it gathered becomes the result.
 */
#include "tools/logger_sim/sim_profile.h"

#include <algorithm>
#include <memory>

#include "comm/config_value.h"
#include "comm/links/serial_link.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"

namespace tavrilon::sim {

namespace {

// Keeps what the profile code would show the user, so that the caller can
// report it: this program has no windows.
class TCollectedMessages : public TVECustomUserInteraction {
 public:
  // Answers 0 at once, so a dialog raised during the store cannot wait for a user.
  int DoMessageDlg(const TMessageDlgArgs& args) override {
    Add(args.msg);
    return 0;
  }
  void DoShowMessage(const std::string& msg, int, int) override { Add(msg); }
  std::string DoInputBox(const std::string&, const std::string&, const std::string& def) override { return def; }
  bool DoInputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool DoPromptForFileName(std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, bool, int&) override {
    return false;
  }
  const std::string& Text() const { return text_; }

 private:
  // The line feed goes between messages and not before the first, so the text stays empty when
  // nothing was shown.
  void Add(const std::string& msg) { text_ += (text_.empty() ? "" : "\n") + msg; }
  std::string text_;
};

// all_of is true for an empty range, so the empty name counts as blank too.
bool Blank(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::string UserSettingsStoreFile() {
  auto store = SettingsRegistry();
  return store ? store->Paths().user : std::string();
}

std::string SimulatorProfileNameRefusal(const std::string& name) {
  if (Blank(name) || name == TProfile::kCurrentProfile || name.find('\\') != std::string::npos)
    return "\"" + name + "\" cannot name a profile";
  if (IsBuiltinProfile(name)) return "\"" + name + "\" is a built-in profile";
  return {};
}

std::string StoreSimulatorProfile(const std::string& name, const std::string& portName, int protocol) {
  if (auto refusal = SimulatorProfileNameRefusal(name); !refusal.empty()) return refusal;
  std::string protocolName;
  switch (protocol) {
    case 1: protocolName = TStrategyV1::ProtocolStrategy(); break;
    case 2: protocolName = TStrategyV2::ProtocolStrategy(); break;
    case 3: protocolName = TStrategyV3::ProtocolStrategy(); break;
    default: return "no protocol for framing " + std::to_string(protocol);
  }
  auto store = SettingsRegistry();
  if (!store) return "no settings store";

  auto messages = std::make_shared<TCollectedMessages>();
  // Kept because both the catch branch and the normal end have to put it back; otherwise later
  // messages would go on into the collector.
  auto previous = UserInteraction();
  SetUserInteraction(messages);
  try {
    // Loading the profile makes it the current one; saving it copies the
    // port the program shows as chosen into the profile.
    TProfile profile(name);
    auto config = profile.GetTQ52Config();
    config->SetValue(ConfigKey::Link, TSerial::LinkName());
    config->SetValue(ConfigKey::Protocol, protocolName);
    config->SetValue(ConfigKey::SerialPort, portName);
    // Has to come before Save, which takes the chosen port from the store: a port left there
    // earlier would end up in the profile instead of portName.
    store->SetSettings("ComPort", portName, TProfile::kMiscKey);
    profile.Save();
  } catch (const std::exception& e) {
    SetUserInteraction(previous);
    return e.what();
  }
  SetUserInteraction(previous);
  // A message shown on the way makes the result non-empty, so it counts as a failure even when
  // nothing was thrown.
  return messages->Text();
}

}  // namespace tavrilon::sim

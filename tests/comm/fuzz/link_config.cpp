// Fuzz target for the JSON link configuration: decoding a configuration text,
// the conversions of its values, the serial mode text, and a session
// configured with it through the device API (protocol and link looked up by
// name and configured).  A decoded configuration encodes to a text that
// decodes to the same configuration; a value set reads back as it was.
//
// Input: a mode byte, then the configuration text.
#include <termios.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <iterator>
#include <thread>

#include "comm/config_value.h"
#include "comm/links/builtin_components.h"
#include "comm/links/configuration.h"
#include "comm/session/basic_api.h"
#include "foundation/serial/serial_mode.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* const kKeys[] = {ConfigKey::Link,        ConfigKey::Protocol, ConfigKey::SerialPort,
                             ConfigKey::SerialMode,  ConfigKey::IdleTimeout, ConfigKey::Compress,
                             "ConnectedConfig"};

bool SameValue(const TConfigValue& a, const TConfigValue& b) {
  if (a.index() != b.index()) return false;
  if (auto d = std::get_if<double>(&a)) return *d == std::get<double>(b);
  return a == b;
}

void CheckConversions(const TConfigValue& v) {
  (void)ConfigValueToBool(v);
  const std::string text = ConfigValueToString(v);
  if (auto i = ConfigValueToInt(v)) {
    // A whole number reads back from its own text.
    if (std::holds_alternative<int64_t>(v)) Check(*i == std::get<int64_t>(v));
    Check(ConfigValueToInt(TConfigValue(std::to_string(*i))) == *i);
  }
  if (auto s = std::get_if<std::string>(&v)) Check(text == *s);
}

void SerialMode(const std::string& text) {
  TVESerialLineSettings settings;
  if (!ParseSerialMode(text, settings)) return;
  termios t{};
  (void)ApplySerialSettings(settings, t);
  if (settings.baud) (void)BaudToSpeed(*settings.baud);
}

TBasicAPI& Api() {
  static TRegisterBuiltinTavrilonComponents builtins;
  static TBasicAPI* api = [] {
    auto* a = new TBasicAPI("Fuzz");
    a->CreateSession();
    return a;
  }();
  return *api;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const std::string json = in.Text(in.Left());

  auto config = std::make_shared<TConfiguration>();
  try {
    config->Decode(json);
  } catch (const EInvalidCast&) {
    // JSON that is no object: the caller's error
    Check(!config->IsValid());
  }
  if (config->IsValid()) {
    const std::string encoded = config->Encode();
    TConfiguration again(encoded);
    Check(again.IsValid());
    Check(again.Encode() == encoded);
    for (const char* key : kKeys) {
      Check(config->ValueExists(key) == again.ValueExists(key));
      const TConfigValue v = config->GetValue(key);
      Check(SameValue(v, again.GetValue(key)));
      CheckConversions(v);
      if (std::string_view(key) == ConfigKey::SerialMode) SerialMode(ConfigValueToString(v));
    }
    // Values set read back as they were.
    // (A number with a fraction only replaces a value that is there already.)
    const TConfigValue values[] = {TConfigValue("COM" + std::to_string(mode)),
                                   TConfigValue(static_cast<int64_t>(mode) - 128),
                                   TConfigValue(mode & 1 ? true : false), TConfigValue(mode / 8.0 + 0.0625)};
    const TConfigValue& set = values[mode % 4];
    const char* key = kKeys[(mode >> 2) % std::size(kKeys)];
    try {
      again.SetValue(key, set);
      Check(SameValue(again.GetValue(key), set));
    } catch (const EAssertionFailed&) {
      Check(std::holds_alternative<double>(set) && !config->ValueExists(key));
    }
  } else {
    SerialMode(json);
  }

  // The session applies the configuration on its own thread; the command ends
  // (configured or failed) and never hangs.
  if (mode & 0x80) {
    ICommandPtr command;
    try {
      command = Api().ConfigureSession(json);
    } catch (const EInvalidCast&) {
      return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!command->Future().GetResultAvailable()) {
      Check(std::chrono::steady_clock::now() < deadline);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  return 0;
}

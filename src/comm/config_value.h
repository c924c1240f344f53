// One value of a connection configuration: empty, a Boolean, an integer, a
// floating-point number or a text, as the configuration's JSON object holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tavrilon {

using TConfigValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// Names of the configuration keys.
namespace ConfigKey {
inline constexpr const char* Link = "Link";
inline constexpr const char* Protocol = "Protocol";
inline constexpr const char* SerialPort = "Serial Port";
inline constexpr const char* SerialMode = "Serial Mode";
inline constexpr const char* IdleTimeout = "Idle Timeout";
inline constexpr const char* Compress = "Compress";
}  // namespace ConfigKey

inline bool IsEmpty(const TConfigValue& v) { return std::holds_alternative<std::monostate>(v); }

// The value as a switch: a Boolean as it is, a number when not 0, the texts
// "1" and "true" (any case); empty and every other text are false.
bool ConfigValueToBool(const TConfigValue& v);

// The value as a whole number: integers, numbers without a fraction and
// decimal texts; nothing otherwise.
std::optional<int64_t> ConfigValueToInt(const TConfigValue& v);

// The value as text: texts as they are, numbers in decimal with "." as
// separator, Booleans as "True" or "False", empty as "".
std::string ConfigValueToString(const TConfigValue& v);

}  // namespace tavrilon

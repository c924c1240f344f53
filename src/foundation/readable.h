// Readable words from identifiers ("wrIOCompletion" -> "IO Completion"), and the
// identifier tables of enumerations: TVEEnum<T> (value <-> identifier) and
// TVEType<T> (a set of values as "[A, B]").
//
// An enumeration takes part by declaring its identifiers in declaration order:
//   TAVRILON_ENUM_NAMES(TWaitResult, "wrSignaled", "wrTimeout", ...);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavrilon {

class TVEReadable {
 public:
  static std::string Prefixed(std::string_view name, int prefixLength);
  static std::string ReadableClassName(std::string_view name, bool stripNamespace);
};

// The older form: "_" is kept and there is no test for a blank before a capital.
std::string ToReadable(std::string_view name, int prefixLength);
// Text after the last "." (all of it when none), then ToReadable with prefix 1.
std::string ReadableClassNameOld(std::string_view name);

// Specialised by TAVRILON_ENUM_NAMES for every enumeration that has readable names.
template <typename T>
struct EnumNames;

#define TAVRILON_ENUM_NAMES(Type, ...)                                                 \
  template <>                                                                          \
  struct tavrilon::EnumNames<Type> {                                                   \
    static constexpr std::string_view names[] = {__VA_ARGS__};                         \
  }

namespace detail {
int FindIdentifier(std::span<const std::string_view> names, std::string_view s);
std::string RemoveBlanks(std::string_view s);
}  // namespace detail

template <typename T>
class TVEEnum {
 public:
  static std::span<const std::string_view> Names() { return EnumNames<T>::names; }
  static std::string ToStr(T e) {
    auto i = static_cast<size_t>(e);
    auto n = Names();
    return i < n.size() ? std::string(n[i]) : std::to_string(i);
  }
  // Ordinal of the value named `s` (ASCII case ignored), -1 when none is.
  static int FromStr(std::string_view s) { return detail::FindIdentifier(Names(), s); }
  static std::string Readable(T e, int prefixLength) {
    return TVEReadable::Prefixed(ToStr(e), prefixLength);
  }
  static int Parse(std::string_view s, std::string_view prefix) {
    return FromStr(std::string(prefix) + detail::RemoveBlanks(s));
  }
};

// The older generic of the same four operations; Readable uses ToReadable.
template <typename T>
class Enum {
 public:
  static std::string ToStr(T e) { return TVEEnum<T>::ToStr(e); }
  static int FromStr(std::string_view s) { return TVEEnum<T>::FromStr(s); }
  static std::string Readable(T e, int prefixLength) { return ToReadable(ToStr(e), prefixLength); }
  static int Parse(std::string_view s, std::string_view prefix) { return TVEEnum<T>::Parse(s, prefix); }
};

// A set of enumeration values held as a 32-bit mask (bit n = ordinal n).
template <typename T>
class TVEType {
 public:
  static std::string ToString(uint32_t mask) {
    std::string out = "[";
    bool first = true;
    std::span<const std::string_view> n = EnumNames<T>::names;
    for (size_t i = 0; i < n.size() && i < 32; ++i) {
      if (!(mask & (1u << i))) continue;
      if (!first) out += ", ";
      out += TVEReadable::Prefixed(n[i], 2);
      first = false;
    }
    return out + "]";
  }
};

// The wait results of an event wait.
enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TWaitResult, "wrSignaled", "wrTimeout", "wrAbandoned", "wrError",
                    "wrIOCompletion");

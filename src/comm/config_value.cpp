/*
 * Turns a configuration value into a switch, a whole number or text by testing the variant's
 * alternatives in turn; what matches none ends at the function's last return.
 */
#include "comm/config_value.h"

#include <charconv>
#include <cmath>

#include "foundation/format.h"

namespace tavrilon {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool ConfigValueToBool(const TConfigValue& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto i = std::get_if<int64_t>(&v)) return *i != 0;
  if (auto d = std::get_if<double>(&v)) return *d != 0;
  if (auto s = std::get_if<std::string>(&v)) {
    std::string t = Lower(*s);
    return t == "1" || t == "true";
  }
  return false;
}

// A Boolean gives nothing here, not 0 or 1.
std::optional<int64_t> ConfigValueToInt(const TConfigValue& v) {
  if (auto i = std::get_if<int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) {
    // The bound lies below 2^63, about 9.22e18, so the cast cannot overflow; 3.0 gives 3, 3.5
    // gives nothing.
    if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.0e18)
      return static_cast<int64_t>(*d);
    return std::nullopt;
  }
  if (auto s = std::get_if<std::string>(&v)) {
    int64_t n = 0;
    const char* first = s->data();
    const char* last = first + s->size();
    // std::from_chars accepts a minus sign but no plus.
    if (first != last && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, n);
    // The whole text must be used up: "12x" stops at the x and gives nothing, as does a number
    // beyond int64_t.
    if (ec == std::errc() && p == last && first != last) return n;
  }
  return std::nullopt;
}

std::string ConfigValueToString(const TConfigValue& v) {
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return FloatToStr(*d);
  return {};
}

}  // namespace tavrilon

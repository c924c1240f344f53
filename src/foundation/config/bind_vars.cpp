/*
 * Replaces variables in one pass from left to right; text appended by the callback is not scanned
 * again.
 */
#include "foundation/config/bind_vars.h"

namespace tavrilon {

std::string TVEBindVars::Process(std::string_view str) const {
  std::string out;
  out.reserve(str.size());
  size_t p = 0;
  // With an empty prefix or suffix nothing is expanded and the text is copied whole.
  if (!Prefix.empty() && !Suffix.empty()) {
    while (p + 1 < str.size()) {
      size_t b = str.find(Prefix, p);
      if (b == std::string_view::npos) break;
      size_t e = str.find(Suffix, b + Prefix.size());
      if (e == std::string_view::npos) break;
      out.append(str.substr(p, b - p));
      if (var_callback_)
        var_callback_(out, std::string(str.substr(b + Prefix.size(), e - b - Prefix.size())));
      p = e + Suffix.size();
    }
  }
  if (p < str.size()) out.append(str.substr(p));
  return out;
}

}  // namespace tavrilon

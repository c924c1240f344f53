/*
 * Gives out the generated version strings by enum value or by key name, and builds the short
 * version, the flags text, the title and expanded templates from them. Both lookups go by
 * position, so the enum's first values, kKeys and the generated table must keep the same order.
 */
#include "app/shell/version_resources.h"

#include <charconv>
#include <iterator>

#include "app/version_table.h"
#include "foundation/config/bind_vars.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// Entry i is the key of generated::kVersionFields[i].
constexpr const char* kKeys[] = {"CompanyName",     "FileDescription",  "FileVersion", "InternalName",
                                 "LegalCopyright",  "LegalTrademarks",  "OriginalFilename",
                                 "ProductName",     "ProductVersion",   "Comments"};
// Catches a differing count at compile time, but not a differing order.
static_assert(std::size(kKeys) == std::size(generated::kVersionFields));

// Accepts the text only if all of it is a number in int range: "9" gives 9, while "9b", an empty
// text or an overflow gives 0.
int LeadingNumber(const std::string& text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

}  // namespace

std::string VersionField(TVersionResources field) {
  const auto i = static_cast<size_t>(field);
  // Values inside the table are plain strings; the ones after it are computed below or come back
  // empty.
  if (i < std::size(generated::kVersionFields)) return generated::kVersionFields[i];
  if (field == TVersionResources::vrFlags) return VersionFlagsText(VersionFileFlags());
  if (field == TVersionResources::vrShortFileVersion)
    return ShortVersionText(VersionField(TVersionResources::vrFileVersion));
  return {};
}

int VersionFileFlags() { return generated::kFileFlags; }

std::string VersionTranslation() { return "040904E4"; }

// The key must match exactly, including case; for an unknown key `value` keeps what it held.
bool VersionString(const std::string& key, std::string& value) {
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (key == kKeys[i]) {
      value = generated::kVersionFields[i];
      return true;
    }
  }
  return false;
}

std::string VersionFlagsText(int flags) {
  static constexpr const char* kNames[] = {", Debug Build",   ", Pre-Release Build", ", Patched Build",
                                           ", Private Build", ", InfoInferred",      ", Special Build"};
  std::string text;
  // Bit n selects kNames[n]; bits above the sixth are ignored.
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1 << bit)) text += kNames[bit];
  // Each name brings its own leading separator, so the first one is cut off: flags 3 give "Debug
  // Build, Pre-Release Build".
  if (!text.empty() && text[0] == ',') text.erase(0, 2);
  return text;
}

std::string ShortVersionText(const std::string& version) {
  const auto first = version.find('.');
  const std::string major = version.substr(0, first);
  std::string minor;
  // Without a second dot the length wraps to a huge count, which substr cuts at the end of the
  // text, so "5.9" still gives the minor part "9".
  if (first != std::string::npos) minor = version.substr(first + 1, version.find('.', first + 1) - first - 1);
  return Fmt("%d.%.2d", LeadingNumber(major), LeadingNumber(minor));
}

std::string ApplicationTitle() {
  return VersionField(TVersionResources::vrProductName) + " " + VersionField(TVersionResources::vrFileVersion);
}

std::string ExpandVersionTemplate(const std::string& text) {
  TVEBindVars vars([](std::string& out, const std::string& name) {
    const int v = TVEEnum<TVersionResources>::FromStr(name);
    // A negative value means the name is not in the enum, and nothing is appended.
    if (v >= 0) out += VersionField(static_cast<TVersionResources>(v));
  });
  return vars.Process(text);
}

}  // namespace tavrilon

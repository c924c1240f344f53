/*
 * Keeps settings as a map from case-folded key path to key, and turns that map into the line-based
 * text of the settings store and back. Lookups, creation and deletion normalize and fold the path
 * first, so "\A\b" and "a\B" meet at one entry, while the entry keeps its first spelling.
 * CreateKey also makes the keys above and DeleteKey removes those below, so no key is left without
 * its parents. Changes describes the difference of two hives as a list of steps, and
 * SettingsChange::ApplyTo replays a step on a hive that may have moved on since.
 */
#include "foundation/settings_hive.h"

#include <QString>

#include <algorithm>
#include <charconv>

namespace tavrilon {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr long kMaxKeyDepth = 512;

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. `special` has to include "%",
// or Unescape would take a literal one for an escape: "50%" is written "50%25".
std::string Escape(std::string_view s, std::string_view special) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F || special.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fails on a "%" without two hex digits behind it. `out` then holds the part decoded so far, so it
// counts only on success.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const int hi = HexDigit(s[i + 1]);
    const int lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return true;
}

// Reads `"..."` at the start of `s`; the rest follows in `rest`.
bool TakeQuoted(std::string_view s, std::string& text, std::string_view& rest) {
  if (s.empty() || s[0] != '"') return false;
  // The next quote is the closing one, since ToText writes a quote inside a text as %22.
  const size_t end = s.find('"', 1);
  if (end == std::string_view::npos) return false;
  if (!Unescape(s.substr(1, end - 1), text)) return false;
  rest = s.substr(end + 1);
  return true;
}

// Fills `v` while parsing, so after a false answer it may hold half a value and has to be dropped,
// as FromText does.
bool ParseValueLine(std::string_view line, RegValue& v) {
  std::string_view rest;
  if (!TakeQuoted(line, v.name, rest)) return false;
  if (rest.substr(0, 1) != "=") return false;
  rest.remove_prefix(1);
  if (rest.starts_with("sz:")) {
    std::string_view tail;
    v.type = RegValueType::String;
    return TakeQuoted(rest.substr(3), v.text, tail) && tail.empty();
  }
  if (rest.starts_with("dword:")) {
    rest.remove_prefix(6);
    v.type = RegValueType::DWord;
    // Eight hex digits cannot overflow 32 bits. The check of `p` below refuses "0000002x", where
    // from_chars stops early without an error.
    if (rest.size() != 8) return false;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v.dword, 16);
    return ec == std::errc() && p == rest.data() + rest.size();
  }
  if (rest.starts_with("hex:")) {
    rest.remove_prefix(4);
    v.type = RegValueType::Binary;
    v.data.clear();
    while (!rest.empty()) {
      if (rest.size() < 2) return false;
      const int hi = HexDigit(rest[0]);
      const int lo = HexDigit(rest[1]);
      if (hi < 0 || lo < 0) return false;
      v.data.push_back(static_cast<uint8_t>(hi << 4 | lo));
      rest.remove_prefix(2);
      if (!rest.empty()) {
        // A comma needs another byte behind it: "0a," fails, while nothing at all after "hex:" is
        // valid empty data.
        if (rest[0] != ',' || rest.size() == 1) return false;
        rest.remove_prefix(1);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

// ASCII names skip the conversion to UTF-16 and back; lowering A to Z gives the same result as
// Unicode case folding there.
std::string FoldName(std::string_view name) {
  bool ascii = true;
  for (char c : name)
    if (static_cast<uint8_t>(c) >= 0x80) ascii = false;
  if (ascii) {
    std::string out(name);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
      .toCaseFolded()
      .toStdString();
}

std::string NormalizeKeyPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  // At most one separator can be left at the end, since the loop drops doubled ones.
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// The pointer leads into the map: adding other keys leaves it valid, deleting this key or the hive
// ends it.
const RegKey* SettingsHive::FindKey(std::string_view path) const {
  auto it = keys_.find(FoldName(NormalizeKeyPath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

RegKey& SettingsHive::CreateKey(std::string_view path) {
  const std::string norm = NormalizeKeyPath(path);
  // Every key above it exists too; walk the path from the root (no recursion:
  // a stored path may be very deep).
  RegKey* key = nullptr;
  size_t end = 0;
  do {
    // For "A\B" the first search stops at 1 and makes "A"; the next starts at 2, behind that
    // separator, finds none, and substr up to npos gives the whole "A\B", the key returned.
    end = norm.find('\\', end + (key ? 1 : 0));
    const std::string prefix = norm.substr(0, end);
    auto [it, added] = keys_.try_emplace(FoldName(prefix));
    if (added) it->second.path = prefix;
    key = &it->second;
  } while (end != std::string::npos);
  return *key;
}

bool SettingsHive::DeleteKey(std::string_view path) {
  const std::string folded = FoldName(NormalizeKeyPath(path));
  auto it = keys_.find(folded);
  if (it == keys_.end() || folded.empty()) return false;
  keys_.erase(it);
  // The separator in the prefix spares a sibling such as "a\bc" when "a\b" goes. The search starts
  // afresh because a key like "a\b-c" sorts between "a\b" and "a\b\c".
  const std::string prefix = folded + "\\";
  for (it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);)
    it = keys_.erase(it);
  return true;
}

std::vector<std::string> SettingsHive::SubKeyNames(std::string_view path) const {
  std::vector<std::string> names;
  const std::string folded = FoldName(NormalizeKeyPath(path));
  // An empty path gives an empty prefix, so the loop runs over the whole map and answers the
  // top-level keys.
  const std::string prefix = folded.empty() ? std::string() : folded + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (!it->first.starts_with(prefix)) break;
    if (it->first.size() == prefix.size()) continue;
    if (std::string_view(it->first).substr(prefix.size()).find('\\') != std::string_view::npos)
      continue;
    const std::string& path = it->second.path;
    const size_t sep = path.rfind('\\');
    names.push_back(sep == std::string::npos ? path : path.substr(sep + 1));
  }
  return names;
}

// The pointer leads into the key's vector, so adding or deleting a value of that key may
// invalidate it.
const RegValue* SettingsHive::FindValue(const RegKey& key, std::string_view name) {
  const std::string folded = FoldName(name);
  for (const RegValue& v : key.values)
    if (FoldName(v.name) == folded) return &v;
  return nullptr;
}

void SettingsHive::SetValue(RegKey& key, RegValue value) {
  const std::string folded = FoldName(value.name);
  for (RegValue& v : key.values) {
    if (FoldName(v.name) == folded) {
      // The first spelling wins: setting "COUNT" where "Count" is stored changes the value and
      // keeps the name "Count".
      value.name = v.name;
      v = std::move(value);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

bool SettingsHive::DeleteValue(RegKey& key, std::string_view name) {
  const std::string folded = FoldName(name);
  auto it = std::find_if(key.values.begin(), key.values.end(),
                         [&](const RegValue& v) { return FoldName(v.name) == folded; });
  if (it == key.values.end()) return false;
  key.values.erase(it);
  return true;
}

// Key deletions come first, and within a key value deletions precede sets. Keys of `to` follow in
// map order, where a path sorts before longer ones that begin with it, so a parent is created
// ahead of its children.
std::vector<SettingsChange> SettingsHive::Changes(const SettingsHive& from, const SettingsHive& to) {
  std::vector<SettingsChange> changes;
  for (const auto& [folded, key] : from.keys_)
    if (!to.keys_.contains(folded)) changes.push_back({SettingsChange::kDeleteKey, key.path, {}});
  for (const auto& [folded, key] : to.keys_) {
    const auto old = from.keys_.find(folded);
    const RegKey* before = old == from.keys_.end() ? nullptr : &old->second;
    if (before && *before == key) continue;
    if (!before) changes.push_back({SettingsChange::kCreateKey, key.path, {}});
    if (before) {
      for (const RegValue& v : before->values)
        if (!FindValue(key, v.name)) changes.push_back(SettingsChange::DeleteValue(key.path, v.name));
    }
    for (const RegValue& v : key.values) {
      const RegValue* was = before ? FindValue(*before, v.name) : nullptr;
      if (!was || !(*was == v)) changes.push_back({SettingsChange::kSetValue, key.path, v});
    }
  }
  return changes;
}

bool SettingsChange::ApplyTo(SettingsHive& hive) const {
  switch (kind) {
    case kSetValue: {
      RegKey& key = hive.CreateKey(path);
      const RegValue* was = SettingsHive::FindValue(key, value.name);
      if (was && *was == value) return false;
      SettingsHive::SetValue(key, value);
      return true;
    }
    case kDeleteValue: {
      // CreateKey serves below to get a changeable reference; without this check, deleting a value
      // would create its missing key.
      if (!hive.FindKey(path)) return false;
      return SettingsHive::DeleteValue(hive.CreateKey(path), value.name);
    }
    case kCreateKey:
      if (hive.FindKey(path)) return false;
      hive.CreateKey(path);
      return true;
    case kDeleteKey: return hive.DeleteKey(path);
  }
  return false;
}

std::string SettingsHive::ToText() const {
  std::string out = "; settings store\n";
  for (const auto& [folded, key] : keys_) {
    out += "\n[" + Escape(key.path, "%[]") + "]\n";
    for (const RegValue& v : key.values) {
      out += '"' + Escape(v.name, "%\"") + "\"=";
      switch (v.type) {
        case RegValueType::String:
          out += "sz:\"" + Escape(v.text, "%\"") + "\"";
          break;
        case RegValueType::DWord: {
          out += "dword:";
          // Runs from the highest four bits down and gives the eight digits ParseValueLine
          // demands: 42 becomes 0000002a.
          for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v.dword >> shift) & 15];
          break;
        }
        case RegValueType::Binary:
          out += "hex:";
          for (size_t i = 0; i < v.data.size(); ++i) {
            if (i) out += ',';
            out += kHex[v.data[i] >> 4];
            out += kHex[v.data[i] & 15];
          }
          break;
      }
      out += '\n';
    }
  }
  return out;
}

// A key line that appears twice continues the same key, and of two values with one name the later
// wins.
SettingsHive SettingsHive::FromText(std::string_view text) {
  SettingsHive hive;
  RegKey* current = nullptr;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Cleared before the line is parsed, so that values below a damaged key line are skipped and
      // do not land in the key before it.
      current = nullptr;
      std::string path;
      if (line.size() < 2 || line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), path))
        continue;
      // Deeper than the registry allows: damaged.
      const std::string norm = NormalizeKeyPath(path);
      // A path of 512 names (511 separators) passes, one of 513 does not. CreateKey stores every
      // prefix of a path, so this also bounds the keys one line can add.
      if (norm.empty() || std::count(norm.begin(), norm.end(), '\\') >= kMaxKeyDepth) continue;
      current = &hive.CreateKey(path);
      continue;
    }
    RegValue v;
    if (current && ParseValueLine(line, v)) SetValue(*current, std::move(v));
  }
  return hive;
}

}  // namespace tavrilon

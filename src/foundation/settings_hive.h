// The typed key/value tree that stands in for one branch of the registry (the
// user's or the machine's), and its text file form.
//
// Keys are paths of names separated by "\"; key and value names are compared
// without regard to case and keep the spelling they were created with.  Values
// are texts, 32-bit integers or binary data.
//
// File form, one item per line:
//   [Software\Kestrova AB\TavriLon\5.9\Settings]
//   "DefOpen"=sz:"/home/user/Documents"
//   "Count"=dword:0000002a
//   "Main"=hex:0a,00,00,00,14,00,00,00
// In key lines the bytes "%", "[", "]" and control characters are written as
// %XX; inside quotes "%", '"' and control characters are.  Lines that do not
// parse are skipped, so a damaged file loses only its damaged lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.h"

namespace tavrilon {

enum class RegValueType { String, DWord, Binary };

struct RegValue {
  std::string name;
  RegValueType type = RegValueType::String;
  std::string text;    // String
  uint32_t dword = 0;  // DWord
  Bytes data;          // Binary
  bool operator==(const RegValue&) const = default;
};

struct RegKey {
  std::string path;  // as spelled when created, without leading or trailing "\"
  std::vector<RegValue> values;
  bool operator==(const RegKey&) const = default;
};

// Case-folded form used to compare key and value names.
std::string FoldName(std::string_view name);
// "\a\\b\" -> "a\b": no leading, trailing or doubled separators.
std::string NormalizeKeyPath(std::string_view path);

class SettingsHive;

// One change a writer made: a value set (`value`), a value deleted (the name
// in `value.name`), a key created or a key deleted (with all below it), at
// the key `path`.
struct SettingsChange {
  enum Kind { kSetValue, kDeleteValue, kCreateKey, kDeleteKey } kind = kSetValue;
  std::string path;
  RegValue value;
  // A value deleted: only its name is given.
  static SettingsChange DeleteValue(std::string path, std::string name) {
    SettingsChange c{kDeleteValue, std::move(path), {}};
    c.value.name = std::move(name);
    return c;
  }
  // Makes the change in `hive`; answers whether that changed anything there.
  bool ApplyTo(SettingsHive& hive) const;
};

class SettingsHive {
 public:
  const RegKey* FindKey(std::string_view path) const;
  // Creates the key and every missing key above it.
  RegKey& CreateKey(std::string_view path);
  // Deletes the key with everything below it; false when it does not exist.
  bool DeleteKey(std::string_view path);
  // Names of the direct sub-keys of an existing key, in name order.
  std::vector<std::string> SubKeyNames(std::string_view path) const;

  static const RegValue* FindValue(const RegKey& key, std::string_view name);
  // Replaces the value of that name (keeping its place) or adds it.
  static void SetValue(RegKey& key, RegValue value);
  static bool DeleteValue(RegKey& key, std::string_view name);

  // The changes that turn `from` into `to`, in an order that makes them so.
  static std::vector<SettingsChange> Changes(const SettingsHive& from, const SettingsHive& to);

  std::string ToText() const;
  static SettingsHive FromText(std::string_view text);

  bool operator==(const SettingsHive&) const = default;

 private:
  std::map<std::string, RegKey> keys_;  // by folded path
};

}  // namespace tavrilon

/*
 * Each operation picks the settings file of the current root, then either looks a key up in a
 * snapshot of it or passes Modify a function that edits the hive. The file is asked for afresh on
 * each call, so a change of root takes effect with the next one. Without a store, reads give the
 * default or an empty list and erasing does nothing, while WriteString throws. Key paths start at
 * the root with a backslash, and a section is appended to the object's own key.
 */
#include "foundation/config/registry_ini_file.h"

#include "foundation/format.h"
#include "foundation/settings_file.h"
#include "foundation/settings_hive.h"

namespace tavrilon {

namespace {

std::string AbsoluteKey(const std::string& keyPath) {
  std::string r(1, '\\');
  r += NormalizeKeyPath(keyPath);
  return r;
}

// An empty path stands for no store and gives null, which every caller here checks before use.
std::shared_ptr<SettingsFile> StoreOf(TRootKey root, const SettingsStorePaths& paths) {
  const std::string& path = root == TRootKey::CurrentUser ? paths.user : paths.machine;
  return path.empty() ? nullptr : SettingsFile::Open(path);
}

std::string ValueText(const RegValue& v) {
  switch (v.type) {
    case RegValueType::String: return v.text;
    // The stored 32 bits are read as signed, so 0xFFFFFFFF gives -1 and not 4294967295.
    case RegValueType::DWord: return std::to_string(static_cast<int32_t>(v.dword));
    case RegValueType::Binary: {
      static const char* digits = "0123456789ABCDEF";
      std::string s;
      // Two upper-case digits a byte, high half first and without separators: the bytes 0x0A 0xFF
      // give "0AFF".
      for (uint8_t b : v.data) {
        s += digits[b >> 4];
        s += digits[b & 15];
      }
      return s;
    }
  }
  return {};
}

}  // namespace

TVERegistryIniFile::TVERegistryIniFile(TRootKey root, const std::string& keyPath,
                                       SettingsStorePaths paths)
    : TVECustomIniFile(AbsoluteKey(keyPath)), root_(root), paths_(std::move(paths)) {}

void TVERegistryIniFile::SetRootKey(TRootKey root) { root_ = root; }

std::shared_ptr<SettingsFile> TVERegistryIniFile::Store() const { return StoreOf(root_, paths_); }

std::string TVERegistryIniFile::SectionPath(const std::string& section) const {
  return FileName() + "\\" + section;
}

// The new key path is taken from the root, not from below this object's key; the root and the
// store paths are carried over.
std::unique_ptr<TVECustomIniFile> TVERegistryIniFile::CreateForKey(const std::string& keyPath) const {
  return std::make_unique<TVERegistryIniFile>(root_, keyPath, paths_);
}

std::string TVERegistryIniFile::ReadString(const std::string& section, const std::string& ident,
                                           const std::string& defaultValue) {
  auto store = Store();
  if (!store) return defaultValue;
  // The snapshot stays in a local because key and v point into it; the text is copied out before
  // it goes.
  auto hive = store->Snapshot();
  const RegKey* key = hive->FindKey(SectionPath(section));
  if (!key) return defaultValue;
  const RegValue* v = SettingsHive::FindValue(*key, ident);
  return v ? ValueText(*v) : defaultValue;
}

void TVERegistryIniFile::WriteString(const std::string& section, const std::string& ident,
                                     const std::string& value) {
  auto store = Store();
  std::string path = SectionPath(section);
  // The function itself always returns true, so a false result means there is no store or Modify
  // answered false.
  bool ok = store && store->Modify([&](SettingsHive& hive) {
    RegValue v;
    v.name = ident;
    v.type = RegValueType::String;
    v.text = value;
    SettingsHive::SetValue(hive.CreateKey(path), std::move(v));
    return true;
  });
  if (!ok) throw ERegistryException(Fmt("Failed to set data for '%s'", ident));
}

void TVERegistryIniFile::ReadSection(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  auto store = Store();
  if (!store) return;
  auto hive = store->Snapshot();
  if (const RegKey* key = hive->FindKey(SectionPath(section)))
    for (const auto& v : key->values) strings.Add(v.name);
}

void TVERegistryIniFile::ReadSections(TVEStringList& strings) {
  strings.Clear();
  auto store = Store();
  if (!store) return;
  auto hive = store->Snapshot();
  for (const auto& name : hive->SubKeyNames(FileName())) strings.Add(name);
}

void TVERegistryIniFile::ReadSectionValues(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  auto store = Store();
  if (!store) return;
  auto hive = store->Snapshot();
  if (const RegKey* key = hive->FindKey(SectionPath(section)))
    for (const auto& v : key->values) strings.Add(v.name + "=" + ValueText(v));
}

void TVERegistryIniFile::EraseSection(const std::string& section) {
  auto store = Store();
  if (!store) return;
  std::string path = SectionPath(section);
  store->Modify([&](SettingsHive& hive) { return hive.DeleteKey(path); });
}

void TVERegistryIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  auto store = Store();
  if (!store) return;
  std::string path = SectionPath(section);
  store->Modify([&](SettingsHive& hive) {
    // CreateKey would make a missing section, so its presence is checked first and a delete never
    // adds a key. FindKey gives only a const key, hence the second lookup for the change.
    const RegKey* existing = hive.FindKey(path);
    if (!existing) return false;
    return SettingsHive::DeleteValue(hive.CreateKey(path), ident);
  });
}

bool TVERegistryIniFile::DeleteRegistryKey(TRootKey root, const std::string& keyPath,
                                           const SettingsStorePaths& paths) {
  auto store = StoreOf(root, paths);
  if (!store) return false;
  std::string path = AbsoluteKey(keyPath);
  return store->Modify([&](SettingsHive& hive) { return hive.DeleteKey(path); });
}

}  // namespace tavrilon

/*
 * Stacks settings stores so that a lookup starts at the far end of the parent chain and each
 * nearer store may replace the value found so far. Listings are built in the same order, while
 * changes touch the wrapped object alone until UpdateFile flushes the whole chain. Adding a
 * default layer walks that chain too, resolves a key path against the store it reaches and relinks
 * the parent pointer.
 */
#include "foundation/config/config_ini_file.h"

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

// Keeps a stack of components: "\A\B" with "..\C" becomes "\A\B\..\C", B is popped, and "\A\C"
// comes out. Empty components vanish, a ".." with nothing left to pop is ignored, and the result
// starts with a backslash, being just "\" when no component remains.
std::string ResolveKeyPath(const std::string& base, const std::string& relative) {
  std::string full = (!relative.empty() && relative[0] == '\\') ? relative : base + "\\" + relative;
  std::vector<std::string> parts;
  size_t p = 0;
  while (p <= full.size()) {
    size_t e = full.find('\\', p);
    if (e == std::string::npos) e = full.size();
    std::string c = full.substr(p, e - p);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    p = e + 1;
  }
  std::string out;
  for (const auto& c : parts) out += "\\" + c;
  return out.empty() ? "\\" : out;
}

TVEConfigIniFileEx::TVEConfigIniFileEx(const std::string& fileName,
                                       std::unique_ptr<TVECustomIniFile> iniFile,
                                       IVEConfigFilePtr parentFile)
    : IVEConfigFile(fileName), ini_(std::move(iniFile)), parent_(std::move(parentFile)) {}

std::shared_ptr<TVEConfigIniFileEx> TVEConfigIniFileEx::Create(
    const std::string& fileName, std::unique_ptr<TVECustomIniFile> iniFile,
    IVEConfigFilePtr parentFile) {
  // AddDefaultSection calls shared_from_this, so the object must live in a shared_ptr; make_shared
  // could not reach the private constructor.
  return std::shared_ptr<TVEConfigIniFileEx>(
      new TVEConfigIniFileEx(fileName, std::move(iniFile), std::move(parentFile)));
}

std::string TVEConfigIniFileEx::ToString() const {
  return Fmt("%s(%s) [%s]", ClassName(), FileName(), ini_ ? ini_->FileName() : std::string());
}

TVECustomIniFile& TVEConfigIniFileEx::IniFile() const {
  if (!ini_) throw EAssertionFailed("Ini file not assigned");
  return *ini_;
}

std::string TVEConfigIniFileEx::GetSaveFileName() const { return IniFile().FileName(); }

std::string TVEConfigIniFileEx::ReadString(const std::string& section, const std::string& ident,
                                           const std::string& defaultValue) {
  TVECustomIniFile& ini = IniFile();
  auto tryPrefix = [&](const std::string& prefix, std::string& result) {
    // The parent's answer, found through its own search path, becomes the default here, so a value
    // in the wrapped object wins over an inherited one.
    std::string d = parent_ ? parent_->ReadString(prefix + section, ident, defaultValue) : defaultValue;
    result = ini.ReadString(prefix + section, ident, d);
    return result != defaultValue;
  };
  std::string result;
  for (int i = 0; i < search_path_.Count(); ++i)
    if (tryPrefix(search_path_.ValueFromIndex(i), result)) return result;
  if (tryPrefix("", result)) return result;
  return defaultValue;
}

void TVEConfigIniFileEx::WriteString(const std::string& section, const std::string& ident,
                                     const std::string& value) {
  TVECustomIniFile& ini = IniFile();
  // Reading with an empty default means that writing "" to a key no layer holds is skipped too.
  if (skip_write_ && ReadString(section, ident, "") == value) return;
  // An ini file that strips quotes on reading quotes what needs it on writing.
  ini.WriteString(section, ident, value);
}

void TVEConfigIniFileEx::ReadSection(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  if (parent_) parent_->ReadSection(section, strings);
  TVEStringList own;
  IniFile().ReadSection(section, own);
  for (const auto& k : own.Lines()) strings.Add(k);
}

void TVEConfigIniFileEx::ReadSections(TVEStringList& strings) {
  strings.Clear();
  if (parent_) parent_->ReadSections(strings);
  TVEStringList own;
  IniFile().ReadSections(own);
  for (const auto& s : own.Lines()) strings.Add(s);
}

void TVEConfigIniFileEx::ReadSections(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  if (parent_) parent_->ReadSections(section, strings);
  TVEStringList own;
  IniFile().ReadSections(section, own);
  for (const auto& s : own.Lines()) strings.Add(s);
}

void TVEConfigIniFileEx::ReadSectionValues(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  if (parent_) parent_->ReadSectionValues(section, strings);
  TVEStringList own;
  IniFile().ReadSectionValues(section, own);
  // Entries with a name are set by name on top of the parent's values; lines without one are
  // appended.
  for (int i = 0; i < own.Count(); ++i) {
    if (!own.HasName(i))
      strings.Add(own[i]);
    else
      strings.SetValue(own.Names(i), own.ValueFromIndex(i));
  }
}

void TVEConfigIniFileEx::EraseSection(const std::string& section) { IniFile().EraseSection(section); }

void TVEConfigIniFileEx::DeleteKey(const std::string& section, const std::string& ident) {
  IniFile().DeleteKey(section, ident);
}

void TVEConfigIniFileEx::UpdateFile() {
  if (parent_) parent_->UpdateFile();
  IniFile().UpdateFile();
}

// Depth 0 builds a layer whose parent is this file and returns it unlinked; the caller one level
// down, at depth 1, then takes it as its new parent. A negative depth runs to the last file of the
// chain and attaches the layer there. With asRoot the layer has no parent, so attaching it at
// depth 1 drops the old parent chain.
IVEConfigFilePtr TVEConfigIniFileEx::AddDefaultSection(const std::string& section, int atDepth,
                                                       bool asRoot) {
  IVEConfigFilePtr layer;
  if (atDepth != 0 && parent_) {
    layer = parent_->AddDefaultSection(section, atDepth - 1, asRoot);
  } else {
    TVECustomIniFile& ini = IniFile();
    std::string path = ResolveKeyPath(ini.KeyPath(), section);
    std::unique_ptr<TVECustomIniFile> store = ini.CreateForKey(path);
    if (!store) throw EAssertionFailed(std::string("Ini class not supported: ") + ini.ClassName());
    IVEConfigFilePtr parent;
    if (atDepth == 0 && !asRoot) parent = shared_from_this();
    layer = Create(section, std::move(store), parent);
    if (atDepth < 0) atDepth = 1;
  }
  if (atDepth == 1) parent_ = layer;
  return layer;
}

}  // namespace tavrilon

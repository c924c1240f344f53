// An ini store kept in the settings store: the sections are the sub-keys of one
// key, the idents their values.  Texts are stored as strings; an integer value
// reads as its decimal text and a binary value as its hexadecimal text.  Only
// the branch of the given root is used (no machine-wide fallback), and every
// write reaches the store at once.
#pragma once

#include <memory>
#include <string>

#include "foundation/config/custom_ini_file.h"
#include "foundation/settings_registry.h"

namespace tavrilon {

class SettingsFile;

class TVERegistryIniFile : public TVECustomIniFile {
 public:
  // `keyPath` is taken from the root ("\Software\..."; a missing leading "\" is added).
  TVERegistryIniFile(TRootKey root, const std::string& keyPath,
                     SettingsStorePaths paths = SettingsStorePaths::FromEnvironment());

  const char* ClassName() const override { return "TVERegistryIniFile"; }
  TRootKey RootKey() const { return root_; }
  void SetRootKey(TRootKey root);

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  // Raises ERegistryException "Failed to set data for '<ident>'" when the store
  // cannot be written.
  void WriteString(const std::string& section, const std::string& ident,
                   const std::string& value) override;
  void ReadSection(const std::string& section, TVEStringList& strings) override;
  void ReadSections(TVEStringList& strings) override;
  using TVECustomIniFile::ReadSections;
  void ReadSectionValues(const std::string& section, TVEStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}

  std::string KeyPath() const override { return FileName(); }
  std::unique_ptr<TVECustomIniFile> CreateForKey(const std::string& keyPath) const override;

  // Deletes a key with everything below it; false when it does not exist.
  static bool DeleteRegistryKey(TRootKey root, const std::string& keyPath,
                                const SettingsStorePaths& paths = SettingsStorePaths::FromEnvironment());

 private:
  std::string SectionPath(const std::string& section) const;
  std::shared_ptr<SettingsFile> Store() const;

  TRootKey root_;
  SettingsStorePaths paths_;
};

}  // namespace tavrilon

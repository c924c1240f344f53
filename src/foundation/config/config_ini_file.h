// A layered ini store: one wrapped ini object, a parent file to which every read
// falls back, a search path of section prefixes tried in order, and default
// layers that can be inserted into the parent chain.  Writes go to the wrapped
// object only.  Files are shared through IVEConfigFilePtr; the parent chain holds
// references upward only.
#pragma once

#include <memory>
#include <string>

#include "foundation/config/custom_ini_file.h"
#include "foundation/config/string_list.h"

namespace tavrilon {

class IVEConfigFile;
using IVEConfigFilePtr = std::shared_ptr<IVEConfigFile>;

class IVEConfigFile : public TVECustomIniFile {
 public:
  using TVECustomIniFile::TVECustomIniFile;

  // Inserts a default layer over a settings-store key derived from `section`
  // (see TVEConfigIniFileEx) and returns it.
  virtual IVEConfigFilePtr AddDefaultSection(const std::string& section, int atDepth,
                                             bool asRoot) = 0;
  // Where writes go: the wrapped object's file name.
  virtual std::string GetSaveFileName() const = 0;
  virtual const TVEStringList& SearchPath() const = 0;
  virtual void SetSearchPath(const TVEStringList& searchPath) = 0;
  // The wrapped ini object; EAssertionFailed "Ini file not assigned" when none.
  virtual TVECustomIniFile& IniFile() const = 0;
  virtual IVEConfigFilePtr ParentFile() const = 0;
  virtual void SetParentFile(IVEConfigFilePtr parent) = 0;
  virtual bool SkipWriteIfNotModified() const = 0;
  virtual void SetSkipWriteIfNotModified(bool skip) = 0;
};

class TVEConfigIniFileEx : public IVEConfigFile,
                           public std::enable_shared_from_this<TVEConfigIniFileEx> {
 public:
  // Takes ownership of `iniFile`; `parentFile` may be null.
  static std::shared_ptr<TVEConfigIniFileEx> Create(const std::string& fileName,
                                                    std::unique_ptr<TVECustomIniFile> iniFile,
                                                    IVEConfigFilePtr parentFile = nullptr);

  const char* ClassName() const override { return "TVEConfigIniFileEx"; }
  // "TVEConfigIniFileEx(<name>) [<wrapped file name>]"
  std::string ToString() const;

  IVEConfigFilePtr AddDefaultSection(const std::string& section, int atDepth, bool asRoot) override;
  std::string GetSaveFileName() const override;
  const TVEStringList& SearchPath() const override { return search_path_; }
  void SetSearchPath(const TVEStringList& searchPath) override { search_path_.Assign(searchPath); }
  TVECustomIniFile& IniFile() const override;
  IVEConfigFilePtr ParentFile() const override { return parent_; }
  void SetParentFile(IVEConfigFilePtr parent) override { parent_ = std::move(parent); }
  bool SkipWriteIfNotModified() const override { return skip_write_; }
  void SetSkipWriteIfNotModified(bool skip) override { skip_write_ = skip; }

  // For each prefix of the search path and then the empty prefix: the own
  // value of prefix + section, falling back to the parent's; the first result
  // that differs from the default wins.  A stored value equal to the default
  // counts as missing.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  // Writes to the wrapped object only (quoted for text files when the value is
  // itself in quotes); with SkipWriteIfNotModified, a value equal to what the
  // layers already give is not written.
  void WriteString(const std::string& section, const std::string& ident,
                   const std::string& value) override;
  // Listings: the parent's first, then the own (no search path).
  void ReadSection(const std::string& section, TVEStringList& strings) override;
  void ReadSections(TVEStringList& strings) override;
  void ReadSections(const std::string& section, TVEStringList& strings) override;
  void ReadSectionValues(const std::string& section, TVEStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // The parent first, then the wrapped object.
  void UpdateFile() override;

 private:
  TVEConfigIniFileEx(const std::string& fileName, std::unique_ptr<TVECustomIniFile> iniFile,
                     IVEConfigFilePtr parentFile);

  std::unique_ptr<TVECustomIniFile> ini_;
  IVEConfigFilePtr parent_;
  TVEStringList search_path_;
  bool skip_write_ = false;
};

// "a\b" + "..\c" -> "a\c": joins a key path and a relative one, resolving "."
// and ".." components; a path beginning with "\" is taken as it is.
std::string ResolveKeyPath(const std::string& base, const std::string& relative);

}  // namespace tavrilon

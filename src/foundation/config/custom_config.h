// Saving and loading the stored properties of any Qt object by walking its
// meta-object: every readable Q_PROPERTY of a kind with a handler is stored
// under its name, nested objects become dotted key prefixes ("Font.Name"),
// collections store "Count" and their items under "<index>.", string lists
// their comma text under "CommaText".  Loading sets each property from the
// stored value with its current value as default.
//
// Include and exclude patterns are PCRE regular expressions matched anywhere in
// a property's name or dotted path; a line "pathPattern=pattern" applies only
// when pathPattern matches the Path of the load or save.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QVariant>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_ini_file.h"
#include "foundation/config/meta_property.h"
#include "foundation/config/string_list.h"

namespace tavrilon {

// A property value with the property it belongs to (for enumeration names).
struct TVEPropertyValue {
  QVariant value;
  QMetaProperty property;
};

class TVECustomConfig : public QObject {
  Q_OBJECT

 public:
  enum TMemberVisibility { mvPrivate = 1, mvProtected = 2, mvPublic = 4, mvPublished = 8 };
  using TSaveMethod = std::function<void(const std::string& name, const TVEPropertyValue& value)>;
  using TLoadMethod =
      std::function<QVariant(const std::string& name, const TVEPropertyValue& defaultValue)>;
  // Called for a property that failed to load; set `retry` to try it again.
  using TLoadErrorEvent = std::function<void(QObject* sender, QObject* target,
                                             const std::exception& error, bool& retry)>;

  explicit TVECustomConfig(QObject* owner = nullptr);
  ~TVECustomConfig() override;

  // Saves `obj` (BeginSave, the walk, EndSave also on failure).
  void Save(const QObject& obj, const std::string& path);
  void Load(QObject& obj, const std::string& path);
  // Removes the stored data; with clearParents the parent configurations' too.
  virtual void Clear(bool clearParents);

  TVECustomConfig* ParentConfig() const { return parent_config_; }
  // Ignored when it would make a cycle.
  virtual void SetParentConfig(TVECustomConfig* parent);

  // Visibilities stored (all Q_PROPERTYs count as published); default published.
  int StoreProperties() const { return store_properties_; }
  void SetStoreProperties(int visibilities) { store_properties_ = visibilities; }
  bool StorePublic() const { return store_properties_ & mvPublic; }
  void SetStorePublic(bool on);
  bool StorePublished() const { return store_properties_ & mvPublished; }
  void SetStorePublished(bool on);
  // Only the properties the object's own class declares (default true).
  bool DeclaredOnly() const { return declared_only_; }
  void SetDeclaredOnly(bool on) { declared_only_ = on; }
  // Skip properties declared STORED false (default true).
  bool CheckIsStored() const { return check_is_stored_; }
  void SetCheckIsStored(bool on) { check_is_stored_ = on; }
  const TVEStringList& SearchPath() const { return search_path_; }
  void SetSearchPath(const TVEStringList& lines) { search_path_.Assign(lines); }
  // Assigning copies the lines to this configuration and up its parent chain.
  const TVEStringList& IncludePropertyNames() const { return include_names_; }
  void SetIncludePropertyNames(const TVEStringList& lines);
  const TVEStringList& ExcludePropertyNames() const { return exclude_names_; }
  void SetExcludePropertyNames(const TVEStringList& lines);
  const TLoadErrorEvent& OnLoadError() const { return on_load_error_; }
  void SetOnLoadError(TLoadErrorEvent handler) { on_load_error_ = std::move(handler); }

 public:
  // Begin compiles the include and exclude patterns for `path`; End frees them.
  virtual void BeginSave(const QObject& obj, const std::string& path);
  virtual void EndSave(const QObject& obj, const std::string& path);
  virtual void BeginLoad(QObject& obj, const std::string& path);
  virtual void EndLoad(QObject& obj, const std::string& path);

 protected:
  std::map<TPropKind, TSaveMethod> FSaveMethodMap;
  std::map<TPropKind, TLoadMethod> FLoadMethodMap;

 private:
  using RegexList = std::vector<QRegularExpression>;
  static std::unique_ptr<RegexList> Compile(const TVEStringList& lines, const std::string& path);
  bool Matches(const RegexList* list, const std::string& prefix, const std::string& name) const;
  // Whether the walk visits property `p` (steps 2 to 5 of the walk).
  bool Visits(const QMetaProperty& p, TPropKind kind, const std::string& prefix, bool saving) const;
  void SaveObject(const QObject& obj, const std::string& prefix);
  void LoadObject(QObject& obj, const std::string& prefix);
  void SaveClass(const std::string& key, const QObject* obj);
  void LoadClass(const std::string& key, QObject* obj);
  void SaveStringList(const std::string& key, const QStringList& list);
  QStringList LoadStringList(const std::string& key);

  QPointer<TVECustomConfig> parent_config_;
  int store_properties_ = mvPublished;
  bool declared_only_ = true;
  bool check_is_stored_ = true;
  TVEStringList search_path_;
  TVEStringList include_names_;
  TVEStringList exclude_names_;
  std::unique_ptr<RegexList> include_regexs_;
  std::unique_ptr<RegexList> exclude_regexs_;
  TLoadErrorEvent on_load_error_;
};

// Stores through a layered ini file (TVEConfigIniFileEx) over a text ini file.
class TVECustomConfigIniFile : public TVECustomConfig {
  Q_OBJECT

 public:
  explicit TVECustomConfigIniFile(QObject* owner = nullptr);
  ~TVECustomConfigIniFile() override;

  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& fileName) { file_name_ = fileName; }
  bool SkipWriteIfNotModified() const { return skip_write_; }
  void SetSkipWriteIfNotModified(bool on) { skip_write_ = on; }
  // The open file, or a newly opened one when none is open.
  IVEConfigFilePtr IniFile();
  const std::string& Section() const { return section_; }

  void SetParentConfig(TVECustomConfig* parent) override;
  void Clear(bool clearParents) override;

 public:
  // The chain of parent configurations opens its files from the top, then this
  // one opens its file for the section `path`; End releases them in reverse.
  void BeginSave(const QObject& obj, const std::string& path) override;
  void EndSave(const QObject& obj, const std::string& path) override;
  void BeginLoad(QObject& obj, const std::string& path) override;
  void EndLoad(QObject& obj, const std::string& path) override;

 protected:
  virtual std::unique_ptr<TVECustomIniFile> CreateIniFile();
  virtual IVEConfigFilePtr CreateConfigFile();
  virtual void DeleteConfigFile();
  virtual void SetSection(const std::string& path);
  virtual void ReleaseConfigFile();

  IVEConfigFilePtr open_file_;

 private:
  void RegisterHandlers();
  std::string file_name_;
  std::string section_;
  bool skip_write_ = true;
};

// Keeps the sections as keys of the settings store below Path.
class TVECustomConfigRegistryIniFile : public TVECustomConfigIniFile {
  Q_OBJECT

 public:
  enum class THKey {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    PerformanceData,
    CurrentConfig,
    DynData
  };

  explicit TVECustomConfigRegistryIniFile(QObject* owner = nullptr);

  THKey RootKey() const { return root_key_; }
  void SetRootKey(THKey root);
  // The key path, kept as the file name.
  const std::string& Path() const { return FileName(); }
  void SetPath(const std::string& path) { SetFileName(path); }
  // "HKEY_CURRENT_USER" etc.; an empty text selects HKEY_CURRENT_USER, an
  // unknown name changes nothing.
  std::string RootKeyName() const;
  void SetRootKeyName(const std::string& name);

 protected:
  // Only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE exist here; other roots raise
  // ERegistryException.
  std::unique_ptr<TVECustomIniFile> CreateIniFile() override;
  void DeleteConfigFile() override;

 private:
  THKey root_key_ = THKey::CurrentUser;
};

class TVEConfigRegistryIniFile : public TVECustomConfigRegistryIniFile {
  Q_OBJECT
  Q_PROPERTY(bool CheckIsStored READ CheckIsStored WRITE SetCheckIsStored)
  Q_PROPERTY(bool DeclaredOnly READ DeclaredOnly WRITE SetDeclaredOnly)
  Q_PROPERTY(QString Path READ PathText WRITE SetPathText)
  Q_PROPERTY(QString RootKeyName READ RootKeyNameText WRITE SetRootKeyNameText)
  Q_PROPERTY(bool SkipWriteIfNotModified READ SkipWriteIfNotModified WRITE SetSkipWriteIfNotModified)

 public:
  using TVECustomConfigRegistryIniFile::TVECustomConfigRegistryIniFile;

  QString PathText() const { return QString::fromStdString(Path()); }
  void SetPathText(const QString& p) { SetPath(p.toStdString()); }
  QString RootKeyNameText() const { return QString::fromStdString(RootKeyName()); }
  void SetRootKeyNameText(const QString& n) { SetRootKeyName(n.toStdString()); }
};

// The component placed beside an object to load and save it through a configuration.
class TVEConfigStore : public QObject {
  Q_OBJECT

 public:
  explicit TVEConfigStore(QObject* owner = nullptr) : QObject(owner) {}

  // Raise EAssertionFailed "No config file assigned to store: <name>" without Config.
  void Save(const QObject& obj, const std::string& path);
  void Load(QObject& obj, const std::string& path);
  // Use the object's name as Path.
  void Save(const QObject& component);
  void Load(QObject& component);

  TVECustomConfig* Config() const { return config_; }
  // A new configuration gets the store's OnLoadError when it has none; then
  // OnConfigChange fires.
  void SetConfig(TVECustomConfig* config);
  const std::function<void()>& OnConfigChange() const { return on_config_change_; }
  void SetOnConfigChange(std::function<void()> handler) { on_config_change_ = std::move(handler); }
  const TVECustomConfig::TLoadErrorEvent& OnLoadError() const { return on_load_error_; }
  // Also sets it on the current configuration.
  void SetOnLoadError(TVECustomConfig::TLoadErrorEvent handler);

 private:
  TVECustomConfig& CheckedConfig() const;
  QPointer<TVECustomConfig> config_;
  std::function<void()> on_config_change_;
  TVECustomConfig::TLoadErrorEvent on_load_error_;
};

}  // namespace tavrilon

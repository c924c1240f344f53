/*
 * Saves the properties of a QObject tree as flat keys in an ini or registry store and loads them
 * back. Begin and End calls bracket the work, compiling the name filters and opening and closing
 * the store. In between, a walk over the meta-object builds dotted keys such as "Font.Size" and
 * hands each property to a handler chosen by its kind. The base class handles objects and string
 * lists by reducing them to simpler kinds, for which the ini class supplies handlers; the registry
 * class only exchanges the store. Chained configs supply values that are missing here.
 */
#include "foundation/config/custom_config.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

#include "foundation/config/collection.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/registry_ini_file.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// Largest collection count a load accepts from the store.
constexpr int kMaxLoadedCount = 1 << 16;
// Deepest key path walked (an object that contains itself would never end).
constexpr long kMaxDepth = 64;

// A prefix carries one dot per level, so "A.B." is two deep, and a collection item costs two
// levels, as in "Items.0.". On saving the exception ends the run; on loading a nested object's
// failure is caught by the property loop that holds it.
void CheckDepth(const std::string& prefix) {
  if (std::count(prefix.begin(), prefix.end(), '.') > kMaxDepth)
    throw EConvertError(Fmt("Objects nested too deep: %s", prefix));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- TVECustomConfig ----

TVECustomConfig::TVECustomConfig(QObject* owner) : QObject(owner) {
  // The handlers capture this, which holds because a QObject cannot be copied. Simple kinds are
  // left to subclasses; until a String handler exists, string lists are neither saved nor read.
  FSaveMethodMap[TPropKind::Class] = [this](const std::string& name, const TVEPropertyValue& v) {
    SaveClass(name, v.value.value<QObject*>());
  };
  FLoadMethodMap[TPropKind::Class] = [this](const std::string& name, const TVEPropertyValue& v) {
    LoadClass(name, v.value.value<QObject*>());
    return v.value;
  };
  FSaveMethodMap[TPropKind::StringList] = [this](const std::string& name,
                                                 const TVEPropertyValue& v) {
    SaveStringList(name + ".", v.value.toStringList());
  };
  FLoadMethodMap[TPropKind::StringList] = [this](const std::string& name, const TVEPropertyValue&) {
    return QVariant(LoadStringList(name + "."));
  };
}

TVECustomConfig::~TVECustomConfig() = default;

void TVECustomConfig::SetStorePublic(bool on) {
  store_properties_ = on ? (store_properties_ | mvPublic) : (store_properties_ & ~mvPublic);
}

// With the published bit off, only properties that match an include line are visited.
void TVECustomConfig::SetStorePublished(bool on) {
  store_properties_ = on ? (store_properties_ | mvPublished) : (store_properties_ & ~mvPublished);
}

// The lines are copied to the parents chained at this moment; a parent attached later keeps its
// own.
void TVECustomConfig::SetIncludePropertyNames(const TVEStringList& lines) {
  for (TVECustomConfig* c = this; c; c = c->parent_config_) c->include_names_.Assign(lines);
}

void TVECustomConfig::SetExcludePropertyNames(const TVEStringList& lines) {
  for (TVECustomConfig* c = this; c; c = c->parent_config_) c->exclude_names_.Assign(lines);
}

void TVECustomConfig::SetParentConfig(TVECustomConfig* parent) {
  for (TVECustomConfig* c = parent; c; c = c->parent_config_)
    if (c == this) return;  // would make a cycle
  parent_config_ = parent;
}

// A line "^Main=Width" applies the pattern Width only when the path matches ^Main, while a line
// without a name applies to every path. Because of that split, a pattern that itself contains "="
// needs a path expression in front. An invalid expression throws, but the pattern of a line whose
// path does not match is never compiled.
std::unique_ptr<TVECustomConfig::RegexList> TVECustomConfig::Compile(const TVEStringList& lines,
                                                                     const std::string& path) {
  if (lines.Empty()) return nullptr;
  auto list = std::make_unique<RegexList>();
  for (int i = 0; i < lines.Count(); ++i) {
    std::string pattern = lines[i];
    if (lines.HasName(i)) {
      QRegularExpression pathRe(Q(lines.Names(i)));
      if (!pathRe.isValid())
        throw EConvertError(Fmt("Invalid pattern \"%s\": %s", lines.Names(i), pathRe.errorString()));
      if (!pathRe.match(Q(path)).hasMatch()) continue;
      pattern = lines.ValueFromIndex(i);
    }
    if (pattern.empty()) continue;
    QRegularExpression re(Q(pattern));
    if (!re.isValid())
      throw EConvertError(Fmt("Invalid pattern \"%s\": %s", pattern, re.errorString()));
    list->push_back(std::move(re));
  }
  return list;
}

// A pattern may match the bare name or the full key, so both "Size" and "Font\.Size" hit the key
// "Font.Size". Matching is not anchored: "Left" also hits "LeftMargin" unless the pattern has ^
// and $.
bool TVECustomConfig::Matches(const RegexList* list, const std::string& prefix,
                              const std::string& name) const {
  if (!list) return false;
  for (const auto& re : *list) {
    if (re.match(Q(name)).hasMatch()) return true;
    if (!prefix.empty() && re.match(Q(prefix + name)).hasMatch()) return true;
  }
  return false;
}

void TVECustomConfig::BeginSave(const QObject&, const std::string& path) {
  include_regexs_ = Compile(include_names_, path);
  exclude_regexs_ = Compile(exclude_names_, path);
}

void TVECustomConfig::EndSave(const QObject&, const std::string&) {
  include_regexs_.reset();
  exclude_regexs_.reset();
}

void TVECustomConfig::BeginLoad(QObject& obj, const std::string& path) { BeginSave(obj, path); }

void TVECustomConfig::EndLoad(QObject& obj, const std::string& path) { EndSave(obj, path); }

// EndSave has to run on failure too, because it drops the filters and, in the ini class, the open
// file.
void TVECustomConfig::Save(const QObject& obj, const std::string& path) {
  BeginSave(obj, path);
  try {
    SaveClass("", &obj);
  } catch (...) {
    EndSave(obj, path);
    throw;
  }
  EndSave(obj, path);
}

void TVECustomConfig::Load(QObject& obj, const std::string& path) {
  BeginLoad(obj, path);
  try {
    LoadClass("", &obj);
  } catch (...) {
    EndLoad(obj, path);
    throw;
  }
  EndLoad(obj, path);
}

void TVECustomConfig::Clear(bool clearParents) {
  if (clearParents && parent_config_) parent_config_->Clear(true);
}

// An include match overrides both the exclude lines and the published switch, but not the stored
// check. Read-only objects qualify because their contents are loaded in place, and a read-only
// string list qualifies for saving only, since loading must assign it. A nested key is reached
// only if the object property above it passes this test as well.
bool TVECustomConfig::Visits(const QMetaProperty& p, TPropKind kind, const std::string& prefix,
                             bool saving) const {
  if (!p.isReadable()) return false;
  bool objectLike = kind == TPropKind::Class || (saving && kind == TPropKind::StringList);
  if (!p.isWritable() && !objectLike) return false;
  std::string name = p.name();
  if (!Matches(include_regexs_.get(), prefix, name)) {
    if (Matches(exclude_regexs_.get(), prefix, name)) return false;
    if (!(store_properties_ & mvPublished)) return false;  // every Q_PROPERTY is published
  }
  if (check_is_stored_ && !p.isStored()) return false;
  return saving ? FSaveMethodMap.count(kind) != 0 : FLoadMethodMap.count(kind) != 0;
}

void TVECustomConfig::SaveObject(const QObject& obj, const std::string& prefix) {
  CheckDepth(prefix);
  const QMetaObject* mo = obj.metaObject();
  // propertyOffset is where the most derived class starts: with five inherited properties and two
  // of its own, only 5 and 6 are visited. The max below keeps the lower bound in force in that
  // mode too.
  int first = declared_only_ ? mo->propertyOffset() : FirstStoredPropertyIndex();
  for (int i = std::max(first, FirstStoredPropertyIndex()); i < mo->propertyCount(); ++i) {
    QMetaProperty p = mo->property(i);
    TPropKind kind = PropertyKind(p);
    if (!Visits(p, kind, prefix, true)) continue;
    QVariant value = p.read(&obj);
    if (kind == TPropKind::Class && !value.value<QObject*>()) continue;
    FSaveMethodMap.at(kind)(prefix + p.name(), TVEPropertyValue{value, p});
  }
}

void TVECustomConfig::LoadObject(QObject& obj, const std::string& prefix) {
  CheckDepth(prefix);
  const QMetaObject* mo = obj.metaObject();
  int first = declared_only_ ? mo->propertyOffset() : FirstStoredPropertyIndex();
  for (int i = std::max(first, FirstStoredPropertyIndex()); i < mo->propertyCount(); ++i) {
    QMetaProperty p = mo->property(i);
    TPropKind kind = PropertyKind(p);
    if (!Visits(p, kind, prefix, false)) continue;
    std::string key = prefix + p.name();
    // Each property has its own loop, so a failure is reported and the walk goes on with the next
    // one. The handler may set retry to run the same property again, which repeats for as long as
    // it keeps asking; without a handler the property is given up after one attempt.
    for (;;) {
      try {
        QVariant current = p.read(&obj);
        if (kind == TPropKind::Class) {
          if (current.value<QObject*>()) FLoadMethodMap.at(kind)(key, TVEPropertyValue{current, p});
          break;
        }
        QVariant value = FLoadMethodMap.at(kind)(key, TVEPropertyValue{current, p});
        if (kind == TPropKind::Integer || kind == TPropKind::Int64) {
          qlonglong x = value.toLongLong();
          // The Integer handlers of the ini class keep 32 bits as a signed number: 4294967295 is
          // stored as -1, and this cast turns -1 back into 4294967295 before the range check.
          if (p.metaType().id() == QMetaType::UInt) x = static_cast<uint32_t>(x);
          // The range is tested on the 64-bit value, before convert can narrow it.
          if (!IntegerFits(p, x)) throw EConvertError(Fmt("Invalid property value: %s", key));
          value = QVariant::fromValue(x);
        }
        if (!value.convert(p.metaType()) || !p.write(&obj, value))
          throw EConvertError(Fmt("Invalid property value: %s", key));
        break;
      } catch (const std::exception& e) {
        bool retry = false;
        if (on_load_error_) on_load_error_(this, &obj, e, retry);
        if (!retry) break;
      }
    }
  }
}

// The root object has an empty key, so its properties get no prefix. A collection stores its own
// properties first, then "Count" and its items by index, for example "Cols.Count" and
// "Cols.0.Width".
void TVECustomConfig::SaveClass(const std::string& key, const QObject* obj) {
  if (!obj) return;
  std::string prefix = key.empty() ? std::string() : key + ".";
  SaveObject(*obj, prefix);
  auto* c = qobject_cast<const TVECollection*>(obj);
  if (!c || !FSaveMethodMap.count(TPropKind::Integer) || !FLoadMethodMap.count(TPropKind::Integer))
    return;
  TVEPropertyValue zero{QVariant(0), QMetaProperty()};
  // The count is written only if it differs from what the store already yields. As a missing count
  // reads as 0, an empty collection may leave no entry at all. Items from a longer earlier save
  // are not erased, but loading stops at the count.
  int stored = FLoadMethodMap.at(TPropKind::Integer)(prefix + "Count", zero).toInt();
  if (stored != c->Count())
    FSaveMethodMap.at(TPropKind::Integer)(prefix + "Count",
                                          TVEPropertyValue{QVariant(c->Count()), QMetaProperty()});
  for (int i = 0; i < c->Count(); ++i)
    if (const QObject* item = c->Item(i)) SaveObject(*item, prefix + std::to_string(i) + ".");
}

// Existing items are reused by index, missing ones are added and surplus ones deleted from the
// end. With 5 items and a stored count of 3, items 0 to 2 are loaded, then 4 and 3 are deleted. No
// stored count means 0 and empties the collection, matching how an empty one is saved.
void TVECustomConfig::LoadClass(const std::string& key, QObject* obj) {
  if (!obj) return;
  std::string prefix = key.empty() ? std::string() : key + ".";
  LoadObject(*obj, prefix);
  auto* c = qobject_cast<TVECollection*>(obj);
  if (!c || !FLoadMethodMap.count(TPropKind::Integer)) return;
  TVEPropertyValue zero{QVariant(0), QMetaProperty()};
  int count = FLoadMethodMap.at(TPropKind::Integer)(prefix + "Count", zero).toInt();
  if (count < 0) count = 0;
  // Checked before the first Add, so a bad count cannot grow the collection; 65536 itself is still
  // accepted.
  if (count > kMaxLoadedCount)
    throw EConvertError(Fmt("Invalid collection count %d: %sCount", count, prefix));
  for (int i = 0; i < count; ++i) {
    QObject* item = i < c->Count() ? c->Item(i) : c->Add();
    if (item) LoadObject(*item, prefix + std::to_string(i) + ".");
  }
  while (c->Count() > count) c->Delete(c->Count() - 1);
}

// The whole list becomes one string under "CommaText", written by whatever String handler is
// registered.
void TVECustomConfig::SaveStringList(const std::string& prefix, const QStringList& list) {
  auto it = FSaveMethodMap.find(TPropKind::String);
  if (it == FSaveMethodMap.end()) return;
  TVEStringList lines;
  for (const QString& s : list) lines.Add(s.toStdString());
  it->second(prefix + "CommaText",
             TVEPropertyValue{QVariant(Q(lines.CommaText())), QMetaProperty()});
}

// A missing entry gives an empty list, not the property's current one.
QStringList TVECustomConfig::LoadStringList(const std::string& prefix) {
  auto it = FLoadMethodMap.find(TPropKind::String);
  if (it == FLoadMethodMap.end()) return {};
  TVEStringList lines;
  lines.SetCommaText(
      it->second(prefix + "CommaText", TVEPropertyValue{QVariant(QString()), QMetaProperty()})
          .toString()
          .toStdString());
  QStringList out;
  for (const auto& l : lines.Lines()) out.append(Q(l));
  return out;
}

// ---- TVECustomConfigIniFile ----

TVECustomConfigIniFile::TVECustomConfigIniFile(QObject* owner) : TVECustomConfig(owner) {
  RegisterHandlers();
}

TVECustomConfigIniFile::~TVECustomConfigIniFile() = default;

// Handlers fetch the file on each call instead of holding it, because SetSection replaces it.
// Loading passes the current property value as the default, so a missing key leaves the property
// as it was.
void TVECustomConfigIniFile::RegisterHandlers() {
  auto file = [this]() { return IniFile(); };
  FSaveMethodMap[TPropKind::Integer] = [this, file](const std::string& n, const TVEPropertyValue& v) {
    file()->WriteInteger(section_, n, static_cast<int32_t>(static_cast<uint32_t>(v.value.toLongLong())));
  };
  FLoadMethodMap[TPropKind::Integer] = [this, file](const std::string& n, const TVEPropertyValue& d) {
    int32_t def = static_cast<int32_t>(static_cast<uint32_t>(d.value.toLongLong()));
    return QVariant(file()->ReadInteger(section_, n, def));
  };
  FSaveMethodMap[TPropKind::Boolean] = [this, file](const std::string& n, const TVEPropertyValue& v) {
    file()->WriteBool(section_, n, v.value.toBool());
  };
  FLoadMethodMap[TPropKind::Boolean] = [this, file](const std::string& n, const TVEPropertyValue& d) {
    return QVariant(file()->ReadBool(section_, n, d.value.toBool()));
  };
  FSaveMethodMap[TPropKind::Enumeration] = [this, file](const std::string& n,
                                                        const TVEPropertyValue& v) {
    int x = v.value.toInt();
    std::string name = EnumName(v.property.enumerator(), x);
    // A value without an enumerator name is stored as its number, and loading builds its default
    // the same way.
    file()->WriteString(section_, n, name.empty() ? std::to_string(x) : name);
  };
  FLoadMethodMap[TPropKind::Enumeration] = [this, file](const std::string& n,
                                                        const TVEPropertyValue& d) {
    QMetaEnum e = d.property.enumerator();
    int cur = d.value.toInt();
    std::string curName = EnumName(e, cur);
    std::string stored = file()->ReadString(section_, n, curName.empty() ? std::to_string(cur) : curName);
    int x = 0;
    if (!EnumValue(e, stored, x))
      throw EConvertError(Fmt("'%s' is not a valid %s value: %s", stored, e.name(), n));
    return QVariant(x);
  };
  FSaveMethodMap[TPropKind::Float] = [this, file](const std::string& n, const TVEPropertyValue& v) {
    file()->WriteFloat(section_, n, v.value.toDouble());
  };
  FLoadMethodMap[TPropKind::Float] = [this, file](const std::string& n, const TVEPropertyValue& d) {
    return QVariant(file()->ReadFloat(section_, n, d.value.toDouble()));
  };
  FSaveMethodMap[TPropKind::String] = [this, file](const std::string& n, const TVEPropertyValue& v) {
    file()->WriteString(section_, n, v.value.toString().toStdString());
  };
  FLoadMethodMap[TPropKind::String] = [this, file](const std::string& n, const TVEPropertyValue& d) {
    return QVariant(Q(file()->ReadString(section_, n, d.value.toString().toStdString())));
  };
}

// Opens the file on first use, so the handlers also work outside a Begin and End pair.
IVEConfigFilePtr TVECustomConfigIniFile::IniFile() {
  if (!open_file_) open_file_ = CreateConfigFile();
  return open_file_;
}

std::unique_ptr<TVECustomIniFile> TVECustomConfigIniFile::CreateIniFile() {
  return std::make_unique<TVEIniFile>(file_name_);
}

// The parent's file is taken as it is now and linked for fallback reads. A parent config that is
// not ini based contributes nothing.
IVEConfigFilePtr TVECustomConfigIniFile::CreateConfigFile() {
  IVEConfigFilePtr parentFile;
  if (auto* p = qobject_cast<TVECustomConfigIniFile*>(ParentConfig())) parentFile = p->IniFile();
  auto file = TVEConfigIniFileEx::Create(objectName().toStdString(), CreateIniFile(), parentFile);
  file->SetSkipWriteIfNotModified(skip_write_);
  file->SetSearchPath(SearchPath());
  return file;
}

// An empty name or an absent file counts as already deleted.
void TVECustomConfigIniFile::DeleteConfigFile() {
  if (!file_name_.empty() && QFile::exists(Q(file_name_)) && !QFile::remove(Q(file_name_)))
    throw EFileError(Fmt("Cannot delete file \"%s\"", file_name_));
}

void TVECustomConfigIniFile::SetSection(const std::string& path) {
  ReleaseConfigFile();
  section_ = path;
  open_file_ = CreateConfigFile();
}

void TVECustomConfigIniFile::ReleaseConfigFile() { open_file_.reset(); }

void TVECustomConfigIniFile::SetParentConfig(TVECustomConfig* parent) {
  TVECustomConfig::SetParentConfig(parent);
  // The base class refuses a parent that would close a cycle, which shows here as a different
  // ParentConfig; the open file then keeps its old link.
  if (ParentConfig() != parent || !open_file_) return;
  auto* p = qobject_cast<TVECustomConfigIniFile*>(parent);
  open_file_->SetParentFile(p ? p->IniFile() : nullptr);
}

// The open file is released before the deletion, so the next access opens a new store instead of
// using the values held by the old one.
void TVECustomConfigIniFile::Clear(bool clearParents) {
  ReleaseConfigFile();
  DeleteConfigFile();
  TVECustomConfig::Clear(clearParents);
}

void TVECustomConfigIniFile::BeginSave(const QObject& obj, const std::string& path) {
  TVECustomConfig::BeginSave(obj, path);
  // The parent goes first because SetSection below links to the parent's open file. In the other
  // order the parent would replace its file afterwards and this chain would keep the old one.
  if (ParentConfig()) ParentConfig()->BeginSave(obj, path);
  SetSection(path);
}

void TVECustomConfigIniFile::EndSave(const QObject& obj, const std::string& path) {
  TVECustomConfig::EndSave(obj, path);
  // A failed update is held back until this file and the parent's are released, then rethrown, so
  // no file stays open after an error.
  std::exception_ptr failure;
  try {
    if (open_file_) open_file_->UpdateFile();
  } catch (...) {
    failure = std::current_exception();
  }
  ReleaseConfigFile();
  if (ParentConfig()) ParentConfig()->EndSave(obj, path);
  if (failure) std::rethrow_exception(failure);
}

void TVECustomConfigIniFile::BeginLoad(QObject& obj, const std::string& path) {
  TVECustomConfig::BeginLoad(obj, path);
  if (ParentConfig()) ParentConfig()->BeginLoad(obj, path);
  SetSection(path);
}

// Unlike EndSave, this releases the file without calling UpdateFile.
void TVECustomConfigIniFile::EndLoad(QObject& obj, const std::string& path) {
  TVECustomConfig::EndLoad(obj, path);
  ReleaseConfigFile();
  if (ParentConfig()) ParentConfig()->EndLoad(obj, path);
}

// ---- TVECustomConfigRegistryIniFile ----

namespace {
// Indexed by the numeric value of THKey, so the order must follow that enumeration.
const char* const kRootKeyNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                     "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                     "HKEY_DYN_DATA"};
}

TVECustomConfigRegistryIniFile::TVECustomConfigRegistryIniFile(QObject* owner)
    : TVECustomConfigIniFile(owner) {}

// An open registry store is switched in place. The other roots can be selected and named, but
// creating or deleting a store under them throws.
void TVECustomConfigRegistryIniFile::SetRootKey(THKey root) {
  root_key_ = root;
  if (!open_file_) return;
  if (auto* reg = dynamic_cast<TVERegistryIniFile*>(&open_file_->IniFile())) {
    if (root == THKey::CurrentUser) reg->SetRootKey(TRootKey::CurrentUser);
    if (root == THKey::LocalMachine) reg->SetRootKey(TRootKey::LocalMachine);
  }
}

std::string TVECustomConfigRegistryIniFile::RootKeyName() const {
  return kRootKeyNames[static_cast<int>(root_key_)];
}

// An empty name selects the current user; an unknown one leaves the root unchanged.
void TVECustomConfigRegistryIniFile::SetRootKeyName(const std::string& name) {
  if (name.empty()) {
    SetRootKey(THKey::CurrentUser);
    return;
  }
  for (int i = 0; i < 7; ++i)
    if (SameText(name, kRootKeyNames[i])) {
      SetRootKey(static_cast<THKey>(i));
      return;
    }
}

std::unique_ptr<TVECustomIniFile> TVECustomConfigRegistryIniFile::CreateIniFile() {
  switch (root_key_) {
    case THKey::CurrentUser: return std::make_unique<TVERegistryIniFile>(TRootKey::CurrentUser, Path());
    case THKey::LocalMachine: return std::make_unique<TVERegistryIniFile>(TRootKey::LocalMachine, Path());
    default: throw ERegistryException(Fmt("Registry root %s is not available", RootKeyName()));
  }
}

void TVECustomConfigRegistryIniFile::DeleteConfigFile() {
  switch (root_key_) {
    case THKey::CurrentUser: TVERegistryIniFile::DeleteRegistryKey(TRootKey::CurrentUser, Path()); break;
    case THKey::LocalMachine: TVERegistryIniFile::DeleteRegistryKey(TRootKey::LocalMachine, Path()); break;
    default: throw ERegistryException(Fmt("Registry root %s is not available", RootKeyName()));
  }
}

// ---- TVEConfigStore ----

TVECustomConfig& TVEConfigStore::CheckedConfig() const {
  if (!config_)
    throw EAssertionFailed("No config file assigned to store: " + objectName().toStdString());
  return *config_;
}

void TVEConfigStore::Save(const QObject& obj, const std::string& path) { CheckedConfig().Save(obj, path); }
void TVEConfigStore::Load(QObject& obj, const std::string& path) { CheckedConfig().Load(obj, path); }
// The object name serves as the path, and so as the section in an ini based config.
void TVEConfigStore::Save(const QObject& component) {
  Save(component, component.objectName().toStdString());
}
void TVEConfigStore::Load(QObject& component) { Load(component, component.objectName().toStdString()); }

void TVEConfigStore::SetConfig(TVECustomConfig* config) {
  if (config == config_) return;
  config_ = config;
  // A handler already set on the config is kept here, whereas SetOnLoadError replaces it in any
  // case.
  if (config_ && !config_->OnLoadError()) config_->SetOnLoadError(on_load_error_);
  // Called after the switch, so a listener already sees the new config.
  if (on_config_change_) on_config_change_();
}

void TVEConfigStore::SetOnLoadError(TVECustomConfig::TLoadErrorEvent handler) {
  on_load_error_ = std::move(handler);
  if (config_) config_->SetOnLoadError(on_load_error_);
}

}  // namespace tavrilon

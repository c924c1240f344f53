/*
 * Stores typed program settings in the user's store file and reads them back with a machine-wide
 * file as fallback. The GetSettings overloads go through ReadWithFallback, which picks the store
 * and hands the key to a lambda that checks type and size; a value of the wrong form throws and
 * does not pass as missing. The SetSettings overloads build RegValues and give them to the user
 * store's Change, so a SettingsBatch of the calling thread can gather them. One process-wide
 * registry is made on the first call of SettingsRegistry; after ReleaseSettingsRegistry that
 * function answers null.
 */
#include "foundation/settings_registry.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "foundation/record_fields.h"

namespace tavrilon {
namespace {

constexpr const char* kStoreFile = "/tavrilon/settings.reg";

[[noreturn]] void ReadFailed(const std::string& name) {
  throw ERegistryException("Registry read failed for " + name);
}

// A missing value and one of another type both throw. The reference leads into `key`, so the
// snapshot that owns it must outlive its use.
const RegValue& Require(const RegKey& key, const std::string& name, RegValueType type) {
  const RegValue* v = SettingsHive::FindValue(key, name);
  if (!v || v->type != type) ReadFailed(name);
  return *v;
}

// Like the two makers below, fills the one field that belongs to the type and leaves the others at
// their defaults, since comparing two RegValues compares all fields.
RegValue MakeDWord(const std::string& name, uint32_t v) {
  RegValue r;
  r.name = name;
  r.type = RegValueType::DWord;
  r.dword = v;
  return r;
}

RegValue MakeString(const std::string& name, const std::string& text) {
  RegValue r;
  r.name = name;
  r.type = RegValueType::String;
  r.text = text;
  return r;
}

RegValue MakeBinary(const std::string& name, Bytes data) {
  RegValue r;
  r.name = name;
  r.type = RegValueType::Binary;
  r.data = std::move(data);
  return r;
}

// readlink writes no terminating zero, so the length it returns makes the string. The path names
// the value of the locale override; writer and reader both call this, so the cut at 260 bytes and
// the fallback name agree on both sides.
std::string ExecutablePath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("tavrilon");
  if (path.size() > 260) path.resize(260);
  return path;
}

// A variable set to the empty text counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::mutex g_global_mutex;
std::shared_ptr<TTRRegistry> g_global;
// Stays true once set, so that a late call during shutdown does not make a new registry. Both this
// and g_global are used under g_global_mutex.
bool g_released = false;

}  // namespace

SettingsStorePaths SettingsStorePaths::FromEnvironment() {
  SettingsStorePaths p;
  const std::string home = EnvOr("HOME", "");
  p.user = EnvOr("XDG_CONFIG_HOME", home + "/.config") + kStoreFile;
  std::string dirs = EnvOr("XDG_CONFIG_DIRS", "/etc/xdg");
  // Only the first folder of the list is used: "/opt/etc:/etc/xdg" gives
  // "/opt/etc/tavrilon/settings.reg". A list that starts with a colon leaves an empty text,
  // replaced by the default below.
  const size_t colon = dirs.find(':');
  if (colon != std::string::npos) dirs.resize(colon);
  if (dirs.empty()) dirs = "/etc/xdg";
  p.machine = dirs + kStoreFile;
  return p;
}

// The stores are opened from paths_, as the parameter has been moved from by then; paths_ must
// therefore stay declared before user_ and machine_. An empty machine path means there is no
// machine store, and machine_ is null.
TTRRegistry::TTRRegistry(std::string appName, SettingsStorePaths paths)
    : appName_(std::move(appName)),
      paths_(std::move(paths)),
      user_(SettingsFile::Open(paths_.user)),
      machine_(paths_.machine.empty() ? nullptr : SettingsFile::Open(paths_.machine)) {}

std::string TTRRegistry::KeyPath(const std::string& subDir) const {
  // No separator is added: a `subDir` of "\X" names a key below Settings, while "Wnds" names
  // "SettingsWnds" beside it. Readers and writers must pass the same form.
  return appName_ + "\\Settings" + subDir;
}

std::shared_ptr<SettingsFile> TTRRegistry::Store(TRootKey root) const {
  return root == TRootKey::CurrentUser ? user_ : machine_;
}

// The first store whose key holds `probe` serves the whole read, the user's before the machine's,
// so values read together are not mixed from two files. An exception from `read` passes through
// without trying the next store. `hive` keeps the key alive while `read` runs.
bool TTRRegistry::ReadWithFallback(const std::string& path, const std::string& probe,
                                   const std::function<void(const RegKey&)>& read) const {
  for (const auto& store : {user_, machine_}) {
    if (!store) continue;
    const std::shared_ptr<const SettingsHive> hive = store->Snapshot();
    const RegKey* key = hive->FindKey(path);
    if (key && SettingsHive::FindValue(*key, probe)) {
      read(*key);
      return true;
    }
  }
  return false;
}

void TTRRegistry::Write(const std::string& path, RegValue value) {
  // Set also when the store holds it so already: the save lays it over a
  // value another writer saved meanwhile.
  user_->Change({SettingsChange{SettingsChange::kSetValue, path, std::move(value)}});
}

bool TTRRegistry::GetSettings(const std::string& name, int32_t& value,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name, [&](const RegKey& key) {
    // The cast undoes the one in SetSettings: -1 is stored as ffffffff and comes back as -1.
    value = static_cast<int32_t>(Require(key, name, RegValueType::DWord).dword);
  });
}

bool TTRRegistry::GetSettings(const std::string& name, std::string& value,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name, [&](const RegKey& key) {
    value = Require(key, name, RegValueType::String).text;
  });
}

bool TTRRegistry::GetSettings(const std::string& name, bool& value,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name, [&](const RegKey& key) {
    value = Require(key, name, RegValueType::DWord).dword != 0;
  });
}

bool TTRRegistry::GetSettings(const std::string& name, TDateTime& value,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name, [&](const RegKey& key) {
    const RegValue& v = Require(key, name, RegValueType::Binary);
    if (v.data.size() != sizeof(double)) ReadFailed(name);
    value = GetLEDouble(v.data.data());
  });
}

// The presence of ".Name" decides which store is used; the other four parts must then be there as
// well, or the read throws.
bool TTRRegistry::GetSettings(const std::string& name, TFontValue& font,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name + ".Name", [&](const RegKey& key) {
    // Filled aside and assigned at the end, so that a part that throws leaves `font` as it was.
    TFontValue copy = font;
    copy.SetSize(static_cast<int32_t>(Require(key, name + ".Size", RegValueType::DWord).dword));
    // Assigned after SetSize, so the stored height stands whatever SetSize does to it.
    copy.Height = static_cast<int32_t>(Require(key, name + ".Height", RegValueType::DWord).dword);
    const RegValue& style = Require(key, name + ".Style", RegValueType::Binary);
    if (style.data.size() > 1) ReadFailed(name + ".Style");
    // Empty style data keeps the style the caller passed in; of a stored byte only the low four
    // bits count.
    if (style.data.size() == 1) copy.Style = TFontStyles::FromBits(style.data[0] & 0x0F);
    copy.Color = static_cast<int32_t>(Require(key, name + ".Color", RegValueType::DWord).dword);
    copy.Name = Require(key, name + ".Name", RegValueType::String).text;
    font = copy;
  });
}

bool TTRRegistry::GetSettings(const std::string& name, QIODevice& stream, int size,
                              const std::string& subDir) const {
  return ReadWithFallback(KeyPath(subDir), name, [&](const RegKey& key) {
    const RegValue& v = Require(key, name, RegValueType::Binary);
    // `size` is an upper limit, not the exact length; a longer value throws before anything is
    // written to the stream.
    if (size < 0 || v.data.size() > static_cast<size_t>(size)) ReadFailed(name);
    stream.write(reinterpret_cast<const char*>(v.data.data()),
                 static_cast<qint64>(v.data.size()));
    stream.seek(0);
  });
}

bool TTRRegistry::GetSettings(const std::string& name, const TStreamProc& proc,
                              const std::string& subDir) const {
  QByteArray content;
  QBuffer buffer(&content);
  buffer.open(QIODevice::ReadWrite);
  const bool found = GetSettings(name, buffer, kStreamProcLimit, subDir);
  // Runs also when nothing was found, with an empty buffer, so `proc` must cope with no data. When
  // the value has the wrong type or is too long, the exception comes first and `proc` does not
  // run.
  if (proc) proc(buffer);
  return found;
}

namespace {

// The stored origin of a window of `size` along one axis, kept on the screen of
// `screen` (no upper bound but the integer range when unknown); nullopt when a
// window of that size cannot be placed at all.
std::optional<int32_t> PlaceOrigin(int32_t stored, int64_t size, int32_t screen) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (size < 0 || size > kMax) return std::nullopt;
  int64_t origin = stored < 0 ? 0 : stored;
  // An origin beyond the screen goes to its middle: 2500 on a width of 1920 gives 960, while 1919
  // stays.
  if (screen > 0 && origin >= screen) origin = screen / 2;
  // The far edge must stay a valid coordinate too.
  origin = std::min(origin, kMax - size);
  return static_cast<int32_t>(origin);
}

}  // namespace

// Only the stored left and top are used; the size is that of `def`. With a default of 800 x 600, a
// stored origin of 2500, 100 and a screen of 1920 x 1080, the result is 960, 100, 1760, 700.
TRect TTRRegistry::GetWindowSettings(const std::string& window, const TRect& def) const {
  TRect result = def;
  ReadWithFallback(KeyPath("Wnds"), window, [&](const RegKey& key) {
    const RegValue& v = Require(key, window, RegValueType::Binary);
    if (v.data.size() != 16) ReadFailed(window);
    // Computed in 64 bits, as the difference of two 32-bit edges can exceed 32 bits; PlaceOrigin
    // refuses such a size.
    const int64_t width = int64_t{def.Right} - def.Left;
    const int64_t height = int64_t{def.Bottom} - def.Top;
    const TPoint screen = ScreenSize();
    const auto left = PlaceOrigin(GetLEInt32(&v.data[0]), width, screen.X);
    const auto top = PlaceOrigin(GetLEInt32(&v.data[4]), height, screen.Y);
    if (!left || !top) return;  // no place for a window of this size: the default
    result = TRect{*left, *top, static_cast<int32_t>(*left + width),
                   static_cast<int32_t>(*top + height)};
  });
  return result;
}

void TTRRegistry::SetSettings(const std::string& name, int32_t value, const std::string& subDir) {
  Write(KeyPath(subDir), MakeDWord(name, static_cast<uint32_t>(value)));
}

void TTRRegistry::SetSettings(const std::string& name, const std::string& value,
                              const std::string& subDir) {
  Write(KeyPath(subDir), MakeString(name, value));
}

void TTRRegistry::SetSettings(const std::string& name, TDateTime value,
                              const std::string& subDir) {
  Bytes data(8);
  PutLEDouble(data.data(), value);
  Write(KeyPath(subDir), MakeBinary(name, std::move(data)));
}

void TTRRegistry::SetSettings(const std::string& name, const TFontValue& font,
                              const std::string& subDir) {
  const std::string path = KeyPath(subDir);
  std::vector<SettingsChange> changes;
  // The five parts go to the store in one Change, so they are saved together and no reader finds a
  // font half written.
  for (RegValue v : {MakeDWord(name + ".Size", static_cast<uint32_t>(font.Size())),
                     MakeDWord(name + ".Height", static_cast<uint32_t>(font.Height)),
                     MakeBinary(name + ".Style", Bytes{static_cast<uint8_t>(font.Style.Bits() & 0x0F)}),
                     MakeDWord(name + ".Color", static_cast<uint32_t>(font.Color)), MakeString(name + ".Name", font.Name)})
    changes.push_back({SettingsChange::kSetValue, path, std::move(v)});
  user_->Change(changes);
}

void TTRRegistry::SetSettings(const std::string& name, QIODevice& stream,
                              const std::string& subDir) {
  // Stores the whole stream, wherever its position was, and leaves it at the end.
  stream.seek(0);
  const QByteArray all = stream.readAll();
  Write(KeyPath(subDir), MakeBinary(name, Bytes(all.begin(), all.end())));
}

void TTRRegistry::SetSettings(const std::string& name, const TStreamProc& proc,
                              const std::string& subDir) {
  QByteArray content;
  QBuffer buffer(&content);
  buffer.open(QIODevice::ReadWrite);
  if (proc) proc(buffer);
  // The cast picks the stream overload, which rewinds the buffer, so `proc` may leave it at any
  // position. Without a `proc` an empty value is stored.
  SetSettings(name, static_cast<QIODevice&>(buffer), subDir);
}

// Four little-endian 32-bit numbers, 16 bytes, the length GetWindowSettings insists on.
void TTRRegistry::SetWindowSettings(const std::string& window, const TRect& rect) {
  Bytes data(16);
  PutLE32(&data[0], static_cast<uint32_t>(rect.Left));
  PutLE32(&data[4], static_cast<uint32_t>(rect.Top));
  PutLE32(&data[8], static_cast<uint32_t>(rect.Right));
  PutLE32(&data[12], static_cast<uint32_t>(rect.Bottom));
  Write(KeyPath("Wnds"), MakeBinary(window, std::move(data)));
}

// `list` is replaced only when the store and the key exist; otherwise it keeps what the caller had
// in it. ListValues does the same.
void TTRRegistry::ListKeys(TRootKey root, std::vector<std::string>& list,
                           const std::string& subDir) const {
  const auto store = Store(root);
  if (!store) return;
  const auto hive = store->Snapshot();
  if (!hive->FindKey(KeyPath(subDir))) return;
  list = hive->SubKeyNames(KeyPath(subDir));
}

void TTRRegistry::ListValues(TRootKey root, std::vector<std::string>& list,
                             const std::string& subDir) const {
  const auto store = Store(root);
  if (!store) return;
  const auto hive = store->Snapshot();
  const RegKey* key = hive->FindKey(KeyPath(subDir));
  if (!key) return;
  list.clear();
  for (const RegValue& v : key->values) list.push_back(v.name);
}

bool TTRRegistry::DeleteKey(const std::string& key, const std::string& subDir) {
  const std::string path = KeyPath(subDir);
  // With an empty name the path below would normalize to the settings key itself, and everything
  // under it would be deleted.
  if (NormalizeKeyPath(key).empty()) return false;
  // Laid onto the store also when this thread's view lacks it: another writer
  // may have made it meanwhile.
  const bool had = user_->Snapshot()->FindKey(path + "\\" + key) != nullptr;
  const bool written = user_->Change({SettingsChange{SettingsChange::kDeleteKey, path + "\\" + key, {}}});
  return had && written;
}

// True needs both: the value was in this thread's view before the change, and the change was
// written or kept by a batch. The view is taken first, as afterwards the value would be gone from
// it.
bool TTRRegistry::DeleteValue(const std::string& name, const std::string& subDir) {
  const std::string path = KeyPath(subDir);
  const std::shared_ptr<const SettingsHive> seen = user_->Snapshot();
  const RegKey* key = seen->FindKey(path);
  const bool had = key && SettingsHive::FindValue(*key, name);
  const bool written = user_->Change({SettingsChange::DeleteValue(path, name)});
  return had && written;
}

// Kept outside the application's own key, with the path of the running program as the value's
// name.
void TTRRegistry::SetDefaultLocale(const std::string& locale) {
  Write(kLocaleOverrideKey, MakeString(ExecutablePath(), locale));
}

// Looks at the user's store alone, and a value of another type gives an empty text here, not an
// exception.
std::string TTRRegistry::DefaultLocale() const {
  const auto hive = user_->Snapshot();
  const RegKey* key = hive->FindKey(kLocaleOverrideKey);
  const RegValue* v = key ? SettingsHive::FindValue(*key, ExecutablePath()) : nullptr;
  return v && v->type == RegValueType::String ? v->text : std::string();
}

void TTRRegistry::SetScreenSizeSource(std::function<TPoint()> source) {
  std::lock_guard<std::mutex> lock(screenMutex_);
  screenSize_ = std::move(source);
}

TPoint TTRRegistry::ScreenSize() const {
  std::function<TPoint()> source;
  {
    // Copied under the lock and called after it is released, so a source that calls back into
    // SetScreenSizeSource does not deadlock.
    std::lock_guard<std::mutex> lock(screenMutex_);
    source = screenSize_;
  }
  if (source) return source();
  // Screens exist only with a QGuiApplication; without one, or without a primary screen, the
  // answer is an empty point, which PlaceOrigin takes as unknown size.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return TPoint{screen->geometry().width(), screen->geometry().height()};
}

// Null after the release, so callers must check the result. The registry is constructed while the
// mutex is held, so its constructor must not call this function.
std::shared_ptr<TTRRegistry> SettingsRegistry() {
  std::lock_guard<std::mutex> lock(g_global_mutex);
  if (!g_global && !g_released) g_global = std::make_shared<TTRRegistry>(TTRRegistry::kAppName);
  return g_global;
}

// Drops the global reference only; a caller that still holds the shared pointer keeps its registry
// alive and usable.
void ReleaseSettingsRegistry() {
  std::lock_guard<std::mutex> lock(g_global_mutex);
  g_global.reset();
  g_released = true;
}

void StoreWindowSettings(const std::string& window, const TRect& rect) {
  if (auto reg = SettingsRegistry()) reg->SetWindowSettings(window, rect);
}

}  // namespace tavrilon

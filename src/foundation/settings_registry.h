// The application's settings store.  Every value lies below one root path per
// program version: AppName + "\Settings" + SubDir (joined as they are, so the
// sub-path "Wnds" names the key "SettingsWnds" beside "Settings").
//
// Reads look in the user's store first and fall back to the machine-wide store;
// writes and deletes go to the user's store only.  Both are typed files (see
// SettingsFile): the user's below $XDG_CONFIG_HOME, the machine's below the first
// folder of $XDG_CONFIG_DIRS (or /etc/xdg).  The object keeps no state between
// calls and may be used from several threads at once.
//
// Value layouts: integers and Booleans (1/0, any non-zero reads true) as 32-bit
// integers, texts as strings, date-times as 8-byte binary doubles, streams as
// binary, window rectangles as 16-byte binary (Left, Top, Right, Bottom), fonts
// as five values named after the setting with ".Size", ".Height", ".Style" (one
// byte: bold, italic, underline, strike-out), ".Color" and ".Name".
#pragma once

#include <QIODevice>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/font_value.h"
#include "foundation/geometry.h"
#include "foundation/settings_file.h"

namespace tavrilon {

// A stored value of the wrong type or size: "Registry read failed for <name>".
TAVRILON_EXCEPTION(ERegistryException, Exception);

enum class TRootKey { CurrentUser, LocalMachine };

struct SettingsStorePaths {
  std::string user;
  std::string machine;  // empty: no machine-wide store
  // The user's file below $XDG_CONFIG_HOME (or ~/.config), the machine's below
  // the first folder of $XDG_CONFIG_DIRS (or /etc/xdg).
  static SettingsStorePaths FromEnvironment();
};

// Fills or reads a memory stream.
using TStreamProc = std::function<void(QIODevice& stream)>;

class TTRRegistry {
 public:
  static constexpr const char* kAppName = "\\Software\\Kestrova AB\\TavriLon\\5.9";
  // Largest value the stream-procedure read takes.
  static constexpr int kStreamProcLimit = 8192;
  // The key of the per-program language override (value name: executable path).
  static constexpr const char* kLocaleOverrideKey = "\\Software\\Locales";

  explicit TTRRegistry(std::string appName,
                       SettingsStorePaths paths = SettingsStorePaths::FromEnvironment());

  const std::string& AppName() const { return appName_; }
  const SettingsStorePaths& Paths() const { return paths_; }
  // The user's store, where writes go (and what a SettingsBatch of many writes
  // is opened on).
  const std::shared_ptr<SettingsFile>& UserFile() const { return user_; }

  // Typed reads: true and `value` set when a store holds the value; false and
  // `value` untouched otherwise.  A value of the wrong type or size raises
  // ERegistryException.
  bool GetSettings(const std::string& name, int32_t& value, const std::string& subDir = {}) const;
  bool GetSettings(const std::string& name, std::string& value, const std::string& subDir = {}) const;
  bool GetSettings(const std::string& name, bool& value, const std::string& subDir = {}) const;
  bool GetSettings(const std::string& name, TDateTime& value, const std::string& subDir = {}) const;
  // False when "<name>.Name" is stored nowhere; the font is changed only when
  // all five values read.
  bool GetSettings(const std::string& name, TFontValue& font, const std::string& subDir = {}) const;
  // Writes a binary value of at most `size` bytes into `stream` at its position,
  // then rewinds the stream.
  bool GetSettings(const std::string& name, QIODevice& stream, int size,
                   const std::string& subDir = {}) const;
  // Calls `proc` with a memory stream holding the value (empty when nothing is
  // stored; at most kStreamProcLimit bytes).
  bool GetSettings(const std::string& name, const TStreamProc& proc,
                   const std::string& subDir = {}) const;

  // The stored position of a window kept inside the primary screen, with the
  // size of `def`; `def` when nothing is stored.
  TRect GetWindowSettings(const std::string& window, const TRect& def) const;

  void SetSettings(const std::string& name, int32_t value, const std::string& subDir = {});
  void SetSettings(const std::string& name, const std::string& value, const std::string& subDir = {});
  void SetSettings(const std::string& name, const char* value, const std::string& subDir = {}) {
    SetSettings(name, std::string(value ? value : ""), subDir);
  }
  template <std::same_as<bool> B>
  void SetSettings(const std::string& name, B value, const std::string& subDir = {}) {
    SetSettings(name, static_cast<int32_t>(value ? 1 : 0), subDir);
  }
  void SetSettings(const std::string& name, TDateTime value, const std::string& subDir = {});
  void SetSettings(const std::string& name, const TFontValue& font, const std::string& subDir = {});
  // Stores the stream's content from position 0 to its end.
  void SetSettings(const std::string& name, QIODevice& stream, const std::string& subDir = {});
  // Stores what `proc` writes into an empty memory stream.
  void SetSettings(const std::string& name, const TStreamProc& proc, const std::string& subDir = {});

  void SetWindowSettings(const std::string& window, const TRect& rect);

  // Replace `list` with the sub-key or value names of the key; `list` stays as
  // it was when the key does not exist.  No fallback between the stores.
  void ListKeys(std::vector<std::string>& list, const std::string& subDir = {}) const {
    ListKeys(TRootKey::CurrentUser, list, subDir);
  }
  void ListKeys(TRootKey root, std::vector<std::string>& list, const std::string& subDir = {}) const;
  void ListValues(std::vector<std::string>& list, const std::string& subDir = {}) const {
    ListValues(TRootKey::CurrentUser, list, subDir);
  }
  void ListValues(TRootKey root, std::vector<std::string>& list,
                  const std::string& subDir = {}) const;

  // Delete from the user's store; false when the key or value does not exist or
  // the store cannot be written.
  bool DeleteKey(const std::string& key, const std::string& subDir = {});
  bool DeleteValue(const std::string& name, const std::string& subDir = {});

  // Records the language override of this executable (e.g. "EN") in the user's
  // store; DefaultLocale reads it back ("" when none is recorded).
  void SetDefaultLocale(const std::string& locale);
  std::string DefaultLocale() const;

  // The primary screen's size for GetWindowSettings; by default the size of the
  // application's primary screen (no upper limit without one).
  void SetScreenSizeSource(std::function<TPoint()> source);

 private:
  std::string KeyPath(const std::string& subDir) const;
  // Runs `read` on the first store whose key holds `probe`.
  bool ReadWithFallback(const std::string& path, const std::string& probe,
                        const std::function<void(const RegKey&)>& read) const;
  void Write(const std::string& path, RegValue value);
  std::shared_ptr<SettingsFile> Store(TRootKey root) const;
  TPoint ScreenSize() const;

  const std::string appName_;
  const SettingsStorePaths paths_;
  const std::shared_ptr<SettingsFile> user_;
  const std::shared_ptr<SettingsFile> machine_;
  mutable std::mutex screenMutex_;
  std::function<TPoint()> screenSize_;
};

// The program's one store below TTRRegistry::kAppName, made on first use.  After
// ReleaseSettingsRegistry (program end) it is gone and this answers nullptr.
std::shared_ptr<TTRRegistry> SettingsRegistry();
void ReleaseSettingsRegistry();
// Stores a window position in the program's store; does nothing once it is gone.
void StoreWindowSettings(const std::string& window, const TRect& rect);

}  // namespace tavrilon

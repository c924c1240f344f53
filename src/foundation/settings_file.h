// One settings hive kept in a file.  Readers get the parsed content, re-read
// only when the file changed; writers change it under an exclusive lock file and
// replace the file atomically (temporary file in the same folder, then rename),
// so neither another thread nor another process ever sees half a file.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/settings_hive.h"

namespace tavrilon {

class SettingsFile {
 public:
  // The one object of that path in this process.
  static std::shared_ptr<SettingsFile> Open(const std::string& path);

  const std::string& Path() const { return path_; }
  // The current content; an empty hive when the file is missing or unreadable.
  std::shared_ptr<const SettingsHive> Snapshot() const;
  // Runs `change` on the current content while holding the lock file; when it
  // returns true the result is saved.  Returns true only when `change` returned
  // true and the file was written; a folder or file that cannot be written
  // leaves the old file as it was.
  bool Modify(const std::function<bool(SettingsHive&)>& change);

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

 private:
  struct Stamp {
    bool exists = false;
    long long ino = 0, size = 0, mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const;
  std::shared_ptr<const SettingsHive> Load(Stamp& stamp) const;
  bool Save(const SettingsHive& hive) const;

  const std::string path_;
  mutable std::mutex mutex_;
  mutable Stamp stamp_;
  mutable std::shared_ptr<const SettingsHive> cached_;
};

}  // namespace tavrilon

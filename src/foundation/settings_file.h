// One settings hive kept in a file.  Readers get the parsed content, re-read
// only when the file changed; writers change it under an exclusive lock file and
// replace the file atomically (temporary file in the same folder, then rename),
// so neither another thread nor another process ever sees half a file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  // leaves the old file as it was.  Inside a SettingsBatch of this thread the
  // change is kept for the batch's end instead, and true means it was kept.
  bool Modify(const std::function<bool(SettingsHive&)>& change);

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

 private:
  friend class SettingsBatch;
  // The changes a thread keeps for the end of its outermost batch: the content
  // the batch began with and that content with every change made since.
  struct Batch {
    int depth = 0;
    std::shared_ptr<const SettingsHive> base, current;
  };
  // Opens a batch level of this thread; answers the content at that point,
  // which RollBack returns to.
  std::shared_ptr<const SettingsHive> BeginBatch();
  void RollBack(const std::shared_ptr<const SettingsHive>& to);
  // Closes a level; the outermost writes the batch's changes (discards them
  // when `keep` is false).  False when they could not be written.
  bool EndBatch(bool keep);
  bool Commit(const std::function<bool(SettingsHive&)>& change);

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
  std::map<std::thread::id, Batch> batches_;  // under mutex_
};

// Makes the changes of one thread to a settings file, for as long as it lives,
// one transaction: they are kept in memory (this thread reads them back, other
// threads and processes see the file as it was) and written at the end of the
// outermost batch with one lock, one read, one write and one fsync.  The
// changes are laid onto the file as it is then, so that values other writers
// changed meanwhile and the batch did not touch stay as they are.
//
// Batches nest: an inner one joins the outer, and only the outermost writes.
// A batch left by an exception drops what was changed inside it (the
// outermost: the file stays as it was).
class SettingsBatch {
 public:
  explicit SettingsBatch(std::shared_ptr<SettingsFile> file);
  ~SettingsBatch();
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

  // Ends the batch now.  The outermost batch answers whether its changes were
  // written (false leaves the file as it was); an inner one answers true and
  // leaves the answer to the outermost.  Later changes of this scope are no
  // longer part of this batch; a second call answers as the first.
  bool Commit();

 private:
  std::shared_ptr<SettingsFile> file_;
  std::shared_ptr<const SettingsHive> start_;
  int exceptions_;
  bool open_ = true;
  bool result_ = false;
};

}  // namespace tavrilon

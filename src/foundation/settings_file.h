// One settings hive kept in a file.  Readers get the parsed content, re-read
// only when the file changed; writers change it under an exclusive lock file
// ("<file>.lock", which every instance of the program running takes, a few
// seconds at most: TUserFileLock) and write it as any user's file is
// (SaveUserFile: the whole new content first, then renamed over the file, its
// owner, group, permissions and links kept), so neither another thread nor
// another process ever sees half a file.  A store the user made read-only
// (no write permission for anyone) is refused, not replaced.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  // In a batch, the changes `change` made to the batch's content are what is
  // laid onto the file at its end, whatever the file holds then.
  bool Modify(const std::function<bool(SettingsHive&)>& change);
  // Makes `changes` as Modify does; each is laid onto the file as it is at
  // the save, also one that changed nothing in the content this thread saw
  // (a value set back to what it read: another writer's value meanwhile is
  // written over).  False when nothing was written (outside a batch) or no
  // batch kept them.
  bool Change(const std::vector<SettingsChange>& changes);
  // Why the last write of this object (any thread's) failed, one text naming
  // the file or folder that refused and the system's reason; empty when the
  // last write succeeded.
  std::string LastError() const;

  // Inside a batch of this thread: a point of the batch's changes that
  // RollBack returns to, and KeepOnlyChanging keeps of the changes made
  // since only those that change `shown` or set a value the content at the
  // mark lacks (the rest dropped).
  struct Mark {
    std::shared_ptr<const SettingsHive> hive;
    size_t changes = 0;
  };
  Mark BatchMark() const;
  void RollBack(const Mark& to);
  void KeepOnlyChanging(const Mark& since, const SettingsHive& shown);

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

 private:
  friend class SettingsBatch;
  // The changes a thread keeps for the end of its outermost batch: the content
  // the batch began with and every change made since, and the changes
  // themselves, laid onto the file at the end.
  struct Batch {
    int depth = 0;
    std::shared_ptr<const SettingsHive> current;
    std::vector<SettingsChange> changes;
  };
  // Opens a batch level of this thread; answers the point RollBack returns to.
  Mark BeginBatch();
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
  // Writes `hive` as the file; false with lastError_ set when it cannot.
  bool Save(const SettingsHive& hive);
  void Failed(const std::string& error);

  const std::string path_;
  mutable std::mutex mutex_;
  mutable Stamp stamp_;
  mutable std::shared_ptr<const SettingsHive> cached_;
  std::map<std::thread::id, Batch> batches_;  // under mutex_
  std::string lastError_;                     // under mutex_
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
  SettingsFile::Mark start_;
  int exceptions_;
  bool open_ = true;
  bool result_ = false;
};

}  // namespace tavrilon

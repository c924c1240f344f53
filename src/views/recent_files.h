// The ten data files opened last, most recent first, kept in "RecentFiles.ini"
// of the per-user configuration folder ([FILES] NAME0 .. NAME9).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrilon {

class TUserFileLock;

class TTRRecentFiles {
 public:
  static constexpr int kMaxFiles = 10;
  static constexpr const char* kFileName = "RecentFiles.ini";
  static constexpr const char* kSection = "FILES";

  // The list of the user's configuration folder, loaded at once.
  TTRRecentFiles();
  // The list kept in `iniFileName`, loaded at once.
  explicit TTRRecentFiles(std::string iniFileName);

  // Reads NAME0 .. NAME9 in order, skipping empty ones; false when the file
  // could not be read (the list then holds what was read before).
  bool LoadList();
  // Writes entry i as NAME<i>; false when the file could not be written.
  // Keys beyond the list's length stay as they are.
  bool SaveList();
  // Told of each save of UpdateOrder that failed, with one line naming the
  // file and the reason (the list stays in memory as it was to be saved).
  std::function<void(const std::string& error)> OnSaveFailed;

  // Index of the entry equal to `name` (case matters), -1 when none.
  int FindName(const std::string& name) const;
  // The entry at `idx`, empty out of range.
  std::string GetName(int idx) const;
  // Puts `name` first (a new name pushes the oldest out of a full list).
  void AddFile(const std::string& name);
  // Moves entry `idx` (-1: the new `name`) to the top and saves; idx 0 changes
  // and writes nothing.  The move is made on the list as the file holds it
  // (another instance of the program may have saved it since), under the
  // file's lock from reading to writing.  A file in use by another program
  // (its lock not free within a few seconds), or one that cannot be written,
  // leaves the list moved in memory and is told once (OnSaveFailed).
  void UpdateOrder(int idx, const std::string& name);

  const std::vector<std::string>& Names() const { return names_; }
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& IniFileName() const { return iniFileName_; }

 private:
  // The list the file holds; false when it could not be read.
  bool ReadList(std::vector<std::string>& names) const;
  bool SaveList(TUserFileLock* held);
  std::string iniFileName_;
  std::vector<std::string> names_;
  std::string saveError_;
};

}  // namespace tavrilon

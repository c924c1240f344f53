// The PC files of a read from a logger: the files of the chosen name that the
// read replaces are moved aside first and put back when the read fails, and
// every file the read writes goes to a new file beside its target that takes
// the target's place only once the whole read has succeeded.
#pragma once

#include <string>
#include <vector>

namespace tavrilon {

// The backups of one read.  Backup renames <folder><base>.<ext> for the
// logger's extensions (sta, ini, par, dat first, then rem, ggv, dbg; found
// without regard to case) to <folder><base>_backup.<ext>; backups of an
// earlier read of that name are kept aside meanwhile.  Restore gives every
// file its exact old name back; Discard deletes the backups once the read
// has succeeded.
class TDeviceFileBackup {
 public:
  TDeviceFileBackup() = default;
  TDeviceFileBackup(const TDeviceFileBackup&) = delete;
  TDeviceFileBackup& operator=(const TDeviceFileBackup&) = delete;

  // Returns <folder><base>.  A file that cannot be moved undoes the moves
  // made and raises EFileError.
  std::string Backup(const std::string& fileName);
  // Puts the backups (and the earlier backups) back; a file that now holds
  // an old name is removed first.  Raises EFileError naming the first file
  // it could not put back, after trying all of them.
  void Restore();
  // Deletes the backups and the earlier ones.
  void Discard();

  const std::string& Base() const { return base_; }
  // The backup names made, in the order made.
  std::vector<std::string> BackupNames() const;

 private:
  struct TMove {
    std::string from;  // the file's name before the move
    std::string to;
  };
  std::string base_;
  std::vector<TMove> moved_;
  std::vector<TMove> stashed_;  // earlier backups, moved into stashDir_
  std::string stashDir_;
};

// Free-function forms, as the main window names them.
std::string BackupDeviceFiles(TDeviceFileBackup& backup, const std::string& fileName);
void RestoreDeviceFiles(TDeviceFileBackup& backup);

// A new file beside `target`, in the same folder so that it can be renamed
// over the target.  It is removed when neither committed nor kept.
class TSideFile {
 public:
  explicit TSideFile(std::string target);
  ~TSideFile();
  TSideFile(const TSideFile&) = delete;
  TSideFile& operator=(const TSideFile&) = delete;

  const std::string& Target() const { return target_; }
  const std::string& Name() const { return name_; }
  // Renames the new file over the target; EFileError when that fails.
  void Commit();
  // Removes the new file (nothing when committed).
  void Discard();
  bool Committed() const { return committed_; }

 private:
  std::string target_;
  std::string name_;
  bool committed_ = false;
};

}  // namespace tavrilon

/*
 * Protects the PC files during a read by renaming instead of copying. Backup moves leftover
 * "_backup" files into a private folder, then gives the current files the names thus freed; each
 * move is recorded, and Restore works through the records backwards while Discard deletes the
 * files they point to. TSideFile reserves a new name beside its target for others to write to, and
 * Commit renames it into place. Everything stays in or under the target's folder.
 */
#include "app/device/device_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/exceptions.h"
#include "foundation/find_files.h"
#include "foundation/format.h"

namespace tavrilon {

namespace fs = std::filesystem;

namespace {

// The logger's files of one recording, in the order they are backed up.
constexpr const char* kDeviceExtensions[] = {"sta", "ini", "par", "dat", "rem", "ggv", "dbg"};

void RenameOrThrow(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw EFileError(Fmt("Cannot rename \"%s\" to \"%s\": %s", from, to, ec.message()));
}

}  // namespace

std::string TDeviceFileBackup::Backup(const std::string& fileName) {
  const fs::path path(fileName);
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  // Only the last extension is cut: "/rec/trip.v2.dat" gives the base "/rec/trip.v2".
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
  base_ = folder + stem;
  try {
    // Backups of an earlier read of this name wait in a private folder
    // beside them until this read has ended.
    for (const char* ext : kDeviceExtensions) {
      const std::string old = FindFileNoCase(base_ + "_backup." + ext);
      if (old.empty()) continue;
      if (stashDir_.empty()) {
        std::string pattern = folder + "." + stem + "_backup.XXXXXX";
        // mkdtemp writes the final name over the X characters in `pattern`, which is why the stash
        // folder is taken from it afterwards.
        if (!mkdtemp(pattern.data()))
          throw EFileError(Fmt("Cannot make a folder beside \"%s\": %s", fileName, std::string(strerror(errno))));
        stashDir_ = pattern;
      }
      const std::string to = stashDir_ + "/" + fs::path(old).filename().string();
      RenameOrThrow(old, to);
      stashed_.push_back({old, to});
    }
    for (const char* ext : kDeviceExtensions) {
      const std::string existing = FindFileNoCase(base_ + "." + ext);
      if (existing.empty()) continue;
      const std::string to = base_ + "_backup." + ext;
      RenameOrThrow(existing, to);
      // Recorded only after the rename has succeeded, so Restore does not try to undo a move that
      // was not made.
      moved_.push_back({existing, to});
    }
  } catch (...) {
    // A failure while undoing is dropped here so that the caller gets the first error, the one
    // that stopped the backup.
    try {
      Restore();
    } catch (...) {
    }
    throw;
  }
  return base_;
}

void TDeviceFileBackup::Restore() {
  std::string failed;
  auto back = [&failed](std::vector<TMove>& moves) {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
      std::error_code ec;
      if (fs::exists(it->from, ec)) fs::remove(it->from, ec);
      // The rename overwrites `ec`, so only its result decides whether the file counts as not
      // restored.
      fs::rename(it->to, it->from, ec);
      if (ec && failed.empty()) failed = it->to;
    }
    // Cleared even after a failure: a second Restore finds nothing left to move.
    moves.clear();
  };
  // The current files go back first, because they occupy the "_backup" names that the stashed
  // files return to.
  back(moved_);
  back(stashed_);
  if (!stashDir_.empty()) {
    std::error_code ec;
    fs::remove(stashDir_, ec);  // only when empty: nothing put back is lost
    stashDir_.clear();
  }
  if (!failed.empty()) throw EFileError(Fmt("Cannot restore \"%s\"", failed));
}

// Errors are ignored: a backup that cannot be deleted does not spoil a finished read. The stash
// folder goes last, since it must be empty to be removed.
void TDeviceFileBackup::Discard() {
  std::error_code ec;
  for (const auto& m : moved_) fs::remove(m.to, ec);
  for (const auto& m : stashed_) fs::remove(m.to, ec);
  if (!stashDir_.empty()) fs::remove(stashDir_, ec);
  moved_.clear();
  stashed_.clear();
  stashDir_.clear();
}

std::vector<std::string> TDeviceFileBackup::BackupNames() const {
  std::vector<std::string> names;
  for (const auto& m : moved_) names.push_back(m.to);
  return names;
}

std::string BackupDeviceFiles(TDeviceFileBackup& backup, const std::string& fileName) {
  return backup.Backup(fileName);
}

void RestoreDeviceFiles(TDeviceFileBackup& backup) { backup.Restore(); }

TSideFile::TSideFile(std::string target) : target_(std::move(target)) {
  const fs::path path(target_);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
  // Same extension as the target: readers that go by the extension read it alike.
  const std::string ext = path.extension().string();
  std::string pattern = folder + "." + path.stem().string() + ".XXXXXX" + ext;
  // The suffix length tells mkstemps where the X characters end: "/rec/trip.DAT" gives
  // "/rec/.trip.XXXXXX.DAT" with a length of 4.
  const int fd = mkstemps(pattern.data(), static_cast<int>(ext.size()));
  if (fd < 0) throw EFileError(Fmt("Cannot create a file beside \"%s\": %s", target_, std::string(strerror(errno))));
  // It becomes the user's recording: readable as the recordings the program
  // writes, not private as a temporary file is made.
  ::fchmod(fd, 0644);
  ::close(fd);
  name_ = pattern;
}

TSideFile::~TSideFile() { Discard(); }

// A failed rename leaves committed_ false, so the destructor still removes the new file.
void TSideFile::Commit() {
  RenameOrThrow(name_, target_);
  committed_ = true;
}

void TSideFile::Discard() {
  if (committed_ || name_.empty()) return;
  std::error_code ec;
  fs::remove(name_, ec);
}

}  // namespace tavrilon

/*
 * Keeps a bounded list of file names in memory and mirrors it in an INI file. A load fills a
 * scratch vector first, so a failed read leaves the list in memory untouched. A reorder takes the
 * file's lock, loads the list again, moves the entry and saves under that same lock, so names
 * saved by another instance are merged in. With an empty INI name a reorder works in memory alone.
 */
#include "views/recent_files.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/user_file.h"

namespace tavrilon {

namespace {
std::string KeyOf(int i) { return "NAME" + std::to_string(i); }
}  // namespace

TTRRecentFiles::TTRRecentFiles() : TTRRecentFiles(GetConfigFolder() + "/" + kFileName) {}

TTRRecentFiles::TTRRecentFiles(std::string iniFileName) : iniFileName_(std::move(iniFileName)) { LoadList(); }

bool TTRRecentFiles::ReadList(std::vector<std::string>& names) const {
  names.clear();
  try {
    TVEIniFile ini(iniFileName_);
    // The loop does not stop at an empty key: if NAME3 is empty, NAME4 is still read and moves up
    // to index 3.
    for (int i = 0; i < kMaxFiles; ++i) {
      std::string name = ini.ReadString(kSection, KeyOf(i), "");
      if (!name.empty()) names.push_back(std::move(name));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TTRRecentFiles::LoadList() {
  std::vector<std::string> names;
  if (!ReadList(names)) return false;
  names_ = std::move(names);
  return true;
}

bool TTRRecentFiles::SaveList() { return SaveList(nullptr); }

bool TTRRecentFiles::SaveList(TUserFileLock* held) {
  try {
    TVEIniFile ini(iniFileName_);
    for (int i = 0; i < Count(); ++i) ini.WriteString(kSection, KeyOf(i), names_[i]);
    ini.UpdateFile(held);
    saveError_.clear();
    return true;
  } catch (const std::exception& e) {
    saveError_ = e.what();
    return false;
  }
}

int TTRRecentFiles::FindName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (names_[i] == name) return i;
  return -1;
}

std::string TTRRecentFiles::GetName(int idx) const {
  return idx >= 0 && idx < Count() ? names_[idx] : std::string();
}

void TTRRecentFiles::AddFile(const std::string& name) { UpdateOrder(FindName(name), name); }

void TTRRecentFiles::UpdateOrder(int idx, const std::string& name) {
  if (idx == 0 || idx >= Count()) return;
  // A copy, because LoadList below replaces names_, after which idx may point at another entry.
  const std::string moved = idx < 0 ? name : names_[static_cast<size_t>(idx)];
  std::optional<TUserFileLock> lock;
  if (!iniFileName_.empty()) {
    try {
      lock.emplace(iniFileName_);
    } catch (const EUserFile& e) {
      saveError_ = UserFileError(e, iniFileName_).what();
    }
    // The list another instance saved meanwhile, unless it cannot be read
    // (or the file was removed: the list then stays as it was); not while
    // another program saves it.
    std::error_code error;
    if (lock && std::filesystem::exists(iniFileName_, error)) LoadList();
  }
  // Looked up afresh in the reloaded list. If the name is already first there, nothing has to be
  // saved.
  const int at = FindName(moved);
  if (at == 0) return;
  if (at > 0) {
    names_.erase(names_.begin() + at);
  } else if (Count() >= kMaxFiles) {
    names_.pop_back();
  }
  names_.insert(names_.begin(), moved);
  if (iniFileName_.empty()) return;
  // Without the lock nothing is written, and saveError_ still holds the lock's message from above.
  if (!lock || !SaveList(&*lock)) {
    if (OnSaveFailed) OnSaveFailed(saveError_);
  }
}

}  // namespace tavrilon

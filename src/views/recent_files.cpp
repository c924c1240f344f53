#include "views/recent_files.h"

#include <exception>

#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"

namespace tavrilon {

namespace {
std::string KeyOf(int i) { return "NAME" + std::to_string(i); }
}  // namespace

TTRRecentFiles::TTRRecentFiles() : TTRRecentFiles(GetConfigFolder() + "/" + kFileName) {}

TTRRecentFiles::TTRRecentFiles(std::string iniFileName) : iniFileName_(std::move(iniFileName)) { LoadList(); }

bool TTRRecentFiles::LoadList() {
  names_.clear();
  try {
    TVEIniFile ini(iniFileName_);
    for (int i = 0; i < kMaxFiles; ++i) {
      std::string name = ini.ReadString(kSection, KeyOf(i), "");
      if (!name.empty()) names_.push_back(std::move(name));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TTRRecentFiles::SaveList() {
  try {
    TVEIniFile ini(iniFileName_);
    for (int i = 0; i < Count(); ++i) ini.WriteString(kSection, KeyOf(i), names_[i]);
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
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
  if (idx < 0) {
    if (Count() >= kMaxFiles) names_.pop_back();
    names_.insert(names_.begin(), name);
  } else {
    std::string moved = names_[idx];
    names_.erase(names_.begin() + idx);
    names_.insert(names_.begin(), std::move(moved));
  }
  SaveList();
}

}  // namespace tavrilon

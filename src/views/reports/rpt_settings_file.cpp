#include "views/reports/rpt_settings_file.h"

#include <algorithm>

#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"

namespace tavrilon {

namespace {
std::string Key(const std::string& setting, int index) { return setting + "_" + std::to_string(index); }
}  // namespace

std::string CleanSettingsName(const std::string& text) {
  static const std::string allowed = "_-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  // A character of several bytes becomes one "_".
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    out += allowed.find(static_cast<char>(c)) != std::string::npos ? static_cast<char>(c) : '_';
  }
  return out;
}

std::string RptSettingsPath() { return GetConfigFolder() + "/RptSettings.ini"; }

TRptSettingsFile::TRptSettingsFile(const std::string& fileName) : ini_(std::make_unique<TVEIniFile>(fileName)) {}

TRptSettingsFile::~TRptSettingsFile() = default;

void TRptSettingsFile::ListNames(const std::string& report, int deviceValue, std::vector<std::string>& names) {
  names.clear();
  if (!ini_->SectionExists(report)) return;
  const int count = Count(report);
  for (int i = 0; i < count; ++i) {
    if (deviceValue >= 0 && ini_->ReadInteger(report, Key("MaxG", i), -1) != deviceValue) continue;
    names.insert(std::upper_bound(names.begin(), names.end(), ini_->ReadString(report, Key("Name", i), "?")),
                 ini_->ReadString(report, Key("Name", i), "?"));
  }
}

int TRptSettingsFile::IndexOf(const std::string& report, const std::string& name) {
  const int count = Count(report);
  for (int i = 0; i < count; ++i)
    if (ini_->ValueExists(report, Key("Name", i)) && ini_->ReadString(report, Key("Name", i), "") == name) return i;
  return -1;
}

int TRptSettingsFile::Count(const std::string& report) { return ini_->ReadInteger(report, "Count", -1); }

void TRptSettingsFile::SetCount(const std::string& report, int count) { ini_->WriteInteger(report, "Count", count); }

int TRptSettingsFile::ReadInt(const std::string& report, int index, const std::string& setting) {
  return ini_->ReadInteger(report, Key(setting, index), -1);
}

std::string TRptSettingsFile::ReadStr(const std::string& report, int index, const std::string& setting) {
  return ini_->ReadString(report, Key(setting, index), "?");
}

void TRptSettingsFile::WriteInt(const std::string& report, int index, const std::string& setting, int value) {
  ini_->WriteInteger(report, Key(setting, index), value);
}

void TRptSettingsFile::WriteStr(const std::string& report, int index, const std::string& setting,
                                const std::string& value) {
  ini_->WriteString(report, Key(setting, index), value);
}

int TRptSettingsFile::BeginSave(const std::string& report, const std::string& name) {
  const int count = std::max(0, Count(report));
  int index = IndexOf(report, name);
  if (index < 0) index = count;
  SetCount(report, std::max(count, index + 1));
  WriteStr(report, index, "Name", name);
  return index;
}

void TRptSettingsFile::Flush() { ini_->UpdateFile(); }

std::string TRptSettingsFile::Text() const { return ini_->Text(); }

}  // namespace tavrilon

// Named sets of a report's settings in "RptSettings.ini" of the configuration
// folder: one section per report, "Count" entries, each with "Name_<i>",
// "MaxG_<i>" (the device range it belongs to) and the report's own values
// "<Setting>_<i>".
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tavrilon {

class TVEIniFile;

// The characters a settings name may hold; others become "_".
std::string CleanSettingsName(const std::string& text);
// GetConfigFolder() + "/RptSettings.ini".
std::string RptSettingsPath();

class TRptSettingsFile {
 public:
  // Reads the file when it exists (a file that cannot be read raises).
  explicit TRptSettingsFile(const std::string& fileName);
  ~TRptSettingsFile();

  // The names of the report's entries, sorted; with a device value of 0 or
  // more only those of entries saved for that value.  A value that cannot be
  // read raises, leaving `names` as filled so far.
  void ListNames(const std::string& report, int deviceValue, std::vector<std::string>& names);
  // The first entry with exactly this name, whatever its device value; -1 when none.
  int IndexOf(const std::string& report, const std::string& name);
  // "Count", -1 when missing.
  int Count(const std::string& report);
  void SetCount(const std::string& report, int count);
  int ReadInt(const std::string& report, int index, const std::string& setting);  // -1 when missing
  std::string ReadStr(const std::string& report, int index, const std::string& setting);  // "?" when missing
  void WriteInt(const std::string& report, int index, const std::string& setting, int value);
  void WriteStr(const std::string& report, int index, const std::string& setting, const std::string& value);
  // The index a save under `name` writes to: the entry of that name, else a
  // new one after the last; "Count" then covers it, never hiding later entries.
  int BeginSave(const std::string& report, const std::string& name);
  // Writes the changes (through a temporary file renamed over the old one).
  void Flush();
  // The file's text as it would be written now.
  std::string Text() const;

 private:
  std::unique_ptr<TVEIniFile> ini_;
};

}  // namespace tavrilon

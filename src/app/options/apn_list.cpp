/*
 * Reads and edits the list of access points kept as name=value lines in one ini section.
 * ReadApnList parses the lines, and ApnGridRows prepares them for a grid. AddApn and RemoveApn end
 * with UpdateFile, while CompleteApnSection leaves that to its caller.
 */
#include "app/options/apn_list.h"

#include "foundation/config/config_folder.h"
#include "foundation/config/custom_ini_file.h"
#include "foundation/config/string_list.h"

namespace tavrilon {

std::string SettingsIniPath() { return GetConfigFolder() + "/tavrilon.ini"; }

std::vector<TApnEntry> ReadApnList(TVECustomIniFile& ini) {
  TVEStringList lines;
  ini.ReadSectionValues(kApnSection, lines);
  std::vector<TApnEntry> list;
  for (const std::string& line : lines.Lines()) {
    // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      list.push_back({line, {}});
    } else {
      list.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
  }
  return list;
}

std::vector<TApnEntry> ApnGridRows(TVECustomIniFile& ini) {
  auto rows = ReadApnList(ini);
  // The grid gets at least one row, blank when the list is empty.
  if (rows.empty()) rows.push_back({});
  return rows;
}

void CompleteApnSection(TVECustomIniFile& ini) {
  if (!ini.SectionExists(kApnSection)) ini.WriteString(kApnSection, kDefaultApnName, kDefaultApn);
  // "*" stands for a missing key; any other existing value is kept.
  if (ini.ReadString(kApnSection, kDefaultApnName, "*") == "*") {
    ini.WriteString(kApnSection, kDefaultApnName, kDefaultApn);
  }
  for (const char* old : {"Kestrova", "Telenor"}) {
    if (ini.ReadString(kApnSection, old, "*") != "*") ini.DeleteKey(kApnSection, old);
  }
}

TApnEdit AddApn(TVECustomIniFile& ini, const std::string& name, const std::string& apn) {
  if (name.empty() || apn.empty()) return TApnEdit::Empty;
  // An "=" in the name would move the split on reading, and a line break would end the entry
  // early.
  if (name.find_first_of("=\r\n") != std::string::npos || apn.find_first_of("\r\n") != std::string::npos) {
    return TApnEdit::Invalid;
  }
  ini.WriteString(kApnSection, name, apn);
  ini.UpdateFile();
  return TApnEdit::Done;
}

// Deletes nothing: Done only means that RemoveApn, which makes no checks itself, may be called.
TApnEdit CanRemoveApn(const std::string& name, const std::string& apn, int gridRows) {
  if (name.empty() || apn.empty()) return TApnEdit::Empty;
  if (gridRows <= 1) return TApnEdit::LastOne;
  return TApnEdit::Done;
}

void RemoveApn(TVECustomIniFile& ini, const std::string& name) {
  ini.DeleteKey(kApnSection, name);
  ini.UpdateFile();
}

}  // namespace tavrilon

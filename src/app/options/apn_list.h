// The list of GPRS access point names, kept in the section [APN] of the
// settings ini file ("tavrilon.ini" in the configuration folder): one line
// "<display name>=<access point name>" per entry.
#pragma once

#include <string>
#include <vector>

namespace tavrilon {

class TVECustomIniFile;

inline constexpr const char* kApnSection = "APN";
// The operator entry every installation offers, and its access point name.
inline constexpr const char* kDefaultApnName = "Tele2 IoT";
inline constexpr const char* kDefaultApn = "m2m.tele2.com";

struct TApnEntry {
  std::string name;
  std::string apn;
  bool operator==(const TApnEntry&) const = default;
};

// The settings ini file of the per-user configuration folder.
std::string SettingsIniPath();

// The entries of the section: for each line the text before its first "=" and
// the text after it.
std::vector<TApnEntry> ReadApnList(TVECustomIniFile& ini);
// The rows the dialog's grid shows: the entries, or one empty row without any.
std::vector<TApnEntry> ApnGridRows(TVECustomIniFile& ini);

// Start-up completion: the default entry is added when the section or the
// entry is missing (an entry with another value keeps it); the entries of
// earlier installations ("Kestrova", "Telenor") are removed.
void CompleteApnSection(TVECustomIniFile& ini);

enum class TApnEdit { Done, Empty, LastOne, Invalid };
// What "Add" shows for Invalid.
inline constexpr const char* kApnInvalidText = "An APN name must not hold \"=\" or a line break, an APN no line break";
// "Add": writes name=APN (an existing name gets the new APN); Empty when
// either text is empty; Invalid, writing nothing, when the name holds "=" or
// either text a line break, which would split or shift the section's lines.
TApnEdit AddApn(TVECustomIniFile& ini, const std::string& name, const std::string& apn);
// The checks before "Remove": Empty when either text is empty, LastOne when
// the grid shows one row only; Done when the entry may be removed.
TApnEdit CanRemoveApn(const std::string& name, const std::string& apn, int gridRows);
void RemoveApn(TVECustomIniFile& ini, const std::string& name);

}  // namespace tavrilon

// The settings ini "tavrilon.ini" of the configuration folder: the [APN]
// section the program completes at every start, and the language id.
#pragma once

#include <string>

namespace tavrilon {

class TVECustomIniFile;

inline constexpr const char* kSettingsIniName = "tavrilon.ini";
inline constexpr const char* kApnSection = "APN";
// The access point offered to every user, and its operator's published name.
inline constexpr const char* kDefaultApnName = "Tele2 IoT";
inline constexpr const char* kDefaultApn = "4g.tele2.se";
inline constexpr int kDefaultLanguageId = 1033;

// Writes "Tele2 IoT" when [APN] or the key is missing and drops the retired
// keys "Kestrova" and "Telenor".  Changes stay in `ini` until it is written.
void CompleteApnSection(TVECustomIniFile& ini);

// [LANGUAGE] "ID", 1033 when missing.
int ReadLanguageId(TVECustomIniFile& ini);

}  // namespace tavrilon

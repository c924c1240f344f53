// The settings ini "tavrilon.ini" of the configuration folder: what the main
// window reads of it at start.
#pragma once

namespace tavrilon {

class TVECustomIniFile;

inline constexpr const char* kSettingsIniName = "tavrilon.ini";
inline constexpr int kDefaultLanguageId = 1033;

// [LANGUAGE] "ID", 1033 when missing.
int ReadLanguageId(TVECustomIniFile& ini);

}  // namespace tavrilon

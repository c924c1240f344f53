// The program's version fields, from a table the build generates.
#pragma once

#include <string>

#include "foundation/readable.h"

namespace tavrilon {

enum class TVersionResources {
  vrCompanyName, vrFileDescription, vrFileVersion, vrInternalName, vrLegalCopyright, vrLegalTrademarks,
  vrOriginalFilename, vrProductName, vrProductVersion, vrComments,
  // Not strings of the table: the build's flags, the short file version
  // ("5.09"), and the program file's date and size.
  vrFlags, vrShortFileVersion, vrDateTime, vrFileSize
};

// A string field of the table; for vrFlags the flags text, for
// vrShortFileVersion "5.09"; empty for the file's date and size.
std::string VersionField(TVersionResources field);
// The build's record: its file flags (1 debug build) and the language and
// code page of its string table ("040904E4").
int VersionFileFlags();
std::string VersionTranslation();
// The string of the table under `key` ("CompanyName" ...); false for no such key.
bool VersionString(const std::string& key, std::string& value);
// The text of file flags: "Debug Build, Pre-Release Build, ..." in flag order.
std::string VersionFlagsText(int flags);
// "%d.%.2d" of the first two numbers of a version text ("5.9.11.19" gives
// "5.09"); a part that is no number counts 0.
std::string ShortVersionText(const std::string& version);
// The application title: product name and file version ("Tavrilon 5.9.11.19").
std::string ApplicationTitle();
// Expands "$(vrProductName) v$(vrFileVersion)" and the like; an unknown name
// expands to nothing.
std::string ExpandVersionTemplate(const std::string& text);

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TVersionResources, "vrCompanyName", "vrFileDescription", "vrFileVersion",
                    "vrInternalName", "vrLegalCopyright", "vrLegalTrademarks", "vrOriginalFilename",
                    "vrProductName", "vrProductVersion", "vrComments", "vrFlags", "vrShortFileVersion",
                    "vrDateTime", "vrFileSize");

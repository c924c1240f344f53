// The program's version fields, from a table the build generates.
#pragma once

#include <string>

#include "foundation/readable.h"

namespace tavrilon {

enum class TVersionResources {
  vrCompanyName, vrFileDescription, vrFileVersion, vrInternalName, vrLegalCopyright, vrLegalTrademarks,
  vrOriginalFilename, vrProductName, vrProductVersion, vrComments
};

std::string VersionField(TVersionResources field);
// The application title: product name and file version ("Tavrilon 5.9.11.19").
std::string ApplicationTitle();
// Expands "$(vrProductName) v$(vrFileVersion)" and the like; an unknown name
// expands to nothing.
std::string ExpandVersionTemplate(const std::string& text);

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TVersionResources, "vrCompanyName", "vrFileDescription", "vrFileVersion",
                    "vrInternalName", "vrLegalCopyright", "vrLegalTrademarks", "vrOriginalFilename",
                    "vrProductName", "vrProductVersion", "vrComments");

// Which command opens a chosen file, by its extension (compared in upper case).
#pragma once

#include <string>

namespace tavrilon {

enum class TOpenKind { okData, okParameters, okStatus, okUnknown };

// ".DAT" data window, ".TPF"/".INI"/".PAR" parameter viewer, ".STA" status
// viewer, anything else unknown.
TOpenKind OpenKindOf(const std::string& fileName);

// The message for a file nothing opens.
std::string CannotOpenText(const std::string& fileName);

}  // namespace tavrilon

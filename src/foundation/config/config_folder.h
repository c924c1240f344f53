// The per-user configuration folder.
#pragma once

#include <string>

namespace tavrilon {

// The user's Documents folder joined with "TavrilonCfg" (not created here).
std::string GetConfigFolder();

}  // namespace tavrilon

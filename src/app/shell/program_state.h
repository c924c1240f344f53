// Program-wide state of the shell.
#pragma once

#include <memory>

namespace tavrilon {

class TProfile;

// Set once by the command line ("-DEBUG") before the message loop, never cleared.
extern bool DebugMode;
// True until the user initiates communication; the port list's idle check
// answers from it.
extern bool CommNotInitiated;
// The current connection profile; made by the main window, freed when it closes.
extern std::unique_ptr<TProfile> CurrentProfile;

}  // namespace tavrilon

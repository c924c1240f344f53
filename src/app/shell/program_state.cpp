/*
 * Holds the shell's shared globals; including profile.h completes TProfile so that unique_ptr can
 * delete it.
 */
#include "app/shell/program_state.h"

#include "comm/utils/profile.h"

namespace tavrilon {

bool DebugMode = false;
bool CommNotInitiated = true;
std::unique_ptr<TProfile> CurrentProfile;

}  // namespace tavrilon

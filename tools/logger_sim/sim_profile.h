// A connection profile of the program that reaches the simulated logger: the
// program's own profile code stores it in the user's settings store, the one
// the program reads (below $XDG_CONFIG_HOME, else ~/.config).
#pragma once

#include <string>

namespace tavrilon::sim {

// Why `name` cannot name the simulator's profile (a built-in profile's name,
// "__current", a name with "\" or a blank one); empty when it can.
std::string SimulatorProfileNameRefusal(const std::string& name);

// Stores the profile `name` with the serial link on `portName` and the
// protocol of the framing `protocol` (1, 2 or 3), and records it as the
// program's current profile.  What the profile held before (its parameter
// block, its data-handling choices) stays.  Returns an error text; empty when
// the profile was stored.
std::string StoreSimulatorProfile(const std::string& name, const std::string& portName, int protocol);

// The file of the user's settings store the profile goes into.
std::string UserSettingsStoreFile();

}  // namespace tavrilon::sim

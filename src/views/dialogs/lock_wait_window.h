// The window the window thread shows while a save waits for another
// program's lock on its file (TUserFileLock): it names the file and offers
// Cancel, which gives the save up with nothing written.  Other threads' waits
// show nothing; each ends by its time (a few seconds).
#pragma once

namespace tavrilon {

// Makes the window the process's lock-waiting hook (SetUserFileLockWaiting).
void InstallLockWaitWindow();

}  // namespace tavrilon

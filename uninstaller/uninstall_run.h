// Removing the ticked installations one after the other.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "uninstaller/driver_listing.h"
#include "uninstaller/tool_process.h"

namespace tavrilon::uninstaller {

struct TUninstallResult {
  int done = 0;
  int failed = 0;
  bool abandoned = false;  // the program is ending: the rest was not started
};

// Waits for a started tool (TToolWaiter::Wait on the window thread).
using TToolWait = std::function<TToolEnd(pid_t)>;

// Runs the tool of each entry in order and waits for it.  A tool that cannot be
// started or does not end by itself counts as failed; its error is shown in an
// error box through the dialog service and the others still run.  When a wait
// is abandoned no further tool is started and nothing more is shown.
TUninstallResult RunUninstallers(const std::vector<TDriverEntry>& entries, const std::string& toolFolder,
                                 const TToolWait& wait);

}  // namespace tavrilon::uninstaller

/*
 * Starts the tool for each entry in turn, waits through the caller's function and tallies how the
 * tools ended, returning early on an abandoned wait.
 */
#include "uninstaller/uninstall_run.h"

#include "foundation/user_interaction.h"

namespace tavrilon::uninstaller {

TUninstallResult RunUninstallers(const std::vector<TDriverEntry>& entries, const std::string& toolFolder,
                                 const TToolWait& wait) {
  TUninstallResult result;
  for (const TDriverEntry& e : entries) {
    const TUninstallCommand command = UninstallCommand(e.version, e.keyPath, toolFolder);
    // Catching inside the loop confines a failure to its entry: of three, with the second failing,
    // done is 2 and failed 1.
    try {
      const TToolEnd end = wait(StartTool(command));
      if (end.kind == TToolEnd::Kind::Abandoned) {
        result.abandoned = true;
        return result;
      }
      CheckToolEnd(end, command.program);
      ++result.done;
    } catch (const std::exception& ex) {
      ++result.failed;
      UserInteraction()->MessageDlg(ex.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    }
  }
  return result;
}

}  // namespace tavrilon::uninstaller

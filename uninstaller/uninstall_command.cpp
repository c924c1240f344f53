/*
 * Turns an entry's version and key path into the command that removes it, and a count into the
 * closing message.
 */
#include "uninstaller/uninstall_command.h"

#include "foundation/format.h"

namespace tavrilon::uninstaller {

std::string ToolFileName(const std::string& version) {
  return version.starts_with('5') ? "DriverUninstaller2_5.exe" : "DriverUninstaller.exe";
}

TUninstallCommand UninstallCommand(const std::string& version, const std::string& keyPath,
                                   const std::string& toolFolder) {
  std::string folder = toolFolder;
  // Adds the slash only when missing: "/opt/t" and "/opt/t/" both become "/opt/t/".
  if (!folder.ends_with('/')) folder += '/';
  return {folder + ToolFileName(version), {kToolArgv0, keyPath}};
}

std::string UninstalledText(int done) {
  return Fmt("%d device driver%s uninstalled", done, done == 1 ? "" : "s");
}

}  // namespace tavrilon::uninstaller

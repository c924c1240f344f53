// Which of the vendor's uninstaller tools removes an installation, and how it
// is started: the tool from the program's own folder (never from the current
// folder), with the fixed program word and the entry's key path as the one
// argument, passed as it is (no shell, no quoting).
#pragma once

#include <string>
#include <vector>

namespace tavrilon::uninstaller {

// The program word every tool is started with, whichever file it is.
inline constexpr const char* kToolArgv0 = "DriverUninstaller.exe";

struct TUninstallCommand {
  std::string program;            // full path of the tool
  std::vector<std::string> argv;  // {kToolArgv0, key path}
  bool operator==(const TUninstallCommand&) const = default;
};

// "DriverUninstaller2_5.exe" for a version beginning with "5", else
// "DriverUninstaller.exe".
std::string ToolFileName(const std::string& version);

// The command for one entry; `toolFolder` is the absolute folder the tools
// lie in.
TUninstallCommand UninstallCommand(const std::string& version, const std::string& keyPath,
                                   const std::string& toolFolder);

// "%d device driver%s uninstalled" for the number done.
std::string UninstalledText(int done);

}  // namespace tavrilon::uninstaller

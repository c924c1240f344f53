// Fixtures of the uninstaller tests: a machine store file below a private
// XDG_CONFIG_DIRS folder, and stand-in tools written as shell scripts under the
// tools' names.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace tavrilon::uninstaller::test {

using tavrilon::test::MakeTempDir;
using tavrilon::test::ScopedEnv;

// The vendor's key as the store file spells it.
inline const std::string kVendorSection =
    "SOFTWARE\\Silicon Laboratories, Inc.\\Silicon Laboratories Driver Installations\\VCP CP210x Cardinal";

// One installation sub-key in the store file's text form.
std::string InstallationText(const std::string& name, const std::string& company, const std::string& product,
                             const std::string& version);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool executable = false);
bool Exists(const std::string& path);

// A private XDG_CONFIG_DIRS with the machine store file in it.
class MachineStore {
 public:
  explicit MachineStore(const std::string& text = {});
  void Write(const std::string& text);
  const std::string& Path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
  ScopedEnv env_;
};

// The program folder with stand-in tools.  Each run appends a line
// "<tool name>|<argument count>|<first argument>|<working folder>" to Log().
class ToolFolder {
 public:
  ToolFolder();
  const std::string& Dir() const { return dir_; }
  std::string LogPath() const { return dir_ + "/runs.log"; }
  std::vector<std::string> Runs() const;

  // Writes a stand-in under `tool` whose body (after logging the run) is `body`.
  void Write(const std::string& tool, const std::string& body);
  void Exits(const std::string& tool, int code) { Write(tool, "exit " + std::to_string(code)); }
  void Crashes(const std::string& tool) { Write(tool, "ulimit -c 0\nkill -SEGV $$"); }
  // Writes its pid to "<dir>/pid" and "<dir>/started", waits (at most 30 s)
  // for "<dir>/release", then writes "<dir>/finished".
  void Slow(const std::string& tool);

 private:
  std::string dir_;
};

}  // namespace tavrilon::uninstaller::test

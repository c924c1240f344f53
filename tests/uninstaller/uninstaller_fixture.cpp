/*
 * Builds the surroundings an uninstaller test runs in, all below temporary folders. The store side
 * writes registry-like text where XDG_CONFIG_DIRS points; the tool side generates shell scripts
 * that log themselves before doing anything else. Tests read that log back to learn which tools
 * ran, and with what.
 */
#include "uninstaller_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "uninstaller/driver_listing.h"

namespace tavrilon::uninstaller::test {

// Values go in unescaped, so a quote in one would end its string early.
std::string InstallationText(const std::string& name, const std::string& company, const std::string& product,
                             const std::string& version) {
  return "[" + kVendorSection + "\\" + name + "]\n\"CompanyName\"=sz:\"" + company + "\"\n\"ProductName\"=sz:\"" +
         product + "\"\n\"DriverVersion\"=sz:\"" + version + "\"\n\n";
}

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text, bool executable) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  if (executable) ::chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

MachineStore::MachineStore(const std::string& text)
    : dir_(MakeTempDir("etc")), path_(dir_ + "/tavrilon/settings.reg"), env_("XDG_CONFIG_DIRS", dir_.c_str()) {
  ::mkdir((dir_ + "/tavrilon").c_str(), 0755);
  // Empty text leaves the folder without a store file, not with an empty one.
  if (!text.empty()) Write(text);
}

void MachineStore::Write(const std::string& text) {
  // A new file each time, as an installer replacing the store would leave it.
  WriteFile(path_ + ".new", "; settings store\n\n" + text);
  std::rename((path_ + ".new").c_str(), path_.c_str());
}

ToolFolder::ToolFolder() : dir_(MakeTempDir("prog")) {}

// Before the first run there is no log, which gives an empty list.
std::vector<std::string> ToolFolder::Runs() const {
  std::vector<std::string> runs;
  std::istringstream in(ReadFile(LogPath()));
  for (std::string line; std::getline(in, line);) runs.push_back(line);
  return runs;
}

// The log line precedes the body, so a tool that crashes is still recorded.
void ToolFolder::Write(const std::string& tool, const std::string& body) {
  WriteFile(dir_ + "/" + tool,
            "#!/bin/sh\nprintf '%s|%s|%s|%s\\n' '" + tool + "' \"$#\" \"$1\" \"$(pwd)\" >> '" + LogPath() +
                "'\n" + body + "\n",
            true);
}

// 600 sleeps of 0.05 s make the 30 s limit. The pid is written before "started", so whoever sees
// "started" can read it.
void ToolFolder::Slow(const std::string& tool) {
  Write(tool, "echo $$ > '" + dir_ + "/pid'\n: > '" + dir_ + "/started'\n" +
                  "i=0\nwhile [ ! -e '" + dir_ + "/release' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n" +
                  ": > '" + dir_ + "/finished'\nexit 0");
}

}  // namespace tavrilon::uninstaller::test

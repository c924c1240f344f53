// The program's command line: "-DEBUG" (exact case) switches debug mode on;
// every other argument is a file to open, loaded in the debug mode in force
// when its turn comes.
#pragma once

#include <string>
#include <vector>

namespace tavrilon {

struct TCommandLineStep {
  enum class Kind { EnableDebug, OpenFile };
  Kind kind;
  std::string fileName;  // OpenFile only
  bool debugMode;        // debug mode once this step has run
  bool operator==(const TCommandLineStep&) const = default;
};

inline constexpr const char* kDebugSwitch = "-DEBUG";

// The steps of the arguments after the program name, in order.
std::vector<TCommandLineStep> ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tavrilon

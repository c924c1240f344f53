// The program's command line: "-DEBUG" (exact case) switches debug mode on;
// every other argument is a file to open, loaded in the debug mode in force
// when its turn comes.
#pragma once

#include <functional>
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

// Runs the steps one after another: a file's open (its load and every message
// of it) ends, by calling the `done` it was given, before the next step runs.
// `enableDebug` runs for each debug switch in its turn; `finished` once all
// steps have run.  `done` may be called at once or later from the event loop.
using TOpenFileFn = std::function<void(const std::string& fileName, std::function<void()> done)>;
void RunCommandLine(std::vector<TCommandLineStep> steps, TOpenFileFn open, std::function<void()> enableDebug,
                    std::function<void()> finished = {});

}  // namespace tavrilon

#include "app/shell/command_line.h"

namespace tavrilon {

std::vector<TCommandLineStep> ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<TCommandLineStep> steps;
  bool debug = false;
  for (const auto& arg : args) {
    if (arg == kDebugSwitch) {
      debug = true;
      steps.push_back({TCommandLineStep::Kind::EnableDebug, {}, true});
    } else {
      steps.push_back({TCommandLineStep::Kind::OpenFile, arg, debug});
    }
  }
  return steps;
}

}  // namespace tavrilon

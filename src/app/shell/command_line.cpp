/*
 * Turns arguments into a list of steps and runs them one by one, where a file's `done` callback
 * starts the steps after it.
 */
#include "app/shell/command_line.h"

#include <memory>

namespace tavrilon {

std::vector<TCommandLineStep> ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<TCommandLineStep> steps;
  // Holds from the switch onwards: "a.DAT -DEBUG b.DAT" gives a.DAT false and b.DAT true.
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

namespace {

struct TCommandLineRun : std::enable_shared_from_this<TCommandLineRun> {
  std::vector<TCommandLineStep> steps;
  TOpenFileFn open;
  std::function<void()> enableDebug, finished;
  size_t next = 0;

  void Next() {
    while (next < steps.size()) {
      const TCommandLineStep& step = steps[next++];
      if (step.kind == TCommandLineStep::Kind::EnableDebug) {
        if (enableDebug) enableDebug();
        continue;
      }
      // The next step waits for this open; a `done` called twice counts once.
      auto once = std::make_shared<bool>(false);
      // The callback shares ownership of the run, which keeps the steps alive after RunCommandLine
      // has returned while an open is pending.
      open(step.fileName, [self = shared_from_this(), once] {
        if (*once) return;
        *once = true;
        self->Next();
      });
      return;
    }
    if (finished) {
      // Moved out and cleared before the call, so that `finished` runs once even if Next() is
      // entered again.
      auto f = std::move(finished);
      finished = nullptr;
      f();
    }
  }
};

}  // namespace

void RunCommandLine(std::vector<TCommandLineStep> steps, TOpenFileFn open, std::function<void()> enableDebug,
                    std::function<void()> finished) {
  auto run = std::make_shared<TCommandLineRun>();
  run->steps = std::move(steps);
  run->open = std::move(open);
  run->enableDebug = std::move(enableDebug);
  run->finished = std::move(finished);
  run->Next();
}

}  // namespace tavrilon

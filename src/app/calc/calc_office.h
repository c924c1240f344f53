// The office process a connection starts: spawned in a session of its own
// (it outlives the program unless quit), watched until it ends.  Part of the
// bridge library.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tavrilon {

class TOfficeProcess {
 public:
  // Starts `program` with `args`, its environment the program's and `env`
  // ("NAME=value" each); raises an exception when it cannot.
  static std::shared_ptr<TOfficeProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                               const std::vector<std::string>& env = {});

  pid_t Pid() const { return pid_; }
  bool Exited() const { return exited_; }
  // The exit code once it has exited (-1 when ended by a signal).
  int ExitCode() const { return code_; }

 private:
  pid_t pid_ = 0;
  std::atomic<bool> exited_{false};
  std::atomic<int> code_{0};
};

// The arguments that start an office accepting on `pipeName`.
std::vector<std::string> OfficeAcceptArgs(const std::string& pipeName, const std::vector<std::string>& extraArgs);

// The living processes whose command line holds `text`.
std::vector<pid_t> ProcessesWithArgument(const std::string& text);

// Whether a process started to accept on `pipeName` is alive: an office
// restarting itself keeps its starter, one that was killed leaves none.
bool OfficeWithPipeRuns(const std::string& pipeName);

}  // namespace tavrilon

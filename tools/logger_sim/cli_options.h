// The command line of the logger_sim program: what it is asked to simulate,
// and the text of --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

struct TCliOptions {
  TLoggerOptions logger;
  int baud = 0;
  double ber = 0;
  unsigned long long seed = 1;
  bool fill = false;  // write a logger's files into the folder where missing
  std::string profile;  // the program's profile to store with the port; empty: none
  std::vector<TFault> faults;
  bool help = false;
};

// The options of `args` (without the program name); nullopt with `error`
// set for an unknown option, a bad value or a missing folder.
std::optional<TCliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);

// A fault as written after --fault: KIND[:REQUEST][*TIMES], e.g.
// "silence:format", "error-reply:sendfile", "drop*3".
std::optional<TFault> ParseFault(const std::string& text);

const char* CliHelpText();

// STATUS.DAT, PAR.DAT (version 8), INIT.DAT (version 10) and DATA.DAT of a
// logger with serial number 123456, for those of them `folder` lacks.
// False when a file cannot be written.
bool FillLoggerFolder(const std::string& folder);

}  // namespace tavrilon::sim

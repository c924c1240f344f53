// Repeated downloads of one recording from a simulated logger over a noisy
// pseudo-terminal line, each ending byte-exact, as a reported failure, or
// silently wrong (the command succeeded and the saved file differs).  The
// program's own command for a recording does the download, into a file beside
// the target that takes the target's name only after a success.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "foundation/bytes.h"
#include "tools/logger_sim/line_noise.h"

namespace tavrilon::sim {

struct TSoakSettings {
  int protocol = 2;         // framing: 1, 2 or 3
  TNoiseSettings noise;     // the same damage in both directions
  uint64_t seed = 1;
  int downloads = 200;      // at most this many ...
  std::chrono::milliseconds budget{60000};  // ... and none started after this much time
  uint32_t replyTimeoutMs = 250;  // per exchange; the line is unpaced
  bool reportSize = true;   // the logger announces the file's size
};

struct TSoakResult {
  int downloads = 0;
  int exact = 0;
  int failed = 0;
  int silentlyWrong = 0;
  int partialLeft = 0;      // failures that left a file under the recording's name
  int reconnects = 0;       // the link had been closed (a failed keep-alive) and was made again
  long retries = 0;         // requests sent again unchanged, in all
  double seconds = 0;       // time of all downloads
  size_t damage = 0;        // changes the line made, both directions
  std::string firstFailure; // message of the first reported failure
  std::string setupFailure; // non-empty: the rig did not come up (nothing was measured)
};

TSoakResult RunDownloadSoak(const TSoakSettings& settings, const Bytes& recording);

}  // namespace tavrilon::sim

// The logger's terminal mode: before a framed connection is open, the logger
// also listens for its wake frame and one-letter commands.  The wake frame
// gets the prompt "TQ52:"; "k" with a carriage return gets its memory limit
// ("MemoryLimit: <n>", CR LF, "TQ52:").  Everything else goes on to the frame
// reader untouched.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "foundation/bytes.h"

namespace tavrilon::sim {

struct TTerminalOptions {
  bool enabled = false;
  int answerFromWake = 1;   // the first wake frame that gets the prompt; 0: never
  int memoryLimit = 512;
  bool sendLabel = true;    // "MemoryLimit: " before the number
  bool sendCR = true;       // the CR after the number (the LF follows either way)
};

// A serial line's settings as the port's user set them.
struct TLineSettings {
  int baud = 0;
  int dataBits = 0;
  char parity = '?';  // 'N', 'E', 'O'
  int stopBits = 0;
  bool hardwareFlow = false;
  bool softwareFlow = false;
  bool operator==(const TLineSettings&) const = default;
};

// The settings of the terminal behind `fd` (tcgetattr); nullopt when it has none.
std::optional<TLineSettings> ReadLineSettings(int fd);

class TTerminalMode {
 public:
  explicit TTerminalMode(TTerminalOptions options) : options_(options) {}

  // Takes the terminal dialogue out of `bytes`: answers go to `reply`, bytes
  // that belong to no terminal command are returned for the frame reader.
  // Bytes that may begin a command are held until the rest arrives.
  Bytes Feed(ByteSpan bytes, Bytes& reply);
  // Hands back what is held (a framed connection begins).
  Bytes Flush();

  // Called at each wake frame, before it is answered (the line probe).
  std::function<void()> onWake;

  int WakeCount() const { return wakes_; }
  int MemoryQueries() const { return queries_; }
  // The terminal commands as received, in order.
  const Bytes& Received() const { return received_; }
  const TTerminalOptions& Options() const { return options_; }

  // The wake frame: 1B FF FF and the V2 file-versions request of sequence 0.
  static const Bytes& WakeFrame();

 private:
  TTerminalOptions options_;
  Bytes held_;
  Bytes received_;
  int wakes_ = 0;
  int queries_ = 0;
  bool awake_ = false;
};

}  // namespace tavrilon::sim

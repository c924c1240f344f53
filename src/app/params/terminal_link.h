// The direct terminal link: before parameters go into a logger without the
// tilt feature over a plain serial line, the program opens the port itself,
// wakes the logger with a fixed frame and asks its memory limit with the
// terminal command "k".  The steps know no widget: they talk to a byte port
// and a clock, and show progress and ask the user through callbacks.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.h"

namespace tavrilon {

class TParametersEx;

using TTrmClock = std::chrono::steady_clock;

// The serial port of the link.
class ITrmPort {
 public:
  virtual ~ITrmPort() = default;
  // False when the port cannot be opened.
  virtual bool Open(const std::string& portName) = 0;
  virtual void Close() = 0;
  virtual bool Write(ByteSpan data) = 0;
  // The bytes that arrived since the last call.
  virtual Bytes TakeReceived() = 0;
  // Returns once bytes have arrived or at `deadline`, whichever is first
  // (at once when bytes wait to be taken).
  virtual void WaitForData(TTrmClock::time_point deadline) = 0;
};

class ITrmClock {
 public:
  virtual ~ITrmClock() = default;
  virtual TTrmClock::time_point Now() = 0;
};

// The progress dialog and the question, as the link uses them.
struct TTrmUi {
  std::function<void(const std::string& text)> showProgress;
  std::function<void(int amount)> advance;
  std::function<void()> hide;
  // The "Proceed"/"Abort" question: true for "Proceed".
  std::function<bool()> askProceed;
};

// ---- the replies (pure, over outside bytes) ----
// Whether the received text holds the prompt "TQ52:" or "Exit".
bool TrmHasPrompt(std::string_view line);
// The text between `label` (its first occurrence) and the first carriage
// return after it; nullopt when either is missing.
std::optional<std::string> TrmValueAfter(std::string_view line, std::string_view label);
// A decimal memory limit; 0 when empty, not a number or out of range.
int TrmParseMemoryLimit(std::string_view value);
// The wake frame: 1B FF FF and the V2 frame of the file-versions request.
const Bytes& TrmWakeFrame();

class TTerminalLink {
 public:
  static constexpr std::chrono::milliseconds kTryTime{2000};
  static constexpr std::chrono::milliseconds kClosingPause{1000};
  static constexpr int kDefaultMemoryLimit = 128;
  static constexpr int kLargeMemoryAbove = 256;

  TTerminalLink(ITrmPort& port, ITrmClock& clock, TTrmUi ui = {});

  // TrmOpenPort: the received text is emptied first; false without a name
  // or when the port does not open.
  bool OpenPort(const std::string& portName);
  // TrmCommand: writes `text` (a CR added when asked) up to `tries` times
  // until the prompt is seen within a try's 2000 ms.
  bool Command(const Bytes& text, bool addCR, int tries);
  // TrmWakeUp: the wake frame, 3 tries; then the question; "Proceed" gives
  // 3 more tries.
  bool WakeUp();
  // TrmQueryValue: the value after `label` in the reply to "k"; empty when none.
  std::string QueryValue(const std::string& label);
  // TrmGetMemoryLimit.
  int GetMemoryLimit();
  // Everything received since the last command.
  const std::string& Line() const { return line_; }

  struct TQuery {
    bool ok = false;
    int memoryLimit = kDefaultMemoryLimit;
  };
  // The whole query of a load: open, wake, ask the limit, close, pause.
  TQuery QueryMemoryLimit(const std::string& portName);

 private:
  void Receive();

  ITrmPort& port_;
  ITrmClock& clock_;
  TTrmUi ui_;
  std::string line_;
};

// The texts ClampAccLimits shows (each at most once).
struct TAccClampResult {
  double minimum = 0;
  std::vector<std::string> messages;
};

// The smallest registration and alarm levels a logger without the tilt
// feature takes: 0.3 G, 1.0 G for 40 G loggers, for 2.5 G loggers the
// "MinAccRegLimit2" setting in 1/100 G (0.05 G without it), 0.2 G instead of
// 0.3 G with large memory.  Lower levels of `params` are raised to it.
// `minAccRegLimit2` is the stored setting text; a text that is no number
// raises EConvertError.
TAccClampResult ClampAccLimits(TParametersEx& params, bool largeMemory,
                               const std::optional<std::string>& minAccRegLimit2);
// The stored "MinAccRegLimit2" setting, when there is one.
std::optional<std::string> StoredMinAccRegLimit2();

}  // namespace tavrilon

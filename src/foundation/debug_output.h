// The debug trace of the system.  Lines go to a sink: by default standard error
// or the file named by TAVRILON_DEBUG_LOG, and only while debug output is
// enabled (TAVRILON_DEBUG set, or SetDebugOutputEnabled); tests install a
// capturing sink with ScopedDebugSink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/format.h"

namespace tavrilon {

using DebugSink = std::function<void(std::string_view line)>;

class TVEDebug {
 public:
  static void OutputDebugString(std::string_view msg);
  template <typename... A>
  static void OutputDebugStringFmt(std::string_view fmt, const A&... args) {
    if (!Active()) return;
    std::string line;
    try {
      line = Fmt(fmt, args...);
    } catch (const std::exception& e) {
      line = std::string(fmt) + " [bad debug format: " + e.what() + "]";
    }
    OutputDebugString(line);
  }
  // True when a line written now would go anywhere.
  static bool Active();
};

template <typename... A>
void DebugOutputFmt(std::string_view fmt, const A&... args) {
  TVEDebug::OutputDebugStringFmt(fmt, args...);
}

void SetDebugOutputEnabled(bool on);
bool DebugOutputEnabled();

// Replaces the sink for the life of the object (the sink receives every line,
// enabled or not); the previous sink comes back afterwards.
class ScopedDebugSink {
 public:
  explicit ScopedDebugSink(DebugSink sink);
  ~ScopedDebugSink();
  ScopedDebugSink(const ScopedDebugSink&) = delete;
  ScopedDebugSink& operator=(const ScopedDebugSink&) = delete;

 private:
  DebugSink previous_;
};

}  // namespace tavrilon

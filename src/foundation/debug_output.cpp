/*
 * Routes each trace line to an installed sink or, failing that, to the default output if enabled.
 * The sink and its mutex are shared by all threads, and g_hasSink mirrors whether a sink is set so
 * that Active needs no lock.
 */
#include "foundation/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tavrilon {
namespace {

// A function-local static is ready even when another file's static initializer writes a trace.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

DebugSink& CurrentSink() {
  static DebugSink sink;
  return sink;
}

std::atomic<bool>& Enabled() {
  static std::atomic<bool> on{std::getenv("TAVRILON_DEBUG") != nullptr ||
                              std::getenv("TAVRILON_DEBUG_LOG") != nullptr};
  return on;
}

std::atomic<bool> g_hasSink{false};

void WriteDefault(std::string_view line) {
  static std::mutex fileMutex;
  std::lock_guard<std::mutex> lock(fileMutex);
  // Chosen once, at the first default write; later changes to the variable have no effect. A file
  // that can't be opened falls back to stderr.
  static FILE* out = [] {
    const char* path = std::getenv("TAVRILON_DEBUG_LOG");
    if (path && *path && std::string_view(path) != "-") {
      if (FILE* f = std::fopen(path, "a")) return f;
    }
    return stderr;
  }();
  std::fwrite(line.data(), 1, line.size(), out);
  if (line.empty() || line.back() != '\n') std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

bool TVEDebug::Active() { return g_hasSink.load() || Enabled().load(); }

void TVEDebug::OutputDebugString(std::string_view msg) {
  if (g_hasSink.load()) {
    DebugSink sink;
    {
      // Only the copy is made under the lock, so the sink may itself trace or install another
      // sink.
      std::lock_guard<std::mutex> lock(SinkMutex());
      sink = CurrentSink();
    }
    if (sink) {
      sink(msg);
      return;
    }
  }
  if (Enabled().load()) WriteDefault(msg);
}

void SetDebugOutputEnabled(bool on) { Enabled() = on; }
bool DebugOutputEnabled() { return Enabled().load(); }

ScopedDebugSink::ScopedDebugSink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  previous_ = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  g_hasSink = static_cast<bool>(CurrentSink());
}

// Nested objects must end in reverse order, or an older sink would come back too early.
ScopedDebugSink::~ScopedDebugSink() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  CurrentSink() = std::move(previous_);
  g_hasSink = static_cast<bool>(CurrentSink());
}

}  // namespace tavrilon

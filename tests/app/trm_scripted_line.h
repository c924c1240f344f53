// A scripted line for the terminal link: a clock that only moves when the
// link waits, and bytes that arrive at chosen times.  A wait moves the clock
// to the next arrival or to its deadline, whichever is first.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>

#include "app/params/terminal_link.h"

namespace tavrilon::test {

class ScriptedTrmClock : public ITrmClock {
 public:
  TTrmClock::time_point Now() override { return now; }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - TTrmClock::time_point{});
  }
  TTrmClock::time_point now{};
};

class ScriptedTrmLine : public ITrmPort {
 public:
  explicit ScriptedTrmLine(ScriptedTrmClock& clock) : clock_(clock) {}

  // `data` arrives at `at`.
  void Arrive(TTrmClock::time_point at, Bytes data) { pending_.insert({at, std::move(data)}); }

  bool Open(const std::string&) override { return true; }
  void Close() override {}
  bool Write(ByteSpan) override { return true; }
  Bytes TakeReceived() override {
    Bytes out;
    while (!pending_.empty() && pending_.begin()->first <= clock_.now) {
      out.insert(out.end(), pending_.begin()->second.begin(), pending_.begin()->second.end());
      pending_.erase(pending_.begin());
    }
    return out;
  }
  void WaitForData(TTrmClock::time_point deadline) override {
    if (!pending_.empty() && pending_.begin()->first <= deadline)
      clock_.now = std::max(clock_.now, pending_.begin()->first);
    else
      clock_.now = std::max(clock_.now, deadline);
  }

 protected:
  ScriptedTrmClock& clock_;

 private:
  std::multimap<TTrmClock::time_point, Bytes> pending_;
};

}  // namespace tavrilon::test

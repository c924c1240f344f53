// A manual-reset wait event.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "foundation/readable.h"

namespace tavrilon {

inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

class TVEEvent {
 public:
  explicit TVEEvent(bool signaled = false) : signaled_(signaled) {}
  TVEEvent(const TVEEvent&) = delete;
  TVEEvent& operator=(const TVEEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Marks the event as given up: every waiter, now and later, gets wrAbandoned.
  void Abandon();
  bool IsSet() const;
  // Waits up to `timeoutMs` milliseconds (INFINITE: no limit).
  TWaitResult WaitFor(uint32_t timeoutMs);
  TWaitResult WaitFor(std::chrono::milliseconds timeout) {
    return WaitFor(static_cast<uint32_t>(timeout.count()));
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signaled_;
  bool abandoned_ = false;
};

}  // namespace tavrilon

/*
 * Implements the event with two flags under one mutex and a condition variable that wakes waiters
 * when either is set. ResetEvent clears only the signal, so an abandoned event stays abandoned.
 */
#include "foundation/event.h"

namespace tavrilon {

void TVEEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = true;
  }
  cv_.notify_all();
}

void TVEEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  signaled_ = false;
}

void TVEEvent::Abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
  }
  cv_.notify_all();
}

bool TVEEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signaled_;
}

TWaitResult TVEEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return signaled_ || abandoned_; };
  if (timeoutMs == INFINITE) {
    cv_.wait(lock, ready);
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return TWaitResult::wrTimeout;
  }
  // The signal takes precedence: an event both signaled and abandoned gives wrSignaled until it is
  // reset.
  return signaled_ ? TWaitResult::wrSignaled : TWaitResult::wrAbandoned;
}

}  // namespace tavrilon

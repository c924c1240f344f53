// A wait object around a manual-reset event, used to wake or hold worker threads.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/event.h"

namespace tavrilon {

class TVEThreadLock {
 public:
  void SetEvent() { Event()->SetEvent(); }
  void ResetEvent() { Event()->ResetEvent(); }
  TWaitResult WaitFor(uint32_t timeoutMs) {
    auto e = Event();  // a waiter keeps its event alive across AbortEvent
    return e->WaitFor(timeoutMs);
  }
  // Gives up the current event: its waiters return wrAbandoned, and the next
  // operation uses a new, non-signalled event.
  void AbortEvent();

 private:
  std::shared_ptr<TVEEvent> Event();

  std::mutex mutex_;
  std::shared_ptr<TVEEvent> event_;
};

}  // namespace tavrilon

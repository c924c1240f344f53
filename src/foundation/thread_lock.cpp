/*
 * Creates the shared event on demand and swaps it out on abort, abandoning the old one outside the
 * lock.
 */
#include "foundation/thread_lock.h"

namespace tavrilon {

std::shared_ptr<TVEEvent> TVEThreadLock::Event() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!event_) event_ = std::make_shared<TVEEvent>();
  return event_;
}

void TVEThreadLock::AbortEvent() {
  std::shared_ptr<TVEEvent> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old.swap(event_);
  }
  if (old) old->Abandon();
}

}  // namespace tavrilon

// Waits until a worker thread has ended.  On the main thread the queue of
// main-thread calls is served meanwhile, so that a worker waiting for a
// dialog or another main-thread call can finish.  A thread never waits for
// itself (it only has to return).
#pragma once

#include <memory>

#include "foundation/main_thread.h"
#include "foundation/thread.h"

namespace tavrilon {

inline void JoinThread(const std::shared_ptr<TVEThread>& thread) {
  if (!thread || thread->ThreadId() == CurrentThreadId()) return;
  if (!IsMainThread()) {
    thread->WaitFor(INFINITE);
    return;
  }
  while (!thread->WaitFor(10)) {
    if (thread->ThreadId() == CurrentThreadId()) return;
    ServeMainThreadQueue(1);
  }
}

}  // namespace tavrilon

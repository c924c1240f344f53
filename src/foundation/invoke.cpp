/*
 * Carries a call to the main thread and its outcome back to the waiter. Schedule runs the call at
 * once on the main thread, or else records it as pending and posts it. Dispatch and shutdown
 * failure both try to move state_ from Queued to Running, so just one of them completes the call.
 * Complete then signals the event that WaitForCompletion waits on before it raises a stored
 * exception.
 */
#include "foundation/invoke.h"

#include <unordered_set>

#include "foundation/debug_output.h"
#include "foundation/main_thread.h"

namespace tavrilon {
namespace {

// Calls queued by workers that the main thread has not started yet; they fail
// with "Application terminated" when the application ends first.
struct PendingCalls {
  // Guards both fields below.
  std::mutex mutex;
  std::unordered_set<std::shared_ptr<TBaseAsyncResult>> calls;
  int hook = 0;
};

PendingCalls& Pending() {
  static PendingCalls* p = [] {
    auto* pc = new PendingCalls;  // lives for the whole process
    return pc;
  }();
  return *p;
}

}  // namespace


std::shared_ptr<TBaseAsyncResult> TBaseAsyncResult::Invoke() {
  invokingThread_ = CurrentThreadId();
  auto self = shared_from_this();
  Schedule();
  return self;
}

void TBaseAsyncResult::Schedule() {
  if (IsMainThread()) {
    state_ = Queued;
    DoAsyncDispatch();
    return;
  }
  auto self = shared_from_this();
  state_ = Queued;
  if (ApplicationTerminated()) {
    FailTerminated();
    return;
  }
  {
    auto& p = Pending();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Hook ids start at 1, so 0 means not registered yet; one hook serves the calls of all
    // workers.
    if (!p.hook) {
      p.hook = AddTerminateHook([] {
        std::unordered_set<std::shared_ptr<TBaseAsyncResult>> calls;
        {
          std::lock_guard<std::mutex> l(Pending().mutex);
          // Taken out under the lock but failed after it, so completing the calls does not hold up
          // threads that need the set.
          calls.swap(Pending().calls);
        }
        for (auto& c : calls) c->FailTerminated();
      });
    }
    // Must come before the posting: the main thread could otherwise erase the call before it was
    // inserted, and a finished call would stay in the set.
    p.calls.insert(self);
  }
  bool queued = PostToMainThread([self] {
    {
      std::lock_guard<std::mutex> lock(Pending().mutex);
      Pending().calls.erase(self);
    }
    self->DoAsyncDispatch();
  });
  // No application to run it, or the application ended between the test above
  // and the queueing: the call can never run.
  if (!queued || ApplicationTerminated()) {
    {
      std::lock_guard<std::mutex> lock(Pending().mutex);
      Pending().calls.erase(self);
    }
    // Has no effect if the call has already started or the hook has failed it, since state_ is
    // then no longer Queued.
    FailTerminated();
  }
}

void TBaseAsyncResult::DoAsyncDispatch() {
  int expected = Queued;
  if (!state_.compare_exchange_strong(expected, Running)) return;  // failed at shutdown
  synchronous_ = CurrentThreadId() == invokingThread_;
  try {
    AsyncDispatch();
  } catch (...) {
    std::lock_guard<std::mutex> lock(exceptionMutex_);
    exception_ = std::current_exception();
  }
  Complete();
}

void TBaseAsyncResult::FailTerminated() {
  int expected = Queued;
  if (!state_.compare_exchange_strong(expected, Running)) return;
  {
    std::lock_guard<std::mutex> lock(exceptionMutex_);
    exception_ = std::make_exception_ptr(EAsyncException("Application terminated"));
  }
  Complete();
}

void TBaseAsyncResult::Complete() {
  state_ = Done;
  completed_ = true;
  // Signalled last, so a woken waiter finds completed_ set and the result or exception stored.
  event_.SetEvent();
}

void TBaseAsyncResult::MainThreadWait() {
  for (;;) {
    // A blocking wait here would stall the queue that may hold the very call being waited for, so
    // short waits alternate with serving it.
    TWaitResult r = event_.WaitFor(1);
    if (r == TWaitResult::wrSignaled) return;
    if (r == TWaitResult::wrTimeout) {
      if (ApplicationTerminated()) throw EAsyncException("Application terminated");
      try {
        ServeMainThreadQueue(1);
      } catch (...) {
        // This comes from other work served meanwhile, so it is reported and the wait goes on.
        HandleApplicationException(std::current_exception());
      }
      continue;
    }
    std::lock_guard<std::mutex> lock(exceptionMutex_);
    // An exception already stored by the work takes precedence over the failed wait.
    if (!exception_)
      exception_ = std::make_exception_ptr(EAsyncException(
          Fmt("AsyncHandleObject.WaitFor returned %s", TVEEnum<TWaitResult>::Readable(r, 2))));
    return;
  }
}

void TBaseAsyncResult::WaitForCompletion() {
  if (!completed_) {
    if (IsMainThread())
      MainThreadWait();
    else
      event_.WaitFor(INFINITE);
  }
  std::exception_ptr e;
  {
    std::lock_guard<std::mutex> lock(exceptionMutex_);
    e.swap(exception_);
  }
  if (e) {
    TVEDebug::OutputDebugStringFmt("##### Exception WaitForCompletion: %s (%d)\r\n Error Message: %s\r\n",
                                   ClassName(), CurrentThreadId(), ExceptionMessage(e));
    std::rethrow_exception(e);
  }
}

void EndInvoke(const IVEAsyncResult& handle) {
  if (handle) handle->WaitForCompletion();
}

}  // namespace tavrilon

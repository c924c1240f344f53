/*
 * Carries the completion of work from the thread that did it to its waiters and to an optional
 * handler. A recursive mutex guards the flag, the exception and the handler, while an event wakes
 * waiting threads. A failing worker stores its exception first and then marks the future complete.
 * Waiting differs by thread: the main thread polls and serves its queue, others block on the
 * event.
 */
#include "foundation/future.h"

#include "foundation/debug_output.h"
#include "foundation/invoke.h"
#include "foundation/main_thread.h"

namespace tavrilon {

bool TVEBaseFuture::GetResultAvailable() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return resultAvailable_;
}

void TVEBaseFuture::SetResultAvailable() {
  TVEFutureEvent handler;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Flag and event change under one lock, as they do in Reset, so the two calls cannot
    // interleave and leave them in disagreement.
    resultAvailable_ = true;
    event_.SetEvent();
    handler = onResult_;
  }
  if (handler) DispatchOnResult(std::move(handler));
}

void TVEBaseFuture::DispatchOnResult(TVEFutureEvent handler) {
  // The captured pointer keeps the future alive until the handler has run. shared_from_this
  // requires that a shared_ptr already owns the future.
  auto self = std::static_pointer_cast<TVEBaseFuture>(shared_from_this());
  // Fire and forget: an exception of the handler goes to the application's handler.
  BeginInvoke([self, handler = std::move(handler)] {
    try {
      handler(self);
    } catch (...) {
      HandleApplicationException(std::current_exception());
    }
  });
}

// Call this before SetResultAvailable; a waiter released earlier could find no exception and take
// the work as successful.
void TVEBaseFuture::SetException(std::exception_ptr e) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  exception_ = std::move(e);
}

std::exception_ptr TVEBaseFuture::GetException() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return exception_;
}

void TVEBaseFuture::Reset() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  resultAvailable_ = false;
  exception_ = nullptr;
  // A waiter must wait for the next completion, not see the previous one.
  event_.ResetEvent();
}

TVEFutureEvent TVEBaseFuture::GetOnResult() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return onResult_;
}

void TVEBaseFuture::SetOnResult(TVEFutureEvent handler) {
  bool available;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    onResult_ = handler;
    // Read in the same locked section that stores the handler. A completion that comes later finds
    // the handler and dispatches it; one that came earlier is seen here, so the handler is not
    // missed.
    available = resultAvailable_;
  }
  if (available && handler) handler(std::static_pointer_cast<TVEBaseFuture>(shared_from_this()));
}

// Waits in short slices and serves the main thread's queue between them, since the awaited work
// may itself need something run on this thread. If the application terminates meanwhile, the wait
// ends with an exception.
void TVEBaseFuture::MainThreadWait() {
  for (;;) {
    TWaitResult r = event_.WaitFor(1);
    if (r == TWaitResult::wrSignaled || GetResultAvailable()) return;
    if (r == TWaitResult::wrTimeout) {
      if (ApplicationTerminated()) throw EVEFutureException("Application terminated");
      try {
        ServeMainThreadQueue(1);
      } catch (...) {
        // An exception from queued work belongs to that work, so it is reported and the wait goes
        // on.
        HandleApplicationException(std::current_exception());
      }
      continue;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The wait itself failed. An exception already stored by the work takes precedence, and
    // WaitForResult raises whichever is there.
    if (!exception_)
      exception_ = std::make_exception_ptr(
          EVEFutureException(Fmt("AsyncHandleObject.WaitFor returned %s", TVEEnum<TWaitResult>::ToStr(r))));
    return;
  }
}

void TVEBaseFuture::WaitForResult() {
  if (!GetResultAvailable()) {
    if (IsMainThread()) {
      MainThreadWait();
    } else {
      event_.WaitFor(INFINITE);
    }
  }
  std::exception_ptr e = GetException();
  if (e) {
    TVEDebug::OutputDebugStringFmt("##### Exception WaitForResult: %s (%d)\r\nError Message: %s\r\n", ToString(),
                                   CurrentThreadId(), ExceptionMessage(e));
    RaiseCopyOf(e);
  }
}

std::string TVEBaseFuture::ToString() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The flag is tested first, so a future with a stored exception still reads "Pending" until it
  // is completed.
  if (!resultAvailable_) return "Pending";
  if (exception_) return "Exception: " + ExceptionMessage(exception_);
  return "Done";
}

}  // namespace tavrilon

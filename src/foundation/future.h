// Futures: the result of work done on another thread.  A future is completed
// once with a value or an exception; any thread can wait for it (the main thread
// keeps serving events while it waits), and its OnResult handler runs on the
// main thread after completion, never under the future's lock.  Every waiter of
// a failed future gets its own exception of the stored class and message.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/event.h"
#include "foundation/exceptions.h"
#include "foundation/interfaced_object.h"

namespace tavrilon {

class TVEBaseFuture;
using IVEFuture = std::shared_ptr<TVEBaseFuture>;
using TVEFutureEvent = std::function<void(const IVEFuture& future)>;

class TVEBaseFuture : public TVEInterfacedObject {
 public:
  TVEBaseFuture() = default;

  TVEEvent& GetAsyncHandle() { return event_; }
  bool GetResultAvailable() const;
  // Completes the future: the event is set and OnResult is dispatched to the
  // main thread (run at once when completed there).
  void SetResultAvailable();
  // Stores the exception the work ended with (completion is separate).
  virtual void SetException(std::exception_ptr e);
  std::exception_ptr GetException() const;
  // Back to pending without a value (the wait event is reset too).
  void Reset();
  // Waits for completion; raises a copy of the stored exception.
  void WaitForResult();
  TVEFutureEvent GetOnResult() const;
  // Set on a completed future: the handler runs at once on the calling thread.
  void SetOnResult(TVEFutureEvent handler);
  // "Pending", "Done" or "Exception: <message>".
  virtual std::string ToString() const;

 private:
  void DispatchOnResult(TVEFutureEvent handler);
  void MainThreadWait();

  mutable std::recursive_mutex mutex_;
  TVEEvent event_;
  bool resultAvailable_ = false;
  std::exception_ptr exception_;
  TVEFutureEvent onResult_;
};

template <typename T>
class TVEGenericFuture : public TVEBaseFuture {
 public:
  void SetResult(T value) {
    {
      std::lock_guard<std::mutex> lock(valueMutex_);
      result_ = std::move(value);
    }
    SetResultAvailable();
  }
  virtual T GetResult() {
    WaitForResult();
    std::lock_guard<std::mutex> lock(valueMutex_);
    return result_;
  }

 private:
  std::mutex valueMutex_;
  T result_{};
};

}  // namespace tavrilon

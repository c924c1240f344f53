// Calls run on the main thread.  BeginInvoke hands work to the main thread (or
// runs it at once when already there) and returns a handle; EndInvoke waits for
// the work and raises again, in the waiting thread, the exception the work
// raised (the same exception object, once).  A wait on the main thread keeps
// serving window events and queued calls in 1 ms steps, and gives up with
// "Application terminated" once the application is ending; a worker's call that
// the main thread will never run fails the same way.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "foundation/event.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TBaseAsyncResult : public std::enable_shared_from_this<TBaseAsyncResult> {
 public:
  virtual ~TBaseAsyncResult() = default;

  // Starts the call; the result is the caller's handle.
  std::shared_ptr<TBaseAsyncResult> Invoke();

  TVEEvent& GetAsyncWaitEvent() { return event_; }
  bool GetCompletedSynchronously() const { return synchronous_ && completed_; }
  bool GetIsCompleted() const { return completed_.load(); }
  // Waits for the work and raises its exception, if any (only the first waiter gets it).
  void WaitForCompletion();
  virtual const char* ClassName() const { return "TBaseAsyncResult"; }

 protected:
  virtual void AsyncDispatch() = 0;
  virtual void Schedule();
  void DoAsyncDispatch();

 private:
  enum State { Created, Queued, Running, Done };
  void Complete();
  void FailTerminated();
  void MainThreadWait();

  std::atomic<int> state_{Created};
  std::atomic<bool> completed_{false};
  bool synchronous_ = false;
  int invokingThread_ = 0;
  TVEEvent event_;
  std::mutex exceptionMutex_;
  std::exception_ptr exception_;
};

using IVEAsyncResult = std::shared_ptr<TBaseAsyncResult>;

class TAsyncProcedureResult : public TBaseAsyncResult {
 public:
  explicit TAsyncProcedureResult(std::function<void()> proc) : proc_(std::move(proc)) {}
  const char* ClassName() const override { return "TAsyncProcedureResult"; }

 protected:
  void AsyncDispatch() override { proc_(); }

 private:
  std::function<void()> proc_;
};

template <typename T>
class TAsyncFunctionResult : public TBaseAsyncResult {
 public:
  explicit TAsyncFunctionResult(std::function<T()> fn) : fn_(std::move(fn)) {}
  const char* ClassName() const override { return "TAsyncFunctionResult"; }
  T GetRetVal() {
    WaitForCompletion();
    return retVal_;
  }

 protected:
  void AsyncDispatch() override { retVal_ = fn_(); }

 private:
  std::function<T()> fn_;
  T retVal_{};
};

// BeginInvoke(f): f is a closure without arguments; when it returns a value the
// handle is a TAsyncFunctionResult<T> for EndFunctionInvoke<T>.
template <typename F>
IVEAsyncResult BeginInvoke(F&& f) {
  using R = std::invoke_result_t<F>;
  if constexpr (std::is_void_v<R>) {
    return std::make_shared<TAsyncProcedureResult>(std::function<void()>(std::forward<F>(f)))->Invoke();
  } else {
    return std::make_shared<TAsyncFunctionResult<R>>(std::function<R()>(std::forward<F>(f)))->Invoke();
  }
}

// The closure called with one argument.
template <typename F, typename T>
IVEAsyncResult BeginInvoke(F&& f, T value) {
  return BeginInvoke([f = std::forward<F>(f), value = std::move(value)]() mutable { f(value); });
}

// A method of an object.
template <typename C>
IVEAsyncResult BeginInvoke(C* object, void (C::*method)()) {
  return BeginInvoke([object, method] { (object->*method)(); });
}

void EndInvoke(const IVEAsyncResult& handle);

template <typename T>
T EndFunctionInvoke(const IVEAsyncResult& handle) {
  auto fn = std::dynamic_pointer_cast<TAsyncFunctionResult<T>>(handle);
  if (!fn) throw EInvalidCast("Invalid class typecast");
  return fn->GetRetVal();
}

// Runs `f` on the main thread and waits for its result.
template <typename F>
auto InvokeOnMainThread(F&& f) {
  using R = std::invoke_result_t<F>;
  auto h = BeginInvoke(std::forward<F>(f));
  if constexpr (std::is_void_v<R>) {
    EndInvoke(h);
  } else {
    return EndFunctionInvoke<R>(h);
  }
}

}  // namespace tavrilon

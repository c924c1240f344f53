/*
 * Runs a worker's closures on a detached std::thread and records how they ended. Spawn builds the
 * object and starts it; the new thread takes its id, sets its name, runs the closures, keeps an
 * escaping exception and only then signals the event that waiters block on.
 */
#include "foundation/thread.h"

#include <pthread.h>

#include <thread>

#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"

namespace tavrilon {

TVEThread::TVEThread(std::string name, Proc proc, Proc method)
    : name_(std::move(name)), proc_(std::move(proc)), method_(std::move(method)) {}

TVEThread::~TVEThread() = default;

std::shared_ptr<TVEThread> TVEThread::Spawn(const std::string& name, Proc proc) {
  return Spawn(name, std::move(proc), Proc());
}

std::shared_ptr<TVEThread> TVEThread::Spawn(const std::string& name, Proc proc, Proc method) {
  // The shared pointer must exist before Start, which calls shared_from_this; make_shared cannot
  // reach the private constructor.
  std::shared_ptr<TVEThread> t(new TVEThread(name, std::move(proc), std::move(method)));
  t->Start();
  return t;
}

void TVEThread::Start() {
  auto self = shared_from_this();
  std::thread([self]() mutable {
    self->Execute();
    // Signalled after Execute has stored any exception and dropped the closures, so a waiter that
    // wakes finds both done.
    self->finished_.SetEvent();
    self.reset();  // may free the thread object, here on its own thread
  }).detach();
}

void TVEThread::Execute() {
  threadId_ = CurrentThreadId();
  try {
    if (!name_.empty()) SetThreadName(name_);
    if (proc_) proc_(*this);
    // Skipped when proc_ throws, as one handler covers both calls.
    if (method_) method_(*this);
  } catch (...) {
    auto e = std::current_exception();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fatal_ = e;
    }
    TVEDebug::OutputDebugStringFmt("Thread '%s' ended by %s: %s", name_, ExceptionClassName(e),
                                   ExceptionMessage(e));
  }
  // Closures may hold references to objects that must not outlive the work.
  proc_ = nullptr;
  method_ = nullptr;
}

bool TVEThread::WaitFor(uint32_t timeoutMs) {
  // The event is set only after the body returns, so waiting from inside it would never end.
  if (threadId_.load() == CurrentThreadId()) return false;
  return finished_.WaitFor(timeoutMs) == TWaitResult::wrSignaled;
}

std::exception_ptr TVEThread::FatalException() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fatal_;
}

void TVEThread::SetThreadName(const std::string& name) {
  TVEDebug::OutputDebugStringFmt("SetThreadName: %d = '%s'", CurrentThreadId(), name);
  std::string shortName = name.substr(0, 15);  // the kernel keeps 15 characters
  pthread_setname_np(pthread_self(), shortName.c_str());
}

}  // namespace tavrilon

// Named worker threads.  A TVEThread runs a closure and/or a method once and ends;
// it is owned by shared pointers (the running body holds one, so a thread whose
// starter let go of it still lives until its body has returned).  An exception
// that escapes the body is caught, reported on the debug trace and kept.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "foundation/event.h"

namespace tavrilon {

class TVEThread : public std::enable_shared_from_this<TVEThread> {
 public:
  using Proc = std::function<void(TVEThread&)>;

  static std::shared_ptr<TVEThread> Spawn(const std::string& name, Proc proc);
  static std::shared_ptr<TVEThread> Spawn(Proc proc) { return Spawn("TVEThread", std::move(proc)); }
  // Runs `proc` first, then `method`, on one thread.
  static std::shared_ptr<TVEThread> Spawn(const std::string& name, Proc proc, Proc method);
  template <typename C>
  static std::shared_ptr<TVEThread> Spawn(const std::string& name, C* object, void (C::*method)(TVEThread&)) {
    return Spawn(name, Proc(), [object, method](TVEThread& t) { (object->*method)(t); });
  }

  // Names the calling thread for debuggers and the system's tools, with the
  // debug line "SetThreadName: %d = '%s'".
  static void SetThreadName(const std::string& name);

  ~TVEThread();
  TVEThread(const TVEThread&) = delete;
  TVEThread& operator=(const TVEThread&) = delete;

  const std::string& Name() const { return name_; }
  // Asks the body to stop; the body polls Terminated().
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_.load(); }
  bool Finished() const { return finished_.IsSet(); }
  // Waits until the body has returned; false on time-out or when called from
  // the thread itself.
  bool WaitFor(uint32_t timeoutMs = INFINITE);
  // The exception that ended the body, if one did.
  std::exception_ptr FatalException() const;
  int ThreadId() const { return threadId_.load(); }

 private:
  TVEThread(std::string name, Proc proc, Proc method);
  void Start();
  void Execute();

  std::string name_;
  Proc proc_;
  Proc method_;
  std::atomic<bool> terminated_{false};
  std::atomic<int> threadId_{0};
  TVEEvent finished_;
  mutable std::mutex mutex_;
  std::exception_ptr fatal_;
};

}  // namespace tavrilon

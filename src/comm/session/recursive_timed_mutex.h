// A re-entrant lock that can be tried with a time limit: one thread owns it at
// a time and may enter it again.  Built on a plain mutex and a condition
// variable so that thread checkers can follow it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavrilon {

class RecursiveTimedMutex {
 public:
  void lock() {
    std::unique_lock<std::mutex> l(m_);
    const auto me = std::this_thread::get_id();
    if (count_ > 0 && owner_ == me) {
      ++count_;
      return;
    }
    cv_.wait(l, [this] { return count_ == 0; });
    owner_ = me;
    count_ = 1;
  }
  bool try_lock() { return try_lock_for(std::chrono::milliseconds(0)); }
  template <typename Rep, typename Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& d) {
    std::unique_lock<std::mutex> l(m_);
    const auto me = std::this_thread::get_id();
    if (count_ > 0 && owner_ == me) {
      ++count_;
      return true;
    }
    if (!cv_.wait_for(l, d, [this] { return count_ == 0; })) return false;
    owner_ = me;
    count_ = 1;
    return true;
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> l(m_);
      if (count_ == 0 || owner_ != std::this_thread::get_id()) return;
      if (--count_ > 0) return;
      owner_ = std::thread::id();
    }
    cv_.notify_one();
  }
  bool OwnedByMe() const {
    std::lock_guard<std::mutex> l(m_);
    return count_ > 0 && owner_ == std::this_thread::get_id();
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::thread::id owner_;
  int count_ = 0;
};

}  // namespace tavrilon

// A mutex that can be tried with a time limit, built on a plain mutex and a
// condition variable (so that thread checkers understand it; the library's
// timed mutex uses a clock-lock call they do not follow).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavrilon {

class TimedMutex {
 public:
  void lock() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [this] { return !locked_; });
    locked_ = true;
  }
  bool try_lock() {
    std::lock_guard<std::mutex> l(m_);
    if (locked_) return false;
    locked_ = true;
    return true;
  }
  template <typename Rep, typename Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& d) {
    std::unique_lock<std::mutex> l(m_);
    if (!cv_.wait_for(l, d, [this] { return !locked_; })) return false;
    locked_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> l(m_);
      locked_ = false;
    }
    cv_.notify_one();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool locked_ = false;
};

}  // namespace tavrilon

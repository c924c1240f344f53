// A bounded queue of port names between the main thread (device notices, the
// port status timer) and the port-list thread.  A push waits a short while for
// room and drops the name when there is none; a pop waits as long as it is
// allowed to.  Shutting the queue down wakes every waiter.  An empty name
// stands for "all ports".
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tavrilon {

class TDeviceNameQueue {
 public:
  static constexpr size_t kDefaultDepth = 4;

  // popWait: none waits without limit.
  TDeviceNameQueue(size_t depth = kDefaultDepth, std::chrono::milliseconds pushWait = std::chrono::milliseconds(10),
                   std::optional<std::chrono::milliseconds> popWait = std::nullopt);
  TDeviceNameQueue(const TDeviceNameQueue&) = delete;
  TDeviceNameQueue& operator=(const TDeviceNameQueue&) = delete;

  // False when the name was dropped (queue full for the whole wait, or shut down).
  bool Push(const std::string& name);
  // False when nothing came within the pop wait or the queue was shut down.
  bool Pop(std::string& name);
  void Shutdown();
  bool IsShutdown() const;
  size_t Count() const;
  size_t Depth() const { return depth_; }

 private:
  const size_t depth_;
  const std::chrono::milliseconds pushWait_;
  const std::optional<std::chrono::milliseconds> popWait_;
  mutable std::mutex mutex_;
  std::condition_variable notEmpty_;
  std::condition_variable notFull_;
  std::deque<std::string> names_;
  bool shutdown_ = false;
};

}  // namespace tavrilon

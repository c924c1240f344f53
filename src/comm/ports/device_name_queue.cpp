/*
 * Passes port names from pushing to popping threads in the order they were pushed. One mutex
 * guards the names and the shutdown flag, and both waits test that flag, so a blocked caller
 * leaves as soon as Shutdown sets it. Nothing clears the flag again.
 */
#include "comm/ports/device_name_queue.h"

namespace tavrilon {

// A depth of 0 becomes 1, since a queue without room could never take a name.
TDeviceNameQueue::TDeviceNameQueue(size_t depth, std::chrono::milliseconds pushWait,
                                   std::optional<std::chrono::milliseconds> popWait)
    : depth_(depth == 0 ? 1 : depth), pushWait_(pushWait), popWait_(popWait) {}

bool TDeviceNameQueue::Push(const std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto room = [this] { return shutdown_ || names_.size() < depth_; };
  if (!notFull_.wait_for(lock, pushWait_, room) || shutdown_) return false;
  names_.push_back(name);
  lock.unlock();
  notEmpty_.notify_one();
  return true;
}

bool TDeviceNameQueue::Pop(std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return shutdown_ || !names_.empty(); };
  if (popWait_) {
    if (!notEmpty_.wait_for(lock, *popWait_, ready)) return false;
  } else {
    notEmpty_.wait(lock, ready);
  }
  // Shutdown wins over waiting names: those still queued are not handed out.
  if (shutdown_) return false;
  name = std::move(names_.front());
  names_.pop_front();
  lock.unlock();
  notFull_.notify_one();
  return true;
}

void TDeviceNameQueue::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutdown_ = true;
  }
  notEmpty_.notify_all();
  notFull_.notify_all();
}

bool TDeviceNameQueue::IsShutdown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shutdown_;
}

size_t TDeviceNameQueue::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return names_.size();
}

}  // namespace tavrilon

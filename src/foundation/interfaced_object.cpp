/*
 * Keeps a mutex-guarded list of shared references, one entry per request, so an object held twice
 * must also be let go twice.
 */
#include "foundation/interfaced_object.h"

namespace tavrilon {

void TVEInterfacedObject::ReferenceMe(std::shared_ptr<void> obj) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_.push_back(std::move(obj));
}

void TVEInterfacedObject::ForgetMe(const std::shared_ptr<void>& obj) {
  std::shared_ptr<void> released;  // released outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->get() == obj.get()) {
      released = std::move(*it);
      held_.erase(it);
      break;
    }
  }
}

void TVEInterfacedObject::ForgetAll() {
  // Declared before the lock, so it is destroyed after the unlock: a destructor that runs here can
  // call back into this object without deadlocking.
  std::vector<std::shared_ptr<void>> released;
  std::lock_guard<std::mutex> lock(mutex_);
  released.swap(held_);
}

size_t TVEInterfacedObject::ReferenceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_.size();
}

}  // namespace tavrilon

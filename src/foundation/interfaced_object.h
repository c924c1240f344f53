// A shared object that can keep other shared objects alive on request.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace tavrilon {

class TVEInterfacedObject : public std::enable_shared_from_this<TVEInterfacedObject> {
 public:
  virtual ~TVEInterfacedObject() { ForgetAll(); }

  // Holds one more reference to `obj` (the same object may be held twice).
  void ReferenceMe(std::shared_ptr<void> obj);
  // Lets go of the first reference held to `obj`.
  void ForgetMe(const std::shared_ptr<void>& obj);
  void ForgetAll();
  size_t ReferenceCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<void>> held_;
};

}  // namespace tavrilon

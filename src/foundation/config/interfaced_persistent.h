// A persistent (property-streamed) object with an atomic reference count, freed
// when the last reference is released.  A new object holds no reference of its
// own: the first holder takes one with AddRef (TVEInterfacedPtr does this).
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <utility>

namespace tavrilon {

class TVEInterfacedPersistent : public QObject {
  Q_OBJECT

 public:
  explicit TVEInterfacedPersistent(QObject* parent = nullptr) : QObject(parent) {}

  int32_t AddRef() { return ++ref_count_; }
  // Frees the object when the count returns to 0.
  int32_t Release();
  int32_t RefCount() const { return ref_count_.load(); }

 protected:
  // Only Release frees an object that is in use; destroying one that still has
  // references is reported on the debug output.
  ~TVEInterfacedPersistent() override;

 private:
  std::atomic<int32_t> ref_count_{0};
};

// Holds one reference to a TVEInterfacedPersistent (or derived) object.
template <typename T>
class TVEInterfacedPtr {
 public:
  TVEInterfacedPtr() = default;
  explicit TVEInterfacedPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  TVEInterfacedPtr(const TVEInterfacedPtr& o) : TVEInterfacedPtr(o.p_) {}
  TVEInterfacedPtr(TVEInterfacedPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  TVEInterfacedPtr& operator=(TVEInterfacedPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TVEInterfacedPtr() { reset(); }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace tavrilon

// Registries of factories by name: TVEClassRegistry maps a case-sensitive
// name to a routine that makes a new object; TTRCustomRegistry adds observers
// that hear of every registration ("Register") and removal ("Unregister").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/notify.h"

namespace tavrilon {

// A name registered twice ("Duplicates not allowed") or not registered ("Item not found").
TAVRILON_EXCEPTION(ERegistryError, Exception);

template <typename T>
class TVEClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<T>()>;

  void RegisterClass(const std::string& name, Factory factory) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!factories_.emplace(name, std::move(factory)).second) throw ERegistryError("Duplicates not allowed");
  }
  // A name that is not registered is ignored.
  void UnregisterClass(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    factories_.erase(name);
  }
  std::shared_ptr<T> CreateInstance(const std::string& name) const {
    Factory factory;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = factories_.find(name);
      if (it == factories_.end()) throw ERegistryError("Item not found");
      factory = it->second;
    }
    return factory();
  }
  bool Find(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return factories_.count(name) != 0;
  }
  // The names in order.
  std::vector<std::string> ClassNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, f] : factories_) names.push_back(name);
    return names;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return factories_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Factory> factories_;
};

template <typename T>
class TTRCustomRegistry {
 public:
  using Factory = typename TVEClassRegistry<T>::Factory;

  TTRCustomRegistry() : observers_(this) {}
  virtual ~TTRCustomRegistry() = default;
  TTRCustomRegistry(const TTRCustomRegistry&) = delete;
  TTRCustomRegistry& operator=(const TTRCustomRegistry&) = delete;

  void Register(const std::string& name, Factory factory) {
    registry_.RegisterClass(name, std::move(factory));
    observers_.Notify("Register");
  }
  void Unregister(const std::string& name) {
    registry_.UnregisterClass(name);
    observers_.Notify("Unregister");
  }
  bool Find(const std::string& name) const { return registry_.Find(name); }
  size_t Count() const { return registry_.Count(); }
  std::vector<std::string> Names() const { return registry_.ClassNames(); }
  std::shared_ptr<T> CreateInstance(const std::string& name) const { return registry_.CreateInstance(name); }

  // Observers of "Register" and "Unregister"; the sender is the registry.
  void Attach(const std::string& event, const TNotifyEvent& handler) { observers_.Attach(handler, event); }
  void Detach(const std::string& event, const TNotifyEvent& handler) { observers_.Detach(handler, event); }
  void DetachAll(const void* observer) { observers_.DetachAll(observer); }

 private:
  TVEClassRegistry<T> registry_;
  TVENotify observers_;
};

}  // namespace tavrilon

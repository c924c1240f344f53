// Observer lists of notify events, kept per event name for one subject.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tavrilon {

// A notify-event handler: an object and one of its methods, compared by both.
struct TNotifyEvent {
  const void* object = nullptr;
  std::string code;  // identity of the method
  std::function<void(void* sender)> call;

  bool SameAs(const TNotifyEvent& o) const { return object == o.object && code == o.code; }
};

template <typename C>
TNotifyEvent MakeNotifyEvent(C* object, void (C::*method)(void* sender)) {
  TNotifyEvent e;
  e.object = object;
  e.code.assign(reinterpret_cast<const char*>(&method), sizeof method);
  e.call = [object, method](void* sender) { (object->*method)(sender); };
  return e;
}

class TVENotify {
 public:
  explicit TVENotify(void* subject) : subject_(subject) {}

  void Attach(const TNotifyEvent& observer, const std::string& event);
  void Detach(const TNotifyEvent& observer, const std::string& event);
  // Removes every handler of `object` under every event name.
  void DetachAll(const void* object);
  // Calls the handlers of `event` in the order they were attached, on a copy
  // of the list, so a handler may attach or detach handlers.
  void Notify(const std::string& event);
  bool HasEvent(const std::string& event) const { return observers_.count(event) != 0; }

 private:
  void* subject_;
  std::map<std::string, std::vector<TNotifyEvent>> observers_;
};

}  // namespace tavrilon

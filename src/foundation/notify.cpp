/*
 * Keeps a list of observers per event name and calls them in the order they were attached, passing
 * subject_.
 */
#include "foundation/notify.h"

namespace tavrilon {

void TVENotify::Attach(const TNotifyEvent& observer, const std::string& event) {
  observers_[event].push_back(observer);
}

void TVENotify::Detach(const TNotifyEvent& observer, const std::string& event) {
  auto it = observers_.find(event);
  if (it == observers_.end()) return;
  auto& list = it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    // Only the first match goes, so an observer attached twice remains attached once.
    if (h->SameAs(observer)) {
      list.erase(h);
      break;
    }
  }
  if (list.empty()) observers_.erase(it);
}

void TVENotify::DetachAll(const void* object) {
  for (auto& [name, list] : observers_)
    std::erase_if(list, [object](const TNotifyEvent& h) { return h.object == object; });
}

void TVENotify::Notify(const std::string& event) {
  auto it = observers_.find(event);
  if (it == observers_.end()) return;
  // Observers may attach or detach while being called, which would invalidate iteration over the
  // stored list; one detached midway is still called this round.
  std::vector<TNotifyEvent> copy = it->second;
  for (auto& h : copy) h.call(subject_);
}

}  // namespace tavrilon

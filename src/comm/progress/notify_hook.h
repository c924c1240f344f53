// A link in a chain of event handlers: the hooker copies an event's handler
// into OrgHandler, sets its own ClientHandler and points the event at
// HookEvent, which calls the client first and then the former handler.
// Whoever keeps the hook alive keeps the chain working.
#pragma once

#include <functional>
#include <memory>

namespace tavrilon {

class IVENotifyHook {
 public:
  virtual ~IVENotifyHook() = default;
  // The object the former handler belonged to.
  virtual const void* HookedObject() const = 0;
  virtual void SetHookTarget(const void* target) = 0;
  virtual const void* HookTarget() const = 0;
};
using IVENotifyHookPtr = std::shared_ptr<IVENotifyHook>;

template <typename T>
class TVENotifyHook : public IVENotifyHook, public std::enable_shared_from_this<TVENotifyHook<T>> {
 public:
  using TNotifyHandler = std::function<void(T sender)>;

  const void* HookedObject() const override { return hookedObject_; }
  void SetHookTarget(const void* target) override { hookTarget_ = target; }
  const void* HookTarget() const override { return hookTarget_; }

  const TNotifyHandler& OrgHandler() const { return orgHandler_; }
  // `owner` is the object the handler belongs to (it becomes HookedObject).
  void SetOrgHandler(TNotifyHandler handler, const void* owner = nullptr) {
    orgHandler_ = std::move(handler);
    hookedObject_ = owner;
  }
  const TNotifyHandler& ClientHandler() const { return clientHandler_; }
  void SetClientHandler(TNotifyHandler handler) { clientHandler_ = std::move(handler); }

  void HookEvent(T sender) {
    if (clientHandler_) clientHandler_(sender);
    if (orgHandler_) orgHandler_(sender);
  }
  // A handler to point the event at; it keeps no reference to the hook.
  TNotifyHandler Handler() {
    std::weak_ptr<TVENotifyHook<T>> weak = this->shared_from_this();
    return [weak](T sender) {
      if (auto self = weak.lock()) self->HookEvent(sender);
    };
  }

 private:
  const void* hookTarget_ = nullptr;
  const void* hookedObject_ = nullptr;
  TNotifyHandler orgHandler_;
  TNotifyHandler clientHandler_;
};

}  // namespace tavrilon

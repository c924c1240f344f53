// A session runs device commands for one API object: commands are queued and
// executed one at a time on the session's command thread, each on the context
// that was current when it was queued.  The session also holds its contexts,
// the keep-alive command and the event handlers that the API attaches.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "comm/session/session_interfaces.h"
#include "foundation/interfaced_object.h"
#include "foundation/thread.h"
#include "foundation/thread_lock.h"

namespace tavrilon {

class TSession : public TVEInterfacedObject, public ISession, public ILinkEvents, public IProtocolEvents {
 public:
  static constexpr uint32_t kQueueWaitMs = 1000;

  static std::shared_ptr<TSession> Create(const std::string& name = std::string());
  // Ends the command thread (a command it is running finishes first) and
  // fails the commands still queued with "Session ended".
  ~TSession() override;

  // ISession
  void EndSession() override;
  void QueueCommand(const ISessionCommandPtr& command) override;
  ISessionContextPtr CreateContext() override;
  ISessionContextPtr GetContext() const override;
  void SetContext(const ISessionContextPtr& context) override;
  void SetName(const std::string& name) override;
  std::string GetName() const override;
  bool GetIsIdle() const override;
  ISessionCommandPtr GetIdleCommand() const override;
  void SetIdleCommand(const ISessionCommandPtr& command) override;
  std::string ToString() const override;

  // ISessionEvents
  void SetOnSessionChange(TSessionChangeEvent h) override { Set(onSessionChange_, std::move(h)); }
  TSessionChangeEvent GetOnSessionChange() const override { return Get(onSessionChange_); }
  void SetOnSessionQueueCommand(TSessionQueueCommandEvent h) override { Set(onQueueCommand_, std::move(h)); }
  TSessionQueueCommandEvent GetOnSessionQueueCommand() const override { return Get(onQueueCommand_); }
  void SetOnSessionNewContext(TSessionNewContextEvent h) override { Set(onNewContext_, std::move(h)); }
  TSessionNewContextEvent GetOnSessionNewContext() const override { return Get(onNewContext_); }
  TSessionContextChangeEvent GetOnSessionContextChange() const override { return Get(onContextChange_); }
  void SetOnSessionContextChange(TSessionContextChangeEvent h) override { Set(onContextChange_, std::move(h)); }

  // ILinkEvents (a session takes no new-client handler)
  void SetOnSendData(TLinkTransmitDataEvent h) override { Set(onSendData_, std::move(h)); }
  TLinkTransmitDataEvent GetOnSendData() const override { return Get(onSendData_); }
  void SetOnReceiveData(TLinkTransmitDataEvent h) override { Set(onReceiveData_, std::move(h)); }
  TLinkTransmitDataEvent GetOnReceiveData() const override { return Get(onReceiveData_); }
  void SetOnNewClientLink(TLinkNewClientLinkEvent) override {}
  TLinkNewClientLinkEvent GetOnNewClientLink() const override { return {}; }

  // IProtocolEvents
  void SetOnEncodePDU(TProtocolCodePDUEvent h) override { Set(onEncode_, std::move(h)); }
  TProtocolCodePDUEvent GetOnEncodePDU() const override { return Get(onEncode_); }
  void SetOnDecodePDU(TProtocolCodePDUEvent h) override { Set(onDecode_, std::move(h)); }
  TProtocolCodePDUEvent GetOnDecodePDU() const override { return Get(onDecode_); }

  bool HasCommandThread() const;
  size_t QueuedCount() const;

 private:
  // What the command thread shares with the session; the thread holds it, not
  // the session, so it never touches a session being destroyed.
  struct TQueue {
    mutable std::recursive_mutex monitor;
    std::deque<ISessionCommandPtr> commands;
    TVEThreadLock event;
    std::atomic<bool> isIdle{false};
  };

  TSession() = default;
  std::shared_ptr<TSession> Self();
  void InitCommandThread();
  static void CommandThreadExecute(const std::shared_ptr<TQueue>& queue, TVEThread& thread);
  static ISessionCommandPtr DequeueCommand(TQueue& queue);
  static void ExecuteCommand(TQueue& queue, const ISessionCommandPtr& command);
  void ContextChanged(ISessionContext& sender);

  template <typename H>
  void Set(H& field, H value) {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    field = std::move(value);
  }
  template <typename H>
  H Get(const H& field) const {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    return field;
  }

  mutable std::recursive_mutex monitor_;
  std::shared_ptr<TQueue> queue_ = std::make_shared<TQueue>();
  std::shared_ptr<TVEThread> thread_;
  ISessionCommandPtr idleCommand_;
  ISessionContextPtr defaultContext_;
  ISessionContextPtr context_;
  std::string name_;
  TSessionChangeEvent onSessionChange_;
  TSessionQueueCommandEvent onQueueCommand_;
  TSessionNewContextEvent onNewContext_;
  TSessionContextChangeEvent onContextChange_;
  TLinkTransmitDataEvent onReceiveData_;
  TLinkTransmitDataEvent onSendData_;
  TProtocolCodePDUEvent onEncode_;
  TProtocolCodePDUEvent onDecode_;
};

}  // namespace tavrilon

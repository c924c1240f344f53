// A session context binds one link and one protocol to a session, tracks
// whether the link is connected, serialises the commands executed on it with
// its re-entrant lock and keeps an idle connection alive with its keep-alive
// thread, which runs the session's idle command after the idle time-out.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "comm/session/recursive_timed_mutex.h"
#include "comm/session/session_interfaces.h"
#include "foundation/interfaced_object.h"
#include "foundation/thread.h"
#include "foundation/thread_lock.h"

namespace tavrilon {

class TSessionContext : public TVEInterfacedObject, public ISessionContext {
 public:
  static constexpr int kDefaultIdleTimeoutMs = 1000;
  static constexpr int kIdleTimeoutUnitMs = 100;

  static std::shared_ptr<TSessionContext> Create(const ISessionPtr& session);
  ~TSessionContext() override;

  void Configure(const IConfigurationPtr& config) override;
  bool Connect() override;
  void Disconnect() override;
  // Runs `command` under the context lock.  The lock is waited for as long
  // as it takes, but a command aborted meanwhile fails with "Aborted"
  // instead; the command always completes.  Returns whether it ran.
  bool Execute(const ISessionCommandPtr& command, bool propagateError) override;
  // The same, but gives up without touching the command when the lock is
  // not free within `timeout` (the keep-alive skips a busy context).
  bool TryExecute(const ISessionCommandPtr& command, bool propagateError, std::chrono::milliseconds timeout);
  std::optional<TPDU> ReceivePDU() override;
  void SendPDU(TPDU& unit) override;
  bool ReceivedAck() override;
  bool ReceivedError() override;
  bool Configured() const override;
  TSessionContextState ContextState() const override;
  void SetInteractive(bool value) override;
  bool GetInteractive() const override;
  void SetStats(ISessionContextStatsPtr stats) override;
  ISessionContextStatsPtr GetStats() const override;
  void ApplyConfig(const IConfigurationPtr& config) override;
  ILinkPtr GetLink() const override;
  void SetLink(ILinkPtr link) override;
  IProtocolPtr GetProtocol() const override;
  void SetProtocol(IProtocolPtr protocol) override;
  ISessionContextStatePtr GetState() const override;
  void SetState(ISessionContextStatePtr state) override;
  TSessionContextChangeEvent GetOnChange() const override;
  void SetOnChange(TSessionContextChangeEvent handler) override;
  bool GetIsIdle() const override;
  void SetIsIdle(bool value) override;
  ISessionPtr GetSession() const override;
  void SetSession(const ISessionPtr& session) override;
  std::string ToString() const override;

  // Waits at most `timeout` for received bytes on the link; returns at once
  // when the link cannot tell (then the caller's step is short).
  void WaitForData(std::chrono::milliseconds timeout);
  int IdleTimeoutMs() const;
  bool HasIdleThread() const;
  RecursiveTimedMutex& Lock() const { return lock_; }

 private:
  TSessionContext() = default;
  std::shared_ptr<TSessionContext> Self();
  bool RunLocked(const ISessionCommandPtr& command, bool propagateError);
  void StartIdleThread();
  static void IdleThreadBody(std::weak_ptr<TSessionContext> context, std::shared_ptr<TVEThreadLock> wake,
                             TVEThread& thread);
  void NotifyChange();

  mutable RecursiveTimedMutex lock_;
  mutable std::mutex fieldsMutex_;  // guards the plain fields below against readers on other threads
  ISessionContextStatePtr state_;
  IProtocolPtr protocol_;
  ILinkPtr link_;
  std::weak_ptr<ISession> session_;
  std::shared_ptr<TVEThread> idleThread_;
  std::shared_ptr<TVEThreadLock> wake_ = std::make_shared<TVEThreadLock>();
  int idleTimeoutMs_ = kDefaultIdleTimeoutMs;
  TSessionContextChangeEvent onChange_;
  bool interactive_ = false;
  ISessionContextStatsPtr stats_;
  bool isIdle_ = false;
};

}  // namespace tavrilon

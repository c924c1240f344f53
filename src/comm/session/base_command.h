// The command base.  A command is created by the device API, queued on a
// session, executed on the session's command thread by a session context, and
// completes as a future that callers wait on.  TCommandCore holds everything
// that does not depend on the result type: progress and status reporting,
// abort handling, the execution bracket, running a command inside another one
// and the request/reply primitive SendAndWait; TBaseCommand<T> adds the future.
#pragma once

#include <any>
#include <atomic>
#include <optional>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "comm/comm_exceptions.h"
#include "comm/pdu.h"
#include "comm/session/session_interfaces.h"
#include "foundation/future.h"

namespace tavrilon {

// One value of UpdateProgress: a number or a text.
struct TProgressArg {
  std::variant<int64_t, std::string> value;
  TProgressArg(int v) : value(int64_t{v}) {}
  TProgressArg(int64_t v) : value(v) {}
  TProgressArg(size_t v) : value(static_cast<int64_t>(v)) {}
  TProgressArg(TProgressStatus s) : value(int64_t{static_cast<int>(s)}) {}
  TProgressArg(std::string s) : value(std::move(s)) {}
  TProgressArg(const char* s) : value(std::string(s)) {}
};

class TCommandCore : public ISessionCommand, public virtual ICommand {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 15000;
  static constexpr int kDefaultRetries = 2;

  explicit TCommandCore(std::string caption);
  ~TCommandCore() override = default;

  // IProgress
  void Abort() override { SetAborted(true); }
  bool GetAborted() const override;
  void SetAborted(bool value) override;
  std::string GetCaption() const override;
  void SetCaption(const std::string& value) override;
  std::string GetStatus() const override;
  void SetStatus(const std::string& value) override;
  // Sets the status without telling anyone (the next change tells it).
  void SetStatusQuietly(const std::string& value);
  TProgress GetProgress() const override;
  void SetProgress(const TProgress& value) override;
  TProgressChangeEvent GetOnChange() const override;
  void SetOnChange(TProgressChangeEvent handler) override;
  std::string ToString() const override;

  // ISessionCommand
  void BeginExecute() override;
  void EndExecute() override;
  void ExecuteSubCommand(const ISessionCommandPtr& command, bool propagateError) override;
  void Fail(std::exception_ptr e) override;
  void SetOnAbort(TSessionCommandNotifyEvent handler) override;
  TSessionCommandNotifyEvent GetOnAbort() const override;
  ISessionContextPtr GetContext() const override;
  void SetContext(const ISessionContextPtr& context) override;

  // ICommand
  void QueueCommand(const ISessionPtr& session) override;

  // The readable class name shown when a command has no caption.
  virtual std::string ClassName() const = 0;

  // Sends `request` and waits for an acceptable reply (see the .cpp).  A
  // received unit equal to `repeatOf` (same code, number and payload) is the
  // device's earlier reply arriving once more and is passed over.
  TPDU SendAndWait(TPDU& request, uint32_t timeoutMs = kDefaultTimeoutMs, int retries = kDefaultRetries,
                   const TPDU* repeatOf = nullptr);
  static void CheckResponseCode(const TPDU& reply, TPDUCode expected);
  static void CheckResponseCode(const TPDU& reply, std::initializer_list<TPDUCode> expected);
  void CheckAborted() const;
  // Letters "<" Min, ">" Max, "P" Pos, "S" status, "M" status text; one value each.
  void UpdateProgress(const std::string& letters, const std::vector<TProgressArg>& values);
  // Forwards a sub-command's change to whoever watches this command.
  void SubCommandChanged(const IProgressPtr& node);

  // This command's own shared pointer.
  virtual std::shared_ptr<TCommandCore> SelfCore() = 0;

  // Called by the context after its last word on an execution: a result
  // stored while executing is published now (or, after a failure, dropped),
  // so that no change notification follows a command's completion.
  virtual void FinishExecution(bool failed) = 0;
  ISessionCommandPtr AsSessionCommand() { return SelfCore(); }
  ICommandPtr AsCommand() { return SelfCore(); }

 protected:
  void NotifyChange(const IProgressPtr& node = nullptr);
  // The context while executing; ESessionException when the command has none.
  ISessionContextPtr RequireContext() const;

  bool isIdleCommand_ = false;
  std::atomic<bool> executing_{false};

 private:
  mutable std::recursive_mutex monitor_;
  bool aborted_ = false;
  std::string caption_;
  std::string status_;
  TProgress progress_;
  TProgressChangeEvent onChange_;
  std::mutex commandLock_;
  TSessionCommandNotifyEvent onAbort_;
  ISessionContextPtr context_;
  bool contextWasIdle_ = false;
  ISessionCommandPtr executingSubCmd_;
};

// The command with its typed result.  Concrete commands implement Execute and
// end it with SetResult.
template <typename T>
class TBaseCommand : public TVEGenericFuture<T>, public TCommandCore {
 public:
  explicit TBaseCommand(std::string caption = std::string()) : TCommandCore(std::move(caption)) {}

  TVEBaseFuture& Future() override { return *this; }
  void WaitForResult() { TVEBaseFuture::WaitForResult(); }
  std::shared_ptr<TCommandCore> SelfCore() override {
    return std::static_pointer_cast<TBaseCommand<T>>(this->shared_from_this());
  }
  void GetCommandResult(std::any& value) override { value = this->GetResult(); }

  // While the command executes, the result waits for FinishExecution.
  void SetResult(T value) {
    if (executing_) {
      std::lock_guard<std::mutex> l(pendingMutex_);
      pending_ = std::move(value);
      return;
    }
    TVEGenericFuture<T>::SetResult(std::move(value));
  }
  void FinishExecution(bool failed) override {
    std::optional<T> value;
    {
      std::lock_guard<std::mutex> l(pendingMutex_);
      value.swap(pending_);
      executing_ = false;
    }
    if (value && !failed) TVEGenericFuture<T>::SetResult(std::move(*value));
  }
  std::string ToString() const override { return TCommandCore::ToString(); }

 private:
  std::mutex pendingMutex_;
  std::optional<T> pending_;
};

// Makes a command owned by a shared pointer (commands are always shared).
template <typename C, typename... A>
std::shared_ptr<C> MakeCommand(A&&... args) {
  return std::make_shared<C>(std::forward<A>(args)...);
}

}  // namespace tavrilon

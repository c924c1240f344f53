// The interfaces through which commands, sessions and progress displays see
// each other: a command reports progress (IProgress), is executed by a session
// context (ISessionCommand) and is the caller's handle on the work
// (ICommand); a session queues commands for its command thread (ISession).
#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "comm/interfaces.h"
#include "foundation/future.h"

namespace tavrilon {

class IProgress;
class ICommand;
using IProgressPtr = std::shared_ptr<IProgress>;
using ICommandPtr = std::shared_ptr<ICommand>;

// The progress of one command.
struct TProgress {
  TProgressStatus Status = TProgressStatus::psNormal;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Pos = 0;
  bool operator==(const TProgress&) const = default;
};

// A command's caption, status or progress changed; `node` is the command that changed.
using TProgressChangeEvent = std::function<void(const IProgressPtr& node)>;
using TSessionCommandNotifyEvent = std::function<void(const ISessionCommandPtr& sender)>;
using TSessionChangeEvent = std::function<void(const ISessionPtr& sender)>;
using TSessionQueueCommandEvent = std::function<void(const ISessionPtr& sender, const ISessionCommandPtr& command)>;

class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void Abort() = 0;
  virtual bool GetAborted() const = 0;
  virtual void SetAborted(bool value) = 0;
  virtual std::string GetCaption() const = 0;
  virtual void SetCaption(const std::string& value) = 0;
  virtual std::string GetStatus() const = 0;
  virtual void SetStatus(const std::string& value) = 0;
  virtual TProgress GetProgress() const = 0;
  virtual void SetProgress(const TProgress& value) = 0;
  virtual TProgressChangeEvent GetOnChange() const = 0;
  virtual void SetOnChange(TProgressChangeEvent handler) = 0;
  // The caption, or the readable class name when there is none.
  virtual std::string ToString() const = 0;
};

// The command as a session context sees it.
class ISessionCommand : public virtual IProgress {
 public:
  virtual void BeginExecute() = 0;
  virtual void EndExecute() = 0;
  virtual void Execute() = 0;
  virtual void ExecuteSubCommand(const ISessionCommandPtr& command, bool propagateError) = 0;
  // Completes the command with `e`.
  virtual void Fail(std::exception_ptr e) = 0;
  virtual void SetOnAbort(TSessionCommandNotifyEvent handler) = 0;
  virtual TSessionCommandNotifyEvent GetOnAbort() const = 0;
  virtual ISessionContextPtr GetContext() const = 0;
  virtual void SetContext(const ISessionContextPtr& context) = 0;
};

// The caller's handle: the command completes as a future.
class ICommand : public virtual IProgress {
 public:
  virtual void QueueCommand(const ISessionPtr& session) = 0;
  // Waits for the command; raises its failure; `value` receives the result
  // (a std::any of the command's result type).
  virtual void GetCommandResult(std::any& value) = 0;
  virtual TVEBaseFuture& Future() = 0;
  // Waits for completion and raises the stored failure.
  void WaitForResult() { Future().WaitForResult(); }
};

// The typed result of a command.
template <typename T>
T CommandResult(ICommand& command) {
  std::any v;
  command.GetCommandResult(v);
  if (!v.has_value()) return T{};
  return std::any_cast<T>(v);
}

class ISessionEvents {
 public:
  virtual ~ISessionEvents() = default;
  virtual void SetOnSessionChange(TSessionChangeEvent handler) = 0;
  virtual TSessionChangeEvent GetOnSessionChange() const = 0;
  virtual void SetOnSessionQueueCommand(TSessionQueueCommandEvent handler) = 0;
  virtual TSessionQueueCommandEvent GetOnSessionQueueCommand() const = 0;
  virtual void SetOnSessionNewContext(TSessionNewContextEvent handler) = 0;
  virtual TSessionNewContextEvent GetOnSessionNewContext() const = 0;
  virtual TSessionContextChangeEvent GetOnSessionContextChange() const = 0;
  virtual void SetOnSessionContextChange(TSessionContextChangeEvent handler) = 0;
};

class ISession : public ISessionEvents {
 public:
  virtual void EndSession() = 0;
  virtual void QueueCommand(const ISessionCommandPtr& command) = 0;
  virtual ISessionContextPtr CreateContext() = 0;
  virtual ISessionContextPtr GetContext() const = 0;
  virtual void SetContext(const ISessionContextPtr& context) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetName() const = 0;
  virtual bool GetIsIdle() const = 0;
  virtual ISessionCommandPtr GetIdleCommand() const = 0;
  virtual void SetIdleCommand(const ISessionCommandPtr& command) = 0;
  virtual std::string ToString() const = 0;
};

}  // namespace tavrilon

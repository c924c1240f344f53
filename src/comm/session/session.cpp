/*
 * Queues commands and runs them one after another on a command thread that starts with the first
 * command. QueueCommand binds a command to the current context and signals the queue;
 * CommandThreadExecute takes it out and hands it to that context's Execute, and a failure stays in
 * the command. Where both locks are needed, the queue's monitor is taken before monitor_, and code
 * that holds monitor_ must not ask for the queue's. Event handlers are copied under monitor_ and
 * called after it is released.
 */
#include "comm/session/session.h"

#include "comm/comm_exceptions.h"
#include "comm/session/join_thread.h"
#include "comm/session/session_context.h"
#include "foundation/debug_output.h"

namespace tavrilon {

std::shared_ptr<TSession> TSession::Create(const std::string& name) {
  std::shared_ptr<TSession> s(new TSession());
  TVEDebug::OutputDebugString("Create TSession");
  s->name_ = name;
  // CreateContext needs Self(), which works only once a shared_ptr owns the session, so the
  // constructor could not do this.
  s->defaultContext_ = s->CreateContext();
  return s;
}

TSession::~TSession() {
  std::shared_ptr<TVEThread> thread;
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    thread = std::move(thread_);
  }
  if (thread) {
    // Terminate comes before the event, so that the woken thread finds the flag set and takes no
    // further command.
    thread->Terminate();
    queue_->event.SetEvent();
    JoinThread(thread);
  }
  // Commands that will never run still complete, so nobody waits for them for ever.
  std::deque<ISessionCommandPtr> left;
  {
    std::lock_guard<std::recursive_mutex> l(queue_->monitor);
    left.swap(queue_->commands);
  }
  for (const auto& c : left) {
    try {
      c->Fail(std::make_exception_ptr(ESessionException("Session ended")));
    } catch (...) {
    }
  }
  TVEDebug::OutputDebugString("Destroy TSession");
}

std::shared_ptr<TSession> TSession::Self() { return std::static_pointer_cast<TSession>(shared_from_this()); }

ISessionContextPtr TSession::CreateContext() {
  TVEDebug::OutputDebugString("CreateContext");
  auto context = TSessionContext::Create(Self());
  // The session holds its default context, so a strong pointer in the context's handler would keep
  // both alive for ever.
  std::weak_ptr<TSession> weak = Self();
  context->SetOnChange([weak](ISessionContext& sender) {
    if (auto s = weak.lock()) s->ContextChanged(sender);
  });
  if (auto h = GetOnSessionNewContext()) h(*this, context);
  TVEDebug::OutputDebugString("CreateContext done");
  return context;
}

ISessionContextPtr TSession::GetContext() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  // A context given to SetContext goes before the default one; setting null brings the default
  // back.
  if (context_) return context_;
  if (defaultContext_) return defaultContext_;
  throw ESessionException("No session context");
}

void TSession::SetContext(const ISessionContextPtr& context) {
  TVEDebug::OutputDebugStringFmt("SetContext: %s", context ? context->ToString() : std::string("nil"));
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    context_ = context;
  }
  if (context) context->SetSession(Self());
}

void TSession::SetName(const std::string& name) { Set(name_, name); }
std::string TSession::GetName() const { return Get(name_); }
bool TSession::GetIsIdle() const { return queue_->isIdle.load(); }
ISessionCommandPtr TSession::GetIdleCommand() const { return Get(idleCommand_); }
void TSession::SetIdleCommand(const ISessionCommandPtr& command) { Set(idleCommand_, command); }

void TSession::EndSession() {
  TVEDebug::OutputDebugString("EndSession");
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    // Without contexts GetContext throws, so QueueCommand refuses new commands. The command thread
    // is not stopped here but in the destructor.
    context_.reset();
    defaultContext_.reset();
  }
  if (auto h = GetOnSessionChange()) h(Self());
}

std::string TSession::ToString() const {
  ISessionContextPtr c;
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    if (!defaultContext_) return "Ended";
    c = context_ ? context_ : defaultContext_;
  }
  return c->ToString();
}

void TSession::ContextChanged(ISessionContext& sender) {
  ISessionContextPtr current;
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    current = context_ ? context_ : defaultContext_;
  }
  // OnSessionChange is raised for the current context only, OnSessionContextChange for whichever
  // context changed.
  if (current.get() == &sender) {
    if (auto h = GetOnSessionChange()) h(Self());
  }
  if (auto h = GetOnSessionContextChange()) h(sender);
}

void TSession::QueueCommand(const ISessionCommandPtr& command) {
  if (!command) throw ESessionException("No command");
  {
    std::lock_guard<std::recursive_mutex> l(queue_->monitor);
    TVEDebug::OutputDebugStringFmt("QueueCommand: %s", command->ToString());
    // GetContext throws when there is no context, and the handler may throw too; in both cases the
    // command has not been queued yet.
    command->SetContext(GetContext());
    if (auto h = GetOnSessionQueueCommand()) h(Self(), command);
    queue_->commands.push_back(command);
    queue_->event.SetEvent();
  }
  InitCommandThread();
}

bool TSession::HasCommandThread() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return thread_ != nullptr;
}

size_t TSession::QueuedCount() const {
  std::lock_guard<std::recursive_mutex> l(queue_->monitor);
  return queue_->commands.size();
}

void TSession::InitCommandThread() {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  // A thread that has finished is replaced; a running one also serves the later commands.
  if (thread_ && !thread_->Finished()) return;
  TVEDebug::OutputDebugString("InitCommandThread");
  auto queue = queue_;
  thread_ = TVEThread::Spawn(Fmt("Session(%s)-CommandThread", name_),
                             [queue](TVEThread& t) { CommandThreadExecute(queue, t); });
}

void TSession::CommandThreadExecute(const std::shared_ptr<TQueue>& queue, TVEThread& thread) {
  while (!thread.Terminated()) {
    // The wait result is not used: after a signal or after kQueueWaitMs the queue is tried, and an
    // empty one gives a null command, which ExecuteCommand ignores.
    queue->event.WaitFor(kQueueWaitMs);
    if (thread.Terminated()) break;
    ExecuteCommand(*queue, DequeueCommand(*queue));
  }
}

ISessionCommandPtr TSession::DequeueCommand(TQueue& queue) {
  std::lock_guard<std::recursive_mutex> l(queue.monitor);
  if (queue.commands.empty()) return nullptr;
  ISessionCommandPtr c = std::move(queue.commands.front());
  queue.commands.pop_front();
  // Reset under the monitor that QueueCommand holds while it pushes and signals, so the signal of
  // a command arriving now cannot be wiped out.
  if (queue.commands.empty()) queue.event.ResetEvent();
  return c;
}

void TSession::ExecuteCommand(TQueue& queue, const ISessionCommandPtr& command) {
  if (!command) return;
  TVEDebug::OutputDebugStringFmt("TSession.CommandThread::ExecuteCommand: %s", command->ToString());
  queue.isIdle = false;
  try {
    ISessionContextPtr context = command->GetContext();
    if (!context) throw ESessionException("No session context");
    context->Execute(command, false);
    // A command that ended without delivering anything still completes, so
    // that nobody waits for it for ever.
    auto handle = std::dynamic_pointer_cast<ICommand>(command);
    // TDetectProtocolVersion, for example, ends this way when the reply text does not start with
    // 'V'.
    if (handle && !handle->Future().GetResultAvailable())
      throw ECommandException(Fmt("%s ended without a result", command->ToString()));
  } catch (...) {
    // Nothing leaves the command thread: the command keeps the failure.
    try {
      command->Fail(std::current_exception());
    } catch (...) {
    }
  }
  queue.isIdle = true;
  TVEDebug::OutputDebugString("TSession.CommandThread::ExecuteCommand done");
}

}  // namespace tavrilon

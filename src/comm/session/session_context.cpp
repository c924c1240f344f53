/*
 * Runs commands over one link and protocol and lets a state object decide which operations are
 * allowed. lock_ is held for the whole run of a command and can be entered again by the same
 * thread; fieldsMutex_ guards the fields for a moment and is not held while a change handler, the
 * link or the protocol is called. Where both are needed, lock_ is taken first. While connected, a
 * keep-alive thread can run the session's idle command after a quiet period; SendPDU and
 * Disconnect wake it early through wake_.
 */
#include "comm/session/session_context.h"

#include <thread>

#include "comm/comm_exceptions.h"
#include "comm/session/join_thread.h"
#include "comm/session/context_states.h"
#include "comm/session/link_data_wait.h"
#include "comm/links/registries.h"
#include "comm/session/base_command.h"
#include "foundation/debug_output.h"

namespace tavrilon {

std::shared_ptr<TSessionContext> TSessionContext::Create(const ISessionPtr& session) {
  std::shared_ptr<TSessionContext> c(new TSessionContext());
  c->state_ = std::make_shared<TDisconnectedState>();
  c->session_ = session;
  TVEDebug::OutputDebugString("Create TSessionContext");
  return c;
}

TSessionContext::~TSessionContext() {
  std::shared_ptr<TVEThread> thread;
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    thread = std::move(idleThread_);
  }
  if (thread) {
    // Terminate first, then wake: the thread tests the flag after its wait, and without the signal
    // it would sleep through the rest of the period.
    thread->Terminate();
    wake_->SetEvent();
    // The keep-alive thread holds the context only between its steps, so it
    // ends promptly; when this is the keep-alive thread itself, it only has
    // to return.
    JoinThread(thread);
  }
  link_.reset();
  TVEDebug::OutputDebugString("Destroy TSessionContext");
}

std::shared_ptr<TSessionContext> TSessionContext::Self() {
  return std::static_pointer_cast<TSessionContext>(shared_from_this());
}

void TSessionContext::Configure(const IConfigurationPtr& config) { GetState()->Configure(*this, config); }

bool TSessionContext::Connect() {
  std::lock_guard<RecursiveTimedMutex> guard(lock_);
  TVEDebug::OutputDebugString("TSessionContext.Connect");
  bool first = GetState()->Connect(*this);
  if (first) {
    ISessionPtr session = GetSession();
    // The idle command is looked for only at this point: one that is set later starts no thread
    // until the link is opened anew.
    if (session && session->GetIdleCommand()) StartIdleThread();
  }
  TVEDebug::OutputDebugStringFmt("TSessionContext.Connect: %s", first ? "True" : "False");
  return first;
}

void TSessionContext::Disconnect() {
  std::lock_guard<RecursiveTimedMutex> guard(lock_);
  GetState()->Disconnect(*this);
  // After nested connects the state can still be connected here. Once it is disconnected, the
  // keep-alive thread is woken to see that and end.
  if (ContextState() == TSessionContextState::csDisconnected) wake_->SetEvent();
}

bool TSessionContext::Execute(const ISessionCommandPtr& command, bool propagateError) {
  if (!command) return false;
  // Waits in steps of 100 ms, so that a command stuck behind a long one still notices its abort.
  while (!lock_.try_lock_for(std::chrono::milliseconds(100))) {
    if (command->GetAborted()) {
      // An aborted command that never got the context still completes.
      command->Fail(std::make_exception_ptr(ECommandAbortException("Aborted")));
      if (propagateError) throw ECommandAbortException("Aborted");
      return false;
    }
  }
  return RunLocked(command, propagateError);
}

bool TSessionContext::TryExecute(const ISessionCommandPtr& command, bool propagateError,
                                 std::chrono::milliseconds timeout) {
  if (!command) return false;
  // When the time runs out the command is left untouched, without a failure, unlike in Execute.
  if (!lock_.try_lock_for(timeout)) return false;
  return RunLocked(command, propagateError);
}

bool TSessionContext::RunLocked(const ISessionCommandPtr& command, bool propagateError) {
  // The caller must have entered lock_ once; adopting it leaves that one level on each path out. A
  // command run from within another on the same thread enters again and gives back only its own
  // level.
  std::unique_lock<RecursiveTimedMutex> guard(lock_, std::adopt_lock);
  TVEDebug::OutputDebugStringFmt("TSessionContext.Execute: %s Propagate Error: %s", command->ToString(),
                                 propagateError ? "True" : "False");
  bool result = false;
  std::exception_ptr failure;
  command->SetContext(Self());
  bool begun = false;
  try {
    command->BeginExecute();
    begun = true;
    command->SetStatus("Executing");
    std::weak_ptr<TSessionContext> weak = Self();
    // The aborting thread must not wait for lock_, which the running command holds. The handler
    // therefore copies the link under fieldsMutex_ and aborts that, which wakes a waiting
    // WaitForData. The weak pointer keeps the command from holding the context alive.
    command->SetOnAbort([weak](const ISessionCommandPtr&) {
      if (auto c = weak.lock()) {
        ILinkPtr link;
        {
          std::lock_guard<std::mutex> l(c->fieldsMutex_);
          link = c->link_;
        }
        if (link) link->Abort();
      }
    });
    command->Execute();
    result = true;
  } catch (...) {
    failure = std::current_exception();
  }
  // EndExecute pairs with a BeginExecute that succeeded. The first failure is the one kept: after
  // an exception from Execute, a second one from EndExecute is dropped, but on its own it turns a
  // success into a failure.
  if (begun) {
    try {
      command->EndExecute();
    } catch (...) {
      if (!failure) failure = std::current_exception();
      result = false;
    }
  }
  try {
    command->SetStatus("Done");
  } catch (...) {
    // a watcher's failure still ends the command, as its result
    if (!failure) failure = std::current_exception();
    result = false;
  }
  command->SetContext(nullptr);
  auto core = std::dynamic_pointer_cast<TCommandCore>(command);
  if (core) core->FinishExecution(failure != nullptr);
  if (failure) {
    command->Fail(failure);
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      TVEDebug::OutputDebugStringFmt("TSessionContext.Execute: %s", e.what());
    } catch (...) {
      TVEDebug::OutputDebugString("TSessionContext.Execute: unknown exception");
    }
    // Without propagateError the failure stays in the command and the caller gets false. With it,
    // an Exception is thrown again through its own Raise(), another type as it was.
    if (propagateError) {
      guard.unlock();
      try {
        std::rethrow_exception(failure);
      } catch (const Exception& e) {
        e.Raise();
      }
    }
  }
  return result;
}

std::optional<TPDU> TSessionContext::ReceivePDU() {
  std::lock_guard<RecursiveTimedMutex> guard(lock_);
  std::optional<TPDU> unit = GetState()->ReceivePDU(*this);
  if (unit) {
    TVEDebug::OutputDebugStringFmt("TSessionContext.ReceivePDU: %s", unit->ToString());
    if (auto stats = GetStats()) stats->PDUReceived(*unit);
  }
  return unit;
}

void TSessionContext::SendPDU(TPDU& unit) {
  std::lock_guard<RecursiveTimedMutex> guard(lock_);
  // A unit that has a number keeps it, so sending the same object again repeats the number unless
  // ClearSeq was called. The number is written into the caller's unit.
  if (!unit.SeqSet()) unit.SetSeq(GetProtocol()->GetNextSeq());
  TVEDebug::OutputDebugStringFmt("TSessionContext.SendPDU: %s", unit.ToString());
  // Restarts the keep-alive period: the idle command is due only after a full period in which
  // nothing was sent.
  wake_->SetEvent();
  GetState()->SendPDU(*this, unit);
  if (auto stats = GetStats()) stats->PDUSent(unit);
}

bool TSessionContext::ReceivedAck() { return GetState()->ReceivedAck(*this); }
bool TSessionContext::ReceivedError() { return GetState()->ReceivedError(*this); }

bool TSessionContext::Configured() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return link_ && protocol_;
}

TSessionContextState TSessionContext::ContextState() const { return GetState()->ContextState(); }

void TSessionContext::SetInteractive(bool value) {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  interactive_ = value;
}

bool TSessionContext::GetInteractive() const {
  bool flag;
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    flag = interactive_;
  }
  // GetLink takes fieldsMutex_, which is not recursive, so the flag was copied first. A false flag
  // answers without a link; with a true one a missing link makes GetLink throw.
  return flag && GetLink()->IsInteractive();
}

void TSessionContext::SetStats(ISessionContextStatsPtr stats) {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  stats_ = std::move(stats);
}

ISessionContextStatsPtr TSessionContext::GetStats() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return stats_;
}

void TSessionContext::ApplyConfig(const IConfigurationPtr& config) {
  TVEDebug::OutputDebugString("TSessionContext.ApplyConfig");
  // A null configuration only raises the change event; the new-client handler in SetLink uses it
  // that way.
  if (config) {
    TVEDebug::OutputDebugStringFmt("Config: %s", config->Encode());
    std::lock_guard<RecursiveTimedMutex> guard(lock_);
    try {
      // A step that fails skips the later ones and the change event, but what was set before it
      // stays set.
      if (config->ValueExists(ConfigKey::Protocol)) {
        std::string name = ConfigValueToString(config->GetValue(ConfigKey::Protocol));
        TProtocolRegistry* registry = GlobalProtocolRegistry();
        if (!registry || !registry->Find(name))
          throw ESessionConfigException(Fmt("Protocol `%s\u00b4 not found.", name));
        IProtocolPtr p = registry->CreateProtocol(name);
        if (!p) throw ESessionConfigException("Invalid Protocol");
        SetProtocol(p);
      }
      // Runs also when the configuration names no protocol, so that an existing one takes the new
      // values. The field is read directly because GetProtocol would throw when none is set.
      if (IProtocolPtr p = [&] {
            std::lock_guard<std::mutex> l(fieldsMutex_);
            return protocol_;
          }())
        p->Configure(*config);
      if (config->ValueExists(ConfigKey::Link)) {
        std::string name = ConfigValueToString(config->GetValue(ConfigKey::Link));
        TLinkRegistry* registry = GlobalLinkRegistry();
        if (!registry || !registry->Find(name)) throw ESessionConfigException(Fmt("Link `%s\u00b4 not found.", name));
        ILinkPtr link = registry->CreateLink(name);
        if (!link) throw ESessionConfigException("Invalid Link");
        SetLink(link);
      }
      if (ILinkPtr link = [&] {
            std::lock_guard<std::mutex> l(fieldsMutex_);
            return link_;
          }())
        link->Configure(*config);
      if (config->ValueExists(ConfigKey::IdleTimeout)) {
        auto units = ConfigValueToInt(config->GetValue(ConfigKey::IdleTimeout));
        // An unreadable number counts as 10 units. The limits turn 0 into 1 and 900000 into
        // 864000. A running keep-alive thread reads the new period at its next round.
        int64_t u = units ? *units : 10;
        // A period of 0 or less would make the keep-alive spin: at least one unit.
        if (u < 1) u = 1;
        if (u > 864000) u = 864000;
        std::lock_guard<std::mutex> l(fieldsMutex_);
        idleTimeoutMs_ = static_cast<int>(u) * kIdleTimeoutUnitMs;
      }
    } catch (const ETQ52Exception& e) {
      throw ESessionConfigException(Fmt("Configuration Error: %s", e.Message()));
    }
  }
  NotifyChange();
}

ILinkPtr TSessionContext::GetLink() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  if (!link_) throw ESessionConfigException(Fmt("No %s assigned to session", "Link"));
  return link_;
}

void TSessionContext::SetLink(ILinkPtr link) {
  // Handlers are attached before the link is published in link_. A null link skips this and just
  // clears the field.
  if (auto events = std::dynamic_pointer_cast<ILinkEvents>(link)) {
    // The context owns the link, so a strong pointer in the link's handler would keep both alive.
    std::weak_ptr<TSessionContext> weak = Self();
    events->SetOnNewClientLink([weak](const ILinkPtr& newLink) {
      auto self = weak.lock();
      if (!self) return;
      TVEDebug::OutputDebugString("OnNewClientLink");
      ISessionPtr session = self->GetSession();
      if (!session) return;
      // The new client gets a context of its own in the same session. CreateContext raises the
      // new-context event before link and protocol are set.
      ISessionContextPtr c = session->CreateContext();
      c->SetInteractive(self->GetInteractive());
      c->SetLink(newLink);
      TProtocolRegistry* registry = GlobalProtocolRegistry();
      IProtocolPtr p = self->GetProtocol();
      // Creates a separate protocol object by name instead of sharing this context's. If the
      // registry does not know the name, the new context stays without a protocol.
      if (registry && registry->Find(p->ToString())) c->SetProtocol(registry->CreateProtocol(p->ToString()));
      c->ApplyConfig(nullptr);
      TVEDebug::OutputDebugString("OnNewClientLink done");
    });
    if (auto sessionEvents = std::dynamic_pointer_cast<ILinkEvents>(GetSession())) {
      // Copied once: a handler given to the session later does not reach this link. SetProtocol
      // treats its handlers the same way.
      events->SetOnSendData(sessionEvents->GetOnSendData());
      events->SetOnReceiveData(sessionEvents->GetOnReceiveData());
    }
  }
  std::lock_guard<std::mutex> l(fieldsMutex_);
  link_ = std::move(link);
}

IProtocolPtr TSessionContext::GetProtocol() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  if (!protocol_) throw ESessionConfigException(Fmt("No %s assigned to session", "Protocol"));
  return protocol_;
}

void TSessionContext::SetProtocol(IProtocolPtr protocol) {
  if (auto events = std::dynamic_pointer_cast<IProtocolEvents>(protocol)) {
    if (auto sessionEvents = std::dynamic_pointer_cast<IProtocolEvents>(GetSession())) {
      events->SetOnEncodePDU(sessionEvents->GetOnEncodePDU());
      events->SetOnDecodePDU(sessionEvents->GetOnDecodePDU());
    }
  }
  std::lock_guard<std::mutex> l(fieldsMutex_);
  protocol_ = std::move(protocol);
}

ISessionContextStatePtr TSessionContext::GetState() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return state_;
}

void TSessionContext::SetState(ISessionContextStatePtr state) {
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    state_ = std::move(state);
  }
  // Called after the guard is released, since a handler may use GetState or ToString, which take
  // fieldsMutex_ too.
  NotifyChange();
}

TSessionContextChangeEvent TSessionContext::GetOnChange() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return onChange_;
}

void TSessionContext::SetOnChange(TSessionContextChangeEvent handler) {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  onChange_ = std::move(handler);
}

bool TSessionContext::GetIsIdle() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return isIdle_;
}

void TSessionContext::SetIsIdle(bool value) {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  isIdle_ = value;
}

ISessionPtr TSessionContext::GetSession() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  // Null once the session has been destroyed, so callers have to test it.
  return session_.lock();
}

void TSessionContext::SetSession(const ISessionPtr& session) {
  ISessionPtr old = GetSession();
  if (old == session) return;
  if (old) {
    try {
      // A session that has this context as its current one drops it and falls back to its default.
      if (old->GetContext().get() == static_cast<ISessionContext*>(this)) old->SetContext(nullptr);
    } catch (const ESessionException&) {
      // the old session has no context any more
    }
  }
  std::lock_guard<std::mutex> l(fieldsMutex_);
  session_ = session;
  // The new session's handler replaces the present one, and a null session clears it. Link and
  // protocol keep the handlers they got when they were set.
  onChange_ = session ? session->GetOnSessionContextChange() : TSessionContextChangeEvent();
}

std::string TSessionContext::ToString() const {
  if (!GetSession()) return "Ended";
  // The fields are read together under their own guard, not under the
  // context lock: a text for a log line or a window never waits for a
  // command that holds the context (possibly for a dialog on the main thread).
  ILinkPtr link;
  IProtocolPtr protocol;
  ISessionContextStatePtr state;
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    link = link_;
    protocol = protocol_;
    state = state_;
  }
  std::string s = static_cast<TBaseState&>(*state).ToString() + ";";
  s += link ? Fmt("Link: %s;", link->ToString()) : std::string("Link: not configured;");
  s += protocol ? Fmt("Protocol: %s;", protocol->ToString()) : std::string("Protocol: not configured;");
  // Drops the last semicolon. A new context reads "Disconnected;Link: not configured;Protocol: not
  // configured".
  s.pop_back();
  return s;
}

void TSessionContext::WaitForData(std::chrono::milliseconds timeout) {
  ILinkPtr link;
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    link = link_;
  }
  // The wait can end on data, on Abort() or on the timeout, and the result is not passed on, so
  // callers must look for data themselves.
  if (auto w = std::dynamic_pointer_cast<ILinkDataWait>(link)) {
    w->WaitForData(timeout);
    return;
  }
  // A link that cannot tell when data arrives is asked again after a short pause.
  std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(2)));
}

int TSessionContext::IdleTimeoutMs() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return idleTimeoutMs_;
}

bool TSessionContext::HasIdleThread() const {
  std::lock_guard<std::mutex> l(fieldsMutex_);
  return idleThread_ != nullptr;
}

void TSessionContext::NotifyChange() {
  TSessionContextChangeEvent handler = GetOnChange();
  if (handler) handler(*this);
}

void TSessionContext::StartIdleThread() {
  // Called under the context lock.
  {
    std::lock_guard<std::mutex> l(fieldsMutex_);
    // Keeps it to one thread per context; after a quick reconnect an earlier thread that has not
    // ended yet simply goes on.
    if (idleThread_) return;
  }
  std::string name = Fmt("SessionContext(%s)-IdleThread", GetLink()->ToString());
  std::weak_ptr<TSessionContext> weak = Self();
  auto wake = wake_;
  // The thread records itself under the context lock, which this thread holds,
  // so it cannot look for its record before it is there.
  auto thread = TVEThread::Spawn(name, [weak, wake](TVEThread& t) { IdleThreadBody(weak, wake, t); });
  std::lock_guard<std::mutex> l(fieldsMutex_);
  idleThread_ = thread;
}

void TSessionContext::IdleThreadBody(std::weak_ptr<TSessionContext> weak, std::shared_ptr<TVEThreadLock> wake,
                                     TVEThread& thread) {
  // Forgets the thread's record; called under the context lock.
  auto endThread = [&thread](TSessionContext& c) {
    std::lock_guard<std::mutex> l(c.fieldsMutex_);
    // Cleared only if it names this thread. Connect holds lock_ as well, so it finds either a
    // thread that will go on or no record at all.
    if (c.idleThread_.get() == &thread) c.idleThread_.reset();
    TVEDebug::OutputDebugString("TSessionContext.IdleThreadTerminated");
  };
  while (!thread.Terminated()) {
    int timeoutMs;
    {
      auto c = weak.lock();
      if (!c) return;
      std::lock_guard<RecursiveTimedMutex> guard(c->lock_);
      if (thread.Terminated()) return;
      if (c->ContextState() != TSessionContextState::csConnected) {
        endThread(*c);
        return;
      }
      // SendPDU and Disconnect set the event under lock_ too, so a signal given after this reset
      // ends the wait below. A signalled wait starts the round again; only a full period without
      // one leads on to the idle command.
      wake->ResetEvent();
      timeoutMs = c->IdleTimeoutMs();
    }
    // The context is not held while waiting, so it can be released meanwhile.
    if (wake->WaitFor(static_cast<uint32_t>(timeoutMs)) != TWaitResult::wrTimeout) continue;
    if (thread.Terminated()) return;
    // Held for the rest of the round. If it becomes the last reference, the destructor runs on
    // this thread, and JoinThread then returns at once.
    auto c = weak.lock();
    if (!c) return;
    ISessionCommandPtr idle;
    {
      std::lock_guard<RecursiveTimedMutex> guard(c->lock_);
      ISessionPtr session = c->GetSession();
      ISessionCommandPtr command = session ? session->GetIdleCommand() : nullptr;
      // Checked again because state and session may have changed during the wait. A missing idle
      // command ends the thread as well.
      if (thread.Terminated() || c->ContextState() != TSessionContextState::csConnected || !command) {
        endThread(*c);
        return;
      }
      // If this does not hold, the round sends nothing and the thread waits for another period.
      if (!c->GetProtocol()->ReceivedAck() && c->GetIsIdle()) idle = command;
    }
    if (idle) {
      try {
        // TryExecute takes lock_ itself and gives up after one period, so the keep-alive is
        // dropped for this round when another command holds the context that long.
        c->TryExecute(idle, false, std::chrono::milliseconds(timeoutMs));
      } catch (const std::exception& e) {
        TVEDebug::OutputDebugStringFmt("TSessionContext.IdleThread: %s", e.what());
      } catch (...) {
        TVEDebug::OutputDebugString("TSessionContext.IdleThread: unknown exception");
      }
    }
  }
}

}  // namespace tavrilon

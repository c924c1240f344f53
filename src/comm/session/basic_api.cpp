/*
 * Turns device operations into command objects and hands them to the session, or to the innermost
 * open batch when there is one. A single operation is wrapped between a connect and a disconnect,
 * and callers wait on the command returned to them. Events travel the other way: the session calls
 * forwarders that hold a shared gate rather than this object, so an event arriving after the API
 * is gone is dropped. A session has to be set before work is queued, and each BeginBatch needs its
 * EndBatch, since only the outermost batch is queued.
 */
#include "comm/session/basic_api.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <QScopeGuard>

#include "comm/links/configuration.h"
#include "comm/session/session.h"
#include "foundation/main_thread.h"

namespace tavrilon {

TBasicAPI::TBasicAPI(const std::string& name) : gate_(std::make_shared<TGate>()), name_(name) { gate_->api = this; }

TBasicAPI::~TBasicAPI() {
  // The gate closes before the session ends, so events raised by EndSession no longer reach
  // handlers of an object being destroyed. Exceptions are swallowed below because one leaving a
  // destructor would terminate the program.
  CloseGate();
  try {
    SetSession(nullptr);
  } catch (...) {
  }
}

void TBasicAPI::CloseGate() {
  const int self = CurrentThreadId();
  std::unique_lock<std::mutex> l(gate_->mutex);
  // From here on new forwarders return without calling a handler; only those already listed in
  // inside have to be waited for.
  gate_->api = nullptr;
  // A forwarder on this thread (the API destroyed from its own handler) only has to return.
  auto othersInside = [&] {
    return std::any_of(gate_->inside.begin(), gate_->inside.end(), [self](int id) { return id != self; });
  };
  while (othersInside()) {
    if (!IsMainThread()) {
      gate_->left.wait(l);
      continue;
    }
    // A handler may wait for a call to the main thread: serve them meanwhile.
    if (gate_->left.wait_for(l, std::chrono::milliseconds(10), [&] { return !othersInside(); })) break;
    // The lock is released while serving: a forwarder needs this mutex to leave the gate, and so
    // does a served call that raises an event.
    l.unlock();
    ServeMainThreadQueue(1);
    l.lock();
  }
}

void TBasicAPI::CreateSession() {
  auto session = TSession::Create();
  // The forwarders are installed before the session is named and gets its idle command, so events
  // from those steps already reach the API's handlers.
  SetSession(session);
  if (!name_.empty()) session->SetName(name_);
  if (OnSessionChange) OnSessionChange(session);
  session->SetIdleCommand(std::make_shared<TIdle>());
}

void TBasicAPI::SetSession(const ISessionPtr& value) {
  // The old session is ended before the new one takes its place; passing null just ends it.
  if (session_) session_->EndSession();
  session_ = value;
  if (!value) return;
  value->GetContext()->SetInteractive(interactive_);
  // Calls `f` with this API when it still exists; the API is not destroyed
  // before `f` returns.
  auto with = [gate = gate_](auto&& f) {
    const int self = CurrentThreadId();
    TBasicAPI* api;
    {
      std::lock_guard<std::mutex> l(gate->mutex);
      api = gate->api;
      if (!api) return;
      // One entry is made per call, not per thread. If a handler on thread 7 triggers another
      // event, inside holds 7 twice, and leaving the inner call erases one entry, so the thread
      // still counts as inside.
      gate->inside.push_back(self);
    }
    auto leave = qScopeGuard([&] {
      std::lock_guard<std::mutex> l(gate->mutex);
      gate->inside.erase(std::find(gate->inside.begin(), gate->inside.end(), self));
      gate->left.notify_all();
    });
    // The handler runs without the gate's mutex, so it may raise further events. The entry in
    // inside is what keeps CloseGate on another thread waiting until it returns or throws.
    f(*api);
  };
  value->SetOnSessionChange([with](const ISessionPtr& s) {
    with([&](TBasicAPI& api) {
      if (api.OnSessionChange) api.OnSessionChange(s);
    });
  });
  value->SetOnSessionContextChange([with](ISessionContext& c) {
    with([&](TBasicAPI& api) {
      if (api.OnSessionContextChange) api.OnSessionContextChange(c);
    });
  });
  value->SetOnSessionNewContext([with](ISession& s, const ISessionContextPtr& c) {
    with([&](TBasicAPI& api) {
      if (api.OnSessionNewContext) api.OnSessionNewContext(s, c);
    });
  });
  value->SetOnSessionQueueCommand([with](const ISessionPtr& s, const ISessionCommandPtr& c) {
    with([&](TBasicAPI& api) {
      if (api.OnSessionQueueCommand) api.OnSessionQueueCommand(s, c);
    });
  });
  // Link and protocol events are connected only when the session object also implements those
  // interfaces.
  if (auto link = std::dynamic_pointer_cast<ILinkEvents>(value)) {
    link->SetOnSendData([with](ILink& l, ByteSpan b) {
      with([&](TBasicAPI& api) {
        if (api.OnSendData) api.OnSendData(l, b);
      });
    });
    link->SetOnReceiveData([with](ILink& l, ByteSpan b) {
      with([&](TBasicAPI& api) {
        if (api.OnReceiveData) api.OnReceiveData(l, b);
      });
    });
  }
  if (auto protocol = std::dynamic_pointer_cast<IProtocolEvents>(value)) {
    protocol->SetOnEncodePDU([with](IProtocol& p, TPDU& u) {
      with([&](TBasicAPI& api) {
        if (api.OnEncodePDU) api.OnEncodePDU(p, u);
      });
    });
    protocol->SetOnDecodePDU([with](IProtocol& p, TPDU& u) {
      with([&](TBasicAPI& api) {
        if (api.OnDecodePDU) api.OnDecodePDU(p, u);
      });
    });
  }
}

void TBasicAPI::SetInteractiveSession(bool value) {
  // Remembered even without a session, because SetSession applies it to the next one.
  interactive_ = value;
  if (!session_) return;
  session_->GetContext()->SetInteractive(value);
}

TBasicAPI& TBasicAPI::BeginBatch(const std::string& caption) {
  auto batch = std::make_shared<TBatchCommand>(caption);
  // Submitted before it is pushed, so a nested batch is added to the enclosing one and not to
  // itself. An outermost batch comes back from SubmitCommand unqueued.
  SubmitCommand(batch);
  batches_.push(batch);
  return *this;
}

APIBatchResultPtr TBasicAPI::EndBatch() {
  if (batches_.empty()) throw std::out_of_range("Stack is empty");
  IBatchCommandPtr batch = batches_.top();
  batches_.pop();
  // With batch B opened inside A, the first EndBatch returns B without queueing it, as it runs as
  // a step of A; the second one queues A.
  if (batches_.empty()) batch->QueueCommand(session_);
  return batch;
}

ICommandPtr TBasicAPI::ConfigureSession(const IConfigurationPtr& config) {
  auto command = std::make_shared<TConfigure>(config);
  if (!batches_.empty()) {
    bool primary = primaryMark_;
    // The mark applies to one command only and is cleared before the add.
    primaryMark_ = false;
    batches_.top()->Add(command, primary);
  } else {
    command->QueueCommand(session_);
  }
  return command;
}

ICommandPtr TBasicAPI::ConfigureSession(const std::string& json) {
  return ConfigureSession(std::make_shared<TConfiguration>(json));
}

// Chooses how a command reaches the session: as a step of the open batch, held back as a new
// batch, queued bare, or wrapped. Callers must wait on the returned pointer, which for a wrapped
// operation is the wrapper and not the command passed in.
ICommandPtr TBasicAPI::SubmitCommand(const std::shared_ptr<TCommandCore>& command) {
  // Set before queueing, so that early changes are reported too. When the command is added to a
  // batch or wrapper, Add replaces this handler with one forwarding to the parent.
  if (OnCommandChange) command->SetOnChange(OnCommandChange);
  if (!batches_.empty()) {
    bool primary = primaryMark_;
    primaryMark_ = false;
    batches_.top()->Add(command, primary);
    return command;
  }
  if (std::dynamic_pointer_cast<TBatchCommand>(command)) return command;
  // These are queued bare: a composite that starts disconnected closes the link at its end, which
  // would undo an explicit connect at once.
  if (std::dynamic_pointer_cast<TConnect>(command) || std::dynamic_pointer_cast<TDisconnect>(command)) {
    command->QueueCommand(session_);
    return command;
  }
  auto wrapper = std::make_shared<TCompositeCommand>();
  wrapper->Add(std::make_shared<TConnect>(), false);
  // Added as primary to displace the connect, which became primary by being first. The wrapper's
  // GetCommandResult therefore yields this operation's result.
  wrapper->Add(command, true);
  wrapper->Add(std::make_shared<TDisconnect>(), false);
  if (OnCommandChange) {
    // The operation's own progress reaches the caller through the wrapper.
    wrapper->SetOnChange(OnCommandChange);
  }
  wrapper->QueueCommand(session_);
  return wrapper;
}

ICommandPtr TBasicAPI::Connect(const std::string& password) {
  return SubmitCommand(std::make_shared<TConnect>(password));
}
ICommandPtr TBasicAPI::Disconnect() { return SubmitCommand(std::make_shared<TDisconnect>()); }
ICommandPtr TBasicAPI::DownloadFirmware(const std::string& fileName) {
  return SubmitCommand(std::make_shared<TDownloadFirmware>("", fileName));
}
ICommandPtr TBasicAPI::SetTime(const std::string& clock) { return SubmitCommand(std::make_shared<TSetTime>(clock)); }
ICommandPtr TBasicAPI::GetTime() { return SubmitCommand(std::make_shared<TGetTime>()); }
ICommandPtr TBasicAPI::WhatFiles() { return SubmitCommand(std::make_shared<TWhatFiles>()); }
ICommandPtr TBasicAPI::SetPassword(const std::string& password) {
  return SubmitCommand(std::make_shared<TSetPassword>(password));
}
ICommandPtr TBasicAPI::AckCall(bool clearData) { return SubmitCommand(std::make_shared<TAckCall>(clearData)); }

ICommandPtr TBasicAPI::SendFile(const std::string& tqFile, const std::string& pcFile, const std::string& caption,
                                bool freeStreamWhenDone) {
  auto c = std::make_shared<TSendFile>(tqFile, pcFile, caption);
  // Set before submitting, because the command may start on the session's thread as soon as it is
  // queued.
  c->SetFreeStreamWhenDone(freeStreamWhenDone);
  return SubmitCommand(c);
}

ICommandPtr TBasicAPI::SendFile(const std::string& tqFile, TStreamPtr stream, const std::string& caption) {
  return SubmitCommand(std::make_shared<TSendFile>(tqFile, std::move(stream), caption));
}

ICommandPtr TBasicAPI::GetFile(const std::string& tqFile, const std::string& pcFile, const std::string& caption,
                               bool freeStreamWhenDone) {
  auto c = std::make_shared<TGetFile>(tqFile, pcFile, caption);
  c->SetFreeStreamWhenDone(freeStreamWhenDone);
  return SubmitCommand(c);
}

ICommandPtr TBasicAPI::GetFile(const std::string& tqFile, TStreamPtr stream, const std::string& caption) {
  return SubmitCommand(std::make_shared<TGetFile>(tqFile, std::move(stream), caption));
}

ICommandPtr TBasicAPI::FileVersions() { return SubmitCommand(std::make_shared<TFileVersions>()); }
ICommandPtr TBasicAPI::ListDirectory() { return SubmitCommand(std::make_shared<TListDirectory>()); }
ICommandPtr TBasicAPI::FormatMemory() { return SubmitCommand(std::make_shared<TFormatMemory>()); }
ICommandPtr TBasicAPI::Callback(const std::string& caption, TCallback::Proc proc) {
  return SubmitCommand(std::make_shared<TCallback>(caption, std::move(proc)));
}

}  // namespace tavrilon

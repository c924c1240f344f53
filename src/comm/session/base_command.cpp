#include "comm/session/base_command.h"

#include <thread>

#include "comm/session/session_context.h"
#include "foundation/debug_output.h"
#include "foundation/readable.h"

namespace tavrilon {

using Clock = std::chrono::steady_clock;

TCommandCore::TCommandCore(std::string caption) : caption_(std::move(caption)) {}

bool TCommandCore::GetAborted() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return aborted_;
}

void TCommandCore::SetAborted(bool value) {
  if (!value) return;
  ISessionCommandPtr sub;
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    aborted_ = true;
    sub = executingSubCmd_;
  }
  SetStatus("Aborted");
  // The sub-command and the handlers are called outside the monitor, so an
  // abort from another thread never waits for a change notification.
  if (sub) sub->Abort();
  TSessionCommandNotifyEvent handler = GetOnAbort();
  if (handler) handler(AsSessionCommand());
}

std::string TCommandCore::GetCaption() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return caption_;
}

void TCommandCore::SetCaption(const std::string& value) {
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    caption_ = value;
  }
  NotifyChange();
}

std::string TCommandCore::GetStatus() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return status_;
}

void TCommandCore::SetStatus(const std::string& value) {
  SetStatusQuietly(value);
  NotifyChange();
}

void TCommandCore::SetStatusQuietly(const std::string& value) {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  status_ = value;
}

TProgress TCommandCore::GetProgress() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return progress_;
}

void TCommandCore::SetProgress(const TProgress& value) {
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    progress_ = value;
  }
  NotifyChange();
}

TProgressChangeEvent TCommandCore::GetOnChange() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return onChange_;
}

void TCommandCore::SetOnChange(TProgressChangeEvent handler) {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  onChange_ = std::move(handler);
}

std::string TCommandCore::ToString() const {
  std::string caption = GetCaption();
  return caption.empty() ? ClassName() : caption;
}

void TCommandCore::NotifyChange(const IProgressPtr& node) {
  TProgressChangeEvent handler = GetOnChange();
  if (!handler) return;
  handler(node ? node : IProgressPtr(SelfCore()));
}

void TCommandCore::SubCommandChanged(const IProgressPtr& node) { NotifyChange(node); }

void TCommandCore::SetOnAbort(TSessionCommandNotifyEvent handler) {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  onAbort_ = std::move(handler);
}

TSessionCommandNotifyEvent TCommandCore::GetOnAbort() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return onAbort_;
}

ISessionContextPtr TCommandCore::GetContext() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  return context_;
}

void TCommandCore::SetContext(const ISessionContextPtr& context) {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  context_ = context;
}

ISessionContextPtr TCommandCore::RequireContext() const {
  ISessionContextPtr c = GetContext();
  if (!c) throw ESessionException("No session context");
  return c;
}

void TCommandCore::QueueCommand(const ISessionPtr& session) {
  if (!session) throw ECommandException("No session");
  // The status is set before the command can start, and no lock of this
  // command is held while the session and its handlers take theirs.  It is
  // told only once the session holds the command: the session's queue
  // handler may give the command the watcher that is to hear of it (a
  // progress window's node, which reads the command as it finds it), and the
  // watcher it had before is not to hear of it any more.
  std::string before = GetStatus();
  SetStatusQuietly("Queued");
  try {
    session->QueueCommand(AsSessionCommand());
  } catch (...) {
    SetStatusQuietly(before);
    throw;
  }
  // By now the command may be running: the watcher reads the status of this
  // moment, not "Queued".
  NotifyChange();
}

void TCommandCore::BeginExecute() {
  commandLock_.lock();
  executing_ = true;
  ISessionContextPtr c = GetContext();
  if (c) {
    contextWasIdle_ = c->GetIsIdle();
    c->SetIsIdle(false);
  }
  if (Future().GetResultAvailable()) Future().Reset();
}

void TCommandCore::EndExecute() {
  ISessionContextPtr c = GetContext();
  if (c) c->SetIsIdle(contextWasIdle_ || isIdleCommand_);
  commandLock_.unlock();
  CheckAborted();
}

void TCommandCore::Fail(std::exception_ptr e) {
  Future().SetException(e);
  if (!GetAborted()) {
    std::string message = "Unknown error";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      message = ex.what();
    } catch (...) {
    }
    UpdateProgress("SM", {TProgressStatus::psError, message});
  } else {
    SetStatus("Aborted");
  }
  Future().SetResultAvailable();
}

void TCommandCore::ExecuteSubCommand(const ISessionCommandPtr& command, bool propagateError) {
  CheckAborted();
  {
    std::lock_guard<std::recursive_mutex> l(monitor_);
    executingSubCmd_ = command;
  }
  struct ClearSub {
    TCommandCore* self;
    ~ClearSub() {
      std::lock_guard<std::recursive_mutex> l(self->monitor_);
      self->executingSubCmd_.reset();
    }
  } clearSub{this};
  SetStatus("Executing: " + command->ToString());
  if (!command->GetOnAbort()) command->SetOnAbort(GetOnAbort());
  if (!command->GetOnChange()) {
    std::weak_ptr<TCommandCore> weak = SelfCore();
    command->SetOnChange([weak](const IProgressPtr& node) {
      if (auto self = weak.lock()) self->SubCommandChanged(node);
    });
  }
  try {
    RequireContext()->Execute(command, propagateError);
  } catch (...) {
    SetStatus(Fmt("%s: %s", command->ToString(), command->GetStatus()));
    throw;
  }
}

void TCommandCore::CheckAborted() const {
  std::lock_guard<std::recursive_mutex> l(monitor_);
  if (aborted_) throw ECommandAbortException(status_.empty() ? std::string("Aborted") : status_);
}

namespace {

// Whether `unit` is `earlier` received again: a repeated frame, not a new reply.
bool IsRepeat(const TPDU& unit, const TPDU* earlier) {
  return earlier && unit.Status() == TPDUStatus::psOk && unit.SeqSet() && earlier->SeqSet() &&
         unit.Typ() == earlier->Typ() && unit.Seq() == earlier->Seq() && unit.Data() == earlier->Data();
}

}  // namespace

TPDU TCommandCore::SendAndWait(TPDU& request, uint32_t timeoutMs, int retries, const TPDU* repeatOf) {
  ISessionContextPtr context = RequireContext();
  auto waitable = std::dynamic_pointer_cast<TSessionContext>(context);
  const auto period = std::chrono::milliseconds(timeoutMs);
  std::optional<ECommandException> kept;
  // Set when a reply to the previous request came in: the request loses its
  // number and is numbered afresh when it is sent again (or when this call
  // ends), but the reply to the number it went out with is still its answer.
  struct TRenumber {
    TPDU& request;
    bool pending = false;
    void Apply() {
      if (pending) request.ClearSeq();
      pending = false;
    }
    ~TRenumber() { Apply(); }
  } renumber{request};
  for (int attempt = 0; retries >= 0 && attempt <= retries; ++attempt) {
    // An abort takes effect before the next request, also on a link so fast
    // that a reply is always waiting.
    CheckAborted();
    renumber.Apply();
    if (!context->ReceivedAck()) context->SendPDU(request);
    auto deadline = Clock::now() + period;
    if (timeoutMs < 100) UpdateProgress("S", {TProgressStatus::psWaiting});
    for (;;) {
      std::optional<TPDU> unit = context->ReceivePDU();
      if (unit) {
        if ((TPDU::IsKnownTyp(unit->Typ()) && unit->Code() == TPDUCode::pcInit) || IsRepeat(*unit, repeatOf)) {
          // Discarded without waiting, but the time it took still counts.
          if (Clock::now() >= deadline) break;
          CheckAborted();
          continue;
        }
        if (unit->Status() == TPDUStatus::psOk) unit->SetStatus(request.CheckReply(*unit));
        if (unit->Status() == TPDUStatus::psOk) return std::move(*unit);
        if (unit->Status() == TPDUStatus::psESync && request.SeqSet() && unit->SeqSet() &&
            request.Seq() == static_cast<uint8_t>(unit->Seq() + 1)) {
          // The answer to the previous request: this one is numbered afresh when sent again.
          renumber.pending = true;
        } else if (!kept) {
          kept.emplace(Fmt("Response status: %s", TVEEnum<TPDUStatus>::Readable(unit->Status(), 2)), &*unit);
          UpdateProgress("M", {kept->Message() + "; Retrying packet..."});
          deadline = Clock::now() + 2 * period;
        }
      }
      if (context->ReceivedError()) throw ECommandException("Communication error");
      auto now = Clock::now();
      if (now >= deadline) break;
      if (!unit) {
        auto step = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(100));
        if (waitable)
          waitable->WaitForData(std::chrono::duration_cast<std::chrono::milliseconds>(step) +
                                std::chrono::milliseconds(1));
        else
          std::this_thread::sleep_for(std::min<Clock::duration>(step, std::chrono::milliseconds(2)));
      }
      CheckAborted();
    }
  }
  if (kept) throw *kept;
  throw ECommandTimeoutException("No response");
}

void TCommandCore::CheckResponseCode(const TPDU& reply, TPDUCode expected) {
  if (reply.Code() != expected)
    throw ECommandException(Fmt("Unexpected response code: %s\r\nExpected: %s", TPDU::CodeToStr(reply.Code()),
                                TPDU::CodeToStr(expected)));
}

void TCommandCore::CheckResponseCode(const TPDU& reply, std::initializer_list<TPDUCode> expected) {
  TPDUCode code = reply.Code();
  std::string names;
  for (TPDUCode c : expected) {
    if (c == code) return;
    if (!names.empty()) names += ", ";
    names += TPDU::CodeToStr(c);
  }
  throw ECommandException(
      Fmt("Unexpected response code: %s\r\nExpected one of: %s", TPDU::CodeToStr(code), names));
}

void TCommandCore::UpdateProgress(const std::string& letters, const std::vector<TProgressArg>& values) {
  TProgress p = GetProgress();
  auto intOf = [](const TProgressArg& a) -> int32_t {
    if (auto i = std::get_if<int64_t>(&a.value)) return static_cast<int32_t>(*i);
    return 0;
  };
  for (size_t i = 0; i < letters.size() && i < values.size(); ++i) {
    switch (std::toupper(static_cast<unsigned char>(letters[i]))) {
      case '<':
        p.Min = intOf(values[i]);
        break;
      case '>':
        p.Max = intOf(values[i]);
        break;
      case 'P':
        p.Pos = intOf(values[i]);
        break;
      case 'S':
        p.Status = static_cast<TProgressStatus>(intOf(values[i]));
        break;
      case 'M':
        if (auto s = std::get_if<std::string>(&values[i].value)) SetStatus(*s);
        break;
      default:
        break;
    }
  }
  SetProgress(p);
}

}  // namespace tavrilon

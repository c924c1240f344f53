/*
 * Runs the exchanges with the device as commands: a request TPDU goes out through SendAndWait, the
 * reply is checked where its code matters, and SetResult delivers the outcome; an exception ends
 * the command without one. TConnect runs TDetectProtocolVersion and TConfigure as sub-commands
 * before its own handshake and login. TDisconnect and TIdle look at the context state first, since
 * the link may already be down. A request object that is used again calls ClearSeq, so that the
 * context numbers the next send anew.
 */
#include "comm/session/device_commands.h"

#include <charconv>

#include "comm/links/configuration.h"
#include "comm/session/comm_settings.h"
#include "comm/session/connect_form.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

Bytes AsciiBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Login and password change share this form: the text and one zero byte, so "ab" becomes 61 62 00
// and an empty password a single 00.
Bytes PasswordPayload(const std::string& password) {
  Bytes b = AsciiBytes(password);
  b.push_back(0);
  return b;
}

}  // namespace

// ---- TConnect

TConnect::TConnect(const std::string& password, const std::string& caption)
    : TBaseCommand(caption), password_(password.empty() ? TCommSettings::GlobalPassword() : password) {
  isIdleCommand_ = true;
}

void TConnect::DisconnectRequest(TPDU& request) {
  request.ClearSeq();
  request.SetCode(TPDUCode::pcDisconnect);
  request.SetData(Bytes{0});
  SendAndWait(request);
}

void TConnect::Execute() {
  UpdateProgress(">M", {1, "Connecting..."});
  ISessionContextPtr context = RequireContext();
  // False means that this call did not open the link: the context was connected already, so there
  // is no handshake to do.
  if (!context->Connect()) {
    SetResult(true);
    return;
  }
  try {
    SetStatus("Link up, connecting...");
    TPDU request(TPDUCode::pcConnect);
    std::shared_ptr<TDetectProtocolVersion> detection;
    if (context->GetProtocol()->ProtocolVersion() >= 3) detection = std::make_shared<TDetectProtocolVersion>();
    // Counts the timeouts of detection and handshake together. On an interactive context the third
    // opens the dialog; the sixteenth (16 > 15) is passed on. Entering a password starts the count
    // again.
    int timeouts = 0;
    for (;;) {
      std::optional<TPDU> reply;
      while (!reply) {
        try {
          if (detection) {
            ExecuteSubCommand(detection, true);
            // Without a detected version the configuration stays as it is. Version 2 sets
            // "Compress" to 0, version 3 to 1; "ConnectedConfig" has to be 1 because a connected
            // state accepts no other configuration.
            if (detection->GetResultAvailable() && !detection->GetException() &&
                context->GetProtocol()->ProtocolVersion() >= 3) {
              int32_t version = detection->GetResult();
              auto config = std::make_shared<TConfiguration>(
                  Fmt("{\"ConnectedConfig\":1,\"%s\":%d}", "Compress", version >= 3 ? 1 : 0));
              ExecuteSubCommand(std::make_shared<TConfigure>(config, "Configure protocol"), false);
            }
            // Later rounds, also those after a password prompt, go straight to pcConnect. A
            // timeout thrown above skips this line, so detection is tried again.
            detection.reset();
          } else {
            reply = SendAndWait(request, 1000, 1);
            CheckResponseCode(*reply, {TPDUCode::pcInit, TPDUCode::pcAck});
          }
        } catch (const ECommandTimeoutException&) {
          ++timeouts;
          if (timeouts == 3 && context->GetInteractive()) {
            if (TConnectForm::ShowConnectModal() != mrOk) SetAborted(true);
          } else if (timeouts > 15) {
            throw;
          }
        }
      }
      if (reply->DataString() != "Login required") break;

      if (password_.empty()) {
        std::string entered = password_;
        if (TConnectForm::ShowPasswordModal(entered) != mrOk) SetAborted(true);
        password_ = entered;
        CheckAborted();
        if (password_.empty()) throw ECommandLoginRequired("Password required");
        timeouts = 0;
        continue;  // the handshake starts again and now finds a password
      }

      SetStatus("Connected, login...");
      request.ClearSeq();
      request.SetCode(TPDUCode::pcLogin);
      request.SetData(Bytes());
      TPDU loginReply = SendAndWait(request);
      CheckResponseCode(loginReply, TPDUCode::pcLogin);
      // Login takes two exchanges: the password goes out, in a pcAck unit, only after pcLogin was
      // answered with pcLogin.
      request.ClearSeq();
      request.SetCode(TPDUCode::pcAck);
      request.SetData(PasswordPayload(password_));
      TPDU answer = SendAndWait(request);
      CheckResponseCode(answer, {TPDUCode::pcAck, TPDUCode::pcNack, TPDUCode::pcError});
      if (answer.Code() == TPDUCode::pcAck) break;
      const bool wrong = answer.Code() == TPDUCode::pcNack;
      DisconnectRequest(request);
      throw ECommandLoginRequired(wrong ? "Wrong password" : "Login failed");
    }
  } catch (...) {
    // Gives back the Connect() made above; otherwise the context would stay connected without a
    // completed handshake.
    try {
      context->Disconnect();
    } catch (const std::exception&) {
      // the failure that got here is the one to report
    }
    throw;
  }
  SetResult(true);
}

// ---- TDetectProtocolVersion

void TDetectProtocolVersion::Execute() {
  TPDU request(TPDUCode::pcInit);
  TPDU reply = SendAndWait(request, 500, 4);
  CheckResponseCode(reply, {TPDUCode::pcNack, TPDUCode::pcAck});
  int32_t version = -1;
  // "V3" gives 3, while "V3x" fails the full-length test and keeps -1. A text that does not start
  // with 'V' ends the command without a result, which TConnect tests for.
  if (reply.Code() == TPDUCode::pcAck && reply.Data().size() >= 2) {
    std::string text = reply.DataString();
    if (text.empty() || text[0] != 'V') return;  // no version named: no result
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && text.size() > 1) version = v;
  }
  // A Nack, a short Ack or an unreadable number falls back to the configured protocol, capped at
  // 2: 3 gives 2, 1 stays 1.
  if (version == -1) version = std::min(RequireContext()->GetProtocol()->ProtocolVersion(), 2);
  SetStatus(Fmt("Detected protocol V%d", version));
  SetResult(version);
}

// ---- TConfigure

TConfigure::TConfigure(IConfigurationPtr config, const std::string& caption)
    : TBaseCommand(caption), config_(std::move(config)) {}

void TConfigure::Execute() {
  RequireContext()->Configure(config_);
  SetResult(true);
}

// ---- TDisconnect

void TDisconnect::Execute() {
  ISessionContextPtr context = RequireContext();
  if (context->ContextState() != TSessionContextState::csConnected) {
    SetResult(false);
    return;
  }
  SetStatus("Disconnecting...");
  try {
    TPDU request(TPDUCode::pcDisconnect);
    SendAndWait(request, 1000, 1);
  } catch (const ECommandTimeoutException&) {
    // a device that does not answer is disconnected all the same
  } catch (...) {
    // Tested again because the state may have changed during the exchange, and a disconnected
    // state refuses Disconnect() with an exception.
    if (context->ContextState() == TSessionContextState::csConnected) context->Disconnect();
    throw;
  }
  if (context->ContextState() == TSessionContextState::csConnected) context->Disconnect();
  SetResult(true);
}

// ---- TIdle

void TIdle::Execute() {
  ISessionContextPtr context = RequireContext();
  if (context->ContextState() == TSessionContextState::csConnected) {
    try {
      TPDU request(TPDUCode::pcIdle);
      TPDU reply = SendAndWait(request);
      // Another reply code leaves the count as it was. The count lives in the command object, so
      // it carries over from one keep-alive run to the next.
      if (reply.Code() == TPDUCode::pcIdle) errorCount_ = 0;
    } catch (const std::exception&) {
      if (++errorCount_ > 3) {
        try {
          context->Disconnect();
        } catch (const std::exception&) {
        }
      }
    }
  }
  SetResult(errorCount_.load());
}

// ---- Clock, listings, password, call acknowledge, format

void TGetTime::Execute() {
  TPDU request(TPDUCode::pcTime);
  TPDU reply = SendAndWait(request);
  SetResult(reply.DataString());
}

void TSetTime::Execute() {
  TPDU request(TPDUCode::pcTime, AsciiBytes(time_), 0);
  request.ClearSeq();
  TPDU reply = SendAndWait(request);
  CheckResponseCode(reply, TPDUCode::pcAck);
  std::string text = reply.DataString();
  SetStatus("OK: " + text);
  SetResult(text);
}

void TListingCommand::Execute() {
  // Subclasses supply only the request code; the payload is passed on unparsed.
  TPDU request(RequestCode());
  TPDU reply = SendAndWait(request);
  SetResult(reply.Data());
}

void TSetPassword::Execute() {
  TPDU request(TPDUCode::pcSetPassword, PasswordPayload(password_), 0);
  request.ClearSeq();
  SendAndWait(request);
  SetResult(true);
}

void TAckCall::Execute() {
  // clearData_ travels as the single character '1'; when it is false the unit has no payload.
  TPDU request(TPDUCode::pcAckCall, clearData_ ? Bytes{'1'} : Bytes(), 0);
  request.ClearSeq();
  SendAndWait(request);
  SetResult(true);
}

void TFormatMemory::Execute() {
  TPDU request(TPDUCode::pcFormat);
  SendAndWait(request);
  SetResult(true);
}

void TCallback::Execute() {
  // An empty callback still gives the result true; an exception from the callback skips SetResult.
  if (proc_) proc_(AsSessionCommand());
  SetResult(true);
}

}  // namespace tavrilon

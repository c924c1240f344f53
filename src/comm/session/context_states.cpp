/*
 * Implements the connection states a session context delegates to. The base state refuses every
 * operation by throwing, and each derived state overrides what it permits. Connecting and
 * disconnecting replace the context's state object, while nested connects are only counted, so the
 * link closes with the outermost disconnect.
 */
#include "comm/session/context_states.h"

#include "comm/comm_exceptions.h"
#include "foundation/readable.h"

namespace tavrilon {

std::string TBaseState::ToString() const { return TVEEnum<TSessionContextState>::Readable(ContextState(), 2); }

void TBaseState::InvalidState(const std::string& operation) const {
  throw ESessionStateException(Fmt("%s: Invalid state: %s", operation, ToString()));
}

void TBaseState::Configure(ISessionContext&, const IConfigurationPtr&) { InvalidState("Configure"); }
bool TBaseState::Connect(ISessionContext&) { InvalidState("Connect"); }
void TBaseState::Disconnect(ISessionContext&) { InvalidState("Disconnect"); }
std::optional<TPDU> TBaseState::ReceivePDU(ISessionContext&) { InvalidState("ReceivePDU"); }
void TBaseState::SendPDU(ISessionContext&, TPDU&) { InvalidState("SendPDU"); }
bool TBaseState::ReceivedAck(ISessionContext&) { InvalidState("ReceivedAck"); }
bool TBaseState::ReceivedError(ISessionContext&) { InvalidState("ReceivedError"); }

void TConfigurableState::Configure(ISessionContext& context, const IConfigurationPtr& config) {
  context.ApplyConfig(config);
}

bool TDisconnectedState::Connect(ISessionContext& context) {
  // Opened before the state changes: if Open throws, the context stays disconnected.
  context.GetLink()->Open();
  context.SetState(std::make_shared<TConnectedState>());
  return true;
}

void TConnectedState::Configure(ISessionContext& context, const IConfigurationPtr& config) {
  // While connected, a configuration is accepted only if it carries ConnectedConfig with the value
  // 1; a null one is refused.
  if (config && config->ValueExists("ConnectedConfig") &&
      ConfigValueToInt(config->GetValue("ConnectedConfig")) == 1) {
    context.ApplyConfig(config);
    return;
  }
  InvalidState("Configure");
}

bool TConnectedState::Connect(ISessionContext&) {
  // False tells the caller that the link was already open.
  ++connectCount_;
  return false;
}

void TConnectedState::Disconnect(ISessionContext& context) {
  // With connectCount_ at 2, two disconnects only count down and the third closes the link.
  if (connectCount_ > 0) {
    --connectCount_;
    return;
  }
  // Keep the link and protocol: switching the state may release the last
  // reference to this object.
  ILinkPtr link = context.GetLink();
  IProtocolPtr protocol = context.GetProtocol();
  // The state changes first, so the context already counts as disconnected if ResetState or Close
  // throws. Members must not be touched after this line.
  context.SetState(std::make_shared<TDisconnectedState>());
  protocol->ResetState();
  link->Close();
}

std::optional<TPDU> TConnectedState::ReceivePDU(ISessionContext& context) {
  Bytes bytes = context.GetLink()->Read();
  return context.GetProtocol()->Decode(bytes, true);
}

void TConnectedState::SendPDU(ISessionContext& context, TPDU& unit) {
  Bytes bytes = context.GetProtocol()->Encode(unit);
  context.GetLink()->Write(bytes);
}

bool TConnectedState::ReceivedAck(ISessionContext& context) { return context.GetProtocol()->ReceivedAck(); }
bool TConnectedState::ReceivedError(ISessionContext& context) { return context.GetProtocol()->ReceivedError(); }

}  // namespace tavrilon

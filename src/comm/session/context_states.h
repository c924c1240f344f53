// The connection states of a session context: disconnected and connected.
// Every operation that a state does not allow raises ESessionStateException
// "<operation>: Invalid state: <state>".
#pragma once

#include <string>

#include "comm/interfaces.h"

namespace tavrilon {

class TBaseState : public ISessionContextState {
 public:
  void Configure(ISessionContext& context, const IConfigurationPtr& config) override;
  bool Connect(ISessionContext& context) override;
  void Disconnect(ISessionContext& context) override;
  std::optional<TPDU> ReceivePDU(ISessionContext& context) override;
  void SendPDU(ISessionContext& context, TPDU& unit) override;
  bool ReceivedAck(ISessionContext& context) override;
  bool ReceivedError(ISessionContext& context) override;
  // "Disconnected" or "Connected".
  std::string ToString() const;

 protected:
  [[noreturn]] void InvalidState(const std::string& operation) const;
};

class TConfigurableState : public TBaseState {
 public:
  void Configure(ISessionContext& context, const IConfigurationPtr& config) override;
};

class TDisconnectedState : public TConfigurableState {
 public:
  // Opens the link and makes the context connected.
  bool Connect(ISessionContext& context) override;
  TSessionContextState ContextState() const override { return TSessionContextState::csDisconnected; }
};

class TConnectedState : public TBaseState {
 public:
  // Only a configuration with "ConnectedConfig": 1 may be applied while connected.
  void Configure(ISessionContext& context, const IConfigurationPtr& config) override;
  bool Connect(ISessionContext& context) override;
  void Disconnect(ISessionContext& context) override;
  std::optional<TPDU> ReceivePDU(ISessionContext& context) override;
  void SendPDU(ISessionContext& context, TPDU& unit) override;
  bool ReceivedAck(ISessionContext& context) override;
  bool ReceivedError(ISessionContext& context) override;
  TSessionContextState ContextState() const override { return TSessionContextState::csConnected; }
  int ConnectCount() const { return connectCount_; }

 private:
  int connectCount_ = 0;  // nested connects beyond the first
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TSessionContextState, "csDisconnected", "csConnected");

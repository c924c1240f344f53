// The interfaces through which links, protocols, session contexts, their
// states and connection configurations see each other.  Objects are shared
// through std::shared_ptr; events are std::function handlers (empty: none).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "comm/config_value.h"
#include "comm/pdu.h"
#include "foundation/bytes.h"

namespace tavrilon {

class TVEHardwareId;  // parsed hardware-id text of a port (foundation)

class ILink;
class IProtocol;
class IConfiguration;
class ISessionContext;
class ISessionContextState;
class ISessionContextStats;
// Declared with the command and session layer.
class ISession;
class ISessionCommand;

using ILinkPtr = std::shared_ptr<ILink>;
using IProtocolPtr = std::shared_ptr<IProtocol>;
using IConfigurationPtr = std::shared_ptr<IConfiguration>;
using ISessionContextPtr = std::shared_ptr<ISessionContext>;
using ISessionContextStatePtr = std::shared_ptr<ISessionContextState>;
using ISessionContextStatsPtr = std::shared_ptr<ISessionContextStats>;
using ISessionPtr = std::shared_ptr<ISession>;
using ISessionCommandPtr = std::shared_ptr<ISessionCommand>;

enum class TSessionContextState { csDisconnected, csConnected };
enum class TProgressStatus { psNormal, psWaiting, psError };

// Event types.
using TLinkTransmitDataEvent = std::function<void(ILink& sender, ByteSpan bytes)>;
using TLinkNewClientLinkEvent = std::function<void(const ILinkPtr& sender)>;
// The handler may replace the unit.
using TProtocolCodePDUEvent = std::function<void(IProtocol& sender, TPDU& unit)>;
using TSessionContextChangeEvent = std::function<void(ISessionContext& context)>;
using TSessionNewContextEvent =
    std::function<void(ISession& session, const ISessionContextPtr& context)>;

// A byte pipe to a logger.
class ILink {
 public:
  virtual ~ILink() = default;
  virtual void Abort() = 0;  // unblocks a pending transfer; may come from another thread
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual Bytes Read() = 0;  // the bytes received so far, possibly none
  virtual void Write(ByteSpan bytes) = 0;
  virtual void Configure(IConfiguration& config) = 0;
  virtual std::string LinkTypeName() const = 0;
  virtual std::string EndpointName() const = 0;
  virtual bool IsInteractive() const = 0;
  virtual bool SupportsHardware(const TVEHardwareId& ids) const = 0;
  virtual bool SupportsHardware(const std::string& hardwareIds) const = 0;
  virtual bool SupportsUSBHardware(uint16_t vendorId, uint16_t productId) const = 0;
  virtual std::string ToString() const = 0;  // "<link name>(<endpoint>)"
};

class ILinkEvents {
 public:
  virtual ~ILinkEvents() = default;
  virtual void SetOnSendData(TLinkTransmitDataEvent handler) = 0;
  virtual TLinkTransmitDataEvent GetOnSendData() const = 0;
  virtual void SetOnReceiveData(TLinkTransmitDataEvent handler) = 0;
  virtual TLinkTransmitDataEvent GetOnReceiveData() const = 0;
  virtual void SetOnNewClientLink(TLinkNewClientLinkEvent handler) = 0;
  virtual TLinkNewClientLinkEvent GetOnNewClientLink() const = 0;
};

// Framing of protocol data units.
class IProtocol {
 public:
  virtual ~IProtocol() = default;
  virtual void Configure(IConfiguration& config) = 0;
  virtual void ResetState() = 0;
  virtual int ProtocolVersion() const = 0;
  virtual uint8_t GetNextSeq() = 0;
  // Adds `bytes` to the bytes received so far (all earlier bytes are dropped
  // first unless `accumulate`) and returns the next complete unit, if any.
  virtual std::optional<TPDU> Decode(ByteSpan bytes, bool accumulate) = 0;
  // The frame of `unit`; the unit may be changed on the way (compression).
  virtual Bytes Encode(TPDU& unit) = 0;
  virtual bool ReceivedAck() const = 0;
  virtual bool ReceivedError() const = 0;
  virtual std::string ToString() const = 0;  // the protocol's registered name
};

class IProtocolEvents {
 public:
  virtual ~IProtocolEvents() = default;
  virtual void SetOnEncodePDU(TProtocolCodePDUEvent handler) = 0;
  virtual TProtocolCodePDUEvent GetOnEncodePDU() const = 0;
  virtual void SetOnDecodePDU(TProtocolCodePDUEvent handler) = 0;
  virtual TProtocolCodePDUEvent GetOnDecodePDU() const = 0;
};

// A connection state of a session context (disconnected or connected).
class ISessionContextState {
 public:
  virtual ~ISessionContextState() = default;
  virtual void Configure(ISessionContext& context, const IConfigurationPtr& config) = 0;
  virtual bool Connect(ISessionContext& context) = 0;
  virtual void Disconnect(ISessionContext& context) = 0;
  virtual std::optional<TPDU> ReceivePDU(ISessionContext& context) = 0;
  virtual void SendPDU(ISessionContext& context, TPDU& unit) = 0;
  virtual bool ReceivedAck(ISessionContext& context) = 0;
  virtual bool ReceivedError(ISessionContext& context) = 0;
  virtual TSessionContextState ContextState() const = 0;
};

// Counters of the units that pass a context; no implementation of its own.
class ISessionContextStats {
 public:
  virtual ~ISessionContextStats() = default;
  virtual void PDUReceived(const TPDU& unit) = 0;
  virtual void PDUSent(const TPDU& unit) = 0;
};

// One link and one protocol bound to a session.
class ISessionContext {
 public:
  virtual ~ISessionContext() = default;
  virtual void Configure(const IConfigurationPtr& config) = 0;
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool Execute(const ISessionCommandPtr& command, bool propagateError) = 0;
  virtual std::optional<TPDU> ReceivePDU() = 0;
  virtual void SendPDU(TPDU& unit) = 0;
  virtual bool ReceivedAck() = 0;
  virtual bool ReceivedError() = 0;
  virtual bool Configured() const = 0;
  virtual TSessionContextState ContextState() const = 0;
  virtual void SetInteractive(bool value) = 0;
  virtual bool GetInteractive() const = 0;
  virtual void SetStats(ISessionContextStatsPtr stats) = 0;
  virtual ISessionContextStatsPtr GetStats() const = 0;
  virtual void ApplyConfig(const IConfigurationPtr& config) = 0;
  virtual ILinkPtr GetLink() const = 0;
  virtual void SetLink(ILinkPtr link) = 0;
  virtual IProtocolPtr GetProtocol() const = 0;
  virtual void SetProtocol(IProtocolPtr protocol) = 0;
  virtual ISessionContextStatePtr GetState() const = 0;
  virtual void SetState(ISessionContextStatePtr state) = 0;
  virtual TSessionContextChangeEvent GetOnChange() const = 0;
  virtual void SetOnChange(TSessionContextChangeEvent handler) = 0;
  virtual bool GetIsIdle() const = 0;
  virtual void SetIsIdle(bool value) = 0;
  virtual ISessionPtr GetSession() const = 0;
  virtual void SetSession(const ISessionPtr& session) = 0;
  virtual std::string ToString() const = 0;
};

// Named settings of a session, its link and its protocol (a JSON object).
class IConfiguration {
 public:
  virtual ~IConfiguration() = default;
  virtual std::string Encode() const = 0;  // JSON text
  virtual void Decode(const std::string& json) = 0;
  virtual TConfigValue GetValue(const std::string& key) const = 0;
  virtual void SetValue(const std::string& key, const TConfigValue& value) = 0;
  virtual bool ValueExists(const std::string& key) const = 0;
  virtual bool IsValid() const = 0;
};

}  // namespace tavrilon

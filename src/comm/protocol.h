// The protocol engine shared by the three framings: the receive buffer, the
// sequence number of the next request, the out-of-band acknowledge and error
// flags and the encode/decode events.  The framings (TStrategyV1..V3) supply
// the frame reader and writer.
#pragma once

#include <optional>
#include <string>

#include "comm/interfaces.h"
#include "comm/pdu.h"
#include "foundation/bytes.h"

namespace tavrilon {

class TProtocol : public IProtocol, public IProtocolEvents {
 public:
  // IProtocol
  // Inserts the framing's line settings as "Serial Mode" when none is given.
  void Configure(IConfiguration& config) override;
  void ResetState() override;
  // The number for the next request; Decode moves it after each accepted reply.
  uint8_t GetNextSeq() override;
  std::optional<TPDU> Decode(ByteSpan bytes, bool accumulate) override;
  Bytes Encode(TPDU& unit) override;
  bool ReceivedAck() const override { return receivedAck_; }
  bool ReceivedError() const override { return receivedError_; }
  std::string ToString() const override { return StrategyName(); }

  // IProtocolEvents
  void SetOnEncodePDU(TProtocolCodePDUEvent handler) override { onEncode_ = std::move(handler); }
  TProtocolCodePDUEvent GetOnEncodePDU() const override { return onEncode_; }
  void SetOnDecodePDU(TProtocolCodePDUEvent handler) override { onDecode_ = std::move(handler); }
  TProtocolCodePDUEvent GetOnDecodePDU() const override { return onDecode_; }

  // The registered name ("V1".."V3") and the serial line settings of the framing.
  virtual std::string StrategyName() const = 0;
  virtual std::string SerialModeDefault() const = 0;

  // Received bytes not yet taken by a unit.
  const Bytes& PendingBytes() const { return buffer_; }

 protected:
  struct TReadResult {
    std::optional<TPDU> unit;
    size_t consumed = 0;  // leading bytes that are done with (the frame, or noise)
  };
  // Reads the first frame of `bytes`.  Without a unit, `consumed` covers the
  // bytes that can belong to no frame any more.
  virtual TReadResult ReadFrame(ByteSpan bytes) = 0;
  // Appends the frame of `unit` to `out`; EAssertionFailed "PDU seq not set"
  // without a number, ETQ52Exception when the payload does not fit the frame.
  virtual void WriteFrame(TPDU& unit, Bytes& out) = 0;

  void SetReceivedAck(bool value);
  void SetReceivedError(bool value);
  static void RequireSeq(const TPDU& unit);
  static void RequireLength(size_t length, size_t maximum);

 private:
  uint8_t nextSeq_ = 0;
  Bytes buffer_;
  bool receivedAck_ = false;
  bool receivedError_ = false;
  TProtocolCodePDUEvent onEncode_;
  TProtocolCodePDUEvent onDecode_;
};

}  // namespace tavrilon

// Framing V1: a preamble, then 01, type letter, sequence number, big-endian
// payload length, payload, a check byte that makes the bytes from the 01 on
// sum to 0 (mod 256), and 17.  No escaping.
#pragma once

#include "comm/protocol.h"

namespace tavrilon {

class TStrategyV1 : public TProtocol {
 public:
  static constexpr size_t kMaxPayload = 65535;

  static std::string ProtocolStrategy() { return "V1"; }
  static std::string DefaultSerialMode() { return "baud=9600 data=8 parity=N stop=1"; }

  int ProtocolVersion() const override { return 1; }
  std::string StrategyName() const override { return ProtocolStrategy(); }
  std::string SerialModeDefault() const override { return DefaultSerialMode(); }

 protected:
  TReadResult ReadFrame(ByteSpan bytes) override;
  void WriteFrame(TPDU& unit, Bytes& out) override;
};

}  // namespace tavrilon

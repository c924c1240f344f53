// Framing V2: an escaped symbol stream.  Markers are pairs starting with 1B:
// 1B 02 frame start, 1B 03 frame end, 1B 06 acknowledge and 1B 07 error (both
// out of band, from the device), 1B 0F a data byte 1B.  A frame carries type
// letter, sequence number, big-endian length field, payload and a 16-bit check
// word as data bytes.
#pragma once

#include "comm/protocol.h"

namespace tavrilon {

class TStrategyV2 : public TProtocol {
 public:
  static std::string ProtocolStrategy() { return "V2"; }
  static std::string DefaultSerialMode() { return "baud=19200 data=8 parity=N stop=1"; }

  // The check word after adding one data byte.
  static uint16_t NextCheck(uint16_t check, uint8_t byte) {
    uint16_t v = static_cast<uint16_t>(check - byte - 1);
    return static_cast<uint16_t>((v >> 3) | (v << 13));
  }

  int ProtocolVersion() const override { return 2; }
  std::string StrategyName() const override { return ProtocolStrategy(); }
  std::string SerialModeDefault() const override { return DefaultSerialMode(); }

 protected:
  TReadResult ReadFrame(ByteSpan bytes) override;
  void WriteFrame(TPDU& unit, Bytes& out) override;

  // The length field of a payload length and the payload length of a field.
  virtual uint16_t EncodeLength(size_t length) { return static_cast<uint16_t>(length); }
  virtual size_t DecodeLength(uint16_t field) { return field; }
  virtual size_t MaxPayloadLength() const { return 65535; }
};

}  // namespace tavrilon

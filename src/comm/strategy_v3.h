// Framing V3: V2 with bit 12 of the length field marking a compressed payload;
// bits 0-11 hold the length (so at most 4095 bytes), bits 13-15 are 0.
#pragma once

#include "comm/strategy_v2.h"

namespace tavrilon {

class TStrategyV3 : public TStrategyV2 {
 public:
  static constexpr size_t kMaxPayload = 4095;
  static constexpr uint16_t kCompressedFlag = 0x1000;

  static std::string ProtocolStrategy() { return "V3"; }

  // Also reads "Compress": compress the payloads of sent units.
  void Configure(IConfiguration& config) override;

  int ProtocolVersion() const override { return 3; }
  std::string StrategyName() const override { return ProtocolStrategy(); }

  bool CompressTX() const { return compressTX_; }
  void SetCompressTX(bool value) { compressTX_ = value; }

 protected:
  TReadResult ReadFrame(ByteSpan bytes) override;
  void WriteFrame(TPDU& unit, Bytes& out) override;
  uint16_t EncodeLength(size_t length) override;
  size_t DecodeLength(uint16_t field) override;
  size_t MaxPayloadLength() const override { return kMaxPayload; }

 private:
  bool compressTX_ = false;
  bool compressedTX_ = false;
  bool compressedRX_ = false;
};

}  // namespace tavrilon

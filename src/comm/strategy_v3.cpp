#include "comm/strategy_v3.h"

namespace tavrilon {

void TStrategyV3::Configure(IConfiguration& config) {
  TStrategyV2::Configure(config);
  if (config.ValueExists(ConfigKey::Compress))
    compressTX_ = ConfigValueToBool(config.GetValue(ConfigKey::Compress));
}

uint16_t TStrategyV3::EncodeLength(size_t length) {
  return static_cast<uint16_t>((length & 0x0FFF) | (compressedTX_ ? kCompressedFlag : 0));
}

size_t TStrategyV3::DecodeLength(uint16_t field) {
  compressedRX_ = (field & kCompressedFlag) != 0;
  return field & 0x0FFF;
}

void TStrategyV3::WriteFrame(TPDU& unit, Bytes& out) {
  RequireSeq(unit);
  if (compressTX_) {
    const bool wasCompressed = unit.Compressed();
    unit.Compress();
    // Coding that grows a payload past the length field takes it back, when
    // the plain payload fits.
    if (!wasCompressed && unit.Compressed() && unit.Data().size() > kMaxPayload) {
      TPDU plain = unit;
      plain.Decompress();
      if (plain.Data().size() <= kMaxPayload) unit = std::move(plain);
    }
  }
  compressedTX_ = unit.Compressed();
  TStrategyV2::WriteFrame(unit, out);
}

TProtocol::TReadResult TStrategyV3::ReadFrame(ByteSpan bytes) {
  compressedRX_ = false;
  TReadResult r = TStrategyV2::ReadFrame(bytes);
  // Only an intact frame is decompressed; data that does not decode is damage.
  if (r.unit && compressedRX_ && r.unit->Status() != TPDUStatus::psEChecksum) {
    try {
      r.unit->Decompress();
    } catch (const std::exception&) {
      r.unit->SetStatus(TPDUStatus::psEChecksum);
    }
  }
  return r;
}

}  // namespace tavrilon

#include "comm/protocol.h"

#include "comm/comm_exceptions.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"

namespace tavrilon {

void TProtocol::Configure(IConfiguration& config) {
  if (!config.ValueExists(ConfigKey::SerialMode))
    config.SetValue(ConfigKey::SerialMode, SerialModeDefault());
}

void TProtocol::ResetState() {
  nextSeq_ = 0;
  receivedAck_ = false;
  receivedError_ = false;
  buffer_.clear();
}

uint8_t TProtocol::GetNextSeq() {
  TVEDebug::OutputDebugStringFmt("TProtocol.GetNextSeq: %d", nextSeq_);
  return nextSeq_;
}

std::optional<TPDU> TProtocol::Decode(ByteSpan bytes, bool accumulate) {
  if (!accumulate) buffer_.clear();
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  if (buffer_.empty()) return std::nullopt;

  TReadResult r = ReadFrame(buffer_);
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(r.consumed));
  if (!r.unit) return std::nullopt;

  receivedAck_ = false;
  receivedError_ = false;
  TPDU unit = std::move(*r.unit);
  if (onDecode_) onDecode_(*this, unit);
  if (unit.Status() != TPDUStatus::psEChecksum && TPDU::IsKnownTyp(unit.Typ()) &&
      unit.Code() != TPDUCode::pcInit)
    nextSeq_ = unit.GetNextSeq();
  return unit;
}

Bytes TProtocol::Encode(TPDU& unit) {
  if (onEncode_) onEncode_(*this, unit);
  // A new request makes whatever is still waiting in the receive buffer stale,
  // and so an error marker that came with no unit after it: it answered an
  // earlier request and must not fail this one before its reply can arrive.
  // (A pending acknowledge marker stays: it tells the sender to wait.)
  buffer_.clear();
  receivedError_ = false;
  Bytes out;
  out.reserve(unit.Data().size() + unit.Data().size() / 8 + 32);
  WriteFrame(unit, out);
  return out;
}

void TProtocol::SetReceivedAck(bool value) {
  if (value) TVEDebug::OutputDebugString("TProtocol::Received ACK");
  receivedAck_ = value;
}

void TProtocol::SetReceivedError(bool value) {
  if (value) TVEDebug::OutputDebugString("TProtocol::Received ERR");
  receivedError_ = value;
}

void TProtocol::RequireSeq(const TPDU& unit) {
  if (!unit.SeqSet()) throw EAssertionFailed("PDU seq not set");
}

void TProtocol::RequireLength(size_t length, size_t maximum) {
  if (length > maximum)
    throw ETQ52Exception(
        Fmt("PDU payload of %d bytes is too long for the frame (at most %d)", length, maximum));
}

}  // namespace tavrilon

#include "comm/strategy_v1.h"

#include <algorithm>

namespace tavrilon {
namespace {

constexpr uint8_t kStart = 0x01;
constexpr uint8_t kEnd = 0x17;
constexpr size_t kOverhead = 7;  // start, type, number, length (2), check, end

enum class TCandidate { Complete, BadEnd, Incomplete };

// Looks at a frame starting with the 01 at `at`; `length` gets its payload length.
TCandidate Probe(ByteSpan b, size_t at, size_t& length) {
  size_t left = b.size() - at;
  if (left < 5) return TCandidate::Incomplete;
  length = size_t(b[at + 3]) << 8 | b[at + 4];
  if (left < kOverhead + length) return TCandidate::Incomplete;
  return b[at + 6 + length] == kEnd ? TCandidate::Complete : TCandidate::BadEnd;
}

bool CheckOk(ByteSpan b, size_t at, size_t length) {
  unsigned sum = 0;
  for (size_t i = at; i < at + 6 + length; ++i) sum += b[i];
  return (sum & 0xFF) == 0;
}

}  // namespace

// The first 01 that starts a complete frame ending in 17 gives the unit.  A
// candidate whose end byte is wrong was a false start and is passed over.  A
// candidate still waiting for bytes is kept, unless a later candidate already
// forms a complete frame with a correct check byte.
TProtocol::TReadResult TStrategyV1::ReadFrame(ByteSpan b) {
  std::optional<size_t> waiting;
  size_t at = 0;
  for (;;) {
    auto it = std::find(b.begin() + static_cast<long>(at), b.end(), kStart);
    if (it == b.end()) return {std::nullopt, waiting.value_or(b.size())};
    at = static_cast<size_t>(it - b.begin());
    size_t length = 0;
    TCandidate c = Probe(b, at, length);
    if (c == TCandidate::Complete) {
      bool checkOk = CheckOk(b, at, length);
      if (!waiting || checkOk) {
        TPDU unit(b[at + 1], Bytes(b.begin() + static_cast<long>(at + 5),
                                   b.begin() + static_cast<long>(at + 5 + length)),
                  b[at + 2]);
        if (!checkOk || !TPDU::IsKnownTyp(unit.Typ())) unit.SetStatus(TPDUStatus::psEChecksum);
        return {std::move(unit), at + kOverhead + length};
      }
    } else if (c == TCandidate::Incomplete && !waiting) {
      waiting = at;
    }
    ++at;
  }
}

void TStrategyV1::WriteFrame(TPDU& unit, Bytes& out) {
  RequireSeq(unit);
  const Bytes& data = unit.Data();
  RequireLength(data.size(), kMaxPayload);
  out.insert(out.end(), {0x1B, 0x1B});
  out.insert(out.end(), 10, 0xFF);
  const size_t start = out.size();
  out.push_back(kStart);
  out.push_back(unit.Typ());
  out.push_back(unit.Seq());
  out.push_back(static_cast<uint8_t>(data.size() >> 8));
  out.push_back(static_cast<uint8_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (size_t i = start; i < out.size(); ++i) sum += out[i];
  out.push_back(static_cast<uint8_t>(-sum));
  out.push_back(kEnd);
}

}  // namespace tavrilon

#include "comm/codec.h"

#include "comm/lzjb.h"
#include "foundation/debug_output.h"

namespace tavrilon {

TCodec::TCodec() : coder_(256) {}

bool TCodec::Compress(ByteSpan payload, Bytes& out) {
  const size_t length = payload.size();
  if (length < 16) return false;
  lzjb_.resize(length + 64);
  auto packed = TVE_LZJB::Compress(payload.data(), length, lzjb_.data(), lzjb_.size());
  if (!packed || *packed == 0 || *packed > length + 32) return false;

  // Code bits follow the header byte, least significant bit of each byte
  // first, gathered 64 at a time.
  coder_.Initialize();
  out.resize(*packed + 64);
  size_t at = 1;     // next byte of out
  uint64_t acc = 0;  // bits not yet stored, the oldest in bit 0
  int held = 0;
  auto store = [&](uint64_t bits, int bytes) {
    if (at + 8 > out.size()) out.resize(2 * out.size());
    uint8_t* p = out.data() + at;
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
    at += size_t(bytes);
  };
  auto writeBits = [&](uint64_t bits, int count) {
    acc |= bits << held;
    held += count;
    if (held < 64) return;
    store(acc, 8);
    held -= 64;
    acc = held ? bits >> (count - held) : 0;
  };
  for (size_t i = 0; i < *packed; ++i) coder_.EncodeWith(lzjb_[i], writeBits);
  store(acc, (held + 7) / 8);
  out.resize(at);
  out[0] = static_cast<uint8_t>(held % 8);
  TVEDebug::OutputDebugStringFmt("%d bytes => %d lzjb => %d dhc", length, *packed, out.size());
  return true;
}

Bytes TCodec::Decompress(ByteSpan coded) {
  if (coded.empty()) return {};
  coder_.Initialize();
  uint64_t bits = uint64_t(coded.size()) * 8;
  if (int header = coded[0] & 7) bits -= uint64_t(8 - header);
  // Code bits from bit 8 on, taken 64 at a time.
  uint64_t left = bits > 8 ? bits - 8 : 0;  // bits not yet taken
  const uint8_t* next = coded.data() + 1;
  const uint8_t* end = coded.data() + coded.size();
  uint64_t held = 0;
  int count = 0;
  auto readBit = [&]() -> int {
    if (count == 0) {
      if (left == 0) return -1;
      held = 0;
      for (int k = 0; k < 64 && next < end; k += 8) held |= uint64_t(*next++) << k;
      count = left < 64 ? int(left) : 64;
      left -= uint64_t(count);
    }
    int bit = int(held & 1);
    held >>= 1;
    --count;
    return bit;
  };
  lzjb_.resize(size_t(left));  // every symbol takes at least one bit
  size_t decoded = 0;
  while ((left > 0 || count > 0) && decoded < lzjb_.size()) {
    int symbol = coder_.DecodeWith(readBit);
    if (symbol < 0) break;  // cut short by the end of the bits
    lzjb_[decoded++] = static_cast<uint8_t>(symbol);
  }
  lzjb_.resize(decoded);

  Bytes payload;
  if (!lzjb_.empty()) {
    area_.resize(kMaxDecompressed);
    auto r = TVE_LZJB::Decompress(lzjb_.data(), lzjb_.size(), area_.data(), area_.size());
    if (r.status == TVE_LZJB::TDecodeStatus::dsDamaged) throw ECodecError("damaged LZJB stream");
    if (r.status == TVE_LZJB::TDecodeStatus::dsOutputFull)
      throw ECodecError("decompressed data too long");
    payload.assign(area_.begin(), area_.begin() + static_cast<long>(r.length));
  }
  TVEDebug::OutputDebugStringFmt("%d dhc => %d lzjb => %d bytes", coded.size(), lzjb_.size(),
                                 payload.size());
  return payload;
}

}  // namespace tavrilon

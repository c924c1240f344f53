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

  // Code bits follow the header byte, least significant bit of each byte first.
  coder_.Initialize();
  Bytes coded(1, 0);
  coded.reserve(*packed + 8);
  uint64_t acc = 0;  // bits not yet stored, the oldest in bit 0
  int held = 0;
  auto flush = [&] {
    for (int i = 0; i < 64; i += 8) coded.push_back(static_cast<uint8_t>(acc >> i));
  };
  auto writeBits = [&](uint64_t bits, int count) {
    acc |= bits << held;
    if (held + count < 64) {
      held += count;
      return;
    }
    flush();
    acc = held ? bits >> (64 - held) : 0;
    held = held + count - 64;
  };
  for (size_t i = 0; i < *packed; ++i) coder_.EncodeWith(lzjb_[i], writeBits);
  for (int i = 0; i < held; i += 8) coded.push_back(static_cast<uint8_t>(acc >> i));
  coded[0] = static_cast<uint8_t>(held % 8);
  TVEDebug::OutputDebugStringFmt("%d bytes => %d lzjb => %d dhc", length, *packed, coded.size());
  out = std::move(coded);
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

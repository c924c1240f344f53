#include "comm/codec.h"

#include "comm/lzjb.h"
#include "foundation/debug_output.h"

namespace tavrilon {
namespace {

// Reads the first `bits` bits of `data`, least significant bit of each byte
// first.
class TBitReader {
 public:
  TBitReader(ByteSpan data, uint64_t bits) : data_(data), bits_(bits) {}

  uint64_t Left() const { return bits_ - pos_; }
  // The next bits from bit 0 on; Count() of them are valid.
  uint64_t Window() const {
    const size_t at = size_t(pos_ >> 3);
    const uint8_t* p = data_.data() + at;
    uint64_t w = 0;
    if (at + 8 <= data_.size()) {
      for (int i = 0; i < 8; ++i) w |= uint64_t(p[i]) << (8 * i);
    } else {
      for (size_t i = 0; at + i < data_.size(); ++i) w |= uint64_t(p[i]) << (8 * i);
    }
    return w >> (pos_ & 7);
  }
  int Count() const { return Left() < 57 ? int(Left()) : 57; }
  void Skip(int n) { pos_ += uint64_t(n); }
  int Bit() {
    if (pos_ >= bits_) return -1;
    const int bit = (data_[size_t(pos_ >> 3)] >> (pos_ & 7)) & 1;
    ++pos_;
    return bit;
  }

 private:
  ByteSpan data_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

}  // namespace

TCodec::TCodec() : coder_(256) {}

bool TCodec::Compress(ByteSpan payload, Bytes& out) {
  const size_t length = payload.size();
  if (length < 16) return false;
  lzjb_.resize(length + 64);
  auto packed = TVE_LZJB::Compress(payload.data(), length, lzjb_.data(), lzjb_.size());
  if (!packed || *packed == 0 || *packed > length + 32) return false;

  // Code bits follow the header byte, least significant bit of each byte
  // first.  Each code goes into the bits not yet stored, which are stored
  // eight bytes at a time whatever their number: the whole bytes among them
  // stay, the rest are stored again with the next code.  No branch depends
  // on where a byte ends.
  coder_.Initialize();
  out.resize(*packed + 64);
  size_t at = 1;      // next byte of out
  uint64_t acc = 0;   // bits not yet stored, the oldest in bit 0
  unsigned held = 0;  // their number, below 8 between codes
  auto put = [&](uint64_t bits, unsigned count) {  // count at most 56
    acc |= bits << held;
    held += count;
    if (at + 8 > out.size()) [[unlikely]]
      out.resize(2 * out.size());
    uint8_t* p = out.data() + at;
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(acc >> (8 * i));
    at += held >> 3;
    acc >>= held & ~7u;
    held &= 7;
  };
  auto writeBits = [&](uint64_t bits, int count) {
    for (; count > 56; count -= 56, bits >>= 56) [[unlikely]]
      put(bits & ((uint64_t(1) << 56) - 1), 56);
    put(bits, unsigned(count));
  };
  for (size_t i = 0; i < *packed; ++i) coder_.EncodeWith(lzjb_[i], writeBits);
  if (held > 0) out[at++] = static_cast<uint8_t>(acc);
  out.resize(at);
  out[0] = static_cast<uint8_t>(held);
  TVEDebug::OutputDebugStringFmt("%d bytes => %d lzjb => %d dhc", length, *packed, out.size());
  return true;
}

Bytes TCodec::Decompress(ByteSpan coded) {
  if (coded.empty()) return {};
  coder_.Initialize();
  uint64_t bits = uint64_t(coded.size()) * 8;
  if (int header = coded[0] & 7) bits -= uint64_t(8 - header);
  TBitReader in(coded.subspan(1), bits > 8 ? bits - 8 : 0);
  // Every symbol takes at least one bit.
  const size_t most = size_t(in.Left());
  if (lzjb_.size() < most) lzjb_.resize(most);
  size_t decoded = 0;
  while (in.Left() > 0 && decoded < most) {
    int symbol = coder_.DecodeFrom(in);
    if (symbol < 0) break;  // cut short by the end of the bits
    lzjb_[decoded++] = static_cast<uint8_t>(symbol);
  }

  Bytes payload;
  if (decoded > 0) {
    area_.resize(kMaxDecompressed);
    auto r = TVE_LZJB::Decompress(lzjb_.data(), decoded, area_.data(), area_.size());
    if (r.status == TVE_LZJB::TDecodeStatus::dsDamaged) throw ECodecError("damaged LZJB stream");
    if (r.status == TVE_LZJB::TDecodeStatus::dsOutputFull)
      throw ECodecError("decompressed data too long");
    payload.assign(area_.begin(), area_.begin() + static_cast<long>(r.length));
  }
  TVEDebug::OutputDebugStringFmt("%d dhc => %d lzjb => %d bytes", coded.size(), decoded,
                                 payload.size());
  return payload;
}

}  // namespace tavrilon

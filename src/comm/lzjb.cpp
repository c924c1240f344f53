/*
 * Packs and unpacks byte runs as groups of eight literals or back-references. Compress hashes the
 * next three bytes into a table of earlier positions, verifies the candidate against the source
 * and emits a match or a literal; Decompress replays the items against its own output. Both keep
 * their state in locals, so no call depends on an earlier one.
 */
#include "comm/lzjb.h"

#include <bit>
#include <cstring>

namespace tavrilon {
namespace {

constexpr size_t kMatchMin = 3;
constexpr size_t kMatchMax = 66;
constexpr size_t kOffsetMask = 1023;
constexpr size_t kHashSize = 1024;

// Eight bytes, the first in the lowest bits.
uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Length of the match of `cur` at `cpy`, whose first kMatchMin bytes agree;
// both have kMatchMax bytes to read.  Compared eight bytes at a time.
size_t MatchLength(const uint8_t* cur, const uint8_t* cpy) {
  size_t len = kMatchMin;
  for (; len + 8 <= kMatchMax; len += 8) {
    // The lowest set bit of the difference lies in the first byte that differs: 16 trailing zeros
    // mean two more equal bytes.
    if (uint64_t diff = Load64(cur + len) ^ Load64(cpy + len))
      return len + size_t(std::countr_zero(diff)) / 8;
  }
  while (len < kMatchMax && cur[len] == cpy[len]) ++len;
  return len;
}

}  // namespace

std::optional<size_t> TVE_LZJB::Compress(const uint8_t* src, size_t srcLength, uint8_t* dst,
                                         size_t dstCapacity) {
  uint16_t table[kHashSize] = {};
  size_t pos = 0, out = 0, copymap = 0;
  // Starts at the last bit so that the first shift reaches 0x100 and opens a group.
  unsigned copymask = 0x80;
  while (pos < srcLength) {
    copymask <<= 1;
    if (copymask == 0x100) {
      // A full group takes 1 + 8 * 2 = 17 bytes, so this one test covers the writes of eight
      // items. Checking for less than 17 first keeps the subtraction from wrapping.
      if (dstCapacity < 17 || out >= dstCapacity - 17) return std::nullopt;
      copymask = 1;
      copymap = out;
      dst[out++] = 0;
    }
    // With fewer than 66 bytes left only literals follow, as MatchLength may read that far.
    if (pos + kMatchMax > srcLength) {
      dst[out++] = src[pos++];
      continue;
    }
    uint32_t h = (uint32_t(src[pos]) << 16) + (uint32_t(src[pos + 1]) << 8) + src[pos + 2];
    h += h >> 9;
    h += h >> 5;
    uint16_t& entry = table[h & (kHashSize - 1)];
    // Entries hold the low 16 bits of a position; 65536 is a multiple of 1024, so the masked
    // offset stays right. Unset or outdated entries can give a false candidate, which the byte
    // comparison rejects.
    size_t offset = (pos - entry) & kOffsetMask;
    entry = static_cast<uint16_t>(pos);
    if (offset != 0 && offset <= pos) {
      const uint8_t* cpy = src + pos - offset;
      const uint8_t* cur = src + pos;
      if (((cur[0] ^ cpy[0]) | (cur[1] ^ cpy[1]) | (cur[2] ^ cpy[2])) == 0) {
        const size_t len = MatchLength(cur, cpy);
        dst[copymap] = static_cast<uint8_t>(dst[copymap] | copymask);
        // Length 10 at offset 300 gives (7 << 2 | 1) = 29, then 44.
        dst[out++] = static_cast<uint8_t>(((len - kMatchMin) << 2) | (offset >> 8));
        dst[out++] = static_cast<uint8_t>(offset);
        pos += len;
        continue;
      }
    }
    dst[out++] = src[pos++];
  }
  return out;
}

TVE_LZJB::TDecodeResult TVE_LZJB::Decompress(const uint8_t* src, size_t srcLength, uint8_t* dst,
                                             size_t dstCapacity) {
  size_t in = 0, out = 0;
  unsigned copymap = 0, copymask = 0x80;
  while (in < srcLength) {
    copymask <<= 1;
    if (copymask == 0x100) {
      copymask = 1;
      copymap = src[in++];
      if (in == srcLength) break;
    }
    if (copymap & copymask) {
      if (srcLength - in < 2) return {out, TDecodeStatus::dsDamaged};
      size_t len = (src[in] >> 2) + kMatchMin;
      size_t offset = ((size_t(src[in]) << 8) | src[in + 1]) & kOffsetMask;
      in += 2;
      if (offset == 0 || offset > out) return {out, TDecodeStatus::dsDamaged};
      const uint8_t* cpy = dst + out - offset;
      uint8_t* to = dst + out;
      size_t room = dstCapacity - out;
      size_t n = len < room ? len : room;
      // The last eight-byte piece can write up to seven bytes past n, hence the extra room.
      if (offset >= 8 && room >= n + 7) {
        // Eight bytes at a time, each piece written before it is read.
        for (size_t i = 0; i < n; i += 8) std::memcpy(to + i, cpy + i, 8);
      } else {
        // One byte at a time: an overlapping copy repeats the bytes just written.
        for (size_t i = 0; i < n; ++i) to[i] = cpy[i];
      }
      out += n;
      if (n < len) return {out, TDecodeStatus::dsOutputFull};
    } else {
      if (out == dstCapacity) return {out, TDecodeStatus::dsOutputFull};
      dst[out++] = src[in++];
    }
  }
  return {out, TDecodeStatus::dsOk};
}

}  // namespace tavrilon

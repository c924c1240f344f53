// Field access for packed little-endian records: numbers, and short texts of
// capacity n (one length byte, then n bytes of Windows-1252 characters of which
// the first `length` count).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "foundation/bytes.h"

namespace tavrilon {

inline int32_t GetLEInt32(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }
inline uint64_t GetLE64(const uint8_t* p) {
  return static_cast<uint64_t>(GetLE32(p)) | (static_cast<uint64_t>(GetLE32(p + 4)) << 32);
}
inline void PutLE64(uint8_t* p, uint64_t v) {
  PutLE32(p, static_cast<uint32_t>(v));
  PutLE32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline double GetLEDouble(const uint8_t* p) {
  const uint64_t bits = GetLE64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
inline void PutLEDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  PutLE64(p, bits);
}

// Reads the short text that starts at `field` (length byte first).  The length
// is clamped to `capacity` and to the bytes that `field` holds, so a damaged
// length byte never reads past the field.
std::string ReadShortString(ByteSpan field, size_t capacity);

// Writes `text` as a short text of `capacity` into the capacity + 1 bytes at
// `field`: a text longer than the field is cut, the unused bytes are zeroed.
// `field` must hold capacity + 1 bytes.
void WriteShortString(std::span<uint8_t> field, size_t capacity, std::string_view text);

// Reads fields of a record that may be stored shorter than its full layout:
// bytes beyond the stored ones read as zero, short texts stop at the end.
class RecordReader {
 public:
  explicit RecordReader(ByteSpan data) : data_(data) {}
  size_t Size() const { return data_.size(); }
  uint8_t U8(size_t off) const { return off < data_.size() ? data_[off] : 0; }
  uint32_t U32(size_t off) const;
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  double F64(size_t off) const;
  std::string ShortString(size_t off, size_t capacity) const;

 private:
  ByteSpan data_;
};

}  // namespace tavrilon

// A growable byte buffer read and written bit by bit.  Bit number i is bit
// (i mod 8) of byte (i div 8), bit 0 being the least significant.
#pragma once

#include <cstdint>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TVEBitStream {
 public:
  void Clear() {
    bytes_.clear();
    position_ = 0;
    numBits_ = 0;
  }
  // Replaces the content by `data`; positions and NumBits start at 0.
  void Assign(ByteSpan data) {
    bytes_.assign(data.begin(), data.end());
    position_ = 0;
    numBits_ = 0;
  }

  const Bytes& Data() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

  // Number of valid bits; 0 with bytes held means all of them.
  int64_t NumBits() {
    if (numBits_ == 0 && !bytes_.empty()) numBits_ = int64_t(bytes_.size()) * 8;
    return numBits_;
  }
  void SetNumBits(int64_t n) { numBits_ = n; }

  int64_t BitPosition() const { return position_; }
  void SetBitPosition(int64_t n) { position_ = n; }

  bool Eof() { return position_ >= NumBits(); }

  bool GetBit(int64_t index) const {
    if (index < 0 || uint64_t(index >> 3) >= bytes_.size())
      throw EAssertionFailed("Bit index out of range");
    return (bytes_[size_t(index >> 3)] >> (index & 7)) & 1;
  }
  void SetBit(int64_t index, bool bit) {
    if (index < 0) throw EAssertionFailed("Bit index out of range");
    size_t byte = size_t(index >> 3);
    if (byte >= bytes_.size()) bytes_.resize(byte + 1, 0);
    uint8_t mask = uint8_t(1u << (index & 7));
    bytes_[byte] = bit ? uint8_t(bytes_[byte] | mask) : uint8_t(bytes_[byte] & ~mask);
  }

  // The bit at BitPosition, then one position on.
  bool ReadNextBit() {
    if (Eof()) throw EAssertionFailed("Attempt to read next bit on end of stream");
    return GetBit(position_++);
  }
  // Stores a bit at BitPosition (extending the stream at its end), then one on.
  void WriteNextBit(bool bit) {
    if (position_ >= NumBits()) numBits_ = position_ + 1;
    SetBit(position_++, bit);
  }

 private:
  Bytes bytes_;
  int64_t position_ = 0;
  int64_t numBits_ = 0;
};

}  // namespace tavrilon

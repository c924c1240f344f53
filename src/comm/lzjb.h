// LZJB: the Lempel-Ziv scheme with a 1024-byte window that the logger's
// firmware uses as the first stage of its payload compression.
//
// Items come in groups of eight behind a copy-map byte whose bit k marks item
// k as a match.  A literal is one byte; a match is two bytes,
// ((length - 3) << 2 | offset >> 8) and (offset & 0xFF), with length 3..66 and
// offset 1..1023 back from the current position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavrilon {

class TVE_LZJB {
 public:
  enum class TDecodeStatus {
    dsOk,          // the whole input was decoded
    dsOutputFull,  // the output area filled up before the input ended
    dsDamaged,     // a cut-off match, or an offset of 0 or before the output's start
  };
  struct TDecodeResult {
    size_t length;  // bytes produced
    TDecodeStatus status;
  };

  // The compressed length, or nothing when the output would come within 17
  // bytes of `dstCapacity` (the compressor gave up).
  static std::optional<size_t> Compress(const uint8_t* src, size_t srcLength, uint8_t* dst,
                                        size_t dstCapacity);
  // Bytes of `dst` past the result's length may be overwritten.
  static TDecodeResult Decompress(const uint8_t* src, size_t srcLength, uint8_t* dst,
                                  size_t dstCapacity);
};

}  // namespace tavrilon

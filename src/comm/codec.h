// The payload codec of protocol V3: LZJB followed by the adaptive Huffman
// coder, whose bits are packed behind a one-byte header holding the number of
// valid bits in the last byte (0: all eight).
#pragma once

#include "comm/dhc_coder.h"
#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

// Compressed data that cannot be decoded.
TAVRILON_EXCEPTION(ECodecError, Exception);

class TCodec {
 public:
  // Largest payload that Decompress produces; longer output means damage.
  static constexpr size_t kMaxDecompressed = 64 * 1024;

  TCodec();

  // True and the coded bytes in `out`; false (and `out` untouched) when the
  // payload is shorter than 16 bytes or LZJB does not pay.
  bool Compress(ByteSpan payload, Bytes& out);
  // The payload of coded bytes; ECodecError (or EAssertionFailed "decoding
  // error") when they are damaged.
  Bytes Decompress(ByteSpan coded);

 private:
  TVE_DHC_Coder coder_;
  Bytes lzjb_;
  Bytes area_;
};

}  // namespace tavrilon

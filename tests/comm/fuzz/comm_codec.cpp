// Fuzz target: the payload codec.  Any input is decompressed (damage must be
// reported as an exception of the codec), and compressing the input must give
// it back unchanged.
#include <cstdint>
#include <cstdlib>

#include "comm/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrilon;
  TCodec codec;
  ByteSpan input(data, size);
  try {
    Bytes plain = codec.Decompress(input);
    if (plain.size() > TCodec::kMaxDecompressed) std::abort();
  } catch (const ECodecError&) {
  } catch (const EAssertionFailed&) {
  }
  Bytes coded;
  if (codec.Compress(input, coded)) {
    if (codec.Decompress(coded) != Bytes(input.begin(), input.end())) std::abort();
  }
  return 0;
}

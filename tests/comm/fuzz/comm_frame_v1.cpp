// Fuzz target: the V1 frame decoder.
#include "comm/strategy_v1.h"
#include "frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tavrilon::fuzz::FuzzFrames<tavrilon::TStrategyV1>(data, size, 65535);
}

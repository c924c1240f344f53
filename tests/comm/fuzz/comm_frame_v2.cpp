// Fuzz target: the V2 frame decoder.
#include "comm/strategy_v2.h"
#include "frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tavrilon::fuzz::FuzzFrames<tavrilon::TStrategyV2>(data, size, 65535);
}

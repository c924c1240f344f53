// Fuzz target: the V3 frame decoder.
#include "comm/strategy_v3.h"
#include "frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tavrilon::fuzz::FuzzFrames<tavrilon::TStrategyV3>(data, size, 4095);
}

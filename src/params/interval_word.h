// Seconds of a logger interval word: with the extended encoding, bits 15-14
// = 10 count minutes and 11 hours in the low 14 bits; otherwise seconds.
#pragma once

#include <cstdint>

namespace tavrilon {

inline int64_t IntervalSeconds(int word, bool extended) {
  uint16_t w = static_cast<uint16_t>(word);
  if (!extended || !(w & 0x8000)) return w;
  int64_t n = w & 0x3FFF;
  return (w & 0x4000) ? n * 3600 : n * 60;
}

}  // namespace tavrilon

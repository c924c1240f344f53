// Helpers of the parameter-layer tests: a fixed clock and byte builders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "foundation/date_time.h"

namespace tavrilon::test {

// 2023-03-15 12:00 (45000.5) as "now" for the life of the object.
class FixedClock {
 public:
  explicit FixedClock(TDateTime now = kNow) { SetNowSource([now] { return now; }); }
  ~FixedClock() { SetNowSource({}); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  static constexpr TDateTime kNow = 45000.5;
};

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A short text: length byte and bytes.
inline Bytes Str(std::string_view s) {
  Bytes b(s.size() + 1);
  b[0] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 1);
  return b;
}
inline Bytes LE(uint64_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}

}  // namespace tavrilon::test

// Fuzz target: the GPS texts of a recording as the browser export reads them.
// A text either gives a position inside the world or is refused.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "views/web/export_graph_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrilon;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TGPSRecord r;
  if (ParseGPSText(r, input)) {
    if (!(std::abs(r.Latitude) <= 90) || !(std::abs(r.Longitude) <= 180)) std::abort();
  }
  size_t p = 0;
  ParseGPSCoordinate(input, p);
  if (p > input.size()) std::abort();
  return 0;
}

// Fuzz target: request targets of the local web server.  Decoding never reads
// past the input, never yields a NUL, and a path below the folder never holds
// a ".." segment; HTTP dates that read are written back alike.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "views/web/web_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrilon;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto path = DecodeRequestPath(input)) {
    if (path->find('\0') != std::string::npos || path->size() > input.size()) std::abort();
    if (const auto below = PathBelowFolder("www", *path)) {
      if (below->rfind("www/", 0) != 0) std::abort();
      if (below->find("/../") != std::string::npos ||
          (below->size() >= 3 && below->substr(below->size() - 3) == "/.."))
        std::abort();
    }
  }
  if (const auto secs = ParseHttpDate(input)) {
    if (*secs >= 0 && *secs < 253402300800 && ParseHttpDate(HttpDate(*secs)) != secs) std::abort();
  }
  HostIsOurs(input, 43210);
  MediaTypeOfFile(input);
  return 0;
}

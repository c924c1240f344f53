// Fuzz target: request targets of the local web server.  Decoding never reads
// past the input, never yields a NUL, and a path below the folder never holds
// a ".." segment; HTTP dates that read are written back alike; a range given
// lies inside the document; a request head handed on reads alike again; the
// end of a head, or its refusal, is found alike on every prefix that shows
// it; a content coding is chosen for any Accept-Encoding; the conditions of
// a request give an answer it can have.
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
  // A part given is inside the document and not empty.
  for (const size_t length : {size_t(0), size_t(1), size_t(643598)}) {
    const TByteRange range = ResolveByteRange(input, length);
    if (range.kind == TByteRange::kPart && (range.count == 0 || range.first + range.count > length)) std::abort();
  }
  IfRangeHolds(input, 784111777);
  // A head found and taken is one the library reads alike: lines ended by
  // CR LF, none longer than it takes, one blank line at the end; read again,
  // it is taken as it is.
  const THeadEnd found = FindRequestHead(input, 16384);
  const TRequestHead head = found.end == std::string_view::npos
                                ? TRequestHead::Refused(400)
                                : ReadRequestHead(input.substr(found.begin, found.end - found.begin));
  if (head.refusal == 0 || head.refusal == 405 || head.refusal == 413) {
    const std::string& h = head.forLibrary;
    if (h.size() < 4 || h.compare(h.size() - 4, 4, "\r\n\r\n") != 0 || h.find("\r\n\r\n") != h.size() - 4) std::abort();
    for (size_t at = 0, lf; (lf = h.find('\n', at)) != std::string::npos; at = lf + 1)
      if (lf == 0 || h[lf - 1] != '\r' || lf + 1 - at > 8192) std::abort();
    const TRequestHead again = ReadRequestHead(h);
    if (again.forLibrary != h || again.refusal != head.refusal || again.close != head.close) std::abort();
    for (const auto& [name, value] : again.fields)
      if (name == "Range" || name == "If-Range") std::abort();
  }
  // A verdict on fewer bytes is the verdict on all of them; a head found
  // ends with an LF within the bound.
  for (const size_t bound : {size_t(64), size_t(16384)}) {
    const THeadEnd whole = FindRequestHead(input, bound);
    if (whole.end != std::string_view::npos && (whole.refusal || whole.end > whole.begin + bound || input[whole.end - 1] != '\n'))
      std::abort();
    for (size_t n = 0; n < input.size(); n += 1 + n / 8) {
      const THeadEnd part = FindRequestHead(input.substr(0, n), bound);
      if ((part.end != std::string_view::npos || part.refusal) &&
          (part.end != whole.end || part.refusal != whole.refusal || part.begin != whole.begin))
        std::abort();
    }
  }
  ChooseContentCoding(input);
  MediaTypeIsCompressible(MediaTypeOfFile(input));
  IsHeadRequest(input);
  // The conditions, each of the input, give the document, 304 or 412.
  for (const int64_t modified : {int64_t(0), int64_t(784111777)}) {
    const int verdict = EvaluatePreconditions({input, input, std::nullopt, input}, modified);
    if (verdict != 0 && verdict != 304 && verdict != 412) std::abort();
  }
  return 0;
}

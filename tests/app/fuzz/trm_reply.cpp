// Fuzz target for the direct terminal link's replies: the input is what a
// logger sends back, cut into pieces that arrive at chosen times during the
// memory-limit query.  The reply parsing never reads outside the text, a
// successful query always carries a limit of 128 or more, and every wait
// ends (the scripted clock only moves forward).
//
// Input: pairs of a delay byte (x 10 ms) and a length byte, each followed by
// that many reply bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/params/terminal_link.h"
#include "../trm_scripted_line.h"

using namespace tavrilon;
using tavrilon::test::ScriptedTrmClock;
using tavrilon::test::ScriptedTrmLine;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptedTrmClock clock;
  ScriptedTrmLine port(clock);
  std::string all;
  size_t i = 0;
  auto at = TTrmClock::time_point{};
  while (i + 2 <= size) {
    at += std::chrono::milliseconds(10 * data[i]);
    const size_t n = std::min<size_t>(data[i + 1], size - i - 2);
    Bytes piece(data + i + 2, data + i + 2 + n);
    all.append(piece.begin(), piece.end());
    port.Arrive(at, std::move(piece));
    i += 2 + n;
  }
  // The pure parts on the whole text.
  (void)TrmHasPrompt(all);
  if (auto v = TrmValueAfter(all, "MemoryLimit: ")) {
    if (v->size() > all.size()) std::abort();
    (void)TrmParseMemoryLimit(*v);
  }
  int questions = 0;
  TTrmUi ui;
  ui.askProceed = [&] { return ++questions == 1; };
  TTerminalLink link(port, clock, ui);
  const auto q = link.QueryMemoryLimit("fuzz");
  if (q.ok && q.memoryLimit < TTerminalLink::kDefaultMemoryLimit) std::abort();
  if (questions > 1) std::abort();
  return 0;
}

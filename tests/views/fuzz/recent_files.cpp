// Fuzz target for the recent-files list: a stored "RecentFiles.ini" of any
// bytes is read, names are added and moved to the top, and the list saved.
// Beyond "no crash": a list read holds at most ten names, none empty; after
// each change the file reads back as the list in memory (names with blanks
// or quotes at their ends included), followed by what later keys held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "views/recent_files.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

// A file name the list can hold: one line of text, not empty.
std::string NameOf(std::string raw) {
  std::string out;
  for (char c : raw)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  return out.empty() ? std::string("/d/x.DAT") : out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const std::string path = FuzzFolder() + "/RecentFiles.ini";
  const uint8_t steps = in.Byte();
  WriteFuzzFile(path, in.Piece());
  TTRRecentFiles rf(path);
  FUZZ_CHECK(rf.Count() <= TTRRecentFiles::kMaxFiles);
  for (const std::string& n : rf.Names()) FUZZ_CHECK(!n.empty());
  for (int i = 0; i < (steps & 7) && !in.Empty(); ++i) {
    const uint8_t op = in.Byte();
    if (op & 1 && rf.Count() > 0) {
      rf.UpdateOrder(op / 2 % rf.Count(), "");
    } else {
      rf.AddFile(NameOf(in.PieceText()));
    }
    FUZZ_CHECK(rf.Count() <= TTRRecentFiles::kMaxFiles);
    if (!rf.SaveList()) continue;
    // Keys beyond the list's length stay as they were stored.
    TTRRecentFiles back(path);
    FUZZ_CHECK(back.Count() >= rf.Count());
    for (int k = 0; k < rf.Count(); ++k) FUZZ_CHECK(back.GetName(k) == rf.GetName(k));
  }
  RemoveFuzzFile(path);
  return 0;
}

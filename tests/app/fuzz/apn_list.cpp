// Fuzz target for the APN section of the settings ini file: a file of any
// bytes is read (ReadApnList, the grid rows), completed as at start-up, and
// edited (an entry added, one removed).  Beyond "no crash": the grid always has
// a row; after completion the default entry is there; an added entry reads back with its access
// point name, in memory and from the saved file, and a removed one is gone.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options/apn_list.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/string_list.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

// Names are keys: found as the ini file finds them (without regard to case).
bool SameName(const std::string& a, const std::string& b) { return SameText(a, b); }

long Count(const std::vector<TApnEntry>& list, const std::string& name) {
  return std::count_if(list.begin(), list.end(), [&](const TApnEntry& e) { return SameName(e.name, name); });
}
bool Has(const std::vector<TApnEntry>& list, const std::string& name) { return Count(list, name) > 0; }

// A name the grid can add: one line, no "=", no blanks at its ends, not a
// comment or a section; empty when nothing is left.
std::string NameOf(const std::string& raw) {
  std::string out;
  for (char c : raw)
    if (c != '\r' && c != '\n' && c != '=' && c != '\0') out += c;
  while (!out.empty() && (out.front() == ' ' || out.front() == '\t' || out.front() == ';' || out.front() == '['))
    out.erase(0, 1);
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

std::string ApnOf(const std::string& raw) {
  std::string out;
  for (char c : raw)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const std::string path = FuzzFolder() + "/tavrilon.ini";
  const std::string name = NameOf(in.PieceText()), apn = ApnOf(in.PieceText());
  WriteFuzzFile(path, in.Rest());
  {
    TVEIniFile ini(path);
    (void)ReadApnList(ini);
    FUZZ_CHECK(!ApnGridRows(ini).empty());
    CompleteApnSection(ini);
    const auto list = ReadApnList(ini);
    FUZZ_CHECK(Has(list, kDefaultApnName));
    const TApnEdit added = AddApn(ini, name, apn);
    FUZZ_CHECK((added == TApnEdit::Empty) == (name.empty() || apn.empty()));
    if (added == TApnEdit::Done) FUZZ_CHECK(ini.ReadString(kApnSection, name, "") == apn && Has(ReadApnList(ini), name));
  }
  if (!name.empty() && !apn.empty()) {
    TVEIniFile again(path);
    FUZZ_CHECK(again.ReadString(kApnSection, name, "") == apn);
    const long before = Count(ReadApnList(again), name);
    RemoveApn(again, name);
    FUZZ_CHECK(Count(ReadApnList(again), name) == before - 1);
  }
  RemoveFuzzFile(path);
  return 0;
}

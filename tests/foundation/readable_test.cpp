/*
 * Checks helpers that turn identifiers, bytes and file patterns into something a person can read
 * or pick from. Identifier tests run from name to words and, for enumerations, back to the
 * ordinal. The dump tests fix the exact layout, blanks included, and the search tests work on a
 * small folder tree made for the purpose.
 */
#include "foundation/readable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/find_files.h"
#include "foundation/hex_dump.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// The number is how many leading characters to drop; more than the name has gives an empty text. A
// run of capitals stays together up to the one that starts a word, so "IOCompletion" becomes "IO
// Completion". An underscore turns into a blank, except at the start.
TEST(Readable, PrefixedSplitsWords) {
  struct {
    const char* name;
    int prefix;
    const char* expected;
  } cases[] = {
      {"wrSignaled", 2, "Signaled"},     {"wrIOCompletion", 2, "IO Completion"},
      {"TSessionContext", 1, "Session Context"}, {"Rx2Buffer", 0, "Rx2 Buffer"},
      {"AB", 0, "AB"},                   {"_x", 0, "_x"},
      {"a_b", 0, "a b"},                 {"wr", 5, ""},
      {"xx_Ab", 0, "xx Ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(TVEReadable::Prefixed(c.name, c.prefix), c.expected) << c.name;
  EXPECT_EQ(TVEReadable::ReadableClassName("Comm.Session.TSessionContext", true), "Session Context");
  // With false the unit name is kept, so the one dropped character is the C of "Comm" and not the
  // T.
  EXPECT_EQ(TVEReadable::ReadableClassName("Comm.TSessionContext", false), "omm.T Session Context");
  // The older form keeps "_" and splits before a capital that follows a blank.
  EXPECT_EQ(ToReadable("a_b", 0), "a_b");
  EXPECT_EQ(ToReadable("xx_Ab", 0), "xx_ Ab");
  EXPECT_EQ(ReadableClassNameOld("X.TDataSet"), "Data Set");
}

TEST(Readable, EnumIdentifiersRoundTrip) {
  using E = TVEEnum<TWaitResult>;
  EXPECT_EQ(E::ToStr(TWaitResult::wrTimeout), "wrTimeout");
  EXPECT_EQ(E::FromStr("WRTIMEOUT"), 1);
  EXPECT_EQ(E::FromStr("nothing"), -1);
  EXPECT_EQ(E::Readable(TWaitResult::wrIOCompletion, 2), "IO Completion");
  EXPECT_EQ(E::Parse("IO Completion", "wr"), 4);
  EXPECT_EQ(Enum<TWaitResult>::Readable(TWaitResult::wrIOCompletion, 2), "IO Completion");
  EXPECT_EQ(TVEType<TWaitResult>::ToString(0), "[]");
  // Bits 0, 1 and 4 are set, and each stands for the enumeration value with that ordinal.
  EXPECT_EQ(TVEType<TWaitResult>::ToString(0b10011), "[Signaled, Timeout, IO Completion]");
}

TEST(HexDump, RowsAndAsciiColumn) {
  std::vector<uint8_t> nine = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  TVEHexDump d(32);
  EXPECT_EQ(d.Dump(nine, false), "00 01 02 03 04 05 06 07-08");
  EXPECT_EQ(d.Dump({}, false), "");
  EXPECT_EQ(TVEHexDump(4).Dump(nine, false), "00 01 02 03...");
  std::vector<uint8_t> abc = {0x41, 0x42, 0x0D};
  // Five of the eight places are empty and take three blanks each, which makes the 15.
  EXPECT_EQ(TVEHexDump::DumpBytes(abc, -1, 8, true), "0000: 41 42 0D" + std::string(15, ' ') + " \t<AB.     >");
  EXPECT_EQ(TVEHexDump(8).Dump(std::vector<uint8_t>{0x7F, 0xE9}, true), "\x7F\xC3\xA9");

  std::vector<uint8_t> hundred(100, 0xAA);
  EXPECT_EQ(TVEHexDump::DumpBytes(hundred, 0, 32, false), "");
  std::string one = TVEHexDump::DumpBytes(hundred, 1, 32, false);
  EXPECT_EQ(one.find("\r\n"), std::string::npos);
  std::string all = TVEHexDump::DumpBytes(hundred, -1, 32, false);
  // Row offsets are decimal: 100 bytes in rows of 32 leave four bytes for the last row, at 96.
  EXPECT_NE(all.find("\r\n0096: AA AA AA AA"), std::string::npos);

  std::istringstream empty("");
  EXPECT_EQ(TVEHexDump::DumpStream(empty, -1, 16, false), "");
  std::istringstream shortStream(std::string("\x01\x02", 2));
  // A short row from a stream is filled up with 00, where DumpBytes leaves blanks.
  EXPECT_EQ(TVEHexDump::DumpStream(shortStream, 1, 4, false), "0000: 01 02 00 00");
}

TEST(FindFiles, MatchesWithoutRegardToCaseAndSkipsHidden) {
  std::string dir = test::MakeTempDir("find");
  for (const char* n : {"a.DAT", "b.dat", "c.par", ".hidden.dat"}) std::ofstream(dir + "/" + n) << "x";
  std::filesystem::create_directories(dir + "/sub.dat");
  std::ofstream(dir + "/sub.dat/d.dat") << "x";

  std::vector<std::string> found;
  TVEFindFiles::Pattern(dir + "/*.dat", found, false);
  std::sort(found.begin(), found.end());
  // The folder sub.dat fits the pattern but is not reported; the recursive search below adds the
  // file inside it.
  EXPECT_EQ(found, (std::vector<std::string>{dir + "/a.DAT", dir + "/b.dat"}));

  found.clear();
  TVEFindFiles::Pattern(dir + "/*.dat", found, true);
  EXPECT_EQ(found.size(), 3u);

  std::vector<std::string> none;
  TVEFindFiles::Pattern(dir + "/*.xyz", none, true);
  EXPECT_TRUE(none.empty());

  int calls = 0;
  // Returning true ends the search. Three visible files match, so going on would raise the count
  // above 1.
  TVEFindFiles::Pattern(dir + "/*.*", [&](const std::string&) { return ++calls == 1; }, false);
  EXPECT_EQ(calls, 1);

  EXPECT_TRUE(WildcardMatch("x?.D*", "xy.dat"));
  EXPECT_FALSE(WildcardMatch("*.par", "a.parx"));
}

}  // namespace
}  // namespace tavrilon

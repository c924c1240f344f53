// Status blocks, versions 0 to 2.
#include <gtest/gtest.h>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using recording::Block;
using Lines = std::vector<std::string>;

// Feeds hand-written status blocks to the parser and compares the complete list of item lines, so
// an extra, missing or reordered item fails too. Each version's payload is the previous one with
// bytes appended, and the expected lines grow in the same way.
Bytes Raw(std::initializer_list<int> b) {
  Bytes out;
  for (int v : b) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(StatusBlock, VersionsAndDamage) {
  // Numbers are little-endian: B8 0B is 3000, read as battery 3, and 00 00 02 00 is 131072.
  const Bytes v0 = Raw({0x01, 0x7F, 0x01, 0x00, 0xB8, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00});
  const Lines v0Items = {"STA_CheckRun crDataAvailable", "STA_CheckEEPROM ceValid", "STA_ReadFlag rfDataRead",
                         "STA_MemorySize 131072", "STA_MainBattery 3"};
  Bytes v1 = v0;
  // The word is signed and in thousandths: 0xFFFF is -1, so -0.001.
  v1.insert(v1.end(), {0xFF, 0xFF});
  Bytes v2 = v1;
  v2.insert(v2.end(), {0x10, 0x27, 0, 0});
  Bytes badRun = v0;
  // A value above 2 gives an error line and crMemoryNotInitialized, and the rest of the block is
  // still read.
  badRun[0] = 3;
  // Takes the list by value, so v0Items stays unchanged for the other rows.
  auto plus = [](Lines a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
  };
  struct Case {
    const char* name;
    Bytes block;
    Lines items;
  } cases[] = {
      {"version 0", Block("STA", 0, v0), v0Items},
      {"version 1, battery word 0xFFFF", Block("STA", 1, v1), plus(v0Items, {"STA_BackupBattery -0.001"})},
      {"version 2", Block("STA", 2, v2), plus(v0Items, {"STA_BackupBattery -0.001", "STA_UsedSize 10000"})},
      {"version 2 of 14 bytes", Block("STA", 2, v1),
       plus(v0Items, {"STA_BackupBattery -0.001", "DIT_Error Data block STAv2 expected 18 bytes. Got 14 bytes."})},
      {"version 0 of 11 bytes", Block("STA", 0, Bytes(11, 0)),
       {"DIT_Error Data block STAv0 expected 12 bytes. Got 11 bytes."}},
      {"version 3", Block("STA", 3, v2), {"DIT_Error Data block version not supported: STAv3."}},
      {"check-run byte 3", Block("STA", 0, badRun),
       {"DIT_Error STA Check Run value out of range [0 .. 2]: 3.", "STA_CheckRun crMemoryNotInitialized",
        "STA_CheckEEPROM ceValid", "STA_ReadFlag rfDataRead", "STA_MemorySize 131072", "STA_MainBattery 3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(test::BlockItemLines(c.block), c.items) << c.name;
}

}  // namespace
}  // namespace tavrilon

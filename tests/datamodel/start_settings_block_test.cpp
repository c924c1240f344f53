// Start-settings blocks, versions 0 to 10, and the detection of older ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "datamodel/block_parsers.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;
using Lines = std::vector<std::string>;

// Builds start-settings blocks of each version from one settings record, parses them and compares
// the item lines with expected text. Items can put other blocks before the INI block, because a
// preceding parameter block changes how acceleration limits are scaled. The tests look for an
// exact line or for an item type, and check where reading ends when a block is short, mislabelled
// or of an unknown version. The last test drives the parser directly on raw streams, to see which
// version and length it settles on when the header gives neither.
Lines Items(const StartSettings& s, int version, const Bytes& before = {}) {
  auto lines = test::ParseLines(Cat({before, Block("INI", static_cast<uint8_t>(version), StartSettingsPayload(s, version))}));
  return lines;
}
bool Has(const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
// The space after the type keeps a name from matching a longer one: INI_Start must not match the
// line "INI_StartMode smButton", or the checks for absent items would fail.
bool HasType(const Lines& l, const std::string& t) {
  return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(t + " ", 0) == 0; });
}
Bytes ParBlock(int16_t maxGCode) {
  Parameters p;
  p.maxGCode = maxGCode;
  return Block("PAR", 8, ParametersPayload(p, 8));
}

// A start word of 1 and a stop word of 0 are not dates, so they give mode items but no INI_Start
// or INI_Stop. The limit and the temperature are held in tenths: 25 reads as 2.5 and -55 as -5.5.
TEST(StartSettingsBlock, Version0) {
  StartSettings s;
  s.start = 1;
  s.stop = 0;
  s.accLevelX = 25;
  s.tempHigh = -55;
  s.tiltLevel = 7;
  Lines l = Items(s, 0);
  EXPECT_TRUE(Has(l, "INI_StartMode smButton"));
  EXPECT_TRUE(Has(l, "INI_StopMode smTimestamp"));
  EXPECT_FALSE(HasType(l, "INI_Start") || HasType(l, "INI_Stop"));
  EXPECT_TRUE(Has(l, "INI_AccRegLimitX 2.5"));
  EXPECT_TRUE(Has(l, "INI_TempHigh -5.5"));
  EXPECT_TRUE(Has(l, "INI_TiltLevel tlNone"));
  EXPECT_TRUE(Has(l, "PAR_MaxG 25"));
  // After a parameter block the Integer 25 is appended; the first PAR_MaxG stays first.
  auto data = test::ParseBytes(Cat({ParBlock(16), Block("INI", 0, StartSettingsPayload(s, 0))}));
  EXPECT_EQ(data->FindDataItemValue(PAR_MaxG).AsFloat(), 16.0);
  // A lookup by type returns the first item and would hide the second, so both are counted by
  // walking the whole set.
  int maxG = 0;
  for (TDataItem item : *data) maxG += item.GetItemType() == PAR_MaxG;
  EXPECT_EQ(maxG, 2);
}

// Byte 4 of the payload holds the minor version, but the length can overrule it: 100 bytes that
// say minor 1 are read as minor 2, with a warning placed ahead of the items.
TEST(StartSettingsBlock, Version1MinorVersions) {
  StartSettings s;
  s.minor = 1;
  s.gsmNumber = "+4612345";
  StartSettings two = s;
  two.minor = 2;
  Bytes payload = StartSettingsPayload(two, 1);  // 100 bytes
  payload[4] = 1;                                // says minor 1
  Lines l = test::BlockItemLines(Block("INI", 1, payload));
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "DIT_Warning Adjusted block version to INIv1.2.");
  EXPECT_EQ(l[1], "INI_MinorVersion 2");
  EXPECT_TRUE(Has(l, "INI_GSMNumber +4612345"));

  s.minor = 3;
  // A missing marker costs a warning, not the data: items are still read as far as INI_GPSI.
  s.marker = false;
  l = test::BlockItemLines(Block("INI", 1, StartSettingsPayload(s, 1)));
  EXPECT_EQ(l[0], "DIT_Warning Init block is missing a version marker.");
  EXPECT_TRUE(Has(l, "INI_GPSI 0"));

  Bytes odd = StartSettingsPayload(s, 1);
  // 50 bytes with minor 7 are not adjusted to a known minor version; the last line is a warning,
  // not a DIT_Error.
  odd.resize(50);
  odd[4] = 7;
  l = test::BlockItemLines(Block("INI", 1, odd));
  EXPECT_EQ(l.back(), "DIT_Warning Version not supported: INIv1.7");
}

// The same raw word changes meaning with the version. An angle of 4 is 4 steps of 15 degrees in
// version 2, so 60, but plain 4 in version 3; a limit of 55 is 5.5 in tenths, then 0.55 in
// hundredths.
TEST(StartSettingsBlock, Version2To5Scales) {
  StartSettings s;
  s.angleDifX = 4;
  s.accLevelX = 55;
  EXPECT_TRUE(Has(Items(s, 2), "INI_AngleX 60"));
  EXPECT_TRUE(Has(Items(s, 2), "INI_AccRegLimitX 5.5"));
  EXPECT_TRUE(Has(Items(s, 3), "INI_AngleX 4"));
  EXPECT_TRUE(Has(Items(s, 3), "INI_AccRegLimitX 0.55"));
  s.accLevelX = 100;
  // The 16 G parameter block gives a factor of 50, so the word 100 reads as 100 / 50 = 2 G.
  EXPECT_TRUE(Has(Items(s, 5, ParBlock(16)), "INI_AccRegLimitX 2"));
  EXPECT_TRUE(Has(Items(s, 4), "INI_AccRegLimitX 1"));  // no parameters: 10 G, ARF 100
  Lines l2 = Items(s, 2);
  EXPECT_EQ(l2[2], "PAR_AngleRes 15");
}

TEST(StartSettingsBlock, EveryVersionWholeAndOneByteShort) {
  struct Case {
    int version;
    const char* lastItem;  // of the whole block
    const char* cutEnd;    // last line of the block one byte shorter
  } cases[] = {
      {0, "INI_RhLow", "DIT_Error Data block INIv0 expected 25 bytes. Got 24 bytes."},
      {1, "INI_GPSI", "DIT_Error Data block INIv1 expected 102 bytes. Got 101 bytes."},
      {2, "INI_GSMNumber", "DIT_Error Data block INIv2 expected 106 bytes. Got 105 bytes."},
      {3, "INI_GSMNumber", "DIT_Error Data block INIv3 expected 106 bytes. Got 105 bytes."},
      {4, "INI_GSMNumber", "DIT_Error Data block INIv4 expected 112 bytes. Got 111 bytes."},
      {5, "INI_GSMNumber", "DIT_Error Data block INIv5 expected 114 bytes. Got 113 bytes."},
      // 162 to 225 bytes are accepted: the backup number is left out.
      {6, "INI_GSMBackupNumber", "INI_GPRS_APN apn"},
      {7, "INI_AccAlarmTimeZ", "DIT_Error Data block INIv7 expected 238 bytes. Got 237 bytes."},
      {8, "INI_PressureAlarmInterval", "DIT_Error Data block INIv8 expected 253 bytes. Got 252 bytes."},
      {9, "INI_PressureAlarmInterval", "DIT_Error Data block INIv9 expected 253 bytes. Got 252 bytes."},
      {10, "INI_DVATriggLevel", "DIT_Error Data block INIv10 expected 255 bytes. Got 254 bytes."},
  };
  StartSettings s;
  s.apn = "apn";
  for (const auto& c : cases) {
    Bytes payload = StartSettingsPayload(s, c.version);
    Lines whole = test::BlockItemLines(Block("INI", static_cast<uint8_t>(c.version), payload));
    ASSERT_FALSE(whole.empty()) << c.version;
    // The text before the first space is the item type, so the check does not depend on the value.
    EXPECT_EQ(whole.back().substr(0, whole.back().find(' ')), c.lastItem) << c.version;
    EXPECT_FALSE(HasType(whole, "DIT_Error") || HasType(whole, "DIT_Warning")) << c.version;
    // The block is rebuilt from the shortened payload, so its last field is incomplete by one
    // byte.
    payload.pop_back();
    Lines cut = test::BlockItemLines(Block("INI", static_cast<uint8_t>(c.version), payload));
    ASSERT_FALSE(cut.empty()) << c.version;
    EXPECT_EQ(cut.back(), c.cutEnd) << c.version;
  }
}

// 200 bytes end inside the backup number, which runs from 162 to 225, so the APN before it
// survives. The error asks for 238 bytes, the size of version 7, and not the 253 that a nearly
// whole version 8 block is measured against.
TEST(StartSettingsBlock, ShortVersion8KeepsEarlierItems) {
  StartSettings s;
  s.apn = "apn";
  s.backupNumber = "+46999";
  Bytes b = StartSettingsPayload(s, 8);
  b.resize(200);
  Lines l = test::BlockItemLines(Block("INI", 8, b));
  EXPECT_TRUE(Has(l, "INI_GPRS_APN apn"));
  EXPECT_FALSE(HasType(l, "INI_GSMBackupNumber"));
  EXPECT_EQ(l.back(), "DIT_Error Data block INIv8 expected 238 bytes. Got 200 bytes.");
  EXPECT_EQ(test::BlockItemLines(Block("INI", 11, b)).back(), "DIT_Error Data block version not supported: INIv11.");
}

// The position counts as well as the bytes: 100 zero bytes at position 0 are version 1, but the
// same bytes at 132 are version 0 with 25 bytes. Four 0xFF bytes followed by minor 2 give version
// 1 even there.
TEST(StartSettingsBlock, DetectOlderVersions) {
  struct Case {
    Bytes stream;
    int64_t position;
    int version;
    int length;
  } cases[] = {
      {Bytes(100, 0), 0, 1, 100},
      {Bytes(40, 0), 0, 0, 25},
      {Cat({Bytes(132, 0), Bytes(100, 0)}), 132, 0, 25},
      {Cat({Bytes(132, 0), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 0}}), 132, 1, 100},
  };
  for (const auto& c : cases) {
    TMemoryStream s{ByteSpan(c.stream)};
    s.Seek(c.position);
    TINI_BlockParser p(TDataBlockHeader("INI", 0, 0));
    p.DetectOldInitBlockVersion(s);
    EXPECT_EQ(p.BlockHeader().BlockVersion(), c.version);
    EXPECT_EQ(p.BlockHeader().BlockLength(), c.length);
    // Detection looks ahead and must put the stream back, or the block would be read from the
    // wrong place.
    EXPECT_EQ(s.Position(), c.position);
  }
  // The marker is present but minor 9 is not known, so detection throws instead of falling back to
  // version 0.
  Bytes bad{0xFF, 0xFF, 0xFF, 0xFF, 9, 0};
  TMemoryStream s{ByteSpan(bad)};
  TINI_BlockParser p(TDataBlockHeader("INI", 0, 0));
  EXPECT_THROW(p.DetectOldInitBlockVersion(s), data_block_header::EDataBlockException);
}

}  // namespace
}  // namespace tavrilon

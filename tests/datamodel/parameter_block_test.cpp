// Parameter blocks, versions 0 to 8.
#include <gtest/gtest.h>

#include <algorithm>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using Lines = std::vector<std::string>;

// Checks which items a parameter block of each version yields and with what values. Items turns a
// set of parameters into the payload of the wanted version, wraps it in a block and returns the
// lines read from it. The tests then look for an exact line with Has, or for an item of any value
// with HasType, mostly to show that a version or a setting leaves that item out altogether.
Lines Items(const Parameters& p, int version) {
  return test::BlockItemLines(Block("PAR", static_cast<uint8_t>(version), ParametersPayload(p, version)));
}

bool Has(const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
// The added space ends the name, so PAR_GPS does not match PAR_GPS_Enabled. Used with EXPECT_FALSE
// it shows that an item is missing, not merely False.
bool HasType(const Lines& l, const std::string& t) {
  return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(t + " ", 0) == 0; });
}

TEST(ParameterBlock, Version0BiasesByProgramVersion) {
  Parameters p;
  p.hasBias = 0xA893;
  p.xBias = 1;
  p.yBias = 2;
  p.zBias = 3;
  // The last program version for which biases are reported; at 48 even PAR_BiasValid is gone. Up
  // to 47 the marker 0xA893 decides: with another value the item reads False and no axis bias
  // follows.
  p.programVersion = 47;
  Lines l = Items(p, 0);
  EXPECT_TRUE(Has(l, "PAR_BiasValid True"));
  EXPECT_TRUE(Has(l, "PAR_XBias 1") && Has(l, "PAR_YBias 2") && Has(l, "PAR_ZBias 3"));
  p.programVersion = 48;
  EXPECT_FALSE(HasType(Items(p, 0), "PAR_BiasValid"));
  p.programVersion = 47;
  p.hasBias = 0x1234;
  l = Items(p, 0);
  EXPECT_TRUE(Has(l, "PAR_BiasValid False"));
  EXPECT_FALSE(HasType(l, "PAR_XBias"));
  EXPECT_FALSE(HasType(l, "PAR_ExtSwDesc"));
}

// Codes 0 and 1 stand for 25 and 2.5 G; 2 and 16 are the limit itself.
TEST(ParameterBlock, MaxGCodes) {
  const std::pair<int16_t, const char*> cases[] = {{0, "PAR_MaxG 25"}, {1, "PAR_MaxG 2.5"}, {2, "PAR_MaxG 2"},
                                                   {16, "PAR_MaxG 16"}};
  for (int version : {0, 1, 2, 3, 5, 6, 7, 8})
    for (auto [code, text] : cases) {
      Parameters p;
      p.maxGCode = code;
      EXPECT_TRUE(Has(Items(p, version), text)) << version << " " << code;
    }
}

TEST(ParameterBlock, EveryVersionReadsItsFields) {
  Parameters p;
  p.serialNumber = 4711;
  p.pin = 999;
  p.customText = "ABC";
  p.extSwDesc = "Door";
  // Reported in units of 65536: 8 * 65536 = 524288, from version 5 on.
  p.memoryLimit = 8;
  for (int version = 0; version <= 8; ++version) {
    Lines l = Items(p, version);
    EXPECT_EQ(l.front(), "PAR_ProgramVersion 200") << version;
    EXPECT_TRUE(Has(l, "PAR_SerialNumber 4711")) << version;
    EXPECT_TRUE(Has(l, "PAR_PINCode 999")) << version;
    EXPECT_TRUE(Has(l, "PAR_CustomText ABC")) << version;
    EXPECT_EQ(Has(l, "PAR_ExtSwDesc Door"), version >= 1) << version;
    EXPECT_EQ(Has(l, "PAR_MemoryLimit 524288"), version >= 5) << version;
    EXPECT_TRUE(Has(l, "PAR_ACC_Enabled True")) << version;
    EXPECT_EQ(Has(l, "PAR_ANGLE_Enabled True"), version >= 2) << version;
    // Up to version 6 the Z acceleration parameters close the list; from version 7 other items may
    // follow them.
    EXPECT_EQ(l.back().rfind(version >= 7 ? "PAR_" : "PAR_AccParZ", 0), 0u) << version;
  }
}

TEST(ParameterBlock, FeatureBits) {
  Parameters p;
  p.programVersion = 175;
  Lines old6 = Items(p, 6);
  EXPECT_TRUE(Has(old6, "PAR_GPS_Enabled True") && Has(old6, "PAR_GPS_4800 True") && Has(old6, "PAR_GSM_Enabled True"));
  EXPECT_FALSE(HasType(old6, "PAR_ZIGBEE_Enabled"));

  // Bit 1 alone switches GPS on at 9600. With no speed bit set, PAR_GPS_Enabled turns False and
  // both speed items vanish.
  p.features = 0x0002;
  Lines l7 = Items(p, 7);
  EXPECT_TRUE(Has(l7, "PAR_GPS_Enabled True") && Has(l7, "PAR_GPS_9600 True"));
  EXPECT_FALSE(HasType(l7, "PAR_GPS_4800"));
  p.features = 0;
  l7 = Items(p, 7);
  EXPECT_TRUE(Has(l7, "PAR_GPS_Enabled False"));
  EXPECT_FALSE(HasType(l7, "PAR_GPS_4800") || HasType(l7, "PAR_GPS_9600"));
  // Bits 2, 4, 5, 6 and 8 to 13 are set, ten in all, one for each of the ten items listed below.
  p.features = 0x3F74;
  l7 = Items(p, 8);
  for (const char* on : {"PAR_GSM_Enabled True", "PAR_ZIGBEE_Enabled True", "PAR_ZIGBEE_AUTO_Enabled True",
                         "PAR_PRESSURE_Enabled True", "PAR_EXT_INTERVAL_Enabled True", "PAR_BLUETOOTH_Enabled True",
                         "PAR_TEMP_DS620_Enabled True", "PAR_SCANNER_Enabled True",
                         "PAR_FLIGHTMODE_SUPPORT_Enabled True", "PAR_DVA_SUPPORT_Enabled True"})
    EXPECT_TRUE(Has(l7, on)) << on;
}

TEST(ParameterBlock, TemperatureWord) {
  // The whole word counts: 0x00FF means disabled, while -1, whose low byte is also 0xFF, means
  // enabled.
  for (auto [word, text] : {std::pair<int16_t, const char*>{0x00FF, "PAR_TEMP_Enabled False"},
                            {-1, "PAR_TEMP_Enabled True"}, {0, "PAR_TEMP_Enabled True"}}) {
    Parameters p;
    p.tempWord = word;
    EXPECT_TRUE(Has(Items(p, 7), text)) << word;
  }
}

TEST(ParameterBlock, TextsAndPassword) {
  Parameters p;
  p.customText = "ABC";
  EXPECT_FALSE(HasType(Items(p, 8), "PAR_ExtSwDesc"));  // a zero right after the first zero
  p.customText = std::string(50, 'x');                   // fills the area: no second text
  // The second text follows the zero that ends the first. Fifty characters leave no room for that
  // zero, so Door is not read.
  p.extSwDesc = "Door";
  Lines l = Items(p, 8);
  EXPECT_TRUE(Has(l, "PAR_CustomText " + std::string(50, 'x')));
  EXPECT_FALSE(HasType(l, "PAR_ExtSwDesc"));
  p.password = "abc";
  EXPECT_TRUE(Has(Items(p, 8), "PAR_Password abc"));
  p.password = "abcdefgh";
  EXPECT_TRUE(Has(Items(p, 6), "PAR_Password abcdefgh"));
}

TEST(ParameterBlock, ShortBlocksAndVersions) {
  Parameters p;
  Bytes b = ParametersPayload(p, 8);
  b.resize(138);
  EXPECT_EQ(test::BlockItemLines(Block("PAR", 8, b)),
            Lines{"DIT_Error Data block PARv8 expected 140 bytes. Got 138 bytes."});
  // The same short payload now draws the version error, so an unknown version is reported without
  // regard to length.
  EXPECT_EQ(test::BlockItemLines(Block("PAR", 9, b)), Lines{"DIT_Error Data block version not supported: PARv9."});
}

}  // namespace
}  // namespace tavrilon

// Block header reading and writing, sample decoding and the acceleration scales.
#include <gtest/gtest.h>

#include "datamodel/data_block_header.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using recording::Block;

// One input with all that a read leaves behind: the result, the header's fields, the stream's
// position and the messages added to the data set. For a failed read the type, version and length
// are not compared.
struct HeaderCase {
  const char* name;
  Bytes bytes;
  bool read;
  std::string type;
  int version;
  int length;
  int64_t positionAfter;
  std::vector<std::string> items;
};

class HeaderRead : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRead, ClampsValidatesAndFallsBack) {
  const auto& c = GetParam();
  TMemoryStream s{ByteSpan(c.bytes)};
  TDataSet data;
  TDataBlockHeader h;
  EXPECT_EQ(h.Read(s, &data), c.read);
  // Position and messages are checked before the early return, so they hold for failed reads too.
  // After a good header the stream stands at 6, on the data; five bytes are too few, and the
  // stream ends at 5.
  EXPECT_EQ(s.Position(), c.positionAfter);
  EXPECT_EQ(test::ItemLines(data), c.items);
  if (!c.read) return;
  EXPECT_EQ(h.BlockType(), c.type);
  EXPECT_EQ(h.BlockVersion(), c.version);
  EXPECT_EQ(h.BlockLength(), c.length);
  EXPECT_EQ(h.Raw().Length, c.length);
}

// Takes ints so that letters and numbers can stand in one list; each keeps its low 8 bits.
Bytes Raw(std::initializer_list<int> b) {
  Bytes out;
  for (int v : b) out.push_back(static_cast<uint8_t>(v));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRead,
    ::testing::Values(
        HeaderCase{"ExactRest", Block("DAT", 2, Bytes(10, 0)), true, "DAT", 2, 10, 6, {}},
        HeaderCase{"OneByteShort", Raw({'D', 'A', 'T', 2, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true, "DAT", 2,
                   10, 6,
                   {"DIT_Warning Block DATv2 (11 bytes) @ 0 exceeds end of file with 1 bytes."}},
        HeaderCase{"NotLetters", Raw({'D', 'a', 'T', 7, 1, 0, 9, 9}), true, std::string("???"), 0, 8, 0, {}},
        HeaderCase{"FiveBytes", Raw({'D', 'A', 'T', 0, 0}), false, "", 0, 0, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockHeader, PropertiesAndText) {
  TDataBlockHeader h;
  h.SetBlockType("dat");
  EXPECT_EQ(h.BlockType(), "DAT");
  h.SetBlockType("DATA");
  EXPECT_EQ(h.BlockType(), "DAT");
  h.SetBlockVersion(2);
  // One more than the 16-bit length field holds: the raw field wraps to 0 while BlockLength()
  // keeps the full value.
  h.SetBlockLength(65536);
  EXPECT_EQ(h.BlockLength(), 65536);
  EXPECT_EQ(h.Raw().Length, 0);
  h.SetBlockLength(1024);
  EXPECT_EQ(h.ToString(), "DATv2 (1024 bytes)");
  Bytes out;
  h.Write(out);
  // The length is written low byte first: 1024 is 0x0400, so 0 and then 4.
  EXPECT_EQ(out, Raw({'D', 'A', 'T', 2, 0, 4}));
  // The two UTF-8 bytes are one character and become one question mark, which makes the header
  // invalid.
  h.SetBlockType("d\xC3\xA4t");  // a character outside ASCII
  EXPECT_EQ(h.BlockType(), "D?T");
  EXPECT_EQ(h.ToString(), "<invalid block header>");
  // What follows the first zero byte is dropped: the C becomes zero, and the text still has three
  // characters.
  EXPECT_EQ(TDataBlockHeader::IdToBlockType(reinterpret_cast<const uint8_t*>("A\0C")), std::string("A\0\0", 3));
}

TEST(BlockHeader, TypeFromFileNameOnlyForFiles) {
  // A memory stream has no file name to take a type from, so the type set before must stay.
  TMemoryStream mem{ByteSpan()};
  TDataBlockHeader h("STA", 1, 12);
  EXPECT_FALSE(h.SetBlockTypeFromFileName(mem));
  EXPECT_EQ(h.BlockType(), "STA");
}

// The table does not fall steadily: 25 gives 10 while 20 and 30 both give 25.
TEST(AccelerationScale, MaxGToArfTable) {
  const std::pair<double, int> cases[] = {{0.005, 10}, {2.5, 100}, {10, 100}, {10.5, 50}, {16, 50},
                                          {20, 25},    {25, 10},   {30, 25},  {40, 25},   {50, 1}};
  for (auto [g, arf] : cases) EXPECT_EQ(MaxGToArf(g), arf) << g;
  EXPECT_EQ(IntMaxGToArf(16), 50);
}

// The same 250 counts are 250 G in version 0, a tenth of that in version 1, and 250 / 100 = 2.5 G
// in version 2, the one case here that uses the ARF.
TEST(AccelerationScale, CountsToGByVersion) {
  EXPECT_EQ(AccCountsToG(0, 100, 250), 250.0f);
  EXPECT_EQ(AccCountsToG(1, 100, 250), 25.0f);
  EXPECT_EQ(AccCountsToG(2, 100, 250), 2.5f);
  EXPECT_EQ(MaxGCodeToResolution(0), 0.1);
  EXPECT_EQ(MaxGCodeToResolution(20), 0.04);
  EXPECT_EQ(MaxGCodeToResolution(7), 0.01);
  EXPECT_EQ(MaxGToCode(25), 0);
  EXPECT_EQ(MaxGToCode(2.5), 1);
  EXPECT_EQ(MaxGToCode(10.5), 10);  // halves to even
}

TEST(Samples, PackedAccelerationAndLongEvent) {
  Bytes s = recording::dat::V0Acc(300, -5, 7, -2048, 2000);
  s.resize(16, 0);
  TAccData a{s.data()};
  EXPECT_EQ(a.PackedDuration(), 2000);  // 1023 in the tag: the word at offset 8
  EXPECT_EQ(a.PackedMaxCounts(), 300);
  EXPECT_EQ(a.PackedX(), -5);
  EXPECT_EQ(a.PackedY(), 7);
  EXPECT_EQ(a.PackedZ(), -2048);
  // Version 0 again: the count is the value in G, whatever the ARF.
  EXPECT_EQ(a.GetAccValueZ(0, 100).value, -2048.0f);
  EXPECT_EQ(a.GetAccValueZ(0, 100).duration, 2000);
}

TEST(Samples, AngleWords) {
  // Version 1 packs signed 5-bit steps of 15 degrees, X from bit 10 and Y from bit 5: 0x1F is -1
  // and gives -15, 0x0F gives 15 * 15 = 225, 0x10 is -16 and gives -240.
  EXPECT_EQ((TAngleData_v0{0x1F << 10}.GetAngleValueX(1)), -15);
  EXPECT_EQ((TAngleData_v0{0x0F << 10}.GetAngleValueX(1)), 225);
  EXPECT_EQ((TAngleData_v0{0x10 << 5}.GetAngleValueY(1)), -240);
  // Version 2 holds one signed byte for each axis: 0xF6 is -10 for X, 0xFB is -5 for Y.
  EXPECT_EQ((TAngleData_v0{0xF6FB}.GetAngleValueX(2)), -10);
  EXPECT_EQ((TAngleData_v0{0xF6FB}.GetAngleValueY(2)), -5);
  Bytes bad = Raw({3, 0xA0, 0, 0, 0});
  EXPECT_THROW((TAngleData{bad.data()}.GetAngleValueX(2)), data_block_header::EDataBlockException);
}

TEST(RangeCheckedAdd, OutOfRangeAddsErrorThenZeroValue) {
  TDataSet data;
  CollectionAddCheckedDataItem<bool>(data, PAR_GPS_Enabled, 2);
  CollectionAddCheckedDataItem<TSTA_CheckRun>(data, STA_CheckRun, 3);
  // 255 still fits the type, so this adds a value without an error before it.
  CollectionAddCheckedDataItem<uint8_t>(data, PAR_XBias, 255);
  EXPECT_EQ(test::ItemLines(data),
            (std::vector<std::string>{"DIT_Error PAR GPS Enabled value out of range [0 .. 1]: 2.",
                                      "PAR_GPS_Enabled False",
                                      "DIT_Error STA Check Run value out of range [0 .. 2]: 3.",
                                      "STA_CheckRun crMemoryNotInitialized", "PAR_XBias 255"}));
}

}  // namespace
}  // namespace tavrilon

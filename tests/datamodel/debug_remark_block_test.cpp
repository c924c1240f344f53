// Debug blocks (acceleration sample series) and remark blocks.
#include <gtest/gtest.h>

#include "datamodel/dbg_rem_values.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;
using Lines = std::vector<std::string>;

// A sample record with time 0 leaves its series open, so later samples join it; a non-zero time
// ends the series and becomes its timestamp. Here the first two triples form one series, although
// an 8-byte sub-record of another kind lies between them. The last triple never gets a time and
// still comes out, with timestamp 0.
TEST(DebugBlock, SeriesAcrossSubRecords) {
  uint32_t t = DosTime(2024, 2, 3, 4, 5, 6);
  Bytes other{0, 0, 0, 0, 'X', 'Y', 'Z', 0};
  Bytes payload = Cat({DebugPayload({{0, {1, 2, 3}}}), other,
                       DebugPayload({{static_cast<int32_t>(t), {-32763, static_cast<int16_t>(0x8005), 0x4000}}}),
                       DebugPayload({{0, {7, 8, 9}}})});
  auto data = test::ParseBytes(Block("DBG", 0, payload));
  std::vector<std::shared_ptr<TDBG_ACDValue>> series;
  for (TDataItem item : *data)
    if (auto v = item.ValueAsInterface<TDBG_ACDValue>()) series.push_back(v);
  ASSERT_EQ(series.size(), 2u);
  // In the second triple -32763 stays a full signed 16-bit word, 0x8005 in second place loses its
  // top bit and gives 5, and 0x4000 in third place takes bit 14 as its sign and gives -16384.
  EXPECT_EQ(series[0]->Values(), (TACDList{{1, 2, 3}, {-32763, 5, -16384}}));
  EXPECT_EQ(series[0]->GetTimestamp(), EncodeDateTime(2024, 2, 3, 4, 5, 6, 0));
  EXPECT_EQ(series[1]->Values(), (TACDList{{7, 8, 9}}));
  EXPECT_EQ(series[1]->GetTimestamp(), 0);
  EXPECT_EQ(series[0]->ValueToString(), "Values: 2");
}

// The payload is a 14-byte head with 6 sample bytes, 20 in all. After it the parser wants 8 bytes
// to start another sub-record, hence 28 expected against 25 present.
TEST(DebugBlock, CountsBeyondTheBlockAreErrors) {
  Bytes payload = DebugPayload({{1, {1, 2, 3}}});
  payload[12] = 60;  // claims 60 sample bytes, 6 are there
  EXPECT_EQ(test::BlockItemLines(Block("DBG", 0, payload)).back(),
            "DIT_Error Data block DBGv0 is damaged: 60 sample bytes at offset 14 exceed its 20 bytes.");
  Bytes head = DebugPayload({{1, {1, 2, 3}}});
  head.resize(head.size() + 5);  // a cut head at the end
  EXPECT_EQ(test::BlockItemLines(Block("DBG", 0, head)).back(),
            "DIT_Error Data block DBGv0 expected 28 bytes. Got 25 bytes.");
}

TEST(RemarkBlock, Versions) {
  std::vector<Remark> r = {{45352.5, 1.5, 0.5, 0.5, "Hello"}, {45353.0, -2, 0.25, 0.75, "Second"}};
  for (int version : {0, 1, 2}) {
    auto data = test::ParseBytes(Block("REM", static_cast<uint8_t>(version), RemarksPayload(r, version)));
    std::vector<std::shared_ptr<TREM_CommentDataValue>> rem;
    for (TDataItem item : *data)
      if (auto v = item.ValueAsInterface<TREM_CommentDataValue>()) rem.push_back(v);
    ASSERT_EQ(rem.size(), 2u) << version;
    EXPECT_EQ(rem[0]->GetText(), "Hello");
    EXPECT_EQ(rem[1]->GetTarget_Y(), -2);
    EXPECT_EQ(rem[0]->GetOffset_X(), version == 0 ? 0 : 0.5) << version;
    EXPECT_EQ(rem[1]->GetOffset_Y(), version == 0 ? 0 : 0.75) << version;
  }
}

TEST(RemarkBlock, PartialRecordsAndTextLength) {
  Bytes two = RemarksPayload({{1, 1, 0, 0, "a"}, {2, 2, 0, 0, "b"}}, 2);
  EXPECT_EQ(test::BlockItemLines(Block("REM", 2, two)).size(), 2u);
  // One byte short of two 75-byte records: the first remark stays, the cut one is dropped and no
  // error item replaces it.
  two.pop_back();
  EXPECT_EQ(test::BlockItemLines(Block("REM", 2, two)).size(), 1u);

  Bytes r = RemarksPayload({{0, 0, 0, 0, "abcdefgh"}}, 2);
  // The length byte follows four 8-byte numbers and cuts the text to "abcde".
  r[32] = 5;
  EXPECT_EQ(test::BlockItemLines(Block("REM", 2, r)), Lines{"REM_CommentEntry : [0.00] \"abcde\""});
  r[32] = 255;  // clamped to the 42 characters of the field
  std::string all = test::BlockItemLines(Block("REM", 2, r))[0];
  EXPECT_EQ(all, "REM_CommentEntry : [0.00] \"abcdefgh\"");
}

TEST(RemarkBlock, ConsecutiveBlocks) {
  Bytes b = RemarksPayload({{1, 1, 0, 0, "x"}}, 2);
  auto data = test::ParseBytes(Cat({Block("REM", 2, b), Block("REM", 2, b)}));
  int n = 0;
  for (TDataItem item : *data) n += item.GetItemType() == REM_CommentEntry;
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace tavrilon

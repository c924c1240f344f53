// GSM/GPS schedule blocks and the condition texts.
#include <gtest/gtest.h>

#include "datamodel/ggv_value.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using Lines = std::vector<std::string>;

// Wraps one condition into a version 1 block, parses it and returns the value found. The shared
// pointer keeps that value alive after the parsed data is gone.
std::shared_ptr<TGGV_DataValue> First(const Condition& c) {
  auto data = test::ParseBytes(Block("GGV", 1, SchedulePayload({c})));
  std::shared_ptr<TGGV_DataValue> v;
  EXPECT_TRUE(data->FindDataItemValue(GGV_Data, v));
  return v;
}

TEST(ScheduleBlock, Conditions) {
  auto v = First({0x10101, 3600, 0, 0});
  EXPECT_EQ(v->GSMMode(), TGGV_GSMMode::gmOn);
  EXPECT_EQ(v->AlarmSensors(), SetBit(TGGV_AlarmSensor::asAcc));
  EXPECT_EQ(v->GSMOff(), TGGV_GSMOff::goAfterDuration);
  EXPECT_EQ(v->Duration(), 3600);
  // The text is made of the duration, the mode and the sensors, and ends with a space.
  EXPECT_EQ(v->ToString(), "1h: On [Acc] ");

  v = First({0, -1, 0, 0});
  EXPECT_EQ(v->GSMOff(), TGGV_GSMOff::goAfterDuration);
  EXPECT_EQ(v->Duration(), -1);
  EXPECT_EQ(v->GSMOffToString(), "Infinity");
  EXPECT_EQ(v->GSMMode(), TGGV_GSMMode::gmOff);

  // The first field is 0 as in the case before, so the second alone decides: -1 is a duration
  // without end, a DOS time stamp the moment to stop.
  v = First({0, static_cast<int32_t>(DosTime(2024, 5, 6, 7, 8, 10)), 0, 0});
  EXPECT_EQ(v->GSMOff(), TGGV_GSMOff::goAtTimestamp);
  EXPECT_EQ(v->Stop(), EncodeDateTime(2024, 5, 6, 7, 8, 10, 0));

  v = First({0x30000, 0, static_cast<int16_t>(0x8005), 0x0078});
  EXPECT_EQ(v->GSMMode(), TGGV_GSMMode::gmIntervall);
  // 0x0078 is 120 seconds, hence 2m; 0x8005 is 5 with minutes as its unit. Intervall() returns
  // that number with the unit bits still in it.
  EXPECT_EQ(v->GSMModeToString(), "2m/5m");
  EXPECT_EQ(v->Intervall(), static_cast<int16_t>(0x8005));
}

TEST(ScheduleBlock, TimespanTexts) {
  // 86400 + 3600 + 60 + 1; parts that are zero are left out, as in the plain 1h below.
  EXPECT_EQ(TGGV_DataValue::TimespanToString(90061), "1d 1h 1m 1s");
  EXPECT_EQ(TGGV_DataValue::TimespanToString(90), "1m 30s");
  EXPECT_EQ(TGGV_DataValue::TimespanToString(3600), "1h");
  EXPECT_EQ(TGGV_DataValue::TimespanToString(0), "0");
  EXPECT_EQ(TGGV_DataValue::TimespanToString(-5), "");
  EXPECT_EQ(TGGV_DataValue::TimespanExtendedToString(static_cast<int16_t>(0xC002)), "2h");
  // Without the top bit the number is plain seconds: 0x4005 is 16389, or 14400 + 1980 + 9.
  EXPECT_EQ(TGGV_DataValue::TimespanExtendedToString(0x4005), "4h 33m 9s");
}

TEST(ScheduleBlock, LengthsAndVersions) {
  Bytes b = SchedulePayload({{0x10101, 1, 0, 0}, {0x10101, 2, 0, 0}, {0x10101, 3, 0, 0}});
  // Records take 12 bytes, so two are whole and still yield their lines; the third is cut and
  // becomes the error. The expected length is rounded up to full records, 30 to 36 and 5 to 12.
  b.resize(30);
  Lines l = test::BlockItemLines(Block("GGV", 1, b));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2], "DIT_Error Data block GGVv1 expected 36 bytes. Got 30 bytes.");
  b.resize(5);  // shorter than one record
  EXPECT_EQ(test::BlockItemLines(Block("GGV", 2, b)),
            Lines{"DIT_Error Data block GGVv2 expected 12 bytes. Got 5 bytes."});
  EXPECT_TRUE(test::BlockItemLines(Block("GGV", 1, {})).empty());
  // Version 0 is refused before the length matters: the same 5 bytes give no length error here.
  EXPECT_EQ(test::BlockItemLines(Block("GGV", 0, b)), Lines{"DIT_Error Not implemented: TGGVv0_Parser.ParseBlock()."});
}

}  // namespace
}  // namespace tavrilon

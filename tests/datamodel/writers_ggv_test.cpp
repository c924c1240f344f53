// Schedule block writer (version 1).
#include <gtest/gtest.h>

#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;

IDataInterface ScheduleSet(const std::vector<std::shared_ptr<TGGV_DataValue>>& conds) {
  auto set = std::make_shared<TDataSet>();
  test::AddHeader(*set, "GGV", 1);
  set->Add(GGV_BlockVersion, TValue::From(int32_t{1}));
  for (const auto& c : conds) set->AddObject(c);
  return set;
}

TEST(GgvWriter, ReadWriteRoundTripsToTheSameBytes) {
  const std::vector<Condition> conds = {
      // GSM on, acceleration alarm, 1 hour
      {0x00010101, 3600, 0, 0},
      // interval mode, every alarm, GPS required
      {0x00027F02, -1, static_cast<int16_t>(0x8005), 0x0078},
      // GPS on, new data, flight mode, ends at a time
      {0x001C0000, static_cast<int32_t>(DosTime(2024, 2, 3, 4, 5, 6)), 0, 0},
      // no end
      {0x00000001, -1, 0, 0},
  };
  // The second record ends at a time stamp of -1 (no valid time): written back as 0.
  std::vector<Condition> expected = conds;
  expected[1].time = 0;
  const Bytes block = Block("GGV", 1, SchedulePayload(conds));
  const auto data = test::ParseBytes(block);
  const Bytes written = test::WriteBlocks(data);
  EXPECT_EQ(written, Block("GGV", 1, SchedulePayload(expected)));
  auto lines = test::ParseLines(written);
  auto original = test::ParseLines(block);
  EXPECT_EQ(lines, original);
}

TEST(GgvWriter, FieldsOfOneCondition) {
  auto c = std::make_shared<TGGV_DataValue>();
  c->SetRequireGPSPosition(true);
  c->SetAlarmSensors(
      static_cast<TGGV_AlarmSensors>(SetBit(TGGV_AlarmSensor::asTemp) | SetBit(TGGV_AlarmSensor::asPressure)));
  c->SetGSMMode(TGGV_GSMMode::gmIntervall);
  c->SetIntervall(static_cast<int16_t>(0xC002));
  c->SetOnTime(0x0078);
  c->SetGSMOff(TGGV_GSMOff::goAtTimestamp);
  c->SetStop(EncodeDateTime(2024, 7, 8, 9, 10, 12, 0));
  c->SetGPSOn(true);
  auto d = std::make_shared<TGGV_DataValue>();
  d->SetGSMMode(TGGV_GSMMode::gmOn);
  d->SetIntervall(5);  // not written outside interval mode
  d->SetDuration(-1);
  d->SetFlightMode(true);
  d->SetGSMNewData(true);
  const Bytes written = test::WriteBlocks(ScheduleSet({c, d}));
  const Bytes expected = Block("GGV", 1,
                               SchedulePayload({{0x00064202, static_cast<int32_t>(DosTime(2024, 7, 8, 9, 10, 12)),
                                                 static_cast<int16_t>(0xC002), 0x0078},
                                                {0x00190001, -1, 0, 0}}));
  EXPECT_EQ(written, expected);
}

// A period that ends at a date keeps it as a signed DOS date-time: the latest
// date a logger holds is written and reads back; 2044-01-01 would be a
// negative word, and is refused.
TEST(GgvWriter, OnlyStopDatesALoggerHoldsAreWritten) {
  const auto period = [](double stop) {
    auto c = std::make_shared<TGGV_DataValue>();
    c->SetGSMMode(TGGV_GSMMode::gmOn);
    c->SetGSMOff(TGGV_GSMOff::goAtTimestamp);
    c->SetStop(stop);
    return c;
  };
  const auto ending = [&](double stop) { return ScheduleSet({period(stop)}); };
  const double last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const Bytes written = test::WriteBlocks(ending(last));
  EXPECT_EQ(written, Block("GGV", 1, SchedulePayload({{0x00010000, 0x7F9FBF7D, 0, 0}})));
  const auto data = test::ParseBytes(written);
  std::shared_ptr<TGGV_DataValue> back;
  ASSERT_TRUE(data->FindDataItemValue(GGV_Data, back));
  EXPECT_EQ(DateTimeText(back->Stop()), "2043-12-31 23:59:58");
  // The refusal names the period by its place in the schedule.
  try {
    test::WriteBlocks(ScheduleSet({period(last - 1), period(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0))}));
    ADD_FAILURE() << "a period ending on 2044-01-01 written";
  } catch (const data_block_compiler::EDataBlockException& e) {
    EXPECT_EQ(e.Message(),
              "Scheduled period 2 stops at 2044-01-01 00:00:00, outside the dates a Tavrilon device can hold "
              "(1980-01-01 00:00:00 to 2043-12-31 23:59:58).");
  }
}

// The window's interval and on-time are unit-coded words: 0xC002 held as
// 49154 writes the same bits as -16382, and a value beyond 16 bits is refused
// instead of being cut to another interval.
TEST(GgvWriter, WindowFieldsTakeSixteenBits) {
  struct Case {
    const char* name;
    int32_t intervall, onTime;
    bool refused;
  } cases[] = {
      {"hour code held unsigned", 0xC002, 0x0078, false},
      {"hour code held signed", static_cast<int16_t>(0xC002), 0x0078, false},
      {"interval beyond 16 bits", 0x1C002, 0x0078, true},
      {"on-time beyond 16 bits", 5, 70000, true},
      {"interval below int16", -32769, 1, true},
  };
  for (const auto& c : cases) {
    auto g = std::make_shared<TGGV_DataValue>();
    g->SetGSMMode(TGGV_GSMMode::gmIntervall);
    g->SetIntervall(c.intervall);
    g->SetOnTime(c.onTime);
    if (c.refused) {
      EXPECT_THROW(test::WriteBlocks(ScheduleSet({g})), EInvalidCast) << c.name;
      continue;
    }
    const Bytes payload = test::Payload(test::WriteBlocks(ScheduleSet({g})));
    EXPECT_EQ(GetLE16(&payload.at(8)), 0xC002) << c.name;
    EXPECT_EQ(GetLE16(&payload.at(10)), 0x0078) << c.name;
  }
}

TEST(GgvWriter, BlockHoldsExactlyItsConditions) {
  auto c = std::make_shared<TGGV_DataValue>();
  EXPECT_EQ(test::Payload(test::WriteBlocks(ScheduleSet({c, c}))).size(), 24u);
  // Without conditions the block is empty, not a row of zero records that
  // would read back as conditions ending at an invalid time.
  const Bytes empty = test::WriteBlocks(ScheduleSet({}));
  EXPECT_EQ(empty, Block("GGV", 1, {}));
  EXPECT_FALSE(test::ParseBytes(empty)->FindDataItem(GGV_Data));
}

TEST(GgvWriter, HeaderLengthBeyond16BitsIsRefused) {
  auto set = std::make_shared<TDataSet>();
  test::AddHeader(*set, "GGV", 1);
  for (int i = 0; i < 5462; ++i) set->AddObject(std::make_shared<TGGV_DataValue>());
  Bytes out = {1, 2, 3};
  EXPECT_THROW(TDataCompiler::SaveDataToStream(out, 100, "", set), data_block_compiler::EDataBlockException);
  EXPECT_EQ(out, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace tavrilon

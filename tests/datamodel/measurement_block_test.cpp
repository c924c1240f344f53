// Measurement blocks, versions 0 to 2.
#include <gtest/gtest.h>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;
using Lines = std::vector<std::string>;

// Checks how measurement blocks of versions 0 to 2 are read, item by item, as text lines. Parse
// packs stamped elements into blocks and reads them back; the tables compare the lines with the
// expected ones, where At supplies the time in front of a value. Later tests cut or spoil payloads
// to show that damage becomes an error line and that the next block is still read. DOS times count
// seconds in twos, so the stamps use even seconds.
const uint32_t kT1 = DosTime(2024, 1, 2, 3, 4, 6);
const uint32_t kT0 = DosTime(2023, 12, 31, 23, 59, 58);
const char* const kS1 = "2024-01-02 03:04:06: ";

// Low byte first: 0x0FF6 becomes F6 0F.
Bytes Tag(uint16_t w) { return Bytes{static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)}; }

// The bytes in before lead the same stream, so a parameter block put there governs how the version
// 0 values after it are scaled.
Lines Parse(int version, std::initializer_list<std::pair<uint32_t, std::vector<Bytes>>> records,
            const Bytes& before = {}) {
  DatRecordBuilder b(version);
  for (const auto& [stamp, el] : records) b.Record(stamp, el);
  return test::BlockItemLines(Cat({before, b.Blocks()}));
}

std::string At(const char* text) { return std::string(kS1) + text; }

// Temperature and humidity are in tenths: 0xFF6 as a signed 12-bit number is -10, shown as -1. The
// version 1 angle word holds three signed 5-bit steps of 15: all ones is -1, so -15, and 2 gives
// 30. An acceleration of 250 is 25.00 G in version 1 but 2.50 G in version 2. The leading figure
// is the axis value of greatest magnitude, sign kept, with the longest of the three times, hence
// -3.00 G and 9 ms.
TEST(MeasurementBlock, Version1And2Elements) {
  struct Case {
    const char* name;
    int version;
    std::vector<Bytes> elements;
    Lines items;
  } cases[] = {
      {"temperature -1.0", 1, {Tag(0x0FF6)}, {"DAT_TempData " + At("-1")}},
      {"humidity", 1, {dat::Humid(455)}, {"DAT_HumidData " + At("45.5")}},
      {"status bits", 1, {dat::Status(0x9), dat::Status(0)},
       {"DAT_StatusBitsData " + At("[Reset, Ext Sw Closed]"), "DAT_StatusBitsData " + At("[]")}},
      {"sensor id ignored by version 1", 1, {dat::SensorId(3), dat::Temp(1)}, {"DAT_TempData " + At("0.1")}},
      {"sensor id", 2, {dat::SensorId(3)}, {"DAT_SensorID 3"}},
      {"sensor definition", 2, {dat::SensorDef(77, 0x0009)}, {"DAT_SensorDef Sensor: [Temp, Acc][77]"}},
      {"pressure", 2, {dat::Pressure(8191)}, {"DAT_PressureData " + At("8191")}},
      {"kind 100 skipped by version 1", 1, {dat::Pressure(5), dat::Temp(2)}, {"DAT_TempData " + At("0.2")}},
      {"angle word version 1", 1, {dat::AngleWord(0x7C00 | (2 << 5) | 0x1F)}, {"DAT_AngleData " + At("X:-15 Y:30 Z:-15")}},
      {"angle bytes version 2", 2, {dat::Angle2(-90, 45)}, {"DAT_AngleData " + At("X:-90 Y:45 Z:0")}},
      {"acceleration version 1", 1, {dat::Acc(250, 0, -30, 4, 9, 2)},
       {"DAT_AccData " + At("25.00 G 9 ms (X:25.00 G 4 ms Y:0.00 G 9 ms Z:-3.00 G 2 ms)")}},
      {"acceleration version 2", 2, {dat::Acc(250, 0, -300, 4, 9, 2)},
       {"DAT_AccData " + At("-3.00 G 9 ms (X:2.50 G 4 ms Y:0.00 G 9 ms Z:-3.00 G 2 ms)")}},
      {"error text", 2, {dat::Extra("E12")}, {"DAT_ExtraData " + At("E12"), "DAT_ErrorData " + At("E12")}},
      {"message text", 2, {dat::Extra("hello")}, {"DAT_ExtraData " + At("hello"), "DAT_MessageData " + At("hello")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.version, {{kT1, c.elements}}), c.items) << c.name;
}

// Version 0 tells the sign of a temperature by the tag bits: 0x8096 and 0x2096 both carry 0x96,
// which is 150 tenths. A skip element counts samples of three bytes, so 0xA004 has 12 bytes to
// pass over. One packed time serves all three axes.
TEST(MeasurementBlock, Version0Elements) {
  struct Case {
    const char* name;
    std::vector<Bytes> elements;
    Lines items;
  } cases[] = {
      {"negative temperature", {Tag(0x8096)}, {"DAT_TempData " + At("-15")}},
      {"positive temperature", {Tag(0x2096)}, {"DAT_TempData " + At("15")}},
      {"humidity with vibration", {Tag(0x4C00 | 455)},
       {"DAT_StatusBitsData " + At("[Vibration]"), "DAT_HumidData " + At("45.5")}},
      {"reset marker upside down", {Tag(0x6400)}, {"DAT_StatusBitsData " + At("[Reset, Upside Down]")}},
      {"skipped samples", {Cat({Tag(0xA004), Bytes(12, 0xEE)}), Tag(0x2001)}, {"DAT_TempData " + At("0.1")}},
      {"packed acceleration", {dat::V0Acc(120, 30, -20, 0, 15)},
       {"DAT_AccData " + At("12.00 G 15 ms (X:3.00 G 15 ms Y:-2.00 G 15 ms Z:0.00 G 15 ms)")}},
      {"text", {dat::V0Extra("T1")}, {"DAT_ExtraData " + At("T1"), "DAT_PositionData " + At("T1")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(0, {{kT1, c.elements}}), c.items) << c.name;
}

TEST(MeasurementBlock, Version0ScalesFromParameters) {
  Parameters p;
  p.programVersion = 40;
  p.maxGCode = 1;  // 2.5 G: divisor 100
  p.hasBias = 0xA893;
  p.xBias = 10;
  Bytes par = Block("PAR", 0, ParametersPayload(p, 0));
  // X loses its bias before scaling, (110 - 10) / 100 = 1.00 G, while the leading 250 is scaled as
  // it stands to 2.50 G.
  Lines l = Parse(0, {{kT1, {dat::V0Acc(250, 110, 0, 0, 1023 + 7)}}}, par);
  EXPECT_EQ(l.back(), "DAT_AccData " + At("2.50 G 1030 ms (X:1.00 G 1030 ms Y:0.00 G 1030 ms Z:0.00 G 1030 ms)"));
}

// A record here is six bytes, a four-byte stamp and a two-byte temperature, so the second stamp
// lies at offset $00000006. A rejected stamp does not drop its record: the values appear under the
// last accepted time, or under an empty one if there is none.
TEST(MeasurementBlock, TimeStamps) {
  // Bytes that are no DOS date-time before the record are skipped one by one.
  DatRecordBuilder b(1);
  b.Record(kT1, {dat::Temp(5)});
  Bytes payload = Cat({Bytes{0xFF, 0xFF}, b.Payloads()[0]});
  EXPECT_EQ(test::BlockItemLines(Block("DAT", 1, payload)), Lines{"DAT_TempData " + At("0.5")});

  // A stamp going back in time is reported; the record keeps the previous stamp.
  EXPECT_EQ(Parse(1, {{kT1, {dat::Temp(1)}}, {kT0, {dat::Temp(2)}}}),
            (Lines{"DAT_TempData " + At("0.1"),
                   "DIT_Error Bad timestamp for data at offset $00000006 [2023-12-31 23:59:58].",
                   "DAT_TempData " + At("0.2")}));
  // After 2100.
  EXPECT_EQ(Parse(1, {{DosTime(2100, 1, 1, 0, 0, 2), {dat::Temp(1)}}}),
            (Lines{"DIT_Error Bad timestamp for data at offset $00000000 [2100-01-01 00:00:02].",
                   "DAT_TempData : 0.1"}));  // no stamp accepted yet
}

TEST(MeasurementBlock, DamagedElementsBecomeErrorItems) {
  auto cut = [](Bytes b, size_t drop) {
    b.resize(b.size() - drop);
    return b;
  };
  // The temperature ends at offset 6. The acceleration takes a two-byte tag and six two-byte
  // values, 14 bytes, and dropping 3 leaves 11. What stands before the damage is still reported.
  DatRecordBuilder acc(2);
  acc.Record(kT1, {dat::Temp(1), dat::Acc(1, 2, 3, 4, 5, 6)});
  Lines l = test::BlockItemLines(Block("DAT", 2, cut(acc.Payloads()[0], 3)));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "DAT_TempData " + At("0.1"));
  EXPECT_EQ(l[1], "DIT_Error Data block DATv2 is damaged: element at offset $00000006 needs 14 bytes, 11 left.");

  DatRecordBuilder text(1);
  text.Record(kT1, {dat::Extra("abcdef")});
  EXPECT_EQ(test::BlockItemLines(Block("DAT", 1, cut(text.Payloads()[0], 2))).back(),
            "DIT_Error Data block DATv1 is damaged: element at offset $00000004 needs 9 bytes, 7 left.");

  DatRecordBuilder skip(0);
  // Tag included, the count 0xFF asks for 2 + 255 * 3 = 767 bytes, but the payload ends after the
  // tag.
  skip.Record(kT1, {Tag(0xA0FF)});
  EXPECT_EQ(test::BlockItemLines(Block("DAT", 0, skip.Payloads()[0])).back(),
            "DIT_Error Data block DATv0 is damaged: element at offset $00000004 needs 767 bytes, 2 left.");

  // The next block is read after the damaged one.
  DatRecordBuilder good(2);
  good.Record(kT1, {dat::Temp(3)});
  Lines both = test::ParseLines(Cat({Block("DAT", 2, cut(acc.Payloads()[0], 3)), good.Blocks()}));
  EXPECT_EQ(both.back(), "DAT_TempData " + At("0.3"));
}

TEST(MeasurementBlock, EmptyTextKeepsTheBlockInStep) {
  // A text element whose first byte is zero adds nothing but still occupies its bytes.
  Bytes empty = Cat({Tag(0xE004), Bytes{0, 'x', 'y', 0}});
  EXPECT_EQ(Parse(2, {{kT1, {empty, dat::Temp(7)}}}), Lines{"DAT_TempData " + At("0.7")});
}

TEST(MeasurementBlock, BadAngleLengthSpoilsOnlyItsBlock) {
  DatRecordBuilder bad(2);
  // Stamp, temperature and the five-byte angle element make up the 11 bytes of the header line.
  bad.Record(kT1, {dat::Temp(1), Cat({Tag(0xA003), Bytes{1, 2, 3}})});
  DatRecordBuilder good(2);
  good.Record(kT1, {dat::Temp(3)});
  EXPECT_EQ(test::ParseLines(Cat({bad.Blocks(), good.Blocks()})),
            (Lines{"DIT_BlockHeader DATv2 (11 bytes)", "DAT_BlockVersion 2", "DAT_TempData " + At("0.1"),
                   "DIT_Error Bad angle data type length: 3", "DIT_BlockHeader DATv2 (6 bytes)",
                   "DAT_BlockVersion 2", "DAT_TempData " + At("0.3")}));
}

TEST(MeasurementBlock, BlocksSplitAt65535Bytes) {
  DatRecordBuilder b(2);
  uint32_t n = 0;
  // Runs until the builder has begun a second block; n then holds the number of temperatures to
  // find again.
  while (b.Payloads().size() < 2) {
    b.Record(kT1, {dat::Temp(static_cast<int>(n % 100))});
    ++n;
  }
  auto data = test::ParseBytes(b.Blocks());
  int temps = 0, headers = 0;
  for (TDataItem item : *data) {
    temps += item.GetItemType() == DAT_TempData;
    headers += item.GetItemType() == DIT_BlockHeader;
    // A record torn at the block boundary would show up here as an error item, or below as a
    // missing temperature.
    EXPECT_NE(item.GetItemType(), DIT_Error);
  }
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(temps, static_cast<int>(n));
}

}  // namespace
}  // namespace tavrilon

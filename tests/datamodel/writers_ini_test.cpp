// Start-settings block writers (versions 8, 9 and 10).
#include <gtest/gtest.h>

#include "datamodel/data_block_header.h"
#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Bool;
using test::Enum;
using test::Int;
using test::Real;
using test::Text;

// Every field the version-10 block has, with distinct values.
StartSettings Full() {
  StartSettings s;
  s.start = DosTime(2024, 5, 6, 7, 8, 10);
  s.stop = DosTime(2024, 6, 7, 8, 9, 12);
  s.sensors = 0x03FF;
  s.flags = 0x7FFE;
  s.tempInterval = 11;
  s.humidInterval = 12;
  s.gpsInterval = 13;
  s.angleInterval = 14;
  // Raw words, not G: at ARF 100 this 250 stands for 2.5 G.
  s.accLevelX = 250;
  s.accLevelY = 123;
  s.accLevelZ = 1;
  s.angleDifX = 15;
  s.angleDifY = 30;
  s.angleDifZ = 45;
  s.accAlarmLevel = 500;
  s.accAlarmTime = 21;
  s.tempHigh = 255;
  s.tempLow = -55;
  s.humidHigh = 90;
  s.humidLow = 10;
  s.horizonX = -3;
  s.horizonY = 4;
  s.gsmNumber = "+46701234567";
  s.apn = "online.telia.se";
  s.backupNumber = "+46707654321";
  s.accAlarmLevelX = 150;
  s.accAlarmLevelY = -150;
  s.accAlarmLevelZ = 33;
  s.accAlarmTimeX = 1;
  s.accAlarmTimeY = 2;
  s.accAlarmTimeZ = 3;
  s.pressureInterval = 600;
  s.pressureHigh = 1100;
  s.pressureLow = 900;
  s.pressureTemp = 215;
  s.pressureFact = -12;
  // Five different single-byte values, so two swapped intervals would show in the bytes.
  for (int i = 0; i < 5; ++i) s.alarmIntervals[i] = static_cast<uint8_t>(i + 1);
  // Held by the version 10 block alone, as the word at offset 253; versions 8 and 9 are written
  // without it.
  s.dvaTriggLevel = 350;
  return s;
}

// Parses a block, writes it and expects identical bytes. The parsed lines are compared as well,
// which names the item that differs when the bytes do not match.
TEST(IniWriter, ReadWriteRoundTripsToTheSameBytes) {
  struct Case {
    const char* name;
    StartSettings s;
  };
  std::vector<Case> cases = {{"all fields", Full()}};
  {
    StartSettings s = Full();
    s.start = 1;  // by button
    s.stop = 0;
    s.sensors = 0x0007;  // no GPS: its flags and the intervals are not written
    s.flags = 0x3F10;
    // An interval is written only with its sensor, so a nonzero value for a sensor that is off
    // would come back as 0 and break the byte comparison.
    s.tempInterval = s.humidInterval = s.gpsInterval = s.angleInterval = s.pressureInterval = 0;
    s.gsmNumber = std::string(64, '9');  // fills the field, no terminator
    s.apn = std::string(48, 'a');
    cases.push_back({"button start, no GPS, full texts", s});
  }
  for (const auto& c : cases) {
    for (int version : {8, 9, 10}) {
      Bytes payload = StartSettingsPayload(c.s, version);
      if (version == 9) payload.push_back(0);  // the writer's version-9 block is one byte longer
      const Bytes block = Block("INI", static_cast<uint8_t>(version), payload);
      const auto lines = test::ParseLines(block);
      // There is no parameter block in the stream, so the reader scales by 100 and the writer must
      // be given the same ARF.
      const Bytes written = test::WriteBlocks(test::ParseBytes(block), 100);
      EXPECT_EQ(written, block) << c.name << " v" << version;
      EXPECT_EQ(test::ParseLines(written), lines) << c.name << " v" << version;
    }
  }
}

uint32_t Word32(const Bytes& p, size_t off) { return GetLE32(&p[off]); }
// Signed, so that negative fields such as -52 compare directly with the expected number.
int16_t Word16(const Bytes& p, size_t off) { return static_cast<int16_t>(GetLE16(&p[off])); }

// Each row writes a block with just the listed items and checks one field. The items are handled
// in the order given: INI_TempI before INI_TempEnabled writes 0, while the other order writes 60.
// Scaled values are multiplied and then rounded half to even: -5.25 becomes -52.5 and then -52,
// and 1.5 G at ARF 50 becomes 75. A stop after a duration is added to the start, so January 1 plus
// 1.5 days is January 2 at 12:00.
TEST(IniWriter, FieldEdgeCases) {
  const double jan1 = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
  struct Case {
    const char* name;
    int32_t arf;
    std::vector<std::pair<TDataItemType, TValue>> items;
    size_t offset;
    // Wide enough for both an unsigned 32-bit date word and a negative 16-bit value.
    int64_t expected;
    bool word32;
  } cases[] = {
      {"button start without a start item", 100, {{INI_StartMode, Enum(TINI_RecordPeriodMode::smButton)}}, 0, 1, true},
      {"button start with a start item", 100,
       {{INI_StartMode, Enum(TINI_RecordPeriodMode::smButton)}, {INI_Start, Real(jan1)}}, 0, 0, true},
      {"stop after 1.5 days", 100,
       {{INI_StartMode, Enum(TINI_RecordPeriodMode::smTimestamp)},
        {INI_StopMode, Enum(TINI_RecordPeriodMode::smStopAfterDuration)},
        {INI_Start, Real(jan1)},
        {INI_Stop, Real(1.5)}},
       4, DosTime(2024, 1, 2, 12, 0, 0), true},
      {"stop mode without a time keeps its ordinal", 100,
       {{INI_StopMode, Enum(TINI_RecordPeriodMode::smStartOnDownload)}, {INI_Stop, Real(jan1)}}, 4, 2, true},
      {"temperature interval with the sensor", 100, {{INI_TempEnabled, Bool(true)}, {INI_TempI, Int(60)}}, 12, 60,
       false},
      {"temperature interval without the sensor", 100, {{INI_TempEnabled, Bool(false)}, {INI_TempI, Int(60)}}, 12, 0,
       false},
      {"temperature interval before the sensor", 100, {{INI_TempI, Int(60)}, {INI_TempEnabled, Bool(true)}}, 12, 0,
       false},
      {"GPS flag without the GPS sensor", 100, {{INI_GPSAcc, Bool(true)}}, 8, 0, false},
      {"GPS flag with the GPS sensor", 100, {{INI_GPSEnabled, Bool(true)}, {INI_GPSAcc, Bool(true)}}, 8, 2, false},
      {"registration limit 2.5 G at ARF 10", 10, {{INI_AccRegLimitX, Real(2.5)}}, 20, 25, false},
      {"temperature -5.25 rounds to even", 100, {{INI_TempLow, Real(-5.25)}}, 38, -52, false},
      {"temperature -5.35", 100, {{INI_TempLow, Real(-5.35)}}, 38, -54, false},
      {"alarm level at ARF 50", 50, {{INI_AccAlarmLevelZ, Real(1.5)}}, 230, 75, false},
  };
  for (const auto& c : cases) {
    const Bytes payload = test::Payload(test::WriteBlocks(test::OneBlock("INI", 8, c.items), c.arf));
    // The block has its full length even when a single item is given, so the offsets hold for each
    // row.
    ASSERT_EQ(payload.size(), 253u) << c.name;
    if (c.word32)
      EXPECT_EQ(Word32(payload, c.offset), static_cast<uint32_t>(c.expected)) << c.name;
    else
      EXPECT_EQ(Word16(payload, c.offset), c.expected) << c.name;
  }
}

// A text that fills its field has no terminator: the field's neighbour, written
// first, keeps its first byte; a longer text is cut at the field's end.
TEST(IniWriter, TextsEndInsideTheirField) {
  // Takes the first part by value and returns it extended, so number, apn and backup can be reused
  // in other rows.
  const auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string number(64, 'n'), apn(48, 'a'), backup(64, 'b');
  struct Case {
    const char* name;
    std::vector<std::pair<TDataItemType, TValue>> items;  // the neighbour first
    // The three texts lie next to each other: the GSM number at 50 takes 64 bytes, the APN at 114
    // takes 48, the backup number at 162 takes 64, and the X alarm level follows at 226.
    size_t offset;
    Bytes expected;  // the field and the neighbour's first bytes
  } cases[] = {
      {"GSM number of 64 characters before the APN",
       {{INI_GPRS_APN, Text("apn")}, {INI_GSMNumber, Text(number)}}, 50, join(ToBytes(number), ToBytes("apn"))},
      {"GSM number of 70 characters", {{INI_GPRS_APN, Text("apn")}, {INI_GSMNumber, Text(number + "999999")}}, 50,
       join(ToBytes(number), ToBytes("apn"))},
      {"APN of 48 characters before the backup number",
       {{INI_GSMBackupNumber, Text("+4670")}, {INI_GPRS_APN, Text(apn)}}, 114, join(ToBytes(apn), ToBytes("+4670"))},
      {"APN of 50 characters", {{INI_GSMBackupNumber, Text("+4670")}, {INI_GPRS_APN, Text(apn + "zz")}}, 114,
       join(ToBytes(apn), ToBytes("+4670"))},
      {"backup number of 64 characters before the X alarm level",
       {{INI_AccAlarmLevelX, Real(1.5)}, {INI_GSMBackupNumber, Text(backup)}}, 162, join(ToBytes(backup), {150, 0})},
      {"a shorter text ends with a zero", {{INI_GSMBackupNumber, Text("+4670")}, {INI_GPRS_APN, Text("web")}}, 114,
       ToBytes(std::string("web\0", 4))},
  };
  for (const auto& c : cases) {
    const Bytes payload = test::Payload(test::WriteBlocks(test::OneBlock("INI", 8, c.items)));
    ASSERT_EQ(payload.size(), 253u) << c.name;
    // The slice runs past the field's end into the neighbour, which is where a stray terminator or
    // an uncut text would show.
    EXPECT_EQ(test::Slice(payload, c.offset, c.expected.size()), c.expected) << c.name;
  }
}

// The writer stores the word 1 for a button start. The reader must turn it back into a mode and
// not into a date just after 1980.
TEST(IniWriter, ButtonStartReadsBackAsButton) {
  auto data = test::ParseBytes(test::WriteBlocks(
      test::OneBlock("INI", 8, {{INI_StartMode, Enum(TINI_RecordPeriodMode::smButton)}})));
  EXPECT_EQ(data->FindDataItemValue(INI_StartMode).AsOrdinal(),
            static_cast<int64_t>(TINI_RecordPeriodMode::smButton));
  EXPECT_FALSE(data->FindDataItem(INI_Start));
}

// The last byte tells the layouts apart. Version 8 ends with the pressure alarm interval 9,
// version 9 adds a zero byte after it, and version 10 ends with the trigger level: 2.0 at ARF 100
// is 200, or C8 00, whose last byte is 0.
TEST(IniWriter, BlockLengthsByVersion) {
  for (auto [version, length] : {std::pair{8, 253u}, {9, 254u}, {10, 255u}}) {
    const Bytes payload = test::Payload(test::WriteBlocks(test::OneBlock(
        "INI", static_cast<uint8_t>(version), {{INI_DVATriggLevel, Real(2.0)}, {INI_PressureAlarmInterval, Int(9)}})));
    ASSERT_EQ(payload.size(), length) << version;
    EXPECT_EQ(payload.back(), version == 10 ? 0 : version == 9 ? 0 : 9) << version;
    if (version == 10) {
      EXPECT_EQ(Word16(payload, 253), 200);
    }
  }
}

// A duration needs a known start to be added to, and a button press has none, even when an
// INI_Start item is present. A duration is also no valid way to start. Both errors are of the
// data_block_header type, while a date outside the range throws the data_block_compiler one.
TEST(IniWriter, StartModesThatGiveNoTimeAreRefused) {
  const double jan1 = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
  try {
    test::WriteBlocks(test::OneBlock("INI", 8,
                                     {{INI_StartMode, Enum(TINI_RecordPeriodMode::smButton)},
                                      {INI_StopMode, Enum(TINI_RecordPeriodMode::smStopAfterDuration)},
                                      {INI_Start, Real(jan1)},
                                      {INI_Stop, Real(1.0)}}));
    FAIL() << "no exception";
  } catch (const data_block_header::EDataBlockException& e) {
    EXPECT_EQ(e.Message(), "can not determine stop time when start by button selected.");
  }
  try {
    test::WriteBlocks(test::OneBlock("INI", 8,
                                     {{INI_StartMode, Enum(TINI_RecordPeriodMode::smStopAfterDuration)},
                                      {INI_Start, Real(jan1)}}));
    FAIL() << "no exception";
  } catch (const data_block_header::EDataBlockException& e) {
    EXPECT_EQ(e.Message(), "invalid start mode.");
  }
}

TEST(IniWriter, StartOnDownloadTakesTheCurrentTime) {
  // Fixes the clock so the written word can be predicted. The INI_Start item of 2020 must be
  // ignored in this mode.
  SetNowSource([] { return EncodeDateTime(2025, 2, 3, 4, 5, 6, 0); });
  const Bytes payload = test::Payload(test::WriteBlocks(
      test::OneBlock("INI", 8,
                     {{INI_StartMode, Enum(TINI_RecordPeriodMode::smStartOnDownload)},
                      {INI_Start, Real(EncodeDateTime(2020, 1, 1, 0, 0, 0, 0))}})));
  // The source is shared state, so the fixed time is removed as soon as the block has been
  // written.
  SetNowSource({});
  EXPECT_EQ(Word32(payload, 0), DosTime(2025, 2, 3, 4, 5, 6));
}

// A logger keeps its start and stop as signed DOS date-times: the latest
// date it holds, 2043-12-31 23:59:58, is written as 0x7F9FBF7D and reads back
// as written, also as the end of a duration.  From 2044 on the word would be
// negative (a start by button), and before 1980 there is no DOS date-time:
// such a date is refused, naming it, and no block is made.
TEST(IniWriter, OnlyDatesALoggerHoldsAreWritten) {
  const double last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const double next = EncodeDateTime(2044, 1, 1, 0, 0, 0, 0);
  // Dates are counted in days, so this is two seconds, the step of a DOS time. It is the smallest
  // duration that carries the latest date over to 2044-01-01.
  const double twoSeconds = 2.0 / 86400;
  const auto timed = Enum(TINI_RecordPeriodMode::smTimestamp);
  const auto duration = Enum(TINI_RecordPeriodMode::smStopAfterDuration);
  // Starts with a space because each message puts its own wording, ending in "outside", in front
  // of it.
  const std::string range = " the dates a Tavrilon device can hold (1980-01-01 00:00:00 to 2043-12-31 23:59:58).";
  struct Case {
    const char* name;
    std::vector<std::pair<TDataItemType, TValue>> items;
    TDataItemType field;  // the item read back
    size_t offset;        // its word
    double date;          // written and read back
    // Chooses the path of the row. With a message, the write must fail with exactly that text, and
    // field, offset and date are not looked at.
    std::string refused;  // the message, empty when written
  } cases[] = {
      {"start at the latest date", {{INI_StartMode, timed}, {INI_Start, Real(last)}}, INI_Start, 0, last, ""},
      {"stop at the latest date", {{INI_StopMode, timed}, {INI_Stop, Real(last)}}, INI_Stop, 4, last, ""},
      {"a duration ending at the latest date",
       {{INI_StartMode, timed}, {INI_StopMode, duration}, {INI_Start, Real(last - 1)}, {INI_Stop, Real(1.0)}},
       INI_Stop, 4, last, ""},
      {"start on 2044-01-01", {{INI_StartMode, timed}, {INI_Start, Real(next)}}, INI_Start, 0, next,
       "The start time 2044-01-01 00:00:00 is outside" + range},
      {"stop on 2044-01-01", {{INI_StopMode, timed}, {INI_Stop, Real(next)}}, INI_Stop, 4, next,
       "The stop time 2044-01-01 00:00:00 is outside" + range},
      {"a duration ending on 2044-01-01",
       {{INI_StartMode, timed}, {INI_StopMode, duration}, {INI_Start, Real(last)}, {INI_Stop, Real(twoSeconds)}},
       INI_Stop, 4, next, "The recording duration ends at 2044-01-01 00:00:00, outside" + range},
      {"start in 1979", {{INI_StartMode, timed}, {INI_Start, Real(EncodeDateTime(1979, 12, 31, 23, 59, 58, 0))}},
       INI_Start, 0, 0, "The start time 1979-12-31 23:59:58 is outside" + range},
      // A stop the data leaves at 0, no date at all, is named as that date.
      {"stop missing", {{INI_StopMode, timed}, {INI_Stop, Real(0)}}, INI_Stop, 4, 0,
       "The stop time 1899-12-30 00:00:00 is outside" + range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = test::OneBlock("INI", 8, c.items);
    if (!c.refused.empty()) {
      try {
        test::WriteBlocks(data);
        ADD_FAILURE() << "written: " << ::testing::PrintToString(test::Payload(test::WriteBlocks(data)));
      } catch (const data_block_compiler::EDataBlockException& e) {
        EXPECT_EQ(e.Message(), c.refused);
      }
      // A refused row has no block to read back.
      continue;
    }
    const Bytes block = test::WriteBlocks(data);
    // The high half 0x7F9F is year 63 after 1980, month 12, day 31; the low half 0xBF7D is 23:59
    // and 29 two-second steps. Year 64 would set the top bit and make the word negative.
    EXPECT_EQ(Word32(test::Payload(block), c.offset), 0x7F9FBF7Du);
    const auto back = test::ParseBytes(block);
    ASSERT_TRUE(back->FindDataItem(c.field));
    // Compared as text, to the second, so a tiny rounding difference in the floating-point date
    // does not fail the row.
    EXPECT_EQ(DateTimeText(back->FindDataItemValue(c.field).AsFloat()), DateTimeText(c.date));
  }
}

// Each 16-bit field takes the range of the type the logger reads it as: a
// signed field refuses 32768 (TempHigh 3276.8 would read back as -3276.8), an
// unsigned one refuses -1 (AngleX -1 would read back as 65535).  The error
// names the field.
TEST(IniWriter, SixteenBitFieldsTakeTheRangeOfTheirOwnType) {
  struct Case {
    const char* name;
    TDataItemType type;
    TValue value;
    size_t offset;         // where the field lies
    // Version 10 is needed for the trigger level, as version 8 has no such field.
    int version;
    // Compared as raw bits, so a negative value appears in two's complement: -150 is 0xFF6A and
    // -32768 is 0x8000.
    uint16_t expected;     // the field's bytes when accepted
    bool refused;
  } cases[] = {
      {"signed top", INI_TempHigh, Real(3276.7), 36, 8, 32767, false},
      {"signed top + 1", INI_TempHigh, Real(3276.8), 36, 8, 0, true},
      {"signed bottom", INI_TempLow, Real(-3276.8), 38, 8, 0x8000, false},
      {"signed bottom - 1", INI_TempLow, Real(-3276.9), 38, 8, 0, true},
      {"humidity above int16", INI_RhHigh, Int(32768), 40, 8, 0, true},
      {"humidity at int16 bottom", INI_RhLow, Int(-32768), 42, 8, 0x8000, false},
      {"horizon above int16", INI_AngleHorizonX, Int(40000), 44, 8, 0, true},
      {"alarm level above int16 (ARF 100)", INI_AccAlarmLevelX, Real(327.68), 226, 8, 0, true},
      {"alarm level negative", INI_AccAlarmLevelY, Real(-1.5), 228, 8, static_cast<uint16_t>(-150), false},
      {"pressure above int16", INI_PressureHigh, Int(32768), 240, 8, 0, true},
      {"pressure factor below int16", INI_PressureFact, Real(-3276.9), 246, 8, 0, true},
      {"trigger level above int16", INI_DVATriggLevel, Real(327.68), 253, 10, 0, true},
      {"unsigned top", INI_AngleX, Int(65535), 26, 8, 0xFFFF, false},
      {"unsigned -1", INI_AngleX, Int(-1), 26, 8, 0, true},
      {"unsigned above 16 bits", INI_AngleZ, Int(65536), 30, 8, 0, true},
      {"registration limit top (ARF 100)", INI_AccRegLimitX, Real(655.35), 20, 8, 0xFFFF, false},
      {"registration limit negative", INI_AccRegLimitY, Real(-0.01), 22, 8, 0, true},
      {"alarm time -1", INI_AccAlarmTimeX, Int(-1), 232, 8, 0, true},
      {"alarm time above int16", INI_AccAlarmTime, Int(40000), 34, 8, 40000, false},
  };
  for (const auto& c : cases) {
    // One item per block, so an error can come from no other field.
    const auto data = test::OneBlock("INI", static_cast<uint8_t>(c.version), {{c.type, c.value}});
    if (c.refused) {
      try {
        test::WriteBlocks(data, 100);
        ADD_FAILURE() << c.name << ": accepted";
      } catch (const EInvalidCast& e) {
        const std::string what = e.what();
        // The name is taken from the enum's own table instead of being spelled out in each row, so
        // the check follows the item type under test.
        EXPECT_NE(what.find(TVEEnum<TDataItemType>::Readable(c.type, 0)), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find("out of range"), std::string::npos) << c.name << ": " << what;
      }
    } else {
      const Bytes payload = test::Payload(test::WriteBlocks(data, 100));
      // The unsigned read matches expected for signed and unsigned fields alike, since just the
      // bits are compared.
      EXPECT_EQ(GetLE16(&payload.at(c.offset)), c.expected) << c.name;
    }
  }
  // An interval is an unsigned field as well, written only with its sensor.
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("INI", 8, {{INI_TempEnabled, Bool(true)}, {INI_TempI, Int(-1)}})),
               EInvalidCast);
}

// A temperature of 7000 becomes 70000 in tenths, more than 16 bits hold; an alarm interval is a
// single byte, so 256 is one too many; and a number given for a text field is refused instead of
// being turned into "5".
TEST(IniWriter, ValuesOutsideTheirFieldAreRefused) {
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("INI", 8, {{INI_TempHigh, Real(7000)}})), EInvalidCast);
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("INI", 8, {{INI_ExtSwAlarmInterval, Int(256)}})), EInvalidCast);
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("INI", 8, {{INI_GSMNumber, Int(5)}})), EInvalidCast);
}

}  // namespace
}  // namespace tavrilon

// The device parameter set: raw blocks of every version against their canonical
// records, in both directions, with blocks built independently from the layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "datamodel/params/device_params.h"
#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;

// Checks that a device parameter set turns raw blocks into canonical records and back without loss
// where the version has room, and with known losses where it has not. Setting raw bytes fills the
// canonical record; Apply writes the canonical record into a raw block of a chosen version and
// then brings the record in line with what that block could hold. The first tests compare whole
// payloads with independently built ones, and the later ones cover the bit tables, merging,
// copying and the text listings. TextField supplies the fixed, zero-filled text fields of the
// expected records, cutting a text longer than the field.
template <size_t N>
std::array<uint8_t, N> TextField(const std::string& s) {
  std::array<uint8_t, N> a{};
  std::memcpy(a.data(), s.data(), std::min(s.size(), N));
  return a;
}

// One setting in both forms, raw as the block stores it and canonical as the parameter set holds
// it. The minor number matters for version 1 and is 0 elsewhere.
struct IniCase {
  const char* name;
  int version;
  int minor;
  StartSettings raw;
  TInit_block canonical;
};

// Start settings every version shares, raw and canonical.
void Common(StartSettings& s, TInit_block& c) {
  s.start = DosTime(2024, 1, 2, 3, 4, 6);
  s.stop = DosTime(2024, 2, 3, 4, 5, 8);
  s.tempInterval = 60;
  s.humidInterval = 120;
  s.tempHigh = 250;
  s.tempLow = -100;
  s.humidHigh = 90;
  s.humidLow = 10;
  // The packed DOS time is carried over bit for bit, not converted to seconds.
  c.start_tid = static_cast<int32_t>(s.start);
  c.slut_tid = static_cast<int32_t>(s.stop);
  c.temp_interval = 60;
  c.fukt_interval = 120;
  c.diod_level_temp_h = 250;
  c.diod_level_temp_l = -100;
  c.diod_level_fukt_h = 90;
  c.diod_level_fukt_l = 10;
}

// Each case fills just the fields its version can store. The others keep their defaults on both
// sides, so the comparison also shows that reading does not invent values for them.
std::vector<IniCase> IniCases() {
  std::vector<IniCase> cases;
  {
    IniCase k{"INI v0", 0, 0, {}, {}};
    Common(k.raw, k.canonical);
    // Version 0 uses the canonical sensor bits as they are, whereas from version 2 on the upper
    // ones are shifted.
    k.raw.sensors = 0xFF;
    k.raw.accLevelX = 5;
    k.raw.accLevelY = 6;
    k.raw.accLevelZ = 7;
    k.raw.accAlarmLevel = 8;
    k.raw.tiltLevel = 2;
    k.canonical.sens_enable = 0xFF;
    // Raw levels are a tenth of the canonical ones in versions 0 to 2: 5 becomes 50 here, and 300
    // becomes 3000 below.
    k.canonical.acc_level_x = 50;
    k.canonical.acc_level_y = 60;
    k.canonical.acc_level_z = 70;
    k.canonical.diod_level_acc = 80;
    k.canonical.tilt_level = 2;
    cases.push_back(k);
  }
  for (int minor : {1, 2, 3}) {
    IniCase k{minor == 1 ? "INI v1.1" : minor == 2 ? "INI v1.2" : "INI v1.3", 1, minor, {}, {}};
    Common(k.raw, k.canonical);
    k.raw.minor = static_cast<int16_t>(minor);
    k.raw.flags = 0x1F;
    k.raw.sensors = 0xE7;
    k.raw.accLevelX = 300;
    k.raw.accLevelY = 301;
    k.raw.accLevelZ = 302;
    k.raw.accAlarmLevel = 40;
    k.raw.tiltLevel = 3;
    k.canonical.flags = 0x1F;
    k.canonical.sens_enable = 0xE7;
    k.canonical.acc_level_x = 3000;
    k.canonical.acc_level_y = 3010;
    k.canonical.acc_level_z = 3020;
    k.canonical.diod_level_acc = 400;
    k.canonical.tilt_level = 3;
    // The phone number exists from minor version 2 and the GPS interval from 3, so a fault in the
    // minor number would show as a missing or surplus field.
    if (minor >= 2) {
      k.raw.gsmNumber = "+46701234567";
      k.canonical.tfnnr = TextField<64>("+46701234567");
    }
    if (minor == 3) {
      k.raw.gpsInterval = 30;
      k.canonical.gps_interval = 30;
    }
    cases.push_back(k);
  }
  for (int version = 2; version <= 7; ++version) {
    IniCase k{"", version, 0, {}, {}};
    static const char* const kNames[] = {"", "", "INI v2", "INI v3", "INI v4", "INI v5", "INI v6", "INI v7"};
    k.name = kNames[version];
    Common(k.raw, k.canonical);
    k.raw.sensors = 0xFF;
    // Worked out: 0xFF keeps 0x1F, and 0xE0 moved up three places is 0x700, together 0x71F.
    k.canonical.sens_enable = 0x071F;  // raw bits 5-7 are canonical bits 8-10
    if (version <= 3) {
      k.raw.flags = 0xFF;
      // 0x0F stays and 0xF0 moved up one place is 0x1E0, together 0x1EF. Canonical bit 4 stays
      // clear, as it has no raw counterpart from version 2 on.
      k.canonical.flags = 0x01EF;  // raw bits 4-7 are canonical bits 5-8
    } else {
      k.raw.flags = 0x1FFF;
      // The same shift over a wider field: 0x1FF0 becomes 0x3FE0, and with the low four bits
      // 0x3FEF.
      k.canonical.flags = 0x3FEF;  // raw bits 4-12 are canonical bits 5-13
    }
    k.raw.gpsInterval = 30;
    k.raw.angleInterval = 45;
    k.raw.accLevelX = 300;
    k.raw.accLevelY = 301;
    k.raw.accLevelZ = 302;
    k.raw.accAlarmLevel = 40;
    k.raw.angleDifX = 0xFFFE;  // -2
    k.raw.angleDifY = 3;
    k.raw.gsmNumber = "112";
    k.canonical.gps_interval = 30;
    k.canonical.vinkel_interval = 45;
    // Version 2 still counts levels in tens and angles in steps of 15, so -2 becomes -30. From
    // version 3 on both are stored unscaled.
    const int acc = version == 2 ? 10 : 1;
    const int angle = version == 2 ? 15 : 1;
    k.canonical.acc_level_x = static_cast<uint16_t>(300 * acc);
    k.canonical.acc_level_y = static_cast<uint16_t>(301 * acc);
    k.canonical.acc_level_z = static_cast<uint16_t>(302 * acc);
    k.canonical.diod_level_acc = static_cast<uint16_t>(40 * acc);
    k.canonical.vinkel_dif_x = static_cast<int16_t>(-2 * angle);
    k.canonical.vinkel_dif_y = static_cast<int16_t>(3 * angle);
    k.canonical.tfnnr = TextField<64>("112");
    if (version >= 4) {
      k.raw.horizonX = -3;
      k.raw.horizonY = 4;
      k.canonical.horisont_x = -3;
      k.canonical.horisont_y = 4;
    }
    if (version >= 5) {
      k.raw.accAlarmTime = 21;
      k.canonical.diod_time_acc = 21;
    }
    if (version >= 6) {
      k.raw.apn = "online.telia.se";
      k.raw.backupNumber = "+46707654321";
      k.canonical.apn = TextField<48>("online.telia.se");
      k.canonical.backup_tfnnr = TextField<64>("+46707654321");
    }
    // Version 7 adds an alarm level and time for each axis; the common ones set above stay in use
    // beside them.
    if (version == 7) {
      k.raw.accAlarmLevelX = 150;
      k.raw.accAlarmLevelY = 160;
      k.raw.accAlarmLevelZ = 170;
      k.raw.accAlarmTimeX = 1;
      k.raw.accAlarmTimeY = 2;
      k.raw.accAlarmTimeZ = 3;
      k.canonical.diod_level_accX = 150;
      k.canonical.diod_level_accY = 160;
      k.canonical.diod_level_accZ = 170;
      k.canonical.diod_time_accX = 1;
      k.canonical.diod_time_accY = 2;
      k.canonical.diod_time_accZ = 3;
    }
    cases.push_back(k);
  }
  return cases;
}

// Reading and writing use separate objects, so q has no raw bytes to fall back on: what it writes
// comes from the canonical record alone. A field lost on the way shows as a byte difference.
TEST(DeviceParams, StartSettingsOfEveryVersionInBothDirections) {
  for (const auto& k : IniCases()) {
    const Bytes raw = StartSettingsPayload(k.raw, k.version);
    TTRDeviceParams p;
    p.SetIbBytes(k.version, raw);
    EXPECT_EQ(p.ib_version(), k.version) << k.name;
    EXPECT_TRUE(p.ib == k.canonical) << k.name << "\n" << p.DebugSave(nullptr, kAllBlockTypes);

    TTRDeviceParams q;
    q.ib = k.canonical;
    // The arguments are the start settings version, the parameter version and the minor version.
    // Passing -1 leaves that block alone, which is why q still has no parameter block afterwards.
    q.Apply(k.version, -1, k.minor);
    const ByteSpan written = q.IbBytes();
    EXPECT_EQ(Bytes(written.begin(), written.end()), raw) << k.name;
    EXPECT_EQ(q.pb_version(), -1) << k.name;
  }
}

// Clears calibration coefficients that the canonical record does not hold. A block written from
// that record alone could not restore them, and the byte comparison would fail.
Parameters PlainParameters() {
  Parameters p;
  p.x = AccPar{};
  p.humidK = p.humidM = 0;
  p.programVersion = 200;
  p.serialNumber = 123456;
  p.maxGCode = 16;
  p.pin = 1234;
  p.customText = "ABC";
  p.extSwDesc = "Door";
  return p;
}

TEST(DeviceParams, ParametersOfEveryVersionInBothDirections) {
  for (int version = 0; version <= 6; ++version) {
    Parameters pp = PlainParameters();
    if (version == 6) {
      pp.features = 0x13;
      pp.password = "secret";
    }
    const Bytes raw = ParametersPayload(pp, version);
    TTRDeviceParams p;
    p.SetPbBytes(version, raw);
    TParameter_block expected;
    expected.program_version = 200;
    expected.serie_nummer = 123456;
    expected.max_g = 16;
    expected.pinkod = 1234;
    // The customer area starts five bytes later in version 6 and is five bytes shorter, so it ends
    // at 131 either way: 68 + 63 = 73 + 58.
    const size_t area = version == 6 ? 73 : 68, areaSize = version == 6 ? 58 : 63;
    // Copied raw because the area holds both texts, ABC and Door, with the zero between them; a
    // plain string copy would stop at the first.
    std::memcpy(expected.kund_data.data(), raw.data() + area, areaSize);
    if (version == 6) {
      expected.features = 0x13;
      expected.passwd = TextField<10>("secret");
    }
    EXPECT_TRUE(p.pb == expected) << "PAR v" << version;

    TTRDeviceParams q;
    q.pb = expected;
    // Builds the parameter block in a set that never held one, so its bytes come from the
    // canonical record and defaults.
    q.Apply(-1, version, -1);
    const ByteSpan written = q.PbBytes();
    EXPECT_EQ(Bytes(written.begin(), written.end()), raw) << "PAR v" << version;
    EXPECT_EQ(q.ib_version(), -1);
  }
}

TEST(DeviceParams, StatusOfBothVersions) {
  Status s;
  s.checkRun = 2;
  s.checkEeprom = 1;
  s.readFlag = 1;
  s.mainBatteryMv = 3300;
  s.memSize = 1 << 20;
  s.backupBatteryMv = 2900;
  for (int version : {0, 1}) {
    TTRDeviceParams p;
    p.SetSbBytes(version, StatusPayload(s, version));
    EXPECT_EQ(p.sb.check_run, 2);
    EXPECT_EQ(p.sb.check_eeprom, 1);
    EXPECT_EQ(p.sb.read_flag, 1);
    EXPECT_EQ(p.sb.batteri_status, 3300);
    EXPECT_EQ(p.sb.mem_size, 1 << 20);
    // Version 0 has no backup battery field, so its value reads as 0.
    EXPECT_EQ(p.sb.backup_status, version == 1 ? 2900 : 0);
  }
}

TEST(DeviceParams, MergeFlagsAndSensTables) {
  // A positive v turns canonical bits into those of raw version v, and a negative v goes from raw
  // to canonical. Versions 0 and 1 just mask, so the direction makes no difference there. For v =
  // -4 the raw flag 0x0010 moves up one place to 0x0020, and the raw sensor bit 0x80 moves up
  // three to 0x0400.
  struct Case {
    int32_t v;
    int32_t flagsIn, flagsOut;
    int32_t sensIn, sensOut;
  } cases[] = {
      {0, 0x7FFF, 0, 0xFFFF, 0xFF},
      {1, 0xFFFF, 0x1F, 0xFFFF, 0xFF},
      {-1, 0xFFFF, 0x1F, 0xFFFF, 0xFF},
      {2, 0x01EF, 0xFF, 0x071F, 0xFF},
      {3, 0x0010, 0x00, 0x00E0, 0x00},  // canonical bits without a raw place are dropped
      {4, 0x3FEF, 0x1FFF, 0x071F, 0xFF},
      {7, 0x0020, 0x0010, 0x0400, 0x80},
      {-2, 0x00FF, 0x01EF, 0x00FF, 0x071F},
      {-3, 0x1F00, 0x0000, 0xFF00, 0x0000},
      {-4, 0x0010, 0x0020, 0x0080, 0x0400},
      {-7, 0x1FFF, 0x3FEF, 0x00FF, 0x071F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTRDeviceParams::MergeFlags(c.flagsIn, c.v), c.flagsOut) << c.v;
    EXPECT_EQ(TTRDeviceParams::MergeSens(c.sensIn, c.v), c.sensOut) << c.v;
  }
  // The first version number beyond the tables, in both directions. The message carries the signed
  // number, so it also tells which direction was asked for.
  for (int v : {8, -8}) {
    try {
      TTRDeviceParams::MergeFlags(1, v);
      // Records a failure when no exception comes, yet lets the remaining calls run.
      ADD_FAILURE() << v;
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), Fmt("MergeFlags(.., %d) not implemented!", v));
    }
    try {
      TTRDeviceParams::MergeSens(1, v);
      ADD_FAILURE() << v;
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Message(), Fmt("MergeSens(.., %d) not implemented!", v));
    }
  }
}

// Conversions into versions that cannot hold a value lose it.
TEST(DeviceParams, LossyConversions) {
  StartSettings s;
  s.accLevelX = 5;
  s.sensors = 0x80;
  TTRDeviceParams p;
  p.SetIbBytes(0, StartSettingsPayload(s, 0));
  EXPECT_EQ(p.ib.acc_level_x, 50);
  EXPECT_EQ(p.ib.sens_enable, 0x80);
  EXPECT_EQ(TTRDeviceParams::SensString(p.ib.sens_enable), " NEWACCA ");
  p.Apply(2, -1, -1);
  EXPECT_EQ(p.ib2().acc_level_x(), 5);
  EXPECT_EQ(p.ib2().sens_enable(), 0);  // canonical bit 7 has no place in version 2

  p.ib.acc_level_x = 57;
  // Division cuts toward zero: 57 / 10 is 5 and -31 / 15 is -2, where rounding down would give -3.
  // Apply then refreshes the canonical record from the block, leaving 50 and -30, so a caller sees
  // what was really stored.
  p.ib.vinkel_dif_x = -31;
  p.Apply(2, -1, -1);
  EXPECT_EQ(p.ib2().acc_level_x(), 5);
  EXPECT_EQ(p.ib.acc_level_x, 50);
  EXPECT_EQ(p.ib2().vinkel_dif_x(), -2);
  EXPECT_EQ(p.ib.vinkel_dif_x, -30);

  StartSettings s2;
  s2.sensors = 0x80;
  s2.flags = 0x0010;
  TTRDeviceParams q;
  q.SetIbBytes(2, StartSettingsPayload(s2, 2));
  // Raw bit 7 means EXTSW in version 2, while the same bit in version 0 above is NEWACCA; hence
  // the shift to canonical bit 10.
  EXPECT_EQ(q.ib.sens_enable, 0x400);
  EXPECT_EQ(TTRDeviceParams::SensString(q.ib.sens_enable), " EXTSW ");
  q.SetIbBytes(4, StartSettingsPayload(s2, 4));
  EXPECT_EQ(q.ib.flags, 0x0020);
  EXPECT_EQ(TTRDeviceParams::FlagString(q.ib.flags), " ANGLE_ACC ");
  // Canonical bit 4 has no place in version 4, so it is gone from the raw block and, after the
  // refresh, from the canonical record too.
  q.ib.flags = 0x0010;
  q.Apply(4, -1, -1);
  EXPECT_EQ(q.ib4().flags(), 0);
  EXPECT_EQ(q.ib.flags, 0);

  // Acceleration levels into version 0 keep one byte each.
  q.ib.acc_level_y = 2570;
  q.Apply(0, -1, -1);
  // 2570 / 10 = 257 = 0x101, of which the low byte 1 remains.
  EXPECT_EQ(q.ib0().acc_level_y(), 1);  // 257 cut to a byte
}

TEST(DeviceParams, ApplyToVersion1ChoosesTheMinorVersion) {
  TTRDeviceParams p;
  // With no minor version asked for and none held yet, the newest, 3, is chosen. Its block is two
  // bytes longer than that of minor version 2.
  p.Apply(1, -1, -1);
  EXPECT_EQ(p.ib1().mark(), -1);
  EXPECT_EQ(p.ib1().version(), 3);
  EXPECT_EQ(p.IbBytes().size(), 102u);

  p.Apply(1, -1, 2);
  EXPECT_EQ(p.ib1().version(), 2);
  EXPECT_EQ(p.IbBytes().size(), 100u);
  p.Apply(1, -1, -1);  // keeps the held minor version
  EXPECT_EQ(p.ib1().version(), 2);
  p.Apply(-1, -1, -1);  // leaves both blocks as they are
  EXPECT_EQ(p.ib_version(), 1);
  EXPECT_EQ(p.pb_version(), -1);
}

TEST(DeviceParams, ProgramVersionDropsItsTopByte) {
  Parameters pp = PlainParameters();
  // The low three bytes hold 0x30, which is 48; the 0x7F above them must not reach the canonical
  // number.
  pp.programVersion = 0x7F000030;
  TTRDeviceParams p;
  p.SetPbBytes(3, ParametersPayload(pp, 3));
  EXPECT_EQ(p.pb.program_version, 48);
}

// A block that keeps its version keeps what the canonical record does not
// hold, such as the calibration coefficients.
TEST(DeviceParams, ApplyInTheSameVersionKeepsCalibration) {
  Parameters pp;  // with calibration coefficients
  pp.humidK = 7;
  pp.humidM = 8;
  pp.memoryLimit = 3;
  TTRDeviceParams p;
  p.SetPbBytes(5, ParametersPayload(pp, 5));
  // Two canonical fields change and the same two are changed in pp, so equal payloads prove that
  // Apply patched the held block instead of building a new one.
  p.pb.pinkod = 4321;
  p.pb.serie_nummer = 99;
  p.Apply(-1, 5, -1);
  pp.pin = 4321;
  pp.serialNumber = 99;
  const ByteSpan written = p.PbBytes();
  EXPECT_EQ(Bytes(written.begin(), written.end()), ParametersPayload(pp, 5));
}

TEST(DeviceParams, MergeTakesTheSettingsOfAnotherSet) {
  Parameters pp;
  // Marks the calibration of the target. The source has no raw block to take one from, so the 7
  // must outlast the merge.
  pp.humidK = 7;
  TTRDeviceParams target;
  target.SetPbBytes(6, ParametersPayload(pp, 6));
  target.SetIbBytes(7, StartSettingsPayload(StartSettings{}, 7));
  ggv_V1 own;
  own.set_flags(1);
  target.ggv().Add(own);

  TTRDeviceParams source;
  // The source is filled through its canonical records alone; the raw versions in the result
  // therefore come from the target.
  source.ib.temp_interval = 77;
  source.ib.backup_tfnnr = TextField<64>("+4611");
  source.pb.pinkod = 555;
  source.pb.serie_nummer = 42;
  source.pb.passwd = TextField<10>("pw");
  ggv_V1 g;
  g.set_time(3600);
  source.ggv().Add(g);

  target.Merge(source);
  EXPECT_EQ(target.ib_version(), 7);
  EXPECT_EQ(target.ib7().temp_interval(), 77);
  EXPECT_TRUE(target.ib == source.ib);  // the backup number survives the regeneration
  EXPECT_EQ(target.pb6().pinkod(), 555);
  EXPECT_EQ(target.pb.serie_nummer, 42);
  EXPECT_EQ(target.pb6().fukt_k(), 7);  // calibration of the target stays
  EXPECT_EQ(target.pb.passwd, source.pb.passwd);
  // Conditions are added, not replaced: the target's own comes first and the source's follows. The
  // count is asserted so that the indexed reads below stay in range.
  ASSERT_EQ(target.ggv().Count(), 2);
  EXPECT_EQ(target.ggv().GetGgv(0).flags(), 1);
  EXPECT_EQ(target.ggv().GetGgv(1).time(), 3600);
}

TEST(DeviceParams, AssignEqualAndRawAccess) {
  TTRDeviceParams p;
  p.SetPbBytes(6, ParametersPayload(PlainParameters(), 6));
  p.SetIbBytes(5, StartSettingsPayload(StartSettings{}, 5));
  p.set_dat_version(2);
  p.file_type = Tfile_type::ftOld;
  ggv_V1 g;
  p.ggv().Add(g);

  // A copy takes the blocks, the file type and the conditions, but not the data version, which
  // goes back to -1.
  TTRDeviceParams copy(p);
  EXPECT_EQ(copy.dat_version(), -1);
  EXPECT_EQ(copy.file_type, Tfile_type::ftOld);
  EXPECT_EQ(copy.ggv().Count(), 1);
  EXPECT_TRUE(copy.Equal(p));
  copy.pb.serie_nummer = 1;
  copy.pb.program_version = 2;
  EXPECT_TRUE(copy.Equal(p));  // serial number and program version are not compared
  copy.pb.pinkod = 1;
  EXPECT_FALSE(copy.Equal(p));

  // The set holds version 5, so asking for the version 4 record throws instead of reading the
  // bytes by the wrong layout. A status block that was never set throws as well.
  try {
    (void)p.ib4();
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "version missmatch");
  }
  EXPECT_THROW((void)p.sb0(), EAssertionFailed);
  // A null record removes the block and resets the canonical settings to their defaults, so no
  // stale values remain.
  p.set_ib5(nullptr);
  EXPECT_EQ(p.ib_version(), -1);
  EXPECT_TRUE(p.ib == TInit_block{});
  init_block_V4 r4;
  r4.set_temp_interval(9);
  p.set_ib4(&r4);
  EXPECT_EQ(p.ib.temp_interval, 9);
  EXPECT_EQ(p.pb_version(), 6);  // the other blocks are untouched
}

TEST(DeviceParams, Texts) {
  EXPECT_EQ(TTRDeviceParams::MaxGString(40), "40");
  EXPECT_EQ(TTRDeviceParams::MaxGString(0), "25");
  EXPECT_EQ(TTRDeviceParams::MaxGString(1), "2.5");
  EXPECT_EQ(TTRDeviceParams::TiltString(1), "Normal");
  EXPECT_EQ(TTRDeviceParams::TiltString(3), "Upside Down");
  EXPECT_EQ(TTRDeviceParams::TiltString(5), "Unknown");
  // Bits 0, 1, 2, 4 and 5 give five names, and the clear bit 3 leaves no gap in the list.
  EXPECT_EQ(TTRDeviceParams::FeaturesString(0x37), " GPS-4800 GPS-9600 GSM ZIGBEE ZIGBEE Autoconnect ");
  EXPECT_EQ(TTRDeviceParams::SensString(0x7FF),
            " ACC_X ACC_Y ACC_Z NEWACC NEWACCA TEMP FUKT TILT ANGLE GPS EXTSW ");
  // Bits 0, 9 and 13, each with its own name.
  EXPECT_EQ(TTRDeviceParams::FlagString(0x2201), " G10 ACC_GSM EXTSW_GSM ");

  // The flags decide how the time reads. With bit 0 set it is a number of seconds, with bit 1 a
  // DOS date and time, and with neither it is Infinity. In the last case the time is -1 and the
  // window values 5 and 6 are not shown.
  struct Case {
    int32_t flags, time;
    int16_t win, on;
    std::string expected;
  } cases[] = {
      {0x20081, 30, 0, 0, "DONE: 30s, 0s 0s [GSM_int]"},
      {0x10102, static_cast<int32_t>(DosTime(2024, 3, 4, 5, 6, 8)), 0, 0,
       "2024-03-04 05:06:08, [GPS_req,Acc,GSM_on]"},
      {0, 0, 0, 0, "Infinity, []"},
      {0xC0001, -1, 5, 6, "-1s, [GPS_on,GSM_NewData]"},
  };
  for (const auto& c : cases) {
    Tggv g;
    g.ggv1.set_flags(c.flags);
    g.ggv1.set_time(c.time);
    g.ggv1.set_win_intervall(c.win);
    g.ggv1.set_win_time(c.on);
    EXPECT_EQ(Tggv_conds::GetString(g), c.expected);
  }
  // A condition of another version gives an empty text, not an error.
  Tggv other;
  other.ggv_version = 2;
  EXPECT_EQ(Tggv_conds::GetString(other), "");
}

TEST(DeviceParams, BiasText) {
  Parameters pp = PlainParameters();
  TTRDeviceParams p;
  EXPECT_EQ(p.BIASInUseString(), "No BIAS needed");
  pp.programVersion = 47;
  p.SetPbBytes(0, ParametersPayload(pp, 0));
  EXPECT_EQ(p.BIASInUseString(), "No valid BIAS in use");
  pp.hasBias = 0xA893;
  p.SetPbBytes(0, ParametersPayload(pp, 0));
  EXPECT_EQ(p.BIASInUseString(), "BIAS in use");
  // Although the marker is still valid, from program version 48 on it is not consulted. A set
  // without a parameter block gives the same answer.
  pp.programVersion = 48;
  p.SetPbBytes(0, ParametersPayload(pp, 0));
  EXPECT_EQ(p.BIASInUseString(), "No BIAS needed");
}

TEST(DeviceParams, DebugListing) {
  TTRDeviceParams p;
  Status s;
  s.checkRun = 1;
  s.checkEeprom = 1;
  s.readFlag = 0;
  s.mainBatteryMv = 3600;
  s.memSize = 4096;
  s.backupBatteryMv = 2800;
  p.SetSbBytes(1, StatusPayload(s, 1));
  Parameters pp = PlainParameters();
  // 0x05 is bits 0 and 2, listed as GPS-4800 and GSM.
  pp.features = 0x05;
  pp.password = "pw";
  p.SetPbBytes(6, ParametersPayload(pp, 6));
  StartSettings st;
  st.start = 0;  // by button
  p.SetIbBytes(1, StartSettingsPayload(st, 1));
  ggv_V1 g;
  g.set_flags(0x20081);
  g.set_time(30);
  p.ggv().Add(g);

  EXPECT_EQ(p.DebugSave(nullptr, BlockTypeBit(TBlockType::btSTA)),
            "STA v1\r\n check run: 1 [Memory initialized, not empty]\r\n check eeprom: 1 [Valid]\r\n"
            " batteri status: 3600\r\n mem size: 4096\r\n read flag: 0 [Data not read]\r\n"
            " backup status: 2800\r\n\r\n");
  // The customer data stop at the first zero byte, so Door does not appear.
  EXPECT_EQ(p.DebugSave(nullptr, BlockTypeBit(TBlockType::btPAR)),
            "PAR v6\r\n program version: 200\r\n serie nummer: 123456\r\n max g: 16 (16 G)\r\n"
            " pinkod: 1234\r\n kund data: ABC\r\n passwd: pw\r\n features: 0x5 [ GPS-4800 GSM ]\r\n\r\n");
  // The byte already in the stream shows that DebugSave appends to it; the text after that byte
  // must equal the returned one.
  Bytes stream = {'>'};
  const std::string all = p.DebugSave(&stream, kAllBlockTypes);
  EXPECT_EQ(std::string(stream.begin() + 1, stream.end()), all);
  const std::string ini = p.DebugSave(nullptr, BlockTypeBit(TBlockType::btINI));
  EXPECT_EQ(ini.rfind("INI v1.3\r\n start tid: button\r\n", 0), 0u) << ini;
  EXPECT_NE(ini.find(" tilt level: 0x0 [Normal]\r\n"), std::string::npos) << ini;
  // The conditions have no block type of their own in these calls and come with the start
  // settings.
  EXPECT_NE(ini.find("GGV v1\r\n  DONE: 30s, 0s 0s [GSM_int]\r\n\r\n"), std::string::npos) << ini;
  // The listing order is parameters, start settings, status, although the status block was set
  // first.
  EXPECT_EQ(all, p.DebugSave(nullptr, BlockTypeBit(TBlockType::btPAR)) + ini +
                     p.DebugSave(nullptr, BlockTypeBit(TBlockType::btSTA)));
}

}  // namespace
}  // namespace tavrilon

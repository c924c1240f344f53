// Both loading paths: the older loader is a cross-check of the new one; the
// rules that depend on firmware versions, the early-acceleration exclusion,
// files without headers and damaged recordings.
#include <gtest/gtest.h>

#include <charconv>
#include <regex>

#include "datamodel/params/device_params.h"
#include "foundation/debug_output.h"
#include "foundation/config/atomic_file.h"
#include "recording_fixture.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {
namespace {

using namespace recording;

std::string WithoutMax(const std::string& listing) {
  return std::regex_replace(listing, std::regex("Max [^ ]+ "), "");
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = MakeTempDir("load") + "/" + name;
  WriteBytes(path, bytes);
  return path;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The paths differ where the format's rules differ: the older loader drops
// acceleration of the first seconds and takes the peak as the largest axis
// value; the new path filters by firmware versions.  Without those, both give
// the same rows.
TEST(RecordingLoad, BothPathsGiveTheSameRows) {
  for (int version : {1, 2}) {
    ScopedSettings settings;
    ScopedLocale locale("C");
    TTRSettings::ExcludeFirstAcc = false;
    const std::string dat = MakeFixture(version, false);
    TTRSettings::UseNewDataParser = true;
    TTRDataDB fresh(dat, true, kSiblings, false);
    TTRSettings::UseNewDataParser = false;
    TTRDataDB old(dat, true, kSiblings, false);
    ASSERT_EQ(fresh.Count(), 7);
    EXPECT_EQ(WithoutMax(RowsListing(fresh)), WithoutMax(RowsListing(old))) << "DAT v" << version;
    EXPECT_EQ(fresh.WarningCount(), 0);
    EXPECT_EQ(old.WarningCount(), 0);
    if (version == 1) {
      TAngleEntry a = old.GetEntry(2).GetAngleEntry();
      EXPECT_EQ(a.x_angle(), -15);
      EXPECT_EQ(a.y_angle(), -15);
      EXPECT_EQ(a.z_angle(), -15);
    }
    // Peak: the largest axis value (older) or the axis of largest magnitude (new).
    EXPECT_EQ(old.GetEntry(5).GetAccEntry().max(), 2100);
    EXPECT_EQ(fresh.GetEntry(5).GetAccEntry().max(), -2200);
  }
}

// The new path holds an angle back until the next value; the file's last
// angle is added when the values end, where the older loader has it too.
TEST(RecordingLoad, AnAngleAsTheLastRecordIsKept) {
  Parameters par;
  StartSettings ini;
  DatRecordBuilder dat(2);
  dat.Record(FixtureTime(1, 8, 0, 0), {dat::Temp(215)});
  dat.Record(FixtureTime(1, 8, 1, 0), {dat::Temp(220), dat::Angle2(5, -7)});
  dat.Record(FixtureTime(1, 8, 2, 0), {dat::Angle2(-9, 11)});
  const std::string file = WriteFile("a.DAT", Cat({Block("PAR", 6, ParametersPayload(par, 6)),
                                                   Block("INI", 6, StartSettingsPayload(ini, 6)), dat.Blocks()}));
  ScopedSettings settings;
  TTRSettings::ExcludeFirstAcc = false;
  TTRSettings::UseNewDataParser = true;
  TTRDataDB fresh(file, false, "", false);
  TTRSettings::UseNewDataParser = false;
  TTRDataDB old(file, false, "", false);
  ASSERT_EQ(fresh.Count(), 3);
  EXPECT_EQ(RowsListing(fresh), RowsListing(old));
  EXPECT_EQ(fresh.Rows().Angle().Count(), 2);
  TAngleEntry last = fresh.GetEntry(2).GetAngleEntry();
  ASSERT_TRUE(last);
  EXPECT_EQ(fresh.GetEntry(2).Time(), DosDateTimeToDateTime(FixtureTime(1, 8, 2, 0)));
  EXPECT_EQ(last.x_angle(), old.GetEntry(2).GetAngleEntry().x_angle());
  EXPECT_EQ(last.y_angle(), old.GetEntry(2).GetAngleEntry().y_angle());
  EXPECT_EQ(last.x_angle(), -9);
  EXPECT_EQ(last.y_angle(), 11);
}

TEST(RecordingLoad, EarlyAccelerationIsLeftOutByTheOlderLoader) {
  struct Case {
    bool exclude;
    int ms;
    int expectedEvents;
  };
  // Events 2 s and 4 s after the first row.
  const Case cases[] = {{true, 2500, 1}, {true, 5000, 0}, {true, 1000, 2}, {false, 2500, 2}};
  Parameters par;
  StartSettings ini;
  DatRecordBuilder dat(2);
  dat.Record(FixtureTime(1, 8, 0, 0), {dat::Temp(1)});
  dat.Record(FixtureTime(1, 8, 0, 2), {dat::Acc(1, 2, 3, 4, 5, 6)});
  dat.Record(FixtureTime(1, 8, 0, 4), {dat::Acc(1, 2, 3, 4, 5, 6)});
  const std::string file = WriteFile("e.DAT", Cat({Block("PAR", 6, ParametersPayload(par, 6)),
                                                   Block("INI", 6, StartSettingsPayload(ini, 6)), dat.Blocks()}));
  for (const Case& c : cases) {
    ScopedSettings settings;
    TTRSettings::UseNewDataParser = false;
    TTRSettings::ExcludeFirstAcc = c.exclude;
    TTRSettings::ExcludeFirstAccTime = c.ms;
    TTRDataDB db(file, false, "", false);
    EXPECT_EQ(db.Rows().Acc().Count(), c.expectedEvents) << c.exclude << " " << c.ms;
    TTRSettings::UseNewDataParser = true;
    TTRDataDB fresh(file, false, "", false);
    EXPECT_EQ(fresh.Rows().Acc().Count(), 2);
  }
}

// Long acceleration events soon after another value are dropped for newer
// sensor firmware.
TEST(RecordingLoad, NewPathDropsLongEventsOfNewerFirmware) {
  struct Case {
    int pic;
    uint16_t length;
    int minutesAfter;
    bool forceFilterOff;
    int expectedEvents;
  };
  const Case cases[] = {
      {3332, 1900, 12 * 60, false, 0}, {3331, 1900, 12 * 60, false, 1}, {3332, 1899, 12 * 60, false, 1},
      {3332, 1900, 12 * 60, true, 1},  {3332, 1900, 3 * 1440, false, 1},
  };
  for (const Case& c : cases) {
    ScopedSettings settings;
    Parameters par;
    par.picVersion = c.pic;
    DatRecordBuilder dat(2);
    dat.Record(FixtureTime(1, 0, 0, 0), {dat::Temp(1), dat::AngleWord(0)});
    const int m = c.minutesAfter;
    dat.Record(FixtureTime(1 + m / 1440, m % 1440 / 60, m % 60, 0), {dat::Acc(1, 2, 3, c.length, 5, 6)});
    const std::string file = WriteFile("p.DAT", Cat({Block("PAR", 8, ParametersPayload(par, 8)), dat.Blocks()}));
    TTRDataDB db(file, c.forceFilterOff, "", false);
    EXPECT_EQ(db.Rows().Acc().Count(), c.expectedEvents) << c.pic << " " << c.length << " " << m;
    // A dropped event also drops the angle waiting for the next value.
    EXPECT_EQ(db.Rows().Angle().Count(), c.expectedEvents);
  }
}

TEST(RecordingLoad, NewPathClampsFullHumidityByBiosVersion) {
  struct Case {
    int bios;
    int before, value, expected;
  };
  const Case cases[] = {{1000, 400, 1005, 0}, {1000, 600, 1005, 1000}, {2000, 400, 1005, 1000}, {1000, 400, 999, 999}};
  for (const Case& c : cases) {
    ScopedSettings settings;
    Parameters par;
    par.biosVersion = c.bios;
    DatRecordBuilder dat(2);
    dat.Record(FixtureTime(1, 0, 0, 0), {dat::Humid(c.before)});
    dat.Record(FixtureTime(1, 0, 1, 0), {dat::Humid(c.value)});
    const std::string file = WriteFile("h.DAT", Cat({Block("PAR", 8, ParametersPayload(par, 8)), dat.Blocks()}));
    TTRDataDB db(file, false, "", false);
    ASSERT_EQ(db.Count(), 2);
    EXPECT_EQ(db.GetEntry(1).GetMoistEntry().Moist(), c.expected) << c.bios << " " << c.before;
  }
}

TEST(RecordingLoad, SensorsOfTheNewPath) {
  ScopedSettings settings;
  DatRecordBuilder dat(2);
  dat.Record(FixtureTime(1, 0, 0, 0),
             {dat::SensorId(0), dat::SensorDef(1001, 0x03), dat::SensorId(1), dat::SensorDef(1002, 0x02)});
  dat.Record(FixtureTime(1, 0, 1, 0), {dat::SensorId(0), dat::Temp(100), dat::Temp(110), dat::SensorId(1),
                                       dat::Humid(500), dat::SensorId(5), dat::Temp(1)});
  const std::string file = WriteFile("s.DAT", dat.Blocks());
  ScopedDialogs dialogs;
  TTRDataDB db(file, false, "", false);
  EXPECT_EQ(db.TempSensors(), (std::vector<int32_t>{1001}));
  EXPECT_EQ(db.RhSensors(), (std::vector<int32_t>{1001, 1002}));
  TDataEntry row = db.GetEntry(-1);
  EXPECT_EQ(row.GetTemperatureEntry(0).SensorID(), 1001);
  EXPECT_EQ(row.GetTemperatureEntry(1).SensorID(), 0);
  EXPECT_EQ(row.GetMoistEntry().SensorID(), 1002);
  EXPECT_EQ(db.Rows().Temp().Count(), 2);
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"Invalid Sensor Id found, ignoring value"}));
  EXPECT_EQ(db.WarningCount(), 1);
}

TEST(RecordingLoad, OnlyParametersStopsAtTheMeasurements) {
  ScopedSettings settings;
  const std::string dat = MakeFixture();
  TTRDataDB fresh(dat, false, "", true);
  EXPECT_EQ(fresh.Count(), 0);
  EXPECT_EQ(fresh.SerialNumber(), 4711);
  for (TDataItem item : *fresh.Data()) EXPECT_LT(item.GetItemType(), DAT_BlockVersion);
  TTRSettings::UseNewDataParser = false;
  TTRDataDB old(dat, false, "", true);
  EXPECT_EQ(old.Count(), 0);
  EXPECT_EQ(old.SerialNumber(), 4711);
  EXPECT_EQ(old.Parameters().dat_version(), -1);
}

TEST(RecordingLoad, OlderLoaderReadsAMeasurementFileWithoutHeaders) {
  ScopedSettings settings;
  TTRSettings::UseNewDataParser = false;
  TTRSettings::ExcludeFirstAcc = false;
  Parameters par;
  StartSettings ini;
  Bytes records;
  DatRecordBuilder dat(0);
  dat.Record(FixtureTime(1, 0, 0, 0), {dat::V0Temp(-123), dat::V0Humid(456, 2)});
  dat.Record(FixtureTime(1, 0, 1, 0), {dat::V0Acc(700, -5, 2047, -2048, 2000)});
  dat.Record(FixtureTime(1, 0, 2, 0), {dat::V0Acc(10, 1, 2, 3, 40)});
  for (const Bytes& p : dat.Payloads()) records.insert(records.end(), p.begin(), p.end());
  records.resize(200, 0);  // the last record's bytes stay unused
  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view l) {
    if (l.find(" read block:") == 0) lines.emplace_back(l);
  });
  const Bytes file = Cat({ParametersPayload(par, 0), StartSettingsPayload(ini, 0), records});
  ASSERT_EQ(file.size(), 132u + 25u + 200u);
  TTRDataDB db(WriteFile("old.dat", file), false, "", false);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 29), " read block: PAR v0, 132 byte");
  EXPECT_EQ(lines[1].substr(0, 28), " read block: INI v0, 25 byte");
  EXPECT_EQ(lines[2].substr(0, 29), " read block: DAT v0, 200 byte");
  EXPECT_EQ(db.Parameters().file_type, Tfile_type::ftOld);
  EXPECT_EQ(db.Parameters().dat_version(), 0);
  ASSERT_GE(db.Count(), 3);
  EXPECT_EQ(db.GetEntry(0).GetTemperatureEntry().temp(), -123);
  EXPECT_EQ(db.GetEntry(0).GetMoistEntry().Moist(), 456);
  EXPECT_EQ(db.GetEntry(0).GetBitsEntry().Bits(), DEBit(TDEStatusBit::DE_sbNormal));
  TAccEntry a = db.GetEntry(1).GetAccEntry();
  EXPECT_EQ(a.length(), 2000) << "a 10-bit length of 0x3FF is followed by the length";
  EXPECT_EQ(a.max(), 700);
  EXPECT_EQ(a.x(), -5);
  EXPECT_EQ(a.y(), 2047);
  EXPECT_EQ(a.z(), -2048);
  EXPECT_EQ(db.GetEntry(2).GetAccEntry().length(), 40);
}

// A recording that ends early does not load as if it were whole.
TEST(RecordingLoad, ATruncatedRecordingReportsIt) {
  const std::string dat = MakeFixture();
  Bytes bytes = *ReadWholeFile(dat);
  bytes.resize(bytes.size() - 9);
  const std::string cut = WriteFile("cut.DAT", bytes);
  for (bool newParser : {true, false}) {
    ScopedSettings settings;
    TTRSettings::UseNewDataParser = newParser;
    TTRDataDB db(cut, false, "", false);
    EXPECT_GT(db.WarningCount(), 0) << newParser;
    EXPECT_FALSE(db.LastError().empty()) << newParser;
    EXPECT_GE(db.Count(), 5) << newParser;
  }
}

// A record with a damaged time stamp loses only its own values.
TEST(RecordingLoad, ADamagedTimeStampDoesNotLoseTheRecording) {
  DatRecordBuilder first(2), second(2);
  first.Record(0, {dat::Temp(1)});
  first.Record(FixtureTime(1, 0, 1, 0), {dat::Temp(2)});
  second.Record(FixtureTime(1, 0, 2, 0), {dat::Temp(3)});
  const std::string file = WriteFile("d.DAT", Cat({first.Blocks(), second.Blocks()}));
  for (bool newParser : {true, false}) {
    ScopedSettings settings;
    TTRSettings::UseNewDataParser = newParser;
    TTRDataDB db(file, false, "", false);
    ASSERT_EQ(db.Count(), 2) << newParser;
    EXPECT_EQ(db.GetEntry(0).GetTemperatureEntry().temp(), 2) << newParser;
    EXPECT_EQ(db.GetEntry(1).GetTemperatureEntry().temp(), 3) << newParser;
    EXPECT_EQ(db.Rows().Temp().Count(), 2) << newParser;
    // The older loader reads the record and reports it; the parser of the new
    // path reads past bytes that are no time stamp.
    if (!newParser) {
      EXPECT_EQ(db.WarningCount(), 1);
    }
  }
}

// Remarks of every version, in a block and in a file without headers.
TEST(RecordingLoad, RemarksOfEveryVersion) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> expected;  // "x y rX rY text"
    // The new path (empty: not checked).  It takes the remark items as they
    // are: offsets 0 for version 0 (the older loader keeps the defaults), and a
    // version-1 record with an empty text (which the older loader skips).
    std::vector<std::string> newPathExpected;
  };
  const std::vector<Remark> two = {{45000.5, 12.5, 0.25, -0.5, "first"}, {45001.25, -3, 0.125, 0.5, "second"}};
  // A version-1 record whose text is empty is skipped: the remark takes the next record.
  Bytes skipped = RemarksPayload({{1, 1, 0, 0, ""}}, 1);
  const Bytes next = RemarksPayload({{45002, 7, 0.5, 0.25, "after the gap"}}, 1);
  skipped.insert(skipped.end(), next.begin(), next.end());
  const Case cases[] = {
      {"version 0", Block("REM", 0, RemarksPayload(two, 0)),
       {"45000.5 12.5 0.1 -0.1 first", "45001.25 -3 0.1 -0.1 second"},
       {"45000.5 12.5 0 0 first", "45001.25 -3 0 0 second"}},
      {"version 1", Block("REM", 1, RemarksPayload(two, 1)),
       {"45000.5 12.5 0.25 -0.5 first", "45001.25 -3 0.125 0.5 second"},
       {"45000.5 12.5 0.25 -0.5 first", "45001.25 -3 0.125 0.5 second"}},
      {"version 2", Block("REM", 2, RemarksPayload(two, 2)),
       {"45000.5 12.5 0.25 -0.5 first", "45001.25 -3 0.125 0.5 second"},
       {"45000.5 12.5 0.25 -0.5 first", "45001.25 -3 0.125 0.5 second"}},
      {"version 1 with an unusable record (the new path keeps it)", Block("REM", 1, skipped),
       {"45002 7 0.5 0.25 after the gap"}, {"1 1 0 0 ", "45002 7 0.5 0.25 after the gap"}},
      {"a file without a header", RemarksPayload(two, 0),
       {"45000.5 12.5 0.1 -0.1 first", "45001.25 -3 0.1 -0.1 second"},
       {}},
  };
  for (const Case& c : cases) {
    const std::string file = WriteFile("r.REM", c.file);
    for (bool newParser : {false, true}) {
      if (newParser && c.newPathExpected.empty()) continue;
      ScopedSettings settings;
      ScopedLocale locale("C");
      TTRSettings::UseNewDataParser = newParser;
      TTRDataDB db(file, false, "", false);
      auto num = [](double v) {
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
      };
      std::vector<std::string> got;
      for (TCommentEntry* e = db.Comments(); e; e = e->GetNext())
        got.push_back(num(e->X()) + " " + num(e->Y()) + " " + num(e->rX()) + " " + num(e->rY()) + " " + e->Text());
      EXPECT_EQ(got, newParser ? c.newPathExpected : c.expected) << c.name << (newParser ? " (new path)" : "");
    }
  }
}

// The older loader keeps the schedule conditions a GGV block holds as whole
// records: an empty block adds none, bytes of a record cut short are left out.
TEST(RecordingLoad, OlderLoaderReadsOnlyWholeScheduleRecords) {
  const Bytes two = SchedulePayload({{0x10101, 3600, 0, 0}, {0x20003, -1, 5, 0x78}});
  Bytes cut = Block("GGV", 1, two);
  cut.resize(cut.size() - 7);  // the second record ends early, at the end of the file
  const Bytes partial = Block("GGV", 1, Cat({two, Bytes{1, 2, 3}}));
  struct Case {
    const char* name;
    Bytes file;
    int conditions;
  } cases[] = {
      {"an empty block", {'G', 'G', 'V', 1, 0, 0}, 0},
      {"two records", Block("GGV", 1, two), 2},
      {"a block cut short by the end of the file", cut, 1},
      {"a block with spare bytes after its records", partial, 2},
  };
  for (const Case& c : cases) {
    ScopedSettings settings;
    TTRSettings::UseNewDataParser = false;
    TTRDataDB db(WriteFile("g.DAT", c.file), false, "", false);
    const Tggv_conds& conds = db.Parameters().ggv();
    ASSERT_EQ(conds.Count(), c.conditions) << c.name;
    if (c.conditions > 0) {
      EXPECT_EQ(conds.GetGgv(0).flags(), 0x10101) << c.name;
      EXPECT_EQ(conds.GetGgv(0).time(), 3600) << c.name;
    }
    if (c.conditions > 1) {
      EXPECT_EQ(conds.GetGgv(1).win_intervall(), 5) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavrilon::test

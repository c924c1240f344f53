// Loading a parameter set into the simulated logger over a pseudo-terminal:
// the terminal query first (19200 8N1, wake frame, "k"), then the batch; the
// uploaded blocks read back as the set.  INI 8 loggers get compiled blocks,
// INI 7 loggers their own blocks with the new values merged in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

#include "app/language/language_module.h"
#include "app/params/param_load.h"
#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/links/builtin_components.h"
#include "comm/session/comm_settings.h"
#include "app/params/param_load_checks.h"
#include "device_test_support.h"
#include "logger_block_fields.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "params/device_details.h"
#include "params/device_details_migration.h"
#include "mydevices_test_support.h"
#include "params/device_features.h"
#include "params/parameters_ex.h"
#include "foundation/config/component_stream.h"

namespace tavrilon::test {
namespace {

class ParamLoadRoad : public DeviceFixture {
 protected:
  void SetUpLogger(int iniVersion, sim::TTerminalOptions terminal, int parVersion = -1) {
    WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
    WriteBytes(loggerFolder_ + "/INIT.DAT", InitFileOfVersion(iniVersion, recording::DosTime(2026, 1, 1, 8, 0, 0),
                                                              recording::DosTime(2026, 6, 1, 8, 0, 0)));
    // Loggers before INI 8 have a parameter block of version 6 or older.
    if (parVersion < 0) parVersion = iniVersion >= 8 ? 8 : 6;
    WriteBytes(loggerFolder_ + "/PAR.DAT", ParFile(123456, parVersion));
    originalIni_ = ReadBytes(loggerFolder_ + "/INIT.DAT");
    terminal.enabled = true;
    Start(0, terminal);
  }

  TParamLoadEnv LoadEnv() {
    TParamLoadEnv env;
    env.device = Env();
    env.linkType = "Serial Port";
    env.portName = logger_->PortName();
    env.tempFolder = pc_;
    env.now = [] { return EncodeDateTime(2026, 12, 1, 10, 20, 30, 0); };
    return env;
  }

  // The logger is read and checked before it is formatted and written.
  std::vector<std::string> LoadSteps() {
    return {"connect", "GET STATUS.DAT", "GET PAR.DAT", "GET INIT.DAT", "FORMAT", "TIME 20261201102030",
            "SEND PAR.DAT", "SEND INIT.DAT", "disconnect"};
  }

  ScopedParamClasses classes_;
  Bytes originalIni_;
};

TEST_F(ParamLoadRoad, LoadsIntoIni8And7Loggers) {
  for (int iniVersion : {8, 7}) {
    SCOPED_TRACE(iniVersion);
    NextCase();
    ScopedDialogs dialogs;
    SetUpLogger(iniVersion, {});
    auto set = LoggerSet(loggerFolder_);
    ASSERT_FALSE(set->Features()->GetHasFeature(kFeatTILT));
    set->SetTemp(true);
    set->SetTempI(600);
    set->SetStartMode(params::smTimestamp);
    set->SetStart(EncodeDateTime(2027, 1, 2, 3, 4, 6, 0));
    set->SetStopMode(params::smTimestamp);
    set->SetStop(EncodeDateTime(2027, 3, 2, 3, 4, 6, 0));
    const auto r = LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv());
    EXPECT_EQ(r.outcome, TBatchOutcome::Succeeded);
    EXPECT_EQ(r.memoryLimit, 512);
    EXPECT_EQ(Steps(), LoadSteps());
    EXPECT_EQ(dialogs->Texts().back(), "Load completed successfully");
    ExpectMemoryLimitQuery();
    EXPECT_TRUE(ports_->PortInUse().empty()) << "port released";
    EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT").size(), ParFile(123456, iniVersion >= 8 ? 8 : 6).size());
    auto uploaded = LoggerSet(loggerFolder_);
    EXPECT_EQ(uploaded->DeviceDetails()->GetSerialNumber(), 123456);
    EXPECT_EQ(uploaded->TempI(), 600);
    EXPECT_DOUBLE_EQ(uploaded->Start(), set->Start());
    if (iniVersion < 8) {
      // Merged: the logger's block in its own version, changed only in
      // fields the set holds (times, flags, sensors, intervals, alarm number)
      // and the alarm levels the load raised to the 0.2 G minimum.
      const Bytes merged = ReadBytes(loggerFolder_ + "/INIT.DAT");
      ASSERT_EQ(merged.size(), originalIni_.size());
      std::vector<size_t> changed;
      for (size_t i = 0; i < merged.size(); ++i)
        if (merged[i] != originalIni_[i]) changed.push_back(i);
      for (size_t i : changed) {
        const size_t payload = i - 6;
        EXPECT_TRUE(payload < 26 || (payload >= 50 && payload < 114) || (payload >= 226 && payload < 232)) << "byte " << payload << " of the block changed";
      }
    }
  }
}

TEST_F(ParamLoadRoad, FailuresAndTheLateLogger) {
  struct Case {
    const char* name;
    bool succeeds;
    sim::TTerminalOptions terminal;
    std::function<void(TParametersEx&)> change;
    std::vector<int> answers;  // the question's
    std::vector<std::string> texts;
    bool uploaded;
    std::vector<std::string> steps;
    int iniVersion = 8;
    int parVersion = -1;
    // Changes the logger's files after the set was read from them.
    std::function<void(const std::string&)> damage;
    bool newParser = true;  // the option "Use new data parser"
  };
  // A refused load changes nothing in the logger: no format, no clock, no block.
  const std::vector<std::string> noUpload = {"connect", "GET STATUS.DAT", "GET PAR.DAT", "GET INIT.DAT",
                                             "disconnect"};
  sim::TTerminalOptions silent;
  silent.answerFromWake = 0;
  sim::TTerminalOptions small;
  small.memoryLimit = 64;
  sim::TTerminalOptions late;
  late.answerFromWake = 4;
  const Case cases[] = {
      {"silent logger, Abort", false, silent, {}, {mrAbort}, {"Load failed: Communication Error."}, false, {}},
      {"limit 64", false, small, {}, {}, {"Load failed: Communication Error."}, false, {}},
      {"a feature the logger lacks", false, {},
       [](TParametersEx& p) { p.Features()->SetHasFeature(kFeatGSM, true); }, {},
       {"Loading of parameters is aborted!!"}, false, noUpload},
      // The block writers refuse 3276.8 degrees: the batch fails before any upload.
      {"a block the writers refuse", false, {}, [](TParametersEx& p) { p.SetTempHigh(3276.8); }, {},
       {"Error downloading parameters into Tavrilon Device. Aborting."}, false, noUpload},
      // Merged blocks keep the logger's maximum G: a set for another one is refused.
      {"Max G differing", false, {}, [](TParametersEx& p) { p.Features()->SetHasFeature(kFeatMaxG, false); }, {},
       {"Load failed: Max G differ!\r\nTQ52: 16\r\nNew: "}, false, noUpload, 7},
      // The blocks of such a logger cannot be merged: the load fails, nothing is written.
      {"INI 7 with a PAR 7 block", false, {}, {}, {}, {"Load failed: "}, false, noUpload, 7, 7},
      {"answers the 4th wake after Proceed", true, late, {}, {mrOk}, {"Load completed successfully"}, true,
       LoadSteps()},
      // A damaged reply: a PAR.DAT of two start-settings blocks and stray
      // bytes, an empty INIT.DAT.  No blocks are made from it.
      {"PAR.DAT without a PAR block, INIT.DAT empty", false, {}, {}, {},
       {"Load failed: The parameters read from the Tavrilon device are damaged. Nothing was changed in it. Read them "
        "again, or have the device checked if they stay damaged.\r\nData block PARv6 expected 132 bytes."},
       false, noUpload, 7, -1,
       [](const std::string& folder) {
         recording::StartSettings ini;
         ini.start = recording::DosTime(2026, 1, 1, 8, 0, 0);
         Bytes par = recording::Block("INI", 2, recording::StartSettingsPayload(ini, 2));
         const Bytes v4 = recording::Block("INI", 4, recording::StartSettingsPayload(ini, 4));
         par.insert(par.end(), v4.begin(), v4.end());
         par.insert(par.end(), {'P', 'A', 'R', 6, 0, 0});
         WriteBytes(folder + "/PAR.DAT", par);
         WriteBytes(folder + "/INIT.DAT", {});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpLogger(c.iniVersion, c.terminal, c.parVersion);
    auto set = LoggerSet(loggerFolder_);
    if (c.change) c.change(*set);
    const bool newParser = TTRSettings::UseNewDataParser;
    TTRSettings::UseNewDataParser = c.newParser;
    if (c.damage) {
      c.damage(loggerFolder_);
      // The set fits the logger as its damaged files describe it, so the
      // load gets past the features check to the blocks.
      const std::string copy = MakeTempDir("damaged");
      std::filesystem::copy_file(loggerFolder_ + "/PAR.DAT", copy + "/LOGGER.PAR");
      std::filesystem::copy_file(loggerFolder_ + "/INIT.DAT", copy + "/LOGGER.INI");
      TTRDataDB db(copy + "/LOGGER.PAR", false, ".INI", false);
      DataDBToFeatures(db, *set->Features());
    }
    const Bytes ini = ReadBytes(loggerFolder_ + "/INIT.DAT");
    const Bytes par = ReadBytes(loggerFolder_ + "/PAR.DAT");
    TParamLoadEnv env = LoadEnv();
    env.device.useNewDataParser = TTRSettings::UseNewDataParser;
    std::vector<int> answers = c.answers;
    env.trmUi.askProceed = [&] {
      const bool proceed = !answers.empty() && answers.front() == mrOk;
      if (!answers.empty()) answers.erase(answers.begin());
      return proceed;
    };
    const auto r = LoadParametersIntoDevice(*set, {}, env);
    EXPECT_EQ(r.outcome == TBatchOutcome::Succeeded, c.succeeds);
    const auto texts = dialogs->Texts();
    for (const auto& t : c.texts)
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) { return shown.starts_with(t); }))
          << t << "\nshown: " << ::testing::PrintToString(texts);
    EXPECT_EQ(Steps(), c.steps);
    if (!c.uploaded) {
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini) << "nothing uploaded";
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), par) << "nothing uploaded";
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/DATA.DAT"), recording_.dat) << "the recording stays";
    }
    TTRSettings::UseNewDataParser = newParser;

    EXPECT_TRUE(ports_->PortInUse().empty());
  }
}

// A default set, untouched but for the chosen logger, loads into loggers of
// INI 8 to 10; the alarm repetitions its intervals give (21600 s for
// humidity) reach the block as the largest byte.
TEST_F(ParamLoadRoad, DefaultSetIntoIni8To10Loggers) {
  for (int iniVersion : {8, 9, 10}) {
    SCOPED_TRACE(iniVersion);
    NextCase();
    ScopedDialogs dialogs;
    SetUpLogger(iniVersion, {});
    TParametersEx9 set;
    set.SetDeviceDetails(LoggerSet(loggerFolder_)->DeviceDetails());
    ASSERT_GT(set.RhAlarmInterval(), 255);
    const auto r = LoadParametersIntoDevice(set, {}, LoadEnv());
    EXPECT_EQ(r.outcome, TBatchOutcome::Succeeded);
    EXPECT_EQ(Steps(), LoadSteps());
    EXPECT_EQ(dialogs->Texts().back(), "Load completed successfully");
    EXPECT_EQ(LoggerSet(loggerFolder_)->RhAlarmInterval(), 255);
  }
}

// A cancelled Bluetooth choice queues nothing, forgets the chosen device and
// leaves neither the port marked nor a batch open; the next load runs.
TEST_F(ParamLoadRoad, CancelledBluetoothChoiceThenALoadThatRuns) {
  ScopedDialogs dialogs;
  TRegisterBuiltinTavrilonComponents components;
  SetUpLogger(8, {});
  TCommSettings commSettings;
  ports_->SetLinkType("Bluetooth");
  ASSERT_EQ(ports_->LinkType(), "Bluetooth");
  SetBluetoothPlatform(std::make_shared<FakeRadio>(true));
  ports_->SetBTAddress("00:11:22:AA:BB:CC");
  TBluetoothChooser chooser;
  int shown = 0;
  auto set = LoggerSet(loggerFolder_);
  TParamLoadEnv env = LoadEnv();
  env.linkType = ports_->LinkType();
  env.device.checkBluetoothLink = [&] {
    return CheckBluetoothLink(ports_.get(), chooser, [&] {
      ++shown;
      return static_cast<int>(mrCancel);
    });
  };
  EXPECT_EQ(LoadParametersIntoDevice(*set, {}, env).outcome, TBatchOutcome::Refused);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ports_->BTAddress(), "");
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_TRUE(device_->TerminalReceived().empty());
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_TRUE(dialogs->Texts().empty()) << "a cancelled choice says nothing";
  SetBluetoothPlatform(nullptr);

  ports_->SetLinkType("Serial Port");
  EXPECT_EQ(LoadParametersIntoDevice(*set, {}, LoadEnv()).outcome, TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), LoadSteps());
  EXPECT_EQ(dialogs->Texts().back(), "Load completed successfully");
  EXPECT_EQ(ports_->PortInUse(), "");
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

// The link type and the tilt feature decide the terminal query and the
// acceleration minimums: serial without tilt both (512 gives 0.2 G), Zigbee
// and Bluetooth only the minimums (0.3 G), a tilt logger neither.
TEST_F(ParamLoadRoad, LinkAndTiltDecideQueryAndMinimums) {
  struct Case {
    const char* name;
    std::string link;
    bool tilt;
    bool queried;
    double regLimit;
  } cases[] = {
      {"serial", "Serial Port", false, true, 0.2},
      {"Zigbee", "Zigbee", false, false, 0.3},
      {"Bluetooth", "Bluetooth", false, false, 0.3},
      {"tilt logger", "Serial Port", true, false, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpLogger(8, {});
    auto set = LoggerSet(loggerFolder_);
    set->Features()->SetHasFeature(kFeatTILT, c.tilt);
    set->SetAccRegLimitX(0.01);
    TParamLoadEnv env = LoadEnv();
    env.linkType = c.link;
    const auto r = LoadParametersIntoDevice(*set, {}, env);
    // A tilt logger's set does not fit this logger; the others load.
    EXPECT_EQ(r.outcome == TBatchOutcome::Succeeded, !c.tilt);
    const auto steps = Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "connect");
    EXPECT_EQ(!device_->TerminalReceived().empty(), c.queried);
    EXPECT_DOUBLE_EQ(set->AccRegLimitX(), c.regLimit);
    EXPECT_TRUE(ports_->PortInUse().empty());
  }
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

// A logger with what the factory gave it: program version 710, a memory
// limit of 4 MiB, a calibrated sensor on each axis, pressure calibration, a
// 4800-baud GPS receiver, GSM and extended intervals.
class OwnBlocksRoad : public ParamLoadRoad {
 protected:
  void SetUpOwnLogger(int iniVersion, int parVersion, uint16_t features = 0x0001 | 0x0004 | 0x0200) {
    recording::Parameters par;
    par.programVersion = 710;
    par.serialNumber = 123456;
    par.memoryLimit = 64;  // 64 x 64 KiB
    par.features = features;
    par.tempWord = 0x0102;
    par.humidK = 33;
    par.humidM = 44;
    par.x = {100, 1, 2, 3, 4, 5, 6};
    par.y = {101, 7, 8, 9, 10, 11, 12};
    par.z = {102, 13, 14, 15, 16, 17, 18};
    par.customText = "Crate 7";
    par.pin = 0;  // the SIM PIN is the set's (its device details')
    SetUpLogger(iniVersion, {}, parVersion);
    WriteBytes(loggerFolder_ + "/PAR.DAT",
               recording::Block("PAR", static_cast<uint8_t>(parVersion), recording::ParametersPayload(par, parVersion)));
  }

  BlockFields LoggerFields(const std::string& file) { return FileFields(ReadBytes(loggerFolder_ + "/" + file)); }

  // The start and stop in the future, temperature on.
  static void Timed(TParametersEx& set) {
    set.SetTemp(true);
    set.SetStartMode(params::smTimestamp);
    set.SetStart(EncodeDateTime(2027, 1, 2, 3, 4, 6, 0));
    set.SetStopMode(params::smTimestamp);
    set.SetStop(EncodeDateTime(2027, 3, 2, 3, 4, 6, 0));
  }
};

// A logger of an INI and a PAR version, one case of a parameterized test:
// each case gets its fixture as GoogleTest gives one.
struct LoggerVersions {
  const char* name;  // the case's name in the test's
  int iniVersion, parVersion;
};

class LoadingTheSameSetTwice : public OwnBlocksRoad, public ::testing::WithParamInterface<LoggerVersions> {};
class MergedBlocks : public OwnBlocksRoad, public ::testing::WithParamInterface<LoggerVersions> {};

std::string VersionsName(const ::testing::TestParamInfo<LoggerVersions>& info) { return info.param.name; }
void PrintTo(const LoggerVersions& versions, std::ostream* out) { *out << versions.name; }

// A set read from a logger and loaded back into it leaves the parameter
// block as it was, field by field; a second load of the same set succeeds
// and leaves the same blocks as the first.
TEST_P(LoadingTheSameSetTwice, KeepsTheLoggersOwnBlock) {
  const LoggerVersions& c = GetParam();
  ScopedDialogs dialogs;
  SetUpOwnLogger(c.iniVersion, c.parVersion);
  const BlockFields before = LoggerFields("PAR.DAT");
  ASSERT_EQ(before.at("PAR.programVersion"), "710");
  auto set = LoggerSet(loggerFolder_);
  Timed(*set);
  ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded);
  const Bytes par1 = ReadBytes(loggerFolder_ + "/PAR.DAT");
  const Bytes ini1 = ReadBytes(loggerFolder_ + "/INIT.DAT");
  EXPECT_EQ(FieldChanges(before, FileFields(par1)), std::vector<std::string>{});

  EXPECT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded);
  EXPECT_EQ(dialogs->Texts().back(), "Load completed successfully");
  EXPECT_EQ(FieldChanges(FileFields(par1), LoggerFields("PAR.DAT")), std::vector<std::string>{});
  EXPECT_EQ(FieldChanges(FileFields(ini1), LoggerFields("INIT.DAT")), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), par1);
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini1);
}

INSTANTIATE_TEST_SUITE_P(OwnBlocksRoad, LoadingTheSameSetTwice,
                         ::testing::Values(LoggerVersions{"Ini10Par8Compiled", 10, 8},
                                           LoggerVersions{"Ini7Par6Merged", 7, 6}),
                         VersionsName);

// The merge path keeps the logger's serial number, also for a set made for
// another logger (a default set has serial 0).
TEST_P(MergedBlocks, KeepTheLoggersSerialNumber) {
  const LoggerVersions& c = GetParam();
  ScopedDialogs dialogs;
  SetUpOwnLogger(c.iniVersion, c.parVersion);
  auto set = LoggerSet(loggerFolder_);
  set->DeviceDetails()->SetSerialNumber(0);
  Timed(*set);
  ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded);
  EXPECT_EQ(LoggerFields("PAR.DAT").at("PAR.serial"), "123456");
}

INSTANTIATE_TEST_SUITE_P(OwnBlocksRoad, MergedBlocks,
                         ::testing::Values(LoggerVersions{"Ini6Par6", 6, 6}, LoggerVersions{"Ini7Par6", 7, 6}),
                         VersionsName);

// With GPS on, each enabled sensor's interval is lengthened by one step of
// its own unit: minutes gain a minute, hours stay, and seconds past the
// 15-bit range become the minutes code of the same time.
TEST_F(OwnBlocksRoad, LongIntervalsWithGpsOnArriveInTheirUnit) {
  struct Case {
    const char* name;
    int tempI;
    int rhI;
    std::string tempField, rhField;  // what the logger receives
  } cases[] = {
      {"10 h, 20 days", 0x8000 | 600, 0xC000 | 480, "0x8259", "0xC1E0"},
      {"682 days (hours), 30 min", 0xC000 | 16368, 0x8000 | 30, "0xFFF0", "0x8020"},
      {"9 h 6 min in seconds, 600 s", 32760, 600, "0x8223", "0x02D0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(10, 8);
    auto set = LoggerSet(loggerFolder_);
    // The parameter window sets the encoding from the logger's features.
    ASSERT_TRUE(set->Features()->GetHasFeature(kFeatEXT_INTERVAL));
    set->SetExtendedTime(true);
    Timed(*set);
    set->SetRh(true);
    set->SetGPS(true);
    set->SetTempI(c.tempI);
    set->SetRhI(c.rhI);
    set->SetGPSI(0x8000 | 10);
    ASSERT_EQ(LoadParametersIntoDevice(*set, {.gps = true, .temp = true, .rh = true}, LoadEnv()).outcome,
              TBatchOutcome::Succeeded);
    const BlockFields ini = LoggerFields("INIT.DAT");
    EXPECT_EQ(ini.at("INI.tempI"), c.tempField);
    EXPECT_EQ(ini.at("INI.rhI"), c.rhField);
    EXPECT_EQ(ini.at("INI.gpsI"), "0x800F");
    EXPECT_EQ(set->TempI(), c.tempI) << "the window's set keeps its interval";
  }
}

// A recording that starts on download and stops after a duration: the
// schedule period covers the duration from the start, with or without GSM,
// whatever date the start field still holds.
TEST_F(OwnBlocksRoad, PeriodOfARelativeRecordingIsItsDuration) {
  struct Case {
    const char* name;
    params::TINI_RecordPeriodMode start;
    bool gsm;
  } cases[] = {
      {"start on download, GSM", params::smStartOnDownload, true},
      {"start on download, no GSM", params::smStartOnDownload, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(10, 8);
    auto set = LoggerSet(loggerFolder_);
    set->SetStartMode(c.start);
    set->SetStart(EncodeDateTime(2026, 12, 13, 9, 0, 0, 0));  // left in the field by the window
    set->SetStopMode(params::smStopAfterDuration);
    set->SetStop(682.625);  // 58,978,800 s
    set->SetGSMEnabled(c.gsm);
    set->SetGSMNumber(DefaultAlarmServer());
    set->DeviceDetails()->SetDetail(kDetAPN, "online");
    set->AddGGVItem()->SetAlarms(c.gsm ? TFeatures{TFeature::dfAcc} : TFeatures{});
    set->RebuildGGVTimes();
    EXPECT_EQ(set->GGVs().Item(0)->StartString(), "T+0m");
    ScopedDialogs shown;
    ASSERT_EQ(LoadParametersIntoDevice(*set, {.gsm = c.gsm}, LoadEnv()).outcome, TBatchOutcome::Succeeded)
        << ::testing::PrintToString(shown->Texts());
    const BlockFields ini = LoggerFields("INIT.DAT");
    EXPECT_EQ(ini.at("GGV0.time"), "58978800");
    EXPECT_EQ(std::stoi(ini.at("GGV0.flags")) & 1, 1) << "stop after duration";
  }
}


// The bytes of a date-time or duration as a parameter file holds them.
Bytes FloatEntry(const char* name, double value) {
  Bytes b;
  TVEWriter w(b);
  w.WriteStr(name);
  w.WriteFloat(value);
  return b;
}

// A set saved from the editor that starts by button and stops at a date,
// with two GSM periods, the first ending 2027-01-15 12:00.  The editor left
// its start field at 2026-12-01 10:00, and the file holds that date as
// "Start".  The earlier editor measured the first period's duration from it;
// the editor now measures it from 0 (the period starts at T+0).  Both files
// load with the stops the user set and the logger receives them.
TEST_F(OwnBlocksRoad, SavedSetsStartingByButtonKeepTheirPeriodStops) {
  const TDateTime field = EncodeDateTime(2026, 12, 1, 10, 0, 0, 0);
  const TDateTime firstStop = EncodeDateTime(2027, 1, 15, 12, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
  struct Case {
    const char* name;
    double firstDuration;  // as the file holds it
  } cases[] = {
      {"file of the earlier editor", firstStop - field},
      {"file of the editor now", firstStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(10, 8);
    Bytes file;
    {
      auto editor = LoggerSet(loggerFolder_);
      editor->SetStartMode(params::smButton);
      editor->SetStart(field);
      editor->SetStopMode(params::smTimestamp);
      editor->SetStop(stop);
      editor->SetGSMEnabled(true);
      editor->SetGSMNumber(DefaultAlarmServer());
      editor->DeviceDetails()->SetDetail(kDetAPN, "online");
      for (int i = 0; i < 2; ++i) editor->AddGGVItem()->SetAlarms(TFeatures{TFeature::dfAcc});
      editor->RebuildGGVTimes();
      editor->GGVs().Item(0)->SetStop(firstStop);
      editor->RebuildGGVTimes();
      editor->SaveToStream(file);
    }
    // The first period's duration as that editor wrote it.
    const Bytes now = FloatEntry("Duration", firstStop);
    const auto at = std::search(file.begin(), file.end(), now.begin(), now.end());
    ASSERT_NE(at, file.end());
    const Bytes written = FloatEntry("Duration", c.firstDuration);
    std::copy(written.begin(), written.end(), at);

    TParametersEx9 set;
    set.LoadFromStream(file);
    ASSERT_EQ(set.GGVs().Count(), 2);
    EXPECT_EQ(set.GGVs().Item(0)->StopString(), "2027-01-15 12:00:00");
    EXPECT_EQ(set.GGVs().Item(1)->StopString(), "2027-03-15 10:30:00");
    ASSERT_EQ(LoadParametersIntoDevice(set, {.gsm = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded)
        << ::testing::PrintToString(dialogs->Texts());
    const BlockFields ini = LoggerFields("INIT.DAT");
    EXPECT_EQ(ini.at("INI.start"), "0") << "start by button";
    EXPECT_EQ(ini.at("GGV0.time"), std::to_string(static_cast<int32_t>(recording::DosTime(2027, 1, 15, 12, 0, 0))));
    EXPECT_EQ(ini.at("GGV1.time"), std::to_string(static_cast<int32_t>(recording::DosTime(2027, 3, 15, 10, 30, 0))));
    EXPECT_EQ(std::stoi(ini.at("GGV0.flags")) & 1, 0) << "the stop is a date";
  }
}


// On a logger with a parameter block of version 7 or 8 the set's feature
// bits arrive (here GSM, which the set does without); the bits the set does
// not define (the GPS receiver's speed, extended intervals as the logger
// knows them) stay the logger's.
TEST_F(OwnBlocksRoad, TheSetsFeatureBitsReachAPar7Or8Logger) {
  const struct {
    const char* name;
    int iniVersion, parVersion;
  } cases[] = {{"INI 8 / PAR 7", 8, 7}, {"INI 10 / PAR 8", 10, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(c.iniVersion, c.parVersion);
    ASSERT_EQ(LoggerFields("PAR.DAT").at("PAR.features"), "0x0205");
    auto set = LoggerSet(loggerFolder_);
    set->Features()->SetHasFeature(kFeatGSM, false);
    Timed(*set);
    ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded)
        << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(LoggerFields("PAR.DAT").at("PAR.features"), "0x0201");
  }
}

// What the factory put into the oldest loggers' parameter block.
recording::Parameters OldCrate() {
  recording::Parameters par;
  par.programVersion = 310;
  par.serialNumber = 123456;
  par.humidK = 33;
  par.humidM = 44;
  par.x = {100, 1, 2};
  par.y = {101, 7, 8};
  par.z = {102, 13, 14};
  par.maxGCode = 16;
  par.pin = 1234;
  par.customText = "Old crate";
  return par;
}

// A headerless start-settings file (version 1).
Bytes HeaderlessInit() {
  recording::StartSettings ini;
  ini.start = recording::DosTime(2026, 1, 1, 8, 0, 0);
  ini.stop = recording::DosTime(2026, 6, 1, 8, 0, 0);
  ini.sensors = 0x0008;
  ini.tempInterval = 300;
  return recording::StartSettingsPayload(ini, 1);
}

// Loggers with the oldest block layouts, or a program version that uses the
// word's top byte: the set read from the logger, loaded back into it, leaves
// its parameter block as it was, field by field and in its own layout, with
// either loader.
TEST_F(OwnBlocksRoad, OldLayoutsKeepTheLoggersOwnBlock) {
  recording::Parameters topByte = OldCrate();
  topByte.programVersion = 777142608;  // 0x2E524150
  struct Case {
    const char* name;
    Bytes par, ini;
    bool headerless;
    std::vector<bool> newParser;  // the loaders the case runs with
  } cases[] = {
      {"headerless PAR.DAT and INIT.DAT", recording::ParametersPayload(OldCrate(), 0), HeaderlessInit(), true,
       {true, false}},
      {"PAR block with a version-0 header, headerless INIT.DAT",
       recording::Block("PAR", 0, recording::ParametersPayload(OldCrate(), 0)), HeaderlessInit(), false,
       {true, false}},
      // The older loader does not read start settings of version 7.
      {"program version with a top byte, INI 7 / PAR 6",
       recording::Block("PAR", 6, recording::ParametersPayload(topByte, 6)),
       InitFileOfVersion(7, recording::DosTime(2026, 1, 1, 8, 0, 0), recording::DosTime(2026, 6, 1, 8, 0, 0)), false,
       {true}},
  };
  for (const auto& c : cases) {
    for (const bool newParser : c.newParser) {
      SCOPED_TRACE(::testing::Message() << c.name << (newParser ? ", new parser" : ", old parser"));
      NextCase();
      ScopedDialogs dialogs;
      SetUpLogger(7, {});
      WriteBytes(loggerFolder_ + "/PAR.DAT", c.par);
      WriteBytes(loggerFolder_ + "/INIT.DAT", c.ini);
      auto fields = [&](const Bytes& par) { return c.headerless ? HeaderlessParFields(par) : FileFields(par); };
      const BlockFields before = fields(c.par);
      ASSERT_NE(before.at("PAR.programVersion"), "0");
      auto set = LoggerSet(loggerFolder_);
      Timed(*set);
      const bool wasNewParser = TTRSettings::UseNewDataParser;
      TTRSettings::UseNewDataParser = newParser;
      const auto restore = qScopeGuard([&] { TTRSettings::UseNewDataParser = wasNewParser; });
      TParamLoadEnv env = LoadEnv();
      env.device.useNewDataParser = newParser;
      ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, env).outcome, TBatchOutcome::Succeeded)
          << ::testing::PrintToString(dialogs->Texts());
      const Bytes par = ReadBytes(loggerFolder_ + "/PAR.DAT");
      EXPECT_EQ(par.size(), c.par.size()) << "the logger's layout";
      EXPECT_EQ(FieldChanges(before, fields(par)), std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT").size(), c.ini.size())
          << "the start settings in the logger's layout";
    }
  }
}

// Loggers with parameter blocks of versions 1 to 5: a set whose customer
// text the user changed changes that text in the block and nothing else,
// field by field in the block's own layout.
TEST_F(OwnBlocksRoad, ParameterBlocksOfVersions1To5ChangeOnlyTheirText) {
  for (int parVersion = 1; parVersion <= 5; ++parVersion) {
    SCOPED_TRACE(parVersion);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(7, parVersion);
    const BlockFields before = LoggerFields("PAR.DAT");
    EXPECT_EQ(before.at("PAR.text"), "Crate 7");
    auto set = LoggerSet(loggerFolder_);
    Timed(*set);
    set->SetUserData("Door");
    ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded)
        << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(FieldChanges(before, LoggerFields("PAR.DAT")), std::vector<std::string>{"PAR.text: Crate 7 -> Door"});
  }
}

// Parameter files saved by earlier versions, loaded into a logger that was
// chosen for them (its features): the logger keeps its serial number, with
// compiled and with merged blocks.  A file made for another logger asks
// first; a file made for no particular one (serial number 0) does not.
TEST_F(OwnBlocksRoad, SetsSavedByEarlierVersionsKeepTheLoggersSerialNumber) {
  const struct {
    const char* file;
    int32_t serial;  // the set's device
  } files[] = {{"v3_gps_on", 0}, {"v4_nested_details", 999}};
  const struct {
    const char* name;
    int iniVersion, parVersion;
  } loggers[] = {{"INI 10 / PAR 8 (compiled)", 10, 8}, {"INI 7 / PAR 6 (merged)", 7, 6}};
  for (const auto& f : files) {
    for (const auto& l : loggers) {
      SCOPED_TRACE(::testing::Message() << f.file << ", " << l.name);
      NextCase();
      ScopedDialogs dialogs;
      SetUpOwnLogger(l.iniVersion, l.parVersion);
      TParametersEx9 set;
      set.LoadFromStream(ReadBytes(std::string(TAVRILON_SAVED_SETS) + "/" + f.file));
      ASSERT_EQ(set.DeviceDetails()->GetSerialNumber(), f.serial);
      set.DeviceDetails()->SetFeatures(LoggerSet(loggerFolder_)->Features());
      Timed(set);
      // The acceleration minimums of this logger, so that the only question is the one about the device.
      ClampAccLimits(set, true, std::nullopt);
      if (f.serial != 0) dialogs->AnswerModal(mrYes);
      ASSERT_EQ(LoadParametersIntoDevice(set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded)
          << ::testing::PrintToString(dialogs->Texts());
      EXPECT_EQ(LoggerFields("PAR.DAT").at("PAR.serial"), "123456");
      const auto texts = dialogs->Texts();
      const bool asked = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.starts_with("The connected Tavrilon device is Unit#123456, but the parameters were set up for ");
      });
      EXPECT_EQ(asked, f.serial != 0) << ::testing::PrintToString(texts);
    }
  }
}

// A logger keeps its times as signed DOS date-times.  A set whose record
// period ends at the latest date a logger holds, 2043-12-31 23:59:58, loads
// and reads back with it, in compiled and in merged blocks.  A set that
// reaches 2044-01-01 00:00:00 (as its start, its stop, the end of its
// duration, or kept so in a parameter file) is refused before a word goes to
// the logger, naming the date and the dates a logger holds; the logger's
// files stay as they were.
TEST_F(OwnBlocksRoad, OnlyDatesALoggerHoldsReachIt) {
  const TDateTime last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const TDateTime next = EncodeDateTime(2044, 1, 1, 0, 0, 0, 0);
  const std::string range = " is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to 2043-12-31 23:59:58).";
  const auto stopAt = [](TDateTime stop) { return [stop](TParametersEx& p) { p.SetStop(stop); }; };
  struct Case {
    const char* name;
    int iniVersion, parVersion;
    std::function<void(TParametersEx&)> period;
    bool stored;          // saved to a parameter file and read back first
    std::string refused;  // what the user is told; empty: loaded
  } cases[] = {
      {"stop at the latest date, compiled", 10, 8, stopAt(last), false, ""},
      {"stop at the latest date, merged", 7, 6, stopAt(last), false, ""},
      {"start 2044-01-01 00:00, stop 2044-01-02", 10, 8,
       [&](TParametersEx& p) {
         p.SetStart(next);
         p.SetStop(next + 1);
       },
       false, "The start time 2044-01-01 00:00:00" + range},
      {"stop 2044-01-01, merged", 7, 6, stopAt(next), false, "The stop time 2044-01-01 00:00:00" + range},
      {"a duration ending on 2044-01-01", 10, 8,
       [&](TParametersEx& p) {
         p.SetStart(next - 31);
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(31);
       },
       false,
       "The recording duration ends at 2044-01-01 00:00:00, outside the dates a Tavrilon device can hold (1980-01-01 "
       "00:00:00 to 2043-12-31 23:59:58)."},
      {"a stored set stopping on 2044-01-01", 10, 8, stopAt(next), true, "The stop time 2044-01-01 00:00:00" + range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(c.iniVersion, c.parVersion);
    auto set = LoggerSet(loggerFolder_);
    Timed(*set);
    c.period(*set);
    if (c.stored) {
      Bytes file;
      set->SaveToStream(file);
      auto stored = std::make_unique<TParametersEx9>();
      stored->LoadFromStream(file);
      stored->DeviceDetails()->SetFeatures(set->Features());
      ASSERT_EQ(stored->StopString(), "2044-01-01 00:00:00");
      set = std::move(stored);
    }
    const Bytes par = ReadBytes(loggerFolder_ + "/PAR.DAT");
    const Bytes ini = ReadBytes(loggerFolder_ + "/INIT.DAT");
    const auto r = LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv());
    if (c.refused.empty()) {
      ASSERT_EQ(r.outcome, TBatchOutcome::Succeeded) << ::testing::PrintToString(dialogs->Texts());
      EXPECT_EQ(LoggerFields("INIT.DAT").at("INI.stop"), std::to_string(0x7F9FBF7D));
      EXPECT_EQ(LoggerSet(loggerFolder_)->StopString(), "2043-12-31 23:59:58");
    } else {
      EXPECT_EQ(r.outcome, TBatchOutcome::Refused)
          << "the logger holds start " << LoggerFields("INIT.DAT").at("INI.start") << ", stop "
          << LoggerFields("INIT.DAT").at("INI.stop");
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.refused});
      EXPECT_EQ(Steps(), std::vector<std::string>{}) << "not a word to the logger";
      EXPECT_TRUE(device_->TerminalReceived().empty());
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), par);
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini);
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/DATA.DAT"), recording_.dat) << "the recording stays";
    }
    EXPECT_TRUE(ports_->PortInUse().empty());
  }
}

// A start on download is written as the load's clock, the one the logger's
// clock is set to and the dates are checked with (the program's clock; here
// one that runs a minute on at each reading).  A clock outside the dates a
// logger holds refuses the load before a word goes to the logger, naming the
// date: an older logger would get a start word of 0 in 1975 (a start by
// button) and a negative one in 2044.
TEST_F(OwnBlocksRoad, AStartOnDownloadTakesTheLoadsClock) {
  const std::string range = " is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to 2043-12-31 "
                            "23:59:58).";
  struct Case {
    const char* name;
    int iniVersion, parVersion;
    TDateTime clock;
    std::string refused;  // what the user is told; empty: loaded
  } cases[] = {
      {"clock in 1975, merged", 7, 6, EncodeDateTime(1975, 6, 1, 12, 0, 0, 0),
       "The start on download, 1975-06-01 12:00:00 by the computer's clock," + range},
      {"clock in 2044, merged", 7, 6, EncodeDateTime(2044, 1, 10, 8, 0, 0, 0),
       "The start on download, 2044-01-10 08:00:00 by the computer's clock," + range},
      {"clock in 1975, compiled", 10, 8, EncodeDateTime(1975, 6, 1, 12, 0, 0, 0),
       "The start on download, 1975-06-01 12:00:00 by the computer's clock," + range},
      {"a running clock, merged", 7, 6, EncodeDateTime(2026, 12, 1, 10, 20, 30, 0), ""},
      {"a running clock, compiled", 10, 8, EncodeDateTime(2026, 12, 1, 10, 20, 30, 0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    SetUpOwnLogger(c.iniVersion, c.parVersion);
    auto set = LoggerSet(loggerFolder_);
    set->SetTemp(true);
    set->SetStartMode(params::smStartOnDownload);
    set->SetStopMode(params::smTimestamp);
    set->SetStop(EncodeDateTime(2027, 3, 15, 10, 30, 0, 0));
    const Bytes par = ReadBytes(loggerFolder_ + "/PAR.DAT");
    const Bytes ini = ReadBytes(loggerFolder_ + "/INIT.DAT");
    TDateTime clock = c.clock;
    const bool runs = c.refused.empty();
    SetNowSource([&clock, runs] {
      const TDateTime now = clock;
      if (runs) clock += 1.0 / 1440;
      return now;
    });
    TParamLoadEnv env = LoadEnv();
    env.now = {};  // the program's
    const auto r = LoadParametersIntoDevice(*set, {.temp = true}, env);
    SetNowSource({});
    if (runs) {
      ASSERT_EQ(r.outcome, TBatchOutcome::Succeeded) << ::testing::PrintToString(dialogs->Texts());
      const std::vector<std::string> steps = Steps();
      const auto time =
          std::find_if(steps.begin(), steps.end(), [](const std::string& s) { return s.starts_with("TIME "); });
      ASSERT_NE(time, steps.end());
      const uint32_t startWord = static_cast<uint32_t>(std::stoul(LoggerFields("INIT.DAT").at("INI.start")));
      const DateTimeParts start = DecodeDateTime(DosDateTimeToDateTime(startWord));
      EXPECT_EQ(time->substr(5), Fmt("%.4d%.2d%.2d%.2d%.2d%.2d", start.year, start.month, start.day, start.hour,
                                     start.minute, start.second))
          << "the start on download is the logger's clock";
    } else {
      EXPECT_EQ(r.outcome, TBatchOutcome::Refused)
          << "the logger holds start " << LoggerFields("INIT.DAT").at("INI.start");
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.refused});
      EXPECT_EQ(Steps(), std::vector<std::string>{}) << "not a word to the logger";
      EXPECT_TRUE(device_->TerminalReceived().empty());
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), par);
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini);
    }
    EXPECT_TRUE(ports_->PortInUse().empty());
  }
}

// The dates are checked again with the clock the load writes: a start on
// download whose first period stops at 10:25 passes the check at 10:20:30,
// but the clock reads 10:30 once the terminal query has begun, and a start
// at 10:30 would put the period's stop before the recording starts.  The
// load is refused then, with the period named, and nothing in the logger
// changes.
TEST_F(OwnBlocksRoad, TheDatesAreCheckedAgainWithTheClockTheLoadWrites) {
  ScopedDialogs dialogs;
  SetUpOwnLogger(10, 8);
  auto set = LoggerSet(loggerFolder_);
  set->SetTemp(true);
  set->SetStartMode(params::smStartOnDownload);
  set->SetStopMode(params::smTimestamp);
  set->SetStop(EncodeDateTime(2027, 3, 15, 10, 30, 0, 0));
  set->SetGSMEnabled(true);
  set->SetGSMNumber(DefaultAlarmServer());
  set->DeviceDetails()->SetDetail(kDetAPN, "online");
  for (int i = 0; i < 2; ++i) set->AddGGVItem()->SetAlarms(TFeatures{TFeature::dfAcc});
  set->RebuildGGVTimes();
  set->GGVs().Item(0)->SetStop(EncodeDateTime(2026, 12, 1, 10, 25, 0, 0));
  set->RebuildGGVTimes();
  ClampAccLimits(*set, true, std::nullopt);  // the logger's minimums: the load says nothing of them
  const Bytes par = ReadBytes(loggerFolder_ + "/PAR.DAT");
  const Bytes ini = ReadBytes(loggerFolder_ + "/INIT.DAT");
  TParamLoadEnv env = LoadEnv();
  env.now = [this] {
    return device_->TerminalReceived().empty() ? EncodeDateTime(2026, 12, 1, 10, 20, 30, 0)
                                               : EncodeDateTime(2026, 12, 1, 10, 30, 0, 0);
  };
  const auto r = LoadParametersIntoDevice(*set, {.gsm = true, .temp = true}, env);
  const auto written = [this](const char* field) {
    return IsoDateTimeText(DosDateTimeToDateTime(static_cast<uint32_t>(std::stoul(LoggerFields("INIT.DAT").at(field)))));
  };
  EXPECT_EQ(r.outcome, TBatchOutcome::Refused)
      << "the logger holds start " << written("INI.start") << ", period 1 stopping at " << written("GGV0.time");
  EXPECT_EQ(dialogs->Texts(),
            std::vector<std::string>{"Scheduled period 1 (T+0m to 2026-12-01 10:25:00) stops before it starts."});
  ExpectMemoryLimitQuery();
  EXPECT_EQ(Steps(), std::vector<std::string>{}) << "no batch";
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), par);
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini);
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/DATA.DAT"), recording_.dat) << "the recording stays";
  EXPECT_TRUE(ports_->PortInUse().empty());
}

// A PAR.DAT that cannot be read as the logger's own block (all zeros, or no
// parameter block at all) refuses the load before anything in the logger
// changes: new blocks would carry zeros where its own data was.
TEST_F(OwnBlocksRoad, AnUnreadableParameterBlockRefusesTheLoad) {
  struct Case {
    const char* name;
    Bytes par;
    std::string detail;
  } cases[] = {
      {"132 zero bytes", Bytes(132, 0), "PAR.DAT: headerless parameter block version 0, 132 bytes"},
      {"start settings only", InitFileOfVersion(7, recording::DosTime(2026, 1, 1, 8, 0, 0), 0),
       "PAR.DAT: no parameter block"},
  };
  for (const auto& c : cases) {
    for (const bool newParser : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (newParser ? ", new parser" : ", old parser"));
      NextCase();
      ScopedDialogs dialogs;
      SetUpLogger(7, {});
      WriteBytes(loggerFolder_ + "/PAR.DAT", recording::ParametersPayload(OldCrate(), 0));
      WriteBytes(loggerFolder_ + "/INIT.DAT", HeaderlessInit());
      auto set = LoggerSet(loggerFolder_);
      Timed(*set);
      WriteBytes(loggerFolder_ + "/PAR.DAT", c.par);
      const Bytes ini = ReadBytes(loggerFolder_ + "/INIT.DAT");
      const bool wasNewParser = TTRSettings::UseNewDataParser;
      TTRSettings::UseNewDataParser = newParser;
      const auto restore = qScopeGuard([&] { TTRSettings::UseNewDataParser = wasNewParser; });
      TParamLoadEnv env = LoadEnv();
      env.device.useNewDataParser = newParser;
      EXPECT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, env).outcome, TBatchOutcome::Failed);
      EXPECT_EQ(dialogs->Texts().back(),
                "Load failed: The parameters read from the Tavrilon device cannot be read as its own. Nothing was "
                "changed in it.\r\n" + c.detail);
      EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET PAR.DAT", "GET INIT.DAT",
                                                   "disconnect"}));
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/PAR.DAT"), c.par);
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), ini);
      EXPECT_EQ(ReadBytes(loggerFolder_ + "/DATA.DAT"), recording_.dat) << "the recording stays";
    }
  }
}

// The shipped German modules (built beside the test program), loaded as the
// language dialog loads them, for the life of the object.
struct ScopedGermanModules {
  ScopedGermanModules() {
    TLanguageEnv env;
    env.programFile = QDir(QCoreApplication::applicationDirPath()).filePath("translations/tavrilon").toStdString();
    // The companions follow the language the module was loaded for.
    env.readOverride = [this] { return override_; };
    env.writeOverride = [this](const std::string& language) { override_ = language; };
    module = LoadLanguageModule(1031, env);
  }
  ~ScopedGermanModules() { UnloadLanguageModules(); }
  ScopedGermanModules(const ScopedGermanModules&) = delete;
  ScopedGermanModules& operator=(const ScopedGermanModules&) = delete;
  std::string module;

 private:
  std::string override_;
};

// A load under the German module, started as the parameter window's "&Load"
// starts it: what the user is told when it loads, when the user stops it,
// when it fails and when a date is refused comes in German, with the
// devices, dates and details filled in.
TEST_F(OwnBlocksRoad, ALoadTellsTheUserInGerman) {
  const std::string range = "außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (1980-01-01 00:00:00 bis "
                            "2043-12-31 23:59:58).";
  struct Case {
    const char* name;
    std::function<void(TParametersEx&)> change;  // of the set read from the logger
    std::function<void(const std::string&)> damage;  // the logger's folder
    std::vector<int> answers;
    TBatchOutcome outcome;
    std::vector<std::string> told;
  } cases[] = {
      {"loaded, with a registration level raised",
       [](TParametersEx& p) { p.SetAccRegLimitX(0.01); }, {}, {}, TBatchOutcome::Succeeded,
       {"Die Registrierschwelle der Beschleunigung ist für das gewählte Gerät auf einem oder mehreren Kanälen zu "
        "niedrig und wird auf 0.2 G angehoben",
        "Laden erfolgreich abgeschlossen"}},
      {"a set for another logger, stopped by the user",
       [](TParametersEx& p) {
         p.DeviceDetails()->SetSerialNumber(777777);
         p.DeviceDetails()->SetDetail(kDetName, "Unit#777777");
       },
       {}, {mrNo}, TBatchOutcome::Failed,
       {"Das angeschlossene Tavrilon-Gerät ist Unit#123456, die Parameter wurden aber für Unit#777777 "
        "eingerichtet.\r\n\r\nTrotzdem in Unit#123456 laden?",
        "Laden abgebrochen: Die Parameter wurden für Unit#777777 eingerichtet. In Unit#123456 wurde nichts geändert."}},
      {"a parameter block that is not the logger's", {},
       [](const std::string& folder) { WriteBytes(folder + "/PAR.DAT", Bytes(132, 0)); }, {}, TBatchOutcome::Failed,
       {"Laden fehlgeschlagen: Die aus dem Tavrilon-Gerät gelesenen Parameter lassen sich nicht als seine eigenen "
        "lesen. Im Gerät wurde nichts geändert.\r\nPAR.DAT: headerless parameter block version 0, 132 bytes"}},
      {"a start the logger cannot hold",
       [](TParametersEx& p) {
         p.SetStart(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0));
         p.SetStop(EncodeDateTime(2044, 1, 2, 0, 0, 0, 0));
       },
       {}, {}, TBatchOutcome::Refused, {"Die Startzeit 2044-01-01 00:00:00 liegt " + range}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    ScopedGermanModules german;
    ASSERT_NE(german.module, "");
    SetUpOwnLogger(10, 8);
    auto set = LoggerSet(loggerFolder_);
    Timed(*set);
    // The acceleration levels this logger takes, so that a case raises its own.
    ClampAccLimits(*set, true, std::nullopt);
    if (c.change) c.change(*set);
    if (c.damage) c.damage(loggerFolder_);
    for (int answer : c.answers) dialogs->AnswerModal(answer);
    const std::string caption = QCoreApplication::translate("TParamFrmEx", "&Load").toStdString();
    EXPECT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv(), caption).outcome, c.outcome);
    EXPECT_EQ(dialogs->Texts(), c.told);
  }
}

}  // namespace
}  // namespace tavrilon::test

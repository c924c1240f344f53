// Loading a parameter set into the simulated logger over a pseudo-terminal:
// the terminal query first (19200 8N1, wake frame, "k"), then the batch; the
// uploaded blocks read back as the set.  INI 8 loggers get compiled blocks,
// INI 7 loggers their own blocks with the new values merged in.
#include <gtest/gtest.h>

#include "app/params/param_load.h"
#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/links/builtin_components.h"
#include "comm/session/comm_settings.h"
#include "app/params/param_load_checks.h"
#include "device_test_support.h"
#include "logger_block_fields.h"
#include "foundation/tr_settings.h"
#include "params/device_details.h"
#include "params/device_details_migration.h"
#include "mydevices_test_support.h"
#include "params/device_features.h"
#include "params/parameters_ex.h"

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
    SetUp();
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
    TearDown();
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
       {"Load failed: The blocks read from the Tavrilon device are damaged:\r\nData block PARv6 expected 132 bytes."},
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
    SetUp();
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
    TearDown();
  }
}

// A default set, untouched but for the chosen logger, loads into loggers of
// INI 8 to 10; the alarm repetitions its intervals give (21600 s for
// humidity) reach the block as the largest byte.
TEST_F(ParamLoadRoad, DefaultSetIntoIni8To10Loggers) {
  for (int iniVersion : {8, 9, 10}) {
    SCOPED_TRACE(iniVersion);
    SetUp();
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
    TearDown();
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
    SetUp();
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
    TearDown();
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

// A set read from a logger and loaded back into it leaves the parameter
// block as it was, field by field; a second load of the same set succeeds
// and leaves the same blocks as the first.
TEST_F(OwnBlocksRoad, LoadingTheSameSetTwiceKeepsTheLoggersOwnBlock) {
  struct Case {
    const char* name;
    int iniVersion, parVersion;
  } cases[] = {{"INI 10 / PAR 8 (compiled)", 10, 8}, {"INI 7 / PAR 6 (merged)", 7, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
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
    TearDown();
  }
}

// The merge path keeps the logger's serial number, also for a set made for
// another logger (a default set has serial 0).
TEST_F(OwnBlocksRoad, MergedBlocksKeepTheLoggersSerialNumber) {
  for (int iniVersion : {6, 7}) {
    SCOPED_TRACE(iniVersion);
    SetUp();
    ScopedDialogs dialogs;
    SetUpOwnLogger(iniVersion, 6);
    auto set = LoggerSet(loggerFolder_);
    set->DeviceDetails()->SetSerialNumber(0);
    Timed(*set);
    ASSERT_EQ(LoadParametersIntoDevice(*set, {.temp = true}, LoadEnv()).outcome, TBatchOutcome::Succeeded);
    EXPECT_EQ(LoggerFields("PAR.DAT").at("PAR.serial"), "123456");
    TearDown();
  }
}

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
    SetUp();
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
    TearDown();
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
    SetUp();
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
    TearDown();
  }
}

}  // namespace
}  // namespace tavrilon::test

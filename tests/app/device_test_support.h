// A simulated logger behind a pseudo-terminal, reached through a connection
// profile whose API the device commands use, with the port list, the
// scripted dialog service and stand-ins for the main window's hooks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/device/device_batch.h"
#include "app/device/read_data.h"
#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/links/configuration.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/utils/profile.h"
#include "datamodel/recording/tr_data_db.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "tools/logger_sim/pty_logger.h"
#include "tools/recording_builder/recording_builder.h"

namespace tavrilon::test {

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& data) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Every file of a folder (hidden ones too) with its bytes.
inline std::map<std::string, Bytes> Snapshot(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    files[e.path().filename().string()] = e.is_regular_file() ? ReadBytes(e.path().string()) : Bytes{'<', 'd', '>'};
  return files;
}

inline Bytes StatusFile(uint8_t checkRun, uint8_t checkEeprom, int version = 2) {
  recording::Status s;
  s.checkRun = checkRun;
  s.checkEeprom = checkEeprom;
  return recording::Block("STA", static_cast<uint8_t>(version), recording::StatusPayload(s, version));
}

inline Bytes InitFile(uint32_t start, uint32_t stop) {
  recording::StartSettings ini;
  ini.start = start;
  ini.stop = stop;
  ini.sensors = 0x0003;
  return recording::Block("INI", 10, recording::StartSettingsPayload(ini, 10));
}

// A start-settings block of an older version (INI 7) or of the first compiled one (INI 8).
inline Bytes InitFileOfVersion(int version, uint32_t start, uint32_t stop) {
  recording::StartSettings ini;
  ini.start = start;
  ini.stop = stop;
  ini.sensors = 0x000B;  // acceleration X and Y, temperature
  ini.tempInterval = 300;
  ini.accLevelX = ini.accLevelY = ini.accLevelZ = 50;
  ini.gsmNumber = "+4670000";
  return recording::Block("INI", static_cast<uint8_t>(version), recording::StartSettingsPayload(ini, version));
}

inline Bytes ParFile(int32_t serialNumber = 123456, int version = 8) {
  recording::Parameters par;
  par.serialNumber = serialNumber;
  return recording::Block("PAR", static_cast<uint8_t>(version), recording::ParametersPayload(par, version));
}

// A radio for the chooser: present or not, with nothing paired.
class FakeRadio : public IBluetoothPlatform {
 public:
  explicit FakeRadio(bool present) : present_(present) {}
  bool HasAdapter() override { return present_; }
  std::vector<TBTDeviceInfo> PairedDevices() override { return {}; }
  void StartDiscovery(uint32_t, TBTDiscoveryEnd) override {}
  std::vector<TBTDeviceInfo> LastDiscoveredDevices() override { return {}; }
  bool Pair(const std::string&) override { return false; }
  void UnPair(const std::string&) override {}
  int Connect(const std::string&, const std::string&, std::chrono::milliseconds,
              const std::function<bool()>&) override {
    return -1;
  }

 private:
  bool present_;
};

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A case that set the fixture up itself would start a second logger
    // over the first: NextCase starts each case of a test.
    ASSERT_FALSE(setUp_) << "the fixture is set up twice";
    setUp_ = true;
    loggerFolder_ = MakeTempDir("logger");
    pc_ = MakeTempDir("pc");
    recording_ = recording::MakeRecording(12 * 1024);
    WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(1, 1));
    WriteBytes(loggerFolder_ + "/DATA.DAT", recording_.dat);
    WriteBytes(loggerFolder_ + "/NEWDATA.DAT", recording_.dat);
    WriteBytes(loggerFolder_ + "/PAR.DAT", ParFile());
    WriteBytes(loggerFolder_ + "/INIT.DAT",
               InitFile(recording::DosTime(2026, 1, 1, 8, 0, 0), recording::DosTime(2026, 6, 1, 8, 0, 0)));
  }

  void TearDown() override {
    EXPECT_TRUE(setUp_) << "the fixture is torn down twice";
    setUp_ = false;
    profile_.reset();
    ports_.reset();
    logger_.reset();
    sim::UnregisterSerialLink();
    EXPECT_TRUE(WaitUntil([] { return !GetProgressHandlerForm()->isVisible(); }));
  }

  // Starts the next case of a test of several: each gets the fixture as
  // GoogleTest gives a test one, set up once and torn down once.  The first
  // case runs on the fixture set up before the test; each later one after the
  // fixture (the test's own, with its overrides) is torn down and set up
  // again; the last one is torn down after the test.
  void NextCase() {
    if (caseStarted_) {
      TearDown();
      SetUp();
    }
    caseStarted_ = true;
  }

  // The logger, the port list and the profile "Bench" that reaches the logger.
  void Start(int baud = 0, sim::TTerminalOptions terminal = {}) {
    sim::TLoggerOptions loggerOptions;
    loggerOptions.folder = loggerFolder_;
    loggerOptions.terminal = terminal;
    device_ = std::make_shared<sim::TLoggerSim>(loggerOptions);
    logger_ = std::make_unique<sim::TPtyLogger>(device_, baud);
    ASSERT_TRUE(logger_->Ok());
    sim::RegisterSerialLink();
    TCommSettingsOptions options;
    options.sysfsRoot = MakeTempDir("sysfs");
    options.probe = [](const std::string&) { return TVESerialPortStatus::psAvailable; };
    ports_ = std::make_unique<TCommSettingsModule>(options);
    ports_->SetPreferredPortName(logger_->PortName());
    profile_ = std::make_unique<TProfile>("Bench");
    auto config = profile_->GetTQ52Config();
    config->SetValue("Link", std::string("Serial Port"));
    config->SetValue("Protocol", std::string("V2"));
    config->SetValue("Serial Port", logger_->PortName());
  }

  TDeviceEnv Env() {
    TDeviceEnv env;
    env.profile = profile_.get();
    env.ports = ports_.get();
    env.checkBluetoothLink = [this] {
      ++bluetoothChecks_;
      // The batch is not open yet when the link is checked.
      openBatchAtCheck_ = profile_->ExistingTQ52() && profile_->ExistingTQ52()->Batch();
      return bluetoothAnswer_;
    };
    return env;
  }

  // The main window's hooks, recording what they were asked.
  TReadDataHost Host() {
    TReadDataHost host;
    host.saveDirs = [this](bool open) { saveDirs_.push_back(open); };
    host.commInfo = [this](const std::string& info) { commInfo_.push_back(info); };
    host.openTQFile = [this](const std::string& fileName) {
      // A stand-in data window: loads the recording and puts it first in the recent files.
      portInUseWhileOpen_ = ports_->PortInUse();
      TTRDataDB db(fileName, false, ".DAT .PAR .INI .STA .REM", false);
      openedRows_ = db.Count();
      recentFiles_.insert(recentFiles_.begin(), fileName);
      return true;
    };
    return host;
  }

  // The terminal link's memory-limit query reached the logger once: the wake
  // frame at 19200 8N1 without flow control, then "k".
  void ExpectMemoryLimitQuery() const {
    Bytes query = sim::TTerminalMode::WakeFrame();
    query.push_back('k');
    query.push_back('\r');
    EXPECT_EQ(device_->TerminalReceived(), query);
    ASSERT_EQ(device_->LinesAtWake().size(), 1u);
    EXPECT_EQ(device_->LinesAtWake()[0], (sim::TLineSettings{19200, 8, 'N', 1, false, false}));
  }

  // The logger's requests that start a step, as "connect", "GET <file>", ...
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const auto& r : device_->Requests()) {
      if (!TPDU::IsKnownTyp(r.typ)) continue;
      const std::string text(r.data.begin(), r.data.end());
      switch (TPDU::TypToCode(r.typ)) {
        case TPDUCode::pcConnect: steps.push_back("connect"); break;
        case TPDUCode::pcDisconnect: steps.push_back("disconnect"); break;
        case TPDUCode::pcGetFile: steps.push_back("GET " + text); break;
        case TPDUCode::pcSendFile: steps.push_back("SEND " + text); break;
        case TPDUCode::pcTime: steps.push_back(text.empty() ? "TIME" : "TIME " + text); break;
        case TPDUCode::pcFormat: steps.push_back("FORMAT"); break;
        case TPDUCode::pcDownloadFirmware: steps.push_back("FIRMWARE"); break;
        default: break;
      }
    }
    return steps;
  }

  std::string loggerFolder_, pc_;
  recording::Recording recording_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<sim::TPtyLogger> logger_;
  std::unique_ptr<TCommSettingsModule> ports_;
  std::unique_ptr<TProfile> profile_;
  bool bluetoothAnswer_ = true;
  int bluetoothChecks_ = 0;
  bool openBatchAtCheck_ = false;
  std::vector<bool> saveDirs_;
  std::vector<std::string> commInfo_;
  std::vector<std::string> recentFiles_;
  std::string portInUseWhileOpen_;
  int openedRows_ = -1;

 private:
  bool setUp_ = false;
  bool caseStarted_ = false;
};

}  // namespace tavrilon::test

// Reading a recording from the simulated logger over a pseudo-terminal:
// the road that succeeds, the ways it fails, and what the PC folder holds
// afterwards.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/device/device_files.h"
#include "app/device/hidden_commands.h"
#include "device_test_support.h"
#include "foundation/tr_settings.h"

namespace tavrilon::test {
namespace {

constexpr const char* kCaption = "&Read Data From Tavrilon Device";
const std::vector<std::string> kReadSteps = {"connect", "GET STATUS.DAT", "GET DATA.DAT", "disconnect"};

class ReadData : public DeviceFixture {
 protected:
  // The PC folder of road 1: an older recording of the name, its remarks,
  // a backup of an earlier read and the user's own export.
  void FillPcFolder() {
    WriteBytes(pc_ + "/trip.DAT", Bytes{'o', 'l', 'd', 'd', 'a', 't'});
    WriteBytes(pc_ + "/trip.STA", Bytes{'o', 'l', 'd', 's', 't', 'a'});
    WriteBytes(pc_ + "/trip.REM", Bytes{'r', 'e', 'm', 'a', 'r', 'k', 's'});
    WriteBytes(pc_ + "/trip_backup.par", Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'});
    WriteBytes(pc_ + "/trip.csv", Bytes{'a', ';', 'b', '\r', '\n'});
  }
  std::string Trip() const { return pc_ + "/trip.DAT"; }
};

TEST_F(ReadData, Road1ReadsStatusAndRecordingIntoTheChosenFileAndOpensIt) {
  ScopedDialogs dialogs;
  Start();
  FillPcFolder();
  const Bytes csv = ReadBytes(pc_ + "/trip.csv");
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrYes);
  TAlwaysReadData always;

  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, &always), TBatchOutcome::Succeeded);

  EXPECT_EQ(commInfo_, std::vector<std::string>{"Read tavri lon into " + Trip()});
  EXPECT_EQ(saveDirs_, std::vector<bool>{false});
  EXPECT_EQ(Steps(), kReadSteps);
  EXPECT_EQ(ReadBytes(Trip()), recording_.dat);
  EXPECT_EQ(ReadBytes(pc_ + "/trip.STA"), StatusFile(1, 1));
  // Readable like any other saved recording, not only by the user (the new
  // file was made as a private temporary one).
  EXPECT_EQ(std::filesystem::status(Trip()).permissions(), std::filesystem::perms(0644));
  // The backups (the remarks of the replaced recording among them) are gone; the export stays.
  std::map<std::string, Bytes> after = Snapshot(pc_);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"trip.DAT", "trip.STA", "trip.csv"}));
  EXPECT_EQ(after["trip.csv"], csv);
  // The stand-in data window got the recording, while the port was still marked.
  EXPECT_GT(openedRows_, 0);
  EXPECT_EQ(recentFiles_, std::vector<std::string>{Trip()});
  EXPECT_EQ(portInUseWhileOpen_, logger_->PortName());
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_TRUE(ports_->UpdateCommBusyTimer().isActive());

  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, "PromptForFileName");
  EXPECT_EQ(shown[1].text, "Data read successful.\r\nOpen file?");
  EXPECT_EQ(shown[1].type, TMsgDlgType::mtInformation);
  EXPECT_EQ(shown[1].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
  EXPECT_EQ(dialogs->Unanswered(), 0);
  // The Bluetooth check came before the batch was opened, and no batch is left open.
  EXPECT_EQ(bluetoothChecks_, 1);
  EXPECT_FALSE(openBatchAtCheck_);
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);
}

TEST_F(ReadData, WithTheProgressWindowAlreadyUpTheCommandStillWaitsForItsBatch) {
  ScopedDialogs dialogs;
  Start();
  TProgressHandlerForm* form = GetProgressHandlerForm();
  form->show();  // "Show Comm Progress"
  ASSERT_TRUE(WaitUntil([&] { return form->isVisible(); }));
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrYes);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Succeeded);
  // The completion ran before the command ended and freed the port.
  EXPECT_EQ(portInUseWhileOpen_, logger_->PortName());
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_EQ(Steps(), kReadSteps);
  form->hide();
}

// Every failure leaves the PC folder as it was, byte for byte, and frees the port.
TEST_F(ReadData, AFailedReadPutsThePcFolderBackAndSaysWhy) {
  struct Case {
    const char* name;
    Bytes status;
    std::vector<int> answers;  // after the file prompt
    std::vector<std::string> texts;
    std::vector<std::string> steps;
  } cases[] = {
      {"memory empty", StatusFile(2, 1), {},
       {"Read Data From Tavrilon Device failed: No data available"},
       {"connect", "GET STATUS.DAT", "disconnect"}},
      {"memory not initialized", StatusFile(0, 1), {},
       {"Read Data From Tavrilon Device failed: No data available"},
       {"connect", "GET STATUS.DAT", "disconnect"}},
      {"EEPROM checksum answered Abort", StatusFile(1, 0), {mrAbort},
       {"EEPROM Checksum error in TQ 52!", "Read Data From Tavrilon Device failed: Aborted"},
       {"connect", "GET STATUS.DAT", "disconnect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    Start();
    FillPcFolder();
    const auto before = Snapshot(pc_);
    WriteBytes(loggerFolder_ + "/STATUS.DAT", c.status);
    dialogs->AnswerFile(Trip());
    for (int a : c.answers) dialogs->AnswerModal(a);

    EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Failed);

    auto texts = dialogs->Texts();
    texts.erase(texts.begin());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Snapshot(pc_), before);
    EXPECT_EQ(ports_->PortInUse(), "");
    EXPECT_EQ(openedRows_, -1);
    EXPECT_EQ(dialogs->Unanswered(), 0);
  }
}

// A logger that passes over a block of the recording (it took a damaged
// acknowledge for another) sends well-formed frames throughout: the read
// fails and the PC folder keeps its old recording.
TEST_F(ReadData, ARecordingThatLostABlockOnTheWayIsNotSaved) {
  ScopedDialogs dialogs;
  Start();
  FillPcFolder();
  const auto before = Snapshot(pc_);
  // The status takes three acknowledges, the recording's first two pass: the third is misread.
  device_->InjectFault({sim::TFaultKind::DuplicateFrame, TPDUCode::pcAck, 5});
  device_->InjectFault({sim::TFaultKind::SkipBlock, TPDUCode::pcAck});
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Failed);
  const auto texts = dialogs->Texts();
  ASSERT_EQ(texts.size(), 2u);
  const auto size = static_cast<int64_t>(recording_.dat.size());
  EXPECT_EQ(texts[1], Fmt("Read Data From Tavrilon Device failed: The device sent %d of the %d bytes it announced "
                          "for DATA.DAT",
                          size - 1024, size));
  EXPECT_EQ(Snapshot(pc_), before);
  EXPECT_EQ(ports_->PortInUse(), "");
}

TEST_F(ReadData, AnEepromChecksumErrorAnsweredIgnoreStillReads) {
  ScopedDialogs dialogs;
  Start();
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(1, 0));
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrIgnore);
  dialogs->AnswerModal(mrNo);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Succeeded);
  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].text, "EEPROM Checksum error in TQ 52!");
  EXPECT_EQ(shown[1].type, TMsgDlgType::mtError);
  EXPECT_EQ(shown[1].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}));
  // Asked from the command thread, shown on the main thread.
  EXPECT_TRUE(shown[1].onMainThread);
  EXPECT_EQ(shown[2].text, "Data read successful.\r\nOpen file?");
  EXPECT_EQ(Steps(), kReadSteps);
  EXPECT_EQ(ReadBytes(Trip()), recording_.dat);
  EXPECT_EQ(openedRows_, -1);  // answered No
}

TEST_F(ReadData, TheOlderParserDecidesFromTheStatusRecord) {
  ScopedDialogs dialogs;
  const bool before = TTRSettings::UseNewDataParser;
  TTRSettings::UseNewDataParser = false;
  Start();
  TDeviceEnv env = Env();
  env.useNewDataParser = false;
  // The older loader knows status blocks up to version 1.
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1, 1));
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadDataFromDevice(env, Host(), kCaption, nullptr), TBatchOutcome::Failed);
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(1, 0, 1));
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrIgnore);
  dialogs->AnswerModal(mrNo);
  EXPECT_EQ(ReadDataFromDevice(env, Host(), kCaption, nullptr), TBatchOutcome::Succeeded);
  TTRSettings::UseNewDataParser = before;
  EXPECT_EQ(dialogs->Texts()[1], "Read Data From Tavrilon Device failed: No data available");
  EXPECT_EQ(dialogs->Texts()[3], "EEPROM Checksum error in TQ 52!");
  EXPECT_EQ(ReadBytes(Trip()), recording_.dat);
}

TEST_F(ReadData, ALinkThatFallsSilentDuringTheRecordingLeavesNothingBehindWhenAborted) {
  ScopedDialogs dialogs;
  // A paced line, so that the recording is still on its way when the logger falls silent.
  recording_ = recording::MakeRecording(24 * 1024);
  WriteBytes(loggerFolder_ + "/DATA.DAT", recording_.dat);
  Start(57600);
  FillPcFolder();
  const auto before = Snapshot(pc_);
  dialogs->AnswerFile(Trip());
  TProgressHandlerForm* form = GetProgressHandlerForm();
  bool silenced = false;
  size_t acksWhenSilenced = 0;
  bool partialSeen = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!silenced) {
      for (const auto& step : Steps())
        if (step == "GET DATA.DAT") {
          device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcAck, 1000});
          acksWhenSilenced = device_->CountRequests(TPDUCode::pcAck);
          silenced = true;
        }
      return;
    }
    // The logger ignored a request: the user gives up.
    if (device_->CountRequests(TPDUCode::pcAck) > acksWhenSilenced) {
      partialSeen = Snapshot(pc_).size() > before.size();
      form->ActionAbortExecute();
      probe.stop();
    }
  });
  probe.start(2);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Failed);
  EXPECT_TRUE(silenced);
  // The download went to a file of its own beside the chosen one.
  EXPECT_TRUE(partialSeen);
  EXPECT_EQ(dialogs->Texts().back(), "Read Data From Tavrilon Device failed: Aborted");
  EXPECT_EQ(Snapshot(pc_), before);
  EXPECT_EQ(ports_->PortInUse(), "");
}

TEST_F(ReadData, AFailureWhileBuildingTheBatchRestoresTheFilesAndSendsNothing) {
  ScopedDialogs dialogs;
  Start();
  FillPcFolder();
  // The backup of the recording cannot take its name: a folder holds it.
  std::filesystem::create_directories(pc_ + "/trip_backup.dat/inner");
  const auto before = Snapshot(pc_);
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Refused);
  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text.rfind("Failed to Read data.\r\nCannot rename \"" + Trip() + "\" to \"" + pc_ +
                                    "/trip_backup.dat\"",
                                0),
            0u)
      << shown[1].text;
  EXPECT_EQ(shown[1].type, TMsgDlgType::mtError);
  EXPECT_EQ(Snapshot(pc_), before);
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);
}

TEST_F(ReadData, AlwaysReadDataSkipsTheStatusOnceAndHidesAgain) {
  ScopedDialogs dialogs;
  Start();
  // A status that would refuse the read: it is not asked for.
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
  TAlwaysReadData always;
  int changes = 0;
  always.OnChange = [&] { ++changes; };
  always.Use();  // by its shortcut, while hidden
  EXPECT_EQ(always.State(), (THiddenCommandState{true, true, false}));
  EXPECT_EQ(dialogs->Texts(),
            std::vector<std::string>{"The 'Always Read Data'-option is now available under the TavriLon menu."});
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrNo);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, &always), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET DATA.DAT", "disconnect"}));
  EXPECT_EQ(ReadBytes(Trip()), recording_.dat);
  EXPECT_EQ(always.State(), THiddenCommandState{});
  EXPECT_GE(changes, 3);
  // The next read checks the status again.
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, &always), TBatchOutcome::Failed);
  EXPECT_EQ(Steps().size(), 3u + 3u);
}

TEST_F(ReadData, AlwaysReadDataUsedTwiceFromTheMenuIsHiddenAgain) {
  ScopedDialogs dialogs;
  TAlwaysReadData always;
  always.Use();
  always.Use();  // unchecked from the menu
  EXPECT_EQ(always.State(), THiddenCommandState{});
  EXPECT_FALSE(always.Consume());
  EXPECT_EQ(dialogs->Texts().size(), 1u);
}

TEST_F(ReadData, ReadOnlyNewDataReplacesTheFileOnlyWhenTheReadSucceeded) {
  ScopedDialogs dialogs;
  Start();
  FillPcFolder();
  const auto before = Snapshot(pc_);
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadOnlyNewData(Env(), Host(), "Read Only New Data"), TBatchOutcome::Failed);
  EXPECT_EQ(dialogs->Texts().back(), "Read Only New Data failed: No data available");
  EXPECT_EQ(Snapshot(pc_), before);

  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(1, 1));
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrYes);
  EXPECT_EQ(ReadOnlyNewData(Env(), Host(), "Read Only New Data"), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "disconnect", "connect",
                                               "GET STATUS.DAT", "GET NEWDATA.DAT", "disconnect"}));
  auto after = Snapshot(pc_);
  EXPECT_EQ(after["trip.DAT"], recording_.dat);
  EXPECT_EQ(after["trip.STA"], StatusFile(1, 1));
  // No backups: the other files stay as they were.
  EXPECT_EQ(after["trip.REM"], before.at("trip.REM"));
  EXPECT_EQ(after["trip_backup.par"], before.at("trip_backup.par"));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(recentFiles_, std::vector<std::string>{Trip()});
}

TEST_F(ReadData, ARefusedBluetoothChoiceLeavesNoBatchAndTheNextCommandRuns) {
  ScopedDialogs dialogs;
  Start();
  FillPcFolder();
  const auto before = Snapshot(pc_);
  bluetoothAnswer_ = false;
  dialogs->AnswerFile(Trip());
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Refused);
  EXPECT_EQ(Snapshot(pc_), before);
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);

  bluetoothAnswer_ = true;
  dialogs->AnswerFile(Trip());
  dialogs->AnswerModal(mrNo);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), kReadSteps);
}

TEST_F(ReadData, CancellingTheFileChoiceDoesNothing) {
  ScopedDialogs dialogs;
  Start();
  dialogs->AnswerFile("", false);
  EXPECT_EQ(ReadDataFromDevice(Env(), Host(), kCaption, nullptr), TBatchOutcome::Refused);
  EXPECT_EQ(bluetoothChecks_, 0);
  EXPECT_TRUE(commInfo_.empty());
  EXPECT_TRUE(device_->Requests().empty());
}

TEST(DeviceFileBackup, FindsFilesWithoutRegardToCaseAndGivesBackTheExactNames) {
  const std::string dir = MakeTempDir("backup");
  for (const char* name : {"Trip.Sta", "TRIP.dat", "trip.Rem", "trip_backup.PAR", "trip.xlsx", "trips.dat"})
    WriteBytes(dir + "/" + name, Bytes(name, name + std::strlen(name)));
  const auto before = Snapshot(dir);
  TDeviceFileBackup backup;
  EXPECT_EQ(BackupDeviceFiles(backup, dir + "/trip.DAT"), dir + "/trip");
  EXPECT_EQ(backup.BackupNames(),
            (std::vector<std::string>{dir + "/trip_backup.sta", dir + "/trip_backup.dat", dir + "/trip_backup.rem"}));
  auto moved = Snapshot(dir);
  EXPECT_EQ(moved["trip_backup.dat"], before.at("TRIP.dat"));
  EXPECT_EQ(moved.count("trip_backup.PAR"), 0u);  // the earlier backup waits aside
  EXPECT_EQ(moved["trip.xlsx"], before.at("trip.xlsx"));
  EXPECT_EQ(moved["trips.dat"], before.at("trips.dat"));
  // A new recording took the name meanwhile.
  WriteBytes(dir + "/TRIP.dat", Bytes{'n', 'e', 'w'});
  RestoreDeviceFiles(backup);
  EXPECT_EQ(Snapshot(dir), before);

  TDeviceFileBackup again;
  again.Backup(dir + "/trip.DAT");
  again.Discard();
  std::vector<std::string> left;
  for (const auto& [name, bytes] : Snapshot(dir)) left.push_back(name);
  EXPECT_EQ(left, (std::vector<std::string>{"trip.xlsx", "trips.dat"}));
}

}  // namespace
}  // namespace tavrilon::test

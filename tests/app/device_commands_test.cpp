// The device commands besides reading a recording, against the simulated
// logger over a pty: status, parameters, clock, format, firmware, and the
// Bluetooth check in front of them.
#include <gtest/gtest.h>

#include "app/device/device_commands.h"
#include "app/device/hidden_commands.h"
#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/links/builtin_components.h"
#include "comm/session/comm_settings.h"
#include "comm/session/composite_command.h"
#include "comm/utils/tq52_utils.h"
#include "foundation/app_routines.h"
#include "device_test_support.h"

namespace tavrilon::test {
namespace {

// Gives these tests their suite name while the simulated logger, ports and profile come from the
// base fixture. The usual pattern is to prepare the logger's files, call Start(), run one command
// on Env(), and compare Steps() with the exact exchange expected, from connect to disconnect.
class DeviceCommands : public DeviceFixture {};

TEST_F(DeviceCommands, ViewStatusReadsStatusAndParametersAndEndsInTheStatusWindow) {
  ScopedDialogs dialogs;
  // The serial number travels in this file: 424242 has to come back through both host callbacks
  // below.
  WriteBytes(loggerFolder_ + "/PAR.DAT", ParFile(424242));
  Start();
  TStatusViewHost host;
  std::vector<int32_t> looked;
  std::string shownFile;
  int32_t shownSerial = 0;
  host.findDeviceDetails = [&](int32_t serial) { looked.push_back(serial); };
  host.showStatus = [&](TTRDataDB& store, const std::string& fileName) {
    shownFile = fileName;
    shownSerial = store.SerialNumber();
  };
  EXPECT_EQ(ViewDeviceStatus(Env(), host, "&View Status"), TBatchOutcome::Succeeded);
  // Both files are fetched over one connection, status first, and the link is closed afterwards.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET PAR.DAT", "disconnect"}));
  // The copies on the PC must match the logger's files byte for byte, since the status window is
  // given the local file name.
  EXPECT_EQ(ReadBytes(StatusViewFile()), StatusFile(1, 1));
  EXPECT_EQ(ReadBytes(TempFilePath("DATA.PAR")), ParFile(424242));
  EXPECT_EQ(looked, std::vector<int32_t>{424242});
  EXPECT_EQ(shownFile, StatusViewFile());
  EXPECT_EQ(shownSerial, 424242);
  EXPECT_TRUE(dialogs->Texts().empty());
  // An empty name means that no port is held, so the command gave its port back.
  EXPECT_EQ(ports_->PortInUse(), "");
}

// A recording period whose start equals its stop marks an empty logger. The command still succeeds
// and still loads the file in that case, but an error message takes the place of the parameter
// window.
TEST_F(DeviceCommands, ViewParametersShowsARecordingPeriodAndSaysWhenTheLoggerIsEmpty) {
  const uint32_t t0 = recording::DosTime(2026, 3, 1, 8, 0, 0);
  struct Case {
    const char* name;
    uint32_t start, stop;
    bool viewed;
    std::vector<std::string> texts;
  } cases[] = {
      {"start before stop", t0, recording::DosTime(2026, 4, 1, 8, 0, 0), true, {}},
      {"start equal to stop", t0, t0, false, {"Tavrilon Device is formated and empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass must start afresh, because Steps() is compared with the requests of one command
    // alone.
    NextCase();
    ScopedDialogs dialogs;
    WriteBytes(loggerFolder_ + "/INIT.DAT", InitFile(c.start, c.stop));
    Start();
    TParamsViewHost host;
    std::vector<std::string> loaded;
    int viewed = 0;
    host.loadFromFile = [&](const std::string& file) {
      loaded.push_back(file);
      // Checked inside the callback, so the file is known to be complete at the moment the host is
      // asked to load it.
      EXPECT_EQ(ReadBytes(file), InitFile(c.start, c.stop));
    };
    host.viewModal = [&] { ++viewed; };
    EXPECT_EQ(ViewDeviceParameters(Env(), host, "View &Parameters"), TBatchOutcome::Succeeded);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET PAR.DAT", "GET INIT.DAT", "disconnect"}));
    EXPECT_EQ(loaded, std::vector<std::string>{ParamsViewIniFile()});
    EXPECT_EQ(viewed, c.viewed ? 1 : 0);
    EXPECT_EQ(dialogs->Texts(), c.texts);
    // The first dialog may be looked at only when one was expected; the case with a real period
    // shows none.
    if (!c.texts.empty()) {
      EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);
    }
  }
}

TEST_F(DeviceCommands, ShowClockShowsTheLoggersClock) {
  ScopedDialogs dialogs;
  Start();
  EXPECT_EQ(ShowDeviceClock(Env(), "Show &Clock"), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "TIME", "disconnect"}));
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  // The simulated clock stands at 20261212103000, which the command turns into a readable date and
  // time.
  EXPECT_EQ(dialogs->Dialogs()[0].text, "Time in TQ52: 2026-12-12 10:30:00");
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtInformation);
}

// The status is read first and its check-run value decides: of the values tried, 2 lets the clock
// be set, while 0 and 1 end the batch as Failed.
TEST_F(DeviceCommands, SetClockOnlyOnAnInitializedEmptyLogger) {
  // Fourteen digits, year first and seconds last: 20261224153000 is reported as 2026-12-24
  // 15:30:00.
  const std::string clock = "20261224153000";
  struct Case {
    const char* name;
    uint8_t checkRun;
    bool set;
    std::vector<std::string> texts;
  } cases[] = {
      {"initialized and empty", 2, true, {"Time set to: 2026-12-24 15:30:00"}},
      {"holding data", 1, false,
       {"Only allowed to set clock when device is initialized and empty.", "Set Clock failed: Aborted"}},
      {"not initialized", 0, false,
       {"Only allowed to set clock when device is initialized and empty.", "Set Clock failed: Aborted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    ScopedDialogs dialogs;
    WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(c.checkRun, 1));
    Start();
    EXPECT_EQ(SetDeviceClock(Env(), "&Set Clock", clock),
              c.set ? TBatchOutcome::Succeeded : TBatchOutcome::Failed);
    std::vector<std::string> steps = {"connect", "GET STATUS.DAT"};
    // A refused change sends no TIME request at all, yet the batch still disconnects.
    if (c.set) steps.push_back("TIME " + clock);
    steps.push_back("disconnect");
    EXPECT_EQ(Steps(), steps);
    // After a refusal the logger's clock keeps the value it started with.
    EXPECT_EQ(device_->Clock(), c.set ? clock : "20261212103000");
    EXPECT_EQ(dialogs->Texts(), c.texts);
    if (!c.set) {
      EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtWarning);
    }
    // The status file is stored on the PC in either case, because it arrives before the decision
    // is made.
    EXPECT_EQ(ReadBytes(ClockStatusFile()), StatusFile(c.checkRun, 1));
  }
}

// The warning is asked before anything else happens. Abort ends the command as Refused, with no
// request sent and not even the Bluetooth check made.
TEST_F(DeviceCommands, FormatAsksFirstAndOnlyIgnoreFormats) {
  ScopedDialogs dialogs;
  Start();
  dialogs->AnswerModal(mrAbort);
  EXPECT_EQ(FormatDeviceMemory(Env(), "&Format Memory"), TBatchOutcome::Refused);
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(bluetoothChecks_, 0);
  dialogs->AnswerModal(mrIgnore);
  EXPECT_EQ(FormatDeviceMemory(Env(), "&Format Memory"), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "FORMAT", "disconnect"}));
  EXPECT_EQ(device_->FormatCount(), 1);
  const std::string warning = "-- Warning --\r\n\r\nAny existing data in the TQ52 will be lost!";
  // The warning appears twice because the command ran twice; the completion message belongs to the
  // second run only.
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{warning, warning, "Format Memory completed successfully"}));
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtWarning);
  EXPECT_EQ(dialogs->Dialogs()[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}));
}

// The first use of the hidden command only makes it available and returns false, so the caller
// must not format. The second returns true and puts the state back to its default, which hides it
// again.
TEST_F(DeviceCommands, FormatWithoutChecksIsShownByItsShortcutAndHiddenWhenUsed) {
  ScopedDialogs dialogs;
  TLowLevelFormat lowLevel;
  EXPECT_FALSE(lowLevel.Use());  // Ctrl+F5 while hidden
  EXPECT_EQ(lowLevel.State(), (THiddenCommandState{true, false, false}));
  EXPECT_EQ(dialogs->Texts(),
            std::vector<std::string>{
                "The 'Format Memory'-option without additional checks is now available under the TavriLon menu."});
  EXPECT_TRUE(lowLevel.Use());  // from the menu: format as Format Memory does
  EXPECT_EQ(lowLevel.State(), THiddenCommandState{});
}

TEST_F(DeviceCommands, DownloadFirmwareSendsTheWholeImage) {
  ScopedDialogs dialogs;
  Start();
  // An image: its length at offset 8, the checksum appended by the PC.
  Bytes image(1100);
  // Multiplying by an odd number gives 256 different bytes before the pattern repeats, so a
  // shifted or skipped block would show up in the comparison.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
  // The length is stored low byte first: 1000 becomes 232 and 3, and 3 * 256 + 232 is 1000 again.
  image[8] = 1000 & 0xFF;
  image[9] = 1000 >> 8;
  // The fill pattern left 135 and 148 in these two bytes, so they are cleared to keep the length
  // at 1000.
  image[10] = image[11] = 0;
  const std::string file = pc_ + "/fw.BIN";
  WriteBytes(file, image);
  // A file dialog left without a choice refuses the command before the logger is contacted.
  dialogs->AnswerFile("", false);
  EXPECT_EQ(DownloadDeviceFirmware(Env(), "&Download Firmware"), TBatchOutcome::Refused);
  EXPECT_TRUE(device_->Requests().empty());
  dialogs->AnswerFile(file);
  EXPECT_EQ(DownloadDeviceFirmware(Env(), "&Download Firmware"), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "FIRMWARE", "disconnect"}));
  const Bytes sent = device_->LastFirmware();
  // The 1000 bytes named by the length are followed by 4 more, and the last 100 bytes of the file
  // are not sent. The size must be right before the comparison below reads 1000 bytes from the
  // buffer.
  ASSERT_EQ(sent.size(), 1004u);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 1000, sent.begin()));
  EXPECT_EQ(dialogs->Texts().back(), "Download Firmware completed successfully");
}

// The batch itself ends with Disconnect: the link is closed by the batch's
// own last step, which the progress window lists, not only because the batch
// found the link closed.
TEST_F(DeviceCommands, ABatchIsFramedByConnectAndDisconnect) {
  ScopedDialogs dialogs;
  Start();
  APIBatchResultPtr batch;
  TBatchHandlers handlers;
  // Keeps a shared reference to the finished batch, so that its commands can be listed after the
  // run.
  handlers.done = [&](const APIBatchResultPtr& b) { batch = b; };
  // The builder adds only Get Time; Connect and Disconnect are put around it by RunDeviceBatch.
  EXPECT_EQ(RunDeviceBatch(Env(), "Show &Clock", [](TTQ52Utils& api) { api.GetTime(); }, handlers),
            TBatchOutcome::Succeeded);
  // The handler receives the general result type, and the list of commands is reachable only
  // through the composite one.
  auto composite = std::dynamic_pointer_cast<TCompositeCommand>(batch);
  ASSERT_NE(composite, nullptr);
  std::vector<std::string> commands;
  for (const auto& c : composite->Commands()) commands.push_back(c->ToString());
  EXPECT_EQ(commands, (std::vector<std::string>{"Connect", "Get Time", "Disconnect"}));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "TIME", "disconnect"}));
}

// The builder throws after it has already queued a command. The exception must reach the caller,
// but the half-built batch and the port must not stay behind.
TEST_F(DeviceCommands, ABatchThatCannotBeBuiltIsDroppedUnsentAndThePortFreed) {
  ScopedDialogs dialogs;
  Start();
  auto failing = [](TTQ52Utils& api) {
    api.GetTime();
    throw EFileError("Cannot open file \"x\"");
  };
  EXPECT_THROW(RunDeviceBatch(Env(), "Show &Clock", failing), EFileError);
  // A batch left open here would collect the next command instead of letting it run.
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);
  EXPECT_EQ(ports_->PortInUse(), "");
  EXPECT_TRUE(ports_->UpdateCommBusyTimer().isActive());
  // The next command runs on its own: nothing of the dropped batch reaches the logger.
  EXPECT_EQ(ShowDeviceClock(Env(), "Show &Clock"), TBatchOutcome::Succeeded);
  // One TIME request, not two: the one queued before the exception was never sent.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "TIME", "disconnect"}));
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Time in TQ52: 2026-12-12 10:30:00"});
}

// No logger is started, as the command does nothing but show this hint.
TEST_F(DeviceCommands, AbortPointsAtTheProgressWindow) {
  ScopedDialogs dialogs;
  AbortDeviceCommand();
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Use the abort button in the progress dialog."});
}

TEST_F(DeviceCommands, TheBluetoothChoiceComesFirstAndARefusalSendsNothing) {
  ScopedDialogs dialogs;
  TRegisterBuiltinTavrilonComponents components;
  Start();
  TCommSettings commSettings;
  // The password is set and read through the global settings further down, so a null pointer has
  // to stop the test here.
  ASSERT_NE(TCommSettings::Global(), nullptr);
  ports_->SetLinkType("Bluetooth");
  ASSERT_EQ(ports_->LinkType(), "Bluetooth");
  TBluetoothChooser chooser;
  int shown = 0;
  TDeviceEnv env = Env();
  // Runs the real Bluetooth check in front of the command. Only the chooser window is replaced, by
  // a function that counts its calls and answers Cancel.
  env.checkBluetoothLink = [&] {
    return CheckBluetoothLink(ports_.get(), chooser, [&] {
      ++shown;
      return static_cast<int>(mrCancel);
    });
  };

  // With this radio the check finds no port, so it reports that and refuses without opening the
  // chooser.
  SetBluetoothPlatform(std::make_shared<FakeRadio>(false));
  EXPECT_EQ(ShowDeviceClock(env, "Show &Clock"), TBatchOutcome::Refused);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"No available Bluetooth port could be found."});
  EXPECT_EQ(shown, 0);

  // A cancelled chooser forgets the device and its password.
  SetBluetoothPlatform(std::make_shared<FakeRadio>(true));
  // Address and password are given values first, so that finding them empty afterwards proves they
  // were cleared.
  ports_->SetBTAddress("00:11:22:AA:BB:CC");
  TCommSettings::Global()->SetPassword("secret");
  EXPECT_EQ(ShowDeviceClock(env, "Show &Clock"), TBatchOutcome::Refused);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ports_->BTAddress(), "");
  EXPECT_EQ(TCommSettings::Global()->Password(), "");
  // Covers both refusals above: neither of them sent anything to the logger.
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(profile_->GetTQ52().Batch(), nullptr);
  EXPECT_EQ(ports_->PortInUse(), "");

  // The next command is not caught in a batch left open.
  ports_->SetLinkType("Serial Port");
  // The same environment now passes, because the link is no longer Bluetooth and the check lets it
  // through without the chooser.
  EXPECT_EQ(ShowDeviceClock(env, "Show &Clock"), TBatchOutcome::Succeeded);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "TIME", "disconnect"}));
  EXPECT_EQ(dialogs->Texts().back(), "Time in TQ52: 2026-12-12 10:30:00");
  // The platform was set through a free function and not on a fixture member, so the fake radio is
  // taken out again before the next test.
  SetBluetoothPlatform(nullptr);
}

}  // namespace
}  // namespace tavrilon::test

// The status and battery checks of the device utilities, against the
// simulated logger with status files written from the block layout.
#include <gtest/gtest.h>

#include "comm/utils/tq52_utils.h"
#include "scripted_user_interaction.h"
#include "session_test_support.h"

namespace tavrilon::test {
namespace {

// A status block ("STA", version, length, payload) with the fields the checks read.
struct Sta {
  // The case tables fill these fields by position, so their order matters: {1, 1, 0} means data
  // available, valid EEPROM, not yet read, with the battery fields left at their defaults.
  uint8_t checkRun = 2;  // 0 not initialised, 1 data available, 2 initialised and empty
  uint8_t eeprom = 1;    // 1 valid
  uint8_t readFlag = 0;  // 1 data read
  // Millivolts, while the levels passed to GetStatusFile are compared on a scale of volts: 3600
  // here passes a required 3.5.
  int16_t mainMv = 3600;
  int version = 1;       // 0: no backup battery
  int16_t backupMv = 3000;
};

// Builds a 6-byte header followed by the payload, whose length the header carries without counting
// itself. Levels are stored low byte first: 3600 is 0x0E10, so p[4] is 0x10 and p[5] is 0x0E.
// Payload bytes not set here stay zero.
Bytes StaFile(const Sta& s) {
  Bytes p(s.version == 0 ? 12 : 14, 0);
  p[0] = s.checkRun;
  p[2] = s.eeprom;
  p[4] = static_cast<uint8_t>(s.mainMv & 0xFF);
  p[5] = static_cast<uint8_t>((s.mainMv >> 8) & 0xFF);
  p[10] = s.readFlag;
  // Version 0 ends after 12 bytes, so the backup level is absent rather than zero; later versions
  // add it as bytes 12 and 13.
  if (s.version > 0) {
    p[12] = static_cast<uint8_t>(s.backupMv & 0xFF);
    p[13] = static_cast<uint8_t>((s.backupMv >> 8) & 0xFF);
  }
  Bytes f = {'S', 'T', 'A', static_cast<uint8_t>(s.version), static_cast<uint8_t>(p.size()), 0};
  f.insert(f.end(), p.begin(), p.end());
  return f;
}

// Drives the utilities against a simulated logger whose files lie in a temporary folder. A test
// writes STATUS.DAT there, runs a batch and compares the outcome with the logger's counters and
// the recorded dialogs.
class StatusCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("logger");
    sim::TLoggerOptions options;
    options.folder = folder_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    // Registered before ConfigureApi, which selects the link by the name Loopback.
    sim::RegisterLoopbackLink(device_);
    api_ = std::make_unique<TTQ52Utils>("Default");
    api_->ConfigureApi("{\"Link\":\"Loopback\",\"Protocol\":\"V2\"}");
  }
  void TearDown() override {
    // The api goes first, while the link its session uses is still registered.
    api_.reset();
    sim::UnregisterLoopbackLink();
  }
  // WriteFile truncates, so a new case replaces the status of the one before.
  void Status(const Sta& s) { WriteFile(folder_ + "/STATUS.DAT", StaFile(s)); }

  // connect, the check, format, disconnect; returns the batch's failure text.
  std::string RunFormatBatch(ICommandPtr& check) {
    {
      // The callback below fills the same list while the batch runs, possibly on another thread,
      // so both sides take the lock.
      std::lock_guard<std::mutex> l(mutex_);
      statuses_.clear();
    }
    // The statuses the check reports on its way.
    api_->OnCommandChange = [this](const IProgressPtr& node) {
      // Other commands of the batch report here too; only the check's own statuses are kept.
      if (node->GetCaption() != "Check Status") return;
      std::lock_guard<std::mutex> l(mutex_);
      statuses_.push_back(node->GetStatus());
    };
    // The calls up to EndBatch join one batch in this order. The check stands before the format,
    // so a failed check keeps the memory from being formatted.
    api_->BeginBatch("Load");
    api_->Connect();
    check = api_->CheckStatus();
    api_->FormatMemory();
    api_->Disconnect();
    auto batch = api_->EndBatch();
    // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a value.
    // The main thread polls here, and the dialogs of the check are expected on that same thread.
    EXPECT_TRUE(WaitUntil([&] { return batch->Future().GetResultAvailable(); }, std::chrono::seconds(60)));
    return FailureOf(*batch);
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<TTQ52Utils> api_;
  std::mutex mutex_;
  std::vector<std::string> statuses_;
};

TEST_F(StatusCheck, VerdictsDecideWhetherTheMemoryIsFormatted) {
  const std::string unread = "There is unread data in TQ 52!";
  const std::string loss = "All data will be lost!\r\n\r\nAre you sure you want to continue?";
  const std::string notInit = "Memory not initialized, ok to format now?";
  struct Case {
    const char* name;
    Sta sta;
    std::vector<int> answers;
    std::vector<std::string> questions;
    std::string failure;  // "" when the batch succeeds
    std::string status;   // of the check when it succeeds
  };
  // Unread data takes two confirmations, an uninitialised memory one, and an empty or already read
  // memory none. The checksum case has its read flag set, so nothing but the EEPROM byte can stop
  // it.
  const Case cases[] = {
      {"initialised and empty", {2, 1, 0}, {}, {}, "", "Ready for format"},
      {"data already read", {1, 1, 1}, {}, {}, "", "Ready for format"},
      {"unread, ignore, yes", {1, 1, 0}, {mrIgnore, mrYes}, {unread, loss}, "", "Data loss has been confirmed"},
      {"unread, ignore, no", {1, 1, 0}, {mrIgnore, mrNo}, {unread, loss}, "Aborted", ""},
      {"unread, abort", {1, 1, 0}, {mrAbort}, {unread}, "Aborted", ""},
      {"not initialised, yes", {0, 1, 0}, {mrYes}, {notInit}, "", "Format needed"},
      {"not initialised, no", {0, 1, 0}, {mrNo}, {notInit}, "Aborted", ""},
      {"checksum error", {1, 0, 1}, {}, {}, "EEPROM Checksum error in TQ 52!", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    // Answers are queued in the order of the questions and before the batch starts, since the
    // dialogs come up while the test is waiting.
    for (int a : c.answers) dialogs->AnswerModal(a);
    Status(c.sta);
    // One logger serves the whole table and its count keeps growing, so only the difference
    // belongs to this case.
    const int formatsBefore = device_->FormatCount();
    ICommandPtr check;
    EXPECT_EQ(RunFormatBatch(check), c.failure);
    EXPECT_EQ(dialogs->Texts(), c.questions);
    EXPECT_EQ(dialogs->Unanswered(), 0);
    for (const auto& d : dialogs->Dialogs()) EXPECT_TRUE(d.onMainThread);
    EXPECT_EQ(device_->FormatCount() - formatsBefore, c.failure.empty() ? 1 : 0);
    if (c.failure.empty()) {
      std::lock_guard<std::mutex> l(mutex_);
      // Searched for rather than compared with the last entry, as the check may report other
      // statuses on its way.
      EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), c.status), statuses_.end());
    }
    // The link is given back however the batch ended.
    EXPECT_EQ(api_->GetSession()->GetContext()->ContextState(), TSessionContextState::csDisconnected);
  }
}

TEST_F(StatusCheck, BatteryCheckWaitsForTheRequiredLevels) {
  api_->SetBatteryCheckMs(300);
  struct Case {
    const char* name;
    Sta sta;
    // Required levels in volts. A main battery of 3000 mV misses 3.5 and a backup of 2000 mV
    // misses 2.9, which brings up the question in the last two cases.
    double main, backup;
    std::vector<int> answers;  // to "Reported battery levels are incorrect."
    std::string failure;
  };
  // With version 0 there is no backup level to compare, so even 99.0 passes. Ignoring the question
  // lets the batch succeed with the low level.
  const Case cases[] = {
      {"levels reached", {2, 1, 0, 3600, 1, 3000}, 3.5, 2.9, {}, ""},
      {"no backup value passes any backup level", {2, 1, 0, 3600, 0}, 3.5, 99.0, {}, ""},
      {"main too low, abort", {2, 1, 0, 3000, 1, 3000}, 3.5, 2.9, {mrAbort}, "Aborted"},
      {"backup too low, ignore", {2, 1, 0, 3600, 1, 2000}, 3.5, 2.9, {mrIgnore}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    for (int a : c.answers) dialogs->AnswerModal(a);
    Status(c.sta);
    const std::string pcFile = folder_ + "/battery.sta";
    // A file left by the previous case could otherwise be mistaken for this one's download; the
    // result is ignored because the first case has none.
    std::remove(pcFile.c_str());
    api_->BeginBatch("Battery");
    api_->Connect();
    api_->GetStatusFile(pcFile, "Check batteries", c.main, c.backup);
    api_->Disconnect();
    auto batch = api_->EndBatch();
    ASSERT_TRUE(WaitUntil([&] { return batch->Future().GetResultAvailable(); }, std::chrono::seconds(60)));
    EXPECT_EQ(FailureOf(*batch), c.failure);
    std::vector<std::string> expected;
    // One question at most: after Ignore the check does not ask again.
    if (!c.answers.empty()) expected.push_back("Reported battery levels are incorrect.");
    EXPECT_EQ(dialogs->Texts(), expected);
    // The last download stays in the caller's file.
    EXPECT_EQ(ReadFile(pcFile), StaFile(c.sta));
    EXPECT_GT(device_->CountRequests(TPDUCode::pcGetFile), 0u);
  }
}

TEST_F(StatusCheck, BatchesAreNamedAfterTheirActionAndCannotBeReconfigured) {
  // A single & marks the hot key and is dropped, while && stands for a literal &: "Save && E&xit"
  // loses the mark before x and keeps one &.
  EXPECT_EQ(StripHotKey("&Read Data"), "Read Data");
  EXPECT_EQ(StripHotKey("Save && E&xit"), "Save & Exit");
  api_->ActionBeginBatch("&Read Data");
  EXPECT_EQ(api_->Batch()->ToString(), "Read Data");
  try {
    api_->ConfigureApi("{\"Idle Timeout\":20}");
    // Reached only when ConfigureApi returns normally; the open batch must make it throw.
    ADD_FAILURE() << "configured inside a batch";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Attempt to configure session within a command batch");
  }
  // The refused call leaves the batch open, so it is closed before TearDown destroys the api.
  api_->EndBatch();
}

TEST(DeviceUtils, CleanupDeletesTheMatchingFilesOnly) {
  const std::string dir = MakeTempDir("cleanup");
  // b.STA shows that the pattern ignores case, c.dat that other extensions stay.
  for (auto n : {"a.sta", "b.STA", "c.dat"}) WriteFile(dir + "/" + n, Bytes{1});
  TTQ52Utils::Cleanup(dir + "/*.sta");
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.sta"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/b.STA"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/c.dat"));
  TTQ52Utils::Cleanup(dir + "/nothing/*.x");  // no folder: nothing happens
}

}  // namespace
}  // namespace tavrilon::test

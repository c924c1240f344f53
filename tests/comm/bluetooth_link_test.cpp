// The Bluetooth link on a fake radio whose connections lead to a simulated
// logger: a download through a session, the reasons a failed open gives at
// once, connection retries, a lost connection, abort, and the port it accepts.
#include <gtest/gtest.h>

#include <future>

#include "bluetooth_test_support.h"
#include "comm/bluetooth/bluetooth_link.h"
#include "comm/comm_exceptions.h"
#include "comm/links/registries.h"
#include "comm/strategy_v2.h"
#include "session_test_support.h"
#include "zigbee_test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

// Tests the link from opening to loss over real socket pairs, with a simulated logger answering at
// the far end. The fake radio decides whether a connect succeeds and records each attempt, so
// tests can count retries and compare them with the elapsed time. Most tests use the link directly
// and either exchange one request or catch the failure text; the first runs a whole file download
// through a session. Open, Read and WaitForData block, so the abort tests call Open and
// WaitForData on a second thread. Time limits are built from the link's own constants where
// possible.
const std::string kPairedAddress = "00:80:25:00:12:34";
const std::string kFoundAddress = "00:80:25:00:56:78";

// One paired logger and one merely in range give the two ways a link can find an address. Both
// lead to the same simulated logger.
class BluetoothLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("bt");
    // The simulator serves files from this folder, so a file written there is one the link can
    // download.
    logger_ = std::make_shared<sim::TLoggerSim>(sim::TLoggerOptions{.folder = folder_});
    radio_ = std::make_shared<FakeBluetoothPlatform>(logger_);
    radio_->Configure([](auto& s) {
      s.paired = {{"Tavrilon 1234", kPairedAddress, true}};
      s.inRange = {{"Tavrilon 5678", kFoundAddress, false}};
    });
    platform_ = std::make_unique<ScopedBluetoothPlatform>(radio_);
  }
  void TearDown() override {
    // The link goes before the platform, so that it is closed while the fake radio is still
    // installed.
    link_.reset();
    platform_.reset();
  }
  std::shared_ptr<TTRBluetooth> MakeLink(const std::string& address) {
    link_ = std::make_shared<TTRBluetooth>();
    // The address is captured by value because the link asks for it later, after MakeLink has
    // returned.
    link_->SetAddressSource([address] { return address; });
    return link_;
  }
  // Sends one empty request and returns the first unit decoded, or nothing after ten seconds. The
  // sequence number grows with each call, starting at 1. An answer may come in pieces: the same
  // protocol object is fed with each read until a unit is complete. A lost connection leaves
  // through the link's exception and not as an empty result.
  std::optional<TPDU> Exchange(TTRBluetooth& link, TPDUCode code) {
    TStrategyV2 protocol;
    TPDU request(code, Bytes{}, ++seq_);
    link.Write(protocol.Encode(request));
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (auto unit = protocol.Decode(link.Read(), true)) return unit;
    }
    return std::nullopt;
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> logger_;
  std::shared_ptr<FakeBluetoothPlatform> radio_;
  std::unique_ptr<ScopedBluetoothPlatform> platform_;
  std::shared_ptr<TTRBluetooth> link_;
  uint8_t seq_ = 0;
};

TEST_F(BluetoothLinkTest, DownloadThroughASessionMatchesByteForByte) {
  // The link made by the registry takes the chosen address from where the chooser put it.
  ScopedLink registration("Bluetooth", [] {
    auto l = std::make_shared<TTRBluetooth>();
    l->SetAddressSource([] { return kPairedAddress; });
    return l;
  });
  Bytes data = PatternBytes(6000);
  WriteFile(folder_ + "/DATA.DAT", data);
  std::string pcFile = MakeTempDir("pc") + "/DATA.DAT";
  {
    // The inner block ends the API's life before the copy is read and compared.
    TBasicAPI api("Bluetooth");
    api.CreateSession();
    api.GetSession()->GetContext()->ApplyConfig(std::make_shared<TConfiguration>(R"({"Link":"Bluetooth","Protocol":"V2"})"));
    api.BeginBatch("Read");
    api.Connect();
    api.GetFile("DATA.DAT", pcFile, "");
    api.Disconnect();
    auto batch = api.EndBatch();
    // The batch runs in the background, so its future is awaited before the failure text is read.
    ASSERT_TRUE(WaitUntil([&] { return batch->Future().GetResultAvailable(); }, std::chrono::seconds(60)));
    EXPECT_EQ(FailureOf(*batch), "");
  }
  EXPECT_EQ(ReadFile(pcFile), data);
  EXPECT_EQ(radio_->LastService(), TTRBluetooth::kSerialPortService);
  // A single entry means that the whole download used one connection, with no retry or reconnect.
  EXPECT_EQ(radio_->Connects(), std::vector<std::string>{kPairedAddress});
}

TEST_F(BluetoothLinkTest, FailedOpenSaysWhyAtOnce) {
  struct Case {
    const char* name;
    std::function<void(FakeBluetoothPlatform::Setup&)> setup;
    std::string address;
    std::string message;
  } cases[] = {
      {"no radio", [](auto& s) { s.adapter = false; }, kPairedAddress, IBluetoothPlatform::kNoRadio},
      {"unknown device", [](auto&) {}, "00:80:25:00:99:99", "Bluetooth device not found: 00:80:25:00:99:99"},
      {"nothing chosen", [](auto&) {}, "", "Bluetooth device not found: none chosen"},
      {"radio failure", [](auto& s) { s.hasAdapterError = "D-Bus gone"; }, kPairedAddress, "D-Bus gone"},
  };
  for (const auto& c : cases) {
    // Each case changes the shared fake, and the end of the loop puts adapter and error text back,
    // so that no case inherits the trouble of the one before.
    radio_->Configure(c.setup);
    auto link = MakeLink(c.address);
    auto start = Clock::now();
    EXPECT_EQ(LinkFailure([&] { link->Open(); }), c.message) << c.name;
    // Without a reason known at once, the open would have gone through its retries.
    EXPECT_LT(Clock::now() - start, TTRBluetooth::kConnectRetries * TTRBluetooth::kRetryPause) << c.name;
    EXPECT_FALSE(link->Connected()) << c.name;
    // On a link that never opened, Read gives nothing without failing, whereas Write reports the
    // missing connection.
    EXPECT_TRUE(link->Read().empty()) << c.name;
    EXPECT_EQ(LinkFailure([&] { link->Write(Bytes{1}); }), "Bluetooth: link disconnected") << c.name;
    radio_->Configure([](auto& s) {
      s.adapter = true;
      s.hasAdapterError.clear();
    });
  }
  // All four cases are turned down before the radio is asked to connect.
  EXPECT_TRUE(radio_->Connects().empty());
}

TEST_F(BluetoothLinkTest, DeviceOfTheLastSearchCanBeReached) {
  // Not paired, but found by the last search.
  radio_->StartDiscovery(20000, [](const std::vector<TBTDeviceInfo>&) {});
  auto link = MakeLink(kFoundAddress);
  link->Open();
  EXPECT_TRUE(link->Connected());
  auto reply = Exchange(*link, TPDUCode::pcTime);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Code(), TPDUCode::pcTime);
}

TEST_F(BluetoothLinkTest, ConnectIsRetriedWhileTheDeviceWakesUp) {
  radio_->Configure([](auto& s) { s.failConnects = 2; });
  auto link = MakeLink(kPairedAddress);
  auto start = Clock::now();
  link->Open();
  EXPECT_TRUE(link->Connected());
  // The fake counts failConnects down from 2 to 0, so attempts one and two fail and the third
  // succeeds.
  EXPECT_EQ(radio_->Connects().size(), 3u);
  // Two failures mean two pauses. The 20 ms taken off allow for timer inaccuracy.
  EXPECT_GE(Clock::now() - start, 2 * TTRBluetooth::kRetryPause - std::chrono::milliseconds(20));
  // Opening a connected link connects afresh.
  link->Open();
  EXPECT_TRUE(link->Connected());
  EXPECT_EQ(radio_->Connects().size(), 4u);
  ASSERT_TRUE(Exchange(*link, TPDUCode::pcTime));
}

TEST_F(BluetoothLinkTest, ConnectionThatNeverComesFailsTheOpenWithItsReason) {
  // The fake never counts a negative value down, so every attempt fails.
  radio_->Configure([](auto& s) { s.failConnects = -1; });
  auto link = MakeLink(kPairedAddress);
  EXPECT_EQ(LinkFailure([&] { link->Open(); }), "Cannot connect to device: (111) Connection refused");
  // The retries come on top of the first attempt, hence the 1. The text of the radio's error
  // reaches the caller unchanged.
  EXPECT_EQ(radio_->Connects().size(), static_cast<size_t>(1 + TTRBluetooth::kConnectRetries));
  EXPECT_FALSE(link->Connected());
}

TEST_F(BluetoothLinkTest, AbortEndsTheRetriesWithinAStep) {
  radio_->Configure([](auto& s) { s.failConnects = -1; });
  auto link = MakeLink(kPairedAddress);
  auto opening = std::async(std::launch::async, [&] { return LinkFailure([&] { link->Open(); }); });
  // The abort must come after the first attempt has been made; before that it would not be the
  // retry phase that is tested.
  ASSERT_TRUE(WaitUntil([&] { return !radio_->Connects().empty(); }));
  const size_t triedBefore = radio_->Connects().size();
  const auto allRetries = TTRBluetooth::kConnectRetries * TTRBluetooth::kRetryPause;
  auto start = Clock::now();
  link->Abort();
  // The wait has a limit so that an ignored abort shows up as a failed assertion before get() is
  // called, which would block without one.
  ASSERT_EQ(opening.wait_for(2 * allRetries), std::future_status::ready);
  EXPECT_EQ(opening.get(), "Bluetooth: connect aborted");
  EXPECT_LT(Clock::now() - start, allRetries);
  // At most the attempt already under way when the abort came.
  EXPECT_LE(radio_->Connects().size(), triedBefore + 1);
  EXPECT_LT(radio_->Connects().size(), static_cast<size_t>(1 + TTRBluetooth::kConnectRetries));
}

TEST_F(BluetoothLinkTest, ReadsWaitOneStepAndAbortWakesAWaiter) {
  auto link = MakeLink(kPairedAddress);
  link->Open();
  auto start = Clock::now();
  EXPECT_TRUE(link->Read().empty());
  auto took = Clock::now() - start;
  // An idle read waits about one step before it returns empty, which keeps a polling loop such as
  // Exchange from spinning.
  EXPECT_GE(took, TTRBluetooth::kWaitStep - std::chrono::milliseconds(5));
  // It gives up instead of waiting for data that does not come.
  EXPECT_LT(took, TTRBluetooth::kRetryPause * 5);

  constexpr auto kDataWait = std::chrono::seconds(10);
  auto waiting = std::async(std::launch::async, [&] { return link->WaitForData(kDataWait); });
  // Still waiting after 150 ms: the later return is therefore due to the abort and not to a wait
  // that ended by itself.
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
  start = Clock::now();
  link->Abort();
  ASSERT_EQ(waiting.wait_for(2 * kDataWait), std::future_status::ready);
  // False means that no data came, here because the wait was cut short.
  EXPECT_FALSE(waiting.get());
  // Not cut short, the wait would have lasted its whole time.
  EXPECT_LT(Clock::now() - start, kDataWait);
  EXPECT_FALSE(link->Connected());
  EXPECT_TRUE(link->Read().empty());  // aborted: nothing, and no failure of its own
}

TEST_F(BluetoothLinkTest, LostConnectionFailsReadAndWriteAtOnce) {
  auto link = MakeLink(kPairedAddress);
  link->Open();
  ASSERT_TRUE(Exchange(*link, TPDUCode::pcTime));
  // The fake has closed the logger's end by the time this returns, so the next read meets a closed
  // connection for certain.
  radio_->DropConnection();
  EXPECT_EQ(LinkFailure([&] { link->Read(); }), "Channel is closed, cannot read data");
  EXPECT_FALSE(link->Connected());
  // The failed read has already marked the link as disconnected, so this write is refused with the
  // link's own text and not with a socket error.
  EXPECT_EQ(LinkFailure([&] { link->Write(Bytes{1, 2}); }), "Bluetooth: link disconnected");

  link->Open();
  ASSERT_TRUE(Exchange(*link, TPDUCode::pcTime));
  radio_->DropConnection();
  // This time the write is the first to notice the loss, so the system's error comes through: on
  // Linux, EPIPE gives "(32) Broken pipe".
  std::string failure = LinkFailure([&] { link->Write(Bytes(100, 7)); });
  EXPECT_EQ(failure, Fmt("Cannot send data: (%d) %s", EPIPE, std::string(std::strerror(EPIPE))));
}

TEST(BluetoothHardwareTest, OnlyThePseudoPortIsAccepted) {
  // The link is never opened here, so the test needs no fake radio.
  TTRBluetooth link;
  struct Case {
    const char* ids;
    bool accepted;
  } cases[] = {
      {"KESTROVA\\BLUETOOTH", true},
      {"kestrova\\bluetooth", true},  // hardware ids are compared upper-cased
      {"USB\\VID_10C4&PID_EA60&REV_0100", false},
      {"KESTROVA\\SERIAL", false},
      {"BTHENUM\\BLUETOOTH", false},
  };
  // Both halves of the id have to match: the right maker with SERIAL is refused, and so is
  // BLUETOOTH under BTHENUM.
  for (const auto& c : cases) EXPECT_EQ(link.SupportsHardware(std::string(c.ids)), c.accepted) << c.ids;
  // The same vendor and product as in the USB row above, now passed as numbers, are refused too.
  EXPECT_FALSE(link.SupportsUSBHardware(0x10C4, 0xEA60));
  EXPECT_TRUE(link.IsInteractive());
  EXPECT_EQ(link.ToString(), "Bluetooth(Bluetooth)");
}

}  // namespace
}  // namespace tavrilon::test

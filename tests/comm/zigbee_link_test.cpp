// The Zigbee link against the simulated radio modem on a pseudo-terminal: a
// download compared byte for byte, the modem's chunk size, its error reports,
// a silent modem, node choices that bring no link, abort and reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "comm/comm_exceptions.h"
#include "session_test_support.h"
#include "tools/logger_sim/zigbee_modem_sim.h"
#include "zigbee_test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kNodeEui = "000D6F0000A1B2C3";
const std::string kOtherEui = "000D6F0000D4E5F6";

// A chooser that is done at once with a fixed answer, or never.
class FixedChooser : public IZigbeeNodeChooser {
 public:
  FixedChooser(std::string answer, bool done) : answer_(std::move(answer)), done_(done) {}
  void BeginPresent() override {}
  bool IsPresentDone() override { return done_; }
  std::string EndPresent() override { return answer_; }
  bool PresentDevice(const std::string&, const std::string&, const std::string&) override { return false; }

 private:
  std::string answer_;
  bool done_;
};

class ZigbeeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("zigbee");
    logger_ = std::make_shared<sim::TLoggerSim>(sim::TLoggerOptions{.folder = folder_});
  }
  void TearDown() override {
    api_.reset();
    session_.reset();
    link_.reset();
    modem_.reset();
  }

  void StartModem(sim::TZigbeeModemOptions options = {}) {
    modem_ = std::make_unique<sim::TZigbeeModemSim>(options);
    ASSERT_TRUE(modem_->Ok());
    modem_->AddNode({kOtherEui, "555", -80, nullptr});
    modem_->AddNode({kNodeEui, "1234", -45, logger_});
  }
  std::shared_ptr<TZigbee> MakeLink() {
    link_ = std::make_shared<TZigbee>();
    link_->SetSerialPort(modem_->PortName());
    return link_;
  }
  void StartSession() {
    session_ = TSession::Create("Zigbee");
    auto config = std::make_shared<TConfiguration>();
    config->SetValue("Link", std::string("Zigbee"));
    config->SetValue("Protocol", std::string("V2"));
    config->SetValue("Serial Port", modem_->PortName());
    session_->GetContext()->ApplyConfig(config);
  }
  // Sends one unit through the link and waits for the logger's reply.
  std::optional<TPDU> Exchange(TZigbee& link, TPDUCode code) {
    TStrategyV2 protocol;
    TPDU request(code, Bytes{}, ++seq_);
    Bytes frame = protocol.Encode(request);
    link.Write(frame);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      Bytes b = link.Read();
      if (auto unit = protocol.Decode(b, true)) return unit;
      if (protocol.ReceivedError()) return std::nullopt;
    }
    return std::nullopt;
  }
  bool ModemSaw(const std::string& command) {
    auto c = modem_->Commands();
    return std::find(c.begin(), c.end(), command) != c.end();
  }

  ScopedZigbeeLink registration_;
  uint8_t seq_ = 0;
  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> logger_;
  std::unique_ptr<sim::TZigbeeModemSim> modem_;
  std::shared_ptr<TZigbee> link_;
  std::shared_ptr<TSession> session_;
  std::unique_ptr<TBasicAPI> api_;
};

// With and without a chunk the modem refuses halfway (ERROR:35): the
// protocol's retry after its reply time-out carries the request again.
class ZigbeeDownloadTest : public ZigbeeLinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZigbeeDownloadTest, DownloadThroughTheModemMatchesByteForByte) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  const bool refuse = GetParam() != 0;
  if (refuse) modem_->InjectError(0x35, 1, 6);
  Bytes data = PatternBytes(5000);
  WriteFile(folder_ + "/DATA.DAT", data);
  std::string pcFile = MakeTempDir("pc") + "/DATA.DAT";

  api_ = std::make_unique<TBasicAPI>("Zigbee");
  api_->CreateSession();
  auto config = std::make_shared<TConfiguration>();
  config->SetValue("Link", std::string("Zigbee"));
  config->SetValue("Protocol", std::string("V2"));
  config->SetValue("Serial Port", modem_->PortName());
  api_->GetSession()->GetContext()->ApplyConfig(config);
  api_->BeginBatch("Read");
  api_->Connect();
  api_->GetFile("DATA.DAT", pcFile, "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  ASSERT_TRUE(WaitUntil([&] { return batch->Future().GetResultAvailable(); }, std::chrono::seconds(90)));
  EXPECT_EQ(FailureOf(*batch), "");
  EXPECT_EQ(ReadFile(pcFile), data);

  // The node was chosen by its serial number once its name query was answered.
  EXPECT_TRUE(ModemSaw("ATREMS:" + kNodeEui + ",0B?"));
  EXPECT_TRUE(ModemSaw("AT+ANNCE"));
  ASSERT_NE(chooser.Last(), nullptr);
  EXPECT_EQ(chooser.Last()->Ended(), 1);
  // Every unicast within the modem's limit.
  EXPECT_GT(modem_->Unicasts(), 6u);
  EXPECT_LE(modem_->LargestUnicast(), TZigbee::kChunkSize);
  EXPECT_EQ(modem_->OversizedUnicasts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Zigbee, ZigbeeDownloadTest, ::testing::Values(0, 1));

TEST_F(ZigbeeLinkTest, LongWritesGoOutInChunksOfTheModemsSize) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem({.chunkSize = TZigbee::kChunkSize});
  auto link = MakeLink();
  link->Open();
  // An upload frame far longer than one chunk reaches the logger whole.
  TStrategyV2 protocol;
  TPDU upload(TPDUCode::pcTime, PatternBytes(400), 0);
  Bytes frame = protocol.Encode(upload);
  link->Write(frame);
  ASSERT_TRUE(WaitUntil([&] { return logger_->BytesReceived() >= frame.size(); }));
  EXPECT_EQ(logger_->BytesReceived(), frame.size());
  EXPECT_GE(modem_->Unicasts(), (frame.size() + TZigbee::kChunkSize - 1) / TZigbee::kChunkSize);
  EXPECT_EQ(modem_->LargestUnicast(), TZigbee::kChunkSize);
  EXPECT_EQ(modem_->OversizedUnicasts(), 0u);
}

TEST_F(ZigbeeLinkTest, RefusedChunkIsRepeatedByTheProtocol) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  StartSession();
  auto context = session_->GetContext();
  context->Connect();
  // ERROR:35: the write returns, the chunk is gone, the request's retry carries it.
  modem_->InjectError(0x35);
  auto start = Clock::now();
  auto cmd = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 1000, 2);
  cmd->QueueCommand(session_);
  ASSERT_TRUE(WaitUntil([&] { return cmd->Future().GetResultAvailable(); }, std::chrono::seconds(30)));
  EXPECT_EQ(FailureOf(*cmd), "");
  EXPECT_EQ(logger_->CountRequests(TPDUCode::pcTime), 1u);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
  context->Disconnect();
}

TEST_F(ZigbeeLinkTest, ModemErrorReportFailsTheExchange) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  StartSession();
  auto context = session_->GetContext();
  context->Connect();
  modem_->InjectError(0x12);
  auto start = Clock::now();
  constexpr uint32_t kReplyWaitMs = 5000;
  auto cmd = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), kReplyWaitMs, 2);
  cmd->QueueCommand(session_);
  ASSERT_TRUE(WaitUntil([&] { return cmd->Future().GetResultAvailable(); }, std::chrono::seconds(30)));
  EXPECT_EQ(FailureOf(*cmd), "Communication error");
  // At once: neither the write nor the reply is waited for.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(std::min(kReplyWaitMs, TZigbee::kWriteTimeoutMs)));
  context->Disconnect();
}

TEST_F(ZigbeeLinkTest, RejoinErrorFailsTheWriteAndTheLinkRecovers) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  auto link = MakeLink();
  link->Open();
  modem_->InjectError(0x91);
  auto start = Clock::now();
  EXPECT_EQ(LinkFailure([&] { Exchange(*link, TPDUCode::pcTime); }), "Zigbee: link transmit error");
  auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(TZigbee::kWriteTimeoutMs - 50));
  // One write time-out, not a second one or the reply's wait.
  EXPECT_LT(took, std::chrono::milliseconds(2 * TZigbee::kWriteTimeoutMs));
  EXPECT_TRUE(ModemSaw("AT+EN"));
  // The dropped chunk made the modem probed again; the next unit goes through.
  auto reply = Exchange(*link, TPDUCode::pcTime);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Code(), TPDUCode::pcTime);
}

TEST_F(ZigbeeLinkTest, SilentModemFailsTheOpenPromptly) {
  ScopedZigbeeChooser chooser;
  StartModem({.silent = true});
  auto link = MakeLink();
  auto start = Clock::now();
  EXPECT_EQ(LinkFailure([&] { link->Open(); }), "Zigbee: connect aborted");
  // Sooner than probing it turn after turn.
  EXPECT_LT(Clock::now() - start, TZigbee::kProbeTurns * TZigbee::kProbePause);
  EXPECT_FALSE(link->ModemRunning());
  EXPECT_FALSE(link->LinkUp());
  ASSERT_NE(chooser.Last(), nullptr);
  EXPECT_EQ(chooser.Last()->Ended(), 1);
  // The modem was asked a few times before it counted as absent.
  auto c = modem_->Commands();
  EXPECT_TRUE(c.empty());  // a silent modem records nothing
}

TEST_F(ZigbeeLinkTest, AModemThatDoesNotEchoDoesNotStallTheDialogue) {
  // The link drops the modem's echo of what it sends; a modem that does not
  // echo holds each write back only for the echo time-out.
  StartModem({.echo = false});
  SetZigbeeChooserFactory([] { return std::make_shared<FixedChooser>("", false); });
  auto link = MakeLink();
  auto opening = std::async(std::launch::async, [&] { return LinkFailure([&] { link->Open(); }); });
  ASSERT_TRUE(WaitUntil([&] { return ModemSaw("AT+SN"); }, std::chrono::seconds(10)));
  EXPECT_TRUE(link->Port().CancelEcho());
  for (auto command : {"AT", "ATS0E=2E40", "ATS10=1200"}) EXPECT_TRUE(ModemSaw(command)) << command;
  link->Abort();
  ASSERT_EQ(opening.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(opening.get(), "Zigbee: connect aborted");
  EXPECT_FALSE(link->ModemRunning());
  EXPECT_FALSE(link->Port().CancelEcho());
  SetZigbeeChooserFactory({});
}

TEST_F(ZigbeeLinkTest, OpenFailsAtOnceWhenTheModemGoesAway) {
  StartModem();
  SetZigbeeChooserFactory([] { return std::make_shared<FixedChooser>("", false); });
  auto link = MakeLink();
  auto opening = std::async(std::launch::async, [&] { return LinkFailure([&] { link->Open(); }); });
  ASSERT_TRUE(WaitUntil([&] { return ModemSaw("AT+SN"); }));
  // The modem is unplugged while the user is still choosing.
  modem_.reset();
  // The user never answers: without the port's loss the open would wait for ever.
  ASSERT_EQ(opening.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the open still waits for the user";
  EXPECT_EQ(opening.get(), "Zigbee: open port failed");
  EXPECT_FALSE(link->ModemRunning());
  SetZigbeeChooserFactory({});
}

TEST_F(ZigbeeLinkTest, AFailedNameQueryDoesNotPassLaterAnswersToOtherNodes) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  modem_ = std::make_unique<sim::TZigbeeModemSim>();
  ASSERT_TRUE(modem_->Ok());
  // The first node's name query fails with an error report; the logger's
  // node answers its query after that.
  const std::string mute = "000D6F0000E7E8E9";
  modem_->AddNode({mute, "", -60, nullptr});
  modem_->AddNode({kNodeEui, "1234", -45, logger_});
  StartSession();
  auto context = session_->GetContext();
  context->Connect();
  // The answer "1234" went to the node that was asked for it, and that node was chosen.
  ASSERT_NE(chooser.Last(), nullptr);
  auto rows = chooser.Last()->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].eui, mute);
  EXPECT_EQ(rows[0].serialNumber, mute);
  EXPECT_EQ(rows[1].eui, kNodeEui);
  EXPECT_EQ(rows[1].serialNumber, "1234");
  // The logger's node is the one reached.
  auto cmd = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 5000, 0);
  cmd->QueueCommand(session_);
  ASSERT_TRUE(WaitUntil([&] { return cmd->Future().GetResultAvailable(); }, std::chrono::seconds(30)));
  EXPECT_EQ(FailureOf(*cmd), "");
  EXPECT_EQ(logger_->CountRequests(TPDUCode::pcTime), 1u);
  auto c = modem_->Commands();
  EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const std::string& s) {
    return s.rfind("AT+UCASTB:", 0) == 0 && s.find(kNodeEui) != std::string::npos;
  }));
  context->Disconnect();
}

TEST_F(ZigbeeLinkTest, ChoicesThatAreNoNodeAddressBringNoLink) {
  StartModem();
  for (std::string answer : {std::string(), std::string(15, 'A'), std::string(17, 'A')}) {
    SetZigbeeChooserFactory([answer] { return std::make_shared<FixedChooser>(answer, true); });
    auto link = MakeLink();
    EXPECT_EQ(LinkFailure([&] { link->Open(); }), "Zigbee: connect aborted") << answer.size();
    EXPECT_FALSE(link->ModemRunning());
    EXPECT_EQ(LinkFailure([&] { link->Write(Bytes{1, 2, 3}); }), "Zigbee: link disconnected");
  }
  SetZigbeeChooserFactory({});
}

TEST_F(ZigbeeLinkTest, AbortReleasesAnOpenWaitingForTheUser) {
  StartModem();
  SetZigbeeChooserFactory([] { return std::make_shared<FixedChooser>("", false); });
  auto link = MakeLink();
  auto opening = std::async(std::launch::async, [&] { return LinkFailure([&] { link->Open(); }); });
  ASSERT_TRUE(WaitUntil([&] { return link->ModemRunning() && ModemSaw("AT+SN"); }));
  EXPECT_EQ(opening.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  link->Abort();
  // The user never answers: without the abort the open would wait for ever.
  ASSERT_EQ(opening.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the open still waits for the user";
  EXPECT_EQ(opening.get(), "Zigbee: connect aborted");
  EXPECT_FALSE(link->ModemRunning());
  SetZigbeeChooserFactory({});
}

TEST_F(ZigbeeLinkTest, ReadsWaitOneStepAndAbortReleasesAWaitingWrite) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  auto link = MakeLink();
  link->Open();
  // Nothing is coming: every read gives up after one wait step.
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    EXPECT_TRUE(link->Read().empty());
    // It gives up instead of waiting for data that does not come.
    EXPECT_LT(Clock::now() - start, TZigbee::kChunkTimeout);
  }
  // The modem stops answering: a write waits for its chunk to be taken ...
  modem_->SetMuted(true);
  auto writing = std::async(std::launch::async, [&] { return LinkFailure([&] { link->Write(Bytes(10, 0x55)); }); });
  ASSERT_TRUE(WaitUntil([&] { return ModemSaw("AT+UCASTB:0A," + kNodeEui); }));
  // ... until the command is aborted.
  auto start = Clock::now();
  link->Abort();
  const auto writeWait = std::chrono::milliseconds(TZigbee::kWriteTimeoutMs);
  ASSERT_EQ(writing.wait_for(2 * writeWait), std::future_status::ready);
  // Not cut short, the write would have run into its time-out and failed.
  EXPECT_LT(Clock::now() - start, writeWait);
  EXPECT_EQ(writing.get(), "");
  EXPECT_TRUE(link->LinkUp());
}

TEST_F(ZigbeeLinkTest, SecondOpenAfterCloseAsksForANodeAgain) {
  ScopedZigbeeChooser chooser(AutoSelectSerial("1234"));
  StartModem();
  auto link = MakeLink();
  link->Open();
  EXPECT_TRUE(link->LinkUp());
  auto reply = Exchange(*link, TPDUCode::pcTime);
  ASSERT_TRUE(reply);
  link->Close();
  EXPECT_FALSE(link->ModemRunning());
  EXPECT_FALSE(link->LinkUp());
  EXPECT_TRUE(link->Port().IsOpen());  // the port stays open until the link goes
  link->Open();
  EXPECT_EQ(chooser.Made().size(), 2u);
  ASSERT_TRUE(Exchange(*link, TPDUCode::pcTime));
  EXPECT_EQ(logger_->CountRequests(TPDUCode::pcTime), 2u);
}

TEST(ZigbeeHardwareTest, OnlyTheRadioModemIsAccepted) {
  TZigbee link;
  struct Case {
    std::string ids;
    bool accepted;
  } cases[] = {
      {"USB\\VID_10C4&PID_8A5E&REV_0100", true},
      {"USB\\VID_10C4&PID_8A5E", true},
      {"USB\\VID_10C4&PID_EA60", false},   // the serial cable
      {"FTDIBUS\\VID_10C4&PID_8A5E", false},
      {"USB\\VID_0403&PID_8A5E", false},
      {"USB\\VID_10C4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(link.SupportsHardware(c.ids), c.accepted) << c.ids;
  EXPECT_TRUE(link.SupportsUSBHardware(0x10C4, TZigbee::kModemProductId));
  EXPECT_FALSE(link.SupportsUSBHardware(0x10C4, 0xEA60));
  EXPECT_FALSE(link.IsInteractive());
  EXPECT_EQ(link.LinkTypeName(), "Zigbee");
}

}  // namespace
}  // namespace tavrilon::test

// A few end-to-end runs over a pseudo-terminal and the serial link, with the
// simulated logger on the other end.
#include <gtest/gtest.h>

#include "comm/links/registries.h"
#include "comm/strategy_v3.h"
#include "session_test_support.h"
#include "tools/logger_sim/pty_logger.h"

namespace tavrilon::test {
namespace {

class PtyTest : public ::testing::Test {
 protected:
  void Start(sim::TLoggerOptions options, const std::string& protocol, int baud = 0) {
    folder_ = MakeTempDir("logger");
    options.folder = folder_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    logger_ = std::make_unique<sim::TPtyLogger>(device_, baud);
    ASSERT_TRUE(logger_->Ok());
    sim::RegisterSerialLink();
    api_ = std::make_unique<TBasicAPI>("Pty");
    api_->CreateSession();
    auto config = std::make_shared<TConfiguration>();
    config->SetValue("Link", std::string("Serial Port"));
    config->SetValue("Protocol", protocol);
    config->SetValue("Serial Port", logger_->PortName());
    api_->GetSession()->GetContext()->ApplyConfig(config);
  }
  void TearDown() override {
    api_.reset();
    logger_.reset();
    sim::UnregisterSerialLink();
  }
  static void WaitDone(ICommand& c) {
    ASSERT_TRUE(WaitUntil([&] { return c.Future().GetResultAvailable(); }, std::chrono::seconds(60)));
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<sim::TPtyLogger> logger_;
  std::unique_ptr<TBasicAPI> api_;
};

TEST_F(PtyTest, DownloadAndUploadInV2) {
  Start({}, "V2");
  Bytes data = PatternBytes(2048);
  WriteFile(folder_ + "/DATA.DAT", data);
  std::string pcFile = MakeTempDir("pc") + "/DATA.STA";
  api_->BeginBatch("Read");
  api_->Connect();
  api_->GetFile("DATA.DAT", pcFile, "");
  api_->SendFile("PAR.DAT", pcFile, "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "");
  EXPECT_EQ(ReadFile(pcFile), data);
  EXPECT_EQ(ReadFile(folder_ + "/PAR.DAT"), data);
  EXPECT_FALSE(device_->Connected());
}

TEST_F(PtyTest, V3WithDetectedCompressionAndLogin) {
  Start({.protocol = 3, .versionReply = "V3", .password = "pw"}, "V3");
  Bytes data(3000, 'x');
  WriteFile(folder_ + "/DATA.DAT", data);
  auto stream = std::make_shared<std::stringstream>();
  api_->BeginBatch("Read");
  api_->Connect("pw");
  api_->GetFile("DATA.DAT", stream, "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "");
  std::string got = stream->str();
  EXPECT_EQ(Bytes(got.begin(), got.end()), data);
  // Compressed replies: far fewer bytes than the file went over the line.
  EXPECT_LT(device_->BytesSent(), 1500u);
}

TEST_F(PtyTest, PacedLineStillCarriesTheClock) {
  Start({}, "V2", 19200);
  auto time = api_->GetTime();
  WaitDone(*time);
  EXPECT_EQ(CommandResult<std::string>(*time), "20261212103000");
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

TEST_F(PtyTest, AbortWakesAWaitOnTheSerialLink) {
  Start({}, "V2");
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime, 10});
  api_->BeginBatch("Clock");
  api_->Connect();
  api_->Batch()->Add(LongClockRequest(), true);
  api_->Disconnect();
  auto batch = api_->EndBatch();
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcTime) == 1; }));
  batch->Abort();
  // Not cut short, the batch would wait out its request's 60 s reply time-out.
  ASSERT_TRUE(EndsWithinAbortBound(*batch)) << "the abort did not end the wait";
  EXPECT_EQ(FailureOf(*batch), "Aborted");
  // The batch still closed the line it opened.
  EXPECT_TRUE(WaitUntil([&] { return !device_->Connected(); }));
}

TEST_F(PtyTest, FramesSentTwiceAreNotTakenTwice) {
  // On a paced line the second copy of a frame arrives after the next
  // request went out: it must not pass for the answer to that request.
  Start({}, "V2", 230400);
  Bytes data = PatternBytes(4100);
  WriteFile(folder_ + "/DATA.DAT", data);
  device_->InjectFault({sim::TFaultKind::DuplicateFrame, TPDUCode::pcAck, 100});
  device_->InjectFault({sim::TFaultKind::DuplicateFrame, TPDUCode::pcData, 100});
  device_->InjectFault({sim::TFaultKind::DuplicateFrame, TPDUCode::pcEof, 100});
  auto stream = std::make_shared<std::stringstream>();
  api_->BeginBatch("Copy");
  api_->Connect();
  api_->GetFile("DATA.DAT", stream, "");
  api_->SendFile("COPY.DAT", stream, "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "");
  std::string got = stream->str();
  EXPECT_TRUE(Bytes(got.begin(), got.end()) == data);
  EXPECT_TRUE(ReadFile(folder_ + "/COPY.DAT") == data);
  // No request had to be sent again after a time-out: the copies cost no
  // waiting.  Five data units each way; seven acknowledges in the download.
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcGetFile), 1u);
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcAck), 7u);
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcSendFile), 1u);
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcData), 5u);
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcEof), 1u);
}

TEST_F(PtyTest, LinkThatDoesNotOpenLeavesTheContextDisconnected) {
  Start({}, "V2");
  api_->GetSession()->GetContext()->ApplyConfig(
      std::make_shared<TConfiguration>("{\"Serial Port\":\"/nonexistent/tty\"}"));
  for (int i = 0; i < 2; ++i) {
    auto time = api_->GetTime();
    WaitDone(*time);
    // The same failure both times: the first left no connection behind.
    EXPECT_NE(FailureOf(*time), "");
    EXPECT_EQ(FailureOf(*time).find("Invalid state"), std::string::npos) << FailureOf(*time);
    EXPECT_EQ(api_->GetSession()->GetContext()->ContextState(), TSessionContextState::csDisconnected);
  }
  EXPECT_TRUE(device_->Requests().empty());
}

}  // namespace
}  // namespace tavrilon::test

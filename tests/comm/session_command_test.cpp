// The request/reply rules of the command base against the simulated logger:
// time-outs, retries, sequence numbers, markers, damaged and repeated frames,
// abort and progress.
#include <gtest/gtest.h>

#include "comm/links/registries.h"
#include "session_test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

// Every test here starts on a connected context. SetUp connects the context directly instead of
// running a TConnect command, so the tests deal with a single request and its reply without a
// preceding login.
class CommandTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    Start({});
    Context()->Connect();
  }
  void TearDown() override {
    // The state is checked first because Disconnect throws on a disconnected context, and a test
    // may already have disconnected or dropped the session itself.
    if (session_ && Context()->ContextState() == TSessionContextState::csConnected) Context()->Disconnect();
    SessionFixture::TearDown();
  }
  // The time-out applies to each attempt, not to the whole exchange, and retries counts the
  // attempts after the first: 1 allows two requests, 0 allows one, and -1 allows none.
  std::shared_ptr<TExchange> Exchange(TPDUCode code, uint32_t timeoutMs, int retries) {
    return Run(std::make_shared<TExchange>(TPDU(code), timeoutMs, retries));
  }
};

TEST_F(CommandTest, SilentDeviceIsAskedOncePerAttemptThenNoResponse) {
  // The fault is set for ten requests, more than the two this exchange can send, so no attempt
  // gets a reply.
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime, 10});
  auto start = Clock::now();
  auto cmd = Exchange(TPDUCode::pcTime, 300, 1);
  EXPECT_EQ(FailureOf(*cmd), "No response");
  EXPECT_EQ(FailureClassOf(*cmd), "ECommandTimeoutException");
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcTime), 2u);
  // Two attempts of 300 ms each take 600 ms; the bound leaves 10 ms for timer rounding.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(590));
}

// With -1 retries the number of attempts is zero, so nothing reaches the device, and the command
// still has to end with a failure instead of an empty success.
TEST_F(CommandTest, NegativeRetriesSendNothing) {
  auto cmd = Exchange(TPDUCode::pcTime, 300, -1);
  EXPECT_EQ(FailureOf(*cmd), "No response");
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcTime), 0u);
}

// Each row allows two attempts. A fault that hits once is cured by the second request, while one
// set for five outlasts both and its failure is reported. Duplicates and stray pcInit units are
// skipped without a new request, and an error marker ends the exchange at once although a retry is
// left.
TEST_F(CommandTest, FaultsAreRecoveredOrReported) {
  struct Case {
    const char* name;
    sim::TFault fault;
    std::string failure;  // "" when the exchange recovers
    size_t requests;      // how often the request reached the device
  } cases[] = {
      {"dropped frame", {sim::TFaultKind::DropFrame, TPDUCode::pcTime}, "", 2},
      {"corrupted check", {sim::TFaultKind::CorruptCheck, TPDUCode::pcTime}, "", 2},
      {"wrong sequence number", {sim::TFaultKind::WrongSeq, TPDUCode::pcTime}, "", 2},
      {"duplicate frame", {sim::TFaultKind::DuplicateFrame, TPDUCode::pcTime}, "", 1},
      {"pcInit flood", {sim::TFaultKind::InitFlood, TPDUCode::pcTime, 1, 1, 50}, "", 1},
      {"error marker", {sim::TFaultKind::ErrorMarker, TPDUCode::pcTime}, "Communication error", 1},
      {"error reply",
       {sim::TFaultKind::ErrorReply, TPDUCode::pcTime, 5, 1},
       "Response status: E Remote\r\nError in TQ52: File Not Found (1)",
       2},
      {"error byte beyond the names",
       {sim::TFaultKind::ErrorReply, TPDUCode::pcTime, 5, 200},
       "Response status: E Remote\r\nError in TQ52: Unknown (200)",
       2},
      {"damaged every time",
       {sim::TFaultKind::CorruptCheck, TPDUCode::pcTime, 5},
       "Response status: E Checksum\r\nCommunicated data was corrupted during transmission. Retry operation.",
       2},
      {"out of sync every time",
       {sim::TFaultKind::WrongSeq, TPDUCode::pcTime, 5},
       "Response status: E Sync\r\nCommunication out-of-sync. Disconnect and try operation again.",
       2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    device_->ClearFaults();
    // The device keeps counting across the rows, so each row compares the difference from this
    // value and not the total.
    size_t before = device_->CountRequests(TPDUCode::pcTime);
    device_->InjectFault(k.fault);
    auto cmd = Exchange(TPDUCode::pcTime, 200, 1);
    EXPECT_EQ(FailureOf(*cmd), k.failure);
    if (k.failure.empty()) {
      EXPECT_EQ(cmd->GetResult(), "Time:20261212103000");
    }
    EXPECT_EQ(device_->CountRequests(TPDUCode::pcTime) - before, k.requests);
    // Whatever the fault left behind does not disturb the next exchange, also
    // when that one's first reply is lost on the way.
    device_->ClearFaults();
    device_->InjectFault({sim::TFaultKind::DropFrame, TPDUCode::pcTime});
    // The one retry makes up for the dropped reply. A late or repeated frame left from the row
    // above must not be taken as the answer to this new request.
    auto next = Exchange(TPDUCode::pcTime, 200, 1);
    EXPECT_EQ(FailureOf(*next), "");
  }
}

// The sequence fault outlasts the exchange, so the reason stays known while the command tries
// again. The status must then join both texts, the failure first and the retry note after it, even
// with a retry count of 0.
TEST_F(CommandTest, KeptFailureIsShownWhileRetrying) {
  device_->InjectFault({sim::TFaultKind::WrongSeq, TPDUCode::pcTime, 5});
  std::vector<std::string> statuses;
  std::mutex m;
  auto cmd = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 200, 0);
  cmd->SetOnChange([&](const IProgressPtr& node) {
    std::string status = node->GetStatus();
    // The handler runs on the command thread while the test thread owns the vector, hence the
    // lock. The status is read before taking it, so no call into the command is made while holding
    // m.
    std::lock_guard<std::mutex> l(m);
    statuses.push_back(status);
  });
  Run(cmd);
  std::lock_guard<std::mutex> l(m);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                      "Response status: E Sync\r\nCommunication out-of-sync. Disconnect and try operation again."
                      "; Retrying packet..."),
            statuses.end());
}

// Two retries would permit three requests, but a pending acknowledge tells the sender that the
// request arrived. It then only waits, and the exchange ends as a time-out after a single request.
TEST_F(CommandTest, PendingAckMarkerStopsResending) {
  device_->InjectFault({sim::TFaultKind::AckMarker, TPDUCode::pcTime});
  auto cmd = Exchange(TPDUCode::pcTime, 200, 2);
  EXPECT_EQ(FailureOf(*cmd), "No response");
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcTime), 1u);
}

// A link whose device answers nothing but pcInit units, as fast as they are read.
class TInitFloodLink : public TLink {
 public:
  void Abort() override {}
  void Open() override {}
  void Close() override {}
  void Configure(IConfiguration&) override {}
  std::string LinkTypeName() const override { return "Flood"; }
  std::string EndpointName() const override { return "init"; }

 protected:
  // Each read returns a complete unit at once, so the reader never sees an empty read that would
  // let a time-out be noticed on that path.
  Bytes DoRead() override { return sim::TLoggerSim::FrameV2(TPDU(TPDUCode::pcInit, Bytes(), 0), false, false); }
  // Requests are dropped, so no real reply can ever end the exchange.
  void DoWrite(ByteSpan) override {}
};

TEST_F(CommandTest, FloodOfInitUnitsCountsAgainstTheDeadline) {
  // SetUp has already connected through the simulated logger's link, so that connection is closed
  // before another link is configured.
  Context()->Disconnect();
  GlobalLinkRegistry()->RegisterLink("Flood", [] { return std::make_shared<TInitFloodLink>(); });
  Context()->ApplyConfig(std::make_shared<TConfiguration>("{\"Link\":\"Flood\"}"));
  Context()->Connect();
  auto start = Clock::now();
  auto cmd = Exchange(TPDUCode::pcTime, 300, 1);
  auto took = Clock::now() - start;
  EXPECT_EQ(FailureOf(*cmd), "No response");
  // The lower bound is that of a silent device: two attempts of 300 ms, less 10 ms. Stray units
  // must neither shorten nor extend the wait.
  EXPECT_GE(took, std::chrono::milliseconds(590));
  // Were the units not counted, the flood would hold the exchange for ever.
  EXPECT_LT(took, std::chrono::seconds(30));
  Context()->Disconnect();
  // The registry is global to the process, so the name is removed again and does not reach later
  // tests.
  GlobalLinkRegistry()->UnregisterLink("Flood");
}

TEST_F(CommandTest, ReplyToThePreviousRequestRenumbersTheRequest) {
  // A reply numbered one below the request answers the request before it:
  // the request is sent again, numbered afresh, and no failure is kept.
  device_->InjectFault({sim::TFaultKind::StaleSeq, TPDUCode::pcTime});
  std::vector<std::string> statuses;
  std::mutex m;
  auto cmd = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 200, 1);
  cmd->SetOnChange([&](const IProgressPtr& node) {
    std::string status = node->GetStatus();
    std::lock_guard<std::mutex> l(m);
    statuses.push_back(status);
  });
  Run(cmd);
  EXPECT_EQ(FailureOf(*cmd), "");
  auto requests = device_->Requests();
  // The first request drew the stale reply and the second is its resend; the assertion also
  // protects the call to back() below.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_TRUE(requests.back().seqSet);
  std::lock_guard<std::mutex> l(m);
  // A stale reply is not a failed attempt, so the retry note must not have appeared in any
  // reported status.
  for (const auto& s : statuses) EXPECT_EQ(s.find("Retrying packet"), std::string::npos) << s;
}

TEST_F(CommandTest, AbortEndsAWaitBeforeItsTimeOut) {
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime, 10});
  auto cmd = LongClockRequest();
  cmd->QueueCommand(session_);
  // Aborting only once the request has reached the device makes sure that the wait for a reply is
  // interrupted, not a command still in the queue.
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcTime) == 1; }));
  cmd->Abort();
  // Not cut short, the command would wait out its 60 s reply time-out.
  ASSERT_TRUE(EndsWithinAbortBound(*cmd)) << "the abort did not end the wait";
  EXPECT_EQ(FailureOf(*cmd), "Aborted");
  EXPECT_EQ(FailureClassOf(*cmd), "ECommandAbortException");
  EXPECT_EQ(cmd->GetStatus(), "Aborted");
}

// A list of accepted codes and a single code give different wording, and the list is named in the
// order given. FAIL() covers the case in which the check does not throw.
TEST_F(CommandTest, ResponseCodeChecksNameTheCodes) {
  TPDU data(TPDUCode::pcData);
  try {
    TCommandCore::CheckResponseCode(data, {TPDUCode::pcNack, TPDUCode::pcAck});
    FAIL();
  } catch (const ECommandException& e) {
    EXPECT_EQ(e.Message(), "Unexpected response code: Data\r\nExpected one of: Nack, Ack");
  }
  try {
    TCommandCore::CheckResponseCode(data, TPDUCode::pcAck);
    FAIL();
  } catch (const ECommandException& e) {
    EXPECT_EQ(e.Message(), "Unexpected response code: Data\r\nExpected: Ack");
  }
}

TEST_F(CommandTest, FailedCommandRaisesItsClassForEveryWaiter) {
  device_->InjectFault({sim::TFaultKind::ErrorMarker, TPDUCode::pcTime});
  auto cmd = Exchange(TPDUCode::pcTime, 200, 0);
  // The second round shows that reading the result does not use up the stored failure: each caller
  // gets the same class and message.
  for (int i = 0; i < 2; ++i) {
    try {
      std::any v;
      cmd->GetCommandResult(v);
      FAIL();
    } catch (const ECommandException& e) {
      EXPECT_STREQ(e.ClassName(), "ECommandException");
      EXPECT_EQ(e.Message(), "Communication error");
    }
  }
  EXPECT_EQ(cmd->GetStatus(), "Communication error");
  EXPECT_EQ(cmd->GetProgress().Status, TProgressStatus::psError);
}

TEST_F(CommandTest, CommandsQueuedBackToBackRunInOrder) {
  std::vector<int> order;
  std::mutex m;
  std::vector<std::shared_ptr<TCallback>> cmds;
  for (int i = 0; i < 5; ++i) {
    // The index is captured by value because the callback may run after the loop has moved on; the
    // order and mutex are shared by reference and outlive the commands, which are all waited for.
    cmds.push_back(std::make_shared<TCallback>("c", [&, i](const ISessionCommandPtr&) {
      std::lock_guard<std::mutex> l(m);
      order.push_back(i);
    }));
    cmds.back()->QueueCommand(session_);
  }
  for (auto& c : cmds) WaitDone(*c);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(CommandTest, ExceptionInCallerCodeIsTheCommandsResult) {
  // The thrown type is not one of the command exceptions, yet its text must become the failure
  // instead of escaping on the command thread.
  auto cmd = Run(std::make_shared<TCallback>("bad", [](const ISessionCommandPtr&) { throw std::runtime_error("boom"); }));
  EXPECT_EQ(FailureOf(*cmd), "boom");
  // The command thread goes on.
  auto next = Run(std::make_shared<TGetTime>());
  EXPECT_EQ(next->GetResult(), "20261212103000");
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

TEST_F(CommandTest, NoChangeIsReportedAfterCompletion) {
  // A waiter that lets go of its handler's state once the command completed
  // must not be called again.
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    if (fail) device_->InjectFault({sim::TFaultKind::ErrorMarker, TPDUCode::pcTime});
    auto cmd = std::make_shared<TGetTime>();
    std::atomic<int> late{0}, calls{0};
    // The raw pointer avoids a cycle: a shared pointer held by the command's own handler would
    // keep the command alive for ever.
    cmd->SetOnChange([&, raw = cmd.get()](const IProgressPtr&) {
      ++calls;
      if (raw->GetResultAvailable()) ++late;
    });
    Run(cmd);
    // Without this check a handler that was never called would pass the test for late calls as
    // well.
    EXPECT_GT(calls.load(), 2);
    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(FailureOf(*cmd).empty(), !fail);
  }
}

}  // namespace
}  // namespace tavrilon::test

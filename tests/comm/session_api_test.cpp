// The device API and its batches, and the session's command thread, end to
// end against the simulated logger.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <sstream>

#include <stdexcept>

#include "session_test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("logger");
    sim::TLoggerOptions options;
    options.folder = folder_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    sim::RegisterLoopbackLink(device_);
    api_ = std::make_unique<TBasicAPI>("Default");
    api_->OnSessionQueueCommand = [this](const ISessionPtr&, const ISessionCommandPtr& c) {
      std::lock_guard<std::mutex> l(mutex_);
      queued_.push_back(c);
    };
    api_->CreateSession();
    api_->GetSession()->GetContext()->ApplyConfig(
        std::make_shared<TConfiguration>("{\"Link\":\"Loopback\",\"Protocol\":\"V2\"}"));
  }
  void TearDown() override {
    api_.reset();
    sim::UnregisterLoopbackLink();
  }
  size_t Queued() {
    std::lock_guard<std::mutex> l(mutex_);
    return queued_.size();
  }
  std::string Typs() {
    std::string t;
    for (const auto& r : device_->Requests()) t.push_back(static_cast<char>(r.typ));
    return t;
  }
  bool Connected() {
    return api_->GetSession()->GetContext()->ContextState() == TSessionContextState::csConnected;
  }
  static void WaitDone(ICommand& c) {
    ASSERT_TRUE(WaitUntil([&] { return c.Future().GetResultAvailable(); }, std::chrono::seconds(60)));
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<TBasicAPI> api_;
  std::mutex mutex_;
  std::vector<ISessionCommandPtr> queued_;
};

TEST_F(ApiTest, BatchRunsAsOneCommandWithPrimaryAndSubResults) {
  for (bool markGetTime : {false, true}) {
    SCOPED_TRACE(markGetTime);
    size_t before = Queued();
    api_->BeginBatch("Show clock");
    api_->Connect();
    if (markGetTime) api_->Primary();
    api_->GetTime();
    api_->Disconnect();
    APIBatchResultPtr batch = api_->EndBatch();
    WaitDone(*batch);
    EXPECT_EQ(Queued() - before, 1u);
    EXPECT_EQ(FailureOf(*batch), "");
    std::any result;
    batch->GetCommandResult(result);
    if (markGetTime)
      EXPECT_EQ(std::any_cast<std::string>(result), "20261212103000");
    else
      EXPECT_TRUE(std::any_cast<bool>(result));
    std::any clock;
    EXPECT_TRUE(batch->SubResult(1, clock));
    EXPECT_EQ(std::any_cast<std::string>(clock), "20261212103000");
    EXPECT_EQ(batch->ToString(), "Show clock");
    EXPECT_FALSE(Connected());
  }
  EXPECT_EQ(Typs(), "LKBLKB");
}

TEST_F(ApiTest, NestedBatchIsOneStepOfTheOuterBatch) {
  api_->BeginBatch("Outer");
  api_->Connect();
  api_->BeginBatch("Inner");
  api_->GetTime();
  api_->SetTime("20300101000000");
  EXPECT_EQ(api_->EndBatch()->ToString(), "Inner");
  EXPECT_EQ(Queued(), 0u);
  api_->Disconnect();
  auto outer = api_->EndBatch();
  WaitDone(*outer);
  EXPECT_EQ(Queued(), 1u);
  EXPECT_EQ(FailureOf(*outer), "");
  // The inner batch's result is its primary's: the clock text.
  std::any inner;
  EXPECT_TRUE(outer->SubResult(1, inner));
  EXPECT_EQ(std::any_cast<std::string>(inner), "20261212103000");
  // The inner batch found the link connected and left it so: one disconnect.
  EXPECT_EQ(Typs(), "LKKB");
  EXPECT_EQ(device_->Clock(), "20300101000000");
}

TEST_F(ApiTest, SingleOperationsOutsideABatch) {
  auto time = api_->GetTime();
  WaitDone(*time);
  EXPECT_EQ(CommandResult<std::string>(*time), "20261212103000");
  EXPECT_TRUE(std::dynamic_pointer_cast<TCompositeCommand>(time));
  EXPECT_EQ(Typs(), "LKB");
  EXPECT_FALSE(Connected());

  auto connect = api_->Connect();
  EXPECT_TRUE(std::dynamic_pointer_cast<TConnect>(connect));
  auto disconnect = api_->Disconnect();
  EXPECT_TRUE(std::dynamic_pointer_cast<TDisconnect>(disconnect));
  WaitDone(*disconnect);
  EXPECT_EQ(Typs(), "LKBLB");
  EXPECT_EQ(Queued(), 3u);

  auto configure = api_->ConfigureSession("{\"Idle Timeout\":20}");
  WaitDone(*configure);
  EXPECT_TRUE(std::dynamic_pointer_cast<TConfigure>(configure));
  EXPECT_EQ(std::dynamic_pointer_cast<TSessionContext>(api_->GetSession()->GetContext())->IdleTimeoutMs(), 2000);
}

TEST_F(ApiTest, ConfigureSessionInsideABatchIsOneOfItsSteps) {
  api_->BeginBatch("Setup");
  api_->ConfigureSession("{\"Idle Timeout\":30}");
  api_->Connect();
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "");
  EXPECT_EQ(Queued(), 1u);
  std::any configured;
  EXPECT_TRUE(batch->SubResult(0, configured));
  EXPECT_TRUE(std::any_cast<bool>(configured));
  EXPECT_EQ(std::dynamic_pointer_cast<TSessionContext>(api_->GetSession()->GetContext())->IdleTimeoutMs(), 3000);
}

TEST_F(ApiTest, FailureStopsTheBatchAndTheLinkIsClosed) {
  bool ranAfter = false;
  api_->BeginBatch("Load");
  api_->Connect();
  api_->Connect();  // nested: only the count grows
  api_->Callback("Check device features", [](const ISessionCommandPtr&) { throw std::runtime_error("no feature"); });
  api_->Callback("after", [&](const ISessionCommandPtr&) { ranAfter = true; });
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "no feature");
  EXPECT_EQ(batch->GetStatus(), "no feature");
  EXPECT_FALSE(ranAfter);
  EXPECT_FALSE(Connected());
  EXPECT_FALSE(device_->Connected());
  // One disconnect for each of the two connects.
  EXPECT_EQ(Typs(), "LBB");
}

TEST_F(ApiTest, DeviceFailureIsTheBatchFailureWithTheCommandsStatus) {
  std::vector<std::string> statuses;
  api_->OnCommandChange = [&](const IProgressPtr& node) {
    std::string text = node->ToString() + "|" + node->GetStatus();
    std::lock_guard<std::mutex> l(mutex_);
    statuses.push_back(text);
  };
  device_->InjectFault({sim::TFaultKind::ErrorMarker, TPDUCode::pcGetFile});
  api_->BeginBatch("Read");
  api_->Connect();
  api_->GetFile("MISSING.DAT", std::make_shared<std::stringstream>(), "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  WaitDone(*batch);
  EXPECT_EQ(FailureOf(*batch), "Communication error");
  EXPECT_EQ(FailureClassOf(*batch), "ECommandException");
  std::lock_guard<std::mutex> l(mutex_);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Get File|Communication error"), statuses.end());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Connect|Executing"), statuses.end());
  EXPECT_FALSE(Connected());
}

TEST_F(ApiTest, BatchProgressCountsItsSteps) {
  std::vector<std::pair<TProgress, std::string>> seen;
  api_->OnCommandChange = [&](const IProgressPtr& node) {
    if (node->GetCaption() != "Clock") return;
    auto entry = std::make_pair(node->GetProgress(), node->GetStatus());
    std::lock_guard<std::mutex> l(mutex_);
    seen.push_back(entry);
  };
  api_->BeginBatch("Clock");
  api_->Connect();
  api_->GetTime();
  api_->Disconnect();
  auto batch = api_->EndBatch();
  batch->SetOnChange(api_->OnCommandChange);
  WaitDone(*batch);
  std::lock_guard<std::mutex> l(mutex_);
  auto has = [&](int pos, int max, const std::string& status) {
    return std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
      return s.first.Pos == pos && s.first.Max == max && (status.empty() || s.second == status);
    });
  };
  EXPECT_TRUE(has(1, 3, ""));
  EXPECT_TRUE(has(2, 3, "Connect: Done"));
  EXPECT_TRUE(has(4, 3, "Disconnect: Done"));
}

TEST_F(ApiTest, AbortedBatchEndsBeforeItsReplyTimeOutAndDisconnects) {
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
  EXPECT_EQ(FailureClassOf(*batch), "ECommandAbortException");
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Typs(), "LKB");
}

TEST_F(ApiTest, AbortStopsADownloadOnALinkThatAnswersAtOnce) {
  // The loopback logger answers every request at once, so a reply is always
  // waiting when the command looks for one.
  {
    std::ofstream f(folder_ + "/DATA.DAT", std::ios::binary);
    f << std::string(4 << 20, 'x');
  }
  // The answer to the third step waits until the abort is made, so the
  // download goes on from there with every answer at hand.
  std::promise<void> aborted;
  std::shared_future<void> abortMade = aborted.get_future().share();
  std::atomic<bool> held{false};
  device_->SetBeforeAnswer([&, abortMade] {
    if (device_->CountRequests(TPDUCode::pcAck) == 3 && !held.exchange(true))
      abortMade.wait_for(std::chrono::seconds(60));
  });
  api_->BeginBatch("Read");
  api_->Connect();
  api_->GetFile("DATA.DAT", std::make_shared<std::stringstream>(), "");
  api_->Disconnect();
  auto batch = api_->EndBatch();
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  batch->Abort();
  aborted.set_value();
  WaitDone(*batch);
  device_->SetBeforeAnswer({});
  EXPECT_EQ(FailureClassOf(*batch), "ECommandAbortException");
  EXPECT_LE(device_->CountRequests(TPDUCode::pcAck), 4u) << "steps after the abort";
  EXPECT_FALSE(Connected());
}

TEST_F(ApiTest, LinkAndProtocolEventsReachTheApi) {
  std::atomic<size_t> sent{0}, received{0}, encoded{0}, decoded{0};
  api_->OnSendData = [&](ILink&, ByteSpan b) { sent += b.size(); };
  api_->OnReceiveData = [&](ILink&, ByteSpan b) { received += b.size(); };
  api_->OnEncodePDU = [&](IProtocol&, TPDU&) { ++encoded; };
  api_->OnDecodePDU = [&](IProtocol&, TPDU&) { ++decoded; };
  auto time = api_->GetTime();
  WaitDone(*time);
  EXPECT_EQ(sent.load(), device_->BytesReceived());
  EXPECT_EQ(received.load(), device_->BytesSent());
  EXPECT_EQ(encoded.load(), 3u);  // connect, clock, disconnect
  EXPECT_EQ(decoded.load(), 3u);
}

TEST_F(ApiTest, BatchesNeedASessionAndAnOpenBatch) {
  EXPECT_THROW(api_->EndBatch(), std::out_of_range);
  TBasicAPI bare;
  try {
    bare.GetTime();
    FAIL();
  } catch (const ECommandException& e) {
    EXPECT_EQ(e.Message(), "No session");
  }
}

class SessionTest : public SessionFixture {};

TEST_F(SessionTest, CommandsKeepTheContextTheyWereQueuedFor) {
  Start({});
  Context()->Connect();
  auto blocker = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 300, 0);
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime});
  blocker->QueueCommand(session_);
  auto onDefault = std::make_shared<TGetTime>();
  onDefault->QueueCommand(session_);
  auto other = session_->CreateContext();
  session_->SetContext(other);
  WaitDone(*onDefault);
  EXPECT_EQ(onDefault->GetResult(), "20261212103000");
  EXPECT_EQ(session_->GetContext(), other);
  session_->SetContext(nullptr);
  Context()->Disconnect();
}

TEST_F(SessionTest, QueuedCommandWithoutAResultStillCompletes) {
  // A detection answered with a text that names no version delivers nothing.
  Start({.versionReply = "X3"});
  Context()->Connect();
  auto detect = Run(std::make_shared<TDetectProtocolVersion>());
  EXPECT_EQ(FailureOf(*detect), "Detect Protocol Version ended without a result");
  Context()->Disconnect();
}

TEST_F(SessionTest, EndedSessionRefusesCommands) {
  Start({});
  session_->EndSession();
  EXPECT_EQ(session_->ToString(), "Ended");
  try {
    session_->QueueCommand(std::make_shared<TGetTime>());
    FAIL();
  } catch (const ESessionException& e) {
    EXPECT_EQ(e.Message(), "No session context");
  }
  EXPECT_THROW(session_->QueueCommand(nullptr), ESessionException);
}

TEST_F(SessionTest, DestroyedSessionCompletesWhatItNeverRan) {
  Start({});
  Context()->Connect();
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime});
  auto running = std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 300, 0);
  running->QueueCommand(session_);
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcTime) == 1; }));
  auto waiting = std::make_shared<TGetTime>();
  waiting->QueueCommand(session_);
  auto context = Context();
  session_->EndSession();
  session_.reset();  // joins the command thread: the running command finishes first
  EXPECT_TRUE(running->GetResultAvailable());
  EXPECT_EQ(FailureOf(*running), "No response");
  ASSERT_TRUE(waiting->GetResultAvailable());
  EXPECT_EQ(FailureOf(*waiting), "Session ended");
  context->Disconnect();
}

TEST_F(SessionTest, QueuedCommandWaitsForAContextHeldByTheKeepAlive) {
  // The keep-alive holds the context while the device is silent; a queued
  // command is not skipped but waits and then runs.
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  // A keep-alive with a short time-out, so that the test is quick.
  session_->SetIdleCommand(std::make_shared<TExchange>(TPDU(TPDUCode::pcIdle), 400, 0));
  Context()->Connect();
  Context()->SetIsIdle(true);
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcIdle, 1});
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcIdle) >= 1; }));
  auto cmd = Run(std::make_shared<TGetTime>());
  EXPECT_EQ(FailureOf(*cmd), "");
  EXPECT_EQ(cmd->GetResult(), "20261212103000");
  Context()->Disconnect();
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

TEST_F(SessionTest, CommandWaitingForTheContextCanBeAborted) {
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  // The keep-alive holds the context until the device answers or its long
  // time-out passes; the device stays silent.
  constexpr uint32_t kIdleWaitMs = 30000;
  auto idle = std::make_shared<TExchange>(TPDU(TPDUCode::pcIdle), kIdleWaitMs, 0);
  session_->SetIdleCommand(idle);
  Context()->Connect();
  Context()->SetIsIdle(true);
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcIdle, 1});
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcIdle) >= 1; }));
  auto cmd = std::make_shared<TGetTime>();
  cmd->QueueCommand(session_);
  auto start = std::chrono::steady_clock::now();
  cmd->Abort();
  WaitDone(*cmd);
  // The abort ended the wait while the keep-alive still held the context.
  EXPECT_FALSE(idle->Future().GetResultAvailable()) << "the command waited until the keep-alive gave up";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kIdleWaitMs));
  EXPECT_EQ(FailureClassOf(*cmd), "ECommandAbortException");
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcTime), 0u);
  // The keep-alive is aborted too, so that the disconnect need not wait for it.
  idle->Abort();
  Context()->Disconnect();
}

}  // namespace
}  // namespace tavrilon::test

#include "scripted_user_interaction.h"

namespace tavrilon::test {
namespace {

TEST_F(SessionTest, SessionEndingOnTheMainThreadLetsADialogFinish) {
  ScopedDialogs dialogs;
  dialogs->AnswerModal(mrYes);
  Start({});
  std::atomic<int> answer{0};
  std::atomic<bool> asking{false};
  auto ask = std::make_shared<TCallback>("ask", [&](const ISessionCommandPtr&) {
    asking = true;
    answer = UserInteraction()->MessageDlg("Go on?", TMsgDlgType::mtConfirmation,
                                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0);
  });
  ask->QueueCommand(session_);
  // Wait without serving the main thread, so the dialog stays pending.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!asking && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(asking);
  session_->EndSession();
  session_.reset();  // waits for the command thread, serving the dialog meanwhile
  EXPECT_TRUE(ask->GetResultAvailable());
  EXPECT_EQ(answer.load(), mrYes);
}

}  // namespace
}  // namespace tavrilon::test

#include "foundation/invoke.h"

namespace tavrilon::test {
namespace {

// An API with a session, and the forwarder the API gave the session for its
// context's changes, as the session's command thread calls it.
class ApiLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    api->CreateSession();
    session = api->GetSession();
    context = session->GetContext();
    forward = session->GetOnSessionContextChange();
    ASSERT_TRUE(forward);
  }

  std::unique_ptr<TBasicAPI> api = std::make_unique<TBasicAPI>("Default");
  ISessionPtr session;
  ISessionContextPtr context;
  TSessionContextChangeEvent forward;
};

// A forwarder already inside the API's handler on a worker thread when the
// main thread destroys the API: the destructor waits for it, serving the
// handler's own call to the main thread meanwhile, so the handler never runs
// on a freed object and nothing deadlocks.
TEST_F(ApiLifetime, DestructionWaitsForAHandlerAlreadyRunning) {
  std::atomic<bool> entered{false}, finished{false}, mainCallRan{false};
  std::string seen;
  // Long enough to live outside the handler object, which is freed with the API.
  api->OnSessionContextChange = [&, tag = std::string(64, 'k')](ISessionContext&) {
    entered = true;
    // A synchronous main-thread call, as the progress window's handlers make.
    EndInvoke(BeginInvoke([&] { mainCallRan = true; }));
    seen = tag;
    finished = true;
  };
  std::thread worker([&] { forward(*context); });
  // Not serving the main thread: the handler's call stays pending until the destruction.
  ASSERT_TRUE(SpinUntil([&] { return entered.load(); }, std::chrono::seconds(30)));
  api.reset();
  EXPECT_TRUE(finished) << "the API was gone before its handler ended";
  // Serves the handler's main-thread call if the destructor did not.
  ASSERT_TRUE(WaitUntil([&] { return finished.load(); }, std::chrono::seconds(30)));
  worker.join();
  EXPECT_TRUE(mainCallRan);
  EXPECT_EQ(seen, std::string(64, 'k'));

  // Handlers that come after the destruction reach nothing.
  forward(*context);
}

// The API destroyed from inside its own handler, on the handler's thread (a
// worker's, as the session's command thread is): the destruction returns,
// for the one handler still inside is the destroyer itself and has only to
// return.  A destructor that waited for it would wait for ever: the test
// gives up by a deadline of its own and names itself.
TEST_F(ApiLifetime, DestructionFromItsOwnHandlerReturns) {
  std::atomic<bool> returned{false};
  api->OnSessionContextChange = [this, &returned](ISessionContext&) {
    // The handler object goes with the API: what it needs after is on the stack.
    std::atomic<bool>& done = returned;
    std::unique_ptr<TBasicAPI>& holder = api;
    holder.reset();
    done = true;
  };
  std::thread worker([forward = forward, context = context] { forward(*context); });
  if (!WaitUntil([&] { return returned.load(); }, std::chrono::seconds(60))) {
    // The worker waits for itself for ever: it is left behind.
    worker.detach();
    FAIL() << "ApiLifetime.DestructionFromItsOwnHandlerReturns: the API destroyed from its own handler on a "
              "worker thread did not return within 60 s (it waits for its own thread)";
  }
  worker.join();
  EXPECT_FALSE(api);
  // Handlers that come after the destruction reach nothing.
  forward(*context);
}

}  // namespace
}  // namespace tavrilon::test

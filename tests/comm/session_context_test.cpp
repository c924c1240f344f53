// Session context: connection states, configuration and the keep-alive thread.
#include <gtest/gtest.h>

#include <future>

#include "comm/comm_exceptions.h"
#include "comm/session/context_states.h"
#include "comm/strategy_v3.h"
#include "session_test_support.h"

namespace tavrilon::test {
namespace {

using ContextTest = SessionFixture;

// Returns the text of the exception thrown by f, or an empty string when it returns normally, so
// comparing with a message also proves that something was thrown.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Connects are counted. Only the outermost one opens the link and returns true, and only the
// disconnect that matches it closes the link. One disconnect more is an error, not a silent no-op.
TEST_F(ContextTest, NestedConnectsNeedAsManyDisconnects) {
  Start({});
  auto c = Context();
  EXPECT_TRUE(c->Connect());
  EXPECT_FALSE(c->Connect());
  auto link = sim::LastLoopbackLink();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->OpenCount(), 1);
  c->Disconnect();
  EXPECT_EQ(c->ContextState(), TSessionContextState::csConnected);
  EXPECT_TRUE(link->IsOpen());
  c->Disconnect();
  EXPECT_EQ(c->ContextState(), TSessionContextState::csDisconnected);
  EXPECT_FALSE(link->IsOpen());
  EXPECT_EQ(MessageOf([&] { c->Disconnect(); }), "Disconnect: Invalid state: Disconnected");
  TPDU unit(TPDUCode::pcIdle);
  EXPECT_EQ(MessageOf([&] { c->SendPDU(unit); }), "SendPDU: Invalid state: Disconnected");
}

// Without ConnectedConfig, a change on a live connection is refused as an invalid state. With it,
// the running protocol object takes the new setting, which is why V3 is used: its compression flag
// can be read back.
TEST_F(ContextTest, ConfigurationWhileConnectedNeedsTheMark) {
  Start({}, "V3");
  auto c = Context();
  c->Connect();
  EXPECT_EQ(MessageOf([&] { c->Configure(std::make_shared<TConfiguration>("{\"Compress\":1}")); }),
            "Configure: Invalid state: Connected");
  c->Configure(std::make_shared<TConfiguration>("{\"ConnectedConfig\":1,\"Compress\":1}"));
  auto v3 = std::dynamic_pointer_cast<TStrategyV3>(c->GetProtocol());
  ASSERT_TRUE(v3);
  EXPECT_TRUE(v3->CompressTX());
  c->Disconnect();
}

// The configured number counts units of 100 ms, so 50 gives 5000. A numeric string is accepted
// (\"7\" gives 700), text that is no number falls back to 1000, and 0 or less is raised to one
// unit.
TEST_F(ContextTest, IdleTimeoutUnitsAndBadValues) {
  Start({});
  struct Case {
    const char* json;
    int expectedMs;
  } cases[] = {
      {"{\"Idle Timeout\":50}", 5000},
      {"{\"Idle Timeout\":\"abc\"}", 1000},
      {"{\"Idle Timeout\":\"7\"}", 700},
      // A period of 0 or less would make the keep-alive spin.
      {"{\"Idle Timeout\":0}", 100},
      {"{\"Idle Timeout\":-5}", 100},
  };
  for (const auto& k : cases) {
    Context()->ApplyConfig(std::make_shared<TConfiguration>(k.json));
    EXPECT_EQ(Context()->IdleTimeoutMs(), k.expectedMs) << k.json;
  }
}

// An unknown protocol or link fails while the configuration is applied, not later at connect, and
// the message names the entry that was not found.
TEST_F(ContextTest, UnknownNamesAreConfigurationErrors) {
  Start({});
  std::string m = MessageOf([&] { Context()->ApplyConfig(std::make_shared<TConfiguration>("{\"Protocol\":\"V9\"}")); });
  EXPECT_EQ(m, "Configuration Error: Protocol `V9\u00b4 not found.");
  m = MessageOf([&] { Context()->ApplyConfig(std::make_shared<TConfiguration>("{\"Link\":\"Pigeon\"}")); });
  EXPECT_EQ(m, "Configuration Error: Link `Pigeon\u00b4 not found.");
}

TEST_F(ContextTest, TextOfContexts) {
  Start({});
  EXPECT_EQ(Context()->ToString(), "Disconnected;Link: Loopback(sim);Protocol: V2");
  // A new context has neither link nor protocol until it is configured. It can still be described
  // as text, but asking for its link throws instead of returning null.
  auto bare = session_->CreateContext();
  EXPECT_EQ(bare->ToString(), "Disconnected;Link: not configured;Protocol: not configured");
  // A context without a session counts as ended, whatever its connection state.
  std::shared_ptr<TSessionContext> orphan = TSessionContext::Create(nullptr);
  EXPECT_EQ(orphan->ToString(), "Ended");
  EXPECT_EQ(MessageOf([&] { bare->GetLink(); }), "No Link assigned to session");
}

TEST_F(ContextTest, TextIsReadWhileACommandHoldsTheContext) {
  Start({});
  std::atomic<bool> holding{false}, release{false};
  constexpr auto kHold = std::chrono::seconds(20);
  auto hold = std::make_shared<TCallback>("hold", [&](const ISessionCommandPtr&) {
    holding = true;
    // The time limit ends the hold even if the text call blocks on the context, so a failing test
    // finishes instead of hanging.
    WaitUntil([&] { return release.load(); }, kHold);
    holding = false;
  });
  hold->QueueCommand(session_);
  ASSERT_TRUE(WaitUntil([&] { return holding.load(); }));
  auto text = std::async(std::launch::async, [&] { return Context()->ToString(); });
  // Waiting 40 s against a hold of 20 s means the text becomes ready even if it had to wait for
  // the command. The flag checked next tells the two outcomes apart.
  EXPECT_EQ(text.wait_for(2 * kHold), std::future_status::ready);
  // Read while the command still held the context, not after it let go.
  EXPECT_TRUE(holding.load()) << "the text waited for the command";
  release = true;
  EXPECT_EQ(text.get(), "Disconnected;Link: Loopback(sim);Protocol: V2");
  // The command's lambda refers to local variables of this test, so it must have ended before they
  // go out of scope.
  WaitDone(*hold);
}

TEST_F(ContextTest, KeepAliveRunsOncePerIdlePeriodAndStopsWithTheConnection) {
  // One unit makes the idle period 100 ms. The text starts with a comma because it is appended to
  // the fixture's other settings.
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  auto c = Context();
  c->Connect();
  c->SetIsIdle(true);  // as after a connect command
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcIdle) >= 3; }, std::chrono::seconds(10)));
  auto start = std::chrono::steady_clock::now();
  // Counting afresh from here measures the steady rhythm and leaves out the time the thread needed
  // to start.
  size_t before = device_->CountRequests(TPDUCode::pcIdle);
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcIdle) >= before + 3; },
                        std::chrono::seconds(10)));
  // Three more keep-alives take at least three idle periods of 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  c->Disconnect();
  // The thread ends on its own some time after the disconnect, so its end is awaited and not
  // expected at once.
  EXPECT_TRUE(WaitUntil([&] { return !c->HasIdleThread(); }, std::chrono::seconds(5)));
}

TEST_F(ContextTest, NoKeepAliveWhileNotIdleOrBusy) {
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  auto c = Context();
  c->Connect();
  c->SetIsIdle(false);
  // A command that holds the context for several idle periods (the device stays silent).
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcTime});
  // The silent exchange holds the context for 500 ms, five idle periods, in which a keep-alive
  // would have had ample time to be sent.
  auto cmd = Run(std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), 500, 0));
  EXPECT_EQ(FailureOf(*cmd), "No response");
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcIdle), 0u);
  c->Disconnect();
}

// Three failed keep-alives are tolerated and the fourth ends the connection. The error marker is
// set for 100 requests, so none succeeds in between, and the count of four requests shows that
// nothing is sent after the disconnect.
TEST_F(ContextTest, FourthFailedKeepAliveDisconnects) {
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  // The idle command is fetched before the connection is lost, so that its error count can still
  // be read afterwards.
  auto idle = std::dynamic_pointer_cast<TIdle>(session_->GetIdleCommand());
  device_->InjectFault({sim::TFaultKind::ErrorMarker, TPDUCode::pcIdle, 100});
  auto c = Context();
  // A connect command leaves the context idle, which lets the keep-alive run.
  auto connect = Run(std::make_shared<TConnect>());
  ASSERT_EQ(FailureOf(*connect), "");
  ASSERT_TRUE(WaitUntil([&] { return c->ContextState() == TSessionContextState::csDisconnected; },
                        std::chrono::seconds(20)));
  EXPECT_EQ(idle->ErrorCount(), 4);
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcIdle), 4u);
}

TEST_F(ContextTest, KeepAliveThreadDoesNotKeepTheContext) {
  Start({}, "V2", false, ",\"Idle Timeout\":1");
  auto c = Context();
  c->Connect();
  c->SetIsIdle(true);
  ASSERT_TRUE(WaitUntil([&] { return device_->CountRequests(TPDUCode::pcIdle) >= 1; }));
  // With the test's own pointer and the session gone, only the keep-alive thread could still hold
  // the context. The weak pointer expires once that thread lets go too.
  std::weak_ptr<TSessionContext> weak = c;
  c.reset();
  session_->EndSession();
  session_.reset();
  // The keep-alive thread holds the context only for a step.
  EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace tavrilon::test

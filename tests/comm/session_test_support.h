// A session on the in-memory loopback link to a simulated logger, for the
// session, command and API tests.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "comm/comm_exceptions.h"
#include "comm/links/configuration.h"
#include "comm/session/basic_api.h"
#include "comm/session/session.h"
#include "comm/session/session_context.h"
#include "test_support.h"
#include "tools/logger_sim/loopback_link.h"

namespace tavrilon::test {

// Runs SendAndWait with chosen time-out and retries, to reach the reply rules
// without the commands' long time-outs.
class TExchange : public TBaseCommand<std::string> {
 public:
  TExchange(TPDU request, uint32_t timeoutMs, int retries)
      : request_(std::move(request)), timeoutMs_(timeoutMs), retries_(retries) {}
  void Execute() override {
    TPDU reply = SendAndWait(request_, timeoutMs_, retries_);
    SetResult(reply.CodeAsString() + ":" + reply.DataString());
  }
  std::string ClassName() const override { return "Exchange"; }
  TPDU request_;

 private:
  uint32_t timeoutMs_;
  int retries_;
};

// The abort tests: a request waits kLongReplyMs for its reply, and an abort
// must end it within kAbortBound, a third of that.  A wait the abort does not
// cut short outlasts the bound however busy the machine; one it does ends in
// a fraction of a second.
constexpr uint32_t kLongReplyMs = 60000;
constexpr std::chrono::seconds kAbortBound{20};

// A clock request sent once that waits kLongReplyMs for its reply.
inline std::shared_ptr<TExchange> LongClockRequest() {
  return std::make_shared<TExchange>(TPDU(TPDUCode::pcTime), kLongReplyMs, 0);
}

// Whether `command` ends within kAbortBound.
inline bool EndsWithinAbortBound(ICommand& command) {
  return WaitUntil([&] { return command.Future().GetResultAvailable(); }, kAbortBound);
}

// The failure message of a finished command ("" when it succeeded).
inline std::string FailureOf(ICommand& command) {
  try {
    command.WaitForResult();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The message of the link failure that `f` raised ("" when it raised none).
inline std::string LinkFailure(const std::function<void()>& f) {
  try {
    f();
  } catch (const ELinkException& e) {
    return e.Message();
  }
  return "";
}

// The class name of the failure of a finished command ("" when it succeeded).
inline std::string FailureClassOf(ICommand& command) {
  try {
    command.WaitForResult();
  } catch (const Exception& e) {
    return e.ClassName();
  } catch (const std::exception&) {
    return "std::exception";
  }
  return "";
}

inline Bytes PatternBytes(size_t n, uint32_t seed = 7) {
  Bytes b(n);
  uint32_t x = seed;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

inline void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempDir("logger"); }

  void TearDown() override {
    session_.reset();
    sim::UnregisterLoopbackLink();
  }

  // A logger with these options and a session whose context uses it.
  void Start(sim::TLoggerOptions options, const std::string& protocol = "V2", bool interactive = false,
             const std::string& extraConfig = "") {
    options.folder = folder_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    sim::RegisterLoopbackLink(device_, interactive);
    session_ = TSession::Create("Test");
    session_->SetIdleCommand(std::make_shared<TIdle>());
    std::string json = "{\"Link\":\"Loopback\",\"Protocol\":\"" + protocol + "\"" + extraConfig + "}";
    Context()->ApplyConfig(std::make_shared<TConfiguration>(json));
    Context()->SetInteractive(interactive);
  }

  std::shared_ptr<TSessionContext> Context() {
    return std::dynamic_pointer_cast<TSessionContext>(session_->GetContext());
  }

  // Queues `command` and waits for it; returns it for inspection.
  template <typename C>
  std::shared_ptr<C> Run(std::shared_ptr<C> command) {
    command->QueueCommand(session_);
    WaitDone(*command);
    return command;
  }

  static void WaitDone(ICommand& command, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    ASSERT_TRUE(WaitUntil([&] { return command.Future().GetResultAvailable(); }, timeout));
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::shared_ptr<TSession> session_;
};

}  // namespace tavrilon::test

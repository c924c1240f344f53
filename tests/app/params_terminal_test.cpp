// The direct terminal link over a scripted port and clock: the tries and their
// deadlines, the question, the reply parsing and the acceleration minimums;
// then the real port against the simulated logger's terminal mode.
#include <gtest/gtest.h>

#include <map>

#include "app/options/option_values.h"
#include "app/params/terminal_link.h"
#include "app/params/trm_serial_port.h"
#include "foundation/exceptions.h"
#include "foundation/settings_registry.h"
#include "mydevices_test_support.h"
#include "options_test_support.h"
#include "params/device_details.h"
#include "params/device_features.h"
#include "params/parameters_ex.h"
#include "test_support.h"
#include "trm_scripted_line.h"
#include "tools/logger_sim/pty_logger.h"

namespace tavrilon::test {
namespace {

using std::chrono::milliseconds;

// The bytes of the text alone, with no terminating zero, so they can be compared with what was
// written to the port.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

using FakeClock = ScriptedTrmClock;

// A logger on a scripted line: each write may schedule answers some time
// after it.
class FakePort : public ScriptedTrmLine {
 public:
  using Responder = std::function<std::vector<std::pair<milliseconds, std::string>>(const Bytes& written, int index)>;
  FakePort(FakeClock& clock, Responder responder) : ScriptedTrmLine(clock), responder_(std::move(responder)) {}

  bool Open(const std::string& name) override {
    openedName = name;
    return opens;
  }
  // Keeps the time of the last close, so a test can measure how long the link waits between
  // closing the port and returning.
  void Close() override {
    ++closes;
    closedAt = clock_.Elapsed();
  }
  // Records the write and its time first, then asks the responder, whose index therefore counts
  // from 0. The answers are placed at the present time plus their delay, so one may arrive after
  // the try that caused it has run out, as the prompt at 2010 ms does.
  bool Write(ByteSpan data) override {
    const Bytes written(data.begin(), data.end());
    writes.push_back(written);
    writeTimes.push_back(clock_.Elapsed());
    if (responder_)
      for (auto& [delay, text] : responder_(written, static_cast<int>(writes.size()) - 1))
        Arrive(clock_.now + delay, B(text));
    return true;
  }

  bool opens = true;
  std::string openedName;
  int closes = 0;
  // -1 until the first close, a time the clock can't give.
  milliseconds closedAt{-1};
  std::vector<Bytes> writes;
  // Runs parallel to `writes`: the same index is the same write.
  std::vector<milliseconds> writeTimes;

 private:
  Responder responder_;
};

const Bytes kQuery = B("k\r");

// A logger that answers wake frames from the `fromWake`-th on (0: never) after
// `wakeDelay`, and the query with `reply`.
FakePort::Responder Logger(int fromWake, milliseconds wakeDelay, std::string reply) {
  // Held by a shared pointer because the lambda captures by value and std::function may copy it:
  // the copies then share one count, and the count can change although the lambda's call operator
  // is const.
  auto wakes = std::make_shared<int>(0);
  return [=](const Bytes& written, int) -> std::vector<std::pair<milliseconds, std::string>> {
    if (written == TrmWakeFrame()) {
      ++*wakes;
      if (fromWake > 0 && *wakes >= fromWake) return {{wakeDelay, "TQ52:"}};
      return {};
    }
    // An empty reply leaves the query unanswered.
    if (written == kQuery && !reply.empty()) return {{milliseconds(30), reply}};
    return {};
  };
}

TEST(TerminalLink, WakeFrameIsTheFileVersionsFrameBehindEscFfFf) {
  // Spelled out byte for byte, because the fake logger and the other tests here compare with
  // TrmWakeFrame() itself and would go along with a changed frame.
  EXPECT_EQ(TrmWakeFrame(), (Bytes{0x1B, 0xFF, 0xFF, 0x1B, 0x02, 0x33, 0x00, 0x00, 0x00, 0xD8, 0x4F, 0x1B, 0x03}));
}

TEST(TerminalLink, QueryTriesQuestionAndLimit) {
  const std::string k512 = "MemoryLimit: 512\r\nTQ52:";
  // A round is up to three wakes, 2 s apart; after a silent round the user is asked once, and
  // Proceed gives one more round. The query goes out as soon as a prompt is in, even a late one:
  // with the prompt at 2010 ms the second wake has left at 2000 and the query follows at 2010.
  struct Case {
    const char* name;
    int fromWake;
    milliseconds wakeDelay;
    std::string reply;
    bool proceed;
    bool opens;
    bool ok;
    // 128 when the query was never sent, because the port did not open or no wake was answered. 0
    // when the reply could not be used, which includes a number with no prompt after it. A number
    // below 128 is returned as read, with `ok` false.
    int limit;
    int wakesWritten;
    int questions;
    std::vector<milliseconds> writeTimes;  // checked when given
  } cases[] = {
      {"first wake answered", 1, milliseconds(100), k512, false, true, true, 512, 1, 0, {milliseconds(0), milliseconds(100)}},
      {"prompt at 1990 ms still counts", 1, milliseconds(1990), k512, false, true, true, 512, 1, 0,
       {milliseconds(0), milliseconds(1990)}},
      {"prompt at 2010 ms: second try", 1, milliseconds(2010), k512, false, true, true, 512, 2, 0,
       {milliseconds(0), milliseconds(2000), milliseconds(2010)}},
      {"silent: 3 tries of 2 s, then Abort", 0, milliseconds(0), k512, false, true, false, 128, 3, 1,
       {milliseconds(0), milliseconds(2000), milliseconds(4000)}},
      {"answers the 4th wake after Proceed", 4, milliseconds(100), k512, true, true, true, 512, 4, 1,
       {milliseconds(0), milliseconds(2000), milliseconds(4000), milliseconds(6000), milliseconds(6100)}},
      {"silent after Proceed too", 0, milliseconds(0), k512, true, true, false, 128, 6, 1, {}},
      {"limit 256", 1, milliseconds(10), "MemoryLimit: 256\r\nTQ52:", false, true, true, 256, 1, 0, {}},
      {"limit 64 fails", 1, milliseconds(10), "MemoryLimit: 64\r\nTQ52:", false, true, false, 64, 1, 0, {}},
      {"limit 128, the least that passes", 1, milliseconds(10), "MemoryLimit: 128\r\nTQ52:", false, true, true, 128, 1,
       0, {}},
      {"limit 127 fails", 1, milliseconds(10), "MemoryLimit: 127\r\nTQ52:", false, true, false, 127, 1, 0, {}},
      {"no label", 1, milliseconds(10), "512\r\nTQ52:", false, true, false, 0, 1, 0, {}},
      {"no carriage return", 1, milliseconds(10), "MemoryLimit: 512\nTQ52:", false, true, false, 0, 1, 0, {}},
      {"no prompt after the limit", 1, milliseconds(10), "MemoryLimit: 512\r\n", false, true, false, 0, 1, 0, {}},
      {"port does not open", 1, milliseconds(10), k512, false, false, false, 128, 0, 0, {}},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    FakePort port(clock, Logger(c.fromWake, c.wakeDelay, c.reply));
    port.opens = c.opens;
    std::vector<std::string> shown;
    int questions = 0, advanced = 0;
    milliseconds askedAt{-1};
    TTrmUi ui;
    ui.showProgress = [&](const std::string& t) { shown.push_back(t); };
    ui.advance = [&](int a) { advanced += a; };
    // Hiding goes into the same list as the progress texts, so the test can tell that it came
    // last.
    ui.hide = [&] { shown.push_back("<hidden>"); };
    ui.askProceed = [&] {
      ++questions;
      askedAt = clock.Elapsed();
      return c.proceed;
    };
    TTerminalLink link(port, clock, ui);
    const auto q = link.QueryMemoryLimit("ttyS7");
    SCOPED_TRACE(c.name);
    EXPECT_EQ(q.ok, c.ok);
    EXPECT_EQ(q.memoryLimit, c.limit);
    EXPECT_EQ(questions, c.questions);
    if (c.questions) {
      // The scripted clock stands still while the question is answered, so this is the end of the
      // third try.
      EXPECT_EQ(askedAt, milliseconds(6000)) << "3 tries of 2 s before the question";
    }
    int wakes = 0;
    for (const auto& w : port.writes) wakes += w == TrmWakeFrame();
    EXPECT_EQ(wakes, c.wakesWritten);
    // The progress moves by 30 for a wake and for the query alike: one wake and the query make 60,
    // three silent wakes 90.
    EXPECT_EQ(advanced, 30 * static_cast<int>(port.writes.size()));
    if (!c.writeTimes.empty()) {
      EXPECT_EQ(port.writeTimes, c.writeTimes);
    }
    // Nothing was shown and nothing is there to close when the port stays shut. The checks below
    // must be skipped, as front() and back() need a list that is not empty.
    if (!c.opens) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(port.closes, 0);
      continue;
    }
    EXPECT_EQ(port.openedName, "ttyS7");
    EXPECT_EQ(shown.front(), "Transfering data");
    EXPECT_EQ(shown.back(), "<hidden>");
    EXPECT_EQ(port.closes, 1);
    EXPECT_EQ(clock.Elapsed() - port.closedAt, milliseconds(1000)) << "the closing pause";
    if (c.proceed) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), "Connecting TQ52 device"), shown.end());
    }
  }
}

// The three readers are checked one by one on the same line. The prompt is matched with its case,
// and "Exit" counts as one too. A value runs from the first label to the next carriage return
// after it.
TEST(TerminalLink, ReplyParsing) {
  struct Case {
    const char* line;
    bool prompt;
    // nullopt when the label or a carriage return after it is missing; an empty string when both
    // are there with nothing between.
    std::optional<std::string> value;
    int limit;
  } cases[] = {
      {"MemoryLimit: 512\r\nTQ52:", true, "512", 512},
      {"noise MemoryLimit: 1024\r", false, "1024", 1024},
      {"Exit", true, std::nullopt, 0},
      {"tq52:", false, std::nullopt, 0},
      {"MemoryLimit: \r\nTQ52:", true, "", 0},
      {"MemoryLimit: 12x\r", false, "12x", 0},
      {"MemoryLimit: 99999999999\r", false, "99999999999", 0},
      {"\rMemoryLimit: 300", false, std::nullopt, 0},  // the only CR lies before the label
      {"MemoryLimit: 300\rMemoryLimit: 400\r", false, "300", 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrmHasPrompt(c.line), c.prompt) << c.line;
    const auto v = TrmValueAfter(c.line, "MemoryLimit: ");
    EXPECT_EQ(v, c.value) << c.line;
    // A missing and an empty value both give 0, as do trailing letters (12x) and a number too
    // large for an int (99999999999).
    EXPECT_EQ(TrmParseMemoryLimit(v.value_or("")), c.limit) << c.line;
  }
}

// A logger of the given maximum G, with every level at `level`.
std::unique_ptr<TParametersEx9> LoggerParams(double maxG, double level) {
  static ScopedParamClasses classes;
  auto p = std::make_unique<TParametersEx9>();
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->GetFeatures()->SetFeatureAsFloat(kFeatMaxG, maxG);
  p->SetDeviceDetails(d);
  p->SetAccRegLimitX(level);
  p->SetAccRegLimitY(level);
  p->SetAccRegLimitZ(level);
  p->SetAccAlarmLevelX(level);
  p->SetAccAlarmLevelY(level);
  p->SetAccAlarmLevelZ(level);
  return p;
}

TEST(TerminalLink, ClampAccLimits) {
  const std::string reg = "Acc Registration level to low for selected device on one or more channels and will be adjusted to ";
  const std::string alarm = "Acc Alarm level to low for selected device on one or more channels and will be adjusted to ";
  // The minimum follows from the logger's maximum G: 1.0 for 40 G, 0.3 for 16 G or 0.2 with large
  // memory, and 0.05 for 2.5 G unless a setting is stored. The setting is text in 1/100 G, so "12"
  // gives 0.12.
  struct Case {
    const char* name;
    double maxG, level;
    bool largeMemory;
    std::optional<std::string> setting;
    double minimum;
    std::vector<std::string> messages;
  } cases[] = {
      {"40 G: 1.0", 40, 0.5, false, std::nullopt, 1.0, {reg + "1.0 G", alarm + "1.0 G"}},
      {"2.5 G without the setting: 0.05", 2.5, 0.01, false, std::nullopt, 0.05, {reg + "0.05 G", alarm + "0.05 G"}},
      {"2.5 G, setting in 1/100 G", 2.5, 0.01, false, "5", 0.05, {reg + "0.05 G", alarm + "0.05 G"}},
      {"2.5 G, setting 12", 2.5, 0.5, false, "12", 0.12, {}},
      {"16 G: 0.3", 16, 0.25, false, std::nullopt, 0.3, {reg + "0.3 G", alarm + "0.3 G"}},
      {"16 G large memory: 0.2", 16, 0.25, true, std::nullopt, 0.2, {}},
      {"40 G large memory stays 1.0", 40, 2.0, true, std::nullopt, 1.0, {}},
  };
  for (const auto& c : cases) {
    auto p = LoggerParams(c.maxG, c.level);
    const auto r = ClampAccLimits(*p, c.largeMemory, c.setting);
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(r.minimum, c.minimum);
    EXPECT_EQ(r.messages, c.messages);
    // A level at or above the minimum stays and a lower one is raised exactly to it: at 16 G, 0.25
    // becomes 0.3, but with large memory it stays 0.25. Three low axes still give one message for
    // registration and one for alarm.
    const double expected = std::max(c.level, c.minimum);
    for (double v : {p->AccRegLimitX(), p->AccRegLimitY(), p->AccRegLimitZ(), p->AccAlarmLevelX(),
                     p->AccAlarmLevelY(), p->AccAlarmLevelZ()})
      EXPECT_DOUBLE_EQ(v, expected);
  }
  // Only the low axes are raised; one message for registration alone.
  auto p = LoggerParams(16, 1.0);
  p->SetAccRegLimitY(0.1);
  EXPECT_EQ(ClampAccLimits(*p, false, std::nullopt).messages, std::vector<std::string>{reg + "0.3 G"});
  EXPECT_DOUBLE_EQ(p->AccRegLimitX(), 1.0);
  EXPECT_DOUBLE_EQ(p->AccRegLimitY(), 0.3);
  // A stored setting that is no number names itself and its file; the
  // reader's words follow on the second line.
  const std::string file = SettingsStorePaths::FromEnvironment().user;
  const struct {
    std::string stored, text;
  } bad[] = {
      {"", "The setting MinAccRegLimit2 in " + file + " is empty.\r\n'' is not a valid floating point value"},
      {"abc", "The setting MinAccRegLimit2 in " + file +
                  " is not a number.\r\n'abc' is not a valid floating point value"},
  };
  for (const auto& b : bad) {
    try {
      // Uses a 2.5 G logger because that is where the stored setting is read.
      ClampAccLimits(*LoggerParams(2.5, 0), false, b.stored);
      // Reached when nothing was thrown; it records a failure and lets the other text be tried
      // too.
      ADD_FAILURE() << "no error for '" << b.stored << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), b.text);
    }
  }
}

// Once the options were saved, the stored minimum reads 0.05 G for a 2.5 G
// logger (it is stored in 1/100 G), not 5 G.
TEST_F(EmptyStoreTest, ClampAccLimitsReadsTheSavedOptionsInHundredthsOfG) {
  EXPECT_FALSE(StoredMinAccRegLimit2());
  SaveOptions(Store(), DefaultOptionValues());
  ASSERT_EQ(StoredMinAccRegLimit2(), std::optional<std::string>("5"));
  auto p = LoggerParams(2.5, 0.5);
  EXPECT_DOUBLE_EQ(ClampAccLimits(*p, false, StoredMinAccRegLimit2()).minimum, 0.05);
  // 5 / 100 = 0.05 lies below the level, so 0.5 stays; a minimum of 5 G would have raised it.
  EXPECT_DOUBLE_EQ(p->AccRegLimitX(), 0.5);
}

// The program's serial port against the simulated logger's terminal mode:
// 19200 8N1 without flow control at the wake frame, then "k".
TEST(TerminalLinkPty, QueriesTheSimulatedLogger) {
  struct Case {
    const char* name;
    int answerFromWake, limit;
    bool ok;
  } cases[] = {
      {"answers at once, 512", 1, 512, true},
      {"limit 64", 1, 64, false},
  };
  for (const auto& c : cases) {
    sim::TLoggerOptions o;
    o.terminal.enabled = true;
    o.terminal.answerFromWake = c.answerFromWake;
    o.terminal.memoryLimit = c.limit;
    auto device = std::make_shared<sim::TLoggerSim>(o);
    sim::TPtyLogger logger(device);
    ASSERT_TRUE(logger.Ok());
    TTrmSerialPort port;
    TSteadyTrmClock clock;
    // No callbacks are given here, so the link has to manage without a progress display or anyone
    // to ask.
    TTerminalLink link(port, clock);
    const auto q = link.QueryMemoryLimit(logger.PortName());
    SCOPED_TRACE(c.name);
    EXPECT_EQ(q.ok, c.ok);
    EXPECT_EQ(q.memoryLimit, c.limit);
    Bytes expected = TrmWakeFrame();
    expected.insert(expected.end(), kQuery.begin(), kQuery.end());
    // The whole stream is compared, so a second wake or a repeated query would fail here.
    EXPECT_EQ(device->TerminalReceived(), expected);
    const auto lines = device->LinesAtWake();
    // Has to hold before lines[0] is read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (sim::TLineSettings{19200, 8, 'N', 1, false, false}));
    // The link closes the port itself, also when the limit is too low.
    EXPECT_FALSE(port.Port().IsOpen());
  }
}

}  // namespace
}  // namespace tavrilon::test

/*
 * Asks a logger for its memory limit over a serial port, and raises acceleration levels of a
 * parameter set that lie below the logger's minimum. QueryMemoryLimit runs the link: it opens the
 * port, wakes the logger, sends "k", takes the number out of the reply and closes the port. The
 * steps share line_: Command empties it, Receive appends to it, and the prompt test and value
 * search read it, so a value has to be taken before the next command. ClampAccLimits touches no
 * port; the memory size and the stored setting reach it as arguments.
 */
#include "app/params/terminal_link.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QtGlobal>

#include "app/options/option_values.h"
#include "app/params/param_window_text.h"
#include "comm/pdu.h"
#include "comm/strategy_v2.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "params/device_features.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

constexpr uint8_t kCR = 13;

// The V2 framing's writer, used for the one frame the wake-up sends.
class TWakeFrameWriter : public TStrategyV2 {
 public:
  // Builds the frame in memory only; sending it is left to Command.
  Bytes FileVersionsFrame() {
    TPDU unit(TPDUCode::pcFileVersions, Bytes(), 0);
    Bytes out;
    WriteFrame(unit, out);
    return out;
  }
};

using param_window::Tr;

}  // namespace

bool TrmHasPrompt(std::string_view line) {
  return line.find("TQ52:") != std::string_view::npos || line.find("Exit") != std::string_view::npos;
}

// With "MemoryLimit: 256" and a CR as the line and "MemoryLimit: " as the label, the label ends at
// 13, the CR stands at 16, and the result is "256".
std::optional<std::string> TrmValueAfter(std::string_view line, std::string_view label) {
  const size_t at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + label.size();
  // The carriage return at or after the label's position.
  const size_t cr = line.find(static_cast<char>(kCR), at);
  // A CR before `start` lies inside the label itself; without this test the length below would
  // wrap around.
  if (cr == std::string_view::npos || cr < start) return std::nullopt;
  return std::string(line.substr(start, cr - start));
}

int TrmParseMemoryLimit(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so a plus is dropped first.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  int limit = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), limit);
  // The whole text has to be the number: "256 KB" gives 0, not 256.
  if (ec != std::errc() || end != value.data() + value.size()) return 0;
  return limit;
}

const Bytes& TrmWakeFrame() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const Bytes frame = [] {
    // The frame from its start marker to its end marker, without the fill
    // bytes around it, behind 1B FF FF.
    const Bytes whole = TWakeFrameWriter().FileVersionsFrame();
    const auto first = std::find(whole.begin(), whole.end(), uint8_t{0x1B});
    auto last = whole.end();
    while (last != first && *(last - 1) == 0xFF) --last;
    Bytes out{0x1B, 0xFF, 0xFF};
    out.insert(out.end(), first, last);
    return out;
  }();
  return frame;
}

TTerminalLink::TTerminalLink(ITrmPort& port, ITrmClock& clock, TTrmUi ui)
    : port_(port), clock_(clock), ui_(std::move(ui)) {}

void TTerminalLink::Receive() {
  const Bytes got = port_.TakeReceived();
  // One byte is one character.
  line_.append(got.begin(), got.end());
}

bool TTerminalLink::OpenPort(const std::string& portName) {
  line_.clear();
  if (portName.empty()) return false;
  // An exception from the port counts as a port that does not open, so callers have one failure to
  // handle.
  try {
    return port_.Open(portName);
  } catch (...) {
    return false;
  }
}

// The text received is kept between tries, so a prompt that arrives late or in pieces still
// counts. With `tries` at 0 nothing is written and the result is false.
bool TTerminalLink::Command(const Bytes& text, bool addCR, int tries) {
  Bytes out = text;
  if (addCR) out.push_back(kCR);
  line_.clear();
  Receive();  // what came before the command is no answer to it
  line_.clear();
  while (tries > 0) {
    port_.Write(out);
    if (ui_.advance) ui_.advance(30);
    const auto deadline = clock_.Now() + kTryTime;
    for (;;) {
      // Reading comes before the deadline test, so bytes that arrive just at the deadline are
      // still looked at. WaitForData may return after a part of the reply, hence the loop.
      Receive();
      if (TrmHasPrompt(line_)) return true;
      if (clock_.Now() >= deadline) break;
      port_.WaitForData(deadline);
    }
    --tries;
  }
  return false;
}

bool TTerminalLink::WakeUp() {
  if (Command(TrmWakeFrame(), false, 3)) return true;
  // The progress display goes away before the question and comes back only after "Proceed".
  // Without an askProceed callback the answer counts as "Abort".
  if (ui_.hide) ui_.hide();
  if (!ui_.askProceed || !ui_.askProceed()) return false;
  if (ui_.showProgress) ui_.showProgress(QT_TRANSLATE_NOOP("TTrmConDlg", "Connecting TQ52 device"));
  return Command(TrmWakeFrame(), false, 3);
}

std::string TTerminalLink::QueryValue(const std::string& label) {
  // No prompt and a reply without the label both give an empty text, which GetMemoryLimit turns
  // into 0.
  if (!Command(Bytes{'k'}, true, 1)) return {};
  return TrmValueAfter(line_, label).value_or(std::string());
}

int TTerminalLink::GetMemoryLimit() { return TrmParseMemoryLimit(QueryValue("MemoryLimit: ")); }

TTerminalLink::TQuery TTerminalLink::QueryMemoryLimit(const std::string& portName) {
  TQuery q;
  q.ok = true;
  // Nothing was opened here, so this way out needs neither the close nor the pause.
  if (!OpenPort(portName)) {
    q.ok = false;
    return q;
  }
  try {
    if (ui_.showProgress) ui_.showProgress(QT_TRANSLATE_NOOP("TTrmConDlg", "Transfering data"));
    if (!WakeUp()) {
      q.ok = false;
    } else {
      q.memoryLimit = GetMemoryLimit();
      // An unreadable reply arrives as 0 and fails here, while 128 itself passes. After a failed
      // wake-up memoryLimit keeps its default of 128.
      if (q.memoryLimit < kDefaultMemoryLimit) q.ok = false;
    }
  } catch (...) {
    // Hides the progress and closes the port before the exception goes on to the caller.
    if (ui_.hide) ui_.hide();
    port_.Close();
    throw;
  }
  if (ui_.hide) ui_.hide();
  port_.Close();
  // The logger leaves its terminal mode before the framed connection starts.
  port_.WaitForData(clock_.Now() + kClosingPause);
  return q;
}

std::optional<std::string> StoredMinAccRegLimit2() {
  auto store = SettingsRegistry();
  std::string text;
  if (store && store->GetSettings("MinAccRegLimit2", text, kMiscKey)) return text;
  return std::nullopt;
}

// The minimum is settled first and the levels are raised afterwards, so a bad setting raises its
// exception while `params` is still unchanged.
TAccClampResult ClampAccLimits(TParametersEx& params, bool largeMemory,
                               const std::optional<std::string>& minAccRegLimit2) {
  TRDeviceFeaturesPtr features = params.Features();
  // A set without device features gets 0.0 here, matches neither special range and keeps the 0.3 G
  // minimum.
  const double maxG = features ? features->GetFeatureAsFloat(kFeatMaxG) : 0.0;
  TAccClampResult r;
  r.minimum = 0.3;
  if (maxG == 40) {
    r.minimum = 1.0;
  } else if (maxG == 2.5) {
    r.minimum = 0.05;
    if (minAccRegLimit2) {
      // Stored in 1/100 G, as the options page writes it.
      double hundredths = 0;
      std::string_view text = *minAccRegLimit2;
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      // The whole text has to be a number with a decimal point, so "2,5" is refused. from_chars
      // also accepts "inf" and "nan", which is why isfinite is asked.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), hundredths);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(hundredths))
        throw EConvertError(
            Tr(text.empty() ? "The setting %1 in %2 is empty." : "The setting %1 in %2 is not a number.",
               QStringLiteral("MinAccRegLimit2"), SettingsStorePaths::FromEnvironment().user) +
            "\r\n" + Fmt("'%s' is not a valid floating point value", *minAccRegLimit2));
      // A stored "5" gives 0.05 G.
      r.minimum = hundredths / 100.0;
    }
  }
  // The exact comparison works because 0.3 was assigned from the same literal; the 1.0 G minimum
  // of a 40 G logger stays as it is with large memory.
  if (largeMemory && r.minimum == 0.3) r.minimum = 0.2;
  // Small minimums need two decimals: with one, 0.05 would be shown as 0.1.
  const std::string text = r.minimum <= 0.1 ? Fmt("%02.02f", r.minimum) : Fmt("%02.1f", r.minimum);

  struct Axis {
    double (TParametersEx::*get)() const;
    void (TParametersEx::*set)(double);
  };
  // Goes through all three axes without stopping at the first low one, so one message covers the
  // group. With a minimum of 0.3, levels of 0.1, 0.5 and 0.3 become 0.3, 0.5 and 0.3.
  auto raise = [&](std::initializer_list<Axis> axes) {
    bool raised = false;
    for (const auto& a : axes) {
      if ((params.*a.get)() < r.minimum) {
        (params.*a.set)(r.minimum);
        raised = true;
      }
    }
    return raised;
  };
  if (raise({{&TParametersEx::AccRegLimitX, &TParametersEx::SetAccRegLimitX},
             {&TParametersEx::AccRegLimitY, &TParametersEx::SetAccRegLimitY},
             {&TParametersEx::AccRegLimitZ, &TParametersEx::SetAccRegLimitZ}}))
    r.messages.push_back(Tr(
        "Acc Registration level to low for selected device on one or more channels and will be adjusted to %1 G", text));
  if (raise({{&TParametersEx::AccAlarmLevelX, &TParametersEx::SetAccAlarmLevelX},
             {&TParametersEx::AccAlarmLevelY, &TParametersEx::SetAccAlarmLevelY},
             {&TParametersEx::AccAlarmLevelZ, &TParametersEx::SetAccAlarmLevelZ}}))
    r.messages.push_back(
        Tr("Acc Alarm level to low for selected device on one or more channels and will be adjusted to %1 G", text));
  return r;
}

}  // namespace tavrilon

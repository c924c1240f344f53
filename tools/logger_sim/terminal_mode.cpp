/*
 * Separates the logger's terminal dialogue from the bytes meant for the frame reader, and reads
 * the line settings of a terminal. Feed queues what comes in and works from the front: a wake
 * frame or, once awake, a memory query is answered, and other bytes are returned to the caller. A
 * beginning that may still become a command stays queued between calls until further bytes decide
 * it or Flush hands it back. The simulator methods at the end use this under the simulator's mutex
 * and record the line settings found at wake frames.
 */
#include "tools/logger_sim/terminal_mode.h"

#include <termios.h>

#include <algorithm>

namespace tavrilon::sim {

namespace {

constexpr uint8_t kCR = 13;

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A speed_t is a code that need not equal the rate, hence the table; a rate missing from it gives
// 0.
int BaudOf(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

}  // namespace

std::optional<TLineSettings> ReadLineSettings(int fd) {
  termios t{};
  if (fd < 0 || ::tcgetattr(fd, &t) != 0) return std::nullopt;
  TLineSettings s;
  s.baud = BaudOf(::cfgetospeed(&t));
  // CSIZE covers several bits, so the masked value is compared as a whole; CS8 takes the default
  // branch.
  switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
  }
  // PARODD has a meaning only while PARENB is set, so PARENB is tested first.
  s.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
  s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  s.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
  return s;
}

const Bytes& TTerminalMode::WakeFrame() {
  static const Bytes frame{0x1B, 0xFF, 0xFF, 0x1B, 0x02, 0x33, 0x00, 0x00, 0x00, 0xD8, 0x4F, 0x1B, 0x03};
  return frame;
}

Bytes TTerminalMode::Feed(ByteSpan bytes, Bytes& reply) {
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  Bytes pass;
  const Bytes& wake = WakeFrame();
  while (!held_.empty()) {
    const size_t n = std::min(held_.size(), wake.size());
    // Compares as much as has arrived: with 1B FF held, n is 2 and both match, so the loop waits
    // for more. With 1B 02 the second byte differs, and 1B is passed on as an ordinary byte.
    if (std::equal(held_.begin(), held_.begin() + static_cast<long>(n), wake.begin())) {
      if (n < wake.size()) break;  // the rest of a wake frame may follow
      received_.insert(received_.end(), wake.begin(), wake.end());
      held_.erase(held_.begin(), held_.begin() + static_cast<long>(wake.size()));
      ++wakes_;
      if (onWake) onWake();
      // With answerFromWake at 3, two wake frames are counted without a prompt and the third gets
      // one. Until then awake_ is false and a "k" passes through as frame data.
      if (options_.answerFromWake > 0 && wakes_ >= options_.answerFromWake) {
        awake_ = true;
        Append(reply, "TQ52:");
      }
      continue;
    }
    if (awake_ && held_[0] == 'k') {
      // The carriage return may come with the next call, so a lone "k" is held back.
      if (held_.size() < 2) break;
      if (held_[1] == kCR) {
        received_.insert(received_.end(), held_.begin(), held_.begin() + 2);
        held_.erase(held_.begin(), held_.begin() + 2);
        ++queries_;
        if (options_.sendLabel) Append(reply, "MemoryLimit: ");
        Append(reply, std::to_string(options_.memoryLimit));
        if (options_.sendCR) reply.push_back(kCR);
        Append(reply, "\nTQ52:");
        continue;
      }
    }
    // Not a terminal command: this byte belongs to the frames.
    pass.push_back(held_.front());
    // Drops a single byte, so that a command starting right behind it is still found in the next
    // round.
    held_.erase(held_.begin());
  }
  return pass;
}

// The swap empties held_, so the same bytes are not handed out twice; awake_ and the counters stay
// as they are.
Bytes TTerminalMode::Flush() {
  Bytes out;
  out.swap(held_);
  return out;
}

}  // namespace tavrilon::sim

// ------------------------------------------------- the simulator's terminal

#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

void TLoggerSim::StartTerminal() {
  terminal_ = std::make_unique<TTerminalMode>(options_.terminal);
  // Runs inside Feed, under the simulator's lock.
  terminal_->onWake = [this] {
    // With the lock already held here, neither this hook nor the probe may call a method that
    // locks mutex_, since std::mutex is not recursive.
    if (!lineProbe_) return;
    if (auto line = lineProbe_()) linesAtWake_.push_back(*line);
  };
}

// Neither locks nor checks terminal_: the caller holds mutex_ and StartTerminal must have run.
Bytes TLoggerSim::TakeTerminal(ByteSpan bytes, Bytes& out) { return terminal_->Feed(bytes, out); }

void TLoggerSim::SetLineProbe(std::function<std::optional<TLineSettings>()> probe) {
  std::lock_guard<std::mutex> l(mutex_);
  lineProbe_ = std::move(probe);
}

Bytes TLoggerSim::TerminalReceived() const {
  std::lock_guard<std::mutex> l(mutex_);
  return terminal_ ? terminal_->Received() : Bytes{};
}

int TLoggerSim::WakeCount() const {
  std::lock_guard<std::mutex> l(mutex_);
  return terminal_ ? terminal_->WakeCount() : 0;
}

int TLoggerSim::MemoryQueries() const {
  std::lock_guard<std::mutex> l(mutex_);
  return terminal_ ? terminal_->MemoryQueries() : 0;
}

std::vector<TLineSettings> TLoggerSim::LinesAtWake() const {
  std::lock_guard<std::mutex> l(mutex_);
  return linesAtWake_;
}

}  // namespace tavrilon::sim

/*
 * Plays a radio modem on the master side of a pseudo-terminal. A worker thread in Run polls the
 * port and a wake descriptor, passes received bytes one by one to Feed and writes out the replies.
 * Feed collects either a command line or, after an accepted unicast, the announced number of data
 * bytes; Command answers the line, and Deliver gives the data to the node's logger and reports its
 * answer. The mutex guards the nodes, errors, counters and outbox that the thread shares with its
 * callers.
 */
#include "tools/logger_sim/zigbee_modem_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tavrilon::sim {
namespace {

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

std::string Hex2(unsigned v) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
  return buf;
}

// compare stops at the end of s, so a text shorter than the prefix is unequal and does not throw.
bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

TZigbeeModemSim::TZigbeeModemSim(TZigbeeModemOptions options) : options_(options) {
  pty_.Start([this] { Run(); });
}

TZigbeeModemSim::~TZigbeeModemSim() {
  pty_.Stop();
}

void TZigbeeModemSim::AddNode(TZigbeeNodeSim node) {
  std::lock_guard l(mutex_);
  nodes_.push_back(std::move(node));
}

// Entries are used up in order: the counts of a later entry do not move until the one before it is
// gone.
void TZigbeeModemSim::InjectError(uint8_t code, int times, int after) {
  std::lock_guard l(mutex_);
  errors_.push_back({code, times, after});
}

// Queues the line for the worker thread, which does the writing. A line picked up while the modem
// is silent or muted is dropped, not kept for later.
void TZigbeeModemSim::SendLine(const std::string& line) {
  {
    std::lock_guard l(mutex_);
    Append(outbox_, line + "\r\n");
  }
  // Without this write the line could wait for the poll timeout, up to 100 ms.
  uint64_t one = 1;
  [[maybe_unused]] auto r = ::write(pty_.Wake(), &one, sizeof one);
}

std::vector<std::string> TZigbeeModemSim::Commands() const {
  std::lock_guard l(mutex_);
  return commands_;
}

size_t TZigbeeModemSim::Unicasts() const {
  std::lock_guard l(mutex_);
  return unicasts_;
}

size_t TZigbeeModemSim::LargestUnicast() const {
  std::lock_guard l(mutex_);
  return largest_;
}

size_t TZigbeeModemSim::OversizedUnicasts() const {
  std::lock_guard l(mutex_);
  return oversized_;
}

void TZigbeeModemSim::Run() {
  uint8_t buf[4096];
  while (!pty_.Stopping()) {
    pollfd fds[2] = {{pty_.Master(), POLLIN, 0}, {pty_.Wake(), POLLIN, 0}};
    int r = ::poll(fds, 2, 100);
    if (r < 0 && errno != EINTR) break;
    if (pty_.Stopping()) break;
    // Reading clears the signal; left unread, it would make each later poll return at once.
    if (r > 0 && (fds[1].revents & POLLIN)) {
      uint64_t v;
      [[maybe_unused]] auto d = ::read(pty_.Wake(), &v, sizeof v);
    }
    Bytes out;
    {
      std::lock_guard l(mutex_);
      out.swap(outbox_);
    }
    if (r > 0 && (fds[0].revents & POLLIN)) {
      ssize_t n = ::read(pty_.Master(), buf, sizeof buf);
      if (n > 0 && !options_.silent) {
        std::lock_guard l(mutex_);
        for (ssize_t i = 0; i < n; ++i) Feed(buf[i], out);
      }
    }
    // Written after the lock is released, so a slow reader on the port does not hold up the other
    // methods. When muted, the commands have been carried out by now and just their output is
    // lost.
    if (!out.empty() && !options_.silent && !muted_) Put(out);
  }
}

void TZigbeeModemSim::Put(const Bytes& out) {
  pty_.WriteAll(out.data(), out.size());
}

void TZigbeeModemSim::Feed(uint8_t byte, Bytes& out) {
  if (options_.echo) out.push_back(byte);
  // Data bytes are counted and not interpreted, so a carriage return among them does not end the
  // message.
  if (dataLeft_ > 0) {
    data_.push_back(byte);
    if (--dataLeft_ == 0) Deliver(out);
    return;
  }
  if (byte != '\r') {
    line_ += static_cast<char>(byte);
    return;
  }
  std::string command;
  command.swap(line_);
  // After a CR LF ending, the LF arrives at the front of the next line and is removed here. A line
  // of nothing but these characters is erased whole and ignored.
  command.erase(0, command.find_first_not_of("\n "));
  if (command.empty()) return;
  commands_.push_back(command);
  Command(command, out);
}

void TZigbeeModemSim::Command(const std::string& command, Bytes& out) {
  if (command == "AT" || StartsWith(command, "ATS") || command == "AT+ANNCE" || command == "AT+EN") {
    Append(out, "\r\nOK\r\n");
  } else if (command == "AT+SN") {
    Append(out, "\r\nOK\r\n");
    int id = 1;
    for (const auto& node : nodes_) {
      char rssi[8];
      std::snprintf(rssi, sizeof rssi, "%03d", node.rssi);
      // Ids count from 1 in the order the nodes were added, so the first node is 0001.
      Append(out, "FFD:" + node.eui + "," + Hex2(0) + Hex2(static_cast<unsigned>(id++)) + "," + rssi + ",FF\r\n");
    }
  } else if (StartsWith(command, "ATREMS:")) {
    const TZigbeeNodeSim* node = FindNode(command.substr(7, 16));
    if (node && !node->description.empty()) {
      Append(out, "\r\nOK\r\n" + node->description + "\r\n");
    } else {
      Append(out, "\r\nERROR:02\r\n");
    }
  } else if (StartsWith(command, "AT+UCASTB:") && command.size() >= 13) {
    // In "AT+UCASTB:48,<eui>" the length is hexadecimal at offset 10, here 72 bytes, and the
    // address starts at offset 13. A complete command therefore has at least 29 characters.
    const size_t count = std::strtoul(command.substr(10, 2).c_str(), nullptr, 16);
    const std::string eui = command.size() >= 29 ? command.substr(13, 16) : std::string();
    // With after at 2, the tests see 2, 1 and 0: two requests get past and the third is refused.
    // The count then stays at or below 0, so refusals go on until times is used up.
    if (!errors_.empty() && errors_.front().after-- <= 0) {
      TError& e = errors_.front();
      Append(out, "\r\nERROR:" + Hex2(e.code) + "\r\n");
      if (--e.times <= 0) errors_.pop_front();
    } else if (count == 0 || count > options_.chunkSize || !FindNode(eui)) {
      if (count > options_.chunkSize) ++oversized_;
      Append(out, "\r\nERROR:0C\r\n");
    } else {
      // From here on Feed takes the next count bytes as data and calls Deliver at the last one.
      dataLeft_ = count;
      dataEui_ = eui;
      data_.clear();
      Append(out, ">");
    }
  } else {
    Append(out, "\r\nERROR:05\r\n");
  }
}

void TZigbeeModemSim::Deliver(Bytes& out) {
  ++unicasts_;
  largest_ = std::max(largest_, data_.size());
  // seq_ has eight bits, so FF is followed by 00.
  Append(out, "\r\nSEQ:" + Hex2(++seq_) + "\r\nOK\r\n");
  const TZigbeeNodeSim* node = FindNode(dataEui_);
  // The modem has accepted the message, but without a logger no answer and no "ACK:" follow.
  if (!node || !node->logger) return;
  Bytes answer = node->logger->Feed(data_);
  // With replyChunk at 64, an answer of 150 bytes goes out as 64, 64 and 22 bytes, announced as
  // 40, 40 and 16. replyChunk must be above 0 for the loop to advance and at most 255 to fit the
  // two digits.
  for (size_t off = 0; off < answer.size(); off += options_.replyChunk) {
    size_t n = std::min(options_.replyChunk, answer.size() - off);
    Append(out, "\r\nUCAST:" + dataEui_ + "," + Hex2(static_cast<unsigned>(n)) + "=");
    out.insert(out.end(), answer.begin() + static_cast<long>(off), answer.begin() + static_cast<long>(off + n));
  }
  Append(out, "\r\nACK:" + Hex2(seq_) + "\r\n");
}

// The pointer leads into nodes_ and holds only while mutex_ is held, because AddNode can move the
// elements.
const TZigbeeNodeSim* TZigbeeModemSim::FindNode(const std::string& eui) const {
  for (const auto& node : nodes_) {
    if (node.eui == eui) return &node;
  }
  return nullptr;
}

}  // namespace tavrilon::sim

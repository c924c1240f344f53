// A simulated Zigbee radio modem on a pseudo-terminal, with simulated loggers
// as its remote nodes.  It speaks the modem's AT dialogue: it answers "OK" to
// commands, reports its nodes on a network scan, answers a node's name query
// with the node's description, takes unicast messages of at most `chunkSize`
// bytes after its ">" prompt and delivers them to the node's logger, and sends
// the logger's answer back as "UCAST:" reports.  Error reports can be
// injected for the unicasts to come.
#pragma once

#include "tools/logger_sim/pty_pair.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/bytes.h"
#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

struct TZigbeeNodeSim {
  std::string eui;          // 16 hex characters
  std::string description;  // answer to the name query (the serial number); empty: the query fails
  int rssi = -45;
  std::shared_ptr<TLoggerSim> logger;  // none: the node never answers
};

struct TZigbeeModemOptions {
  bool silent = false;     // no modem on the port: nothing is ever answered
  bool echo = true;        // everything received is echoed
  size_t chunkSize = 72;   // the most one unicast may carry
  size_t replyChunk = 64;  // the most one "UCAST:" report carries
};

class TZigbeeModemSim {
 public:
  explicit TZigbeeModemSim(TZigbeeModemOptions options = {});
  ~TZigbeeModemSim();
  TZigbeeModemSim(const TZigbeeModemSim&) = delete;
  TZigbeeModemSim& operator=(const TZigbeeModemSim&) = delete;

  bool Ok() const { return pty_.Ok(); }
  const std::string& PortName() const { return pty_.PortName(); }

  void AddNode(TZigbeeNodeSim node);
  // The modem goes on taking commands (Commands() lists them) but stops
  // answering and echoing them, or starts again.
  void SetMuted(bool muted) { muted_ = muted; }
  // After `after` more unicasts went through, the next `times` are refused
  // with "ERROR:<code>" (two hex digits).
  void InjectError(uint8_t code, int times = 1, int after = 0);
  // Sends a report line as the modem would ("\r\n" is added).
  void SendLine(const std::string& line);

  // What the modem saw.
  std::vector<std::string> Commands() const;
  size_t Unicasts() const;
  size_t LargestUnicast() const;
  size_t OversizedUnicasts() const;

 private:
  void Run();
  void Feed(uint8_t byte, Bytes& out);
  void Command(const std::string& command, Bytes& out);
  void Deliver(Bytes& out);
  const TZigbeeNodeSim* FindNode(const std::string& eui) const;
  void Put(const Bytes& out);

  TZigbeeModemOptions options_;
  std::atomic<bool> muted_{false};

  mutable std::mutex mutex_;
  std::vector<TZigbeeNodeSim> nodes_;
  struct TError {
    uint8_t code;
    int times;
    int after;
  };
  std::deque<TError> errors_;
  std::vector<std::string> commands_;
  std::string line_;
  // A unicast being received after the prompt.
  size_t dataLeft_ = 0;
  std::string dataEui_;
  Bytes data_;
  size_t unicasts_ = 0;
  size_t largest_ = 0;
  size_t oversized_ = 0;
  uint8_t seq_ = 0;
  Bytes outbox_;  // reports queued by SendLine

  TPtyPair pty_;  // last: its thread stops before the members it uses go
};

}  // namespace tavrilon::sim

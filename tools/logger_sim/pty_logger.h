// A simulated logger behind a pseudo-terminal: the PC side opens PortName()
// like a serial port.  With a baud rate the logger behaves like a line of that
// speed (10 bits a byte): it takes a request only once its bytes would have
// arrived, and hands out its answer no faster than the line would carry it.
#pragma once

#include "tools/logger_sim/pty_pair.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comm/links/serial_link.h"
#include "comm/session/link_data_wait.h"
#include "tools/logger_sim/line_noise.h"
#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

class TPtyLogger {
 public:
  // baud 0: unpaced.
  TPtyLogger(std::shared_ptr<TLoggerSim> device, int baud = 0);
  ~TPtyLogger();
  TPtyLogger(const TPtyLogger&) = delete;
  TPtyLogger& operator=(const TPtyLogger&) = delete;

  bool Ok() const { return pty_.Ok(); }
  const std::string& PortName() const { return pty_.PortName(); }
  TLoggerSim& Device() { return *device_; }
  // Puts a noisy line between the PC and the logger (none: a clean line).
  void SetNoise(std::shared_ptr<TLineNoise> noise);

 private:
  void Run();

  std::shared_ptr<TLoggerSim> device_;
  int baud_;
  std::shared_ptr<TLineNoise> Noise() const;
  mutable std::mutex noiseMutex_;
  std::shared_ptr<TLineNoise> noise_;
  TPtyPair pty_;  // last: its thread stops before the members it uses go
};

// Registers the "Serial Port" link and the protocols V1..V3 where they are
// missing; UnregisterSerialLink removes what RegisterSerialLink added.
void RegisterSerialLink();
void UnregisterSerialLink();

}  // namespace tavrilon::sim

// A simulated logger behind a pseudo-terminal: the PC side opens PortName()
// like a serial port.  With a baud rate the logger behaves like a line of that
// speed (10 bits a byte): it takes a request only once its bytes would have
// arrived, and hands out its answer no faster than the line would carry it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comm/links/serial_link.h"
#include "comm/session/link_data_wait.h"
#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

class TPtyLogger {
 public:
  // baud 0: unpaced.
  TPtyLogger(std::shared_ptr<TLoggerSim> device, int baud = 0);
  ~TPtyLogger();
  TPtyLogger(const TPtyLogger&) = delete;
  TPtyLogger& operator=(const TPtyLogger&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& PortName() const { return portName_; }
  TLoggerSim& Device() { return *device_; }

 private:
  void Run();

  std::shared_ptr<TLoggerSim> device_;
  int baud_;
  int master_ = -1;
  int slave_ = -1;
  int wake_ = -1;
  std::string portName_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Registers the "Serial Port" link and the protocols V1..V3 where they are
// missing; UnregisterSerialLink removes what RegisterSerialLink added.
void RegisterSerialLink();
void UnregisterSerialLink();

}  // namespace tavrilon::sim

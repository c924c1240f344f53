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

// The serial link that tells a waiting command at once when bytes arrived.
class TWaitableSerial : public TSerial, public ILinkDataWait {
 public:
  void Abort() override;
  bool WaitForData(std::chrono::milliseconds timeout) override;

 protected:
  void PortLinkRx(TVESerialPort& port, const Bytes& data) override;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  uint64_t rxGeneration_ = 0;
  uint64_t abortGeneration_ = 0;
};

// Registers TWaitableSerial as the program's "Serial Port" link (replacing the
// one registered) and the protocols V1..V3 when they are missing;
// UnregisterWaitableSerialLink removes the link and the protocols it added.
void RegisterWaitableSerialLink();
void UnregisterWaitableSerialLink();

}  // namespace tavrilon::sim

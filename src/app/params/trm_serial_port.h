// The terminal link's port on the program's serial port: 19200 baud, 8 data
// bits, no parity, 1 stop bit, no flow control, DTR and RTS held off.
// Arrivals come from the port's thread; a wait on the main thread keeps the
// window events flowing in short steps and ends as soon as bytes arrive.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/params/terminal_link.h"
#include "foundation/serial/serial_port.h"

namespace tavrilon {

class TTrmSerialPort : public ITrmPort {
 public:
  static constexpr const char* kMode = "baud=19200 data=8 parity=N stop=1 dtr=off rts=off";

  TTrmSerialPort();
  ~TTrmSerialPort() override;

  bool Open(const std::string& portName) override;
  void Close() override;
  bool Write(ByteSpan data) override;
  Bytes TakeReceived() override;
  void WaitForData(TTrmClock::time_point deadline) override;

  TVESerialPort& Port() { return *port_; }

 private:
  struct TShared {
    std::mutex mutex;
    std::condition_variable arrived;
    Bytes received;
  };
  std::shared_ptr<TShared> shared_ = std::make_shared<TShared>();
  std::unique_ptr<TVESerialPort> port_;
};

class TSteadyTrmClock : public ITrmClock {
 public:
  TTrmClock::time_point Now() override { return TTrmClock::now(); }
};

}  // namespace tavrilon

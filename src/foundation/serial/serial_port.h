// A serial port owned by one object.  Opening it starts a thread of its own
// ("SerialPort(" + port name + ")") that does all port I/O with termios and
// poll(): it sends what the consumer queued in the pipe, appends what arrives
// to the pipe, and reports link up, link down, errors, line events and every
// received or sent chunk.  The consumer reads and writes only the pipe, so it
// never blocks on the hardware.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"
#include "foundation/readable.h"
#include "foundation/thread.h"
#include "foundation/thread_safe_pipe.h"

struct termios;  // <termios.h>, kept out of this header for its many macros

namespace tavrilon {

TAVRILON_EXCEPTION(EVESerialPortException, Exception);

enum class TVESerialPortComEventFlag { evBreak, evCTS, evDSR, evErr, evRing, evRLSD, evRxChar, evRxFlag, evTxEmpty };
// A set of TVESerialPortComEventFlag: bit (1 << ordinal).
using TVESerialPortComEvents = uint32_t;
constexpr TVESerialPortComEvents ComEvent(TVESerialPortComEventFlag f) { return 1u << static_cast<int>(f); }

enum class TVESerialPortStatus { psAvailable, psBusy, psPortRemoved, psInvalidPort, psUnknownStatus };

class TVESerialPort;
using TVESerialPortConfigureEvent = std::function<void(TVESerialPort& sender, bool& error)>;
using TVESerialPortNotifyEvent = std::function<void(TVESerialPort& sender)>;
using TVESerialPortIOEvent = std::function<void(TVESerialPort& sender, const Bytes& data)>;
using TVESerialPortComEvent = std::function<void(TVESerialPort& sender, TVESerialPortComEvents events)>;

class TVESerialPort {
 public:
  static constexpr const char* kDefaultMode = "baud=115200 data=8 parity=N stop=1";
  static constexpr size_t kReadChunk = 2048;
  static constexpr std::chrono::milliseconds kIdlePoll{100};
  // Echo cancellation gives up when the echo has not come back in this time.
  static constexpr std::chrono::milliseconds kDefaultEchoTimeout{1000};

  TVESerialPort();
  ~TVESerialPort();
  TVESerialPort(const TVESerialPort&) = delete;
  TVESerialPort& operator=(const TVESerialPort&) = delete;

  // Opens the port and starts its thread; "Failed to open serial port" when
  // the device cannot be opened or another holder has it locked.
  void Open();
  // Stops the thread and waits for it; on the main thread the main-thread
  // call queue is served meanwhile.  Called on the port's own thread (from an
  // event handler) it only asks the thread to stop.
  void Close();
  bool IsOpen() const;

  Bytes Read(size_t maxBytes = 0) { return pipe_.SinkRead(maxBytes); }
  std::string ReadString() { return pipe_.SinkReadString(); }
  // Received text up to and including the first byte of `upToDelim`.
  std::string ReadString(const ByteSet& upToDelim) { return pipe_.SinkReadString(upToDelim, 0); }
  // Queues bytes for sending; false when the pipe could not take them.
  [[nodiscard]] bool Write(ByteSpan data);
  [[nodiscard]] bool WriteString(std::string_view data);

  TVEThreadSafePipe& Pipe() { return pipe_; }

  // Status of a port without disturbing a device on it: the port is opened
  // without raising modem lines where the platform allows, its hang-up on
  // close is switched off, and a port that this program has open is not
  // touched (it is busy).
  static TVESerialPortStatus PortStatus(const std::string& portName);
  static bool PortAvailable(const std::string& portName) {
    return PortStatus(portName) == TVESerialPortStatus::psAvailable;
  }
  // The device file of a port name: names beginning with "/" as they are,
  // others below "/dev/".
  static std::string DevicePath(const std::string& portName);

  // "SerialPort(" + port name + ")"; also the thread's name.
  std::string ToString() const;

  std::string PortName() const;
  // A different name is stored; an open port is closed and opened again.
  void SetPortName(const std::string& name);
  std::string Mode() const;
  // A different mode is stored; an open port is configured again while its
  // thread is idle ("Failed to configure serial port" on failure).
  void SetMode(const std::string& mode);
  TVESerialPortComEvents ComEvents() const { return comEvents_.load(); }
  void SetComEvents(TVESerialPortComEvents events) { comEvents_ = events; }
  bool CancelEcho() const { return cancelEcho_.load(); }
  void SetCancelEcho(bool on) { cancelEcho_ = on; }
  std::chrono::milliseconds EchoTimeout() const { return std::chrono::milliseconds(echoTimeoutMs_.load()); }
  void SetEchoTimeout(std::chrono::milliseconds t) { echoTimeoutMs_ = static_cast<int>(t.count()); }
  bool RunEventsInMainThread() const { return runEventsInMainThread_.load(); }
  void SetRunEventsInMainThread(bool on) { runEventsInMainThread_ = on; }
  // The errno value taken just before the last link notification.
  int LastError() const { return lastError_.load(); }

  void SetOnConfigure(TVESerialPortConfigureEvent h);
  void SetOnLinkUp(TVESerialPortNotifyEvent h);
  void SetOnLinkDown(TVESerialPortNotifyEvent h);
  void SetOnLinkError(TVESerialPortNotifyEvent h);
  void SetOnLinkRx(TVESerialPortIOEvent h);
  void SetOnLinkTx(TVESerialPortIOEvent h);
  void SetOnComEvent(TVESerialPortComEvent h);

  // For configuration handlers (run on the port's thread while the port is
  // configured): the open descriptor (-1 when none), the line settings, and
  // the DTR and RTS lines.  A device without modem lines (a pseudo-terminal)
  // accepts the line calls and does nothing.
  int Handle() const { return fd_.load(); }
  bool GetLineSettings(::termios& t) const;
  bool SetLineSettings(const ::termios& t);
  bool SetDTR(bool on);
  bool SetRTS(bool on);

 private:
  struct Handlers {
    TVESerialPortConfigureEvent onConfigure;
    TVESerialPortNotifyEvent onLinkUp, onLinkDown, onLinkError;
    TVESerialPortIOEvent onLinkRx, onLinkTx;
    TVESerialPortComEvent onComEvent;
  };

  void OpenLocked();
  void CloseLocked();
  void Execute(TVEThread& thread);
  void RunLoop(TVEThread& thread, std::unique_lock<std::recursive_mutex>& io);
  bool Configure();
  bool ApplyMode(const std::string& mode);
  bool SetModemLine(int line, bool on);
  void CloseHandle();
  void Wake();
  Handlers CopyHandlers() const;
  void NotifyLink(TVESerialPortNotifyEvent Handlers::*which, int error);
  void ReportChunk(const Bytes& data, bool received);
  void RaiseComEvents(TVESerialPortComEvents events);
  void Deliver(std::function<void()> call);

  TVEThreadSafePipe pipe_;
  std::atomic<int> fd_{-1};
  int wakeFd_ = -1;
  std::string portName_;
  std::string mode_ = kDefaultMode;
  Handlers handlers_;
  mutable std::mutex propsMutex_;           // port name, mode, handlers
  std::recursive_mutex portMutex_;          // serialises Open and Close
  std::recursive_mutex ioMutex_;            // held by the thread except while it waits
  mutable std::mutex threadMutex_;          // guards thread_
  std::shared_ptr<TVEThread> thread_;
  std::atomic<TVESerialPortComEvents> comEvents_{0};
  std::atomic<bool> cancelEcho_{false};
  std::atomic<int> echoTimeoutMs_{static_cast<int>(kDefaultEchoTimeout.count())};
  std::atomic<bool> runEventsInMainThread_{false};
  std::atomic<int> lastError_{0};
  // Calls queued to the main thread check this before touching the port.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TVESerialPortComEventFlag, "evBreak", "evCTS", "evDSR", "evErr", "evRing", "evRLSD",
                    "evRxChar", "evRxFlag", "evTxEmpty");
TAVRILON_ENUM_NAMES(tavrilon::TVESerialPortStatus, "psAvailable", "psBusy", "psPortRemoved", "psInvalidPort",
                    "psUnknownStatus");

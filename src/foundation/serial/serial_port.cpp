#include "foundation/serial/serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "foundation/debug_output.h"
#include "foundation/hex_dump.h"
#include "foundation/invoke.h"
#include "foundation/main_thread.h"
#include "foundation/serial/serial_mode.h"

namespace tavrilon {

namespace {

// Devices this program has open, by device number: status probes leave them alone.
std::mutex g_openMutex;
std::map<dev_t, int>& OpenDevices() {
  static std::map<dev_t, int> devices;
  return devices;
}

void RegisterOpen(dev_t dev) {
  std::lock_guard<std::mutex> lock(g_openMutex);
  ++OpenDevices()[dev];
}

void UnregisterOpen(dev_t dev) {
  std::lock_guard<std::mutex> lock(g_openMutex);
  auto it = OpenDevices().find(dev);
  if (it != OpenDevices().end() && --it->second <= 0) OpenDevices().erase(it);
}

bool IsOpenHere(dev_t dev) {
  std::lock_guard<std::mutex> lock(g_openMutex);
  return OpenDevices().count(dev) != 0;
}

// A failure of the port's I/O; ends the thread's loop with a link error.
struct TPortIoFailure {
  int error;
  const char* operation;
};

// A device without modem lines (a pseudo-terminal) answers these.
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL; }

}  // namespace

TVESerialPort::TVESerialPort() {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TVESerialPort::~TVESerialPort() {
  try {
    Close();
  } catch (...) {
  }
  alive_.reset();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::string TVESerialPort::DevicePath(const std::string& portName) {
  if (!portName.empty() && portName[0] == '/') return portName;
  return "/dev/" + portName;
}

std::string TVESerialPort::ToString() const { return "SerialPort(" + PortName() + ")"; }

std::string TVESerialPort::PortName() const {
  std::lock_guard<std::mutex> lock(propsMutex_);
  return portName_;
}

std::string TVESerialPort::Mode() const {
  std::lock_guard<std::mutex> lock(propsMutex_);
  return mode_;
}

#define TAVRILON_SET_HANDLER(Setter, field)          \
  void TVESerialPort::Setter(decltype(Handlers::field) h) { \
    std::lock_guard<std::mutex> lock(propsMutex_);   \
    handlers_.field = std::move(h);                  \
  }
TAVRILON_SET_HANDLER(SetOnConfigure, onConfigure)
TAVRILON_SET_HANDLER(SetOnLinkUp, onLinkUp)
TAVRILON_SET_HANDLER(SetOnLinkDown, onLinkDown)
TAVRILON_SET_HANDLER(SetOnLinkError, onLinkError)
TAVRILON_SET_HANDLER(SetOnLinkRx, onLinkRx)
TAVRILON_SET_HANDLER(SetOnLinkTx, onLinkTx)
TAVRILON_SET_HANDLER(SetOnComEvent, onComEvent)
#undef TAVRILON_SET_HANDLER

TVESerialPort::Handlers TVESerialPort::CopyHandlers() const {
  std::lock_guard<std::mutex> lock(propsMutex_);
  return handlers_;
}

bool TVESerialPort::IsOpen() const {
  std::lock_guard<std::mutex> lock(threadMutex_);
  return thread_ && !thread_->Finished();
}

bool TVESerialPort::Write(ByteSpan data) {
  bool ok = pipe_.SinkWrite(data);
  Wake();
  return ok;
}

bool TVESerialPort::WriteString(std::string_view data) {
  bool ok = pipe_.SinkWriteString(data);
  Wake();
  return ok;
}

void TVESerialPort::Wake() {
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(wakeFd_, &one, sizeof one);
  }
}

void TVESerialPort::Open() {
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    // On the port's own thread the port is open by definition.
    if (thread_ && thread_->ThreadId() == CurrentThreadId()) return;
  }
  std::lock_guard<std::recursive_mutex> lock(portMutex_);
  OpenLocked();
}

void TVESerialPort::OpenLocked() {
  if (IsOpen()) return;
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    thread_.reset();  // a thread that ended by itself
  }
  if (fd_.load() < 0) {
    std::string path = DevicePath(PortName());
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int err = errno;
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      err = errno == EWOULDBLOCK ? EBUSY : errno;
      ::close(fd);
      fd = -1;
    }
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
      err = errno;
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) {
      lastError_ = err;
      TVEDebug::OutputDebugStringFmt("%s: cannot open %s: %s", ToString(), path, std::string(std::strerror(err)));
      throw EVESerialPortException("Failed to open serial port");
    }
    RegisterOpen(st.st_rdev);
    fd_ = fd;
  }
  uint64_t drain;
  while (::read(wakeFd_, &drain, sizeof drain) > 0) {
  }
  auto t = TVEThread::Spawn(ToString(), [this](TVEThread& self) { Execute(self); });
  std::lock_guard<std::mutex> lock(threadMutex_);
  thread_ = std::move(t);
}

void TVESerialPort::Close() {
  std::shared_ptr<TVEThread> t;
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    t = thread_;
  }
  if (t && t->ThreadId() == CurrentThreadId()) {
    // An event handler on the port's thread cannot wait for its own thread.
    t->Terminate();
    Wake();
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(portMutex_);
  CloseLocked();
}

void TVESerialPort::CloseLocked() {
  std::shared_ptr<TVEThread> t;
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    t = thread_;
  }
  if (!t) {
    CloseHandle();  // a handle opened without a thread (cannot normally happen)
    return;
  }
  t->Terminate();
  Wake();
  if (IsMainThread()) {
    // Events and configuration handlers may be waiting for the main thread.
    while (!t->WaitFor(10)) ServeMainThreadQueue(10);
    ServeMainThreadQueue(10);  // events the thread queued last, such as link down
  } else {
    t->WaitFor(INFINITE);
  }
  std::lock_guard<std::mutex> lock(threadMutex_);
  if (thread_ == t) thread_.reset();
}

void TVESerialPort::SetPortName(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(portMutex_);
  {
    std::lock_guard<std::mutex> props(propsMutex_);
    if (portName_ == name) return;
  }
  bool wasOpen = IsOpen();
  if (wasOpen) CloseLocked();
  {
    std::lock_guard<std::mutex> props(propsMutex_);
    portName_ = name;
  }
  if (wasOpen) OpenLocked();
}

void TVESerialPort::SetMode(const std::string& mode) {
  {
    std::lock_guard<std::mutex> props(propsMutex_);
    if (mode_ == mode) return;
    mode_ = mode;
  }
  if (!IsOpen() || fd_.load() < 0) return;
  std::unique_lock<std::recursive_mutex> io(ioMutex_, std::defer_lock);
  if (IsMainThread()) {
    // The port's thread may be waiting for the main thread while it holds the lock.
    while (!io.try_lock()) {
      ServeMainThreadQueue(1);
      std::this_thread::yield();
    }
  } else {
    io.lock();
  }
  bool ok = false;
  try {
    ok = fd_.load() >= 0 && Configure();
  } catch (...) {
    ok = false;
  }
  if (!ok) throw EVESerialPortException("Failed to configure serial port");
}

bool TVESerialPort::Configure() {
  bool error = false;
  auto onConfigure = CopyHandlers().onConfigure;
  if (onConfigure) {
    if (RunEventsInMainThread()) {
      auto h = BeginInvoke([this, onConfigure] {
        bool e = false;
        onConfigure(*this, e);
        return e;
      });
      error = EndFunctionInvoke<bool>(h);
    } else {
      onConfigure(*this, error);
    }
  }
  if (error) return false;
  return ApplyMode(Mode());
}

bool TVESerialPort::ApplyMode(const std::string& mode) {
  int fd = fd_.load();
  TVESerialLineSettings s;
  if (!ParseSerialMode(mode, s)) {
    TVEDebug::OutputDebugStringFmt("%s: invalid mode \"%s\"", ToString(), mode);
    errno = EINVAL;
    return false;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  if (!ApplySerialSettings(s, t)) {
    errno = EINVAL;
    return false;
  }
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  using C = TVESerialLineSettings::TLineControl;
  if (s.dtr == C::On || s.dtr == C::Off) {
    if (!SetDTR(s.dtr == C::On)) return false;
  }
  if (s.rts == C::On || s.rts == C::Off) {
    if (!SetRTS(s.rts == C::On)) return false;
  }
  return true;
}

bool TVESerialPort::GetLineSettings(termios& t) const {
  int fd = fd_.load();
  return fd >= 0 && ::tcgetattr(fd, &t) == 0;
}

bool TVESerialPort::SetLineSettings(const termios& t) {
  int fd = fd_.load();
  return fd >= 0 && ::tcsetattr(fd, TCSANOW, &t) == 0;
}

bool TVESerialPort::SetModemLine(int line, bool on) {
  int fd = fd_.load();
  if (fd < 0) return false;
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
  return NoModemLines(errno);
}

bool TVESerialPort::SetDTR(bool on) { return SetModemLine(TIOCM_DTR, on); }
bool TVESerialPort::SetRTS(bool on) { return SetModemLine(TIOCM_RTS, on); }

void TVESerialPort::CloseHandle() {
  int fd = fd_.exchange(-1);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) UnregisterOpen(st.st_rdev);
  ::close(fd);  // also releases the lock
}

void TVESerialPort::Deliver(std::function<void()> call) {
  if (!RunEventsInMainThread()) {
    call();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  BeginInvoke([alive, call = std::move(call)] {
    if (alive.lock()) call();
  });
}

void TVESerialPort::NotifyLink(TVESerialPortNotifyEvent Handlers::*which, int error) {
  lastError_ = error;
  auto h = CopyHandlers().*which;
  if (!h) return;
  try {
    Deliver([this, h] { h(*this); });
  } catch (...) {
    auto e = std::current_exception();
    TVEDebug::OutputDebugStringFmt("%s: event handler failed: %s", ToString(), ExceptionMessage(e));
  }
}

void TVESerialPort::ReportChunk(const Bytes& data, bool received) {
  if (TVEDebug::Active()) {
    TVEDebug::OutputDebugStringFmt(received ? "%s<<< RX:\r\n%s\r\n" : "%s>>> TX:\r\n%s\r\n", ToString(),
                                   TVEHexDump::DumpBytes(data, -1, 32, true));
  }
  auto h = received ? CopyHandlers().onLinkRx : CopyHandlers().onLinkTx;
  if (h) Deliver([this, h, copy = data] { h(*this, copy); });
}

void TVESerialPort::RaiseComEvents(TVESerialPortComEvents events) {
  auto h = CopyHandlers().onComEvent;
  if (h) Deliver([this, h, events] { h(*this, events); });
}

void TVESerialPort::Execute(TVEThread& thread) {
  std::unique_lock<std::recursive_mutex> io(ioMutex_);
  bool configured = false;
  try {
    configured = Configure();
  } catch (...) {
    auto e = std::current_exception();
    TVEDebug::OutputDebugStringFmt("%s: configuration failed: %s", ToString(), ExceptionMessage(e));
  }
  int error = errno;
  if (!configured) {
    NotifyLink(&Handlers::onLinkError, error);
  } else {
    NotifyLink(&Handlers::onLinkUp, 0);
    try {
      RunLoop(thread, io);
      error = 0;
    } catch (const TPortIoFailure& f) {
      error = f.error;
      TVEDebug::OutputDebugStringFmt("%s: %s failed: %s", ToString(), f.operation,
                                     std::string(std::strerror(f.error)));
      NotifyLink(&Handlers::onLinkError, error);
    } catch (...) {
      auto e = std::current_exception();
      TVEDebug::OutputDebugStringFmt("%s: %s", ToString(), ExceptionMessage(e));
      error = EIO;
      NotifyLink(&Handlers::onLinkError, error);
    }
  }
  NotifyLink(&Handlers::onLinkDown, error);
  CloseHandle();
}

void TVESerialPort::RunLoop(TVEThread& thread, std::unique_lock<std::recursive_mutex>& io) {
  using Clock = std::chrono::steady_clock;
  const int fd = fd_.load();
  Bytes tx;
  size_t txPos = 0;
  Bytes echo;
  size_t echoIndex = 0;
  bool echoArmed = false;
  Clock::time_point echoDeadline;
  bool txDraining = false;
  bool hungUp = false;
  int modem = 0;
  const bool modemKnown = ::ioctl(fd, TIOCMGET, &modem) == 0;
  serial_icounter_struct counts{};
  const bool countsKnown = ::ioctl(fd, TIOCGICOUNT, &counts) == 0;
  uint8_t buf[kReadChunk];

  while (!thread.Terminated()) {
    bool active = false;
    TVESerialPortComEvents events = 0;

    if (echoArmed && Clock::now() >= echoDeadline) {
      // A device that never echoes the whole chunk must not hold back every later write.
      echoArmed = false;
      TVEDebug::OutputDebugStringFmt("%s: echo not complete after %d ms, echo cancellation off", ToString(),
                                     echoTimeoutMs_.load());
    }

    // Send.
    if (tx.empty() && !echoArmed) {
      tx = pipe_.SourceRead(0);
      txPos = 0;
    }
    if (!tx.empty()) {
      ssize_t n = ::write(fd, tx.data() + txPos, tx.size() - txPos);
      if (n < 0) {
        if (errno != EAGAIN && errno != EINTR) throw TPortIoFailure{errno, "write"};
      } else if (n > 0) {
        txPos += static_cast<size_t>(n);
        active = true;
      }
      if (txPos == tx.size()) {
        Bytes sent;
        sent.swap(tx);
        txPos = 0;
        txDraining = true;
        if (CancelEcho()) {
          echo = sent;
          echoIndex = 0;
          echoArmed = true;
          echoDeadline = Clock::now() + std::chrono::milliseconds(echoTimeoutMs_.load());
        }
        ReportChunk(sent, false);
      }
    }

    // Receive.
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      active = true;
      Bytes chunk;
      if (echoArmed) {
        chunk.reserve(static_cast<size_t>(n));
        for (ssize_t i = 0; i < n; ++i) {
          if (echoIndex < echo.size() && buf[i] == echo[echoIndex]) {
            ++echoIndex;
          } else {
            chunk.push_back(buf[i]);
          }
        }
        if (echoIndex >= echo.size()) echoArmed = false;
      } else {
        chunk.assign(buf, buf + n);
      }
      if (!chunk.empty()) {
        if (!pipe_.SourceWrite(chunk)) {
          TVEDebug::OutputDebugStringFmt("%s: receive buffer busy, %d bytes lost", ToString(), chunk.size());
        }
        events |= ComEvent(TVESerialPortComEventFlag::evRxChar);
        ReportChunk(chunk, true);
      }
    } else if (n == 0) {
      throw TPortIoFailure{EIO, "read (line hung up)"};
    } else if (errno != EAGAIN && errno != EINTR) {
      throw TPortIoFailure{errno, "read"};
    } else if (hungUp) {
      throw TPortIoFailure{EIO, "poll (line hung up)"};
    }

    // Line events.
    const TVESerialPortComEvents watched = ComEvents();
    if (watched != 0) {
      if (txDraining) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) {
          txDraining = false;
          events |= ComEvent(TVESerialPortComEventFlag::evTxEmpty);
        }
      }
      int lines = 0;
      if (modemKnown && ::ioctl(fd, TIOCMGET, &lines) == 0) {
        int changed = lines ^ modem;
        modem = lines;
        if (changed & TIOCM_CTS) events |= ComEvent(TVESerialPortComEventFlag::evCTS);
        if (changed & TIOCM_DSR) events |= ComEvent(TVESerialPortComEventFlag::evDSR);
        if (changed & TIOCM_CD) events |= ComEvent(TVESerialPortComEventFlag::evRLSD);
        if (changed & TIOCM_RI) events |= ComEvent(TVESerialPortComEventFlag::evRing);
      }
      serial_icounter_struct now{};
      if (countsKnown && ::ioctl(fd, TIOCGICOUNT, &now) == 0) {
        if (now.brk != counts.brk) events |= ComEvent(TVESerialPortComEventFlag::evBreak);
        if (now.frame != counts.frame || now.overrun != counts.overrun || now.parity != counts.parity ||
            now.buf_overrun != counts.buf_overrun) {
          events |= ComEvent(TVESerialPortComEventFlag::evErr);
        }
        counts = now;
      }
      events &= watched;
      if (events != 0) RaiseComEvents(events);
    } else {
      txDraining = false;
    }

    // Wait for the line, a write request or the end, at most 100 ms.
    if (!active && !thread.Terminated()) {
      pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (tx.empty() ? 0 : POLLOUT)), 0}, {wakeFd_, POLLIN, 0}};
      int timeout = static_cast<int>(kIdlePoll.count());
      if (echoArmed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(echoDeadline - Clock::now()).count() + 1;
        if (left < timeout) timeout = left < 0 ? 0 : static_cast<int>(left);
      }
      io.unlock();
      int r = ::poll(fds, 2, timeout);
      int pollError = errno;
      io.lock();
      if (r < 0 && pollError != EINTR) throw TPortIoFailure{pollError, "poll"};
      if (r > 0 && (fds[1].revents & POLLIN)) {
        uint64_t v;
        [[maybe_unused]] auto d = ::read(wakeFd_, &v, sizeof v);
      }
      if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) hungUp = true;
    }
  }
}

TVESerialPortStatus TVESerialPort::PortStatus(const std::string& portName) {
  std::string path = DevicePath(portName);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? TVESerialPortStatus::psPortRemoved
                                                 : TVESerialPortStatus::psUnknownStatus;
  }
  if (S_ISCHR(st.st_mode) && IsOpenHere(st.st_rdev)) return TVESerialPortStatus::psBusy;
  // O_NONBLOCK: do not wait for carrier; O_NOCTTY: do not become its controlling process.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENODEV:
      case ENXIO:
        return TVESerialPortStatus::psPortRemoved;
      case EBUSY:
        return TVESerialPortStatus::psBusy;
      default:
        return TVESerialPortStatus::psUnknownStatus;
    }
  }
  TVESerialPortStatus status = TVESerialPortStatus::psAvailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    status = errno == EWOULDBLOCK ? TVESerialPortStatus::psBusy : TVESerialPortStatus::psUnknownStatus;
  } else {
    // Closing must not drop DTR on a logger that listens to it.
    termios t{};
    if (::tcgetattr(fd, &t) == 0 && (t.c_cflag & HUPCL)) {
      t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
      ::tcsetattr(fd, TCSANOW, &t);
    }
  }
  ::close(fd);
  return status;
}

}  // namespace tavrilon

/*
 * Collects the bytes that the port's thread delivers and hands them to a caller that waits for
 * them. The receive handler appends to a shared buffer under its mutex and signals arrived;
 * WaitForData sleeps on that signal, and TakeReceived then empties the buffer.
 */
#include "app/params/trm_serial_port.h"

#include <QCoreApplication>
#include <algorithm>

#include "foundation/main_thread.h"

namespace tavrilon {

namespace {
constexpr auto kEventStep = std::chrono::milliseconds(20);
}  // namespace

TTrmSerialPort::TTrmSerialPort() : port_(std::make_unique<TVESerialPort>()) {
  port_->SetMode(kMode);
  // Runs on the port's own thread.
  std::weak_ptr<TShared> weak = shared_;
  // Holding only a weak reference, a call that comes after this object is gone does nothing.
  port_->SetOnLinkRx([weak](TVESerialPort&, const Bytes& data) {
    if (auto s = weak.lock()) {
      std::lock_guard<std::mutex> l(s->mutex);
      s->received.insert(s->received.end(), data.begin(), data.end());
      s->arrived.notify_all();
    }
  });
}

TTrmSerialPort::~TTrmSerialPort() {
  // An exception leaving a destructor would end the program.
  try {
    port_->Close();
  } catch (...) {
  }
}

bool TTrmSerialPort::Open(const std::string& portName) {
  port_->Close();
  {
    std::lock_guard<std::mutex> l(shared_->mutex);
    // Bytes left from an earlier opening must not pass for an answer on this one.
    shared_->received.clear();
  }
  port_->SetPortName(portName);
  port_->SetMode(kMode);
  port_->Open();
  return port_->IsOpen();
}

void TTrmSerialPort::Close() { port_->Close(); }

bool TTrmSerialPort::Write(ByteSpan data) { return port_->Write(data); }

Bytes TTrmSerialPort::TakeReceived() {
  port_->Read();  // the arrivals come through the handler; the pipe's copy is dropped
  std::lock_guard<std::mutex> l(shared_->mutex);
  Bytes out;
  out.swap(shared_->received);
  return out;
}

// Returns alike on data and on timeout; TakeReceived tells which.
void TTrmSerialPort::WaitForData(TTrmClock::time_point deadline) {
  const bool serveEvents = IsMainThread() && QCoreApplication::instance();
  for (;;) {
    {
      std::unique_lock<std::mutex> l(shared_->mutex);
      if (!shared_->received.empty()) return;
      const auto now = TTrmClock::now();
      if (now >= deadline) return;
      // With 50 ms left, the main thread sleeps at most 20 ms before serving events; other threads
      // wait the full 50.
      const auto step = serveEvents ? std::min<TTrmClock::duration>(deadline - now, kEventStep) : deadline - now;
      if (shared_->arrived.wait_for(l, step, [&] { return !shared_->received.empty(); })) return;
    }
    // Runs with the mutex released, so the handler can append meanwhile and an event may call
    // TakeReceived without deadlock.
    if (serveEvents) ServeMainThreadQueue(1);
  }
}

}  // namespace tavrilon

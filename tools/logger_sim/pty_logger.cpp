/*
 * Serves a simulated logger on the master side of a pseudo-terminal. One thread polls for request
 * bytes, feeds them to the device and writes back the answer, either at once or paced to the baud
 * rate. The registration functions add the serial link and the protocols for a program that lacks
 * them, and keep a record of what they added for the way back.
 */
#include "tools/logger_sim/pty_logger.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "comm/links/registries.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "tools/logger_sim/loopback_link.h"

namespace tavrilon::sim {

using Clock = std::chrono::steady_clock;

TPtyLogger::TPtyLogger(std::shared_ptr<TLoggerSim> device, int baud) : device_(std::move(device)), baud_(baud) {
  // The probe is in place before the thread starts, so the first request can already use it.
  device_->SetLineProbe([this] { return ReadLineSettings(pty_.Slave()); });
  pty_.Start([this] { Run(); });
}

TPtyLogger::~TPtyLogger() {
  // The thread must end first, as it may be inside the device using the probe. The probe is then
  // cleared because it captures this object, while the device is shared and may live on.
  pty_.Stop();
  device_->SetLineProbe({});
}

void TPtyLogger::Run() {
  // Ten bits a byte: at 9600 baud a byte takes about 1.04 ms. Zero or less means no pacing.
  const auto byteTime = baud_ > 0 ? std::chrono::duration<double>(10.0 / baud_) : std::chrono::duration<double>(0);
  auto wire = [&](size_t n) { return std::chrono::duration_cast<Clock::duration>(byteTime * static_cast<double>(n)); };
  Clock::time_point rxFree = Clock::now();
  Clock::time_point txFree = Clock::now();
  uint8_t buf[4096];
  while (!pty_.Stopping()) {
    pollfd fds[2] = {{pty_.Master(), POLLIN, 0}, {pty_.Wake(), POLLIN, 0}};
    // The timeout bounds how long a stop goes unnoticed if the wake descriptor could not be
    // created.
    int r = ::poll(fds, 2, 100);
    if (r < 0 && errno != EINTR) break;
    if (pty_.Stopping()) break;
    if (r <= 0 || !(fds[0].revents & POLLIN)) continue;
    ssize_t n = ::read(pty_.Master(), buf, sizeof buf);
    if (n <= 0) continue;
    const auto now = Clock::now();
    // The request's bytes are on the line until the last one has arrived.
    rxFree = std::max(rxFree, now) + wire(static_cast<size_t>(n));
    Bytes answer;
    try {
      answer = device_->Feed(ByteSpan(buf, static_cast<size_t>(n)));
    } catch (const std::exception&) {
      // A request the device throws on gets no answer, and the loop goes on with the next one.
      continue;
    }
    if (answer.empty()) continue;
    if (baud_ <= 0) {
      pty_.WriteAll(answer.data(), answer.size());
      continue;
    }
    // Paced: a chunk is handed over when its last byte would have arrived.
    Clock::time_point start = std::max(rxFree, txFree);
    constexpr size_t kChunk = 16;
    size_t off = 0;
    while (off < answer.size() && !pty_.Stopping()) {
      size_t k = std::min(kChunk, answer.size() - off);
      // Times count from start, so delays do not add up. At 9600 baud, 8 request bytes read at 0
      // ms end at 8.3 ms; a 20-byte answer then goes out as 16 bytes at 25 ms and 4 at 29.2 ms.
      std::this_thread::sleep_until(start + wire(off + k));
      if (!pty_.WriteAll(answer.data() + off, k) && !pty_.Stopping()) pty_.RequestStop();  // the line is gone
      off += k;
    }
    txFree = start + wire(answer.size());
  }
}

namespace {
std::mutex g_serialMutex;
std::vector<std::string> g_serialProtocols;
bool g_addedSerial = false;
}  // namespace

void RegisterSerialLink() {
  if (TLinkRegistry* links = GlobalLinkRegistry()) {
    if (!links->Find(TSerial::LinkName())) {
      links->RegisterLink(TSerial::LinkName(), [] { return std::make_shared<TSerial>(); });
      std::lock_guard<std::mutex> l(g_serialMutex);
      // Remembered so that UnregisterSerialLink leaves alone a serial link that was there before.
      g_addedSerial = true;
    }
  }
  auto added = RegisterMissingProtocols();
  std::lock_guard<std::mutex> l(g_serialMutex);
  g_serialProtocols.insert(g_serialProtocols.end(), added.begin(), added.end());
}

void UnregisterSerialLink() {
  std::vector<std::string> added;
  bool addedSerial;
  {
    std::lock_guard<std::mutex> l(g_serialMutex);
    // Taking the list and clearing the flag makes a second call harmless.
    added.swap(g_serialProtocols);
    addedSerial = g_addedSerial;
    g_addedSerial = false;
  }
  if (TLinkRegistry* links = GlobalLinkRegistry(); links && addedSerial) links->UnregisterLink(TSerial::LinkName());
  UnregisterProtocols(added);
}

}  // namespace tavrilon::sim

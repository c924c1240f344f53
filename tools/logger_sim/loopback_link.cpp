/*
 * Joins the link layer to a simulated logger inside the process: DoWrite hands the bytes to the
 * device and queues its answer in rx_, where WaitForData sees it and DoRead takes it. The link's
 * mutex guards that queue, the open flag and the abort counter. The free functions put a factory
 * for such links into the global registry, and their shared state sits behind a separate mutex.
 * They remember which protocols they added, so that unregistering takes out just those.
 */
#include "tools/logger_sim/loopback_link.h"

#include "comm/comm_exceptions.h"
#include "comm/links/registries.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"

namespace tavrilon::sim {

TLoopbackLink::TLoopbackLink(std::shared_ptr<TLoggerSim> device) : device_(std::move(device)) {}

void TLoopbackLink::Abort() {
  {
    std::lock_guard<std::mutex> l(mutex_);
    ++abortGeneration_;
  }
  cv_.notify_all();
}

// Bytes left over from an earlier connection are dropped, so the first read sees only answers
// queued after this call.
void TLoopbackLink::Open() {
  std::lock_guard<std::mutex> l(mutex_);
  open_ = true;
  ++openCount_;
  rx_.clear();
}

void TLoopbackLink::Close() {
  std::lock_guard<std::mutex> l(mutex_);
  open_ = false;
  rx_.clear();
}

bool TLoopbackLink::IsOpen() const {
  std::lock_guard<std::mutex> l(mutex_);
  return open_;
}

int TLoopbackLink::OpenCount() const {
  std::lock_guard<std::mutex> l(mutex_);
  return openCount_;
}

// Returns true only when bytes are waiting. The counter is sampled under the mutex, so an Abort
// during the wait changes it and ends the wait early, even though rx_ is still empty.
bool TLoopbackLink::WaitForData(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> l(mutex_);
  const uint64_t generation = abortGeneration_;
  return cv_.wait_for(l, timeout, [&] { return !rx_.empty() || abortGeneration_ != generation; }) && !rx_.empty();
}

Bytes TLoopbackLink::DoRead() {
  std::lock_guard<std::mutex> l(mutex_);
  Bytes out;
  out.swap(rx_);
  return out;
}

void TLoopbackLink::DoWrite(ByteSpan bytes) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    if (!open_) throw ELinkException("Loopback link is closed");
  }
  if (bytes.empty()) return;
  // Feed runs without the mutex, so Abort, Close or a reader need not wait for the device to
  // finish its answer.
  Bytes answer = device_->Feed(bytes);
  if (answer.empty()) return;
  {
    std::lock_guard<std::mutex> l(mutex_);
    rx_.insert(rx_.end(), answer.begin(), answer.end());
  }
  cv_.notify_all();
}

namespace {
std::mutex g_mutex;
std::shared_ptr<TLoggerSim> g_device;
bool g_interactive = false;
std::weak_ptr<TLoopbackLink> g_last;
std::vector<std::string> g_addedProtocols;
}  // namespace

std::vector<std::string> RegisterMissingProtocols() {
  std::vector<std::string> added;
  TProtocolRegistry* protocols = GlobalProtocolRegistry();
  if (!protocols) return added;
  // A protocol already present is left alone and not reported: with V2 registered beforehand the
  // result is V1 and V3, and a later UnregisterProtocols keeps V2.
  auto add = [&](const char* name, TProtocolRegistry::Factory f) {
    if (protocols->Find(name)) return;
    protocols->RegisterProtocol(name, std::move(f));
    added.push_back(name);
  };
  add("V1", [] { return std::make_shared<TStrategyV1>(); });
  add("V2", [] { return std::make_shared<TStrategyV2>(); });
  add("V3", [] { return std::make_shared<TStrategyV3>(); });
  return added;
}

void UnregisterProtocols(const std::vector<std::string>& names) {
  if (TProtocolRegistry* protocols = GlobalProtocolRegistry())
    for (const auto& n : names) protocols->UnregisterProtocol(n);
}

void RegisterLoopbackLink(std::shared_ptr<TLoggerSim> device, bool interactive) {
  {
    std::lock_guard<std::mutex> l(g_mutex);
    g_device = std::move(device);
    g_interactive = interactive;
  }
  TLinkRegistry* links = GlobalLinkRegistry();
  if (links && !links->Find(TLoopbackLink::LinkName())) {
    // The factory reads g_device when a link is made, so a later RegisterLoopbackLink changes the
    // device for new links without registering again.
    links->RegisterLink(TLoopbackLink::LinkName(), []() -> ILinkPtr {
      std::lock_guard<std::mutex> l(g_mutex);
      auto link = std::make_shared<TLoopbackLink>(g_device);
      link->SetInteractive(g_interactive);
      g_last = link;
      return link;
    });
  }
  auto added = RegisterMissingProtocols();
  std::lock_guard<std::mutex> l(g_mutex);
  // Appended, not assigned: a second registration finds the protocols present and adds none, and
  // assigning would forget the names from the first.
  g_addedProtocols.insert(g_addedProtocols.end(), added.begin(), added.end());
}

void UnregisterLoopbackLink() {
  if (TLinkRegistry* links = GlobalLinkRegistry()) links->UnregisterLink(TLoopbackLink::LinkName());
  std::vector<std::string> added;
  {
    std::lock_guard<std::mutex> l(g_mutex);
    g_device.reset();
    added.swap(g_addedProtocols);
  }
  UnregisterProtocols(added);
}

// Null when no link was made yet or the last one is gone, because the registry side keeps only a
// weak reference.
std::shared_ptr<TLoopbackLink> LastLoopbackLink() {
  std::lock_guard<std::mutex> l(g_mutex);
  return g_last.lock();
}

}  // namespace tavrilon::sim

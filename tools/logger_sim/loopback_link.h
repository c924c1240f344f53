// An in-memory link to a simulated logger: what the PC writes is fed to the
// simulator at once and its answer waits to be read.  Registered in the link
// registry under "Loopback" by tests only (RegisterLoopbackLink).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/links/link.h"
#include "comm/session/link_data_wait.h"
#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::sim {

class TLoopbackLink : public TLink, public ILinkDataWait {
 public:
  static std::string LinkName() { return "Loopback"; }

  explicit TLoopbackLink(std::shared_ptr<TLoggerSim> device);

  void Abort() override;
  void Open() override;
  void Close() override;
  void Configure(IConfiguration&) override {}
  std::string LinkTypeName() const override { return LinkName(); }
  std::string EndpointName() const override { return "sim"; }
  bool IsInteractive() const override { return interactive_; }
  bool WaitForData(std::chrono::milliseconds timeout) override;

  void SetInteractive(bool value) { interactive_ = value; }
  bool IsOpen() const;
  int OpenCount() const;

 protected:
  Bytes DoRead() override;
  void DoWrite(ByteSpan bytes) override;

 private:
  std::shared_ptr<TLoggerSim> device_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  Bytes rx_;
  bool open_ = false;
  int openCount_ = 0;
  uint64_t abortGeneration_ = 0;
  bool interactive_ = false;
};

// Registers the protocols V1..V3 that the program's registry lacks; returns
// the names added.  UnregisterProtocols removes them again.
std::vector<std::string> RegisterMissingProtocols();
void UnregisterProtocols(const std::vector<std::string>& names);

// Registers "Loopback" in the program's link registry; each link made talks
// to `device` (replaced by the next call).  Also registers the protocols V1..V3
// when they are missing; UnregisterLoopbackLink removes what it added.
void RegisterLoopbackLink(std::shared_ptr<TLoggerSim> device, bool interactive = false);
void UnregisterLoopbackLink();
// The last loopback link the registry made.
std::shared_ptr<TLoopbackLink> LastLoopbackLink();

}  // namespace tavrilon::sim

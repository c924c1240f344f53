#include "comm/links/registries.h"

#include <atomic>
#include <mutex>

namespace tavrilon {

namespace {

struct TRegistries {
  TLinkRegistry links;
  TProtocolRegistry protocols;
};

// Constant-initialized, so they can be read at any time, also after the release.
std::atomic<TRegistries*> g_registries{nullptr};
std::atomic<bool> g_released{false};
std::mutex g_createMutex;

// Frees the registries at the program's end, after everything made later.
struct TReleaser {
  ~TReleaser() {
    g_released = true;
    delete g_registries.exchange(nullptr);
  }
};

TRegistries* Registries() {
  if (TRegistries* r = g_registries.load()) return r;
  std::lock_guard<std::mutex> lock(g_createMutex);
  if (g_released) return nullptr;
  if (!g_registries.load()) {
    static TReleaser releaser;
    g_registries = new TRegistries();
  }
  return g_registries.load();
}

}  // namespace

TLinkRegistry* GlobalLinkRegistry() {
  TRegistries* r = Registries();
  return r ? &r->links : nullptr;
}

TProtocolRegistry* GlobalProtocolRegistry() {
  TRegistries* r = Registries();
  return r ? &r->protocols : nullptr;
}

}  // namespace tavrilon

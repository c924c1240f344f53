/*
 * Keeps one process-wide handler behind a mutex; both are function-local statics, created on first
 * use.
 */
#include "comm/device_name.h"

#include <mutex>

namespace tavrilon {
namespace {

std::mutex& LookupMutex() {
  static std::mutex m;
  return m;
}

TDeviceNameLookup& Lookup() {
  static TDeviceNameLookup handler;
  return handler;
}

}  // namespace

void SetDeviceNameLookup(TDeviceNameLookup handler) {
  std::lock_guard lock(LookupMutex());
  Lookup() = std::move(handler);
}

std::string LookupDeviceName(uint32_t serialNumber) {
  TDeviceNameLookup handler;
  {
    // Only the copy is made under the lock; the handler runs after its release, so it may itself
    // call SetDeviceNameLookup without deadlock.
    std::lock_guard lock(LookupMutex());
    handler = Lookup();
  }
  return handler ? handler(serialNumber) : std::string();
}

}  // namespace tavrilon

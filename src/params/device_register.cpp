/*
 * Holds the program-wide device register in one slot behind a mutex.
 */
#include "params/device_register.h"

#include <mutex>

namespace tavrilon {

namespace {

std::mutex& RegisterLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ITRDeviceRegister>& RegisterSlot() {
  static std::shared_ptr<ITRDeviceRegister> r;
  return r;
}

}  // namespace

std::shared_ptr<ITRDeviceRegister> DeviceRegister() {
  std::lock_guard lock(RegisterLock());
  // The copy is made under the lock and keeps the register alive for the caller even after a
  // replacement.
  return RegisterSlot();
}

void SetDeviceRegister(std::shared_ptr<ITRDeviceRegister> reg) {
  std::lock_guard lock(RegisterLock());
  RegisterSlot() = std::move(reg);
}

}  // namespace tavrilon

/*
 * Gives other modules access to the register of known devices without keeping it alive.
 * PublishMyDevices hands out three hooks that share one weak pointer, and each call locks it for
 * its own duration. WithdrawMyDevices clears the same three hooks. Once the register is gone, the
 * calls return empty results or do nothing.
 */
#include "app/mydevices/known_devices_adapter.h"

#include "comm/device_name.h"
#include "foundation/main_thread.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

// The conversions' lookup: no touching, no selecting.
class TRegisterLookup : public ITRDeviceRegister {
 public:
  explicit TRegisterLookup(std::weak_ptr<TMyDevicesRegister> reg) : reg_(std::move(reg)) {}
  TRDeviceDetailsPtr FindDeviceDetails(int32_t serialNumber) override {
    auto reg = reg_.lock();
    // A lookup from another thread gets the same empty result as one after the register is gone,
    // so callers must accept an empty pointer.
    if (!reg || !IsMainThread()) return {};
    return reg->FindDeviceDetails(serialNumber);
  }

 private:
  std::weak_ptr<TMyDevicesRegister> reg_;
};

}  // namespace

std::vector<TKnownDevice> TKnownDevicesAdapter::Records() const {
  std::vector<TKnownDevice> out;
  auto reg = reg_.lock();
  if (!reg) return out;
  for (int i = 0; i < reg->RowCount(); ++i) {
    if (!reg->PassesFilter(i)) continue;
    const TMyDeviceRow& r = reg->Row(i);
    // A last-seen value of 0 becomes empty text instead of a formatted date.
    out.push_back({std::to_string(r.deviceDetails), r.type, r.name,
                   r.lastSeen == 0 ? std::string() : DateTimeToStr(r.lastSeen), r.serialNumber, r.features});
  }
  return out;
}

std::string TKnownDevicesAdapter::Filter() const {
  auto reg = reg_.lock();
  return reg ? reg->Filter() : std::string();
}

// There is no separate flag: non-empty filter text means filtered, so switching the filter off in
// SetFilter passes on empty text.
bool TKnownDevicesAdapter::Filtered() const { return !Filter().empty(); }

void TKnownDevicesAdapter::SetFilter(const std::string& filter, bool filtered) {
  if (auto reg = reg_.lock()) reg->SetFilter(filtered ? filter : std::string());
}

void PublishMyDevices(const std::shared_ptr<TMyDevicesRegister>& reg) {
  std::weak_ptr<TMyDevicesRegister> weak = reg;
  // The register belongs to the main thread; other threads find no name.
  SetDeviceNameLookup([weak](uint32_t serial) -> std::string {
    auto r = weak.lock();
    if (!r || !IsMainThread()) return {};
    // The cast keeps the bits: 4294967295 is looked up as -1.
    return r->LookupDeviceName(static_cast<int32_t>(serial));
  });
  SetKnownDevices(std::make_shared<TKnownDevicesAdapter>(weak));
  SetDeviceRegister(std::make_shared<TRegisterLookup>(weak));
}

void WithdrawMyDevices() {
  SetDeviceNameLookup({});
  SetKnownDevices(nullptr);
  SetDeviceRegister(nullptr);
}

}  // namespace tavrilon

// Fuzz target: a stored value of the register of known devices, as any other
// program or a damaged file may have left it.  It is added or refused with an
// exception; either way the register stays usable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/date_time.h"
#include "foundation/user_interaction.h"
#include "params/device_changes.h"
#include "params/my_devices_register.h"
#include "params/params_classes.h"

namespace {

void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
#define Check(ok) CheckAt(ok, __LINE__)

// Answers every dialog at once.
class Silent : public tavrilon::TVECustomUserInteraction {
 public:
  int DoMessageDlg(const tavrilon::TMessageDlgArgs&) override { return tavrilon::mrOk; }
  void DoShowMessage(const std::string&, int, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    tavrilon::SetNowSource([] { return 45000.5; });
    tavrilon::SetUserInteraction(std::make_shared<Silent>());
    tavrilon::RegisterParameterClasses();
    return true;
  }();
  (void)ready;

  tavrilon::TMyDevicesRegister reg(nullptr);
  try {
    reg.AddStoredValue(tavrilon::ByteSpan(data, size), "#1");
  } catch (const std::exception&) {
    Check(reg.RowCount() == 0);
  }
  Check(reg.RowCount() <= 1);
  for (int i = 0; i < reg.RowCount(); ++i) {
    tavrilon::TRDeviceDetailsPtr d = reg.DetailsOfRow(i);
    Check(static_cast<bool>(d));
    // (Not necessarily empty: an old feature set may name a feature twice.)
    (void)tavrilon::DescribeChanges(*d, *d);
    (void)tavrilon::DeviceFeaturesText(*d);
  }
  Check(reg.CreateUserDevice() || static_cast<bool>(reg.FindDeviceDetails(0)));
  return 0;
}

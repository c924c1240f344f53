// Loading the register of known devices at start: 1,000 stored devices, each
// a streamed details object with GSM details and a dozen features, read from
// the settings store into the list and the rows.  Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/settings_registry.h"
#include "params/my_devices_register.h"
#include "params/params_classes.h"

namespace tavrilon {
namespace {

// Writes made-up devices into a settings store through one register, then times how a second
// register on the same store reads them back. The shared store is the only link between the two,
// so the timed part starts from stored data and not from the writer's own list. The parameter
// classes are registered before the first device is made and unregistered after the last reload.
std::shared_ptr<TTRRegistry> FilledStore(const std::string& dir, int devices) {
  auto store = std::make_shared<TTRRegistry>("\\Bench", SettingsStorePaths{dir + "/settings.reg", ""});
  TMyDevicesRegister writer(store);
  for (int i = 0; i < devices; ++i) {
    TRDeviceDetailsPtr d = NewDeviceDetails();
    d->SetSerialNumber(100000 + i);
    d->SetLastSeen(45000 + i * 0.01);
    d->SetItems(TVEStringList{"Name=Container " + std::to_string(i), "Passwd=secret", "SIMPIN=1234",
                              "SN=+46701234567", "APN=online.telia.se", "PN=TQ52-2GSM-30", "MB=LS33600",
                              "MBC=17000", "MBU=0", "SB=LSH20", "SBC=13000", "SBU=0"});
    // Devices whose index divides by 3 get ZIGBEE in place of PRESSURE: of 1,000 devices, 334 (0,
    // 3, ... 999) against 666.
    d->GetFeatures()->SetItems(TVEStringList{"ACC=", "TEMP=", "RH=", "ANGLE=", "EXTSW=", "GPS=", "GSM=",
                                             i % 3 ? "PRESSURE=" : "ZIGBEE=", "PARv=7", "INIv=9", "MaxG=10",
                                             "AccRes=0.0390625", "UD_SIZE=50"});
    writer.AddDeviceDetails(d, true);
  }
  return store;
}

void BM_ReloadThousandDevices(benchmark::State& state) {
  RegisterParameterClasses();
  const std::string dir = std::filesystem::temp_directory_path().string() + "/bench_mydevices";
  // Clears what an interrupted run may have left, since the folder name is fixed.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto store = FilledStore(dir, 1000);
  TMyDevicesRegister reg(store);
  for (auto _ : state) {
    reg.ReloadDevices();
    benchmark::DoNotOptimize(reg.RowCount());
  }
  // Checked after many reloads, so it catches both a lost device and a reload that adds rows to
  // the old ones.
  if (reg.RowCount() != 1000) state.SkipWithError("not every device loaded");
  std::filesystem::remove_all(dir);
  UnregisterParameterClasses();
}
BENCHMARK(BM_ReloadThousandDevices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrilon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

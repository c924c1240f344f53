// The battery estimate of the parameter window, which recomputes both
// batteries' totals at every idle update: a model with every sensor on, GSM
// alarms and a schedule of 100 periods.  Goal: both totals under 20 us.
#include <benchmark/benchmark.h>

#include "foundation/date_time.h"
#include "params/parameters_ex.h"
#include "params/params_classes.h"

namespace tavrilon {
namespace {

std::unique_ptr<TParametersEx9> FullModel() {
  auto p = std::make_unique<TParametersEx9>();
  TDateTime now = Now();
  p->SetStart(now);
  p->SetStop(now + 365);
  p->SetAcc(true);
  p->SetTilt(true);
  p->SetExtSw(true);
  p->SetTemp(true);
  p->SetTempI(600);
  p->SetRh(true);
  p->SetRhI(0x8005);
  p->SetAngle(true);
  p->SetAngleI(300);
  p->SetGPS(true);
  p->SetGPSI(0xC001);
  p->SetPressure(true);
  p->SetPressureI(60);
  p->SetGSMEnabled(true);
  for (int i = 0; i < 100; ++i) {
    TGGVItem* it = p->AddGGVItem();
    it->SetGSMMode(static_cast<params::TGGV_GSMMode>(i % 3));
    it->SetGSMOn(0x8001);
    it->SetGSMIntervall(0xC001);
    it->SetDuration(3);
  }
  p->RebuildGGVTimes();
  p->DeviceDetails()->SetDetail("SBC", "1500");
  p->SetDeviceDetails(p->DeviceDetails());
  return p;
}

void BM_BothBatteryTotals(benchmark::State& state) {
  static const bool registered = [] {
    RegisterParameterClasses();
    return true;
  }();
  (void)registered;
  auto p = FullModel();
  for (auto _ : state) {
    uint64_t main = p->GetTotalPowerUsage(0);
    uint64_t secondary = p->GetTotalPowerUsage(1);
    benchmark::DoNotOptimize(main);
    benchmark::DoNotOptimize(secondary);
  }
}
BENCHMARK(BM_BothBatteryTotals);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();

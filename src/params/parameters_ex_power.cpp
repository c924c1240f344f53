// The estimate of the battery charge a recording takes.
#include <cmath>

#include "foundation/saturate.h"
#include "params/interval_word.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

constexpr uint64_t kGSMOffPerDay = 1920;     // an idle modem's cost per day, in cost units
// Weights the on-time of an interval schedule: one second on costs 8 units there, against 1 in
// gmOn.
constexpr uint64_t kGSMIntervalFactor = 8;

// Negative spans, from a stop before its start, count as zero instead of wrapping to a huge
// unsigned number. The result is rounded to a whole number, so 2.6 days count as 3.
uint64_t NonNegative(double v) { return v > 0 ? RoundSaturated<uint64_t>(v) : 0; }

// Days of one schedule period: its duration when it stops after one; from
// now to its stop after a relative start; else from its start to its stop.
double ScheduleSpan(const TGGVItem& item, TDateTime now) {
  if (item.StopMode() != params::smTimestamp) return item.Duration();
  if (item.StartMode() != params::smTimestamp) return item.GetStop() - now;
  return item.GetStop() - item.Start();
}

}  // namespace

int64_t TParametersEx::RecordSeconds() const {
  TDateTime start = fStartMode != params::smTimestamp ? Now() : fStart;
  TDateTime stop = fStopMode != params::smTimestamp ? start + fStop : fStop;
  // A stop before the start records nothing.
  const double seconds = (stop - start) * kSecondsPerDay;
  return seconds > 0 ? RoundSaturated<int64_t>(seconds) : 0;
}

bool TParametersEx::ExtendedIntervals() const {
  TRDeviceFeaturesPtr f = Features();
  return f && f->GetHasFeature(kFeatEXT_INTERVAL);
}

// The idle cost is per second and applies whichever sensors are on.
uint64_t TParametersEx::GetIdlePowerUsage(int bat) {
  return static_cast<uint64_t>(RecordSeconds()) * DevicePowerProfile().GetBatProfile(bat).IdlePowerCost;
}

// Charged per full hour: the division comes before the multiplication, so 5400 seconds cost one
// hour.
uint64_t TParametersEx::GetAccPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fAcc ? static_cast<uint64_t>(RecordSeconds() / 3600) * p.AccPowerCost : 0;
}

uint64_t TParametersEx::GetExtSwPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fExtSw ? static_cast<uint64_t>(RecordSeconds() / 3600) * p.ExtSwPowerCost : 0;
}

uint64_t TParametersEx::GetTiltPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fTilt ? static_cast<uint64_t>(RecordSeconds() / 3600) * p.TiltPowerCost : 0;
}

namespace {

// Measurements of one sensor in the record period.
uint64_t SampleCount(int64_t recordSeconds, int interval, bool extended) {
  int64_t seconds = interval <= 0 ? 0 : IntervalSeconds(interval, extended);
  return seconds > 0 ? static_cast<uint64_t>(recordSeconds / seconds) : 0;
}

}  // namespace

uint64_t TParametersEx::GetAnglePowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fAngle ? SampleCount(RecordSeconds(), fAngleI, ExtendedIntervals()) * p.AnglePowerCost : 0;
}

uint64_t TParametersEx::GetGPSPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fGPS ? SampleCount(RecordSeconds(), fGPSI, ExtendedIntervals()) * p.GPSPowerCost : 0;
}

uint64_t TParametersEx::GetPressurePowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fPressure ? SampleCount(RecordSeconds(), fPressureI, ExtendedIntervals()) * p.PressurePowerCost : 0;
}

uint64_t TParametersEx::GetRhPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fRh ? SampleCount(RecordSeconds(), fRhI, ExtendedIntervals()) * p.RhPowerCost : 0;
}

uint64_t TParametersEx::GetTempPowerUsage(int bat) {
  TPowerProfile p = DevicePowerProfile().GetBatProfile(bat);
  return fTemp ? SampleCount(RecordSeconds(), fTempI, ExtendedIntervals()) * p.TempPowerCost : 0;
}

uint64_t TParametersEx::GetGSMPowerUsage(int bat) {
  if (!fGSMEnabled) return 0;
  uint64_t cost = DevicePowerProfile().GetBatProfile(bat).GSMPowerCost;
  // Without a schedule the modem idles for the whole recording, and only full days count: 40 hours
  // are 1 day. A gmOff period of the same length is rounded instead and counts as 2.
  if (fGGVs->Count() == 0) return static_cast<uint64_t>(RecordSeconds() / kSecondsPerDay) * kGSMOffPerDay * cost;
  bool extended = ExtendedIntervals();
  // Taken once, so that all periods with a relative start are measured from the same moment.
  TDateTime now = Now();
  uint64_t sum = 0;
  for (int i = 0; i < fGGVs->Count(); ++i) {
    const TGGVItem& item = *fGGVs->Item(i);
    double span = ScheduleSpan(item, now);
    switch (item.GSMMode()) {
      case params::gmOff: sum += NonNegative(span) * kGSMOffPerDay * cost; break;
      // The span is rounded to whole days before it is turned into seconds.
      case params::gmOn: sum += NonNegative(span) * kSecondsPerDay * cost; break;
      case params::gmIntervall: {
        int64_t period = IntervalSeconds(item.GSMIntervall(), extended);
        if (period <= 0) break;  // no period: the modem is never switched on
        double on = static_cast<double>(IntervalSeconds(item.GSMOn(), extended));
        // The share of on-time is applied to the span in seconds, and only then rounded. With 60
        // seconds on in every 600, a span of 2 days gives 17280 seconds, times 8 is 138240 units
        // of cost.
        sum += NonNegative(on / static_cast<double>(period) * span * kSecondsPerDay) * kGSMIntervalFactor * cost;
        break;
      }
    }
  }
  return sum;
}

// A plain sum works because each sensor's method and the GSM one return 0 when switched off; the
// idle share is added regardless.
uint64_t TParametersEx::GetTotalPowerUsage(int bat) {
  return GetIdlePowerUsage(bat) + GetAccPowerUsage(bat) + GetAnglePowerUsage(bat) + GetExtSwPowerUsage(bat) +
         GetGPSPowerUsage(bat) + GetGSMPowerUsage(bat) + GetPressurePowerUsage(bat) + GetRhPowerUsage(bat) +
         GetTempPowerUsage(bat) + GetTiltPowerUsage(bat);
}

}  // namespace tavrilon
